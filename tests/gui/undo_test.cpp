// Taking changes back on a real display: the code view's commands are one step of the file's
// history whether Ctrl+Z is pressed in the tree, the Edit menu or the code view; Sort keeps a
// shorthand as written; items left empty are never saved; a comment cannot end early; a
// deleted file item comes back with its unsaved changes.

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "gui/app/mainform.h"
#include "gui/code/codeeditor.h"
#include "gui/code/codepage.h"
#include "gui/model/csstree.h"

#include "guitesting.h"

using namespace vemora;

namespace {

QByteArray EditorBytes(TCodeEditor *editor)
{
    const std::string_view text = editor->TextView();
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

class TUndoTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TMainForm> m_window;

    TCSSNode *Open(const QString &name, const QByteArray &bytes)
    {
        WriteFile(m_dir->filePath(name), bytes);
        m_window->OpenArgument(m_dir->filePath(name));
        QCoreApplication::processEvents();
        return m_window->CSSTree()->FocusedNode();
    }
    QByteArray Saved(const QString &name)
    {
        m_window->Action(QStringLiteral("CSSSaveFile"))->trigger();
        QCoreApplication::processEvents();
        return ReadFile(m_dir->filePath(name));
    }
    TCodeEditor *ShowCodePage()
    {
        TCodePage *page = m_window->CodePage();
        m_window->findChild<QTabWidget *>(QStringLiteral("MainPageControl"))->setCurrentWidget(page);
        QCoreApplication::processEvents();
        return page->Editor();
    }
    // A key pressed in the tree, with the item focused there first.
    void KeyInTree(TCSSNode *item, Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        TCSSTree *tree = m_window->CSSTree();
        tree->setFocus();
        if (item)
            tree->FocusNode(item);
        QCoreApplication::processEvents();
        QTest::keyClick(tree, key, modifiers);
        QCoreApplication::processEvents();
    }
    void KeyInFocus(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, key, modifiers);
        QCoreApplication::processEvents();
    }

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        QSettings(QStringLiteral("Vemora"), QStringLiteral("Storage")).clear();
        m_dir = std::make_unique<QTemporaryDir>();
        m_window = std::make_unique<TMainForm>(QStringLiteral(VEMORA_DATA_FOLDER), m_dir->path());
        m_window->show();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QTest::qWait(50); // first activation: icons
    }
    void cleanup()
    {
        m_window->AskSaveChanges = [](const QString &) { return int(QMessageBox::No); };
        m_window->close();
        m_window.reset();
    }

    void FormatIsOneStepWhereverItIsTakenBack()
    {
        const QByteArray css = "div { color: red }\np { margin: 0 }\n";
        TCSSNode *sheet = Open(QStringLiteral("f.css"), css);
        QVERIFY(sheet);
        TCodeEditor *editor = ShowCodePage();
        QCOMPARE(EditorBytes(editor), css);
        m_window->CodePage()->Action(QStringLiteral("CSSFormat"))->trigger();
        const QByteArray formatted = EditorBytes(editor);
        QVERIFY(formatted != css);
        QCOMPARE(m_window->StatusText(1), QStringLiteral("Modified"));

        // From the tree: one Ctrl+Z, and the file is as it was read.
        KeyInTree(sheet, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(EditorBytes(editor), css);
        QCOMPARE(m_window->StatusText(1), QStringLiteral("Loaded"));
        // The Edit menu's Redo, then Ctrl+Z in the code view itself.
        m_window->Action(QStringLiteral("RedoAction"))->trigger();
        QCoreApplication::processEvents();
        QCOMPARE(EditorBytes(editor), formatted);
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
        QCoreApplication::processEvents();
        QCOMPARE(EditorBytes(editor), css);
        QCOMPARE(Saved(QStringLiteral("f.css")), css);

        // Typing before a Format is a step of its own, also past the editor's own undo.
        editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0UL);
        QTest::keyClicks(editor, QStringLiteral("b,"));
        QCoreApplication::processEvents();
        m_window->CodePage()->Action(QStringLiteral("CSSFormat"))->trigger();
        QVERIFY(EditorBytes(editor).startsWith("b,"));
        QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
        QCoreApplication::processEvents();
        QCOMPARE(EditorBytes(editor), "b," + css);
        m_window->Action(QStringLiteral("UndoAction"))->trigger();
        QCoreApplication::processEvents();
        QCOMPARE(EditorBytes(editor), css);
        QCOMPARE(sheet->Child(0)->Data.Name.View(), std::string_view("div"));
    }

    void CleanSourceCodeIsTakenBackWithOneUndo()
    {
        const QByteArray page = "<html><head><title>t</title></head><body><p>a<p>b</body></html>\n";
        TCSSNode *document = Open(QStringLiteral("p.html"), page);
        QVERIFY(document);
        TCodeEditor *editor = ShowCodePage();
        QCOMPARE(EditorBytes(editor), page);
        m_window->CodePage()->Action(QStringLiteral("Clear"))->trigger();
        QCoreApplication::processEvents();
        if (EditorBytes(editor) == page)
            QSKIP("Tidy left this page as it was");
        QCOMPARE(m_window->StatusText(1), QStringLiteral("Modified"));
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
        QCoreApplication::processEvents();
        QCOMPARE(EditorBytes(editor), page);
        QCOMPARE(m_window->StatusText(1), QStringLiteral("Loaded"));
        // And again from the tree after a redo.
        m_window->Action(QStringLiteral("RedoAction"))->trigger();
        QVERIFY(EditorBytes(editor) != page);
        KeyInTree(document, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(EditorBytes(editor), page);
    }

    void ExcludeInnerStyleIsOneStep()
    {
        const QByteArray page = "<html><head><style>p { color: red }</style></head><body><p>a</p></body></html>\n";
        TCSSNode *document = Open(QStringLiteral("x.html"), page);
        QVERIFY(document);
        QVERIFY(document->ChildCount() > 0);
        m_window->CodePage()->Action(QStringLiteral("CSSExcludeStyle"))->trigger();
        QCoreApplication::processEvents();
        QCOMPARE(document->Data.Status, std::uint8_t{fsModified});
        KeyInTree(nullptr, Qt::Key_Z, Qt::ControlModifier);
        // The page has its style back, and the new sheet holds nothing to save.
        QCOMPARE(document->Data.Status, std::uint8_t{fsLoaded});
        for (TCSSNode *child : document->Children())
            if (child->Data.Kind == nkCSSFile)
                QCOMPARE(child->ChildCount(), 0u);
        m_window->CSSTree()->FocusNode(document);
        QCOMPARE(Saved(QStringLiteral("x.html")), page);
    }

    void SortKeepsTheShorthandAndUndoBringsItBack()
    {
        const QByteArray css = "a {\n  padding: 3rem 1rem;\n  color: red;\n}\n";
        TCSSNode *sheet = Open(QStringLiteral("s.css"), css);
        QVERIFY(sheet);
        TCSSNode *rule = sheet->Child(0);
        QCOMPARE(rule->ChildCount(), 5u);
        KeyInTree(rule, Qt::Key_A, Qt::AltModifier);
        QCOMPARE(rule->Child(0)->Data.Name.View(), std::string_view("color"));
        QCOMPARE(Saved(QStringLiteral("s.css")), QByteArray("a {\n  color: red;\n  padding: 3rem 1rem;\n}\n"));
        KeyInTree(nullptr, Qt::Key_Z, Qt::ControlModifier);
        rule = sheet->Child(0);
        QCOMPARE(rule->Child(0)->Data.Name.View(), std::string_view("padding-top"));
        QCOMPARE(rule->Child(0)->Data.Grouped, std::uint8_t{3});
        QCOMPARE(Saved(QStringLiteral("s.css")), css);
    }

    void ItemsLeftEmptyAreNeverSaved()
    {
        const QByteArray css = "a { color: red }\n";
        TCSSNode *sheet = Open(QStringLiteral("e.css"), css);
        QVERIFY(sheet);
        TCSSNode *rule = sheet->Child(0);
        // Add Selector, then Escape from the selector field.
        KeyInTree(sheet, Qt::Key_S, Qt::AltModifier);
        QCOMPARE(sheet->ChildCount(), 2u);
        KeyInFocus(Qt::Key_Escape);
        QCOMPARE(Saved(QStringLiteral("e.css")), css);
        // Add Property, then Escape from the property field.
        KeyInTree(rule, Qt::Key_P, Qt::AltModifier);
        QCOMPARE(rule->ChildCount(), 2u);
        KeyInFocus(Qt::Key_Escape);
        QCOMPARE(Saved(QStringLiteral("e.css")), css);
        // Leaving them takes them out of the tree.
        m_window->CSSTree()->FocusNode(sheet);
        QCoreApplication::processEvents();
        QCOMPARE(rule->ChildCount(), 1u);
        QCOMPARE(sheet->ChildCount(), 1u);
        QCOMPARE(Saved(QStringLiteral("e.css")), css);
    }

    void DeletedModifiedSheetComesBackWithItsChanges()
    {
        const QByteArray css = "div { color: red }\np { margin: 0 }\n";
        TCSSNode *sheet = Open(QStringLiteral("d.css"), css);
        QVERIFY(sheet);
        TCSSNode *folder = sheet->Parent();
        TCodeEditor *editor = ShowCodePage();
        m_window->CodePage()->Action(QStringLiteral("CSSFormat"))->trigger();
        QCoreApplication::processEvents();
        const QByteArray formatted = EditorBytes(editor);
        QVERIFY(formatted != css);
        QCOMPARE(sheet->Data.Status, std::uint8_t{fsModified});

        // Delete Item asks about the changes; "No" lets the item go, nothing on disk changes.
        QStringList asked;
        m_window->AskSaveChanges = [&asked](const QString &path) {
            asked.append(path);
            return int(QMessageBox::No);
        };
        m_window->CSSTree()->setFocus();
        m_window->CSSTree()->FocusNode(sheet);
        m_window->Action(QStringLiteral("CSSDeleteItem"))->trigger();
        QCoreApplication::processEvents();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(folder->ChildCount(), 0u);
        QCOMPARE(ReadFile(m_dir->filePath(QStringLiteral("d.css"))), css);

        // One Ctrl+Z in the tree: the item is back in its place, modified, with its text.
        KeyInTree(nullptr, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(folder->ChildCount(), 1u);
        sheet = folder->Child(0);
        QCOMPARE(sheet->Data.Name.View(), std::string_view("d.css"));
        QCOMPARE(sheet->Data.Status, std::uint8_t{fsModified});
        QCOMPARE(m_window->CSSTree()->FocusedNode(), sheet);
        // Redo from the Edit menu takes it out again without a question, undo brings it back.
        m_window->Action(QStringLiteral("RedoAction"))->trigger();
        QCoreApplication::processEvents();
        QCOMPARE(folder->ChildCount(), 0u);
        m_window->Action(QStringLiteral("UndoAction"))->trigger();
        QCoreApplication::processEvents();
        QCOMPARE(folder->ChildCount(), 1u);
        QCOMPARE(asked.size(), 1);
        sheet = folder->Child(0);
        m_window->CSSTree()->FocusNode(sheet);
        QCoreApplication::processEvents();
        QCOMPARE(Saved(QStringLiteral("d.css")), formatted);
        // The text's own history came back with it: Format is taken back as well.
        KeyInTree(sheet, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Saved(QStringLiteral("d.css")), css);
    }

    void FileAddedToTheProjectIsTakenBackAndSharesItsText()
    {
        const QByteArray css = "a { color: red }\n";
        WriteFile(m_dir->filePath(QStringLiteral("l.css")), css);
        const QByteArray page = "<html><head><link rel=\"stylesheet\" href=\"l.css\"></head><body></body></html>\n";
        TCSSNode *document = Open(QStringLiteral("p.html"), page);
        QVERIFY(document);
        TCSSNode *folder = document->Parent();
        // The sheet dropped from the file manager is a second item of the linked file.
        m_window->DropPaths({m_dir->filePath(QStringLiteral("l.css"))});
        QCoreApplication::processEvents();
        QCOMPARE(folder->ChildCount(), 2u);
        TCSSNode *dropped = folder->Child(1);
        KeyInTree(dropped, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(folder->ChildCount(), 1u);
        m_window->Action(QStringLiteral("RedoAction"))->trigger();
        QCoreApplication::processEvents();
        QCOMPARE(folder->ChildCount(), 2u);
        dropped = folder->Child(1);
        QCOMPARE(dropped->Data.Name.View(), std::string_view("l.css"));
        // The item made again is a copy of the linked sheet like the first: an edit through
        // the page's item shows in it.
        m_window->CSSTree()->ExpandNode(document);
        QCoreApplication::processEvents();
        TCSSNode *linked = nullptr;
        for (TCSSNode *child : document->Children())
            if (child->Data.Kind == nkCSSFile)
                linked = child;
        QVERIFY(linked);
        if (!linked->ContentLoaded() || !dropped->ContentLoaded()) {
            m_window->CSSTree()->FocusNode(dropped);
            m_window->CSSTree()->ExpandNode(dropped);
            m_window->CSSTree()->FocusNode(linked);
            m_window->CSSTree()->ExpandNode(linked);
            QCoreApplication::processEvents();
        }
        QVERIFY(linked->ContentLoaded());
        QVERIFY(linked->ChildCount() > 0);
        m_window->CSSTree()->FocusNode(linked);
        TCodeEditor *editor = ShowCodePage();
        m_window->CodePage()->Action(QStringLiteral("CSSFormat"))->trigger();
        QCoreApplication::processEvents();
        const QByteArray formatted = EditorBytes(editor);
        QVERIFY(formatted != css);
        QTRY_COMPARE(dropped->Data.Status, std::uint8_t{fsModified});
        m_window->CSSTree()->FocusNode(dropped);
        QCoreApplication::processEvents();
        QCOMPARE(Saved(QStringLiteral("l.css")), formatted);
    }

    void CommentThatWouldEndEarlyIsRefused()
    {
        const QByteArray css = "a { color: red }\n";
        TCSSNode *sheet = Open(QStringLiteral("c.css"), css);
        QVERIFY(sheet);
        // The comment dialog, then the message: answered one after the other as they come up.
        QString message;
        QTimer answers;
        answers.setInterval(20);
        connect(&answers, &QTimer::timeout, this, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
                message = box->text();
                answers.stop();
            } else if (auto *memo = dialog->findChild<QPlainTextEdit *>(QStringLiteral("Memo"))) {
                memo->setPlainText(QStringLiteral("Card styles */ .x{color:red} /*"));
            }
            dialog->accept();
        });
        answers.start();
        KeyInTree(sheet->Child(0), Qt::Key_C, Qt::AltModifier);
        QVERIFY2(message.contains(QStringLiteral("*/")), qPrintable(message));
        QCOMPARE(sheet->ChildCount(), 1u);
        QCOMPARE(sheet->Child(0)->ChildCount(), 1u);
        QCOMPARE(m_window->StatusText(1), QStringLiteral("Loaded"));
        QCOMPARE(Saved(QStringLiteral("c.css")), css);
    }
};

QTEST_MAIN(TUndoTest)
#include "undo_test.moc"
