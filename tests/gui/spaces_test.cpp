// The knowledge spaces in the window: ticking properties and selectors changes the focused
// rule and style, drags between the spaces and the project tree record and combine, on a
// real display.

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QMimeData>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "core/themes/themespace.h"
#include "gui/app/mainform.h"
#include "gui/editing/csstreedrops.h"
#include "gui/editing/quicktoolbar.h"
#include "gui/model/csstree.h"
#include "gui/model/csstreemodel.h"
#include "gui/themes/propertypage.h"
#include "gui/themes/selectorpage.h"
#include "gui/themes/spacetree.h"
#include "gui/themes/spacetreedelegate.h"
#include "gui/themes/themetreemodel.h"
#include "gui/themes/valuesetspage.h"
#include "gui/pickers/colorpage.h"
#include "gui/pickers/filepage.h"
#include "gui/pickers/fontpage.h"
#include "gui/pickers/pickertree.h"

#include "guitesting.h"
#include "spacetesting.h"

using namespace vemora;

namespace {

// An in-place editor of the view has the keyboard.
bool Editing(QAbstractItemView *view)
{
    // The view itself is ruled out by name, so a tree that merely has keyboard focus does not
    // count. Only focus on a widget inside it, as an open name editor is, gives true. With no
    // focus widget at all the result is false.
    QWidget *focus = QApplication::focusWidget();
    return focus && focus != view && view->isAncestorOf(focus);
}

// The items below a node with their values and whether they show, one a line.
std::string Items(TCSSNode *node)
{
    // Each visited node gives one line, name:value, with a leading "-" when it is hidden; a
    // visible margin of 0 reads "margin:0" and a hidden one "-margin:0". Depth is not written, so
    // two trees that differ only in nesting can give the same text.
    std::string out;
    TProjectTree::Walk(node, [&out](TCSSNode *n) {
        out.append(n->Visible() ? "" : "-").append(n->Data.Name.View()).append(":").append(n->Data.Value.View());
        out += '\n';
        return true;
    });
    return out;
}

} // namespace

// Each test gets a new window, made in init and destroyed in cleanup, while the folder lives as
// long as the test object. Sheets written by earlier tests stay on disk, so a new test needs a
// file name of its own.
class TSpacesTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TMainForm> m_window;

    TCSSNode *OpenSheet(const QString &name, const QByteArray &css) { return OpenSheetIn(*m_window, m_dir, name, css); }
    // Takes a direct page of the main tab control; setCurrentWidget does not switch to a widget
    // nested deeper. Events are processed before returning so that the page is up before a test
    // asks its tree for cell positions.
    void ShowPage(QWidget *page)
    {
        auto *pages = m_window->findChild<QTabWidget *>(QStringLiteral("MainPageControl"));
        pages->setCurrentWidget(page);
        QApplication::processEvents();
    }

private Q_SLOTS:
    // Runs once, before the first window exists: in test mode QStandardPaths hands out separate
    // locations, which keeps the user's own settings and data out of the tests.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        m_window = std::make_unique<TMainForm>(QStringLiteral(VEMORA_DATA_FOLDER), m_dir.path());
        // The tests aim clicks and drops at the centre of a cell in viewport coordinates, so the
        // row in question has to lie inside the visible part of its tree.
        m_window->resize(1400, 900);
        m_window->show();
        m_window->activateWindow();
        // Being exposed is not enough: the tests look up theme entries at once, so the wait below
        // goes on until the first top node has children too. Its left side also guards
        // FirstChild() against a root that is still empty.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // First activation reads the themes.
        QTRY_VERIFY(m_window->PropertyThemes().Root()->ChildCount() > 0
                    && m_window->PropertyThemes().Root()->FirstChild()->ChildCount() > 0);
    }
    void cleanup()
    {
        // Has to come before close(): many tests leave a modified sheet behind, and the closing
        // window would ask about it. No lets the edits go, so nobody has to answer a dialog.
        m_window->AskSaveChanges = [](const QString &) { return int(QMessageBox::No); };
        m_window->close();
        m_window.reset();
    }

    void TickingColorAddsTheDeclarationAndUntickingHidesIt()
    {
        TCSSNode *sheet = OpenSheet(QStringLiteral("tick.css"), "a { margin: 0 }\n");
        QVERIFY(sheet);
        TCSSNode *rule = Child(sheet, "a");
        m_window->CSSTree()->FocusNode(rule);
        TPropertyPage *page = m_window->PropertyPage();
        ShowPage(page);
        TThemeNode *color = Find(m_window->PropertyThemes(), tkEntry, "color");
        QVERIFY(color);
        // The rule holds only margin, so color starts without a tick. This is what makes the click
        // below an "add" and the one after it a "hide".
        QCOMPARE(color->CheckState(), TCheckState::csUnchecked);

        ClickCheck(page->Tree(), color);
        TCSSNode *declaration = Child(rule, "color");
        QVERIFY(declaration);
        QVERIFY(declaration->Visible());
        QCOMPARE(m_window->CSSTree()->FocusedNode(), declaration);
        QCOMPARE(color->CheckState(), TCheckState::csChecked);
        QCOMPARE(m_window->StatusText(1), QStringLiteral("Modified"));

        ClickCheck(page->Tree(), color);
        // Unticking keeps the declaration as a node of the rule and only makes it invisible, which
        // is why the pointer can still be used here. The focus, which had moved to the
        // declaration, goes back to the rule.
        QVERIFY(!declaration->Visible());
        QCOMPARE(m_window->CSSTree()->FocusedNode(), rule);
        QCOMPARE(color->CheckState(), TCheckState::csUnchecked);
    }

    void TickingASelectorAddsTheRule()
    {
        TCSSNode *sheet = OpenSheet(QStringLiteral("rules.css"), "a { margin: 0 }\nb { }\n");
        m_window->CSSTree()->FocusNode(Child(sheet, "a"));
        TSelectorPage *page = m_window->SelectorPage();
        ShowPage(page);
        // The same selector can stand in several themes, since an opened sheet has a document
        // theme of its own. The last argument says which one is meant.
        TThemeNode *p = Find(m_window->SelectorThemes(), tkEntry, "p", "Common");
        QVERIFY(p);
        ClickCheck(page->Tree(), p);
        // The new rule goes in right after the focused one, not at the end: a, b becomes a, p, b,
        // so p is child 1 of 3.
        QCOMPARE(sheet->ChildCount(), 3u);
        QCOMPARE(sheet->Child(1)->Data.Name, "p");
        QCOMPARE(m_window->CSSTree()->FocusedNode(), sheet->Child(1));
        QCOMPARE(p->CheckState(), TCheckState::csChecked);
        // The document theme holds what the sheet holds.
        QVERIFY(Find(m_window->SelectorThemes(), tkEntry, "b", "rules.css"));
    }

    void DraggingADeclarationOntoThePropertySpaceRecordsIt()
    {
        TCSSNode *sheet = OpenSheet(QStringLiteral("drag.css"), "a { color: #123456 }\n");
        TCSSNode *declaration = Child(sheet, "a")->FirstChild();
        m_window->CSSTree()->FocusNode(declaration);
        TPropertyPage *page = m_window->PropertyPage();
        ShowPage(page);
        TThemeNode *color = Find(m_window->PropertyThemes(), tkEntry, "color");
        page->Tree()->FocusNode(color);
        QApplication::processEvents();
        // Taken after the focus change and the pending events, as both can scroll or open
        // branches; a rectangle measured earlier could belong to another row.
        const QRect cell = page->Tree()->visualRect(page->Tree()->Model().IndexOf(color));
        QVERIFY(DragTo(page->Tree(), TDragSource::dsProject, cell.center()));
        // A value the entry does not know yet is added to it and checked.
        TThemeNode *value = nullptr;
        // The search and the assignment are inside the polled condition, so each try looks again
        // and value is set once the drop has been handled. A single Find after the drag could come
        // too early.
        QTRY_VERIFY((value = Find(m_window->PropertyThemes(), tkValue, "#123456")) != nullptr);
        QCOMPARE(value->Parent(), color);
        QCOMPARE(value->CheckState(), TCheckState::csChecked);
        QCOMPARE(page->Tree()->FocusedNode(), value);
        // The drag copies: the declaration in the project keeps its value.
        QCOMPARE(declaration->Data.Value, "#123456");
    }

    void DraggingASelectorOntoAnAnonymousRuleNamesIt()
    {
        TCSSNode *sheet = OpenSheet(QStringLiteral("anonymous.css"), "color: red;\n");
        TCSSNode *anonymous = sheet->FirstChild();
        QVERIFY(anonymous);
        // Declarations without a selector are held by a rule whose name is empty; this is the
        // state in which a dropped selector can simply become the name.
        QCOMPARE(anonymous->Data.Name, "");
        TSelectorPage *page = m_window->SelectorPage();
        page->Tree()->FocusNode(Find(m_window->SelectorThemes(), tkEntry, "p", "Common"));
        bool menuShown = false;
        // Stands in for the popup, which would otherwise wait for a user, and records whether it
        // was wanted. With an empty name there is nothing to combine, so it must not be called.
        m_window->TreeDrops()->ShowMenu = [&menuShown](QMenu &, const QPoint &) { menuShown = true; };
        TCSSTree *tree = m_window->CSSTree();
        tree->FocusNode(anonymous);
        QApplication::processEvents();
        const QRect cell = tree->visualRect(tree->Model().IndexOf(anonymous));
        QVERIFY(DragTo(tree, TDragSource::dsSelectors, cell.center()));
        QTRY_COMPARE(anonymous->Data.Name, "p");
        QVERIFY(!menuShown);
        QCOMPARE(sheet->Data.Status, fsModified);

        // A named rule asks how to combine, and takes the choice.
        m_window->TreeDrops()->ShowMenu = [](QMenu &menu, const QPoint &) {
            // A is the name the rule has and B the selector dragged onto it: "p" and "a" give "p >
            // a". If no action carries this text nothing is triggered, and the comparison after
            // the drop fails when its time is up.
            for (QAction *action : menu.actions())
                if (action->text() == QStringLiteral("B is a child of A (A > B)"))
                    action->trigger();
        };
        page->Tree()->FocusNode(Find(m_window->SelectorThemes(), tkEntry, "a", "Common"));
        // The rectangle from the first drop is used again. That holds because the first drop only
        // renamed the rule, so its row is still where it was.
        QVERIFY(DragTo(tree, TDragSource::dsSelectors, cell.center()));
        QTRY_COMPARE(anonymous->Data.Name, "p > a");
    }

    void DroppingAValueOnADeclarationAsksHowToCombine()
    {
        TCSSNode *sheet = OpenSheet(QStringLiteral("values.css"), "a { font-family: Arial }\n");
        TCSSNode *declaration = Child(sheet, "a")->FirstChild();
        TPropertyPage *page = m_window->PropertyPage();
        page->Tree()->FocusNode(Find(m_window->PropertyThemes(), tkValue, "serif"));
        m_window->TreeDrops()->ShowMenu = [](QMenu &menu, const QPoint &) {
            // A failed check in here leaves only the lambda, not the test; the failure is still
            // recorded, and as no action is triggered the value stays "Arial".
            QCOMPARE(menu.objectName(), QStringLiteral("ValueDropPopupMenu"));
            for (QAction *action : menu.actions())
                if (action->text() == QStringLiteral("Add value (A, B)"))
                    action->trigger();
        };
        TCSSTree *tree = m_window->CSSTree();
        tree->FocusNode(declaration);
        QApplication::processEvents();
        const QRect cell = tree->visualRect(tree->Model().IndexOf(declaration));
        QVERIFY(DragTo(tree, TDragSource::dsProperties, cell.center()));
        // A is the value already there and B the dragged one, so "Arial" and "serif" join in that
        // order.
        QTRY_COMPARE(declaration->Data.Value, "Arial, serif");
        // A rule is no place for a value.
        const QRect ruleCell = tree->visualRect(tree->Model().IndexOf(declaration->Parent()));
        // A refusal is the expected result here: DragTo has to return false for the rule's row,
        // although the same drag was taken by the declaration one level below.
        QVERIFY(!DragTo(tree, TDragSource::dsProperties, ruleCell.center()));
    }

    void DropInsideASpaceOffersItsMenu()
    {
        TPropertyPage *page = m_window->PropertyPage();
        ShowPage(page);
        TThemeTree &themes = m_window->PropertyThemes();
        TThemeNode *color = Find(themes, tkEntry, "color");
        TThemeNode *target = themes.Root()->FirstChild();
        page->Tree()->FocusNode(color);
        QStringList offered;
        page->ShowMenu = [&offered](QMenu &menu, const QPoint &) {
            QCOMPARE(menu.objectName(), QStringLiteral("DropPopupMenu"));
            // The enabled texts are collected in full before the second loop triggers Copy, so the
            // list shows the menu as it was offered and not as the action may leave it.
            for (QAction *action : menu.actions())
                if (action->isEnabled())
                    offered.append(action->text());
            for (QAction *action : menu.actions())
                if (action->text() == QStringLiteral("Copy"))
                    action->trigger();
        };
        // Counted before the drag, since the number of children depends on the theme files; one
        // drop of Copy has to raise it by exactly one.
        const std::uint32_t before = target->ChildCount();
        const QRect cell = page->Tree()->visualRect(page->Tree()->Model().IndexOf(target));
        QVERIFY(DragTo(page->Tree(), TDragSource::dsProperties, cell.center()));
        QTRY_COMPARE(target->ChildCount(), before + 1);
        QCOMPARE(offered, (QStringList{QStringLiteral("Copy"), QStringLiteral("Move"), QStringLiteral("Copy Content"),
                                       QStringLiteral("Move Content")}));
        QCOMPARE(target->LastChild()->Data.Name, "color");
        // Copy takes the entry with everything below it: the new last child has as many values as
        // the source, and it gets the focus.
        QCOMPARE(target->LastChild()->ChildCount(), color->ChildCount());
        QCOMPARE(page->Tree()->FocusedNode(), target->LastChild());
    }

    void SetsFollowTheValueAndTickingOneSetsIt()
    {
        TCSSNode *sheet = OpenSheet(QStringLiteral("sets.css"), "a { color: blue }\n");
        TCSSNode *declaration = Child(sheet, "a")->FirstChild();
        m_window->CSSTree()->FocusNode(declaration);
        auto *pages = m_window->findChild<QTabWidget *>(QStringLiteral("MainPageControl"));
        // The sets page sits in the inner tab control of the values tab, so ShowPage cannot bring
        // it up. The tab is chosen by position, the third one; reordering the main tabs breaks
        // this line.
        pages->setCurrentIndex(2);
        QApplication::processEvents();
        TValueSetsPage *sets = m_window->SetsPage();
        QVERIFY(sets->Loaded());
        TThemeNode *blue = Find(sets->Themes(), tkValue, "blue", "color");
        QVERIFY(blue);
        QCOMPARE(blue->CheckState(), TCheckState::csChecked);
        // The parent is mixed because blue is ticked and other values beside it, such as navy, are
        // not.
        QCOMPARE(blue->Parent()->CheckState(), TCheckState::csMixed);

        TThemeNode *navy = Find(sets->Themes(), tkValue, "navy", "color");
        ClickCheck(sets->Tree(), navy);
        // Ticking in a set replaces the value instead of adding to it: "blue" becomes "navy", and
        // the tick moves along with it.
        QTRY_COMPARE(declaration->Data.Value, "navy");
        QCOMPARE(navy->CheckState(), TCheckState::csChecked);
        QCOMPARE(blue->CheckState(), TCheckState::csUnchecked);
    }

    void FindFirstFocusesTheProjectItemInTheSpace()
    {
        TCSSNode *sheet = OpenSheet(QStringLiteral("find.css"), "p { color: blue }\n");
        m_window->CSSTree()->FocusNode(Child(sheet, "p")->FirstChild());
        ShowPage(m_window->PropertyPage());
        TSpaceTree *tree = m_window->PropertyPage()->Tree();
        QVERIFY(tree->FocusedNode());
        // A group named like the property comes first; Find Next goes on to the value.
        QCOMPARE(QString::fromStdString(tree->FocusedNode()->Data.Name.Str()).toLower(), QStringLiteral("color"));
        // The kind is tested before each step, so nothing is triggered if a value already has the
        // focus. The limit of 5 ends the loop when the search never reaches a value, and the
        // comparison below then reports it.
        for (int i = 0; i < 5 && ItemKind(tree->FocusedNode()) != tkValue; ++i)
            m_window->Action(QStringLiteral("CSSFindItem"))->trigger();
        QVERIFY(tree->FocusedNode());
        QCOMPARE(QString::fromStdString(tree->FocusedNode()->Data.Name.Str()), QStringLiteral("blue"));
        QCOMPARE(tree->FocusedNode()->Parent()->Data.Name, "color");
        // The focus in the project is still on the declaration, yet the selector space finds "p",
        // the rule that holds it.
        ShowPage(m_window->SelectorPage());
        QCOMPARE(QString::fromStdString(m_window->SelectorPage()->Tree()->FocusedNode()->Data.Name.Str()),
                 QStringLiteral("p"));
    }

    void SearchBoxFindsNamesOnTheCataloguePages()
    {
        auto *box = m_window->findChild<QComboBox *>(QStringLiteral("SearchEdit"));
        TPropertyPage *properties = m_window->PropertyPage();
        ShowPage(properties);
        QVERIFY(box->isEnabled());
        TSpaceTree *tree = properties->Tree();
        // Starting with all branches closed makes the check on the parents below mean something:
        // only the search can have opened them.
        tree->FullCollapse();
        box->setFocus();
        box->clearEditText();
        // Typed in capitals and cut short on purpose: the match ignores case and needs only a part
        // of the name. No Enter is sent, so typing alone has to move the focus.
        QTest::keyClicks(box->lineEdit(), QStringLiteral("BOX-SHAD"));
        TThemeNode *first = tree->FocusedNode();
        QVERIFY(first);
        QCOMPARE(QString::fromStdString(first->Data.Name.Str()).toLower(), QStringLiteral("box-shadow"));
        // Found below collapsed groups, which open; the keyboard stays in the box.
        for (TThemeNode *p = first->Parent(); !p->IsRoot(); p = p->Parent())
            QVERIFY(tree->isExpanded(tree->Model().IndexOf(p)));
        QVERIFY(box->lineEdit()->hasFocus());

        // Enter and F3 go on to the next entry holding the text, round past the end; values
        // are not what the property search finds.
        int entries = 0;
        // Counts what the search should visit: the comparison adds 1 for each node that is not a
        // value and holds the text, groups included. The number comes from the loaded themes, so
        // new entries in them do not break the test.
        TThemeTree::Walk(properties->Themes().Root(), [&](TThemeNode *n) {
            entries += ItemKind(n) != tkValue && QString::fromStdString(n->Data.Name.Str()).contains(
                           QStringLiteral("box-shad"), Qt::CaseInsensitive);
            return true;
        });
        QVERIFY(entries >= 1);
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        TThemeNode *second = tree->FocusedNode();
        QVERIFY(QString::fromStdString(second->Data.Name.Str()).contains(QStringLiteral("box-shad"), Qt::CaseInsensitive));
        // With a single match the search comes round to the same node, so second equals first
        // exactly when entries is 1.
        QCOMPARE(second != first, entries > 1);
        // Enter was the first step, so entries - 1 more complete the circle. With 3 matches, Enter
        // and two F3 presses lead back to first; with 1 match the loop does not run, as Enter has
        // come round already.
        for (int i = 1; i < entries; ++i)
            QTest::keyClick(box->lineEdit(), Qt::Key_F3);
        QCOMPARE(tree->FocusedNode(), first);

        // No match: the box says so, the focus stays where it was.
        const QColor base = box->lineEdit()->palette().color(QPalette::Base);
        // The keys are added to the text in the box, giving "BOX-SHAD-no-such-name". The base
        // colour is read before this, so that the change can be seen.
        QTest::keyClicks(box->lineEdit(), QStringLiteral("-no-such-name"));
        QCOMPARE(tree->FocusedNode(), first);
        QVERIFY(box->lineEdit()->palette().color(QPalette::Base) != base);

        // Every other catalogue and picker: the name of an item deep in it is found from a part.
        auto *values = m_window->findChild<QTabWidget *>(QStringLiteral("ValuesPageControl"));
        // page is the widget with the catalogue, view its tree, and top the widget the main tab
        // control holds. The two widgets are the same for the selector page; the others are nested
        // in the values tab, and both tab controls have to be switched.
        struct Page
        {
            QWidget *page;
            QTreeView *view;
            QWidget *top;
        } pages[] = {{m_window->SelectorPage(), m_window->SelectorPage()->Tree(), m_window->SelectorPage()},
                     {m_window->SetsPage(), m_window->SetsPage()->Tree(), values->parentWidget()},
                     {m_window->ColorPage(), m_window->ColorPage()->View(), values->parentWidget()},
                     {m_window->FontPage(), m_window->FontPage()->View(), values->parentWidget()},
                     {m_window->FilePage(), m_window->FilePage()->View(), values->parentWidget()}};
        for (const Page &page : pages) {
            ShowPage(page.top);
            if (page.top != page.page)
                values->setCurrentWidget(page.page);
            QApplication::processEvents();
            QVERIFY2(box->isEnabled(), qPrintable(page.page->objectName()));
            // The last row of the last branch, collapsed.
            QAbstractItemModel *model = page.view->model();
            QModelIndex deepest;
            // Starts from the invalid index, which stands for the root, and takes the last row at
            // each level until a row has no children. An empty model leaves deepest invalid, which
            // the check below reports.
            for (QModelIndex at; model->rowCount(at) > 0;)
                deepest = at = model->index(model->rowCount(at) - 1, 0, at);
            QVERIFY2(deepest.isValid(), qPrintable(page.page->objectName()));
            page.view->collapseAll();
            // Without a current row, a valid index after the search can only come from the search
            // itself.
            page.view->setCurrentIndex(QModelIndex());
            const QString name = deepest.data().toString();
            // Takes a piece from inside the name: "sans-serif" has 10 characters, so 5 are taken
            // from position 3, giving "s-ser". At least 2 are asked for, and mid() stops at the
            // end of shorter names.
            const QString part = name.mid(name.size() / 3, std::max<qsizetype>(2, name.size() / 2));
            box->setFocus();
            box->setEditText(part);
            m_window->Action(QStringLiteral("CSSFindFirst"))->trigger();
            const QModelIndex found = page.view->currentIndex();
            QVERIFY2(found.isValid(), qPrintable(page.page->objectName() + QStringLiteral(": ") + part));
            // The row found need not be the one the name was taken from, as the same part may
            // occur earlier in the tree; only the text is compared.
            QVERIFY2(found.data().toString().contains(part, Qt::CaseInsensitive), qPrintable(found.data().toString()));
            for (QModelIndex p = found.parent(); p.isValid(); p = p.parent())
                QVERIFY(page.view->isExpanded(p));
        }
        box->clearEditText();
    }

    void DoubleClickOnAPropertyAddsItOrFocusesItAndOpensGroups()
    {
        TCSSNode *sheet = OpenSheet(QStringLiteral("double.css"), "p { color: blue }\n");
        TCSSNode *rule = Child(sheet, "p");
        m_window->CSSTree()->FocusNode(rule);
        TPropertyPage *page = m_window->PropertyPage();
        ShowPage(page);
        TSpaceTree *tree = page->Tree();
        // Focuses the node first and measures its cell afterwards, so that the click hits it even
        // if the focus change scrolled the tree.
        auto doubleClick = [tree](TThemeNode *node) {
            tree->FocusNode(node);
            QApplication::processEvents();
            const QRect cell = tree->visualRect(tree->Model().IndexOf(node));
            QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
            QApplication::processEvents();
        };
        TThemeNode *margin = Find(m_window->PropertyThemes(), tkEntry, "margin");
        QVERIFY(margin);
        doubleClick(margin);
        TCSSNode *added = Child(rule, "margin");
        QVERIFY(added);
        QCOMPARE(m_window->CSSTree()->FocusedNode(), added);
        QCOMPARE(margin->CheckState(), TCheckState::csChecked);
        QVERIFY(!Editing(tree)); // no name editor opened

        TThemeNode *color = Find(m_window->PropertyThemes(), tkEntry, "color");
        doubleClick(color);
        // The rule had color before margin was added, so color is still its first child and the
        // count stays at 2.
        QCOMPARE(m_window->CSSTree()->FocusedNode(), rule->FirstChild()); // there already: focused
        QCOMPARE(rule->ChildCount(), 2u);

        TThemeNode *group = margin->Parent();
        QCOMPARE(ItemKind(group), tkGroup);
        tree->collapse(tree->Model().IndexOf(group));
        doubleClick(group);
        QVERIFY(tree->isExpanded(tree->Model().IndexOf(group)));
        // A double click on a group only opens it: nothing is added to the rule, though the rule
        // would take a property.
        QCOMPARE(rule->ChildCount(), 2u);
    }

    void ItemKeysActInTheSpaceTreeThatHasTheKeyboard()
    {
        TCSSNode *sheet = OpenSheet(QStringLiteral("keys.css"), "a { margin: 0 }\nb { }\n");
        m_window->CSSTree()->FocusNode(Child(sheet, "a"));
        // A snapshot for the end of the test: the keys below also have a meaning in the project
        // tree, so a key that went to the wrong tree would show up as a difference.
        const std::string before = Items(sheet);
        TPropertyPage *page = m_window->PropertyPage();
        ShowPage(page);
        TSpaceTree *tree = page->Tree();
        TThemeNode *color = Find(m_window->PropertyThemes(), tkEntry, "color");
        TThemeNode *group = color->Parent();
        tree->setFocus();
        tree->FocusNode(group);
        QApplication::processEvents();
        QVERIFY(tree->hasFocus());
        // Cut and Paste would do nothing here.
        QVERIFY(!m_window->Action(QStringLiteral("CutAction"))->isEnabled());
        QVERIFY(!m_window->Action(QStringLiteral("PasteAction"))->isEnabled());

        // The keypad modifier is sent as well, because Qt tells the keypad's minus and plus from
        // those of the main keys by it.
        QTest::keyClick(tree, Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
        QVERIFY(!tree->isExpanded(tree->Model().IndexOf(group)));
        QTest::keyClick(tree, Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
        // Looks at the entry below the focused group, not at the group: Ctrl+Plus opens the branch
        // further down than one level.
        QVERIFY(tree->isExpanded(tree->Model().IndexOf(color)));

        tree->FocusNode(color);
        const std::uint32_t row = color->Row();
        QTest::keyClick(tree, Qt::Key_Down, Qt::AltModifier);
        // Needs a sibling below color; moving down and up again restores the order for the steps
        // that follow.
        QCOMPARE(color->Row(), row + 1);
        QTest::keyClick(tree, Qt::Key_Up, Qt::AltModifier);
        QCOMPARE(color->Row(), row);

        // Alt+Insert adds a value to the entry and opens its name; Alt+Delete takes it away.
        const std::uint32_t values = color->ChildCount();
        QTest::keyClick(tree, Qt::Key_Insert, Qt::AltModifier);
        QCOMPARE(color->ChildCount(), values + 1);
        QVERIFY(Editing(tree));
        // Escape goes to the widget that has the focus, which is the open editor and not the tree.
        // The tree then takes the focus back, or Alt+Delete would not act on it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        tree->setFocus();
        // The value added by Alt+Insert is the last child, so this removes it and not one that
        // came from the theme.
        tree->FocusNode(color->LastChild());
        QTest::keyClick(tree, Qt::Key_Delete, Qt::AltModifier);
        QCOMPARE(color->ChildCount(), values);

        tree->FocusNode(color);
        QTest::keyClick(tree, Qt::Key_F2);
        QVERIFY(Editing(tree));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTest::keyClick(tree, Qt::Key_Return);
        QVERIFY(Editing(tree));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);

        // None of it reached the project tree.
        QCOMPARE(Items(sheet), before);
        m_window->CSSTree()->setFocus();
        QApplication::processEvents();
        QVERIFY(m_window->Action(QStringLiteral("CutAction"))->isEnabled());
        QVERIFY(m_window->Action(QStringLiteral("PasteAction"))->isEnabled());
    }

    void QuickToolbarButtonsTickTheSpaces()
    {
        TCSSNode *sheet = OpenSheet(QStringLiteral("quick.css"), "a { margin: 0 }\n");
        TCSSNode *rule = Child(sheet, "a");
        m_window->CSSTree()->FocusNode(rule);
        m_window->Action(QStringLiteral("ToolbarsAction"))->setChecked(true);
        QApplication::processEvents();
        // Presses by name, not by position. An entry may have no button, hence the null check; if
        // the name is not found nothing happens, and the check after the call fails.
        auto press = [](TQuickToolbar *bar, std::string_view name) {
            for (std::size_t i = 0; i < bar->Entries().size(); ++i)
                if (bar->Entries()[i].Name == name && bar->Button(i))
                    bar->Button(i)->trigger();
        };
        press(m_window->QuickToolbars()->Selectors(), "h1");
        QVERIFY(Child(sheet, "h1"));
        QCOMPARE(Find(m_window->SelectorThemes(), tkEntry, "h1", "Common")->CheckState(), TCheckState::csChecked);

        // The h1 button moved the focus to the new rule, as ticking a selector does. Without this
        // line font-weight would go into h1 and not into a.
        m_window->CSSTree()->FocusNode(rule);
        press(m_window->QuickToolbars()->Properties(), "font-weight");
        TCSSNode *weight = Child(rule, "font-weight");
        QVERIFY(weight);
        QCOMPARE(weight->Data.Value, "bold");
        // The property's entry took the tick; its values follow the declaration.
        TThemeNode *entry = m_window->PropertyPage()->Tree()->FocusedNode();
        QVERIFY(entry);
        QCOMPARE(QString::fromStdString(entry->Data.Name.Str()), QStringLiteral("font-weight"));
        QCOMPARE(entry->CheckState(), TCheckState::csChecked);
        TThemeNode *bold = nullptr;
        // Looks only among this entry's own values, as another property may have a value of the
        // same name.
        for (TThemeNode *child : entry->Children())
            if (child->Data.Name.View() == "bold")
                bold = child;
        QVERIFY(bold);
        QCOMPARE(bold->CheckState(), TCheckState::csChecked);
    }

    void CtrlRightClickMakesAnIconFileOnce()
    {
        TPropertyPage *page = m_window->PropertyPage();
        ShowPage(page);
        TThemeNode *target = m_window->PropertyThemes().Root()->FirstChild();
        page->Tree()->FocusNode(target);
        TSpaceData data;
        data.Name = "vemora-test-icon";
        data.ImageIndex = kNoImage;
        // Added by hand with no image, under a name made for this test, so that the icon file is
        // certain to be missing at the first click.
        TThemeNode *item = m_window->PropertyThemes().AddChild(target, data);
        page->Tree()->FocusNode(item);
        QApplication::processEvents();
        QStringList opened;
        // Records the path instead of handing the file to another program.
        page->OpenFile = [&opened](const QString &path) { opened.append(path); };
        const QString icon = QStringLiteral(VEMORA_DATA_FOLDER "/Icons/Items/vemora-test-icon.ico");
        // The icon goes into the data folder itself, not the temporary one, so a file left by a
        // broken run would still be there and the first click would not have to make it.
        QFile::remove(icon);
        const QRect cell = page->Tree()->visualRect(page->Tree()->Model().IndexOf(item));
        QTest::mouseClick(page->Tree()->viewport(), Qt::RightButton, Qt::ControlModifier, cell.center());
        QCOMPARE(opened, QStringList{icon});
        QVERIFY(QFile::exists(icon));
        // The second time the file is opened as it is.
        WriteFile(icon, "edited");
        QTest::mouseClick(page->Tree()->viewport(), Qt::RightButton, Qt::ControlModifier, cell.center());
        QCOMPARE(opened.size(), 2);
        QFile file(icon);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("edited"));
        // Closed before it is removed, since Windows does not delete a file that is still open.
        file.close();
        QFile::remove(icon);

        // A name taken from a style sheet cannot reach out of the icon folder.
        item->Data.Name = "../../vemora-outside";
        // From Icons/Items the two steps up would end in the data folder itself. The count staying
        // at 2 shows that no file was opened for this name; the cell is still right, as only the
        // name changed.
        QTest::mouseClick(page->Tree()->viewport(), Qt::RightButton, Qt::ControlModifier, cell.center());
        QCOMPARE(opened.size(), 2);
    }
};

// Makes the application object and runs the private slots as tests, with init and cleanup around
// each. The include after it is needed because a class with Q_OBJECT is defined in a source file,
// not in a header.
QTEST_MAIN(TSpacesTest)
#include "spaces_test.moc"
