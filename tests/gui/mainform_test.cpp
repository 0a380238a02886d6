// The editor window on the main roads: opening, hiding, adding, sorting, moving, closing
// with unsaved files and dropping files, on a real display.

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <unistd.h>

#include "core/base/textutils.h"
#include "gui/app/mainform.h"
#include "gui/editing/confirmforms.h"
#include "gui/files/fileswiring.h"
#include "gui/model/csstree.h"
#include "gui/model/csstreemodel.h"

#include "guitesting.h"

using namespace vemora;

namespace {

// Answers the next modal dialog once it is up.
void AnswerNextDialog(std::function<void(QDialog *)> answer)
{
    // A modal dialog blocks the action that opens it, so the answer has to be queued before that
    // action is triggered; the zero timer then fires inside the dialog's own event loop. The
    // function is captured by copy because AnswerNextDialog has returned by then.
    QTimer::singleShot(0, qApp, [answer] {
        // Polls up to 200 times, 10 ms apart, so about two seconds for the dialog to come up.
        // QTest::qWait keeps events running meanwhile, which a plain sleep would not, and the
        // dialog needs them to appear.
        for (int i = 0; i < 200; ++i) {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                answer(dialog);
                return;
            }
            QTest::qWait(10);
        }
    });
}

} // namespace

// Each test gets a new window from init and loses it in cleanup, but the folder on disk is shared
// by the whole run. What one test writes is still there for the next, so every test uses file
// names of its own; a new test must do the same.
class TMainFormTest : public QObject
{
    Q_OBJECT

private:
    // Declared before the window so that it is destroyed after it: the folder outlives a window
    // that still works in it.
    QTemporaryDir m_dir;
    std::unique_ptr<TMainForm> m_window;

    // The item returned is the last one of the last folder, which is the sheet just opened as long
    // as new items are added at the end.
    TCSSNode *OpenSheet(const QString &name, const QByteArray &css) { return OpenSheetIn(*m_window, m_dir, name, css); }

private Q_SLOTS:
    // Sends the standard settings and data locations to Qt's test folders, so a run leaves the
    // user's own files alone. It must come before the first window is made.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        m_window = std::make_unique<TMainForm>(QStringLiteral(VEMORA_DATA_FOLDER), m_dir.path());
        m_window->show();
        m_window->activateWindow();
        // The tests depend on focus and on the state of actions, so none starts before the window
        // is both on screen and active.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QTest::qWait(50); // first activation: icons
    }
    // Replacing the callback matters for more than silence. Some tests leave modified sheets
    // behind and a callback that holds references to their local variables; those are gone by now,
    // and close() would call into them.
    void cleanup()
    {
        // Nothing is to be asked when the window goes.
        m_window->AskSaveChanges = [](const QString &) { return int(QMessageBox::No); };
        m_window->close();
        m_window.reset();
    }

    void CommandLineFileShowsItsItems()
    {
        // Two items at the top level are expected, the rule and the media block; the rule inside
        // the block counts as the block's child, not the sheet's.
        TCSSNode *sheet = OpenSheet(QStringLiteral("site/a.css"), "a { color: red }\n@media print { b { c: d } }\n");
        QVERIFY(sheet);
        QCOMPARE(m_window->Tree().Root()->ChildCount(), 1u);
        // A folder item is named by its full path with a closing slash.
        QCOMPARE(QString::fromStdString(std::string(m_window->Tree().Root()->Child(0)->Data.Name.View())),
                 m_dir.filePath(QStringLiteral("site/")));
        QCOMPARE(sheet->ChildCount(), 2u);
        QVERIFY(Child(sheet, "a"));
        QCOMPARE(m_window->CSSTree()->FocusedNode(), sheet);
        QCOMPARE(m_window->StatusText(0), QStringLiteral("a.css"));
        QCOMPARE(m_window->StatusText(1), QStringLiteral("Loaded"));
        QCOMPARE(m_window->windowTitle(), m_dir.filePath(QStringLiteral("site/a.css")));
    }

    void DeleteItemHidesTheRuleAndSaveDropsIt()
    {
        TCSSNode *sheet = OpenSheet(QStringLiteral("b.css"), "a { color: red }\nb { margin: 0 }\n");
        TCSSNode *rule = Child(sheet, "a");
        m_window->CSSTree()->FocusNode(rule);
        m_window->Action(QStringLiteral("CSSDeleteItem"))->trigger();
        // Deleting only hides the node, so the pointer stays valid and can still be asked. The
        // text leaves the file at the next save, which skips hidden nodes.
        QVERIFY(!rule->Visible());
        // The rule is the first child, hence row 0 under the sheet: the view has to hide the row
        // as well as the model marking the node.
        QVERIFY(m_window->CSSTree()->isRowHidden(0, m_window->CSSTree()->Model().IndexOf(sheet)));
        QCOMPARE(m_window->StatusText(1), QStringLiteral("Modified"));
        m_window->Action(QStringLiteral("CSSSaveFile"))->trigger();
        const QByteArray saved = ReadFile(m_dir.filePath(QStringLiteral("b.css")));
        QVERIFY2(!saved.contains("color"), saved.constData());
        QVERIFY(saved.contains("margin"));
        // The backup holds the file byte for byte as it was before the save, with the deleted rule
        // still in it.
        QCOMPARE(ReadFile(m_dir.filePath(QStringLiteral("b.css.bak"))), QByteArray("a { color: red }\nb { margin: 0 }\n"));
        QCOMPARE(m_window->StatusText(1), QStringLiteral("Saved"));
    }

    // A hard-linked file whose last save died half-way: opening it asks, and "Restore"
    // brings back the .bak text under every name. A .temp a killed save left is removed by
    // the next save, which says so in the status bar.
    void UnfinishedSaveIsAskedAndOldTempReported()
    {
        const QString path = m_dir.filePath(QStringLiteral("torn/a.css"));
        WriteFile(path, "a { color: bl");
        WriteFile(path + QStringLiteral(".bak"), "a { color: red }\n");
        WriteFile(path + QStringLiteral(".vemora-journal"), "vemora in-place save\n");
        const QString other = m_dir.filePath(QStringLiteral("torn/other.css"));
        // The link is made after the torn text is written, so both names share one file. A restore
        // that put a new file in place of a.css would leave other.css with the torn text, which
        // the check on it below would show.
        QVERIFY(::link(path.toLocal8Bit().constData(), other.toLocal8Bit().constData()) == 0);
        QString asked;
        // Set before the file is opened, because the question comes up during opening.
        m_window->FilesWiring()->AskUnfinishedSave = [&asked](const QString &message) {
            asked = message;
            return TUnfinishedAnswer::uaRestore;
        };
        // Opened directly and not through OpenSheet, which would first overwrite the torn text
        // this test needs.
        m_window->OpenArgument(path);
        QCoreApplication::processEvents();
        TCSSNode *sheet = m_window->Tree().Root()->LastChild()->LastChild();
        QVERIFY2(asked.contains(QStringLiteral("did not finish")) && asked.contains(path + QStringLiteral(".bak")),
                 qPrintable(asked));
        QVERIFY(Child(sheet, "a"));
        QCOMPARE(QString::fromStdString(Child(sheet, "a")->Child(0)->Data.Value.Str()), QStringLiteral("red"));
        QCOMPARE(ReadFile(other), QByteArray("a { color: red }\n"));
        QVERIFY(!QFile::exists(path + QStringLiteral(".vemora-journal")));

        const QString single = m_dir.filePath(QStringLiteral("torn/b.css"));
        WriteFile(single + QStringLiteral(".temp"), "half");
        // The sheet is saved without any edit. The leftover holds "half", four letters, which is
        // where the "(4 bytes)" in the status bar message comes from.
        OpenSheet(QStringLiteral("torn/b.css"), "b { margin: 0 }\n");
        m_window->Action(QStringLiteral("CSSSaveFile"))->trigger();
        QVERIFY(!QFile::exists(single + QStringLiteral(".temp")));
        QVERIFY2(m_window->statusBar()->currentMessage().contains(QStringLiteral("b.css.temp\" (4 bytes)")),
                 qPrintable(m_window->statusBar()->currentMessage()));
    }

    void AddCommentAndChangeMedia()
    {
        TCSSNode *sheet = OpenSheet(QStringLiteral("c.css"), "@media print { a { b: c } }\n");
        TCSSNode *media = sheet->Child(0);
        m_window->CSSTree()->FocusNode(media->Child(0));
        // Queued before the trigger below, which returns only when the dialog has been closed.
        AnswerNextDialog([](QDialog *dialog) {
            dialog->findChild<QPlainTextEdit *>(QStringLiteral("Memo"))->setPlainText(QStringLiteral("a note"));
            QCOMPARE(dialog->findChild<QPushButton *>(QStringLiteral("OkButton"))->text(), QStringLiteral("Add"));
            dialog->accept();
        });
        m_window->Action(QStringLiteral("CSSAddComment"))->trigger();
        // The user types the bare text and the action adds the comment marks. The new item goes
        // after the declaration already in the rule and takes the focus.
        QCOMPARE(media->Child(0)->LastChild()->Data.Name.View(), std::string_view("/*a note*/"));
        QCOMPARE(m_window->CSSTree()->FocusedNode(), media->Child(0)->LastChild());

        m_window->CSSTree()->FocusNode(media);
        AnswerNextDialog([](QDialog *dialog) {
            auto *form = qobject_cast<TMediaForm *>(dialog);
            QVERIFY(form);
            // The form opens with the item's present text, so an edit starts from what is there.
            QCOMPARE(form->Text(), QStringLiteral("@media print"));
            form->SetText(QStringLiteral("@media screen"));
            dialog->accept();
        });
        m_window->Action(QStringLiteral("CSSEdit"))->trigger();
        QCOMPARE(media->Data.Name.View(), std::string_view("@media screen"));
    }

    void SortItemAndMoveUp()
    {
        // Sorting puts the rules in order of name and the media block after them: z, @media x, b
        // becomes b, z, @media x. That leaves z at index 1, one step from the top for the move
        // that follows.
        TCSSNode *sheet = OpenSheet(QStringLiteral("d.css"), "z {}\n@media x {}\nb {}\n");
        m_window->CSSTree()->setFocus();
        m_window->CSSTree()->FocusNode(sheet);
        // Lets the change of focus be handled before the state of the action is read.
        QApplication::processEvents();
        QVERIFY(m_window->Action(QStringLiteral("CSSSort"))->isEnabled());
        m_window->Action(QStringLiteral("CSSSort"))->trigger();
        QCOMPARE(sheet->Child(0)->Data.Name.View(), std::string_view("b"));
        QCOMPARE(sheet->Child(2)->Data.Name.View(), std::string_view("@media x"));
        TCSSNode *z = sheet->Child(1);
        m_window->CSSTree()->FocusNode(z);
        m_window->Action(QStringLiteral("CSSMoveUp"))->trigger();
        // Nodes are compared by pointer: the move takes the same node from index 1 to 0 and does
        // not make a copy, so pointers held elsewhere stay good.
        QCOMPARE(sheet->Child(0), z);
        QCOMPARE(m_window->CSSTree()->FocusedNode(), z);
        // The view's current row is checked apart from the focused node, since the row index
        // changes with the move and both must name the same item.
        QCOMPARE(m_window->CSSTree()->currentIndex(), m_window->CSSTree()->Model().IndexOf(z));
    }

    void CloseAsksOncePerModifiedFileAndCancelKeepsAll()
    {
        TCSSNode *first = OpenSheet(QStringLiteral("e1.css"), "a { b: c }\n");
        TCSSNode *second = OpenSheet(QStringLiteral("e2.css"), "d { e: f }\n");
        TCSSNode *untouched = OpenSheet(QStringLiteral("e3.css"), "g { h: i }\n");
        Q_UNUSED(untouched);
        m_window->CSSTree()->FocusNode(first->Child(0));
        m_window->Action(QStringLiteral("CSSDeleteItem"))->trigger();
        m_window->CSSTree()->FocusNode(second->Child(0));
        m_window->Action(QStringLiteral("CSSDeleteItem"))->trigger();

        QStringList asked;
        m_window->AskSaveChanges = [&](const QString &path) {
            asked.append(path);
            // The path is appended first, so the size is 1 at the first question, answered No, and
            // 2 at the second, answered Cancel.
            return int(asked.size() == 1 ? QMessageBox::No : QMessageBox::Cancel);
        };
        QVERIFY(!m_window->close());
        QVERIFY(m_window->isVisible());
        // Two questions for three open sheets: the unedited one is not asked about.
        QCOMPARE(asked.size(), 2);
        QVERIFY(asked.at(0).endsWith(QStringLiteral("e1.css")));
        QVERIFY(asked.at(1).endsWith(QStringLiteral("e2.css")));
        QCOMPARE(ReadFile(m_dir.filePath(QStringLiteral("e1.css"))), QByteArray("a { b: c }\n"));
        QCOMPARE(ReadFile(m_dir.filePath(QStringLiteral("e2.css"))), QByteArray("d { e: f }\n"));
        // The No given for the first file is not carried out once a later answer cancels the
        // closing: its change is neither written nor dropped.
        QCOMPARE(first->Data.Status, std::uint8_t(fsModified));
    }

    // Reload drops unsaved changes only after the close query's question: Cancel keeps them,
    // No drops them, Yes saves them first.
    void ReloadAsksBeforeDroppingChanges()
    {
        const QString path = m_dir.filePath(QStringLiteral("r.css"));
        TCSSNode *sheet = OpenSheet(QStringLiteral("r.css"), "a { b: c }\nd { e: f }\n");
        QVERIFY(sheet);
        // Looks the rule up by name on each call, because a reload reads the sheet's content anew
        // and an older pointer to the rule may no longer hold. The sheet's own item stays the same
        // throughout.
        const auto deleteFirstRule = [&] {
            m_window->CSSTree()->FocusNode(Child(sheet, "a"));
            m_window->Action(QStringLiteral("CSSDeleteItem"))->trigger();
            QVERIFY(!Child(sheet, "a")->Visible());
        };
        deleteFirstRule();
        QStringList asked;
        // Captured by reference below, so assigning a new value changes the reply to the next
        // question.
        int answer = QMessageBox::Cancel;
        m_window->AskSaveChanges = [&](const QString &asking) {
            asked.append(asking);
            return answer;
        };
        QAction *reload = m_window->Action(QStringLiteral("CSSReloadFile"));
        reload->trigger();
        QCOMPARE(asked, QStringList{path});
        QVERIFY(!Child(sheet, "a")->Visible());
        QCOMPARE(m_window->StatusText(1), QStringLiteral("Modified"));

        answer = QMessageBox::No;
        reload->trigger();
        QCOMPARE(asked.size(), 2);
        QVERIFY(Child(sheet, "a")->Visible());
        QCOMPARE(m_window->StatusText(1), QStringLiteral("Loaded"));
        QCOMPARE(ReadFile(path), QByteArray("a { b: c }\nd { e: f }\n"));

        // Nothing unsaved: no question.
        reload->trigger();
        QCOMPARE(asked.size(), 2);

        deleteFirstRule();
        answer = QMessageBox::Yes;
        reload->trigger();
        QCOMPARE(asked.size(), 3);
        // After Yes the rule is gone altogether, not just hidden: the save left it out of the file
        // and the reload read that file.
        QVERIFY(!Child(sheet, "a"));
        QVERIFY(!ReadFile(path).contains("b: c"));
        QCOMPARE(m_window->StatusText(1), QStringLiteral("Loaded"));
    }

    void WindowTextsReadWell()
    {
        // A comment shows its first words; its hint keeps the whole text.
        TCSSNode *sheet = OpenSheet(QStringLiteral("texts.css"), "/**\n * Buttons\n */\na {}\n");
        m_window->CSSTree()->ExpandNode(sheet);
        const QModelIndex comment = m_window->CSSTree()->Model().IndexOf(sheet->Child(0));
        QCOMPARE(comment.data().toString(), QStringLiteral("Buttons"));
        QVERIFY(comment.data(Qt::ToolTipRole).toString().startsWith(QStringLiteral("/**")));

        // Keypad keys as a user reads them; buttons show the caption alone.
        const struct
        {
            const char *action;
            // The tab parts the caption from the shortcut, which a menu shows in a column of its
            // own.
            const char *menuText;
            const char *caption;
        } keys[] = {{"FullExpand", "Expand\tCtrl+Num+", "Expand"}, {"FullCollapse", "Collapse\tCtrl+Num-", "Collapse"}};
        for (const auto &row : keys) {
            QAction *action = m_window->Action(QLatin1String(row.action));
            QCOMPARE(action->text(), QLatin1String(row.menuText));
            QCOMPARE(action->iconText(), QLatin1String(row.caption));
        }
        auto *clean = m_window->findChild<QAction *>(QStringLiteral("Clear"));
        QVERIFY(clean);
        QVERIFY(clean->toolTip().contains(QStringLiteral("HTML Tidy")));
        QCOMPARE(m_window->findChild<QAction *>(QStringLiteral("SpecialsSymbols"))->text(), QStringLiteral("Special Symbols"));

        // A question can be cancelled, and its title is not cut off.
        AnswerNextDialog([](QDialog *dialog) {
            QVERIFY(dialog->width() > dialog->fontMetrics().horizontalAdvance(dialog->windowTitle()));
            auto *cancel = dialog->findChild<QPushButton *>(QStringLiteral("CancelButton"));
            QVERIFY(cancel);
            cancel->click();
        });
        m_window->Action(QStringLiteral("CSSClearProject"))->trigger();
        // The folder of the opened sheet is still there, so Cancel left the project as it was.
        QCOMPARE(m_window->Tree().Root()->ChildCount(), 1u);
    }

    void OptionsReachTheTree()
    {
        TOptions &options = m_window->Options();
        options.Colors.SelectorColor = ColorFromRGB(0x12, 0x34, 0x56);
        options.Trees.NodeHeight = 25;
        options.Trees.LineShow = false;
        // Changing the options alone does not reach the tree; this call hands them on.
        m_window->SetFromOptions();
        const TTreeLook &look = m_window->CSSTree()->Look();
        QCOMPARE(look.Selector, QColor(0x12, 0x34, 0x56));
        QCOMPARE(look.NodeHeight, 25);
        QVERIFY(!look.LineShow);
        TCSSNode *sheet = OpenSheet(QStringLiteral("f.css"), "a {}\n");
        const QModelIndex index = m_window->CSSTree()->Model().IndexOf(sheet->Child(0));
        // A row under a collapsed parent has no rectangle, so the sheet is expanded before the
        // height is measured.
        m_window->CSSTree()->ExpandNode(sheet);
        QCOMPARE(m_window->CSSTree()->visualRect(index).height(), 25);
    }

    void DroppingTwoFilesFromDifferentFolders()
    {
        const QString one = m_dir.filePath(QStringLiteral("one/x.css"));
        const QString two = m_dir.filePath(QStringLiteral("two/y.css"));
        WriteFile(one, "x {}\n");
        WriteFile(two, "y {}\n");
        // Both files dropped together go under the folder of the first one. The second is named
        // relative to it, so two/y.css becomes ../two/y.css under one/, and no second folder item
        // is made.
        m_window->DropPaths({one, two});
        TCSSNode *root = m_window->Tree().Root();
        QCOMPARE(root->ChildCount(), 1u);
        TCSSNode *folder = root->Child(0);
        QCOMPARE(folder->ChildCount(), 2u);
        QCOMPARE(folder->Child(0)->Data.Name.View(), std::string_view("x.css"));
        QCOMPARE(folder->Child(1)->Data.Name.View(), std::string_view("../two/y.css"));
        QCOMPARE(m_window->CSSTree()->FocusedNode(), folder->Child(1));
    }

    // The window takes local files from the file manager's drag and drop; other addresses
    // are passed over.
    void DroppingOnTheWindowAddsTheLocalFiles()
    {
        const QString path = m_dir.filePath(QStringLiteral("dropped/z.css"));
        WriteFile(path, "z {}\n");
        QMimeData data;
        // One web address and one local file in the same drop: the drag must still be accepted,
        // and only the local file may become an item.
        data.setUrls({QUrl(QStringLiteral("https://example.org/a.css")), QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // A drag enters before it drops, and the events are sent in that order. sendEvent returns
        // after handling, so data and events can live on the stack.
        QCoreApplication::sendEvent(m_window.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_window.get(), &drop);
        QVERIFY(drop.isAccepted());
        TCSSNode *root = m_window->Tree().Root();
        QCOMPARE(root->ChildCount(), 1u);
        QCOMPARE(root->Child(0)->ChildCount(), 1u);
        QCOMPARE(m_window->CSSTree()->FocusedNode(), root->Child(0)->Child(0));
        QCOMPARE(m_window->StatusText(0), QStringLiteral("z.css"));
    }
};

// Makes the application object and runs the private slots in order of declaration, with init and
// cleanup around each test. The moc include after it is needed because the Q_OBJECT class stands
// in a source file.
QTEST_MAIN(TMainFormTest)
#include "mainform_test.moc"
