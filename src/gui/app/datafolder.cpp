/*
 * Tries three places relative to the executable's folder in a fixed order and returns the first
 * that is a directory, as a cleaned absolute path.
 */
#include "gui/app/datafolder.h"

#include <QDir>
#include <QFileInfo>

namespace vemora {

QString FindDataFolder(const QString &executableFolder)
{
    const QDir dir(executableFolder);
    for (const QString &candidate : {QStringLiteral("data"), QStringLiteral("../data"), QStringLiteral("../share/vemora")}) {
        const QFileInfo info(dir.filePath(candidate));
        if (info.isDir())
            return QDir::cleanPath(info.absoluteFilePath());
    }
    return {};
}

} // namespace vemora
