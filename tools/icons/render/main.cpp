// Turns the pictures drawn by tools/icons/icons.mjs into what the editor reads: one 16 x 16
// .ico per named icon, the tool strip Images/Tools.bmp and the application icon PNGs. The
// .ico and .bmp files are written here byte by byte rather than through Qt's image writers,
// so the output is the same on every machine and carries a proper see-through mask.
//
//   vemora-icon-render <repository root> [--sheet <png>]

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <cstdint>

namespace {

// Draws an SVG file into a square picture of the given size, stretched to fill it whatever its own
// proportions. An unreadable file ends the whole program with exit code 1, so callers never get a
// null image back.
QImage Render(const QString &svgPath, int size)
{
    QSvgRenderer renderer(svgPath);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(svgPath));
        std::exit(1);
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be cleared before anything is blended onto
    // it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, size, size));
    painter.end();
    // Painting was done with premultiplied alpha; the byte writers below read channels one by one
    // and need the full colour of half-transparent pixels, hence straight alpha.
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Appends the low byte first, whatever the byte order of the machine: 0x1234 goes out as 34 12.
void Put16(QByteArray &out, std::uint16_t v)
{
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}

void Put32(QByteArray &out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

// A folder that could not be made shows up as a failed open, and a short write counts as a failure
// too.
bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// One 32-bit image: colour rows with alpha, bottom-up, then the AND mask that older readers use.
QByteArray IcoBytes(const QImage &image)
{
    const int n = image.width();
    // Mask rows hold one bit per pixel, padded to a multiple of 4 bytes: for n = 16 that is 2
    // bytes of bits in a row of 4.
    const int maskStride = ((n + 31) / 32) * 4;
    // Info header, colour rows and mask together: for n = 16, 40 + 1024 + 64 = 1128 bytes.
    const std::uint32_t imageSize = 40 + n * n * 4 + maskStride * n;
    QByteArray out;
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, 1);
    out.append(char(n));
    out.append(char(n));
    out.append(char(0));
    out.append(char(0));
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, imageSize);
    // Offset of the image data: the 6-byte file header plus one 16-byte directory entry.
    Put32(out, 22);
    Put32(out, 40);
    Put32(out, n);
    // The height in an icon's info header counts the colour rows and the mask rows, so it is twice
    // the picture's height.
    Put32(out, n * 2);
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, 0);
    Put32(out, n * n * 4 + maskStride * n);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    for (int y = n - 1; y >= 0; --y) {
        for (int x = 0; x < n; ++x) {
            const QRgb p = image.pixel(x, y);
            out.append(char(qBlue(p)));
            out.append(char(qGreen(p)));
            out.append(char(qRed(p)));
            out.append(char(qAlpha(p)));
        }
    }
    for (int y = n - 1; y >= 0; --y) {
        QByteArray row(maskStride, '\0');
        for (int x = 0; x < n; ++x) {
            // Only fully transparent pixels are masked; the faintest visible one stays unmasked.
            // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
            if (qAlpha(image.pixel(x, y)) == 0)
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        }
        out.append(row);
    }
    return out;
}

// The strip is keyed by colour, not alpha: see-through pixels become magenta, and pure black
// and white are moved off by one step so the loader does not swap them for system colours.
QByteArray StripBytes(const QList<QImage> &cells)
{
    const int width = 16 * int(cells.size());
    // Rows of a BMP are padded to a multiple of 4 bytes. Three cells give a width of 48 and a
    // stride of 144.
    const int stride = (width * 3 + 3) & ~3;
    QByteArray out;
    out.append("BM");
    // 54 is the 14-byte file header plus the 40-byte info header; the pixels follow at once, as
    // 24-bit colour has no palette here.
    Put32(out, 54 + stride * 16);
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, width);
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0);
    Put32(out, stride * 16);
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    for (int y = 15; y >= 0; --y) {
        QByteArray row(stride, '\0');
        for (int x = 0; x < width; ++x) {
            // Cells lie side by side: x = 35 is column 3 of cell 2.
            const QRgb p = cells[x / 16].pixel(x % 16, y);
            int r = 255, g = 0, b = 255;
            // Without alpha a pixel is either there or not: 128 keeps its colour, 127 becomes
            // magenta. The two leftmost pixels of the top row are magenta whatever the first cell
            // shows there.
            if (qAlpha(p) >= 128 && !(x < 2 && y == 0)) {
                r = qRed(p);
                g = qGreen(p);
                b = qBlue(p);
                // A pixel really drawn in magenta would vanish with the background, so it is
                // written as 255, 1, 255.
                if (r == 255 && g == 0 && b == 255)
                    g = 1;
                if (r == 0 && g == 0 && b == 0)
                    r = g = b = 1;
                if (r == 255 && g == 255 && b == 255)
                    r = g = b = 254;
            }
            row[x * 3] = char(b);
            row[x * 3 + 1] = char(g);
            row[x * 3 + 2] = char(r);
        }
        out.append(row);
    }
    return out;
}

// The iterator promises no order, so the paths are sorted as text; for the tool strip this order
// decides each cell's position, and "10.svg" comes before "2.svg".
QStringList SortedFiles(const QString &dir, const QString &pattern, bool recursive)
{
    QStringList files;
    QDirIterator it(dir, {pattern}, QDir::Files,
                    recursive ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

} // namespace

int main(int argc, char **argv)
{
    // Has to be set before the application object is made, which picks its platform plugin then;
    // this way no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: vemora-icon-render <repository root> [--sheet <png>]\n");
        return 2;
    }
    const QString root = QDir(args[1]).absolutePath();
    const QString svg = root + "/tools/icons/svg";
    const QString data = root + "/data";

    // Named icons: the folder below Icons is kept, stale files are removed.
    for (const QString &old : SortedFiles(data + "/Icons", "*.ico", true))
        QFile::remove(old);
    const QStringList icons = SortedFiles(svg + "/Icons", "*.svg", true);
    QList<std::pair<QString, QImage>> sheet;
    for (const QString &file : icons) {
        // The path below Icons carries over with only the extension changed: "a/b.svg" becomes
        // "a/b.ico".
        const QString rel = QDir(svg + "/Icons").relativeFilePath(file);
        const QImage image = Render(file, 16);
        if (!WriteFile(data + "/Icons/" + rel.chopped(4) + ".ico", IcoBytes(image)))
            return 1;
        sheet.append({QFileInfo(file).completeBaseName(), image});
    }

    QList<QImage> cells;
    for (const QString &file : SortedFiles(svg + "/Tools", "*.svg", false))
        cells.append(Render(file, 16));
    if (!WriteFile(data + "/Images/Tools.bmp", StripBytes(cells)))
        return 1;

    // QFile::copy refuses to overwrite an existing file and makes no folders, so both are seen to
    // first.
    QFile::remove(data + "/Desktop/vemora.svg");
    QDir().mkpath(data + "/Desktop");
    if (!QFile::copy(svg + "/vemora.svg", data + "/Desktop/vemora.svg"))
        return 1;
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const QString png = data + QString("/Desktop/vemora-%1.png").arg(size);
        // Each size is drawn afresh from the SVG rather than scaled from another bitmap.
        if (!Render(svg + "/vemora.svg", size).save(png, "PNG"))
            return 1;
    }

    // A review sheet: every icon four times enlarged with its name, and the tool strip.
    const int at = int(args.indexOf("--sheet"));
    if (at > 0 && at + 1 < args.size()) {
        const int columns = 8, cellW = 150, cellH = 72;
        // Rounds up to whole rows and adds two for the tool strip: 20 icons take 3 + 2 rows.
        const int rows = int((sheet.size() + columns - 1) / columns) + 2;
        QImage out(columns * cellW, rows * cellH, QImage::Format_RGB32);
        out.fill(QColor("#ffffff"));
        QPainter painter(&out);
        painter.setFont(QFont("DejaVu Sans", 8));
        for (int i = 0; i < sheet.size(); ++i) {
            const int x = (i % columns) * cellW, y = (i / columns) * cellH;
            painter.drawImage(QRect(x + 4, y + 4, 64, 64), sheet[i].second);
            painter.drawImage(QPoint(x + 72, y + 4), sheet[i].second);
            painter.setPen(Qt::black);
            painter.drawText(QRect(x + 72, y + 24, cellW - 74, 44), Qt::TextWrapAnywhere, sheet[i].first);
        }
        const int y0 = (rows - 2) * cellH;
        // Tool cells are drawn three times enlarged, 24 to a row: cell 25 lands in the second row,
        // second column.
        for (int i = 0; i < cells.size(); ++i)
            painter.drawImage(QRect(4 + (i % 24) * 50, y0 + (i / 24) * 50, 48, 48), cells[i]);
        painter.end();
        out.save(args[at + 1]);
    }
    std::printf("%d icons, %d tool cells, application icon\n", int(icons.size()), int(cells.size()));
    return 0;
}
