// The code page on a real display: typing into it edits the tree, a property is read back
// from its text, bytes that are not UTF-8 survive, search colours, the position text, the
// cleaning commands and the export.

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "core/files/projectfiles.h"
#include "gui/app/mainform.h"
#include "gui/code/clearoptionsform.h"
#include "gui/code/codeeditor.h"
#include "gui/code/codepage.h"
#include "gui/model/csstree.h"

#include "guitesting.h"

using namespace vemora;

namespace {

// Copies the text, so the result stays valid when later keystrokes change the editor's buffer.
QByteArray EditorBytes(TCodeEditor *editor)
{
    const std::string_view text = editor->TextView();
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// A position in bytes, as Scintilla counts, not in characters.
long Caret(TCodeEditor *editor) { return editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS); }

} // namespace

// Each test gets a new folder, cleared settings and a new window. The tests follow one pattern:
// Open() puts a file in the tree, ShowCodePage() brings its text into the editor, Type() edits it,
// and the tree, the status texts or the saved file are then compared with what was typed.
class TCodePageTest : public QObject
{
    Q_OBJECT

private:
    // Held by pointer so that init() can replace the folder. By then cleanup() has destroyed the
    // window that worked in the old one.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TMainForm> m_window;
    // The page and its editor belong to the window; MakeWindow() sets both again whenever it
    // builds a new one.
    TCodePage *m_page = nullptr;
    TCodeEditor *m_editor = nullptr;

    // Relies on opening a file to focus its item, after one event round. The result can be null,
    // so callers check it before use.
    TCSSNode *Open(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir->filePath(name);
        WriteFile(path, bytes);
        m_window->OpenArgument(path);
        QCoreApplication::processEvents();
        return m_window->CSSTree()->FocusedNode();
    }
    // Kept apart from init() so that a test can build a second window over the same folder and
    // settings.
    void MakeWindow()
    {
        m_window = std::make_unique<TMainForm>(QStringLiteral(VEMORA_DATA_FOLDER), m_dir->path());
        m_window->show();
        m_window->activateWindow();
        // Key events and focus need an active window, not merely a visible one.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QTest::qWait(50); // first activation: icons
        m_page = m_window->CodePage();
        m_editor = m_page->Editor();
    }
    void ShowCodePage()
    {
        m_window->findChild<QTabWidget *>(QStringLiteral("MainPageControl"))->setCurrentWidget(m_page);
        // Lets pending work run, because callers compare the editor's text as soon as this
        // returns.
        QCoreApplication::processEvents();
    }
    // Sends one key after another, as a user would, so the tree has to cope with each half-typed
    // state. The event round at the end lets the edit reach the tree before the caller looks at
    // it.
    void Type(const QString &keys)
    {
        m_editor->setFocus();
        QTest::keyClicks(m_editor, keys);
        QCoreApplication::processEvents();
    }

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        // Options stored by an earlier test, such as upper-case selectors, would change how later
        // tests see their sheets written.
        QSettings(QStringLiteral("Vemora"), QStringLiteral("Storage")).clear();
        m_dir = std::make_unique<QTemporaryDir>();
        MakeWindow();
    }
    // Runs after every test, and SwitchesAreKeptInTheWindowState also calls it halfway through to
    // close its first window.
    void cleanup()
    {
        // Tests leave modified files behind; the prepared answer keeps close() from waiting on a
        // message box.
        m_window->AskSaveChanges = [](const QString &) { return int(QMessageBox::No); };
        m_window->close();
        m_window.reset();
    }

    void TypingIntoAnEmptyViewMakesARule()
    {
        ShowCodePage();
        // With no file open the view is empty, and the first key has to create both a sheet and a
        // rule.
        QCOMPARE(EditorBytes(m_editor), QByteArray());
        Type(QStringLiteral("p"));
        TCSSNode *rule = m_window->CSSTree()->FocusedNode();
        QVERIFY(rule);
        QCOMPARE(rule->Data.Kind, std::uint8_t{nkSelector});
        QCOMPARE(rule->Data.Name.Str(), std::string("p"));
        QCOMPARE(rule->Parent()->Data.Name.Str(), std::string("style1.css"));
        // The view now shows the new rule written out, so more than the typed letter is there. The
        // caret must still stand right behind that letter, at 1, or the next keys would land
        // elsewhere.
        QVERIFY2(EditorBytes(m_editor).startsWith("p "), EditorBytes(m_editor).constData());
        QCOMPARE(Caret(m_editor), 1L);
        // Typing on renames the rule that is now shown.
        Type(QStringLiteral("re"));
        // Read through the pointer taken before typing: "p" became "pre" in the same item, which
        // was not replaced by a new one.
        QCOMPARE(rule->Data.Name.Str(), std::string("pre"));
        QCOMPARE(m_window->StatusText(1), QStringLiteral("Modified"));
    }

    void EditingAPropertyChangesNameValueAndFlag()
    {
        TCSSNode *sheet = Open(QStringLiteral("a.css"), "a { color: red }\n");
        QVERIFY(sheet && sheet->ChildCount() == 1);
        // The first declaration of the first rule. The pointer is used until the end of the test,
        // so the edits must change this item in place.
        TCSSNode *property = sheet->Child(0)->Child(0);
        m_window->CSSTree()->FocusNode(property);
        ShowCodePage();
        QVERIFY2(EditorBytes(m_editor).contains("color: red"), EditorBytes(m_editor).constData());
        m_editor->selectAll();
        // CSS allows a space between "!" and "important". The flag must be set from this spelling,
        // and the value must be left as plain "0".
        Type(QStringLiteral("margin: 0 ! important;"));
        QCOMPARE(property->Data.Name.Str(), std::string("margin"));
        QCOMPARE(property->Data.Value.Str(), std::string("0"));
        QVERIFY(property->Data.Important);
        // The text stays as it was typed, space included; reading it into the item must not write
        // it back in another form.
        QCOMPARE(EditorBytes(m_editor), QByteArray("margin: 0 ! important;"));
        // The window's clipboard keys leave the editor its own.
        QGuiApplication::clipboard()->setText(QStringLiteral(" /* c */"));
        // Moves the caret behind the semicolon, so the pasted comment is added and nothing is
        // overwritten.
        QTest::keyClick(m_editor, Qt::Key_End);
        QTest::keyClick(m_editor, Qt::Key_V, Qt::ControlModifier);
        QCoreApplication::processEvents();
        QCOMPARE(EditorBytes(m_editor), QByteArray("margin: 0 ! important; /* c */"));
        QCOMPARE(m_window->StatusText(1), QStringLiteral("Modified"));
    }

    void TypingInASheetReadsOnlyTheRulesItTouched()
    {
        // One rule per line, with the edit in the middle one, so that there is an untouched
        // neighbour on either side.
        const QByteArray css = "a { color: red }\nb { margin: 0 }\nc { top: 1px }\n";
        TCSSNode *sheet = Open(QStringLiteral("k.css"), css);
        QVERIFY(sheet && sheet->ChildCount() == 3);
        m_window->CSSTree()->FocusNode(sheet);
        ShowCodePage();
        QCOMPARE(EditorBytes(m_editor), css);
        TCSSNode *first = sheet->Child(0);
        TCSSNode *last = sheet->Child(2);
        // The first "0 }" is the value of margin in rule b. A "1" typed in front of it makes the
        // value 10.
        const int at = static_cast<int>(css.indexOf("0 }"));
        m_editor->setFocus();
        m_editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(at));
        // A model reset would cost the tree its expanded rows and selection, so the spy makes sure
        // that a single key causes none.
        QSignalSpy resets(m_window->CSSTree()->model(), &QAbstractItemModel::modelReset);
        Type(QStringLiteral("1"));
        QCOMPARE(sheet->ChildCount(), 3u);
        QCOMPARE(resets.count(), 0); // the rules the keystroke did not touch stay as they are
        // Pointers are compared, not contents: a and c must be the very same items as before the
        // key.
        QCOMPARE(sheet->Child(0), first);
        QCOMPARE(sheet->Child(2), last);
        QCOMPARE(sheet->Child(1)->Child(0)->Data.Value.Str(), std::string("10"));
        QCOMPARE(m_window->StatusText(1), QStringLiteral("Modified"));
        // A "}" taken away joins the next rule; undo brings it back.
        const int brace = static_cast<int>(EditorBytes(m_editor).indexOf("}\nc"));
        // One past the brace, so that Backspace removes the brace itself. Rule b is then left open
        // and takes in the text of c, which makes three rules into two.
        m_editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(brace + 1));
        QTest::keyClick(m_editor, Qt::Key_Backspace);
        QCoreApplication::processEvents();
        QCOMPARE(sheet->ChildCount(), 2u);
        QTest::keyClick(m_editor, Qt::Key_Z, Qt::ControlModifier);
        QCoreApplication::processEvents();
        QCOMPARE(sheet->ChildCount(), 3u);
        QCOMPARE(sheet->Child(2)->Child(0)->Data.Name.Str(), std::string("top"));
        // A change made through the tree is followed by the next keystroke too.
        sheet->Child(0)->Child(0)->Data.Value = "blue";
        // Writing to Data directly tells nobody; this call lets the views know that the item has
        // changed.
        m_window->Tree().NotifyDataChanged(sheet->Child(0)->Child(0));
        QCoreApplication::processEvents();
        m_editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0);
        Type(QStringLiteral("p "));
        // If the editor still held the old text, reading it after this key would turn the value
        // back to red. "p a" together with blue shows that both changes are kept.
        QCOMPARE(sheet->Child(0)->Data.Name.Str(), std::string("p a"));
        QCOMPARE(sheet->Child(0)->Child(0)->Data.Value.Str(), std::string("blue"));
        m_window->Action(QStringLiteral("CSSSaveFile"))->trigger();
        QCOMPARE(ReadFile(m_dir->filePath(QStringLiteral("k.css"))), EditorBytes(m_editor));
    }

    void EditsInALargeTextAreFollowed()
    {
        // The accented letter is two bytes, so byte and character positions differ from the first
        // line on. The loop then adds 11 bytes at a time up to 3 MiB.
        QByteArray css = "/* caf\xC3\xA9 */\n";
        while (css.size() < 3 * 1024 * 1024)
            css += "a { b: c }\n";
        TCSSNode *sheet = Open(QStringLiteral("large.css"), css);
        QVERIFY(sheet);
        m_window->CSSTree()->FocusNode(sheet);
        ShowCodePage();
        // The sizes alone are compared, which keeps a failure from printing megabytes of text.
        QCOMPARE(EditorBytes(m_editor).size(), css.size());
        QVERIFY(m_editor->Utf8());
        m_editor->setFocus();
        m_editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0UL);
        // A key event that carries the character as its text, for a letter that has no plain key
        // code here. It takes two bytes in UTF-8, and the arrow pasted next takes three.
        QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("\xC3\xBC"));
        QApplication::sendEvent(m_editor, &typed);
        QGuiApplication::clipboard()->setText(QString::fromUtf8("\xE2\x86\x92"));
        QTest::keyClick(m_editor, Qt::Key_V, Qt::ControlModifier);
        QCoreApplication::processEvents();
        QVERIFY2(EditorBytes(m_editor).startsWith("\xC3\xBC\xE2\x86\x92/* caf\xC3\xA9"),
                 EditorBytes(m_editor).left(20).toHex().constData());
        // The typed text joins the first rule's selector, its comment cut out before it.
        QVERIFY(sheet->Child(1)->Data.Name.View().starts_with("\xC3\xBC\xE2\x86\x92"));
        // The paste and the typed letter are separate undo steps: the arrow goes and the letter
        // before it stays.
        QTest::keyClick(m_editor, Qt::Key_Z, Qt::ControlModifier);
        QCoreApplication::processEvents();
        QVERIFY(EditorBytes(m_editor).startsWith("\xC3\xBC/* caf\xC3\xA9"));
        QVERIFY(sheet->Child(1)->Data.Name.View().starts_with("\xC3\xBC a"));
        QCOMPARE(m_window->StatusText(1), QStringLiteral("Modified"));
    }

    void BytesThatAreNotUtf8SurviveEditAndSave()
    {
        // Each of the escaped bytes stands alone, which makes the page invalid as UTF-8. Decoding
        // and encoding it again would replace them.
        const QByteArray page = "<html><head><title>caf\xE9</title></head>\r\n<body><p>\x93quoted\x94 \xA0 na\xEFve</p>"
                                "</body></html>\r\n";
        TCSSNode *document = Open(QStringLiteral("latin.html"), page);
        QVERIFY(document);
        ShowCodePage();
        QCOMPARE(EditorBytes(m_editor), page);
        // The editor must have left UTF-8 mode for this text, or it could not hold the bytes one
        // by one.
        QVERIFY(!m_editor->Utf8());
        // Three bytes further is the place right behind "<p>".
        const int at = static_cast<int>(page.indexOf("<p>")) + 3;
        m_editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(at));
        Type(QStringLiteral("x"));
        QCOMPARE(m_window->StatusText(1), QStringLiteral("Modified"));
        m_window->Action(QStringLiteral("CSSSaveFile"))->trigger();
        // The file as it was with one byte more. Any other byte altered by loading, editing or
        // saving makes the comparison fail.
        QByteArray expected = page;
        expected.insert(at, "x");
        QCOMPARE(ReadFile(m_dir->filePath(QStringLiteral("latin.html"))), expected);
        QCOMPARE(EditorBytes(m_editor), expected);
        // Offsets count bytes here, and the line end as the two characters it is.
        const int secondLine = static_cast<int>(page.indexOf("\r\n")) + 2;
        // Line and column start at 1, the offset at 0. The second line begins at byte 40 and the x
        // goes in at 49, so the caret is at 50 and the text reads "Ln 2, Col 11, Offset 50".
        QCOMPARE(m_window->StatusText(2), QStringLiteral("Ln 2, Col %1, Offset %2").arg(at + 1 - secondLine + 1).arg(at + 1));

        // Back to UTF-8: offsets and columns count characters again.
        TCSSNode *sheet = Open(QStringLiteral("u.css"), "a { content: \"\xC3\xA9\xE6\x97\xA5\" }\n");
        QVERIFY(sheet);
        QVERIFY(m_editor->Utf8());
        const QByteArray text = EditorBytes(m_editor);
        // In the text as written to the file, the closing quote is at byte 19 but at character 16,
        // because the two characters before it take two and three bytes.
        const int quote = static_cast<int>(text.lastIndexOf('"'));
        m_editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(quote));
        QCoreApplication::processEvents();
        // Decoding the bytes in front of the caret turns its byte position into the character
        // count that the status text should show.
        const QString before = QString::fromUtf8(text.left(quote));
        const int lineStart = static_cast<int>(before.lastIndexOf(u'\n')) + 1;
        QCOMPARE(m_window->StatusText(2), QStringLiteral("Ln %1, Col %2, Offset %3")
                                              .arg(before.count(u'\n') + 1)
                                              .arg(before.size() - lineStart + 1)
                                              .arg(before.size()));
    }

    void PositionTextAndSearch()
    {
        TCSSNode *sheet = Open(QStringLiteral("s.css"), "a { color: red }\nb { margin: 0 }\n");
        QVERIFY(sheet);
        ShowCodePage();
        const QByteArray text = EditorBytes(m_editor);
        const int margin = static_cast<int>(text.indexOf("margin"));
        m_editor->setFocus();
        // Selects "marg", the four characters that the status text has to count.
        m_editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(margin), margin + 4L);
        QCoreApplication::processEvents();
        // Scintilla gives line and column from 0 and the status text shows them from 1. Hence the
        // end column is column + 5: four characters on, plus one.
        const long line = m_editor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(margin));
        const long column = margin - m_editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
        QCOMPARE(m_window->StatusText(2), QStringLiteral("Ln %1, Col %2-%3, Offset %4-%5, 4 selected")
                                              .arg(line + 1).arg(column + 1).arg(column + 5).arg(margin).arg(margin + 4));

        auto *box = m_window->findChild<QComboBox *>(QStringLiteral("SearchEdit"));
        QVERIFY(box->isEnabled());
        m_window->Action(QStringLiteral("AutoFill"))->setChecked(true);
        // Two characters into the word, so the box must be filled with the whole word around the
        // caret and not with the part after it.
        m_editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(margin + 2));
        QCoreApplication::processEvents();
        QCOMPARE(box->currentText(), QStringLiteral("margin"));

        box->setEditText(QStringLiteral("COLOR"));
        // The sheet has "color" in lower case, so with case matched the search finds nothing and
        // the box turns red. Without it the same term is found and the red goes away.
        m_window->Action(QStringLiteral("MatchCase"))->setChecked(true);
        m_window->Action(QStringLiteral("CSSFindFirst"))->trigger();
        QCOMPARE(box->lineEdit()->palette().color(QPalette::Base), QColor(Qt::red));
        m_window->Action(QStringLiteral("MatchCase"))->setChecked(false);
        m_window->Action(QStringLiteral("CSSFindFirst"))->trigger();
        QVERIFY(box->lineEdit()->palette().color(QPalette::Base) != QColor(Qt::red));
        QCOMPARE(m_editor->selectedText(), QStringLiteral("color"));
        // The term is kept in the list as it was entered, not in the spelling that was found.
        QVERIFY(box->findText(QStringLiteral("COLOR")) >= 0);

        box->setEditText(QStringLiteral("nowhere"));
        m_window->Action(QStringLiteral("CSSFindItem"))->trigger();
        QCOMPARE(box->lineEdit()->palette().color(QPalette::Base), QColor(Qt::red));
        // Switched off first, so that moving the caret does not refill the box; the red has to go
        // because of the move itself.
        m_window->Action(QStringLiteral("AutoFill"))->setChecked(false);
        m_editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0UL);
        QCoreApplication::processEvents();
        QVERIFY(box->lineEdit()->palette().color(QPalette::Base) != QColor(Qt::red));
    }

    void CleaningCommandsOnADocument()
    {
        // One script element and one event attribute: the command must remove both, though its
        // message counts the element alone.
        TCSSNode *document = Open(QStringLiteral("d.html"),
                                  "<html><head><title>t</title></head><body><p onclick=\"f()\">a<script>x()</script>"
                                  "<img src=\"i.png\">b</p></body></html>");
        QVERIFY(document);
        ShowCodePage();
        m_page->Action(QStringLiteral("DeleteAllScripts"))->trigger();
        QVERIFY(m_window->StatusText(2).endsWith(QStringLiteral("Deleted 1 script(s)")));
        QVERIFY(!EditorBytes(m_editor).contains("script"));
        QVERIFY(!EditorBytes(m_editor).contains("onclick"));
        // A document's item holds its whole source as its value, so it must equal the editor's
        // text after each command.
        QCOMPARE(document->Data.Value.Str(), EditorBytes(m_editor).toStdString());
        // Undo brings the element back, and the item follows.
        m_editor->undo();
        QCoreApplication::processEvents();
        QVERIFY(document->Data.Value.Str().find("<script>") != std::string::npos);

        m_page->Action(QStringLiteral("Clear"))->trigger();
        const QByteArray tidied = EditorBytes(m_editor);
        // Tidying gives an image without alternative text an alt attribute.
        QVERIFY2(tidied.contains("<img src=\"i.png\" alt=\"info\">"), tidied.constData());
        QCOMPARE(document->Data.Value.Str(), tidied.toStdString());
        QCOMPARE(m_window->StatusText(1), QStringLiteral("Modified"));

        m_page->Action(QStringLiteral("ExportsourcecodetoHTML1"))->trigger();
        // The export puts a page on the clipboard that shows the source as text. The file name
        // must appear in it, but the tag must not occur as a real one.
        const QString html = QGuiApplication::clipboard()->text();
        QVERIFY(html.contains(QStringLiteral("<title>Untitled</title>")));
        QVERIFY(html.contains(QStringLiteral("i.png")));
        QVERIFY(!html.contains(QStringLiteral("<img")));
    }

    void EditsOfAnXmlDocumentSurvivePagesAndSaving()
    {
        const QByteArray svg = "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"><rect/></svg>\n";
        TCSSNode *document = Open(QStringLiteral("i.svg"), svg);
        QVERIFY(document);
        ShowCodePage();
        QCOMPARE(EditorBytes(m_editor), svg);
        const int at = static_cast<int>(svg.indexOf("<rect"));
        m_editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(at));
        Type(QStringLiteral("<g/>"));
        // Worked out from the original bytes, so both the view and the saved file are checked
        // against more than each other.
        QByteArray expected = svg;
        expected.insert(at, "<g/>");
        // The document keeps no text of its own: leaving the page and coming back must not
        // fill the view from the file again.
        auto *pages = m_window->findChild<QTabWidget *>(QStringLiteral("MainPageControl"));
        pages->setCurrentIndex(0);
        ShowCodePage();
        QCOMPARE(EditorBytes(m_editor), expected);
        // Saves while another page is in front: the edit must reach the file without the editor
        // being on screen.
        pages->setCurrentIndex(0);
        m_window->Action(QStringLiteral("CSSSaveFile"))->trigger();
        QCOMPARE(ReadFile(m_dir->filePath(QStringLiteral("i.svg"))), expected);
    }

    void AnotherFileIsNeverWrittenFromTheEditor()
    {
        // The length is given because the data ends in zero bytes, at which a plain string
        // constructor would stop.
        const QByteArray picture("\x89PNG\r\n\x1a\n\0\0", 10);
        TCSSNode *other = Open(QStringLiteral("p.png"), picture);
        QVERIFY(other && other->Data.Kind == nkOtherFile);
        ShowCodePage();
        QCOMPARE(EditorBytes(m_editor), QByteArray());
        // Typing with such an item focused must neither give it children nor count as its text, so
        // saving leaves the picture byte for byte as it was.
        Type(QStringLiteral("typed"));
        QCOMPARE(other->ChildCount(), 0u);
        QVERIFY(!m_page->EditorText(other));
        m_window->Action(QStringLiteral("CSSSaveFile"))->trigger();
        QCOMPARE(ReadFile(m_dir->filePath(QStringLiteral("p.png"))), picture);
    }

    void ClearOptionsFeedTidyAndTheWriter()
    {
        m_page->Action(QStringLiteral("ShowClearOptions"))->trigger();
        TClearOptionsForm *form = m_page->ClearOptionsForm();
        QVERIFY(form->isVisible());
        // Not modal, so the code page can be used while the form is open, as this test does
        // without closing it.
        QVERIFY(!form->isModal());
        form->findChild<QAbstractButton *>(QStringLiteral("RadioButton4"))->click();
        form->findChild<QAbstractButton *>(QStringLiteral("UppercaseSelectors"))->click();
        // The choice takes effect on the click; there is no button to confirm it.
        QCOMPARE(m_page->TidySettings().Clear.Declaration, std::string("transitional"));
        QVERIFY(m_window->findChild<TCodePage *>()->ClearOptions().UppercaseSelectors);
        QSettings settings(QStringLiteral("Vemora"), QStringLiteral("Storage"));
        // Stored at once as well, and LoadClearOptions() has to read back the same choice from the
        // settings.
        QCOMPARE(settings.value(QStringLiteral("ClearOptions/UppercaseSelectors.Checked")).toString(), QStringLiteral("TRUE"));
        QCOMPARE(LoadClearOptions().Declaration, std::string("transitional"));

        TCSSNode *sheet = Open(QStringLiteral("u.css"), "div { color: red }\n");
        QVERIFY(sheet);
        ShowCodePage();
        // What nobody changed shows as it was read; Format writes it in the layout.
        QCOMPARE(EditorBytes(m_editor), QByteArray("div { color: red }\n"));
        m_page->Action(QStringLiteral("CSSFormat"))->trigger();
        // Format applies the option set above, so div becomes DIV in the text and, as the next
        // check shows, in the item's name too.
        QCOMPARE(EditorBytes(m_editor), QByteArray("DIV \n{\n color: red;\n}\n"));
        QCOMPARE(sheet->Child(0)->Data.Name.Str(), std::string("DIV"));
        QCOMPARE(m_window->StatusText(1), QStringLiteral("Modified"));
        // The whole reformatting is one undo step.
        m_editor->undo();
        QCOMPARE(EditorBytes(m_editor), QByteArray("div { color: red }\n"));
    }

    void SwitchesAreKeptInTheWindowState()
    {
        QAction *gutter = m_page->Action(QStringLiteral("Gutter"));
        QVERIFY(!gutter->isChecked());
        // A width of 0 hides the line number margin while the switch is off.
        QCOMPARE(m_editor->marginWidth(0), 0);
        gutter->trigger();
        QVERIFY(m_editor->marginWidth(0) >= 20);
        m_page->Action(QStringLiteral("Wrap"))->trigger();
        m_window->findChild<QSpinBox *>(QStringLiteral("WrapSpinEdit"))->setValue(100);
        QCOMPARE(m_editor->edgeColumn(), 100);
        cleanup(); // the window keeps its state when it closes
        // Not init(), which would clear the settings and take a new folder, leaving the second
        // window nothing to restore.
        MakeWindow();
        QVERIFY(m_page->Action(QStringLiteral("Gutter"))->isChecked());
        QVERIFY(m_editor->marginWidth(0) >= 20);
        // The column can be set only while wrapping is on, so an enabled box shows that the Wrap
        // switch came back too.
        QVERIFY(m_window->findChild<QSpinBox *>(QStringLiteral("WrapSpinEdit"))->isEnabled());
        QCOMPARE(m_editor->edgeColumn(), 100);
        // The number in the box serves both the editor's edge line and the column at which tidying
        // wraps.
        QCOMPARE(m_page->TidySettings().WrapColumn, 100);
    }
};

QTEST_MAIN(TCodePageTest)
#include "codepage_test.moc"
