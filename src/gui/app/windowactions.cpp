/*
 * Fills the action list with the window's commands and later gives them their pictures. The name
 * passed first to Add is the key by which menus, toolbars and the picture table find a command, so
 * renaming one means changing it in each of those places too. AddWindowActions has to run before
 * CreateWindowBars and SetActionImages, which look the commands up. What a command does is not
 * decided here: the actions get captions, hints, keys and a few starting states, and no
 * connections.
 */
#include "gui/app/windowactions.h"

#include <QKeySequence>
#include <utility>

namespace vemora {

void AddWindowActions(TActionList &a, QObject *owner)
{
    // Turns a key with modifiers, or a plain key such as Key_F2, into a key sequence, so both
    // forms can stand in the same list. Entries with a QKeySequence constant take the platform's
    // own key instead.
    auto key = [](QKeyCombination k) { return QKeySequence(k); };
    // Items.
    a.Add(owner, QStringLiteral("CSSAddSelector"), QStringLiteral("Add Selector"),
          QStringLiteral("Adds a new selector into the active possible item"), {key(Qt::ALT | Qt::Key_S)});
    a.Add(owner, QStringLiteral("CSSAddProperty"), QStringLiteral("Add Property"),
          QStringLiteral("Adds a new property into the active selector item"), {key(Qt::ALT | Qt::Key_P)});
    // The empty braces hold the place of the hint, so that the keys still arrive as the last
    // argument.
    a.Add(owner, QStringLiteral("CSSAddValue"), QStringLiteral("Value"), {}, {key(Qt::ALT | Qt::Key_V)});
    a.Add(owner, QStringLiteral("CSSAddComment"), QStringLiteral("Add Comment..."),
          QStringLiteral("Adds a new comment into the active item"), {key(Qt::ALT | Qt::Key_C)});
    a.Add(owner, QStringLiteral("CSSAddMedia"), QStringLiteral("Add Media..."),
          QStringLiteral("Adds a new media rule into the active stylesheet"), {key(Qt::ALT | Qt::Key_M)});
    a.Add(owner, QStringLiteral("CSSMediaEdit"), QStringLiteral("Media Edit"));
    a.Add(owner, QStringLiteral("CSSEdit"), QStringLiteral("Change"), QStringLiteral("Changes/edits the active item"),
          {key(Qt::Key_F2)});
    QAction *edit = a.Add(owner, QStringLiteral("TreeEditNode"), QStringLiteral("Edit Item"),
                          QStringLiteral("Edits the focused item"), {key(Qt::Key_Return)});
    // With this context the key works only while a widget that holds the action has the focus, so
    // the action must be added to that very widget. CreateWindowBars puts it in no menu; with the
    // default context Return would be taken from the whole window.
    edit->setShortcutContext(Qt::WidgetShortcut); // Enter belongs to whatever has the focus
    a.Add(owner, QStringLiteral("CSSDeleteItem"), QStringLiteral("Delete Item"), QStringLiteral("Deletes the active item"));
    a.Add(owner, QStringLiteral("CSSDeleteContent"), QStringLiteral("Delete Content"),
          QStringLiteral("Deletes the active item content"));
    // Two keys for one command: Ctrl+Delete and Alt with the keypad's minus. Keypad keys are
    // written with AltModifier and KeypadModifier because the short names such as Qt::ALT have no
    // keypad counterpart.
    a.Add(owner, QStringLiteral("DeleteAction"), QStringLiteral("Delete"), QStringLiteral("Delete the active item"),
          {key(Qt::CTRL | Qt::Key_Delete), key(Qt::AltModifier | Qt::KeypadModifier | Qt::Key_Minus)});
    a.Add(owner, QStringLiteral("QuickDeleteAction"), QStringLiteral("Delete Content / Item"),
          QStringLiteral("Deletes the item's content, or the item when it has none"), {key(Qt::ALT | Qt::Key_Delete)});
    a.Add(owner, QStringLiteral("QuicklyAddItem"), QStringLiteral("Quickly Add Item"), {}, {key(Qt::ALT | Qt::Key_Insert)});
    a.Add(owner, QStringLiteral("AddAction"), QStringLiteral("Add"), QStringLiteral("Add a new item"),
          {key(Qt::AltModifier | Qt::KeypadModifier | Qt::Key_Plus)});
    // Has no caption, as it exists for its key alone; CreateWindowBars adds it to the window so
    // that Escape is heard.
    a.Add(owner, QStringLiteral("CSSSetFocus"), QString(), {}, {key(Qt::Key_Escape)});
    QAction *import = a.Add(owner, QStringLiteral("ImportFormatMenuItem"), QStringLiteral("@import"),
                            QStringLiteral("The @import rule"));
    import->setCheckable(true);
    QAction *important = a.Add(owner, QStringLiteral("ImportantMenuItem"), QStringLiteral("! important"));
    important->setCheckable(true);
    // Order, sort and search.
    a.Add(owner, QStringLiteral("CSSMoveUp"), QStringLiteral("Move Up"), QStringLiteral("Move Up"), {key(Qt::ALT | Qt::Key_Up)});
    a.Add(owner, QStringLiteral("CSSMoveDown"), QStringLiteral("Move Down"), QStringLiteral("Move Down"),
          {key(Qt::ALT | Qt::Key_Down)});
    a.Add(owner, QStringLiteral("CSSSort"), QStringLiteral("Sort Item"), QStringLiteral("Sort Item|Sorts item content"),
          {key(Qt::ALT | Qt::Key_A)});
    // The keypad modifier is part of the key: Ctrl with the plus of the main row does not expand.
    a.Add(owner, QStringLiteral("FullExpand"), QStringLiteral("Expand"),
          QStringLiteral("Expand|Expands the focused item and its subitems completely"),
          {key(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Plus)});
    a.Add(owner, QStringLiteral("FullCollapse"), QStringLiteral("Collapse"),
          QStringLiteral("Collapse|Collapses the focused item and its subitems completely"),
          {key(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Minus)});
    a.Add(owner, QStringLiteral("CSSFindFirst"), QStringLiteral("Find First"),
          QStringLiteral("Find First|Finds the active project item first in the active space"), {key(Qt::CTRL | Qt::Key_F)});
    a.Add(owner, QStringLiteral("CSSFindItem"), QStringLiteral("Find Next"),
          QStringLiteral("Find Next|Finds the active project item next in the active space"), {key(Qt::Key_F3)});
    // Undo of the tree's edits; the code view and text fields keep their own.
    a.Add(owner, QStringLiteral("UndoAction"), QStringLiteral("Undo"), QStringLiteral("Undo|Undoes the last change of the file"),
          {QKeySequence::Undo});
    // Takes all the platform's keys for redo, which can be both Ctrl+Y and Ctrl+Shift+Z. The
    // braces used for undo take only the first one.
    a.Add(owner, QStringLiteral("RedoAction"), QStringLiteral("Redo"), QStringLiteral("Redo|Redoes the change undone last"),
          QKeySequence::keyBindings(QKeySequence::Redo));
    // Clipboard.
    a.Add(owner, QStringLiteral("CopyAction"), QStringLiteral("Copy"), QStringLiteral("Copy|Copies to Clipboard"),
          {key(Qt::CTRL | Qt::Key_Insert), key(Qt::CTRL | Qt::Key_C)});
    // Delete has a meaning with each modifier: Shift cuts, Ctrl deletes the item, Alt deletes the
    // content first. A new command must keep clear of keys in use, because Qt finds a key shared
    // by two enabled actions ambiguous and triggers neither.
    a.Add(owner, QStringLiteral("CutAction"), QStringLiteral("Cut"), QStringLiteral("Cut|Cuts to Clipboard"),
          {key(Qt::SHIFT | Qt::Key_Delete), key(Qt::CTRL | Qt::Key_X)});
    a.Add(owner, QStringLiteral("PasteAction"), QStringLiteral("Paste"), QStringLiteral("Paste|Pastes from Clipboard"),
          {key(Qt::SHIFT | Qt::Key_Insert), key(Qt::CTRL | Qt::Key_V)});
    // This command and the next have no key and no place in the menus of CreateWindowBars, so they
    // are reached only by looking them up by name.
    a.Add(owner, QStringLiteral("CSSCopyItem"), QStringLiteral("Copy Item"));
    a.Add(owner, QStringLiteral("CSSCopyContent"), QStringLiteral("Copy Contents"));
    // Files.
    a.Add(owner, QStringLiteral("OpenFile"), QStringLiteral("Open..."), QStringLiteral("Open...|Adds a file to the project"),
          {QKeySequence::Open});
    a.Add(owner, QStringLiteral("CSSAddFile"), QStringLiteral("Add File..."),
          QStringLiteral("Add File...|Adds a new file into the active item where it can stand"));
    a.Add(owner, QStringLiteral("CSSAddDirectory"), QStringLiteral("Add Directory..."),
          QStringLiteral("Add Directory|Adds a new directory into the root"));
    a.Add(owner, QStringLiteral("CSSChangeRootDirectory"), QStringLiteral("Replace Directory"),
          QStringLiteral("Replace Directory|Replaces the folder of the active directory item"));
    a.Add(owner, QStringLiteral("CSSReplaceFile"), QStringLiteral("Replace File"),
          QStringLiteral("Replace File|Replaces the file of the active file item"));
    a.Add(owner, QStringLiteral("CSSReloadFile"), QStringLiteral("Reload"), QStringLiteral("Reload|Reloads the active file"));
    a.Add(owner, QStringLiteral("CSSSaveFile"), QStringLiteral("Save"), QStringLiteral("Save|Saves the active file"),
          {QKeySequence::Save});
    a.Add(owner, QStringLiteral("CSSNewFile"), QStringLiteral("New Style Sheet..."),
          QStringLiteral("New Style Sheet...|Creates a new style sheet and adds it to the project"), {QKeySequence::New});
    // Spelled out rather than taken from QKeySequence::SaveAs, which has no key on some platforms,
    // Windows among them.
    a.Add(owner, QStringLiteral("CSSSaveAs"), QStringLiteral("Save As..."),
          QStringLiteral("Save As...|Saves the active file under a new name"), {key(Qt::CTRL | Qt::SHIFT | Qt::Key_S)});
    a.Add(owner, QStringLiteral("CSSSaveAll"), QStringLiteral("Save All"),
          QStringLiteral("Save All|Saves every modified file"), {key(Qt::CTRL | Qt::ALT | Qt::Key_S)});
    a.Add(owner, QStringLiteral("ReloadFromBakCopy"), QStringLiteral("Reload from \".bak\" copy"),
          QStringLiteral("Reloads from \".bak\" copy"));
    a.Add(owner, QStringLiteral("CSSClearProject"), QStringLiteral("Clear Project"),
          QStringLiteral("Clear Project|Deletes all items in the project"));
    a.Add(owner, QStringLiteral("ActionOptions"), QStringLiteral("Options..."), QStringLiteral("Options"),
          {key(Qt::CTRL | Qt::SHIFT | Qt::Key_F11)});
    // Starts unchecked, as does the preview below; code that shows or hides the toolbars in
    // another way has to keep the tick in step.
    a.Add(owner, QStringLiteral("ToolbarsAction"), QStringLiteral("Toolbars"), QStringLiteral("Toolbars|Displays toolbars"),
          {key(Qt::Key_F6)})
        ->setCheckable(true);
    // Where the platform defines no quit key, as on Windows, this is an empty sequence and the
    // menu entry is the way to the command.
    a.Add(owner, QStringLiteral("Exit"), QStringLiteral("Exit"), QStringLiteral("Exit|Closes the editor"), {QKeySequence::Quit});
    QAction *preview = a.Add(owner, QStringLiteral("ActionPreview"), QStringLiteral("Selector preview"),
                             QStringLiteral("Selector Preview|Displays the selector preview"), {key(Qt::Key_F8)});
    preview->setCheckable(true);
    a.Add(owner, QStringLiteral("AboutAction"), QStringLiteral("About..."),
          QStringLiteral("About|Shows the program's name and version"));
    // Sorting stays off until other code enables it. A disabled action ignores its key as well, so
    // Alt+A does nothing until then.
    a[QStringLiteral("CSSSort")]->setEnabled(false);
    // Qt names a keypad key by prefixing "Num+", which makes "Ctrl+Num++": the menus show the
    // keys as a user reads them, the buttons only the caption.
    for (const auto &[name, label] : {std::pair{"FullExpand", "Ctrl+Num+"}, std::pair{"FullCollapse", "Ctrl+Num-"},
                                      std::pair{"AddAction", "Alt+Num+"}}) {
        QAction *action = a[QString::fromLatin1(name)];
        // Buttons show the icon text. It is fixed before the caption grows, so the button for
        // FullExpand still reads "Expand".
        action->setIconText(action->text());
        // A menu puts what follows the tab in its shortcut column in place of the real key, giving
        // "Expand" and "Ctrl+Num+". The label is only words: whoever changes one of these keys
        // above must change the label too.
        action->setText(action->text() + QLatin1Char('\t') + QString::fromLatin1(label));
    }
}

void SetActionImages(const TActionList &actions, const QVector<QIcon> &images)
{
    // The numbers are positions in images, counted from 0, so a picture inserted in the middle of
    // the strip shifts every number after it. Not every position is used, and a name may be listed
    // that AddWindowActions does not add, such as ReloadPreview.
    const std::pair<const char *, int> byAction[] = {
        {"OpenFile", 1}, {"DeleteAction", 2}, {"CSSSaveFile", 3}, {"CutAction", 4}, {"CopyAction", 5},
        {"PasteAction", 6}, {"CSSAddSelector", 7}, {"CSSAddProperty", 8}, {"CSSAddComment", 9}, {"CSSAddMedia", 10},
        {"CSSClearProject", 11}, {"CSSReloadFile", 12}, {"ReloadFromBakCopy", 14}, {"CSSAddFile", 15},
        {"CSSAddDirectory", 16}, {"CSSChangeRootDirectory", 17}, {"CSSReplaceFile", 18}, {"CSSFindFirst", 19},
        {"CSSFindItem", 20}, {"CSSMoveUp", 21}, {"CSSMoveDown", 22}, {"CSSSort", 23}, {"FullExpand", 24},
        {"FullCollapse", 25}, {"CSSEdit", 26}, {"ImportantMenuItem", 27}, {"CSSAddValue", 28}, {"ActionOptions", 35},
        {"Exit", 44}, {"ImportFormatMenuItem", 47},
        {"ActionPreview", 32}, {"ReloadPreview", 34}, {"AboutAction", 36}};
    // Names without an action and positions past the end are passed over. With 30 pictures,
    // CSSAddValue at 28 gets its picture while ActionOptions at 35 keeps its words. Running it
    // again with other pictures simply replaces the icons.
    for (const auto &[name, index] : byAction)
        if (QAction *action = actions[QString::fromLatin1(name)]; action && index < images.size())
            action->setIcon(images[index]);
}

} // namespace vemora
