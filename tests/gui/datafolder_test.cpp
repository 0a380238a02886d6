// The pictures of the data folder load as the editor needs them.

#include <QDirIterator>
#include <QFileInfo>
#include <QImageReader>
#include <QSet>
#include <QtTest>

#include "gui/themes/iconlist.h"
#include "gui/themes/toolimages.h"

using namespace vemora;

// Checks the pictures of the data folder first as bare files and then through the lookups that
// serve them. The slots share no state, so each can run alone. VEMORA_DATA_FOLDER has to be a
// string literal, because sub-paths are joined to it at compile time.
class TDataFolderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void EveryIconIsA16By16PictureInASubfolder()
    {
        const QString root = QStringLiteral(VEMORA_DATA_FOLDER "/Icons");
        QVERIFY2(QFileInfo(root).isDir(), qPrintable(root));
        QSet<QString> names;
        QDirIterator it(root, {QStringLiteral("*.ico")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // Both paths are absolute, so this compares the file's own folder with root; one level
            // deeper is enough to pass.
            QVERIFY2(QFileInfo(path).absolutePath() != root, qPrintable(path + " lies in Icons itself"));
            QImageReader reader(path);
            const QImage image = reader.read();
            QVERIFY2(!image.isNull(), qPrintable(path + ": " + reader.errorString()));
            QCOMPARE(image.size(), QSize(16, 16));
            // The folder and the case of letters are dropped, so "a/Color.ico" and "b/color.ico"
            // count as the same name and fail.
            const QString name = QFileInfo(path).completeBaseName().toLower();
            QVERIFY2(!names.contains(name), qPrintable(name + " twice"));
            names.insert(name);
        }
        for (const char *needed : {"comment", "selector", "property", "media", "color", "transparent", "inherit", "nothing"})
            QVERIFY2(names.contains(QString::fromLatin1(needed)), needed);
    }

    void LoadedIconsAreFoundByTheLookups()
    {
        TIconList icons;
        icons.LoadIcons(QStringLiteral(VEMORA_DATA_FOLDER));
        TIconCache &cache = icons.Cache();
        QVERIFY(cache.Loaded());
        QVERIFY(cache.FindIcon("comment") >= 0);
        QVERIFY(cache.SelectorIcon("p.note:hover") >= 0);
        QVERIFY(cache.PropertyIcon("font-weight", "bold") >= 0);
        const std::int32_t red = cache.ColorIcon("red");
        QVERIFY(red >= 0);
        QCOMPARE(cache.ColorIcon("#f00"), red); // one swatch per colour
        // Pixel (8, 8) lies in the middle of the swatch, so an edge drawn in another colour would
        // not matter.
        QCOMPARE(icons.Icon(red).pixmap(16, 16).toImage().pixelColor(8, 8), QColor(255, 0, 0));
    }

    void ToolStripHasTheCellsTheActionsName()
    {
        const QVector<QIcon> images = LoadToolImages(QStringLiteral(VEMORA_DATA_FOLDER "/Images/Tools.bmp"));
        // This check also guards images[2] below, which would otherwise index past the end of a
        // short strip.
        QVERIFY(images.size() >= 48);
        const QImage cell = images[2].pixmap(16, 16).toImage();
        QCOMPARE(cell.size(), QSize(16, 16));
        QCOMPARE(cell.pixelColor(0, 0).alpha(), 0); // the see-through colour
    }
};

QTEST_MAIN(TDataFolderTest)
#include "datafolder_test.moc"
