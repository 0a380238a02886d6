#pragma once

#include <QIcon>
#include <QObject>
#include <QVector>

#include "gui/app/actions.h"

namespace vemora {

// The window's commands with their captions, hints and keys, owned by owner. The areas
// connect them by name; menus, toolbars and shortcuts show them.
void AddWindowActions(TActionList &actions, QObject *owner);

// The pictures of the tool image strip on the commands that have one; an action whose
// picture is missing keeps its words.
void SetActionImages(const TActionList &actions, const QVector<QIcon> &images);

} // namespace vemora
