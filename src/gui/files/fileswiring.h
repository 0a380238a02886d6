#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/files/projectfiles.h"
#include "gui/app/actions.h"

class QDragEnterEvent;
class QDropEvent;
class QWidget;

namespace vemora {

class TCSSTree;
class TUndoHistory;

// The file commands of the window with their file and folder choosers, the first
// command-line argument, files and folders dropped from the file manager, and the question
// about unsaved files when the window closes. A file reloaded from disk starts a new undo
// history. Errors, a new focus context, loading of content and the status go to the window
// as signals; only a failed save is shown here, over the window.
class TFilesWiring : public QObject
{
    Q_OBJECT

public:
    // documentsFolder is where the choosers start without a focused file; title heads the
    // message boxes; window is the parent.
    TFilesWiring(TProjectTree &tree, TProjectFiles &files, TCSSTree &cssTree,
                 TUndoHistory &history, TActionList &actions, const TFocusContext &context,
                 const QString &documentsFolder, const QString &title, QWidget *window);

    // A folder or a file given on the command line, added to the project and focused.
    void OpenArgument(const QString &path);
    // Every path the command line names, as "Open..." adds them; the last is focused. The
    // project the editor starts with is no step of the history: undo never takes it away.
    void OpenPaths(const QStringList &paths);
    // Files and folders dropped from the file manager, in the order given.
    void DropPaths(const QStringList &paths);
    // The window's drag and drop events: local files are taken.
    static void DragEnter(QDragEnterEvent *event);
    void Drop(QDropEvent *event);
    // "Replace Directory" and "Replace File" for the folder and the file of the focused item;
    // commands hand over to them too.
    void ReplaceDirectory();
    void ReplaceFile();
    // Each modified file in tree order: Yes saves, No goes on. False on Cancel or when a
    // save failed: the window stays.
    bool SaveModifiedFiles();
    // Before items leave the project: the question about each modified file among them.
    bool MayRemove(const std::vector<TCSSNode *> &going);
    // "FILE was changed by another program ...": Reload, Keep Mine, and when saving Cancel.
    TDiskAnswer AskChangedOnDisk(TCSSNode *file, bool saving);
    // Asks about every file another program changed since it was read or saved; done
    // whenever the window becomes active.
    void CheckDiskChanges();

    // "The last save of ... did not finish": restore the ".bak" text, keep the file as it
    // is, or decide later (Cancel). Tests replace it to answer without a modal loop.
    std::function<TUnfinishedAnswer(const QString &message)> AskUnfinishedSave;
    // "PATH does not look like text (reason). Open it anyway?"; true opens it.
    std::function<bool(const QString &path, const QString &reason)> AskOpenBinary;
    // The name of a new file ("New Style Sheet"), of the copy "Save As" writes, and of the
    // files "Add File" adds (a name that does not exist yet makes that file): empty when
    // cancelled. Tests replace them to answer without a modal loop.
    std::function<QString(const QString &start)> AskNewFileName;
    std::function<QString(const QString &start)> AskSaveAsName;
    std::function<QStringList(const QString &start)> AskAddFileNames;

Q_SIGNALS:
    void FocusContextWanted(bool force);
    void ContentWanted(TCSSNode *item);
    void StatusChanged();
    void ErrorReported(const QString &text);
    // What a save dealt with on its own that the user should hear of (for the status bar).
    void NoticeReported(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ReportError(const std::string &error);
    TUnfinishedAnswer AskUnfinishedSaveBox(const QString &message);
    QString StartFolder() const;
    void AddChosenFiles(const QString &title, TCSSNode *target);
    // Adds files and folders as AddPaths does, one step of the history when undoable, and
    // focuses the last.
    void AddAndFocus(TCSSNode *target, const QStringList &paths, bool undoable = true);
    void AddFiles();
    void NewFile();
    void SaveAs();
    void SaveAll();
    void AddDirectory();
    void ReloadFile();
    bool SaveItem(TCSSNode *node);
    void ReloadFromBak();
    void ClearProject();

    TProjectTree &m_tree;
    TProjectFiles &m_files;
    TCSSTree &m_cssTree;
    TUndoHistory &m_history;
    const TFocusContext &m_context;
    QString m_documentsFolder;
    QString m_title;
    QWidget *m_window;
    bool m_checkingDisk = false;
};

} // namespace vemora
