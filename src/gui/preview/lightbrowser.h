#pragma once

#include <optional>

#include "gui/preview/subbrowser.h"

class QTextBrowser;

namespace vemora {

// The light engine: Qt's rich-text viewer. It shows a small part of CSS (colours, fonts,
// margins, borders of tables) and runs no scripts, but needs no browser at all. The page
// is read from its file at once; a new style or body makes the page again from the file's
// text with the first style element's content or the body's content replaced. Pictures
// are read from the page's folder; nothing comes from the network.
class TLightSubBrowser : public TSubBrowser
{
    Q_OBJECT

public:
    explicit TLightSubBrowser(QWidget *parent = nullptr);

    void Open(const QString &path) override;
    QTextBrowser *Browser() const { return m_browser; }
    // The HTML the viewer was given last.
    QString Html() const { return m_html; }

    // The page text with its style and body replaced (either left as it is when not given).
    static QString ComposePage(const QString &page, const std::optional<QString> &style, const std::optional<QString> &body);

protected:
    void ApplyStyle(const QStringList &parts) override;
    void ApplyBody(const QString &html) override;

private:
    void Show();

    QTextBrowser *m_browser = nullptr;
    QString m_page;
    std::optional<QString> m_style;
    std::optional<QString> m_body;
    QString m_html;
};

} // namespace vemora
