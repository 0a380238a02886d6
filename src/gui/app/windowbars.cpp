/*
 * Builds the menu bar, the context menu and the main toolbar out of the named actions, and returns
 * the parts that other code needs later. The same QAction stands in several places, so enabling,
 * checking or renaming it once changes them all. AddWindowActions must have filled the list
 * before. The Add menu comes first because the context menu, the Edit menu and the toolbar's Add
 * button all share it. The four search choices are the only actions created here, and they join
 * the list too.
 */
#include "gui/app/windowbars.h"

#include <QMenuBar>
#include <QRegularExpression>
#include <QToolButton>

namespace vemora {

TWindowBars CreateWindowBars(QMainWindow &window, TActionList &actions)
{
    // The struct only carries pointers. The window is the parent of the widgets and deletes them,
    // so they must not be used after it is gone.
    TWindowBars bars;
    bars.AddMenu = new QMenu(QStringLiteral("Add"), &window);
    bars.AddMenu->setObjectName(QStringLiteral("CSSAddMenu"));
    for (const char *name : {"CSSAddDirectory", "CSSAddFile", "CSSAddMedia", "CSSAddSelector", "CSSAddProperty"})
        bars.AddMenu->addAction(actions[QString::fromLatin1(name)]);
    bars.AddMenu->addSeparator();
    bars.AddMenu->addAction(actions[QStringLiteral("CSSAddComment")]);

    bars.ContextMenu = new QMenu(&window);
    bars.ContextMenu->setObjectName(QStringLiteral("CSSContextMenu"));
    bars.ContextMenu->addMenu(bars.AddMenu);
    bars.ContextMenu->addAction(actions[QStringLiteral("DeleteAction")]);
    bars.ContextMenu->addAction(actions[QStringLiteral("CSSEdit")]);
    bars.ContextMenu->addSeparator();
    for (const char *name : {"CopyAction", "PasteAction", "CutAction"})
        bars.ContextMenu->addAction(actions[QString::fromLatin1(name)]);
    QAction *fileSeparator = bars.ContextMenu->addSeparator();
    // The name lets code that has the menu find this line with findChild, for example to hide it
    // along with the entries below it.
    fileSeparator->setObjectName(QStringLiteral("FileSeparator"));
    bars.ContextMenu->addAction(actions[QStringLiteral("CSSSaveFile")]);
    bars.ContextMenu->addAction(actions[QStringLiteral("CSSReloadFile")]);
    QAction *importSeparator = bars.ContextMenu->addSeparator();
    importSeparator->setObjectName(QStringLiteral("ImportSeparator"));
    bars.ContextMenu->addAction(actions[QStringLiteral("ImportFormatMenuItem")]);
    bars.ContextMenu->addSeparator();
    bars.ContextMenu->addAction(actions[QStringLiteral("ImportantMenuItem")]);

    QMenu *file = window.menuBar()->addMenu(QStringLiteral("&File"));
    for (const char *name : {"CSSNewFile", "OpenFile", "CSSAddFile", "CSSAddDirectory", "", "CSSSaveFile",
                             "CSSSaveAs", "CSSSaveAll", "CSSReloadFile",
                             "ReloadFromBakCopy", "", "CSSReplaceFile", "CSSChangeRootDirectory", "", "CSSClearProject", "",
                             "Exit"}) {
        // An empty name in the list stands for a separator; the lists further down follow the same
        // rule.
        if (*name)
            file->addAction(actions[QString::fromLatin1(name)]);
        else
            file->addSeparator();
    }
    QMenu *edit = window.menuBar()->addMenu(QStringLiteral("&Edit"));
    // Both branches are cast to void since the two calls return different types, which the
    // conditional operator would reject. The empty name at the end draws the line above the Add
    // submenu.
    for (const char *name : {"UndoAction", "RedoAction", "", "CopyAction", "CutAction", "PasteAction", ""})
        *name ? (void)edit->addAction(actions[QString::fromLatin1(name)]) : (void)edit->addSeparator();
    edit->addMenu(bars.AddMenu);
    for (const char *name : {"CSSEdit", "DeleteAction", "CSSDeleteItem", "CSSDeleteContent", "QuickDeleteAction",
                             "QuicklyAddItem", "", "CSSMoveUp", "CSSMoveDown", "CSSSort", "", "CSSFindFirst", "CSSFindItem"})
        *name ? (void)edit->addAction(actions[QString::fromLatin1(name)]) : (void)edit->addSeparator();
    QMenu *view = window.menuBar()->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("ViewMenu"));
    view->addAction(actions[QStringLiteral("FullExpand")]);
    view->addAction(actions[QStringLiteral("FullCollapse")]);
    view->addSeparator();
    view->addAction(actions[QStringLiteral("ToolbarsAction")]);
    view->addAction(actions[QStringLiteral("ActionPreview")]);
    QMenu *tools = window.menuBar()->addMenu(QStringLiteral("&Tools"));
    tools->addAction(actions[QStringLiteral("ActionOptions")]);
    QMenu *help = window.menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(actions[QStringLiteral("AboutAction")]);
    // Shortcuts of actions that sit in no menu still need a widget that owns them.
    for (const char *name : {"CSSAddValue", "CSSSetFocus", "AddAction", "CSSMediaEdit"})
        window.addAction(actions[QString::fromLatin1(name)]);

    bars.MainToolBar = window.addToolBar(QStringLiteral("Main"));
    // QMainWindow's saveState and restoreState know a toolbar by its object name, so changing it
    // loses the saved position.
    bars.MainToolBar->setObjectName(QStringLiteral("MainToolbar"));
    // With text only, the buttons show the icon text of their actions, and pictures set on the
    // actions stay unseen here.
    bars.MainToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bars.MainToolBar->addAction(actions[QStringLiteral("OpenFile")]);
    bars.MainToolBar->addAction(actions[QStringLiteral("CSSSaveFile")]);
    bars.MainToolBar->addAction(actions[QStringLiteral("CSSReloadFile")]);
    bars.MainToolBar->addSeparator();
    auto *addButton = new QToolButton(&window);
    addButton->setObjectName(QStringLiteral("AddButton"));
    addButton->setText(QStringLiteral("Add"));
    addButton->setToolTip(QStringLiteral("Add a new item"));
    addButton->setStatusTip(QStringLiteral("Add a new item"));
    addButton->setMenu(bars.AddMenu);
    // The button has no command of its own: a press opens the menu at once.
    addButton->setPopupMode(QToolButton::InstantPopup);
    bars.MainToolBar->addWidget(addButton);
    // The keyboard way to the same menu, through the key of AddAction. showMenu returns only when
    // the menu has closed.
    QObject::connect(actions[QStringLiteral("AddAction")], &QAction::triggered, addButton, &QToolButton::showMenu);
    for (const char *name : {"DeleteAction", "CSSEdit", "", "CopyAction", "CutAction", "PasteAction", "", "CSSMoveUp",
                             "CSSMoveDown", "CSSSort", "FullExpand", "FullCollapse", "", "ToolbarsAction", ""})
        *name ? (void)bars.MainToolBar->addAction(actions[QString::fromLatin1(name)]) : (void)bars.MainToolBar->addSeparator();

    bars.SearchEdit = new QComboBox(&window);
    bars.SearchEdit->setObjectName(QStringLiteral("SearchEdit"));
    bars.SearchEdit->setEditable(true);
    // Typed text is not added to the drop-down list when Enter is pressed; entries come from code
    // only.
    bars.SearchEdit->setInsertPolicy(QComboBox::NoInsert);
    bars.SearchEdit->setMinimumWidth(160);
    bars.SearchEdit->setEnabled(false); // enabled on the pages it searches
    bars.MainToolBar->addWidget(bars.SearchEdit);
    bars.MainToolBar->addAction(actions[QStringLiteral("CSSFindFirst")]);
    bars.SearchMenu = new QMenu(&window);
    bars.SearchMenu->setObjectName(QStringLiteral("SearchMenu"));
    for (const char *name : {"MatchCase", "WholeWord", "", "AutoSearch", "AutoFill"}) {
        if (!*name) {
            bars.SearchMenu->addSeparator();
            continue;
        }
        QString caption = QString::fromLatin1(name);
        // Puts a space wherever a small letter meets a capital, so "MatchCase" gives the caption
        // "Match Case" while the action keeps the unspaced name for lookups.
        caption.replace(QRegularExpression(QStringLiteral("([a-z])([A-Z])")), QStringLiteral("\\1 \\2"));
        // These are added to the shared list, so code that looks up a name such as "AutoFill" must
        // run after this function.
        QAction *check = actions.Add(&window, QString::fromLatin1(name), caption);
        check->setCheckable(true);
        bars.SearchMenu->addAction(check);
    }
    auto *findNext = new QToolButton(&window);
    findNext->setObjectName(QStringLiteral("FindNextButton"));
    // The button takes caption, picture and enabled state from CSSFindItem and follows their
    // changes.
    findNext->setDefaultAction(actions[QStringLiteral("CSSFindItem")]);
    findNext->setMenu(bars.SearchMenu);
    // Splits the button: the main part finds the next match, the arrow opens the search choices.
    findNext->setPopupMode(QToolButton::MenuButtonPopup);
    bars.MainToolBar->addWidget(findNext);
    bars.MainToolBar->addSeparator();
    bars.MainToolBar->addAction(actions[QStringLiteral("ActionOptions")]);
    return bars;
}

} // namespace vemora
