// The problems in the window, on a real sheet with planted faults: the Problems page with its
// counts, filter and double-click, the status bar and the code view's underlines, a value
// typed that mends a fault, and a rule turned off in the rules dialog and kept in the
// options file.

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QDialog>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include "core/base/paths.h"
#include "core/settings/optionsstream.h"
#include "gui/app/mainform.h"
#include "gui/app/problemswiring.h"
#include "gui/code/codeeditor.h"
#include "gui/code/codepage.h"
#include "gui/editing/editbar.h"
#include "gui/editing/problemspage.h"
#include "gui/model/csstree.h"
#include "gui/settings/desktopoptions.h"

#include "guitesting.h"

using namespace vemora;

namespace {

// Three faults a browser drops and one overridden longhand, after a real sheet.
const QByteArray kPlanted = "\n.planted { colr: red; width: red; padding-left: 0; padding: 1px }\n"
                            "@medai screen { p { color: blue } }\n";

} // namespace

// Qt Test runs each private slot below as one test, with init() before it and cleanup() after it,
// so every test gets its own window, temporary folder and freshly planted sheet. No test may count
// on what another one edited or switched off.
class TProblemsTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared after m_dir so that it is destroyed first, while the folder holding its open sheet
    // still exists.
    std::unique_ptr<TMainForm> m_window;
    // Borrowed from the window's tree and set anew by init(); it must not be used once m_window is
    // reset.
    TCSSNode *m_sheet = nullptr;

    TProblemsWiring &Problems() { return *m_window->ProblemsWiring(); }
    TProblemsPage *Page() { return Problems().Page(); }
    // The planted rule's declaration named name.
    TCSSNode *Planted(std::string_view name)
    {
        // Looks only at the sheet's direct children, so a .planted rule nested in an at-rule would
        // not be found. Callers fetch the declaration again after an edit instead of keeping the
        // pointer.
        for (TCSSNode *rule : m_sheet->Children())
            if (rule->Data.Name.View() == ".planted")
                return Child(rule, name);
        return nullptr;
    }
    // Flattens the two-level list, files above and their problems below, into the rule names of
    // column 1. The order is the displayed one, so comparing the result checks the sorting too.
    // Hidden items are not skipped, so a filter has to take rows out of the list, not just hide
    // them.
    QStringList Rows()
    {
        QStringList rows;
        QTreeWidget *list = Page()->List();
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            for (int j = 0; j < list->topLevelItem(i)->childCount(); ++j)
                rows << list->topLevelItem(i)->child(j)->text(1);
        return rows;
    }

private Q_SLOTS:
    // Runs once, before the first init(), so that QStandardPaths already gives its test locations
    // when the options places are first asked for.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        QSettings(QStringLiteral("Vemora"), QStringLiteral("Storage")).clear();
        // An options file left by an interrupted run could still have a rule turned off, and the
        // expected rows would then differ. It has to go before the window is built.
        QFile::remove(QString::fromStdString(ChooseOptionsFile(DesktopOptionsPlaces(QStringLiteral(VEMORA_DATA_FOLDER)))));
        m_dir = std::make_unique<QTemporaryDir>();
        m_window = std::make_unique<TMainForm>(QStringLiteral(VEMORA_DATA_FOLDER), m_dir->path());
        m_window->show();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QTest::qWait(50); // first activation: icons
        const QString path = m_dir->filePath(QStringLiteral("site.css"));
        // The planted text goes after the corpus sheet, so its line numbers depend on the length
        // of that file and on the newline that begins kPlanted.
        WriteFile(path, ReadFile(QStringLiteral(VEMORA_CORPUS "/normalize-8.0.1.css")) + kPlanted);
        m_window->OpenArgument(path);
        QCoreApplication::processEvents();
        // Relies on OpenArgument() leaving the opened sheet focused in the tree.
        m_sheet = m_window->CSSTree()->FocusedNode();
        QVERIFY(m_sheet && m_sheet->ContentLoaded());
        // Comes last because the tests read the rows straight away, without waiting.
        Problems().Finish();
    }
    void cleanup()
    {
        // Answers No in place of the question about unsaved changes, so that closing after a test
        // that edited the sheet does not wait for a user.
        m_window->AskSaveChanges = [](const QString &) { return int(QMessageBox::No); };
        m_window->close();
        m_window.reset();
        // The options file the rules dialog saved is no other test's.
        QFile::remove(QString::fromStdString(ChooseOptionsFile(DesktopOptionsPlaces(QStringLiteral(VEMORA_DATA_FOLDER)))));
    }

    void PageListsSortedRowsWithCountsAndFilters()
    {
        // The rows follow the sheet: colr, width: red, the padding-left that the later padding
        // overrides, then @medai on the next line.
        QCOMPARE(Rows(), (QStringList{"unknown-property", "invalid-value", "overridden", "unknown-at-rule"}));
        QTreeWidget *list = Page()->List();
        QCOMPARE(list->topLevelItemCount(), 1);
        QVERIFY2(list->topLevelItem(0)->text(0).endsWith("site.css  (3 errors, 1 warning, 0 infos)"),
                 qPrintable(list->topLevelItem(0)->text(0)));
        // Line and column count from one: ".planted { " takes 11 characters, so colr starts at
        // column 12. Another corpus file would move the 351.
        QCOMPARE(list->topLevelItem(0)->child(0)->text(0), QStringLiteral("351:12"));
        auto *tabs = m_window->findChild<QTabWidget *>(QStringLiteral("MainPageControl"));
        QCOMPARE(tabs->tabText(tabs->indexOf(Page())), QStringLiteral("Problems (4)"));

        // This choice drops "overridden", the one warning, and leaves the three errors counted in
        // the heading above.
        Page()->findChild<QComboBox *>(QStringLiteral("ProblemsSeverity"))->setCurrentIndex(2);
        QCOMPARE(Rows(), (QStringList{"unknown-property", "invalid-value", "unknown-at-rule"}));

        // Activating a row (a double-click, Enter) focuses the item in the project tree, and
        // the status bar says why.
        tabs->setCurrentWidget(Page());
        QTest::qWait(100); // the page is laid out and filled
        // Taken after the filter has changed the list; index 1 is the invalid-value row, the one
        // for width.
        QTreeWidgetItem *row = list->topLevelItem(0)->child(1);
        // The signal is emitted directly because which mouse click activates an item depends on
        // the platform's style.
        Q_EMIT list->itemActivated(row, 0);
        QCoreApplication::processEvents();
        TCSSNode *focused = m_window->CSSTree()->FocusedNode();
        QVERIFY2(focused == Planted("width"),
                 focused ? focused->Data.Name.Str().c_str() : "nothing focused");
        QVERIFY2(m_window->StatusText(2).contains("invalid-value"), qPrintable(m_window->StatusText(2)));
    }

    void EditsAreFollowedAndTheCodeViewUnderlines()
    {
        // A value typed into the edit bar mends a fault at once.
        m_window->CSSTree()->setFocus();
        m_window->CSSTree()->FocusNode(Planted("width"));
        m_window->Action(QStringLiteral("CSSEdit"))->trigger();
        // Selecting the old value makes the typed text replace "red" instead of being added to it.
        m_window->EditBar()->ValueEdit()->Line()->selectAll();
        // The keys go to whichever widget has the focus, so this also checks that the CSSEdit
        // action moved it to the value field. No Enter is sent: the value has to reach the node as
        // it is typed.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("10px"));
        QCoreApplication::processEvents();
        QCOMPARE(Planted("width")->Data.Value.View(), std::string_view("10px"));
        // The list may catch up only after further events, so the comparison is retried until it
        // holds or times out. Only invalid-value leaves, since 10px is a valid width.
        QTRY_COMPARE(Rows(), (QStringList{"unknown-property", "overridden", "unknown-at-rule"}));

        // The code view of the sheet underlines each fault; resting on one says it.
        m_window->CSSTree()->FocusNode(m_sheet);
        auto *tabs = m_window->findChild<QTabWidget *>(QStringLiteral("MainPageControl"));
        tabs->setCurrentWidget(m_window->CodePage());
        QCoreApplication::processEvents();
        Problems().Finish();
        TCodeEditor *editor = m_window->CodePage()->Editor();
        // A view, not a copy: the offsets found in it hold only while the editor's text stays
        // unchanged.
        const std::string_view text = editor->TextView();
        const std::size_t colr = text.find("colr:");
        QVERIFY(colr != std::string_view::npos);
        // One past the start lands inside the word, clear of any doubt about the edges of the
        // underline.
        QVERIFY2(editor->MarkMessage(colr + 1).contains("colr"), qPrintable(editor->MarkMessage(colr + 1)));
        QVERIFY(editor->MarkMessage(text.find("@medai") + 2).contains("unknown-at-rule"));
        // The word is first met in the corpus part of the sheet, where no fault is expected, so
        // there must be no message.
        QVERIFY(editor->MarkMessage(text.find("normalize")).isEmpty());
    }

    void RuleTurnedOffIsKeptInTheOptionsFile()
    {
        // Queued before the click below, because the modal dialog keeps click() from returning.
        // The dialog's own event loop runs this, and accept() then lets the test go on.
        QTimer::singleShot(0, this, [] {
            auto *form = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(form);
            auto *table = form->findChild<QTableWidget *>(QStringLiteral("ProblemRulesTable"));
            QVERIFY(table);
            // The rule is found by its name, so the order of the table's rows does not matter.
            for (int row = 0; row < table->rowCount(); ++row)
                if (table->item(row, 0)->text() == QStringLiteral("unknown-property"))
                    table->item(row, 0)->setCheckState(Qt::Unchecked);
            form->accept();
        });
        Page()->findChild<QPushButton *>(QStringLiteral("ProblemRulesButton"))->click();
        Problems().Finish();
        QCOMPARE(Rows(), (QStringList{"invalid-value", "overridden", "unknown-at-rule"}));

        TOptions read;
        // Reads into a separate TOptions through the same places the desktop uses, so the checks
        // below see what was written to disk, not what the window holds in memory.
        const TOptionsLoad load =
            LoadOptions(read, DesktopOptionsPlaces(QStringLiteral(VEMORA_DATA_FOLDER)), DesktopDefaultOptions());
        QCOMPARE(int(load.Source), int(TOptionsSource::osFile));
        // A single entry means that only the changed rule is stored; the rules left checked add
        // nothing to the file.
        QCOMPARE(read.Problems.size(), std::size_t(1));
        QCOMPARE(read.Problems[0].Rule, std::string("unknown-property"));
        QVERIFY(!read.Problems[0].Enabled);
    }
};

// Supplies main() with the application object that widgets need. The moc file is included after it
// because the Q_OBJECT class is declared in this source file, not in a header.
QTEST_MAIN(TProblemsTest)
#include "problems_test.moc"
