/*
 * Keeps icons in one vector and hands them out by position, so icons are appended and never
 * removed: an index once given stays valid. Append() is fed by LoadIcons() and by the two makers
 * that the constructor gives the cache, one for colour swatches and one for file icons.
 * LoadIcons() also files each index under its name and path.
 */
#include "gui/themes/iconlist.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <algorithm>

#include "core/values/csscolors.h"

namespace vemora {

QIcon MakeSwatchIcon(const QColor &color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    if (color.alpha() < 255) {
        // A checkerboard shows through a translucent colour.
        painter.fillRect(2, 2, 12, 12, Qt::white);
        // Sixteen cells of 3 x 3 pixels fill the square; cell (1, 0) is grey and starts at x = 5,
        // y = 2.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                if ((x + y) % 2)
                    painter.fillRect(2 + 3 * x, 2 + 3 * y, 3, 3, QColor(0xC0, 0xC0, 0xC0));
    }
    painter.fillRect(2, 2, 12, 12, color);
    painter.setPen(QColor(0, 0, 0, 90));
    // The outline is one pixel larger than the size given: 11 from 2 covers pixels 2 to 13, the
    // same as the fill.
    painter.drawRect(2, 2, 11, 11);
    return QIcon(pixmap);
}

TIconList::TIconList()
{
    m_cache.SetSwatchMaker([this](std::string_view key) {
        const TCSSColorValue read = ReadCSSColor(key, true); // "#RRGGBBAA": Qt would read the alpha first
        return Append(MakeSwatchIcon(QColor(RedOf(read.Color), GreenOf(read.Color), BlueOf(read.Color), read.Alpha)));
    });
    m_cache.SetFileIconMaker([this](std::string_view path) {
        const QIcon icon = m_provider.icon(QFileInfo(QString::fromStdString(std::string(path))));
        // -1 stands for no icon, and Icon() answers it with an empty one.
        return icon.isNull() ? -1 : Append(icon);
    });
}

void TIconList::LoadIcons(const QString &dataFolder)
{
    const QString root = dataFolder + QStringLiteral("/Icons");
    QStringList files;
    QDirIterator it(root, {QStringLiteral("*.ico")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The iterator also lists files lying directly in Icons; comparing folders drops them.
        if (QFileInfo(path).absolutePath() != QFileInfo(root).absoluteFilePath())
            files.append(path);
    }
    // The order the file system gives is arbitrary here; a sorted walk keeps indexes stable.
    std::sort(files.begin(), files.end());
    for (const QString &path : files) {
        QImageReader reader(path);
        const QImage image = reader.read();
        // Skipped before Append(), so an unreadable file uses up no index.
        if (image.isNull())
            continue;
        const std::int32_t index = Append(QIcon(QPixmap::fromImage(image)));
        m_paths.insert(index, path);
        m_cache.Add(QFileInfo(path).completeBaseName().toStdString(), index);
    }
    m_cache.Finish();
}

QIcon TIconList::Icon(std::int32_t index) const
{
    return index >= 0 && index < m_icons.size() ? m_icons[index] : QIcon();
}

std::int32_t TIconList::Append(const QIcon &icon)
{
    m_icons.append(icon);
    return static_cast<std::int32_t>(m_icons.size() - 1);
}

} // namespace vemora
