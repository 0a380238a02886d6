// Editing through the tree and the edit bar as a user does it, with the keyboard, on a
// real display: naming a new rule, Change and Escape, the value field's steps, undo.

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QRadioButton>
#include <QTimer>
#include <QWheelEvent>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "gui/app/mainform.h"
#include "gui/editing/clipboardtransfer.h"
#include "gui/editing/confirmforms.h"
#include "gui/editing/editbar.h"
#include "gui/editing/quicktoolbar.h"
#include "gui/model/csstree.h"

#include "guitesting.h"

using namespace vemora;

namespace {

// Blanks and a last ";" do not matter to what a sheet says here.
QByteArray Squeezed(QByteArray text)
{
    // The order matters: blanks and line ends go first, so that ";\n}" has become ";}" when the
    // last replacement looks for it. "a { color: red; }\n" ends as "a{color:red}". Blanks inside
    // values go too, so "1px 2px" and "1px2px" compare equal.
    return text.replace(' ', "").replace('\n', "").replace('\r', "").replace(";}", "}");
}

// Answers the next modal dialog once it is up: the choice to take, or -1 for Escape.
void AnswerNextChoice(int choice, QString *title = nullptr, bool *firstEnabled = nullptr)
{
    // Call this before the key or action that opens the dialog. A modal dialog blocks its caller,
    // so the answer has to come from a timer that fires in the dialog's own event loop. The
    // pointers are captured by value, so what they point to must outlive the callback.
    QTimer::singleShot(0, qApp, [=] {
        // Up to 200 rounds of 10 ms give the dialog about two seconds to appear. After that the
        // loop ends without a failure of its own, and the checks of the calling test have to
        // notice.
        for (int i = 0; i < 200; ++i) {
            if (auto *dialog = qobject_cast<TChooseForm *>(QApplication::activeModalWidget())) {
                // Title and state are read before the answer, while the dialog is still up; the
                // caller sees them once its key or action has returned.
                if (title)
                    *title = dialog->windowTitle();
                if (firstEnabled)
                    *firstEnabled = dialog->First()->isEnabled();
                if (choice < 0) {
                    QTest::keyClick(dialog, Qt::Key_Escape);
                    return;
                }
                (choice == 0 ? dialog->First() : dialog->Second())->setChecked(true);
                dialog->OkButton()->click();
                return;
            }
            QTest::qWait(10);
        }
    });
}

} // namespace

// Drives a real main window with key strokes and actions, then compares the nodes of the opened
// sheet, the status text, the focus and the saved file with what a user would expect. Qt runs init
// and cleanup around each test and each data row, so windows, undo steps and focus do not carry
// over, while the folder with the sheets and the system clipboard do. Most input goes to whichever
// widget has the focus, so a test first puts the focus where it needs it. Tests that open a
// question must arrange the answer beforehand.
class TEditBarTest : public QObject
{
    Q_OBJECT

private:
    // Declared before m_window, so it is destroyed after it and the folder outlives a window that
    // is still open.
    QTemporaryDir m_dir;
    std::unique_ptr<TMainForm> m_window;
    // Borrowed from m_window: set in init and dangling after cleanup until the next init, so it
    // must not be used in between.
    TEditBar *m_bar = nullptr;

    TCSSNode *OpenSheet(const QString &name, const QByteArray &css) { return OpenSheetIn(*m_window, m_dir, name, css); }
    // The receiver is looked up once for the whole text. If a key moved the focus, the remaining
    // characters would still go to the first widget, so keys that change focus go through Key
    // instead.
    void Keys(const char *text) { QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(text)); }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        // Lets work queued by the key, such as posted events, finish before the caller looks at
        // the result.
        QCoreApplication::processEvents();
    }

private Q_SLOTS:
    // Qt's test mode points the standard paths to separate places, so the settings of whoever runs
    // the tests are left alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        m_window = std::make_unique<TMainForm>(QStringLiteral(VEMORA_DATA_FOLDER), m_dir.path());
        m_window->show();
        m_window->activateWindow();
        // Without an active window QApplication::focusWidget() is null and the key helpers would
        // have no receiver.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QTest::qWait(50); // first activation: icons
        m_bar = m_window->EditBar();
        QVERIFY(m_bar);
    }
    void cleanup()
    {
        // Many tests leave a modified sheet behind. Answering No here lets close() go on without a
        // question that nobody would answer.
        m_window->AskSaveChanges = [](const QString &) { return int(QMessageBox::No); };
        m_window->close();
        m_window.reset();
    }

    void NamingANewRuleByTyping()
    {
        TCSSNode *sheet = OpenSheet(QStringLiteral("card.css"), "body { margin: 0 }\n");
        QVERIFY(sheet);
        m_window->CSSTree()->setFocus();
        // Alt+S begins a new rule and puts the caret in the selector field; the Tab keys below
        // then walk from selector to property to value.
        Key(Qt::Key_S, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), m_bar->SelectorEdit());
        Keys(".card");
        Key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), m_bar->PropertyEdit());
        Keys("color");
        Key(Qt::Key_Tab);
        QVERIFY(m_bar->ValueEdit()->isAncestorOf(QApplication::focusWidget()));
        Keys("red");
        // No Enter or Tab follows the value: the typed text reaches the sheet with each key. The
        // rule from the file is child 0, so the new one is child 1.
        QCOMPARE(sheet->ChildCount(), 2u);
        TCSSNode *rule = sheet->Child(1);
        QCOMPARE(rule->Data.Name.Str(), std::string(".card"));
        QCOMPARE(m_window->CSSTree()->FocusedNode(), rule->Child(0));
        QCOMPARE(m_window->StatusText(1), QStringLiteral("Modified"));
        QVERIFY(m_window->windowTitle().startsWith(u'*'));
        m_window->Action(QStringLiteral("CSSSaveFile"))->trigger();
        QCOMPARE(Squeezed(ReadFile(m_dir.filePath(QStringLiteral("card.css")))),
                 QByteArray("body{margin:0}.card{color:red}"));
        // The star in the title marks unsaved changes, so it has to vanish with the save.
        QVERIFY(!m_window->windowTitle().startsWith(u'*'));
        // Escape goes back to the tree.
        Key(Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), m_window->CSSTree());
    }

    // Text pasted into a real sheet and a rule added by typing are saved as the sheet's
    // own rules are written; every other byte stays.
    void PastedAndNewRulesTakeTheStyleOfTheSheet()
    {
        QFile corpus(QStringLiteral(VEMORA_CORPUS "/pure-3.1.0.css"));
        QVERIFY(corpus.open(QIODevice::ReadOnly));
        const QByteArray pure = corpus.readAll();
        TCSSNode *sheet = OpenSheet(QStringLiteral("pure.css"), pure);
        QVERIFY(sheet);
        m_window->CSSTree()->setFocus();
        // With the sheet itself focused, the pasted rule goes to the end of the sheet, where
        // LastChild finds it.
        m_window->CSSTree()->FocusNode(sheet);
        QGuiApplication::clipboard()->setText(QStringLiteral(".card{font-weight:bold;\nline-height:1.5}"));
        // Pasting asks what to insert; the first choice is the text. The answer must be arranged
        // before Ctrl+V, which does not return until the question is closed.
        AnswerNextChoice(0);
        Key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(sheet->LastChild()->Data.Name.Str(), std::string(".card"));
        m_window->CSSTree()->setFocus();
        // The new rule is started from the pasted one, so it follows it and becomes the last child
        // in turn.
        m_window->CSSTree()->FocusNode(sheet->LastChild());
        Key(Qt::Key_S, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), m_bar->SelectorEdit());
        Keys(".note");
        Key(Qt::Key_Tab);
        Keys("color");
        Key(Qt::Key_Tab);
        Keys("red");
        QCOMPARE(sheet->LastChild()->Data.Name.Str(), std::string(".note"));
        m_window->Action(QStringLiteral("CSSSaveFile"))->trigger();
        // The pasted text had no blanks after its colons, no indent and no last ";". The expected
        // text has all of them.
        const QByteArray added = "\n.card {\n    font-weight: bold;\n    line-height: 1.5;\n}"
                                 "\n.note {\n    color: red;\n}\n";
        // chopped(1) takes off the last byte of the original, and the added text brings its own
        // closing line end. The rest of the original must match byte for byte.
        QCOMPARE(ReadFile(m_dir.filePath(QStringLiteral("pure.css"))), pure.chopped(1) + added);
    }

    void ChangeFocusesTheFieldOfTheItem()
    {
        TCSSNode *sheet = OpenSheet(QStringLiteral("change.css"), "a { color: red }\n");
        TCSSNode *rule = sheet->Child(0);
        m_window->CSSTree()->setFocus();
        m_window->CSSTree()->FocusNode(rule->Child(0));
        // F2 on a declaration goes to its value; on a rule, further down, it goes to the selector.
        Key(Qt::Key_F2);
        QVERIFY(m_bar->ValueEdit()->isAncestorOf(QApplication::focusWidget()));
        // Position 3 is the end of "red".
        QCOMPARE(m_bar->ValueEdit()->Line()->cursorPosition(), 3);
        QCOMPARE(m_bar->PropertyEdit()->text(), QStringLiteral("color"));
        // Coming back, the caret is at the end again, wherever it was left.
        m_bar->ValueEdit()->Line()->setCursorPosition(0);
        Key(Qt::Key_Escape);
        Key(Qt::Key_F2);
        QCOMPARE(m_bar->ValueEdit()->Line()->cursorPosition(), 3);
        Key(Qt::Key_Escape);
        m_window->CSSTree()->FocusNode(rule);
        Key(Qt::Key_F2);
        QCOMPARE(QApplication::focusWidget(), m_bar->SelectorEdit());
        QCOMPARE(m_bar->SelectorEdit()->text(), QStringLiteral("a"));
        // Refreshing from the focus changes nothing.
        QCOMPARE(m_window->StatusText(1), QStringLiteral("Loaded"));
        QCOMPARE(rule->ChildCount(), 1u);
    }

    void ValueFieldSteps()
    {
        TCSSNode *sheet = OpenSheet(QStringLiteral("steps.css"), "a { gap: 1px 2px; color: #808080 }\n");
        // Child 0 of the rule is the gap declaration, whose two numbers show which one a step
        // picks.
        TCSSNode *margin = sheet->Child(0)->Child(0);
        m_window->CSSTree()->FocusNode(margin);
        m_window->Action(QStringLiteral("CSSEdit"))->trigger();
        TValueEdit *value = m_bar->ValueEdit();
        QCOMPARE(value->text(), QStringLiteral("1px 2px"));
        // Position 1 lies between "1" and "px", so the arrow keys work on the first number and
        // leave the second alone.
        value->Line()->setCursorPosition(1);
        // Up adds 1 (1 to 2), Shift+Up adds 10 (2 to 12), and Alt+Down takes off a tenth (12 to
        // 11.9). The unit stays as it is.
        Key(Qt::Key_Up);
        QCOMPARE(margin->Data.Value.Str(), std::string("2px 2px"));
        Key(Qt::Key_Up, Qt::ShiftModifier);
        QCOMPARE(margin->Data.Value.Str(), std::string("12px 2px"));
        Key(Qt::Key_Down, Qt::AltModifier); // a tenth, not Move Down
        QCOMPARE(margin->Data.Value.Str(), std::string("11.9px 2px"));
        // Had Alt+Down also moved the declaration, color would now be child 0.
        QCOMPARE(sheet->Child(0)->Child(0), margin);
        value->stepBy(1); // the spin button: the last number
        QCOMPARE(margin->Data.Value.Str(), std::string("11.9px 3px"));
        TCSSNode *color = sheet->Child(0)->Child(1);
        m_window->CSSTree()->FocusNode(color);
        value->stepBy(-1);
        // One step down takes 3 from each channel of the colour: 0x80 is 128, 128 - 3 = 125, which
        // is 0x7D.
        QCOMPARE(color->Data.Value.Str(), std::string("#7D7D7D"));
    }

    void UndoOfFieldsAndCommands()
    {
        TCSSNode *sheet = OpenSheet(QStringLiteral("undo.css"), "a { color: red }\nb { margin: 0 }\n");
        // Read back from the disk before any edit, to be compared with the file saved after
        // everything has been undone.
        const QByteArray before = ReadFile(m_dir.filePath(QStringLiteral("undo.css")));
        m_window->CSSTree()->setFocus();
        m_window->CSSTree()->FocusNode(sheet->Child(0));
        m_window->Action(QStringLiteral("CSSDeleteItem"))->trigger();
        // A deleted item stays among the children and is only hidden, so ChildCount alone does not
        // tell that it is gone; Visible() does.
        QVERIFY(!sheet->Child(0)->Visible());
        Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(sheet->ChildCount(), 2u);
        QVERIFY(sheet->Child(0)->Visible());
        QCOMPARE(m_window->CSSTree()->FocusedNode(), sheet->Child(0));
        // Undoing the single change brings the sheet back to its loaded state, so it no longer
        // counts as modified.
        QCOMPARE(m_window->StatusText(1), QStringLiteral("Loaded"));
        // A typing burst in a field is one step, undone from the field itself.
        m_window->CSSTree()->FocusNode(sheet->Child(1)->Child(0));
        m_window->Action(QStringLiteral("CSSEdit"))->trigger();
        // The caret stands after "0", so Backspace empties the value and "1em" fills it. These
        // four keys form one step: the undo below goes straight back to "0", not to "1e".
        Key(Qt::Key_Backspace);
        Keys("1em");
        QCOMPARE(sheet->Child(1)->Child(0)->Data.Value.Str(), std::string("1em"));
        Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(sheet->Child(1)->Child(0)->Data.Value.Str(), std::string("0"));
        QCOMPARE(m_bar->ValueEdit()->text(), QStringLiteral("0"));
        Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(sheet->Child(1)->Child(0)->Data.Value.Str(), std::string("1em"));
        // The last undo is sent from the tree, which must reach the same steps as the field does.
        m_window->CSSTree()->setFocus();
        Key(Qt::Key_Z, Qt::ControlModifier);
        m_window->Action(QStringLiteral("CSSSaveFile"))->trigger();
        QCOMPARE(Squeezed(ReadFile(m_dir.filePath(QStringLiteral("undo.css")))), Squeezed(before));
    }

    // Typing in a field, leaving it and coming back makes two steps: one undo takes back
    // only what was typed after coming back.
    void LeavingAFieldEndsItsTypingStep_data()
    {
        QTest::addColumn<int>("field"); // 0 selector, 1 property, 2 value
        // "first" is typed before leaving the field. "both" must be "first" plus exactly one
        // character, because the test types just the last character of it after coming back.
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("both");
        QTest::newRow("selector") << 0 << QStringLiteral("b") << QStringLiteral("bc");
        QTest::newRow("property") << 1 << QStringLiteral("x") << QStringLiteral("xy");
        QTest::newRow("value") << 2 << QStringLiteral("1") << QStringLiteral("12");
    }
    void LeavingAFieldEndsItsTypingStep()
    {
        QFETCH(int, field);
        QFETCH(QString, first);
        QFETCH(QString, both);
        TCSSNode *sheet = OpenSheet(QStringLiteral("leave.css"), "a { margin: 0 }\n");
        TCSSNode *rule = sheet->Child(0);
        const auto text = [&] { // undo puts back items of their own: looked up each time
            const TCSSNode *now = sheet->Child(0);
            // A selector is the name of the rule, a property the name of the declaration, and a
            // value the Value of that same declaration.
            const TCSSData &d = field == 0 ? now->Data : now->Child(0)->Data;
            return QString::fromStdString(field == 2 ? d.Value.Str() : d.Name.Str());
        };
        QWidget *edit = field == 0 ? static_cast<QWidget *>(m_bar->SelectorEdit())
                        : field == 1 ? static_cast<QWidget *>(m_bar->PropertyEdit())
                                     : static_cast<QWidget *>(m_bar->ValueEdit());
        m_window->CSSTree()->setFocus();
        // The selector field belongs to a focused rule, the other two to a focused declaration.
        m_window->CSSTree()->FocusNode(field == 0 ? rule : rule->Child(0));
        m_window->Action(QStringLiteral("CSSEdit"))->trigger();
        // The edit command on a declaration goes to its value field, so the property field has to
        // be given the focus by hand.
        if (field == 1)
            m_bar->PropertyEdit()->setFocus();
        // The value field is a compound widget: the keyboard focus may be in a child of it, while
        // the two other fields hold it themselves.
        QVERIFY(edit->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == edit);
        // Selecting all makes the typed text replace the old one, so "a" becomes "b" and not "ab".
        Key(Qt::Key_A, Qt::ControlModifier);
        Keys(first.toLatin1().constData());
        QCOMPARE(text(), first);
        m_window->CSSTree()->setFocus();
        // The loss of focus must be handled completely before the field gets it back, or the two
        // visits might not be told apart.
        QCoreApplication::processEvents();
        edit->setFocus();
        QCoreApplication::processEvents();
        // Puts the caret last and drops a selection, so the next character is appended: "1" and
        // then "2" give "12".
        Key(Qt::Key_End);
        Keys(both.right(1).toLatin1().constData());
        QCOMPARE(text(), both);
        Key(Qt::Key_Z, Qt::ControlModifier);
        // Were both visits one step, the value row would fall back to the "0" of the file instead
        // of "1".
        QVERIFY2(text() == first, qPrintable(QStringLiteral("one undo gave \"%1\": the typing before leaving the "
                                                            "field and after coming back was one step").arg(text())));
    }

    // Another declaration brought into focus while the value field keeps the keyboard (as a
    // page does that edits it) starts another step; and a field showing bytes that are not
    // UTF-8 gives typed text back in those bytes.
    void AnotherItemStartsAnotherStepAndBytesStay()
    {
        // The byte E9 followed by a blank is not valid UTF-8, so the field has to read it in
        // another way.
        TCSSNode *sheet = OpenSheet(QStringLiteral("other.css"), "a { margin: 0; font-family: caf\xE9 }\n");
        // Looks the declaration up at each call, as undo may put new items in place of the old
        // ones.
        const auto value = [sheet](std::uint32_t k) { return sheet->Child(0)->Child(k)->Data.Value.Str(); };
        m_window->CSSTree()->setFocus();
        m_window->CSSTree()->FocusNode(sheet->Child(0)->Child(0));
        m_window->Action(QStringLiteral("CSSEdit"))->trigger();
        Key(Qt::Key_A, Qt::ControlModifier);
        Keys("1");
        QCOMPARE(value(0), std::string("1"));
        // The focused node changes while the keyboard stays in the value field, so no loss of
        // focus ends the first typing step here; the change of item has to do it.
        m_window->CSSTree()->FocusNode(sheet->Child(0)->Child(1));
        QCoreApplication::processEvents();
        QVERIFY(m_bar->ValueEdit()->isAncestorOf(QApplication::focusWidget())
                || QApplication::focusWidget() == m_bar->ValueEdit());
        // The single byte E9 is shown as the character U+00E9, as Latin-1 reads it.
        QCOMPARE(m_bar->ValueEdit()->text(), QStringLiteral("caf\u00E9"));
        Key(Qt::Key_End);
        Keys("s");
        QCOMPARE(value(1), std::string("caf\xE9s")); // not "caf\xC3\xA9s"
        Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(value(1), std::string("caf\xE9"));
        // Only the "s" may be undone. The "1" typed into the first declaration belongs to an
        // earlier step.
        QVERIFY2(value(0) == "1", "one undo took back the typing in two declarations");
    }

    // A wheel turned over the value field while the focus is elsewhere (scrolling past it)
    // changes nothing; with the focus in the field it steps the value.
    void WheelStepsOnlyTheFocusedValueField()
    {
        TCSSNode *sheet = OpenSheet(QStringLiteral("wheel.css"), "a { margin: 1px }\n");
        TCSSNode *margin = sheet->Child(0)->Child(0);
        m_window->CSSTree()->setFocus();
        m_window->CSSTree()->FocusNode(margin);
        TValueEdit *value = m_bar->ValueEdit();
        QCOMPARE(value->text(), QStringLiteral("1px"));
        const auto turn = [value] {
            // The event is sent straight to the field, aimed at its centre, so the real mouse
            // pointer plays no part. An angle of 120 is one notch of a usual wheel, turned up.
            const QPointF at(value->width() / 2.0, value->height() / 2.0);
            QWheelEvent wheel(at, value->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(value, &wheel);
            QCoreApplication::processEvents();
        };
        // The tree still has the focus, so neither the value nor the state of the sheet may
        // change.
        turn();
        QCOMPARE(margin->Data.Value.Str(), std::string("1px"));
        QCOMPARE(m_window->StatusText(1), QStringLiteral("Loaded"));
        value->setFocus();
        turn();
        QCOMPARE(margin->Data.Value.Str(), std::string("2px"));
    }

    // CSS on the clipboard comes back byte for byte, whatever its bytes are; other programs
    // get it as text.
    void CopiedCSSComesBackByteForByte_data()
    {
        QTest::addColumn<QByteArray>("css");
        QTest::newRow("ASCII") << QByteArray("a { color: red }");
        QTest::newRow("UTF-8") << QByteArray("a::after { content: \"\xC3\xA9\" }");
        QTest::newRow("Latin-1") << QByteArray("a::after { content: \"\xE9\" }");
        QTest::newRow("broken UTF-8") << QByteArray("a::after { content: \"\xC3\" }");
    }
    void CopiedCSSComesBackByteForByte()
    {
        QFETCH(QByteArray, css);
        TClipboardContent content;
        // HasText tells that Text counts; after reading back it is checked before the text is
        // compared.
        content.HasText = true;
        content.Text = css.toStdString();
        // The clipboard takes ownership of the mime data, so nothing is deleted here.
        QGuiApplication::clipboard()->setMimeData(TClipboardTransfer::Write(content));
        const TClipboardContent back = TClipboardTransfer::Read(QGuiApplication::clipboard()->mimeData());
        QVERIFY(back.HasText);
        QCOMPARE(QByteArray::fromStdString(back.Text), css);
        // Asks just for some text, not for equal text: bytes that are not valid UTF-8 cannot all
        // survive as plain text.
        QVERIFY(!QGuiApplication::clipboard()->text().isEmpty());
    }

    void QuickToolbarsShowAndToggle()
    {
        TCSSNode *sheet = OpenSheet(QStringLiteral("quick.css"), "h1 { color: blue }\n");
        TCSSNode *rule = sheet->Child(0);
        m_window->CSSTree()->setFocus();
        m_window->CSSTree()->FocusNode(rule);
        TQuickToolbars *quick = m_window->QuickToolbars();
        // The toolbars start hidden; F6 shows them and checks the action, and a second F6 at the
        // end hides them again.
        QVERIFY(quick->Selectors()->isHidden());
        Key(Qt::Key_F6);
        QVERIFY(m_window->Action(QStringLiteral("ToolbarsAction"))->isChecked());
        auto *properties = m_window->findChild<QToolBar *>(QStringLiteral("PropertiesToolbar"));
        auto *selectors = m_window->findChild<QToolBar *>(QStringLiteral("SelectorsToolbar"));
        QVERIFY(properties && selectors);
        QVERIFY(!properties->actions().isEmpty());
        // The buttons are found by object name: a selector, a property with its value, or a
        // property alone.
        QAction *h1 = selectors->findChild<QAction *>(QStringLiteral("h1"));
        QAction *bold = properties->findChild<QAction *>(QStringLiteral("font-weight: bold"));
        QAction *black = properties->findChild<QAction *>(QStringLiteral("color: black"));
        QAction *colour = properties->findChild<QAction *>(QStringLiteral("color"));
        // The pointers are tested before use, since findChild gives null for a name that does not
        // exist.
        QVERIFY(h1 && bold && black && colour);
        // The checked state follows the focused rule: h1 is its selector, and "color" is down
        // because the rule has such a declaration, whatever its value.
        QVERIFY(h1->isChecked());
        QVERIFY(colour->isChecked());
        QVERIFY(!black->isChecked()); // the rule holds "color: blue"
        QVERIFY(!bold->isChecked());
        // The rule has no font-weight yet, so the button appends a declaration and focuses it.
        bold->trigger();
        QCOMPARE(rule->ChildCount(), 2u);
        QCOMPARE(rule->Child(1)->Data.Name.Str(), std::string("font-weight"));
        QCOMPARE(rule->Child(1)->Data.Value.Str(), std::string("bold"));
        QCOMPARE(m_window->CSSTree()->FocusedNode(), rule->Child(1));
        QVERIFY(bold->isChecked());
        // The rule already has a color, so its value is replaced in place and blue becomes black.
        black->trigger();
        QCOMPARE(rule->Child(0)->Data.Value.Str(), std::string("black"));
        QVERIFY(black->isChecked());
        // Up takes the declaration away, and one undo brings it back.
        bold->trigger();
        // The declaration is hidden rather than removed, as after a delete, so Child(1) can still
        // be asked.
        QVERIFY(!rule->Child(1)->Visible());
        QVERIFY(!bold->isChecked());
        m_window->CSSTree()->setFocus();
        Key(Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(bold->isChecked());
        QAction *paragraph = selectors->findChild<QAction *>(QStringLiteral("p"));
        QVERIFY(paragraph && !paragraph->isChecked());
        // The sheet has no rule for p, so the button adds one at its end.
        paragraph->trigger();
        QCOMPARE(sheet->LastChild()->Data.Name.Str(), std::string("p"));
        QVERIFY(paragraph->isChecked());
        QVERIFY(!selectors->isHidden() && !properties->isHidden());
        Key(Qt::Key_F6);
        QVERIFY(selectors->isHidden());
    }

    void CopyContentsOfOneRuleIntoAnother()
    {
        TCSSNode *sheet = OpenSheet(QStringLiteral("clip.css"), "a { color: red; margin: 0 }\nb { padding: 0 }\n");
        m_window->CSSTree()->setFocus();
        m_window->CSSTree()->FocusNode(sheet->Child(0));
        QString title;
        // The second choice copies what the rule contains, without its selector and braces. title
        // is filled by the callback before the key call returns.
        AnswerNextChoice(1, &title);
        Key(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(title, QStringLiteral("Copy"));
        // The declarations as the file has them.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("color: red; margin: 0"));
        m_window->CSSTree()->FocusNode(sheet->Child(1));
        // Starts as false, so the check below passes only if the callback ran and found the first
        // choice enabled.
        bool textOffered = false;
        AnswerNextChoice(0, &title, &textOffered);
        Key(Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(title, QStringLiteral("Paste"));
        QVERIFY(textOffered);
        TCSSNode *b = sheet->Child(1);
        // One declaration of its own plus two pasted ones; they follow padding in the order they
        // had in the first rule.
        QCOMPARE(b->ChildCount(), 3u);
        QCOMPARE(b->Child(1)->Data.Name.Str(), std::string("color"));
        QCOMPARE(b->Child(2)->Data.Value.Str(), std::string("0"));
        QCOMPARE(m_window->CSSTree()->FocusedNode(), b);
        QCOMPARE(m_window->StatusText(1), QStringLiteral("Modified"));
        // One undo takes the whole paste back.
        Key(Qt::Key_Z, Qt::ControlModifier);
        // The rule is fetched from the sheet again instead of through b, as undo may have put
        // another item in its place.
        QCOMPARE(sheet->Child(1)->ChildCount(), 1u);
        // Escape in the question changes nothing.
        AnswerNextChoice(-1);
        Key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(sheet->Child(1)->ChildCount(), 1u);
    }

    void CopyItemOfASheetIsAFileList()
    {
        // The folder name contains a blank, which shows below that the path is quoted in the
        // url().
        TCSSNode *sheet = OpenSheet(QStringLiteral("my files/list.css"), "a {}\n");
        m_window->CSSTree()->setFocus();
        m_window->CSSTree()->FocusNode(sheet);
        // The first choice copies the item itself, which for a sheet is its file.
        AnswerNextChoice(0);
        m_window->Action(QStringLiteral("CopyAction"))->trigger();
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data);
        const QString path = m_dir.filePath(QStringLiteral("my files/list.css"));
        QCOMPARE(data->urls(), QList<QUrl>{QUrl::fromLocalFile(path)});
        // File managers of the GNOME kind read this format: the word "copy" on the first line,
        // then the file addresses.
        QVERIFY(data->data(QStringLiteral("x-special/gnome-copied-files")).startsWith("copy\nfile://"));
        // Without plain text on the clipboard, the text choice of the paste question must be
        // disabled, which is checked further down.
        QVERIFY(!data->hasFormat(QStringLiteral("text/plain")));
        // Pasted on a declaration, a file becomes its url().
        TCSSNode *other = OpenSheet(QStringLiteral("other.css"), "p { background-image: none }\n");
        m_window->CSSTree()->setFocus();
        m_window->CSSTree()->FocusNode(other->Child(0)->Child(0));
        // Starts as true, the opposite of the expected result, so a callback that never ran would
        // fail the check.
        bool textOffered = true;
        AnswerNextChoice(1, nullptr, &textOffered);
        m_window->Action(QStringLiteral("PasteAction"))->trigger();
        QVERIFY(!textOffered);
        // The path is given relative to the folder of other.css, which lies one level above "my
        // files".
        QCOMPARE(other->Child(0)->Child(0)->Data.Value.Str(), std::string("url(\"my files/list.css\")"));
    }

    void ClipboardKeysInAFieldAreTheFields()
    {
        TCSSNode *sheet = OpenSheet(QStringLiteral("field.css"), "a { color: red }\n");
        m_window->CSSTree()->FocusNode(sheet->Child(0)->Child(0));
        m_window->Action(QStringLiteral("CSSEdit"))->trigger();
        QLineEdit *line = m_bar->ValueEdit()->Line();
        line->selectAll();
        // With the focus in the field, Ctrl+X cuts the selected text and leaves the declaration in
        // place with an empty value.
        Key(Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("red"));
        QCOMPARE(sheet->Child(0)->Child(0)->Data.Value.Str(), std::string(""));
        QGuiApplication::clipboard()->setText(QStringLiteral("blue"));
        // No answer is arranged, because a paste into the field asks nothing.
        m_window->Action(QStringLiteral("PasteAction"))->trigger(); // from the menu: the field's own paste
        QCOMPARE(sheet->Child(0)->Child(0)->Data.Value.Str(), std::string("blue"));
    }

    void TextThatWouldBreakOutIsNotTaken()
    {
        TCSSNode *sheet = OpenSheet(QStringLiteral("typed.css"), "a { color: blue }\nb { top: 0 }\n");
        TCSSNode *rule = sheet->Child(0);
        m_window->CSSTree()->setFocus();
        m_window->CSSTree()->FocusNode(rule->Child(0));
        m_window->Action(QStringLiteral("CSSEdit"))->trigger();
        auto *problem = m_bar->findChild<QLabel *>(QStringLiteral("EditBarProblem"));
        // Hidden as long as the field holds text that can be taken.
        QVERIFY(problem && problem->isHidden());
        // The field keeps showing what was typed, but the node keeps the last text that was
        // accepted, so "blue}" stands against "blue".
        Keys("}");
        QCOMPARE(m_bar->ValueEdit()->text(), QStringLiteral("blue}"));
        QCOMPARE(rule->Child(0)->Data.Value.Str(), std::string("blue"));
        QVERIFY(m_bar->Problem().contains(QStringLiteral("end the rule early")));
        QVERIFY(problem->isVisible());
        QCOMPARE(m_bar->ValueEdit()->toolTip(), m_bar->Problem());
        // Refused text is no change, so the sheet still counts as loaded.
        QCOMPARE(m_window->StatusText(1), QStringLiteral("Loaded"));
        Key(Qt::Key_Backspace);
        QVERIFY(m_bar->Problem().isEmpty());
        QVERIFY(problem->isHidden());
        // Each key is judged by itself: the blank is accepted and makes the value "blue ", while
        // the ";" after it is refused.
        Keys(" ;");
        QVERIFY(m_bar->Problem().contains(QStringLiteral("end the declaration early")));
        QCOMPARE(rule->Child(0)->Data.Value.Str(), std::string("blue "));
        // Two keys were typed, so two Backspaces lead back to "blue".
        Key(Qt::Key_Backspace);
        Key(Qt::Key_Backspace);

        // Pasted, a list of declarations becomes those declarations.
        QGuiApplication::clipboard()->setText(QStringLiteral("red; margin: 0 !important; --x: 1"));
        // The whole value is selected, so the first part of the list replaces it: "red" becomes
        // the value of color and the other two parts become new declarations.
        m_bar->ValueEdit()->Line()->selectAll();
        Key(Qt::Key_V, Qt::ControlModifier);
        QVERIFY(m_bar->Problem().isEmpty());
        QCOMPARE(rule->ChildCount(), 3u);
        QCOMPARE(rule->Child(0)->Data.Value.Str(), std::string("red"));
        QCOMPARE(rule->Child(1)->Data.Name.Str(), std::string("margin"));
        // "!important" is not kept in the value text but as a flag of the declaration.
        QVERIFY(rule->Child(1)->Data.Important);
        QCOMPARE(rule->Child(2)->Data.Name.Str(), std::string("--x"));
        // The field stays on the first declaration and shows its value alone, not the pasted list.
        QCOMPARE(m_bar->ValueEdit()->text(), QStringLiteral("red"));
        QCOMPARE(m_window->CSSTree()->FocusedNode(), rule->Child(0));
        // A list that would break out is not taken either.
        QGuiApplication::clipboard()->setText(QStringLiteral("a: b; c: d}"));
        m_bar->ValueEdit()->Line()->selectAll();
        m_window->Action(QStringLiteral("PasteAction"))->trigger();
        QVERIFY(m_bar->Problem().contains(QStringLiteral("end the rule early")));
        // The list is refused as a whole; its harmless first parts are not inserted either.
        QCOMPARE(rule->ChildCount(), 3u);
        QCOMPARE(rule->Child(0)->Data.Name.Str(), std::string("color"));
        // The paste was one step.
        m_window->CSSTree()->setFocus();
        // A single undo goes from three declarations back to one with "blue". The refused paste
        // left no step of its own, or this undo would have been spent on it.
        Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(sheet->Child(0)->ChildCount(), 1u);
        QCOMPARE(sheet->Child(0)->Child(0)->Data.Value.Str(), std::string("blue"));

        // The selector field too.
        m_window->CSSTree()->FocusNode(sheet->Child(1));
        m_window->Action(QStringLiteral("CSSEdit"))->trigger();
        QCOMPARE(QApplication::focusWidget(), m_bar->SelectorEdit());
        // As in the value field, the blank is taken and the "{" is not, so the name becomes "b ".
        Keys(" {");
        QVERIFY(m_bar->Problem().contains(QStringLiteral("end the selector early")));
        QCOMPARE(sheet->Child(1)->Data.Name.Str(), std::string("b "));
        // The refused "{" is still in the field while saving, yet it must not reach the file,
        // which is written from the nodes.
        m_window->Action(QStringLiteral("CSSSaveFile"))->trigger();
        QCOMPARE(Squeezed(ReadFile(m_dir.filePath(QStringLiteral("typed.css")))), QByteArray("a{color:blue}b{top:0}"));
    }
};

// Makes the QApplication that widgets need and runs the slots. The moc file is included because
// the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TEditBarTest)
#include "editbar_test.moc"
