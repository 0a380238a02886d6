/*
 * Builds a fixed notice from a picture and a rich-text label set side by side, with the given
 * reason worked into the text. The constructor does all of it; afterwards a click on the link in
 * the text hands its address to the desktop, which opens it outside the application.
 */
#include "gui/preview/notwebenginebrowser.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QUrl>

namespace vemora {

namespace {

// Qt's own notes on running the engine: sandbox, helper program, graphics.
const QString kHelpPage = QStringLiteral("https://doc.qt.io/qt-6/qtwebengine-platform-notes.html");

} // namespace

TNotWebEngineSubBrowser::TNotWebEngineSubBrowser(const QString &reason, QWidget *parent) : TSubBrowser(parent)
{
    setObjectName(QStringLiteral("NotWebEngineSubBrowser"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    auto *layout = new QHBoxLayout(this);
    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Picture"));
    picture->setPixmap(QIcon::fromTheme(QStringLiteral("vemora"), windowIcon()).pixmap(96, 96));
    picture->setFixedSize(96, 96);
    picture->setAlignment(Qt::AlignTop);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("ReasonLabel"));
    m_text->setWordWrap(true);
    m_text->setTextFormat(Qt::RichText);
    m_text->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // The label reads rich text, so the reason is escaped: a "<" in it would otherwise start a
    // tag. Both values go in with one arg call, so a "%2" that happens to stand in the reason
    // stays as it is.
    m_text->setText(QStringLiteral("<b>Qt WebEngine</b> cannot start.<br>%1<br>"
                                   "Choose the \"Light\" engine for a simple preview, or read "
                                   "<a href=\"%2\">how the engine is set up</a>.<br>"
                                   "Once the cause is mended, restart Vemora CSS editor.")
                        .arg(reason.toHtmlEscaped(), kHelpPage));
    connect(m_text, &QLabel::linkActivated, this, [](const QString &link) { QDesktopServices::openUrl(QUrl(link)); });
    layout->addWidget(picture, 0, Qt::AlignTop);
    layout->addWidget(m_text, 1, Qt::AlignTop);
}

} // namespace vemora
