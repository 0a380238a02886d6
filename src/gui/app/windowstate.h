#pragma once

#include <QMainWindow>

#include "gui/app/actions.h"

namespace vemora {

class TCodePage;

// The window's place and size, its bars, the tree's share of the width, the search
// checks and the code page's switches, kept in the "Main" group of the editor's storage
// between runs. Nothing of the project is kept here.
void LoadWindowState(QMainWindow &window, const TActionList &actions, TCodePage &codePage);
void SaveWindowState(const QMainWindow &window, const TActionList &actions, const TCodePage &codePage);

} // namespace vemora
