#pragma once

#include <QAction>
#include <QIcon>
#include <QList>
#include <QPalette>
#include <QPointer>
#include <QVector>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "core/code/clearoptions.h"
#include "core/code/markupcleaning.h"
#include "core/code/tidydocument.h"
#include "core/model/projecttree.h"
#include "gui/app/actions.h"
#include "gui/code/codelexer.h"

class QComboBox;
class QMenu;
class QSettings;
class QSpinBox;
class QToolBar;
class QToolButton;

namespace vemora {

class TCodeEditor;
class TClearOptionsForm;
class TCSSTree;
class TProjectFiles;

// The "Code" page: the code toolbar and the editor that shows the source of the focused
// item and keeps the tree in step with every change typed there. The editor's text always
// belongs to the item it was last filled from (the shown item); edits are read back into
// that item, and saving that item writes the editor's text. When the tree under the shown
// item changes by other means, the tree's text is what gets saved until the view is
// filled again.
class TCodePage : public QWidget, private ITreeObserver<TCSSData>
{
    Q_OBJECT

public:
    TCodePage(TProjectTree &tree, TProjectFiles &files, TCSSTree &cssTree, QWidget *parent = nullptr);
    ~TCodePage() override;

    TCodeEditor *Editor() const { return m_editor; }
    // The item whose text the editor holds (null: none, or it went).
    TCSSNode *ShownItem() const { return m_shown; }
    QAction *Action(const QString &name) const { return m_actions.Get(name); }
    // Actions whose keys work on every page.
    QList<QAction *> WindowActions() const;
    // The page is the one the page control shows.
    bool IsActive() const;

    // Fills the editor from the focused item; only while the page is active.
    void Refresh();
    // Reads the editor's text back into the shown item (or, with none, into the current
    // style as typed text).
    void ReReadShown();
    // What saving item writes when the editor holds its text; nothing otherwise.
    std::optional<std::string> EditorText(const TCSSNode *item);

    void SetLook(const TCodeLook &look);
    void SetToolImages(const QVector<QIcon> &images);
    // The search box of the window and its option checks.
    void AttachSearch(QComboBox *box, QAction *matchCase, QAction *wholeWord, QAction *autoSearch, QAction *autoFill);
    void FindFirst() { Find(true); }
    void FindNext() { Find(false); }
    // The toolbar's and editor switches' states, in the window's settings group.
    void LoadState(QSettings &settings);
    void SaveState(QSettings &settings) const;

    // The file history the page's changes go to: bracket runs a command as one step of it,
    // typing is told before each burst of keystrokes is read into the tree.
    using TBracket = std::function<void(const std::function<void()> &)>;
    void SetHistory(TBracket bracket, std::function<void()> typing)
    {
        m_bracket = std::move(bracket);
        m_typing = std::move(typing);
    }

    TTidySettings TidySettings() const;
    const TClearOptions &ClearOptions() const { return m_clear; }
    TClearOptionsForm *ClearOptionsForm();

    // The cleaning commands of the toolbar.
    void CleanSourceCode();
    // "Format": the shown item with every item below it in the layout.
    void FormatShown();
    void RunDelete(TCleanResult (*command)(std::string_view));
    void DeleteAllComments();
    void ExcludeStyle();
    void CopyAsHTML();

Q_SIGNALS:
    void FocusContextWanted(bool force);
    void TreeEdited();
    void StatusMessage(const QString &text);
    void ShowWanted();
    void FilesDropped(const QStringList &paths);
    // Undo or redo went past the editor's own typing: the file's history goes on.
    void HistoryWanted(bool redo);
    // The editor was filled from the focused item.
    void Shown();

private:
    // ITreeObserver: changes made by others to the shown item.
    void AfterInsert(TCSSNode *parent, std::uint32_t first, std::uint32_t last) override;
    void AfterRemove(TCSSNode *parent, std::uint32_t first, std::uint32_t last) override;
    void AfterMove(TCSSNode *node) override;
    void AfterReorder(TCSSNode *parent) override;
    void DataChanged(TCSSNode *node) override;
    void EndUpdate(bool changed) override;
    void ShownChanged(TCSSNode *node, bool data);

    void CreateActions();
    void CreateToolBar();
    void CreateEditorMenu();
    void ApplyWriterOptions();
    void ShowMessage(const QString &message);
    // A command that rewrites the text, as one step of the file's history; run says whether
    // it changed anything.
    void AsStep(const std::function<bool()> &run);
    void OnPlaceChanged();
    void Find(bool fromStart);
    void SetSearchColors(bool found);

    TProjectTree &m_tree;
    TProjectFiles &m_files;
    TCSSTree &m_cssTree;
    TCodeEditor *m_editor = nullptr;
    QToolBar *m_toolBar = nullptr;
    QToolButton *m_deleteButton = nullptr;
    QMenu *m_deleteMenu = nullptr;
    QMenu *m_editorMenu = nullptr;
    QSpinBox *m_indentSpin = nullptr;
    QSpinBox *m_wrapSpin = nullptr;
    TActionList m_actions;
    TBracket m_bracket;
    std::function<void()> m_typing;
    TClearOptions m_clear;
    QPointer<TClearOptionsForm> m_clearForm;
    TTidyDocument m_tidy;
    TCodeLook m_look;
    QVector<QIcon> m_toolImages;

    TCSSNode *m_shown = nullptr; // watched: null once its item goes
    bool m_shownWasItem = false;  // the shown item existed (null above then means it went)
    bool m_stale = false;         // the tree under the shown item changed by other means
    bool m_inStep = false;        // the shown sheet's items are as reading the editor's text gives them
    bool m_busy = false;          // our own change of the tree is running
    bool m_refreshQueued = false;

    QComboBox *m_searchBox = nullptr;
    QAction *m_matchCase = nullptr;
    QAction *m_wholeWord = nullptr;
    QAction *m_autoSearch = nullptr;
    QAction *m_autoFill = nullptr;
    QPalette m_searchPalette;
};

} // namespace vemora
