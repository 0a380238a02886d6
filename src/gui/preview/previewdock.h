#pragma once

#include <QDockWidget>

#include "core/model/projecttree.h"

class QLabel;
class QStackedWidget;

namespace vemora {

class ILivePage;
class TBrowserSlot;
class TLiveDocument;
class TProjectFiles;

// A dock of the window that shows the markup document around the focused item live (see
// TLiveDocument), so that the page can be watched while the Values page and the edit bar
// are in use. The window keeps where the user put it and its size with its own state. The
// browser is made the first time the dock shows a document; a hidden dock loads nothing.
class TPreviewDock : public QDockWidget
{
    Q_OBJECT

public:
    TPreviewDock(TProjectTree &tree, TProjectFiles &files, QWidget *parent = nullptr);
    ~TPreviewDock() override;

    // The document to show: the focused item's, or null.
    void SetDocument(TCSSNode *document);
    TCSSNode *Document() const { return m_document; }
    // The live page once the full engine shows a document; null before and without it.
    ILivePage *LivePage() const;
    TLiveDocument *LiveDocument() const { return m_live; }
    TBrowserSlot *Slot() const { return m_slot; }

private:
    void ShowDocument();

    TProjectTree &m_tree;
    TProjectFiles &m_files;
    TCSSNode *m_document = nullptr;
    TCSSNode *m_shown = nullptr;
    QStackedWidget *m_stack = nullptr;
    QLabel *m_empty = nullptr;
    QWidget *m_host = nullptr;
    TBrowserSlot *m_slot = nullptr;
    TLiveDocument *m_live = nullptr;
};

} // namespace vemora
