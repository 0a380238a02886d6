#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "core/model/projecttree.h"
#include "core/preview/liveupdate.h"
#include "gui/preview/livepage.h"

namespace vemora {

class TProjectFiles;
class TWebEngineSubBrowser;

// A markup document shown live in a browser of the full engine: the page and every file it
// loads come from the project's current texts, saved or not (see TPreviewSchemeHandler),
// and an edit reaches the page without loading it again. A changed style element gets its
// new text and a changed linked sheet is loaded again by a copy of its link, both in
// place, so the scroll position and whatever the page's scripts did stay. An edit that
// changes the document outside its style elements, or a sheet the page imports, loads the
// page again at the scroll position it had. Edits are gathered until the page has taken
// the last ones, so a page never falls behind a burst of typing.
class TLiveDocument : public QObject, public ILivePage, private ITreeObserver<TCSSData>
{
    Q_OBJECT

public:
    TLiveDocument(TProjectTree &tree, TProjectFiles &files, TWebEngineSubBrowser &browser, QObject *parent = nullptr);
    ~TLiveDocument() override;

    // Whether pages can be served live in this process (the scheme was registered).
    static bool Available();

    // Shows document (a markup document item), or stops following one (null): the page
    // stays until the browser opens another. The document shown already is loaded again.
    void Show(TCSSNode *document);
    // Loads the page again from the current texts, keeping its scroll position.
    void Reload();
    QUrl PageURL() const { return m_url; }
    bool Updating() const { return m_inFlight; }

    // ILivePage
    TCSSNode *Document() const override { return m_document; }
    QWebEnginePage *WebPage() const override;
    void RunScript(const QString &script, std::function<void(const QVariant &)> done = {}) override;

Q_SIGNALS:
    // The page of the document has loaded (ok false: it could not be).
    void PageLoaded(bool ok);
    // An edit has been handed to the page: in place, or by loading it again.
    void EditSent(bool inPlace);

private:
    void Loaded(bool ok);
    void Touch(TCSSNode *node);
    void Update();
    // What the page holds now, the start of what later edits are compared with.
    void TakeStock(const QVariant &addresses);
    std::size_t TextHash(const std::string &path) const;

    void AfterInsert(TCSSNode *parent, std::uint32_t, std::uint32_t) override { Touch(parent); }
    void AfterRemove(TCSSNode *parent, std::uint32_t, std::uint32_t) override { Touch(parent); }
    void AfterMove(TCSSNode *node) override { Touch(node); }
    void AfterReorder(TCSSNode *parent) override { Touch(parent); }
    void DataChanged(TCSSNode *node) override { Touch(node); }
    void EndUpdate(bool changed) override;

    TProjectTree &m_tree;
    TLiveFiles m_files;
    QPointer<TWebEngineSubBrowser> m_browser;
    TCSSNode *m_document = nullptr;
    std::string m_documentPath;
    QUrl m_url;
    bool m_active = false; // the browser shows our page (or is loading it)
    bool m_stocked = false;
    QTimer m_timer;
    std::set<std::string> m_pagePaths;       // the files the page loaded, the document among them
    std::map<std::string, std::size_t> m_known; // what the page holds of each
    // The parts of sheets the page holds in style elements instead of their links.
    std::map<std::string, std::vector<std::size_t>> m_inlineParts;
    TDocumentStyles m_styles;
    std::set<std::string> m_touched;
    bool m_allTouched = false;
    bool m_inFlight = false;
    bool m_again = false;
    std::uint64_t m_serial = 0;
    // Where the page stood before it was loaded again.
    bool m_restoreScroll = false;
    QVariant m_scroll;
};

} // namespace vemora
