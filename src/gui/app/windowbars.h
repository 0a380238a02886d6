#pragma once

#include <QComboBox>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>

#include "gui/app/actions.h"

namespace vemora {

// The menus and bars that show the window's commands: the menu bar, the main toolbar with
// its Add button and search box, the Add menu and the project tree's context menu. The
// search box's option checks are made here with their menu. What the commands do is wired
// elsewhere; only the Add button opens its menu on "AddAction" itself.
struct TWindowBars
{
    QToolBar *MainToolBar = nullptr;
    QMenu *AddMenu = nullptr;
    QMenu *ContextMenu = nullptr;
    QMenu *SearchMenu = nullptr;
    QComboBox *SearchEdit = nullptr;
};

TWindowBars CreateWindowBars(QMainWindow &window, TActionList &actions);

} // namespace vemora
