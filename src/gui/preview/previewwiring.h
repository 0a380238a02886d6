#pragma once

#include <QObject>
#include <QString>

#include "core/model/projecttree.h"
#include "gui/app/actions.h"

class QTabWidget;

namespace vemora {

class TCSSTree;
class TPreviewPage;
class TSelectorPreviewPanel;

// The selector preview below the tree and the "Preview" page. Both follow the focus: the
// rule being edited, the document and the style container around the focused item; the
// page works only while it is the one shown. Files the page saved show in the tree and the
// status; their errors go to the window as signals.
class TPreviewWiring : public QObject
{
    Q_OBJECT

public:
    TPreviewWiring(TSelectorPreviewPanel &selectorPreview, TPreviewPage &previewPage, TCSSTree &cssTree,
                   QTabWidget &pages, TActionList &actions, const TFocusContext &context, QObject *parent = nullptr);

    // The focus context changed.
    void FollowFocus();

Q_SIGNALS:
    void StatusChanged();
    void ErrorReported(const QString &text);

private:
    TSelectorPreviewPanel &m_selectorPreview;
    TPreviewPage &m_previewPage;
    TCSSTree &m_cssTree;
    QTabWidget &m_pages;
    const TFocusContext &m_context;
};

} // namespace vemora
