/*
 * Shows an HTML file in a QTextBrowser and swaps in edited style or body text. Open keeps the
 * file's text and drops earlier replacements; ApplyStyle and ApplyBody each store one. Show then
 * composes the whole page from the unchanged file text and both replacements, so a new body does
 * not lose the style set before it.
 */
#include "gui/preview/lightbrowser.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace vemora {

TLightSubBrowser::TLightSubBrowser(QWidget *parent) : TSubBrowser(parent)
{
    setObjectName(QStringLiteral("LightSubBrowser"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("Browser"));
    m_browser->setOpenLinks(false);
    m_browser->setOpenExternalLinks(false);
    layout->addWidget(m_browser);
}

// Replaces only what lies between the tags: body x on <body class="a">old</body> keeps the class.
// Without a closing tag the body runs to the end of the text, and without an opening one it is
// appended. A page with no complete style element gets a new one at its front.
QString TLightSubBrowser::ComposePage(const QString &page, const std::optional<QString> &style,
                                      const std::optional<QString> &body)
{
    QString out = page;
    if (body) {
        static const QRegularExpression open(QStringLiteral("<body\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression close(QStringLiteral("</body\\s*>"), QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch start = open.match(out);
        if (start.hasMatch()) {
            const qsizetype from = start.capturedEnd();
            const QRegularExpressionMatch end = close.match(out, from);
            const qsizetype to = end.hasMatch() ? end.capturedStart() : out.size();
            out.replace(from, to - from, *body);
        } else {
            out += *body;
        }
    }
    if (style) {
        static const QRegularExpression open(QStringLiteral("<style\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression close(QStringLiteral("</style\\s*>"), QRegularExpression::CaseInsensitiveOption);
        // "</style" inside the text would end the element early.
        QString css = *style;
        // In a CSS string the backslash merely escapes the slash, so the value stays the same.
        css.replace(QStringLiteral("</"), QStringLiteral("<\\/"));
        const QRegularExpressionMatch start = open.match(out);
        const QRegularExpressionMatch end = start.hasMatch() ? close.match(out, start.capturedEnd()) : QRegularExpressionMatch();
        if (start.hasMatch() && end.hasMatch())
            out.replace(start.capturedEnd(), end.capturedStart() - start.capturedEnd(), css);
        else
            out.prepend(QStringLiteral("<style>") + css + QStringLiteral("</style>"));
    }
    return out;
}

void TLightSubBrowser::Open(const QString &path)
{
    StartPage();
    QFile file(path);
    const bool ok = file.open(QIODevice::ReadOnly);
    m_page = ok ? QString::fromUtf8(file.readAll()) : QString();
    m_style.reset();
    m_body.reset();
    // Set before Show, because relative picture names are looked up through these paths.
    m_browser->setSearchPaths({QFileInfo(path).absolutePath()});
    Show();
    LoadingFinished(ok);
}

void TLightSubBrowser::Show()
{
    m_html = ComposePage(m_page, m_style, m_body);
    m_browser->setHtml(m_html);
}

// The parts are joined without a separator, so they must bring their own line breaks.
void TLightSubBrowser::ApplyStyle(const QStringList &parts)
{
    m_style = parts.join(QString());
    Show();
    Q_EMIT StyleSet();
}

void TLightSubBrowser::ApplyBody(const QString &html)
{
    m_body = html;
    Show();
    Q_EMIT BodySet();
}

} // namespace vemora
