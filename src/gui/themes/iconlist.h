#pragma once

#include <QFileIconProvider>
#include <QHash>
#include <QIcon>
#include <QVector>

#include "core/themes/iconcache.h"

namespace vemora {

// The shared icon list: the pictures behind the image indexes of every tree, with the
// name cache that finds them. Icon files come from the subfolders of the data folder's
// "Icons"; colour swatches and file icons are made on first use.
class TIconList
{
public:
    TIconList();

    // Reads every .ico below Icons (not in Icons itself) and marks the icons loaded.
    void LoadIcons(const QString &dataFolder);
    TIconCache &Cache() { return m_cache; }
    QIcon Icon(std::int32_t index) const;
    // The file an icon was read from; empty for swatches and the icons of files.
    QString IconPath(std::int32_t index) const { return m_paths.value(index); }
    std::int32_t Append(const QIcon &icon);
    std::size_t Count() const { return static_cast<std::size_t>(m_icons.size()); }

private:
    QVector<QIcon> m_icons;
    QHash<std::int32_t, QString> m_paths;
    TIconCache m_cache;
    QFileIconProvider m_provider;
};

// A 16 x 16 swatch: the colour in a 12 x 12 square in the middle.
QIcon MakeSwatchIcon(const QColor &color);

} // namespace vemora
