/*
 * Cuts an image strip into icons of 16 x 16 pixels and makes two key colours transparent.
 */
#include "gui/themes/toolimages.h"

#include <QImage>
#include <QPixmap>

namespace vemora {

QVector<QIcon> LoadToolImages(const QString &path)
{
    QVector<QIcon> icons;
    QImage strip(path);
    if (strip.isNull() || strip.width() < 16 || strip.height() < 16)
        return icons;
    // Gives every pixel an alpha channel, so that setPixel can write a transparent colour.
    strip = strip.convertToFormat(QImage::Format_ARGB32);
    const QRgb clear1 = strip.pixel(0, 0);
    const QRgb clear2 = strip.pixel(1, 0);
    // Only whole cells count: a strip 40 wide and 16 high gives two icons.
    for (int row = 0; row + 16 <= strip.height(); row += 16) {
        for (int column = 0; column + 16 <= strip.width(); column += 16) {
            QImage cell = strip.copy(column, row, 16, 16);
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    if (const QRgb p = cell.pixel(x, y); p == clear1 || p == clear2)
                        cell.setPixel(x, y, qRgba(0, 0, 0, 0));
            icons.append(QIcon(QPixmap::fromImage(cell)));
        }
    }
    return icons;
}

} // namespace vemora
