// The about box: its layout, the water that starts with one drop and moves on its own,
// ripples from the mouse, and a missing picture.

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "gui/app/mainform.h"
#include "gui/settings/abouteffectform.h"

using namespace vemora;

namespace {

// Sums absolute heights so that crests and troughs cannot cancel out; flat water gives 0. Both
// loops include Width() and Height() themselves, so HeightAt() must accept those edge coordinates.
double Depth(const TRipple &water)
{
    double depth = 0;
    for (int x = 0; x <= water.Width(); ++x)
        for (int y = 0; y <= water.Height(); ++y)
            depth += std::abs(water.HeightAt(x, y));
    return depth;
}

} // namespace

class TAboutTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Keeps QStandardPaths on its test locations, away from the user's own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void WaterStartsWithADropAndMoves()
    {
        TAboutEffectForm about(QStringLiteral(VEMORA_DATA_FOLDER));
        QStringList errors;
        about.ShowError = [&](const QString &text) { errors.append(text); };
        QCOMPARE(about.size(), QSize(573, 222));
        QCOMPARE(about.windowTitle(), QStringLiteral("About"));
        QCOMPARE(about.findChild<QLabel *>(QStringLiteral("TitleLabel"))->text(), QStringLiteral("Vemora CSS editor"));
        QVERIFY(about.findChild<QLabel *>(QStringLiteral("VersionLabel"))->text().startsWith(QStringLiteral("Version ")));
        QCOMPARE(about.findChild<QFrame *>(QStringLiteral("PicturePanel"))->size(), QSize(280, 200));
        // The view leaves one pixel of the panel free on each side: 280 - 2 = 278 and 200 - 2 =
        // 198.
        QCOMPARE(about.View()->size(), QSize(278, 198));
        QCOMPARE(about.View()->cursor().shape(), Qt::PointingHandCursor);
        // The water does not exist until the box is shown, which is why the tests wait for it with
        // QTRY_VERIFY before they use the pointer.
        QVERIFY(!about.Water());

        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QTRY_VERIFY(about.Water());
        QVERIFY(errors.isEmpty());
        QVERIFY(Depth(*about.Water()) > 0);
        const QImage first = about.View()->grab().toImage();
        // qWait() runs the event loop, so the box's own timer can step the water between the two
        // pictures.
        QTest::qWait(150);
        QVERIFY2(about.View()->grab().toImage() != first, "the water does not move");
    }

    void MouseDropsRipplesWhileTheButtonIsDown()
    {
        TAboutEffectForm about(QStringLiteral(VEMORA_DATA_FOLDER));
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QTRY_VERIFY(about.Water());
        // The timer keeps moving the water: each drop is looked at before the next step.
        const double before = about.Water()->HeightAt(40, 40);
        QTest::mousePress(about.View(), Qt::LeftButton, {}, QPoint(40, 40));
        QVERIFY(about.Water()->HeightAt(40, 40) <= before - 3.9);
        const double moved = about.Water()->HeightAt(200, 150);
        // A move has no button that changed, so the held button goes into the second button
        // argument, the state of the buttons. sendEvent() delivers at once, without a turn of the
        // event loop in which the timer could step.
        QMouseEvent drag(QEvent::MouseMove, QPointF(200, 150), about.View()->mapToGlobal(QPointF(200, 150)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(about.View(), &drag);
        QVERIFY(about.Water()->HeightAt(200, 150) <= moved - 3.9);
        QTest::mouseRelease(about.View(), Qt::LeftButton, {}, QPoint(200, 150));
        const double released = about.Water()->HeightAt(100, 30);
        QMouseEvent free(QEvent::MouseMove, QPointF(100, 30), about.View()->mapToGlobal(QPointF(100, 30)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(about.View(), &free);
        QCOMPARE(about.Water()->HeightAt(100, 30), released);
    }

    void MissingPictureIsSaidAndTheWaterRunsOn()
    {
        QTemporaryDir empty;
        TAboutEffectForm about(empty.path());
        QStringList errors;
        about.ShowError = [&](const QString &text) { errors.append(text); };
        about.show();
        QTRY_VERIFY(about.Water());
        // The whole list is compared, so the message must have come exactly once.
        QCOMPARE(errors, QStringList{QStringLiteral("Error: couldn't load background image")});
        about.Animate();
        QVERIFY(!about.View()->grab().toImage().isNull());
    }

    void AboutCommandShowsANewBoxEachTime()
    {
        QTemporaryDir dir;
        TMainForm window(QStringLiteral(VEMORA_DATA_FOLDER), dir.path());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (int round = 0; round < 2; ++round) {
            bool seen = false;
            // Queued before trigger(), which is expected to return only after the box is closed;
            // the timer then fires in the box's own event loop, while the variables captured by
            // reference are still alive.
            QTimer::singleShot(0, &window, [&] {
                QTRY_VERIFY(qobject_cast<TAboutEffectForm *>(QApplication::activeModalWidget()));
                auto *about = qobject_cast<TAboutEffectForm *>(QApplication::activeModalWidget());
                QTRY_VERIFY(about->Water());
                QVERIFY(Depth(*about->Water()) > 0); // its first drop
                // A failed check leaves only the lambda, so this flag tells the test function that
                // the checks above got through.
                seen = true;
                about->accept();
            });
            window.Action(QStringLiteral("AboutAction"))->trigger();
            QVERIFY(seen);
            // The closed box must be gone from the window's children, or boxes would pile up with
            // repeated use.
            QVERIFY(!window.findChild<TAboutEffectForm *>());
        }
        window.AskSaveChanges = [](const QString &) { return int(QMessageBox::No); };
    }
};

QTEST_MAIN(TAboutTest)
#include "about_test.moc"
