#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <functional>

namespace vemora {

// The desktop services the pickers use beyond Qt's own, over the session bus: the portal's
// colour picker and "open with" chooser, and the file manager's "show the file". Each
// answers false when the desktop does not offer it, so the caller can say so or fall back.

// True where the screen's pixels can be read directly (X11), false on Wayland.
bool ScreenPixelsAvailable();

// Asks the desktop to let the user pick a colour anywhere on the screen; done runs with the
// colour, or with an invalid one when the user cancelled.
bool PortalPickColor(QObject *context, std::function<void(const QColor &)> done);

// Shows the desktop's chooser of an application to open the file with.
bool PortalOpenWith(const QString &path);

// Opens the file manager on the file's folder with the file selected.
bool ShowInFileManager(const QString &path);

} // namespace vemora
