#pragma once

#include <QObject>
#include <QStringList>

#include "gui/app/actions.h"

class QComboBox;
class QLabel;
class QTabWidget;
class QWidget;

namespace vemora {

class TCodePage;

// The code page in the window: it follows the focus while it is shown, the toolbar's search
// box and the find commands work on it, and its keys work on every page. What it asks of
// the window (a new focus context, the status, files dropped on it) goes out as signals;
// the page's own commands stay in the page.
class TCodeWiring : public QObject
{
    Q_OBJECT

public:
    // statusPanel shows the page's messages; window, the parent, takes its window-wide actions.
    TCodeWiring(TCodePage &codePage, QTabWidget &pages, QComboBox &searchEdit, QLabel &statusPanel,
                TActionList &actions, QWidget *window);

    // The focus context changed.
    void FollowFocus();

Q_SIGNALS:
    void FocusContextWanted(bool force);
    void StatusChanged();
    void FilesDropped(const QStringList &paths);

private:
    TCodePage &m_codePage;
    QTabWidget &m_pages;
    QComboBox &m_searchEdit;
};

} // namespace vemora
