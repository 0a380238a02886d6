/*
 * Drives the options dialog as a user would and checks that edits made in its rows reach the
 * TOptions object the test handed over. The form works on that object directly, so a test changes
 * a row and then reads its own variable, the row's shown text and the number of change signals.
 * The object is declared before the form and so outlives it. Tests that click or type first wait
 * until the form is exposed, because the points they click are computed from the laid-out rows.
 * The last test needs no form and checks the colour and font conversions alone.
 */
#include "core/settings/options.h"
#include "gui/settings/desktopoptions.h"
#include "gui/settings/inspector.h"
#include "gui/settings/optionsexform.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>

using namespace vemora;

namespace {

// Takes the field's name without spaces, such as "TextColor", not the label "Text Color" that the
// row shows. The result is the index that PropertyItem and SetPropertyText expect.
std::size_t Property(const char *name)
{
    return FindOptionProperty(name);
}

// Combines the row's vertical extent with the horizontal extent of column 1, giving the value cell
// in viewport coordinates. Clicks at this point must therefore go to inspector->viewport(), not to
// the inspector. The row has to be visible, since a row under a collapsed parent has no valid
// rectangle.
QPoint ValuePoint(TInspector *inspector, std::size_t property, bool swatch = false)
{
    const QRect rect = inspector->visualItemRect(inspector->PropertyItem(property));
    const QRect value(
        inspector->columnViewportPosition(1), rect.top(), inspector->columnWidth(1), rect.height());
    return swatch ? inspector->SwatchRect(value).center() : value.center();
}

// Types into a colour row as a user does: the row's editor opens, the text replaces what
// it shows, Enter takes it.
void TypeColor(TInspector *inspector, std::size_t property, const QString &text)
{
    // Making column 1 current is what opens the editor, which then exists as a combo box inside
    // the viewport. A failed check here returns from this helper only, and the calling test
    // carries on to its own comparisons.
    inspector->setCurrentItem(inspector->PropertyItem(property), 1);
    auto *combo = inspector->viewport()->findChild<QComboBox *>();
    QVERIFY(combo);
    QVERIFY(combo->isEditable());
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo, text);
    QTest::keyClick(combo, Qt::Key_Return);
    // The closed editor may be deleted only when the event loop turns, so its absence is polled
    // for rather than checked once.
    QTRY_VERIFY(!inspector->viewport()->findChild<QComboBox *>());
}

} // namespace

class TOptionsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once before the first test function, so the forms built below find the
    // colour source already installed.
    void initTestCase() { InstallSystemColorSource(); }

    void DialogShowsCategoriesNamesAndHints()
    {
        // The owner gets a known place on the screen, so that the dialog's centring over it can be
        // measured below.
        QWidget owner;
        owner.setGeometry(100, 100, 800, 600);
        owner.show();
        TOptions options = DefaultOptions();
        TOptionsExForm form(options, &owner);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        QCOMPARE(form.windowTitle(), QStringLiteral("Options"));
        QVERIFY(form.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(form.minimumWidth() >= 100 && form.minimumHeight() >= 100);
        // Halving odd widths and heights can shift a centre by a pixel on each axis, so a total
        // distance of 2 is accepted.
        QVERIFY((form.frameGeometry().center() - owner.frameGeometry().center()).manhattanLength()
            <= 2);

        // The inspector and the actions are looked up by object name, so renaming one of them in
        // the form breaks these tests.
        auto *inspector = form.findChild<TInspector *>(QStringLiteral("JvInspector1"));
        QVERIFY(inspector);
        QCOMPARE(inspector->topLevelItemCount(), 3);
        QCOMPARE(inspector->topLevelItem(0)->text(0), QStringLiteral("Colors"));
        QCOMPARE(inspector->topLevelItem(1)->text(0), QStringLiteral("Fonts"));
        QCOMPARE(inspector->topLevelItem(2)->text(0), QStringLiteral("Trees"));
        QCOMPARE(inspector->topLevelItem(2)->childCount(), 6);
        QCOMPARE(
            inspector->PropertyItem(Property("TextColor"))->text(0), QStringLiteral("Text Color"));
        QCOMPARE(inspector->PropertyItem(Property("CheckImageKind"))->text(0),
            QStringLiteral("Check Image Kind"));
        // A colour that refers to a system colour is shown by that colour's name, not by the RGB
        // value it currently resolves to.
        QCOMPARE(
            inspector->PropertyItem(Property("TextColor"))->text(1), QStringLiteral("Window text"));
        QCOMPARE(inspector->PropertyItem(Property("CodeFont"))->text(1),
            QStringLiteral("[Courier, 10]"));

        // The first column holds the object name used for the lookup; the other two are the texts
        // the user sees.
        const struct
        {
            const char *name;
            const char *tip;
            const char *status;
        } actions[] = { { "ActionDefault", "Default", "Sets default values" },
            { "ActionSave", "Save", "Saves the current values" },
            { "ActionReload", "Reload", "Reloads the saved values" } };
        for (const auto &row : actions) {
            auto *action = form.findChild<QAction *>(QLatin1String(row.name));
            // The row's name is passed as the failure message, since the loop would otherwise not
            // tell which action is absent.
            QVERIFY2(action, row.name);
            QCOMPARE(action->toolTip(), QLatin1String(row.tip));
            QCOMPARE(action->statusTip(), QLatin1String(row.status));
        }

        // The variable's value is the path of the image to write. Without the variable the test
        // leaves no picture behind.
        if (qEnvironmentVariableIsSet("VEMORA_SCREENSHOT"))
            form.grab().save(qEnvironmentVariable("VEMORA_SCREENSHOT"));
    }

    // Supplies the rows for TypedColors. The shown text can differ from the typed one, because the
    // row is rewritten from the stored value: "#00ff00" comes back as "Lime".
    void TypedColors_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<uint>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Keyword") << "red" << uint(ColorFromRGB(255, 0, 0)) << "Red";
        // System colours are stored as references, not as resolved RGB values. Both the identifier
        // and the label shown in the row are accepted as input.
        QTest::newRow("SystemName")
            << "ButtonFace" << uint(SystemColorReference(15)) << "Button face";
        QTest::newRow("SystemNameAsShown")
            << "3D dark shadow" << uint(SystemColorReference(21)) << "3D dark shadow";
        // No name belongs to this colour, so it is shown in decimal notation.
        QTest::newRow("Decimal") << "rgb(1,2,3)" << uint(ColorFromRGB(1, 2, 3)) << "rgb(1,2,3)";
        QTest::newRow("Hex") << "#00ff00" << uint(ColorFromRGB(0, 255, 0)) << "Lime";
        // Text that is no colour is not refused: it is stored as 0, which shows as "Black", and it
        // counts as a change like the other rows.
        QTest::newRow("NoColor") << "nonsense" << uint(0) << "Black";
    }

    void TypedColors()
    {
        QFETCH(QString, typed);
        QFETCH(uint, stored);
        QFETCH(QString, shown);
        TOptions options;
        TOptionsExForm form(options);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The spy is attached after the form is built and shown, so it counts just the signal
        // caused by the typed value.
        QSignalSpy changed(&form, &TOptionsExForm::OptionsChanged);
        const std::size_t property = Property("SelectorColor");
        TypeColor(form.Inspector(), property, typed);
        QCOMPARE(uint(options.Colors.SelectorColor), stored);
        QCOMPARE(form.Inspector()->PropertyItem(property)->text(1), shown);
        QCOMPARE(changed.count(), 1);
    }

    // Goes through the real popup with the mouse, whereas TypedColors covers the keyboard path
    // into the same kind of editor.
    void ChoosingFromTheListTakesTheValue()
    {
        TOptions options;
        TOptionsExForm form(options);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        TInspector *inspector = form.Inspector();
        inspector->setCurrentItem(inspector->PropertyItem(Property("HintColor")), 1);
        auto *combo = inspector->viewport()->findChild<QComboBox *>();
        QVERIFY(combo);
        QCOMPARE(combo->count(), 45);
        // The editor opens with the row's present value selected.
        QCOMPARE(combo->currentText(), QStringLiteral("Window"));
        const int info = combo->findText(QStringLiteral("Info background"));
        QVERIFY(info >= 0);
        combo->showPopup();
        QAbstractItemView *list = combo->view();
        QTRY_VERIFY(list->isVisible());
        const QModelIndex entry = list->model()->index(info, 0);
        // The entry can lie outside the visible part of the list. Its visualRect would then be
        // outside the viewport and the click would miss it.
        list->scrollTo(entry);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(entry).center());
        // The choice may be taken on a later turn of the event loop, so the option is polled. Once
        // it has changed, the row's text can be compared directly.
        QTRY_COMPARE(options.Colors.HintColor, SystemColorReference(24));
        QCOMPARE(inspector->PropertyItem(Property("HintColor"))->text(1),
            QStringLiteral("Info background"));
    }

    // Covers two sessions of one form: the first is cancelled and must leave the options as they
    // were, the second is confirmed and must keep the edit.
    void ValuesReadAsWordsAndCancelPutsBackWhatWasThere()
    {
        TOptions options;
        TOptionsExForm form(options);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        TInspector *inspector = form.Inspector();
        const struct
        {
            const char *property;
            const char *shown;
        } rows[] = { { "ButtonStyle", "Rectangle" }, { "CheckImageKind", "Light tick" },
            { "LineStyle", "Dotted" }, { "BackgroundColor", "Window" } };
        for (const auto &row : rows)
            QCOMPARE(inspector->PropertyItem(Property(row.property))->text(1), QLatin1String(row.shown));
        // The list of an enumeration offers the same words.
        inspector->setCurrentItem(inspector->PropertyItem(Property("ButtonStyle")), 1);
        auto *combo = inspector->viewport()->findChild<QComboBox *>();
        QVERIFY(combo);
        QCOMPARE(combo->itemText(1), QStringLiteral("Triangle"));
        // Closes the editor opened above before the signals are counted, so that the edits below
        // are the first changes.
        inspector->CancelEdit();

        auto *buttons = form.findChild<QDialogButtonBox *>(QStringLiteral("OptionsButtons"));
        QVERIFY(buttons);
        QSignalSpy changed(&form, &TOptionsExForm::OptionsChanged);
        // A full copy, because the form changes the options in place while it is open.
        const TOptions opened = options;
        // SetPropertyText sets the value without opening an editor and returns whether the text
        // was accepted.
        QVERIFY(inspector->SetPropertyText(Property("ButtonStyle"), QStringLiteral("Triangle")));
        QVERIFY(inspector->SetPropertyText(Property("Indent"), QStringLiteral("30")));
        QCOMPARE(changed.count(), 2); // applied live
        QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        QCOMPARE(options, opened);
        // Restoring is reported as one signal although two properties go back: two edits plus one
        // restore make 3.
        QCOMPARE(changed.count(), 3); // the editor takes the old values back
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QCOMPARE(inspector->PropertyItem(Property("ButtonStyle"))->text(1), QStringLiteral("Rectangle"));

        // The same form is shown again, so Indent starts from the restored value and not from the
        // cancelled 30.
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(inspector->SetPropertyText(Property("Indent"), QStringLiteral("30")));
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        QCOMPARE(options.Trees.Indent, 30u);
        QCOMPARE(form.result(), int(QDialog::Accepted));
    }

    void SwatchAndFontRowsOpenTheirChoosers()
    {
        TOptions options;
        TOptionsExForm form(options);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        TInspector *inspector = form.Inspector();
        // The replaced chooser keeps a modal dialog from blocking the test. It also checks its
        // input: for a colour other than blue it returns nothing, the option stays as it was and
        // the comparison with green fails.
        inspector->SetColorChooser([](const QColor &current) -> std::optional<QColor> {
            // The current colour comes in resolved: blue.
            return current == QColor(0, 0, 255) ? std::optional<QColor>(QColor(0, 128, 0))
                                                : std::nullopt;
        });
        // The click has to land on the swatch, not in the middle of the cell, to reach the colour
        // chooser.
        QTest::mouseClick(inspector->viewport(), Qt::LeftButton, {},
            ValuePoint(inspector, Property("SelectorColor"), true));
        QCOMPARE(options.Colors.SelectorColor, ColorFromRGB(0, 128, 0));
        QCOMPARE(
            inspector->PropertyItem(Property("SelectorColor"))->text(1), QStringLiteral("Green"));

        bool fixedOnly = false;
        // Size and weight are altered and the family is passed through, so the expected text below
        // takes the name from the options.
        inspector->SetFontChooser(
            [&fixedOnly](const QFont &current, bool fixed) -> std::optional<QFont> {
                fixedOnly = fixed;
                QFont font = current;
                font.setPointSize(14);
                font.setBold(true);
                return font;
            });
        QTest::mouseClick(
            inspector->viewport(), Qt::LeftButton, {}, ValuePoint(inspector, Property("CodeFont")));
        QVERIFY(fixedOnly);
        // The option holds a height, not a point size, so the chosen 14 points are compared after
        // conversion.
        QCOMPARE(options.Fonts.CodeFont.Height, FontHeightFromSize(14));
        QCOMPARE(options.Fonts.CodeFont.Style, FontStyleBit(TFontStyle::fsBold));
        QCOMPARE(inspector->PropertyItem(Property("CodeFont"))->text(1),
            QStringLiteral("[%1, 14]").arg(QString::fromStdString(options.Fonts.CodeFont.Name)));
        QTest::mouseClick(inspector->viewport(), Qt::LeftButton, {},
            ValuePoint(inspector, Property("DefaultFont")));
        // The flag was left true by the CodeFont click, so false here proves that the chooser ran
        // again and that DefaultFont does not ask for fixed-width faces.
        QVERIFY(!fixedOnly);
    }

    void LineShowToggleAppliesAtOnce()
    {
        TOptions options;
        TOptionsExForm form(options);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QSignalSpy changed(&form, &TOptionsExForm::OptionsChanged);
        TInspector *inspector = form.Inspector();
        const std::size_t lineShow = Property("LineShow");
        QTest::mouseClick(
            inspector->viewport(), Qt::LeftButton, {}, ValuePoint(inspector, lineShow));
        QCOMPARE(options.Trees.LineShow, false);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(inspector->PropertyItem(lineShow)->text(1), QStringLiteral("False"));
        // Space acts on the current row, which the click above made LineShow. The value goes from
        // true to false by mouse and back to true by key.
        QTest::keyClick(inspector, Qt::Key_Space);
        QCOMPARE(options.Trees.LineShow, true);
        QCOMPARE(changed.count(), 2);
    }

    // The form is not shown here, because SetPropertyText needs neither row geometry nor focus.
    void RejectedValueKeepsTheOldOneAndSaysWhy()
    {
        TOptions options;
        TOptionsExForm form(options);
        QSignalSpy changed(&form, &TOptionsExForm::OptionsChanged);
        TInspector *inspector = form.Inspector();
        const std::size_t nodeHeight = Property("NodeHeight");
        QVERIFY(!inspector->SetPropertyText(nodeHeight, QStringLiteral("abc")));
        QCOMPARE(options.Trees.NodeHeight, 18u);
        QVERIFY(form.StatusBar()->currentMessage().contains(
            QStringLiteral("not a valid integer value")));
        // A refused value must not announce a change, since listeners would then reapply unchanged
        // options.
        QCOMPARE(changed.count(), 0);

        QVERIFY(inspector->SetPropertyText(nodeHeight, QStringLiteral("24")));
        QCOMPARE(options.Trees.NodeHeight, 24u);
        QCOMPARE(inspector->PropertyItem(nodeHeight)->text(1), QStringLiteral("24"));
        // An accepted value clears the message left by the refused one.
        QVERIFY(form.StatusBar()->currentMessage().isEmpty());
        QCOMPARE(changed.count(), 1);
    }

    void DefaultSaveAndReload()
    {
        TOptions options;
        // Both values are moved away from their defaults, so that the reset has something visible
        // to undo.
        options.Trees.Indent = 99;
        options.Colors.TextColor = ColorFromRGB(1, 2, 3);
        TOptionsExForm form(options);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QSignalSpy changed(&form, &TOptionsExForm::OptionsChanged);
        QSignalSpy saved(&form, &TOptionsExForm::SaveRequested);
        TInspector *inspector = form.Inspector();
        // An edit in progress is left, not taken.
        inspector->setCurrentItem(inspector->PropertyItem(Property("TextColor")), 1);
        QVERIFY(inspector->viewport()->findChild<QComboBox *>());

        // Triggered while the TextColor editor is still open. If that edit were taken afterwards,
        // it would overwrite the default, and the comparisons below would fail.
        form.findChild<QAction *>(QStringLiteral("ActionDefault"))->trigger();
        QCOMPARE(options, DesktopDefaultOptions());
        QCOMPARE(inspector->PropertyItem(Property("Indent"))->text(1), QStringLiteral("18"));
        QCOMPARE(
            inspector->PropertyItem(Property("TextColor"))->text(1), QStringLiteral("Window text"));
        // Resetting the whole set counts as one change, however many properties differ.
        QCOMPARE(changed.count(), 1);

        // The form does not load anything itself: it emits the request, the connected code fills
        // the options, and the form then reads them again. The connection is direct within one
        // thread, so the new height is in place before the emit returns.
        connect(&form, &TOptionsExForm::ReloadRequested, &form,
            [&options] { options.Trees.NodeHeight = 30; });
        form.findChild<QAction *>(QStringLiteral("ActionReload"))->trigger();
        QCOMPARE(inspector->PropertyItem(Property("NodeHeight"))->text(1), QStringLiteral("30"));
        QCOMPARE(changed.count(), 2);

        form.findChild<QAction *>(QStringLiteral("ActionSave"))->trigger();
        QCOMPARE(saved.count(), 1);
        form.close();
        // Closing the form does not ask for a save by itself, so the count stays at the one
        // explicit request.
        QCOMPARE(saved.count(), 1);
    }

    void ColorsAndFontsCrossToQt()
    {
        QCOMPARE(ColorToQColor(ColorFromRGB(255, 128, 0)), QColor(255, 128, 0));
        // Transparent becomes a valid colour with alpha 0, while inherit becomes an invalid
        // QColor, so callers can tell the two apart.
        QCOMPARE(ColorToQColor(kTransparentColor).alpha(), 0);
        QVERIFY(!ColorToQColor(kInheritColor).isValid());
        // System references follow the application palette.
        QPalette palette = QGuiApplication::palette();
        // The palette belongs to the whole application, so it is put back for the tests and
        // widgets that follow.
        const QPalette saved = palette;
        palette.setColor(QPalette::Text, QColor(10, 20, 30));
        QGuiApplication::setPalette(palette);
        QCOMPARE(ColorToQColor(kWindowTextColor), QColor(10, 20, 30));
        QGuiApplication::setPalette(saved);

        TFontOption option;
        option.Name = "DejaVu Sans";
        option.Height = FontHeightFromSize(12);
        option.Style = FontStyleBit(TFontStyle::fsItalic) | FontStyleBit(TFontStyle::fsUnderline);
        // QFont has no charset, so the round trip can return 204 only by taking it from the option
        // passed as the second argument.
        option.Charset = 204;
        const QFont font = FontOptionToQFont(option);
        QCOMPARE(font.pointSize(), 12);
        QVERIFY(font.italic() && font.underline() && !font.bold());
        QCOMPARE(QFontToFontOption(font, option), option);
    }
};

// Provides main with a QApplication, which widgets require. The moc output is included after the
// class because the class is declared in this source file and not in a header.
QTEST_MAIN(TOptionsTest)
#include "options_test.moc"
