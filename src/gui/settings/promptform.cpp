/*
 * Asks one yes/no question in a modal window that stays on top, and notes whether to ask again.
 * The constructor builds the widgets and sends the buttons to accept() and reject(); both end in
 * done(), the one place where the check box is read. Nothing here makes the editor the default:
 * the answer is only the dialog's result.
 */
#include "gui/settings/promptform.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "gui/settings/desktopassociation.h"

namespace vemora {

TPromptForm::TPromptForm(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("TPromptForm"));
    setWindowTitle(QStringLiteral("Vemora"));
    setModal(true);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(10, 10, 10, 8);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("IconImage"));
    // An application without a window icon gets the style's question mark instead of an empty
    // label.
    const QIcon appIcon = QApplication::windowIcon().isNull() ? style()->standardIcon(QStyle::SP_MessageBoxQuestion)
                                                               : QApplication::windowIcon();
    icon->setPixmap(appIcon.pixmap(32, 32));
    icon->setFixedSize(32, 32);
    auto *text = new QLabel(QStringLiteral("Vemora isn't your default CSS editor. Would you like to make it your "
                                           "default CSS editor?"),
                            this);
    text->setObjectName(QStringLiteral("PromptLabel"));
    text->setWordWrap(true);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    m_askBox = new QCheckBox(QStringLiteral("Always perform this check when starting program"), this);
    m_askBox->setObjectName(QStringLiteral("AskBox"));
    // Starts checked, so an answer given without touching the box leaves the question on.
    m_askBox->setChecked(true);
    m_yes = new QPushButton(QStringLiteral("Yes"), this);
    m_yes->setObjectName(QStringLiteral("YesButton"));
    // Enter answers Yes while no other button has the focus.
    m_yes->setDefault(true);
    m_no = new QPushButton(QStringLiteral("No"), this);
    m_no->setObjectName(QStringLiteral("NoButton"));
    connect(m_yes, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_no, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_yes);
    buttons->addWidget(m_no);

    grid->addWidget(icon, 0, 0, Qt::AlignTop);
    grid->addWidget(text, 0, 1);
    grid->addWidget(line, 1, 0, 1, 2);
    grid->addWidget(m_askBox, 2, 0, 1, 2);
    grid->addLayout(buttons, 3, 0, 1, 2);
    // The designed size, or what the desktop's font needs, whichever is larger.
    resize(sizeHint().expandedTo(QSize(329, 120)));
}

// QDialog passes the buttons, Escape and the close box through here, so one override covers them
// all.
void TPromptForm::done(int result)
{
    // Only an unchecked box has an effect; a checked one makes no call.
    if (!m_askBox->isChecked())
        TDesktopAssociation::TurnPromptOff();
    QDialog::done(result);
}

} // namespace vemora
