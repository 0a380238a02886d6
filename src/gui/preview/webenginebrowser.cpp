#include "gui/preview/webenginebrowser.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPointer>
#include <QStackedLayout>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include "core/preview/previewscope.h"
#include "gui/preview/previewscheme.h"

namespace vemora {

namespace {

bool IsLocalScheme(const QString &scheme)
{
    return scheme == QLatin1String("file") || scheme == QLatin1String("data") || scheme == QLatin1String("blob")
        || scheme == QLatin1String("qrc") || scheme == QLatin1String("about")
        || scheme == QLatin1String(kPreviewScheme.data(), static_cast<qsizetype>(kPreviewScheme.size()));
}

// Local pages reach local files only: a preview never tells a server what is being edited.
class TLocalOnly : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        if (!IsLocalScheme(info.requestUrl().scheme()))
            info.block(true);
    }
};

// Links to the web go to the desktop's browser; the preview itself stays on local pages.
class TPreviewWebPage : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        if (IsLocalScheme(url.scheme()))
            return true;
        if (type == NavigationTypeLinkClicked && isMainFrame
            && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")))
            QDesktopServices::openUrl(url);
        return false;
    }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &, int, const QString &) override {}
};

// count: the number of groups; changes: [index, text] of the groups that changed. Group 0
// is the page's first style element; the others follow it, marked as ours.
const QString kSetStyle = QStringLiteral(
    "function (count, changes) {"
    " var ns = document.documentElement.namespaceURI || 'http://www.w3.org/1999/xhtml';"
    " var first = document.querySelector('style');"
    " if (!first) {"
    "  first = document.createElementNS(ns, 'style');"
    "  (document.head || document.documentElement).appendChild(first);"
    " }"
    " var groups = [first];"
    " var ours = document.querySelectorAll('style[data-vemora-part]');"
    " for (var i = 0; i < ours.length; i++) {"
    "  if (groups.length < count) groups.push(ours[i]); else ours[i].remove();"
    " }"
    " while (groups.length < count) {"
    "  var next = document.createElementNS(ns, 'style');"
    "  next.setAttribute('data-vemora-part', String(groups.length));"
    "  groups[groups.length - 1].after(next);"
    "  groups.push(next);"
    " }"
    " for (var j = 0; j < changes.length; j++) groups[changes[j][0]].textContent = changes[j][1];"
    " return true;"
    "}");

// Rules in one style element: small enough that an edit parses little, few enough
// elements for a sheet of thousands of rules.
constexpr qsizetype kRulesPerGroup = 40;

const QString kSetBody = QStringLiteral(
    "function (html) {"
    " if (!document.body) return false;"
    " document.body.innerHTML = html;"
    " return true;"
    "}");

} // namespace

QWebEngineProfile *TWebEngineSubBrowser::Profile()
{
    static QWebEngineProfile *profile = [] {
        auto *made = new QWebEngineProfile(QCoreApplication::instance()); // no name: off the record
        made->setHttpCacheType(QWebEngineProfile::NoCache);
        made->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        made->setUrlRequestInterceptor(new TLocalOnly(made));
        made->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        made->settings()->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        if (PreviewSchemeRegistered())
            made->installUrlSchemeHandler(QByteArray(kPreviewScheme.data(), static_cast<qsizetype>(kPreviewScheme.size())),
                                          new TPreviewSchemeHandler(made));
        return made;
    }();
    return profile;
}

TPreviewSchemeHandler *TWebEngineSubBrowser::SchemeHandler()
{
    if (!PreviewSchemeRegistered())
        return nullptr;
    return Profile()->findChild<TPreviewSchemeHandler *>(QString(), Qt::FindDirectChildrenOnly);
}

QString TWebEngineSubBrowser::CallWithText(const QString &function, const QString &text)
{
    return CallWithArguments(function, QJsonArray{text});
}

QString TWebEngineSubBrowser::CallWithArguments(const QString &function, const QJsonArray &arguments)
{
    // A JSON array is a script literal; the two line separators JSON lets through are
    // escaped as well, for engines older than the rule that allows them.
    QString json = QString::fromUtf8(QJsonDocument(arguments).toJson(QJsonDocument::Compact));
    json.replace(QChar(0x2028), QStringLiteral("\\u2028")).replace(QChar(0x2029), QStringLiteral("\\u2029"));
    return QStringLiteral("(") + function + QStringLiteral(").apply(null, ") + json + QStringLiteral(");");
}

TWebEngineSubBrowser::TWebEngineSubBrowser(QWidget *parent) : TSubBrowser(parent)
{
    setObjectName(QStringLiteral("WebEngineSubBrowser"));
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_view = new QWebEngineView(this);
    m_view->setObjectName(QStringLiteral("Browser"));
    m_page = new TPreviewWebPage(Profile(), m_view);
    m_view->setPage(m_page);
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    m_stopped = new QLabel(this);
    m_stopped->setObjectName(QStringLiteral("EngineStoppedLabel"));
    m_stopped->setAlignment(Qt::AlignCenter);
    m_stopped->setWordWrap(true);
    m_stack->addWidget(m_view);
    m_stack->addWidget(m_stopped);
    connect(m_page, &QWebEnginePage::loadStarted, this, [this] {
        m_groups.clear(); // a new document holds none of our style yet
        StartLoading();
    });
    connect(m_page, &QWebEnginePage::loadFinished, this, &TWebEngineSubBrowser::Finished);
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
                Stopped(static_cast<int>(status), exitCode);
            });
}

TWebEngineSubBrowser::~TWebEngineSubBrowser()
{
    // The page goes before its view, while the shared profile is still there.
    m_view->setPage(nullptr);
    delete m_page;
}

void TWebEngineSubBrowser::Open(const QString &path) { OpenURL(QUrl::fromLocalFile(path)); }

void TWebEngineSubBrowser::OpenURL(const QUrl &url)
{
    StartPage();
    m_groups.clear();
    m_stack->setCurrentWidget(m_view);
    // The same page again is read again from its file, linked sheets and pictures too.
    if (url == m_url && m_page->url() == url)
        m_page->triggerAction(QWebEnginePage::ReloadAndBypassCache);
    else
        m_page->load(url);
    m_url = url;
}

void TWebEngineSubBrowser::Finished(bool ok)
{
    m_page->history()->clear();
    LoadingFinished(ok);
}

void TWebEngineSubBrowser::Stopped(int status, int exitCode)
{
    if (status == QWebEnginePage::NormalTerminationStatus)
        return;
    m_stopped->setText(QStringLiteral("The preview engine stopped (exit code %1).\n"
                                      "\"Reload preview\" starts it again.")
                           .arg(exitCode));
    m_stack->setCurrentWidget(m_stopped);
}

void TWebEngineSubBrowser::Evaluate(const QString &script, std::function<void(const QVariant &)> done)
{
    m_page->runJavaScript(script, QWebEngineScript::ApplicationWorld, std::move(done));
}

void TWebEngineSubBrowser::ApplyStyle(const QStringList &parts)
{
    QStringList groups;
    for (qsizetype i = 0; i < parts.size(); i += kRulesPerGroup)
        groups.append(parts.mid(i, kRulesPerGroup).join(QString()));
    if (groups.isEmpty())
        groups.append(QString());
    QJsonArray changes;
    for (qsizetype i = 0; i < groups.size(); ++i)
        if (i >= m_groups.size() || m_groups.at(i) != groups.at(i))
            changes.append(QJsonArray{i, groups.at(i)});
    const bool sameCount = groups.size() == m_groups.size();
    m_groups = groups;
    auto done = [self = QPointer<TWebEngineSubBrowser>(this)](const QVariant &) {
        if (self)
            Q_EMIT self->StyleSet();
    };
    if (changes.isEmpty() && sameCount) {
        // Nothing to change; the answer still comes after whatever is on its way.
        Evaluate(QStringLiteral("true"), done);
        return;
    }
    Evaluate(CallWithArguments(kSetStyle, QJsonArray{groups.size(), changes}), done);
}

void TWebEngineSubBrowser::ApplyBody(const QString &html)
{
    Evaluate(CallWithText(kSetBody, html), [self = QPointer<TWebEngineSubBrowser>(this)](const QVariant &) {
        if (self)
            Q_EMIT self->BodySet();
    });
}

} // namespace vemora
