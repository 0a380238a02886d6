#pragma once

#include "core/settings/options.h"
#include "core/settings/optionsstream.h"
#include "core/values/csscolors.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <string>

class QPalette;
class QSettings;

namespace vemora {

// What the options need from the desktop: the RGB behind a system colour, fonts as Qt
// fonts, the menu face for the default font, and the folders an options file may live in.

// A system reference resolved through the application palette; "transparent" is
// Qt::transparent, the "inherit" value an invalid colour (the widget keeps its own).
QColor ColorToQColor(TColor color);
TColor QColorToColor(const QColor &color);

// The palette colour that plays the part of a system colour index (window text, button
// face, ...); indexes the palette has nothing for come from the built-in table.
TColor PaletteSystemColor(const QPalette &palette, int index);
// Makes the core resolve system colours from the application palette as it is at the
// time of each call, so a change of the desktop theme is followed.
void InstallSystemColorSource();

// The size in points is the file's height at 96 pixels per inch, so "[Courier, 10]" in the
// inspector is a 10 point font on the screen.
QFont FontOptionToQFont(const TFontOption &font);
// Name, height and style from the Qt font; character set, colour and pitch from base.
TFontOption QFontToFontOption(const QFont &font, const TFontOption &base);

// The face the desktop uses for menus.
std::string DesktopMenuFontName();
TOptions DesktopDefaultOptions();
// A flag kept as text in the settings (FlagText); fallback when the key holds no flag.
bool ReadSettingFlag(const QSettings &settings, const QString &key, bool fallback);

// The program folder is the executable's folder when the data folder sits beside it (a
// build tree or a portable copy), else the data folder itself; the profile folder is the
// per-user configuration folder.
TOptionsPlaces DesktopOptionsPlaces(const QString &dataFolder);

} // namespace vemora
