#include "gui/preview/subbrowser.h"

namespace vemora {

TSubBrowser::TSubBrowser(QWidget *parent) : QWidget(parent) {}

bool TSubBrowser::SetStyleParts(const QStringList &parts)
{
    if (m_loading) {
        m_pendingStyle = parts;
        m_hasPendingStyle = true;
        return false;
    }
    m_pendingStyle.clear();
    m_hasPendingStyle = false;
    ApplyStyle(parts);
    return true;
}

bool TSubBrowser::SetBody(const QString &html)
{
    if (m_loading) {
        m_pendingBody = html;
        m_hasPendingBody = true;
        return false;
    }
    m_pendingBody.clear();
    m_hasPendingBody = false;
    ApplyBody(html);
    return true;
}

void TSubBrowser::LoadingFinished(bool ok)
{
    // A page that could not be loaded keeps what is pending for the next one.
    if (ok) {
        m_loading = false;
        // Copies: setting clears the pending texts.
        if (m_hasPendingBody)
            SetBody(QString(m_pendingBody));
        if (m_hasPendingStyle)
            SetStyleParts(QStringList(m_pendingStyle));
    }
    Q_EMIT Loaded(ok);
}

} // namespace vemora
