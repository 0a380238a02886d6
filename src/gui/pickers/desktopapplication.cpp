/*
 * Finds the application the desktop would start for a list of MIME types, tells compiled programs
 * from other files and turns an entry's icon string into an icon. For the lookup, the folders
 * named by the XDG variables are gathered in order of precedence and handed to the core with the
 * session's desktop names and the locale; an answer that needs a terminal is dropped. The
 * functions keep no state between calls, so a lookup sees the environment as it is at that moment.
 */
#include "gui/pickers/desktopapplication.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QProcessEnvironment>
#include <vector>

namespace vemora {

namespace {

QString ToQ(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }
std::string FromQ(const QString &text) { return text.toStdString(); }

// The lists the desktop keeps of which application opens which files.
std::vector<std::string> XdgDirs(const char *homeVariable, const QString &homeDefault, const char *listVariable,
                                 const QString &listDefault)
{
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    std::vector<std::string> dirs;
    const QString home = environment.value(QString::fromLatin1(homeVariable));
    // The user's own folder goes in front of the system-wide ones, so the result has at least one
    // entry. A variable that is set but empty counts as unset: with neither configuration variable
    // filled, the list is ~/.config, then /etc/xdg.
    dirs.push_back(FromQ(home.isEmpty() ? homeDefault : home));
    QString list = environment.value(QString::fromLatin1(listVariable));
    if (list.isEmpty())
        list = listDefault;
    for (const QString &dir : list.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        dirs.push_back(FromQ(dir));
    return dirs;
}

} // namespace

std::optional<TDesktopEntry> DesktopApplicationFor(const QStringList &mimeTypes)
{
    std::vector<std::string> types;
    for (const QString &type : mimeTypes)
        types.push_back(FromQ(type));
    const std::vector<std::string> config =
        XdgDirs("XDG_CONFIG_HOME", QDir::homePath() + QStringLiteral("/.config"), "XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"));
    const std::vector<std::string> data = XdgDirs("XDG_DATA_HOME", QDir::homePath() + QStringLiteral("/.local/share"),
                                                  "XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
    std::vector<std::string> desktops;
    for (const QString &desktop : QProcessEnvironment::systemEnvironment()
                                      .value(QStringLiteral("XDG_CURRENT_DESKTOP"))
                                      .split(QLatin1Char(':'), Qt::SkipEmptyParts))
        desktops.push_back(FromQ(desktop));
    std::optional<TDesktopEntry> entry = DefaultApplication(types, config, data, desktops, FromQ(QLocale().name()));
    // A program that needs a terminal cannot be started from here without one.
    if (entry && entry->Terminal)
        return std::nullopt;
    return entry;
}

bool IsProgram(const QFileInfo &info)
{
    if (!info.isFile() || !info.isExecutable())
        return false;
    // MatchContent goes by the bytes and ignores the file name. A position-independent program can
    // look like a shared library, which is why that type is accepted below as well.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchContent);
    for (const char *program : {"application/x-executable", "application/x-pie-executable", "application/x-sharedlib"})
        if (type.inherits(QString::fromLatin1(program)))
            return true;
    return false;
}

QIcon ApplicationIcon(const std::string &icon)
{
    const QString name = ToQ(icon);
    if (name.isEmpty())
        return {};
    if (QFileInfo(name).isAbsolute())
        return QIcon(name);
    return QIcon::fromTheme(name);
}

} // namespace vemora
