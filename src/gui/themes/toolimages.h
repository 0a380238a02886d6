#pragma once

#include <QIcon>
#include <QString>
#include <QVector>

namespace vemora {

// The tool images: a strip of 16 x 16 cells, numbered left to right, then top to bottom.
// The colours of the first two pixels of cell 0 are see-through.
QVector<QIcon> LoadToolImages(const QString &path);

} // namespace vemora
