#pragma once

#include <QUrl>
#include <QVariant>
#include <functional>

#include "gui/preview/subbrowser.h"

class QJsonArray;
class QLabel;
class QStackedLayout;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

namespace vemora {

// The full engine: Qt WebEngine (Chromium). Pages come from local files, with no history
// kept and no cache; nothing is fetched from the network, and a link to the web opens in
// the desktop's browser. Style and body reach the page through scripts of our own, run
// apart from the page's scripts, that take the text as a JSON string: the text is never
// part of a script's source. The style goes into the page's first style element (made
// when the page has none) and, for a style of many rules, into style elements after it,
// a group of rules each, so that an edit of one rule sends and parses one group only;
// the body replaces the inner HTML of its body.
class TPreviewSchemeHandler;

class TWebEngineSubBrowser : public TSubBrowser
{
    Q_OBJECT

public:
    explicit TWebEngineSubBrowser(QWidget *parent = nullptr);
    ~TWebEngineSubBrowser() override;

    void Open(const QString &path) override;
    // Starts loading a page of any address the preview may show (a live document's).
    void OpenURL(const QUrl &url);
    QWebEnginePage *Page() const { return m_page; }

    QWebEngineView *View() const { return m_view; }
    // Runs a script of ours on the page and hands its result back (tests read the page).
    void Evaluate(const QString &script, std::function<void(const QVariant &)> done);

    // The profile all previews share: off the record, without a cache, local only.
    static QWebEngineProfile *Profile();
    // The server of live documents on that profile; null when its scheme was not
    // registered before the application started.
    static TPreviewSchemeHandler *SchemeHandler();
    // A script that calls function (a script text of ours) with text as a JSON string.
    static QString CallWithText(const QString &function, const QString &text);
    // A script that calls function with the members of arguments, given as JSON.
    static QString CallWithArguments(const QString &function, const QJsonArray &arguments);

protected:
    void ApplyStyle(const QStringList &parts) override;
    void ApplyBody(const QString &html) override;

private:
    void Finished(bool ok);
    void Stopped(int status, int exitCode);

    QStackedLayout *m_stack = nullptr;
    QWebEngineView *m_view = nullptr;
    QWebEnginePage *m_page = nullptr;
    QLabel *m_stopped = nullptr;
    QUrl m_url;
    // The style as the page holds it: parts in groups, one style element a group.
    QStringList m_groups;
};

} // namespace vemora
