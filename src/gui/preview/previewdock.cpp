/*
 * Switches a dock between a hint and a browser. SetDocument records the wanted document, and
 * ShowDocument, run at once in a visible dock or later when the dock becomes visible, loads it if
 * it differs from the one shown last. The browser slot and the live document are made on first
 * need and then kept.
 */
#include "gui/preview/previewdock.h"

#include <QLabel>
#include <QStackedWidget>

#include "core/base/paths.h"
#include "gui/preview/browserslot.h"
#include "gui/preview/livedocument.h"
#include "gui/preview/subbrowser.h"
#include "gui/preview/webenginebrowser.h"

namespace vemora {

TPreviewDock::TPreviewDock(TProjectTree &tree, TProjectFiles &files, QWidget *parent)
    : QDockWidget(QStringLiteral("Document Preview"), parent), m_tree(tree), m_files(files)
{
    setObjectName(QStringLiteral("PreviewDock"));
    toggleViewAction()->setObjectName(QStringLiteral("PreviewDockAction"));
    toggleViewAction()->setText(QStringLiteral("Document Preview"));
    toggleViewAction()->setStatusTip(QStringLiteral("Shows the focused document with every edit, saved or not"));
    m_stack = new QStackedWidget(this);
    m_empty = new QLabel(QStringLiteral("Focus an HTML, XHTML, XML or SVG document, or an item in one, to see it here."),
                         m_stack);
    m_empty->setObjectName(QStringLiteral("PreviewDockEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_empty->setMargin(12);
    m_host = new QWidget(m_stack);
    m_host->setObjectName(QStringLiteral("PreviewDockHost"));
    m_stack->addWidget(m_empty);
    m_stack->addWidget(m_host);
    setWidget(m_stack);
    m_tree.Watch(&m_document);
    m_tree.Watch(&m_shown);
    connect(this, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (visible)
            ShowDocument();
    });
}

TPreviewDock::~TPreviewDock()
{
    // The tree was given the addresses of these members, so they are withdrawn before the members
    // go.
    m_tree.Unwatch(&m_shown);
    m_tree.Unwatch(&m_document);
}

ILivePage *TPreviewDock::LivePage() const { return m_live; }

void TPreviewDock::SetDocument(TCSSNode *document)
{
    m_document = document;
    if (isVisible())
        ShowDocument();
}

void TPreviewDock::ShowDocument()
{
    // m_shown keeps its value here, so going from document A to none and back to A only turns the
    // stack over and leaves A's page as it was.
    if (!m_document) {
        m_stack->setCurrentWidget(m_empty);
        return;
    }
    m_stack->setCurrentWidget(m_host);
    if (m_document == m_shown)
        return;
    m_shown = m_document;
    if (!m_slot)
        m_slot = new TBrowserSlot(m_host);
    // The slot may answer with another browser than the one asked for. The cast is then null, no
    // live document is made, and the document is opened by its path instead.
    TSubBrowser *browser = m_slot->Choose(TPreviewEngine::peWebEngine);
    auto *web = qobject_cast<TWebEngineSubBrowser *>(browser);
    if (web && !m_live && TLiveDocument::Available())
        m_live = new TLiveDocument(m_tree, m_files, *web, this);
    if (m_live)
        m_live->Show(m_document);
    else
        browser->Open(QString::fromStdString(ItemPath(m_document)));
}

} // namespace vemora
