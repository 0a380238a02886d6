/*
 * Translates between the desktop's Qt settings and the program's own colour, font and folder
 * types. System colours are numbered; each number is mapped to a palette group and role, and
 * numbers without a mapping take a built-in default. Once the colour source is installed, those
 * lookups read the application's palette at the time of the call. Fonts are converted in both
 * directions through a height and point size pair, and the menu font's name feeds the default
 * options.
 */
#include "gui/settings/desktopoptions.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPalette>
#include <QSettings>
#include <QStandardPaths>

#include "core/base/textutils.h"

namespace vemora {

namespace {

// Where a desktop palette has no role for a system colour, the nearest role stands in:
// captions take the selection colours, borders and menus the window colour.
struct TPaletteRole
{
    QPalette::ColorGroup Group;
    QPalette::ColorRole Role;
};

constexpr TPaletteRole ActiveRole(QPalette::ColorRole role)
{
    return { QPalette::Active, role };
}

// Gives the palette entry for a system colour number. Numbers 0 to 30 are covered except 25, which
// has no case; for that and anything out of range the result is false and role is left untouched.
bool PaletteRoleOf(int index, TPaletteRole &role)
{
    switch (index) {
    case 0:
        role = ActiveRole(QPalette::Button);
        return true; // scroll bar
    case 1:
        role = ActiveRole(QPalette::Dark);
        return true; // desktop
    case 2:
        role = ActiveRole(QPalette::Highlight);
        return true; // active caption
    case 3:
        // The same role as number 4 but from the inactive group, so the two differ only where the
        // desktop's palette gives inactive windows another colour.
        role = { QPalette::Inactive, QPalette::Window };
        return true;
    case 4:
        role = ActiveRole(QPalette::Window);
        return true; // menu
    case 5:
        role = ActiveRole(QPalette::Base);
        return true; // window
    case 6:
        role = ActiveRole(QPalette::Shadow);
        return true; // window frame
    case 7:
        role = ActiveRole(QPalette::WindowText);
        return true; // menu text
    case 8:
        role = ActiveRole(QPalette::Text);
        return true; // window text
    case 9:
        role = ActiveRole(QPalette::HighlightedText);
        return true; // caption text
    case 10:
        role = ActiveRole(QPalette::Window);
        return true; // active border
    case 11:
        role = { QPalette::Inactive, QPalette::Window };
        return true;
    case 12:
        role = ActiveRole(QPalette::Mid);
        return true; // application workspace
    case 13:
        role = ActiveRole(QPalette::Highlight);
        return true;
    case 14:
        role = ActiveRole(QPalette::HighlightedText);
        return true;
    case 15:
        role = ActiveRole(QPalette::Button);
        return true; // button face
    case 16:
        role = ActiveRole(QPalette::Dark);
        return true; // button shadow
    case 17:
        // Palettes have no role for grey text; it is the ordinary text role in the disabled group.
        role = { QPalette::Disabled, QPalette::Text };
        return true; // grey text
    case 18:
        role = ActiveRole(QPalette::ButtonText);
        return true;
    case 19:
        role = { QPalette::Disabled, QPalette::WindowText };
        return true;
    case 20:
        role = ActiveRole(QPalette::Light);
        return true; // button highlight
    case 21:
        role = ActiveRole(QPalette::Shadow);
        return true; // dark shadow
    case 22:
        role = ActiveRole(QPalette::Midlight);
        return true; // 3D light
    case 23:
        role = ActiveRole(QPalette::ToolTipText);
        return true;
    case 24:
        role = ActiveRole(QPalette::ToolTipBase);
        return true;
    case 26:
        role = ActiveRole(QPalette::Link);
        return true; // hot light
    case 27:
        role = ActiveRole(QPalette::Highlight);
        return true; // gradient captions
    case 28:
        role = { QPalette::Inactive, QPalette::Window };
        return true;
    case 29:
        role = ActiveRole(QPalette::Highlight);
        return true; // menu highlight
    case 30:
        role = ActiveRole(QPalette::Window);
        return true; // menu bar
    default:
        return false;
    }
}

} // namespace

// The two special values must be tested before the colour is resolved and split, because they are
// markers and not colours. Transparent becomes a colour with alpha 0, and inherit becomes an
// invalid QColor, which callers can tell by isValid.
QColor ColorToQColor(TColor color)
{
    if (color == kTransparentColor)
        return QColor(Qt::transparent);
    if (color == kInheritColor)
        return QColor();
    color = ResolveSystemColor(color);
    return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

TColor QColorToColor(const QColor &color)
{
    // Converting first makes the components right for a colour held in another model, such as HSV.
    // Alpha is dropped, so the transparent and invalid colours from ColorToQColor both come back
    // as black; the special values do not survive a round trip.
    const QColor rgb = color.toRgb();
    return ColorFromRGB(static_cast<std::uint8_t>(rgb.red()),
        static_cast<std::uint8_t>(rgb.green()), static_cast<std::uint8_t>(rgb.blue()));
}

TColor PaletteSystemColor(const QPalette &palette, int index)
{
    TPaletteRole role {};
    if (!PaletteRoleOf(index, role))
        return DefaultSystemColor(index);
    return QColorToColor(palette.color(role.Group, role.Role));
}

void InstallSystemColorSource()
{
    // The palette is fetched inside the function on each call, not captured once, so a change of
    // desktop theme shows in the next lookup.
    SetSystemColorSource(
        [](int index) { return PaletteSystemColor(QGuiApplication::palette(), index); });
}

QFont FontOptionToQFont(const TFontOption &option)
{
    QFont font(QString::fromStdString(option.Name));
    const int points = FontSizeFromHeight(option.Height);
    // QFont accepts only sizes above zero; for anything else the font keeps the application's
    // default size.
    if (points > 0)
        font.setPointSize(points);
    font.setBold(option.Style & FontStyleBit(TFontStyle::fsBold));
    font.setItalic(option.Style & FontStyleBit(TFontStyle::fsItalic));
    font.setUnderline(option.Style & FontStyleBit(TFontStyle::fsUnderline));
    font.setStrikeOut(option.Style & FontStyleBit(TFontStyle::fsStrikeOut));
    // Courier is the classic fixed face; where the desktop lacks it, any typewriter face
    // is closer than the sans face Qt would fall back to.
    if (option.Pitch == TFontPitch::fpFixed
        || font.family().startsWith(QLatin1String("Courier"), Qt::CaseInsensitive))
        font.setStyleHint(QFont::TypeWriter);
    // Only the option's own pitch asks for a fixed face here; a font that is merely named Courier
    // gets the style hint above and no more.
    if (option.Pitch == TFontPitch::fpFixed)
        font.setFixedPitch(true);
    return font;
}

// Takes the name, height and style from the font and everything else, such as Pitch, from base, so
// pass the option being edited to keep its other fields.
TFontOption QFontToFontOption(const QFont &font, const TFontOption &base)
{
    TFontOption option = base;
    option.Name = font.family().toStdString();
    // pointSizeF is -1 for a font whose size was set in pixels; QFontInfo then supplies the point
    // size of the face really used.
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : QFontInfo(font).pointSizeF();
    // Adding 0.5 before the cut rounds to the nearest whole point: 9.75 becomes 10.25 and then 10,
    // while 10.4 becomes 10.9 and also 10.
    option.Height = FontHeightFromSize(static_cast<int>(points + 0.5));
    // The styles are gathered from zero, not from base, so a style switched off in the font is
    // also cleared in the option.
    TFontStyles styles = 0;
    if (font.bold())
        styles |= FontStyleBit(TFontStyle::fsBold);
    if (font.italic())
        styles |= FontStyleBit(TFontStyle::fsItalic);
    if (font.underline())
        styles |= FontStyleBit(TFontStyle::fsUnderline);
    if (font.strikeOut())
        styles |= FontStyleBit(TFontStyle::fsStrikeOut);
    option.Style = styles;
    return option;
}

std::string DesktopMenuFontName()
{
    // Asks for the font set for the QMenu class, which may differ from the application's general
    // font.
    const QString family = QApplication::font("QMenu").family();
    return family.isEmpty() ? std::string(kFallbackFontName) : family.toStdString();
}

bool ReadSettingFlag(const QSettings &settings, const QString &key, bool fallback)
{
    // A missing key reaches FlagText as empty text. The fallback is returned whenever FlagText
    // yields no value.
    return FlagText(settings.value(key).toString().toStdString()).value_or(fallback);
}

TOptions DesktopDefaultOptions()
{
    return DefaultOptions(DesktopMenuFontName());
}

// Uses the folder above the data as the program folder when the executable lies there, and the
// data folder itself otherwise. With data in /opt/app/data and the program in /opt/app the result
// is /opt/app; with /usr/share/app and /usr/bin it is /usr/share/app.
TOptionsPlaces DesktopOptionsPlaces(const QString &dataFolder)
{
    // cleanPath removes a trailing slash, without which the next line would return the data folder
    // itself and not its parent. It also puts both sides of the comparison below in the same form.
    const QString data = QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath());
    const QString parent = QFileInfo(data).absolutePath();
    const QString executable = QDir::cleanPath(QCoreApplication::applicationDirPath());
    TOptionsPlaces places;
    places.ProgramFolder = (parent == executable ? parent : data).toStdString();
    places.ProfileFolder =
        QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation).toStdString();
    return places;
}

} // namespace vemora
