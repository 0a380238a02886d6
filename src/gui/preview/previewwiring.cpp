/*
 * Wires the tabs, the preview command and the page's save signal to both previews in the
 * constructor; from then on the owner calls FollowFocus. The focus context is held by reference
 * and read at each call, so it must be updated before FollowFocus runs.
 */
#include "gui/preview/previewwiring.h"

#include <QTabWidget>

#include "gui/model/csstree.h"
#include "gui/preview/previewpage.h"
#include "gui/preview/selectorpreviewpanel.h"

namespace vemora {

TPreviewWiring::TPreviewWiring(TSelectorPreviewPanel &selectorPreview, TPreviewPage &previewPage, TCSSTree &cssTree,
                               QTabWidget &pages, TActionList &actions, const TFocusContext &context, QObject *parent)
    : QObject(parent), m_selectorPreview(selectorPreview), m_previewPage(previewPage), m_cssTree(cssTree),
      m_pages(pages), m_context(context)
{
    // The tab already in front gives no signal here, so SetShown first runs at the next tab
    // change.
    connect(&m_pages, &QTabWidget::currentChanged, this,
            [this] { m_previewPage.SetShown(m_pages.currentWidget() == &m_previewPage); });
    connect(actions[QStringLiteral("ActionPreview")], &QAction::toggled, &m_selectorPreview,
            &TSelectorPreviewPanel::SwitchPreview);
    connect(&m_previewPage, &TPreviewPage::FilesSaved, this, [this](const QStringList &errors) {
        for (const QString &error : errors)
            Q_EMIT ErrorReported(error);
        m_cssTree.viewport()->update();
        Q_EMIT StatusChanged();
    });
}

void TPreviewWiring::FollowFocus()
{
    m_selectorPreview.SetRule(m_context.Selector);
    m_previewPage.SetContext(m_context.Document, m_context.Style);
}

} // namespace vemora
