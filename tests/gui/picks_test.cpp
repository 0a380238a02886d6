// Picks, ticks and drops in the editor window write only what the user asked for, and the
// window follows what they moved, on a real display.

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <sys/stat.h>

#include "core/base/paths.h"
#include "core/themes/themespace.h"
#include "gui/app/mainform.h"
#include "gui/editing/csstreedrops.h"
#include "gui/editing/editbar.h"
#include "gui/model/csstree.h"
#include "gui/model/csstreemodel.h"
#include "gui/pickers/colorpage.h"
#include "gui/pickers/pickertree.h"
#include "gui/themes/propertypage.h"
#include "gui/themes/selectorpage.h"
#include "gui/themes/spacetree.h"
#include "gui/themes/spacetreedelegate.h"
#include "gui/themes/themetreemodel.h"
#include "gui/themes/valuesetspage.h"

#include "guitesting.h"
#include "spacetesting.h"

using namespace vemora;

namespace {

// A missing declaration reads as "(none)" instead of ending in a null dereference, so a failed
// comparison prints what was wrong. The text cannot be mistaken for one of the values expected
// below.
std::string ValueOf(TCSSNode *rule, std::string_view property)
{
    TCSSNode *item = Child(rule, property);
    return item ? item->Data.Value.Str() : std::string("(none)");
}

// Gives the names in tree order, comment nodes included: a sheet with a licence comment and two
// rules yields three names. Callers compare the whole vector, so a node in the wrong place fails
// as surely as a missing or an extra one.
std::vector<std::string> Names(TCSSNode *parent)
{
    std::vector<std::string> names;
    for (TCSSNode *child : parent->Children())
        names.push_back(child->Data.Name.Str());
    return names;
}

// Answers the next modal message box or popup menu while a step runs: handle gets it, and
// it is closed afterwards unless handle did.
template <typename TWidget>
void WhenShown(std::function<void(TWidget *)> handle)
{
    // Must be armed before the step that opens the widget. A menu or box that runs its own event
    // loop keeps the caller from going on, but timers still fire inside that loop. The timer polls
    // every 20 ms until a widget of the wanted type is up.
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, handle] {
        // A menu is found as the active popup and a message box as the active modal widget. A
        // widget of another type fails the cast below and is left alone, and the polling goes on.
        QWidget *shown = QApplication::activePopupWidget();
        if (!shown)
            shown = QApplication::activeModalWidget();
        if (auto *widget = qobject_cast<TWidget *>(shown)) {
            // Stopped before the handler runs: if handle spins the event loop itself, another tick
            // would otherwise enter it a second time for the same widget.
            timer->stop();
            timer->deleteLater();
            handle(widget);
            // Triggering an action from code does not close its menu, so a handler that only reads
            // or triggers leaves the widget open. Closing it here lets the step that opened it
            // return.
            if (widget->isVisible())
                widget->close();
        }
    });
    timer->start();
}

} // namespace

// Each test gets a fresh window from init() and drives it through real widgets, then reads the
// result back from the CSS nodes. Where a step would stop at a dialog, the test swaps in one of
// the callbacks the window and its pages offer (AskSaveChanges, AskColor, ShowMenu) or arms
// WhenShown.
class TPicksTest : public QObject
{
    Q_OBJECT

private:
    // Declared before the window so that it is destroyed after it: the folder outlives the window
    // that has files of it open. The tests of the class share it, so each uses file names of its
    // own.
    QTemporaryDir m_dir;
    std::unique_ptr<TMainForm> m_window;

    // The second argument hands the temporary folder to the window. A failed check here marks the
    // test as failed but returns from this helper alone; the caller carries on with its next line.
    void Open(const QString &dataFolder)
    {
        m_window = std::make_unique<TMainForm>(dataFolder, m_dir.path());
        m_window->resize(1400, 900);
        m_window->show();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    TCSSNode *OpenSheet(const QString &name, const QByteArray &css) { return OpenSheetIn(*m_window, m_dir, name, css); }
    // The context is rebuilt in the same call, so a test can compare the edit bar's fields on the
    // very next line without waiting.
    void Focus(TCSSNode *node)
    {
        m_window->CSSTree()->FocusNode(node);
        m_window->RebuildFocusContext(true);
    }
    void ShowPage(QWidget *page)
    {
        m_window->findChild<QTabWidget *>(QStringLiteral("MainPageControl"))->setCurrentWidget(page);
        QApplication::processEvents();
    }
    void ShowValuePage(int page)
    {
        m_window->findChild<QTabWidget *>(QStringLiteral("MainPageControl"))->setCurrentIndex(2);
        auto *pages = m_window->findChild<QTabWidget *>(QStringLiteral("ValuesPageControl"));
        // A tab widget reports a change only when its index really changes. If the wanted page is
        // already current, another one is shown first: asking for 1 while on 1 goes to 0 and back
        // to 1, so whatever listens to the change runs for the declaration focused now.
        if (pages->currentIndex() == page)
            pages->setCurrentIndex(page == 0 ? 1 : 0);
        pages->setCurrentIndex(page);
        QCoreApplication::processEvents();
    }
    // A colour of the colour page picked by its radio, as a click does.
    void PickColour(const std::string &group, const std::string &name)
    {
        // Looks two levels down, group first and then colour, because the name alone does not say
        // which group is meant. Both must match exactly, case included; a miss leaves node null
        // and the check prints the name.
        TColorPage *page = m_window->ColorPage();
        TColorNode *node = nullptr;
        for (TColorNode *top : page->Tree().Root()->Children())
            if (top->Data.Name == group)
                for (TColorNode *child : top->Children())
                    if (child->Data.Name == name)
                        node = child;
        QVERIFY2(node, name.c_str());
        QAbstractItemModel *model = page->View()->model();
        // The index is built from the nodes' row numbers, the group at the top level and the
        // colour beneath it. That works as long as the view's model lists rows in the order of the
        // page's tree, without sorting or filtering between them.
        const QModelIndex parent = model->index(static_cast<int>(node->Parent()->Row()), 0);
        const QModelIndex index = model->index(static_cast<int>(node->Row()), 0, parent);
        page->View()->setCurrentIndex(index);
        QVERIFY(model->setData(index, Qt::Checked, Qt::CheckStateRole));
        QApplication::processEvents();
    }
    void ChooseNotation(int index)
    {
        auto *notation = m_window->findChild<QComboBox *>(QStringLiteral("ColorTypeComboBox"));
        notation->setCurrentIndex(index);
        // Setting the index from code does not emit activated(), which Qt keeps for a choice made
        // by the user, so the test emits it itself.
        Q_EMIT notation->activated(index);
        QApplication::processEvents();
    }
    QLineEdit *ValueLine() const { return m_window->EditBar()->ValueEdit()->Line(); }

private Q_SLOTS:
    // Test mode sends the standard locations to separate test folders, so settings written by
    // these windows do not mix with the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        if (QString(QTest::currentTestFunction()) == QStringLiteral("UnreadableThemeFilesAreReported"))
            return; // it opens the window on a data folder of its own
        Open(QStringLiteral(VEMORA_DATA_FOLDER));
        // Polls until the first property theme has entries, since the tests look nodes up without
        // waiting. The count is tested first, so FirstChild() is followed only when there is one.
        QTRY_VERIFY(m_window->PropertyThemes().Root()->ChildCount() > 0
                    && m_window->PropertyThemes().Root()->FirstChild()->ChildCount() > 0);
    }
    void cleanup()
    {
        // The window is already gone when a test closed it itself, as
        // UnreadableThemeFilesAreReported does.
        if (!m_window)
            return;
        // The tests leave sheets modified, so closing would ask about saving and wait for an
        // answer. Answering No lets the window go without writing anything.
        m_window->AskSaveChanges = [](const QString &) { return int(QMessageBox::No); };
        m_window->close();
        m_window.reset();
    }

    // The same border value passes through every way of picking: red, blue, darkblue, #00008B,
    // #010203, rgb(18,52,86), teal. After each step "1px solid" must still stand, which shows that
    // the colour alone was replaced.
    void AColourPickChangesOnlyTheColour()
    {
        TCSSNode *sheet = OpenSheet(QStringLiteral("border.css"),
                                    "a { border: 1px solid red; background: linear-gradient(red, green) }\n");
        TCSSNode *rule = Child(sheet, "a");
        Focus(Child(rule, "border"));
        ShowValuePage(1);
        // The colour page keeps a declaration whose value holds a colour.
        QCOMPARE(m_window->CSSTree()->FocusedNode(), Child(rule, "border"));

        PickColour("Keyword", "Blue");
        QCOMPARE(ValueOf(rule, "border"), std::string("1px solid blue"));
        PickColour("Named colours", "Darkblue");
        QCOMPARE(ValueOf(rule, "border"), std::string("1px solid darkblue"));
        // Entry 1 rewrites the present colour in hexadecimal: darkblue is 0, 0, 139, hence
        // #00008B. The choice stays in force, so the colour 1, 2, 3 from the replaced dialog below
        // is written as #010203.
        ChooseNotation(1);
        QCOMPARE(ValueOf(rule, "border"), std::string("1px solid #00008B"));
        m_window->ColorPage()->AskColor = [](const QColor &) { return QColor(1, 2, 3); };
        m_window->findChild<QToolButton *>(QStringLiteral("ColorToolButton"))->click();
        QCOMPARE(ValueOf(rule, "border"), std::string("1px solid #010203"));
        QCOMPARE(m_window->EditBar()->ValueEdit()->text(), QStringLiteral("1px solid #010203"));

        // Of several colours, the one the caret is on, and the notation rewrites that one.
        Focus(Child(rule, "background"));
        // "linear-gradient(" takes 16 characters, so position 17 lies between the r and the e of
        // "red". The first colour is therefore the one replaced, and green has to stay.
        ValueLine()->setCursorPosition(17); // in "red"
        PickColour("Keyword", "Navy");
        QCOMPARE(ValueOf(rule, "background"), std::string("linear-gradient(navy, green)"));
        ChooseNotation(2);
        QCOMPARE(ValueOf(rule, "background"), std::string("linear-gradient(rgb(0,0,128), green)"));
        // The caret at the end: the last colour.
        ValueLine()->end(false);
        PickColour("Grayscale", "50%");
        QCOMPARE(ValueOf(rule, "background"), std::string("linear-gradient(rgb(0,0,128), rgb(128,128,128))"));

        // The dropper writes into the colour too.
        Focus(Child(rule, "border"));
        // A frameless window of one known colour, placed 20 pixels to the right of the main window
        // so that neither covers the other. 0x12, 0x34, 0x56 is 18, 52, 86 in decimal, the numbers
        // expected below.
        QWidget swatch;
        swatch.setWindowFlags(Qt::ToolTip);
        swatch.setAutoFillBackground(true);
        QPalette palette = swatch.palette();
        palette.setColor(QPalette::Window, QColor(0x12, 0x34, 0x56));
        swatch.setPalette(palette);
        swatch.setGeometry(m_window->geometry().right() + 20, m_window->geometry().top() + 100, 40, 40);
        swatch.show();
        QVERIFY(QTest::qWaitForWindowExposed(&swatch));
        QTest::qWait(100);
        auto *dropper = m_window->findChild<QLabel *>(QStringLiteral("DropImage"));
        // The target lies outside the label but is given in the label's coordinates, since press,
        // move and release all go to the label, as they would while it holds the mouse during a
        // drag.
        const QPoint target = dropper->mapFromGlobal(swatch.geometry().center());
        QTest::mousePress(dropper, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseMove(dropper, target);
        QTest::mouseRelease(dropper, Qt::LeftButton, {}, target);
        QCOMPARE(ValueOf(rule, "border"), std::string("1px solid rgb(18,52,86)"));

        // A value set's colour takes the colour's place as well.
        ShowValuePage(0);
        TValueSetsPage *sets = m_window->SetsPage();
        QTRY_VERIFY(sets->Themes().Root()->ChildCount() > 0);
        TThemeNode *teal = Find(sets->Themes(), tkValue, "teal", "color");
        QVERIFY2(teal, "the shipped colour set names teal");
        ClickCheck(sets->Tree(), teal);
        QTRY_COMPARE(ValueOf(rule, "border"), std::string("1px solid teal"));
        QCOMPARE(m_window->StatusText(1), QStringLiteral("Modified"));
    }

    void ATickedSelectorLandsWhereTheUserWorks()
    {
        TCSSNode *sheet = OpenSheet(QStringLiteral("licence.css"),
                                    "/*! Licence: MIT */\na { color: red }\nb { margin: 0 }\n");
        TSelectorPage *page = m_window->SelectorPage();
        ShowPage(page);
        // No current rule: after the last rule, the licence stays on top.
        Focus(sheet);
        TThemeNode *focus = Find(m_window->SelectorThemes(), tkEntry, ":focus", "Pseudo-classes");
        QVERIFY(focus);
        ClickCheck(page->Tree(), focus);
        QCOMPARE(Names(sheet), (std::vector<std::string>{"/*! Licence: MIT */", "a", "b", ":focus"}));
        QCOMPARE(m_window->CSSTree()->FocusedNode(), Child(sheet, ":focus"));
        // After the current rule.
        Focus(Child(Child(sheet, "a"), "color"));
        TThemeNode *visible = Find(m_window->SelectorThemes(), tkEntry, ":focus-visible", "Pseudo-classes");
        QVERIFY(visible);
        ClickCheck(page->Tree(), visible);
        QCOMPARE(Names(sheet), (std::vector<std::string>{"/*! Licence: MIT */", "a", ":focus-visible", "b", ":focus"}));
    }

    void DroppingAPropertyAddsItOrAsks()
    {
        TCSSNode *sheet = OpenSheet(QStringLiteral("drop.css"), "a { border: 1px solid red }\nb { }\n");
        TPropertyPage *page = m_window->PropertyPage();
        ShowPage(page);
        TThemeNode *radius = Find(m_window->PropertyThemes(), tkEntry, "border-radius");
        QVERIFY(radius);
        // The expected value is read from the theme, as the first child that is a value, instead
        // of being written out here. Changing the shipped data then does not break the test.
        std::string firstValue;
        for (TThemeNode *child : radius->Children())
            if (firstValue.empty() && ItemKind(child) == tkValue)
                firstValue = child->Data.Name.Str();
        TCSSTree *tree = m_window->CSSTree();
        // Worked out anew for each drop, because declarations added by earlier drops move the rows
        // below them.
        const auto cellOf = [tree](TCSSNode *node) { return tree->visualRect(tree->Model().IndexOf(node)).center(); };

        // On a rule: the declaration is added, with the value a tick gives it.
        page->Tree()->FocusNode(radius);
        TCSSNode *b = Child(sheet, "b");
        tree->FocusNode(b);
        QApplication::processEvents();
        QVERIFY(DragTo(tree, TDragSource::dsProperties, cellOf(b)));
        QTRY_VERIFY(Child(b, "border-radius"));
        QCOMPARE(ValueOf(b, "border-radius"), firstValue);
        QCOMPARE(tree->FocusedNode(), Child(b, "border-radius"));
        QCOMPARE(m_window->StatusText(1), QStringLiteral("Modified"));

        // On a declaration it asks: dismissed, nothing changes; then beside it; then renamed.
        TCSSNode *a = Child(sheet, "a");
        TCSSNode *border = Child(a, "border");
        tree->FocusNode(border);
        QApplication::processEvents();
        QStringList offered;
        // Stands in for showing the menu: it notes the captions and triggers nothing, which
        // amounts to the user dismissing it. The names checked afterwards must still be "border"
        // alone.
        m_window->TreeDrops()->ShowMenu = [&offered](QMenu &menu, const QPoint &) {
            QCOMPARE(menu.objectName(), QStringLiteral("PropertyDropPopupMenu"));
            for (QAction *action : menu.actions())
                offered << action->text();
        };
        QVERIFY(DragTo(tree, TDragSource::dsProperties, cellOf(border)));
        QCOMPARE(offered, (QStringList{QStringLiteral("Rename property (B:)"), QStringLiteral("Add property beside (A; B:)")}));
        QCOMPARE(Names(a), std::vector<std::string>{"border"});
        const auto choose = [this](const QString &caption) {
            // The caption is captured by value, because the callback runs later, inside DragTo,
            // when the string passed to choose is already gone.
            m_window->TreeDrops()->ShowMenu = [caption](QMenu &menu, const QPoint &) {
                for (QAction *action : menu.actions())
                    if (action->text() == caption)
                        action->trigger();
            };
        };
        choose(QStringLiteral("Add property beside (A; B:)"));
        QVERIFY(DragTo(tree, TDragSource::dsProperties, cellOf(border)));
        QTRY_COMPARE(Names(a), (std::vector<std::string>{"border", "border-radius"}));
        QCOMPARE(ValueOf(a, "border"), std::string("1px solid red"));
        choose(QStringLiteral("Rename property (B:)"));
        QVERIFY(DragTo(tree, TDragSource::dsProperties, cellOf(border)));
        // The node is checked through its pointer, since the rule now holds two declarations named
        // border-radius and a lookup by name could find the other. Renaming leaves the value as it
        // was, even though it was written for a border.
        QTRY_COMPARE(border->Data.Name, "border-radius");
        QCOMPARE(border->Data.Value, "1px solid red");
    }

    void CollapseLetsTheEditBarFollowTheFocus()
    {
        TCSSNode *sheet = OpenSheet(QStringLiteral("collapse.css"), "p { color: red }\n");
        TCSSNode *color = Child(Child(sheet, "p"), "color");
        TCSSTree *tree = m_window->CSSTree();
        Focus(color);
        tree->setFocus();
        QCOMPARE(m_window->EditBar()->ValueEdit()->text(), QStringLiteral("red"));
        // Collapsing hides the row of the focused declaration, so the focus has to move off it.
        // The context then has no property, and both fields must be empty instead of still showing
        // "color" and "red".
        QTest::keyClick(tree, Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
        QVERIFY(tree->FocusedNode() != color);
        QCOMPARE(m_window->Context().Property, nullptr);
        QCOMPARE(m_window->EditBar()->PropertyEdit()->text(), QString());
        QCOMPARE(m_window->EditBar()->ValueEdit()->text(), QString());
        // Typing now never reaches the declaration that was focused before.
        m_window->EditBar()->ValueEdit()->setFocus();
        QTest::keyClicks(m_window->EditBar()->ValueEdit()->Line(), QStringLiteral("x"));
        QCOMPARE(color->Data.Name, "color");
        QCOMPARE(color->Data.Value, "red");
    }

    void TheIconMenuOfALinkActsOnTheLinkedFile()
    {
        // The content need not be a real picture: the menu works on the path. Seen from site/css,
        // "../img/logo.png" leads to site/img/logo.png, the path expected on the clipboard.
        WriteFile(m_dir.filePath(QStringLiteral("site/img/logo.png")), "png");
        TCSSNode *sheet = OpenSheet(QStringLiteral("site/css/site.css"),
                                    "div { background: url(\"../img/logo.png\") no-repeat }\n");
        TCSSNode *background = Child(Child(sheet, "div"), "background");
        QVERIFY(background);
        TCSSTree *tree = m_window->CSSTree();
        Focus(background);
        QApplication::processEvents();
        QTRY_VERIFY(background->Data.ImageIndex >= 0); // the icon is drawn
        const QRect cell = tree->visualRect(tree->Model().IndexOf(background));
        const QPoint icon(cell.left() + 8, cell.center().y());
        // Confirms that 8 pixels in from the left edge really is the icon, so that a change of
        // layout fails here and not later with the wrong menu.
        QCOMPARE(tree->HitTest(icon, nullptr), THitPart::hpIcon);
        QStringList captions;
        WhenShown<QMenu>([&captions](QMenu *menu) {
            QCOMPARE(menu->objectName(), QStringLiteral("FileIconMenu"));
            for (QAction *action : menu->actions()) {
                captions << action->text();
                if (action->text() == QStringLiteral("Copy Path"))
                    action->trigger();
            }
        });
        QTest::mouseClick(tree->viewport(), Qt::RightButton, Qt::NoModifier, icon);
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), QDir::cleanPath(m_dir.filePath(QStringLiteral("site/img/logo.png"))));
        QVERIFY(captions.contains(QStringLiteral("Open")));
    }

    void UnreadableThemeFilesAreReported()
    {
        // A data folder whose index of selectors and one property theme exist but cannot be
        // read (named pipes: reading them would block, so they are refused).
        QTemporaryDir data;
        const QString properties = data.filePath(QStringLiteral("Themes/Properties"));
        WriteFile(properties + QStringLiteral("/properties.init"),
                  "<properties>\r\n\t<theme>Box</theme>\r\n\t<theme>Broken</theme>\r\n</properties>\r\n");
        WriteFile(properties + QStringLiteral("/Box.xml"),
                  "<?xml version=\"1.0\"?>\r\n<theme>Box\r\n\t<property>margin</property>\r\n</theme>\r\n");
        // Opening a pipe for reading waits for a writer, so a plain read would hang the test.
        // Unlike a file with its permission bits removed, a pipe is no ordinary file for root
        // either, so the case holds whichever user runs the tests.
        QVERIFY(::mkfifo(QFile::encodeName(properties + QStringLiteral("/Broken.xml")).constData(), 0644) == 0);
        QDir().mkpath(data.filePath(QStringLiteral("Themes/Selectors")));
        QVERIFY(::mkfifo(QFile::encodeName(data.filePath(QStringLiteral("Themes/Selectors/selectors.init"))).constData(),
                         0644) == 0);
        QString report;
        // Armed before Open, since the report may come up while the window is still being built or
        // shown.
        WhenShown<QMessageBox>([&report](QMessageBox *box) { report = box->text(); });
        Open(data.path());
        QTRY_VERIFY(!report.isEmpty());
        QVERIFY2(report.contains(QStringLiteral("Broken.xml")), qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("selectors.init")), qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("not a regular file")), qPrintable(report));
        // What could be read is there.
        QTRY_VERIFY(Find(m_window->PropertyThemes(), tkEntry, "margin", "Box"));
        // The data folder is the process's: the next window reads the shipped one again.
        m_window->AskSaveChanges = [](const QString &) { return int(QMessageBox::No); };
        m_window->close();
        m_window.reset();
        SetDataFolder(QStringLiteral(VEMORA_DATA_FOLDER).toStdString());
    }
};

// The macro supplies main() with a QApplication. The moc file is included below it because a class
// with Q_OBJECT defined in a .cpp file needs its generated code in the same unit.
QTEST_MAIN(TPicksTest)
#include "picks_test.moc"
