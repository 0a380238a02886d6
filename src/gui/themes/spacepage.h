#pragma once

#include <QMenu>
#include <QWidget>
#include <functional>

#include "core/themes/spacehost.h"
#include "core/themes/themeediting.h"
#include "gui/app/actions.h"
#include "gui/editing/treedrop.h"
#include "gui/model/treecolors.h"
#include "gui/themes/spacetree.h"
#include "gui/themes/themedialogs.h"

class QVBoxLayout;

namespace vemora {

class TIconList;
class TSpaceTree;
class TUndoHistory;

// What the three space pages share: the tree, its popup menu and the commands that edit
// the tree as a catalogue (add, retype, delete, drag inside it, theme files, the icon file
// of an item). Each page adds what its space means: the check marks and their reactions.
class TSpacePage : public QWidget
{
    Q_OBJECT

public:
    TSpacePage(TThemeTree &themes, TThemeSpace space, ISpaceHost &host, TIconList &icons, QWidget *parent = nullptr);
    ~TSpacePage() override;

    TSpaceTree *Tree() const { return m_tree; }
    TThemeTree &Themes() const { return m_themes; }
    QAction *Action(const QString &name) const { return m_actions.Get(name); }
    QMenu *Menu() const { return m_menu; }
    // A quick toolbar above the tree.
    void SetQuickToolbar(QWidget *toolbar);
    void SetLook(const TTreeLook &look);
    // What a tick or a drop changes in the project is one undo step.
    void SetHistory(TUndoHistory *history) { m_history = history; }

    // Brings the check marks in line with the project.
    virtual void Refresh() = 0;

    // The desktop's dialogs, menus and programs; tests put in their own.
    TShowFileDialog ShowFileDialog;
    std::function<void(QMenu &menu, const QPoint &globalPos)> ShowMenu;
    std::function<void(const QString &path)> OpenFile;

Q_SIGNALS:
    // A tick, a drop or a double click changed the project or its focus.
    void ProjectChanged();
    void StatusMessage(const QString &text);
    void ErrorReported(const QString &text);
    // A refresh starts: the quick toolbar's buttons follow.
    void Refreshing();

protected:
    QAction *AddAction(const QString &name, const QString &caption, const QString &hint,
                       std::function<void()> run);
    QMenu *AddSubmenu(QMenu *parent, const QString &name, const QString &caption, const QString &hint = {});
    // Applies a menu state to the entries named; Keep leaves them as they were.
    void ApplyMenuState(const TSpaceMenuState &state, const QList<std::pair<QString, bool TSpaceMenuState::*>> &entries);

    // What the menu offers for the focused item; the keys follow it.
    virtual TSpaceMenuState MenuState() const = 0;
    // The window's item keys pressed in the tree.
    void RunKey(TSpaceKey key);
    // Item commands on the focused item.
    void AddItem(TThemeItemKind kind);
    void SetKind(TThemeItemKind kind, bool resetCheck);
    void DeleteItem();
    void DeleteContent();
    void EditItem();
    // Theme commands. The dialog's title and filter differ by space.
    TThemeFileDialog ThemeDialog(bool save, const QString &title, const QString &filter, const QString &suffix,
                                 const QString &fileName) const;
    void AddTheme(const TThemeFileDialog &dialog);
    void ChangeTheme(const TThemeFileDialog &dialog);
    void SaveTheme(const TThemeFileDialog &dialog);
    void ReloadTheme(bool loadedOnly);
    void OpenIconFile(TThemeNode *node);
    void Report(const std::string &error);

    // A drop from the project tree, recorded by the page's space.
    virtual bool AcceptsProjectDrop(const TDropSpot &spot) const;
    virtual void RecordProjectItem(TThemeNode *target, TDropPosition position);
    virtual void AfterTreeDrop() { Refresh(); }
    // The name of a theme item was edited in place.
    virtual void AfterEdit() { Refresh(); }

    TThemeTree &m_themes;
    TThemeSpace m_space;
    ISpaceHost &m_host;
    TIconList &m_icons;
    TSpaceTree *m_tree = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QMenu *m_menu = nullptr;
    TActionList m_actions;
    TUndoHistory *m_history = nullptr;

private:
    void DropInTree(TThemeNode *target, TDropPosition position, const QPoint &globalPos);
};

} // namespace vemora
