/*
 * Keeps a web page preview in step with a document being edited. Show opens the page; once it has
 * loaded, TakeStock records which files the page uses and what they held. Tree changes then reach
 * Touch or EndUpdate, which mark files and start a timer, and Update compares the marked files
 * with the record. It sends one script with the differences, or reloads the page where a script
 * cannot do it. m_active, m_stocked and m_inFlight guard this cycle, since loading and scripts
 * finish later.
 */
#include "gui/preview/livedocument.h"

#include <QPointer>
#include <functional>

#include "core/base/paths.h"
#include "core/files/projectfiles.h"
#include "core/preview/previewscope.h"
#include "gui/preview/previewscheme.h"
#include "gui/preview/webenginebrowser.h"

namespace vemora {

namespace {

// The addresses of the page and of every style sheet it holds, imported ones too. (The
// engine keeps no resource timing for pages of our scheme.)
const QString kAddresses = QStringLiteral(
    "(function () {"
    " var all = [location.href];"
    " function walk(sheet) {"
    "  if (sheet.href) all.push(sheet.href);"
    "  var rules;"
    "  try { rules = sheet.cssRules; } catch (e) { return; }"
    "  for (var i = 0; i < rules.length; i++) if (rules[i].styleSheet) walk(rules[i].styleSheet);"
    " }"
    " for (var i = 0; i < document.styleSheets.length; i++) walk(document.styleSheets[i]);"
    " return all;"
    "})()");

constexpr std::size_t kNotInMemory = 0;
// Top-level statements in one style element of a sheet set in parts: an edit parses one
// part, and a sheet of thousands of rules needs few elements.
constexpr std::size_t kRulesPerPart = 40;

} // namespace

TLiveDocument::TLiveDocument(TProjectTree &tree, TProjectFiles &files, TWebEngineSubBrowser &browser, QObject *parent)
    : QObject(parent), m_tree(tree), m_files(tree, files), m_browser(&browser)
{
    m_timer.setSingleShot(true);
    // The notes of one edit come together; the page hears of them once they are all in.
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &TLiveDocument::Update);
    connect(&browser, &TSubBrowser::Loaded, this, &TLiveDocument::Loaded);
    m_tree.AddObserver(this);
    m_tree.Watch(&m_document);
}

// Takes back the two pointers into this object that the constructor gave the tree.
TLiveDocument::~TLiveDocument()
{
    m_tree.Unwatch(&m_document);
    m_tree.RemoveObserver(this);
}

bool TLiveDocument::Available() { return PreviewSchemeRegistered(); }

QWebEnginePage *TLiveDocument::WebPage() const { return m_browser ? m_browser->Page() : nullptr; }

// An empty done is replaced by a function that does nothing, so Evaluate gets something to call.
// With the browser gone, done is never called.
void TLiveDocument::RunScript(const QString &script, std::function<void(const QVariant &)> done)
{
    if (m_browser)
        m_browser->Evaluate(script, done ? std::move(done) : [](const QVariant &) {});
}

// Anything but a document ends the preview. The document already on show is reloaded, which keeps
// its scroll position. The path is compared too, because a renamed document has a new address.
void TLiveDocument::Show(TCSSNode *document)
{
    if (!m_browser)
        return;
    TPreviewSchemeHandler *handler = TWebEngineSubBrowser::SchemeHandler();
    if (!document || !InSet(DocumentKinds, document->Data.Kind) || !handler) {
        if (handler)
            handler->Forget(this);
        m_document = nullptr;
        m_documentPath.clear();
        m_active = false;
        m_url.clear();
        return;
    }
    const std::string path = ExpandPath(ItemPath(document));
    if (document == m_document && path == m_documentPath && m_active) {
        Reload();
        return;
    }
    m_document = document;
    m_documentPath = path;
    m_url = QUrl::fromEncoded(QByteArray::fromStdString(PreviewFileURL(path)), QUrl::StrictMode);
    // The handler must know the files before OpenURL makes the engine ask for them.
    handler->Show(this, &m_files, path);
    m_restoreScroll = false;
    m_active = true;
    // Holds Update back until the new page's files have been recorded.
    m_stocked = false;
    m_browser->OpenURL(m_url);
}

// The scroll position comes back later, so the page is opened from the callback. The state is
// checked again there, as this object, the browser or the preview may have ended meanwhile.
void TLiveDocument::Reload()
{
    if (!m_browser || !m_active)
        return;
    m_stocked = false;
    QPointer<TLiveDocument> self(this);
    m_browser->Evaluate(QStringLiteral("[window.scrollX, window.scrollY]"), [self](const QVariant &scroll) {
        if (!self || !self->m_browser || !self->m_active)
            return;
        self->m_scroll = scroll;
        self->m_restoreScroll = true;
        self->m_browser->OpenURL(self->m_url);
    });
}

void TLiveDocument::Loaded(bool ok)
{
    if (!m_active || !m_browser || m_browser->Page() == nullptr)
        return;
    // A new page will not finish the old page's script, so the mark is cleared or Update would
    // wait for good.
    m_inFlight = false;
    if (m_restoreScroll) {
        m_restoreScroll = false;
        const QVariantList at = m_scroll.toList();
        if (at.size() == 2)
            m_browser->Evaluate(QStringLiteral("window.scrollTo(%1, %2)").arg(at[0].toDouble()).arg(at[1].toDouble()),
                                [](const QVariant &) {});
    }
    QPointer<TLiveDocument> self(this);
    m_browser->Evaluate(kAddresses, [self](const QVariant &addresses) {
        if (self)
            self->TakeStock(addresses);
    });
    Q_EMIT PageLoaded(ok);
}

// Setting the lowest bit keeps the result from being 0, which marks a file not in memory: a hash
// of 0 becomes 1, and 6 becomes 7.
std::size_t TLiveDocument::TextHash(const std::string &path) const
{
    const std::optional<std::string> text = m_files.CurrentText(path);
    return text ? std::hash<std::string>{}(*text) | 1 : kNotInMemory;
}

// Rebuilds the record that Update compares against. Addresses that do not resolve within the
// document's scope are left out, and a sheet listed twice is hashed once. The document itself is
// recorded as split styles instead of a hash.
void TLiveDocument::TakeStock(const QVariant &addresses)
{
    m_pagePaths.clear();
    m_known.clear();
    m_inlineParts.clear();
    const TPreviewScope scope = m_files.Scope({m_documentPath});
    for (const QVariant &address : addresses.toList()) {
        const TPreviewTarget target = PreviewTargetOf(address.toString().toStdString(), scope);
        if (target.Ok() && m_pagePaths.insert(target.Path).second && target.Path != m_documentPath)
            m_known[target.Path] = TextHash(target.Path);
    }
    m_pagePaths.insert(m_documentPath);
    const std::optional<TDocumentStyles> styles = m_files.DocumentStyles(m_document);
    m_styles = styles ? *styles : TDocumentStyles{};
    m_stocked = true;
    m_touched.clear();
    m_allTouched = false;
}

// Marks the file that owns the node, if the page uses it. Restarting the timer gathers many notes
// into one Update.
void TLiveDocument::Touch(TCSSNode *node)
{
    if (!m_active)
        return;
    TCSSNode *file = FindOwner(node, FileKinds);
    if (!file)
        return;
    const std::string path = ExpandPath(ItemPath(file));
    if (m_pagePaths.count(path) == 0 && path != m_documentPath)
        return;
    m_touched.insert(path);
    m_timer.start();
}

void TLiveDocument::EndUpdate(bool changed)
{
    if (!changed || !m_active)
        return;
    // A grouped change does not say which files it met, so all of the page's files are compared,
    // and unchanged ones drop out by their hash.
    m_allTouched = true;
    m_timer.start();
}

void TLiveDocument::Update()
{
    if (!m_active || !m_browser || !m_stocked || !m_document)
        return;
    // One script at a time: the marks stay as they are, and m_again has the callback run Update
    // once more.
    if (m_inFlight) {
        m_again = true;
        return;
    }
    const std::set<std::string> touched = m_allTouched ? m_pagePaths : m_touched;
    m_touched.clear();
    m_allTouched = false;
    std::vector<TStyleChange> styles;
    std::vector<std::string> sheets;
    std::vector<TInlineSheet> inlines;
    bool reload = false;
    for (const std::string &path : touched) {
        if (path == m_documentPath) {
            const std::optional<TDocumentStyles> now = m_files.DocumentStyles(m_document);
            if (!now)
                continue;
            // Styles are addressed by their index, which holds only while their number and all
            // text around them stay the same.
            if (now->Rest != m_styles.Rest || now->Styles.size() != m_styles.Styles.size()) {
                reload = true;
                continue;
            }
            for (std::size_t i = 0; i < now->Styles.size(); ++i)
                if (now->Styles[i] != m_styles.Styles[i]) {
                    bool valid = true;
                    (void)JavaScriptString(now->Styles[i], &valid);
                    // Bytes of another encoding: only the page's own decoding reads them.
                    reload = reload || !valid;
                    styles.push_back({i, now->Styles[i]});
                }
            m_styles = *now;
            continue;
        }
        const std::optional<std::string> text = m_files.CurrentText(path);
        const std::size_t hash = text ? std::hash<std::string>{}(*text) | 1 : kNotInMemory;
        // A change undone before the timer fires leaves the same hash, so nothing is sent for it.
        if (hash == m_known[path] || hash == kNotInMemory)
            continue;
        m_known[path] = hash;
        std::vector<std::size_t> &sent = m_inlineParts[path];
        const TCSSNode *item = m_files.LoadedFile(path);
        if (item && item->Data.Kind == nkCSSFile && item->Data.Encoding == TTextEncoding::teBytes
            && SheetCanStandInline(*text)) {
            std::vector<std::string> parts = SheetParts(*text, kRulesPerPart);
            TInlineSheet sheet;
            sheet.URL = PreviewFileURL(path);
            sheet.PartCount = parts.size();
            // Parts are matched by position, so a different count sends them all. With 100
            // statements in 3 parts, an edit in the second sends only part 1, counted from 0;
            // growth to 121 makes 4 parts and sends every one.
            sheet.Fresh = sent.size() != parts.size();
            std::vector<std::size_t> hashes;
            for (std::size_t k = 0; k < parts.size(); ++k) {
                hashes.push_back(std::hash<std::string>{}(parts[k]));
                if (sheet.Fresh || sent[k] != hashes.back())
                    sheet.Parts.push_back({k, std::move(parts[k])});
            }
            sent = std::move(hashes);
            inlines.push_back(std::move(sheet));
            continue;
        }
        // A sheet the page holds in parts has no link left to load it again.
        reload = reload || !sent.empty();
        sheets.push_back(PreviewFileURL(path));
    }
    // A reload brings in everything, so the changes gathered so far are dropped.
    if (reload) {
        Reload();
        Q_EMIT EditSent(false);
        return;
    }
    if (styles.empty() && sheets.empty() && inlines.empty())
        return;
    m_inFlight = true;
    const std::string script = LiveUpdateScript(m_styles.Styles.size(), styles, sheets, ++m_serial, inlines);
    QPointer<TLiveDocument> self(this);
    m_browser->Evaluate(QString::fromStdString(script), [self](const QVariant &result) {
        if (!self)
            return;
        self->m_inFlight = false;
        // A result that is not true means the page did not take the update, and loading it again
        // replaces the attempt.
        if (!result.toBool()) {
            self->Reload();
            Q_EMIT self->EditSent(false);
            return;
        }
        Q_EMIT self->EditSent(true);
        if (self->m_again) {
            self->m_again = false;
            self->Update();
        }
    });
}

} // namespace vemora
