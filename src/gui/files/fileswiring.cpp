/*
 * Runs the window's file commands: they ask for a path where they need one, hand the work to
 * m_files, then move the focus in m_cssTree and tell the window by signals. A dialog runs its own
 * event loop, so items can go while it is open; several commands therefore have the tree watch
 * their pointer or look at m_context again afterwards. The undo history is shared with the editor:
 * additions made by a command run inside a TUndoStep, saves close the typing burst first, and
 * reloads make the history forget the file before its text is replaced.
 */
#include "gui/files/fileswiring.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <algorithm>

#include "core/base/paths.h"
#include "core/editing/undohistory.h"
#include "gui/model/csstree.h"

namespace vemora {

namespace {

// Both converters take std::string as UTF-8. The length is passed along, so the view needs no
// terminating zero.
QString ToQ(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }
std::string FromQ(const QString &text) { return text.toStdString(); }

const QString kOpenFilters = QStringLiteral(
    "All support files (*.css *.xml *.xhtml *.svg *.htm *.html);;CSS (*.css);;XML (*.xml *.xhtml *.svg);;"
    "HTML (*.html *.htm);;All files (*)");

std::vector<std::string> ToPaths(const QStringList &list)
{
    std::vector<std::string> paths;
    for (const QString &path : list)
        paths.push_back(FromQ(path));
    return paths;
}

// The folder chooser: an existing folder, starting where the command says, with the
// command's word on its OK button.
QString ChooseFolder(QWidget *parent, const QString &start, const QString &okCaption)
{
    QFileDialog dialog(parent, QStringLiteral("Choose Folder"), start);
    dialog.setObjectName(QStringLiteral("FolderDialog"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setLabelText(QFileDialog::Accept, okCaption);
    // Cancel and an empty selection both come back as an empty string, which the callers take as
    // the sign to do nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

// A node pointer that the tree clears when its node goes, while a dialog is open.
class TWatchedItem
{
public:
    TWatchedItem(TProjectTree &tree, TCSSNode *node) : Node(node), m_tree(tree) { m_tree.Watch(&Node); }
    ~TWatchedItem() { m_tree.Unwatch(&Node); }
    // The tree holds the address of Node. A copy would have an address of its own that was never
    // given to Watch, and its destructor would still call Unwatch with it.
    TWatchedItem(const TWatchedItem &) = delete;
    TWatchedItem &operator=(const TWatchedItem &) = delete;

    TCSSNode *Node;

private:
    TProjectTree &m_tree;
};

// A file chooser on which a name that does not exist yet is taken too (it becomes a new
// file); names that exist are checked as the plain chooser does.
class TAddFileDialog : public QFileDialog
{
public:
    TAddFileDialog(QWidget *parent, const QString &start) : QFileDialog(parent, QStringLiteral("Add File"), start, kOpenFilters)
    {
        setObjectName(QStringLiteral("AddFileDialog"));
        setFileMode(QFileDialog::ExistingFiles);
        setOption(QFileDialog::DontUseNativeDialog, true);
        setLabelText(QFileDialog::Accept, QStringLiteral("Add"));
    }

    // In ExistingFiles mode QFileDialog::accept refuses a name that is not on disk. A single new
    // name in an existing folder therefore closes the dialog through QDialog::accept, past that
    // check. "new.css" in a folder that exists is taken this way; the same name in a folder that
    // does not exist, or two names at once, go through the ordinary check.
    void accept() override
    {
        const QStringList files = selectedFiles();
        const bool anyNew = std::any_of(files.begin(), files.end(), [](const QString &path) {
            const QFileInfo info(path);
            return !info.exists() && info.dir().exists();
        });
        if (files.size() == 1 && anyNew) {
            QDialog::accept();
            return;
        }
        QFileDialog::accept();
    }
};

QString AskFileName(QWidget *parent, const QString &title, const QString &objectName, const QString &start,
                    bool confirmOverwrite)
{
    QFileDialog dialog(parent, title, start, QStringLiteral("CSS (*.css);;All files (*)"));
    dialog.setObjectName(objectName);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // The overwrite question is left out for "New Style Sheet", which opens a file that is already
    // there, and asked for "Save As", which writes to the chosen name.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !confirmOverwrite);
    // Selecting start puts the proposed name into the name field, so that accepting at once takes
    // it.
    dialog.selectFile(start);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

} // namespace

TFilesWiring::TFilesWiring(TProjectTree &tree, TProjectFiles &files, TCSSTree &cssTree,
                           TUndoHistory &history, TActionList &actions, const TFocusContext &context,
                           const QString &documentsFolder, const QString &title, QWidget *window)
    : QObject(window), m_tree(tree), m_files(files), m_cssTree(cssTree), m_history(history),
      m_context(context), m_documentsFolder(documentsFolder), m_title(title), m_window(window)
{
    AskUnfinishedSave = [this](const QString &message) { return AskUnfinishedSaveBox(message); };
    AskOpenBinary = [this](const QString &path, const QString &reason) {
        QMessageBox box(QMessageBox::Question, m_title,
                        QStringLiteral("\"%1\" does not look like text: %2.\n\nOpen it anyway?").arg(path, reason),
                        QMessageBox::Open | QMessageBox::Cancel, m_window);
        box.setObjectName(QStringLiteral("BinaryFileQuestion"));
        // Cancel is the default, and closing the box counts as Cancel too: the file is opened only
        // after a click on Open.
        box.setDefaultButton(QMessageBox::Cancel);
        return box.exec() == QMessageBox::Open;
    };
    AskNewFileName = [this](const QString &start) {
        return AskFileName(m_window, QStringLiteral("New Style Sheet"), QStringLiteral("NewFileDialog"), start, false);
    };
    AskSaveAsName = [this](const QString &start) {
        return AskFileName(m_window, QStringLiteral("Save As"), QStringLiteral("SaveAsDialog"), start, true);
    };
    AskAddFileNames = [this](const QString &start) {
        TAddFileDialog dialog(m_window, start);
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
    };
    // Each action is looked up by its name once, here. fn may be a lambda or a member function,
    // and with this as the receiver the connection ends with this object.
    auto on = [this, &actions](const char *name, auto fn) {
        connect(actions[QString::fromLatin1(name)], &QAction::triggered, this, fn);
    };
    // "Open..." makes new top-level folders; "Add File..." adds into the focused item's file
    // or folder.
    on("OpenFile", [this] { AddChosenFiles(QStringLiteral("Open File"), m_tree.Root()); });
    on("CSSAddFile", &TFilesWiring::AddFiles);
    on("CSSNewFile", &TFilesWiring::NewFile);
    on("CSSSaveAs", &TFilesWiring::SaveAs);
    on("CSSSaveAll", &TFilesWiring::SaveAll);
    on("CSSAddDirectory", &TFilesWiring::AddDirectory);
    on("CSSChangeRootDirectory", &TFilesWiring::ReplaceDirectory);
    on("CSSReplaceFile", &TFilesWiring::ReplaceFile);
    on("CSSReloadFile", &TFilesWiring::ReloadFile);
    // m_context is a reference that is read when the action fires, so the command acts on the file
    // focused then, not on the one focused when the connection was made.
    on("CSSSaveFile", [this] {
        if (m_context.File)
            SaveItem(m_context.File);
    });
    on("ReloadFromBakCopy", &TFilesWiring::ReloadFromBak);
    on("CSSClearProject", &TFilesWiring::ClearProject);
    // Copies of one file are brought in step once the change that touched one has ended.
    m_files.Twins().SetScheduler([this] {
        // A timer of zero fires from the event loop, after the code that called the scheduler has
        // returned. With this as its context it does not fire once this object is gone. The status
        // is refreshed only if Settle reports that it did something.
        QTimer::singleShot(0, this, [this] {
            if (m_files.Twins().Settle())
                Q_EMIT StatusChanged();
        });
    });
    m_window->installEventFilter(this);
}

bool TFilesWiring::eventFilter(QObject *watched, QEvent *event)
{
    // Another program may have written a file while the user was there: asked once the
    // window is back, not in the middle of its activation.
    if (watched == m_window && event->type() == QEvent::WindowActivate)
        QTimer::singleShot(0, this, &TFilesWiring::CheckDiskChanges);
    // The event is passed on in every case; the filter just takes note of the activation and
    // consumes nothing.
    return QObject::eventFilter(watched, event);
}

TDiskAnswer TFilesWiring::AskChangedOnDisk(TCSSNode *file, bool saving)
{
    // The file gets the focus before the box opens, so the user sees behind the question which
    // item it is about.
    m_cssTree.FocusNode(file);
    Q_EMIT FocusContextWanted(true);
    QMessageBox box(QMessageBox::Warning, m_title,
                    QStringLiteral("%1 was changed by another program. Reload it (your changes are lost) or keep "
                                   "yours (the other program's changes are lost)?")
                        .arg(ToQ(ItemPath(file))),
                    QMessageBox::NoButton, m_window);
    box.setObjectName(QStringLiteral("ChangedOnDiskQuestion"));
    QPushButton *reload = box.addButton(QStringLiteral("Reload"), QMessageBox::DestructiveRole);
    reload->setObjectName(QStringLiteral("ReloadButton"));
    QPushButton *keep = box.addButton(QStringLiteral("Keep Mine"), QMessageBox::AcceptRole);
    keep->setObjectName(QStringLiteral("KeepButton"));
    // Cancel is offered only while saving, where there is a save to call off. In the check after
    // activation cancel stays null and the answer is either Reload or Keep Mine.
    QPushButton *cancel = saving ? box.addButton(QMessageBox::Cancel) : nullptr;
    box.setDefaultButton(keep);
    // Escape and the window's close button must not lose the user's text: they mean Cancel where
    // there is one and Keep Mine otherwise. Enter gives Keep Mine through the default button.
    box.setEscapeButton(cancel ? cancel : keep);
    box.exec();
    if (box.clickedButton() == reload)
        return TDiskAnswer::daReload;
    if (cancel && box.clickedButton() == cancel)
        return TDiskAnswer::daCancel;
    return TDiskAnswer::daKeep;
}

void TFilesWiring::CheckDiskChanges()
{
    // Closing the question makes the window active again, which schedules another check. The flag
    // keeps such a check from starting inside this one, and the modal test keeps the question from
    // opening over another dialog.
    if (m_checkingDisk || QApplication::activeModalWidget())
        return;
    m_checkingDisk = true;
    // One file at a time: a reload may take other files' items with it.
    QSet<QString> asked;
    // The list of changed files is fetched again on each pass, since node pointers from an earlier
    // pass may be gone after a reload. Paths are remembered instead of nodes, and a path is asked
    // about once per check, so the loop ends even if a file is still reported after its answer.
    // With a.css and b.css changed, the first pass asks about a.css, the second skips it and asks
    // about b.css, and the third finds nothing and leaves.
    for (;;) {
        TCSSNode *file = nullptr;
        for (TCSSNode *changed : m_files.ChangedOnDisk())
            if (!asked.contains(ToQ(ItemPath(changed)))) {
                file = changed;
                break;
            }
        if (!file)
            break;
        asked.insert(ToQ(ItemPath(file)));
        if (AskChangedOnDisk(file, false) == TDiskAnswer::daReload) {
            // The history forgets the file before the reload, as its steps belong to the text that
            // is about to be replaced.
            m_history.Forget(file);
            if (const std::string error = m_files.ReloadChangedFile(file); !error.empty())
                ReportError(error);
            m_cssTree.ExpandNode(file);
        } else {
            m_files.KeepOwnText(file);
        }
    }
    m_checkingDisk = false;
    Q_EMIT FocusContextWanted(true);
    Q_EMIT StatusChanged();
}

// A refusal with an empty error shows no box. The status is refreshed after a refusal as well,
// because files may have been saved before the question was cancelled.
bool TFilesWiring::MayRemove(const std::vector<TCSSNode *> &going)
{
    std::string error;
    if (m_files.MayRemoveItems(going, error))
        return true;
    if (!error.empty())
        QMessageBox::critical(m_window, m_title, ToQ(error));
    Q_EMIT StatusChanged();
    return false;
}

void TFilesWiring::ReportError(const std::string &error) { Q_EMIT ErrorReported(ToQ(error)); }

TUnfinishedAnswer TFilesWiring::AskUnfinishedSaveBox(const QString &message)
{
    QMessageBox box(QMessageBox::Warning, m_title, message, QMessageBox::NoButton, m_window);
    box.setObjectName(QStringLiteral("UnfinishedSaveBox"));
    box.setInformativeText(QStringLiteral("Restore the text from the \".bak\" copy, or keep the file as it is now?"));
    QPushButton *restore = box.addButton(QStringLiteral("Restore from \".bak\""), QMessageBox::AcceptRole);
    QPushButton *keep = box.addButton(QStringLiteral("Keep Current Text"), QMessageBox::DestructiveRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(restore);
    // Cancel, Escape and closing the box match neither button below, so they fall through to
    // uaLeave and the decision stays open.
    box.exec();
    if (box.clickedButton() == restore)
        return TUnfinishedAnswer::uaRestore;
    if (box.clickedButton() == keep)
        return TUnfinishedAnswer::uaKeep;
    return TUnfinishedAnswer::uaLeave;
}

QString TFilesWiring::StartFolder() const
{
    // The folder follows the focused item; an item without a folder path, or no focus at all,
    // leads to the documents folder.
    const QString folder = ToQ(FolderPath(m_cssTree.FocusedNode()));
    return folder.isEmpty() ? m_documentsFolder : folder;
}

// A relative argument is resolved here against the current directory, so the project receives an
// absolute path.
void TFilesWiring::OpenArgument(const QString &path) { OpenPaths({QFileInfo(path).absoluteFilePath()}); }

void TFilesWiring::OpenPaths(const QStringList &paths)
{
    AddAndFocus(m_tree.Root(), paths, false);
    TCSSNode *item = m_cssTree.FocusedNode();
    // AddAndFocus returns nothing, so the item whose content is to be loaded is read back from the
    // focus.
    if (item && !paths.isEmpty())
        Q_EMIT ContentWanted(item);
}

void TFilesWiring::AddAndFocus(TCSSNode *target, const QStringList &paths, bool undoable)
{
    std::vector<TItemResult> results;
    {
        // The inner block ends the undo step as soon as the paths are added, before the focus
        // moves and signals go out. A null history makes the step record nothing, which is how the
        // files of the command line stay out of undo.
        TUndoStep step(undoable ? &m_history : nullptr);
        results = m_files.AddPaths(target, ToPaths(paths));
    }
    TCSSNode *last = nullptr;
    // Error and Item are looked at separately for each path: a failed path is reported and the
    // others are still handled. The focus goes to the last path that gave an item; if none did,
    // the focus stays where it was.
    for (const TItemResult &result : results) {
        if (!result.Error.empty())
            ReportError(result.Error);
        if (result.Item)
            last = result.Item;
    }
    if (last) {
        m_cssTree.FocusNode(last);
        m_cssTree.setFocus();
        Q_EMIT FocusContextWanted(true);
    }
}

void TFilesWiring::DropPaths(const QStringList &paths)
{
    // Each next path goes under the parent of the item made for the one before it; the
    // items made are one step of the history.
    TUndoStep step(&m_history);
    TCSSNode *target = nullptr;
    TCSSNode *last = nullptr;
    // Both pointers live across calls that change the tree, so the tree is asked to clear them if
    // their nodes go. A cleared target is handled like the null one the first path starts with.
    m_tree.Watch(&target);
    m_tree.Watch(&last);
    for (const QString &path : paths) {
        const QFileInfo info(path);
        TCSSNode *item = nullptr;
        // A path that may not be added is skipped and the rest of the drop goes on; target keeps
        // the parent from the last path that gave an item.
        if (std::string error; !m_files.MayAddPath(FromQ(info.absoluteFilePath()), error)) {
            if (!error.empty())
                ReportError(error);
            continue;
        }
        if (info.isDir()) {
            item = m_files.AddFolderItem(FromQ(info.absoluteFilePath()));
        } else {
            TItemResult result = m_files.AddFileItem(FromQ(info.absoluteFilePath()), target);
            if (!result.Error.empty())
                ReportError(result.Error);
            item = result.Item;
        }
        if (item) {
            last = item;
            // When a.css and b.css are dropped, a.css is added with a null target and b.css is
            // then offered the parent of the item made for a.css. A folder sets the target in the
            // same way for the files after it, though folders themselves are added without one.
            target = item->Parent();
        }
    }
    if (last) {
        m_cssTree.FocusNode(last);
        m_cssTree.setFocus();
        Q_EMIT FocusContextWanted(true);
    }
    // The tree holds the addresses of these two locals, so they have to be taken back before the
    // function returns.
    m_tree.Unwatch(&target);
    m_tree.Unwatch(&last);
}

void TFilesWiring::DragEnter(QDragEnterEvent *event)
{
    // Any URL is accepted at this stage; which of them are local files is sorted out in Drop.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TFilesWiring::Drop(QDropEvent *event)
{
    QStringList paths;
    for (const QUrl &url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    // A drop with nothing but remote URLs is not accepted and leaves the project and its history
    // alone.
    if (!paths.isEmpty()) {
        event->acceptProposedAction();
        DropPaths(paths);
    }
}

void TFilesWiring::AddChosenFiles(const QString &title, TCSSNode *target)
{
    // The chooser returns an empty list on Cancel, and then no step of the history is opened.
    const QStringList files = QFileDialog::getOpenFileNames(m_window, title, StartFolder(), kOpenFilters);
    if (!files.isEmpty())
        AddAndFocus(target, files);
}

void TFilesWiring::AddFiles()
{
    TCSSNode *target = m_cssTree.FocusedNode();
    // The target is watched while the dialog is open. If its node goes meanwhile, place.Node is
    // null and the files are added at the root below.
    TWatchedItem place(m_tree, target);
    const QStringList files = AskAddFileNames(StartFolder());
    if (files.isEmpty())
        return;
    // A name that is not there yet is a new file, made now as "New Style Sheet" does.
    for (const QString &path : files)
        if (!QFileInfo::exists(path))
            if (const std::string error = TProjectFiles::CreateNewFile(FromQ(path)); !error.empty()) {
                // The first file that cannot be made ends the command before anything is added to
                // the project.
                ReportError(error);
                return;
            }
    AddAndFocus(place.Node ? place.Node : m_tree.Root(), files);
}

void TFilesWiring::NewFile()
{
    // The new sheet goes beside the focused item's files, under a free default name.
    TCSSNode *folderItem = FindOwner(m_cssTree.FocusedNode(), KindSet({nkDirectory}));
    // Without a directory item above the focus the name is proposed in the documents folder.
    const QString folder = folderItem ? ToQ(FolderPath(folderItem)) : m_documentsFolder;
    const QString start
        = QDir(folder).filePath(ToQ(m_files.DefaultFileName(folderItem, nkCSSFile)));
    TWatchedItem place(m_tree, folderItem);
    const QString chosen = AskNewFileName(start);
    if (chosen.isEmpty())
        return;
    // The path is made absolute and expanded once, and this one form is used to create the file,
    // to compare folders and to find the item again.
    const std::string path = ExpandPath(FromQ(QFileInfo(chosen).absoluteFilePath()));
    // A file that is there already is opened as it is: nothing is written over it.
    if (!FileExists(path))
        if (const std::string error = TProjectFiles::CreateNewFile(path); !error.empty()) {
            ReportError(error);
            return;
        }
    // The folder item is the target only if the user stayed in its folder. With an item for
    // /site/css, choosing /site/css/new.css adds below that item, while /site/new.css goes to the
    // root; so does a folder item that went while the dialog was open.
    TCSSNode *target = place.Node && FolderPath(place.Node) == FolderPart(path) ? place.Node : m_tree.Root();
    AddAndFocus(target, {ToQ(path)});
    // The add may have failed and left the focus elsewhere, so the focused item is loaded and
    // expanded only if its path is the one just chosen.
    if (TCSSNode *item = m_cssTree.FocusedNode(); item && ItemPath(item) == path) {
        Q_EMIT ContentWanted(item);
        m_cssTree.ExpandNode(item);
    }
}

void TFilesWiring::SaveAs()
{
    TCSSNode *file = m_context.File;
    if (!file)
        return;
    TWatchedItem place(m_tree, file);
    const QString chosen = AskSaveAsName(ToQ(ItemPath(file)));
    // Unlike an addition, a copy has nowhere else to go: if the file's node went while the dialog
    // was open, the command ends.
    if (chosen.isEmpty() || !place.Node)
        return;
    // The typing burst is closed before the text is written, so that later typing starts a new
    // step instead of joining one that began before the save.
    m_history.CloseBurst();
    const TSaveResult result = m_files.CSSSaveAs(place.Node, FromQ(QFileInfo(chosen).absoluteFilePath()));
    if (!result.Notice.empty())
        Q_EMIT NoticeReported(ToQ(result.Notice));
    if (!result.Error.empty())
        QMessageBox::critical(m_window, m_title, ToQ(result.Error));
    // The watch lasts through the save too, so a node that went during it is not refreshed. The
    // signals below are sent after a failed save as well.
    if (place.Node)
        m_cssTree.RefreshNode(place.Node);
    Q_EMIT FocusContextWanted(true);
    Q_EMIT StatusChanged();
}

void TFilesWiring::SaveAll()
{
    m_history.CloseBurst();
    const std::vector<std::string> errors = m_files.CSSSaveAll();
    // The errors of all files are shown in one box, one per line, instead of one box per file.
    if (!errors.empty()) {
        QStringList lines;
        for (const std::string &error : errors)
            lines << ToQ(error);
        QMessageBox::critical(m_window, m_title, lines.join(QLatin1Char('\n')));
    }
    m_cssTree.viewport()->update();
    Q_EMIT StatusChanged();
}

void TFilesWiring::AddDirectory()
{
    const QString folder = ChooseFolder(m_window, StartFolder(), QStringLiteral("Add"));
    if (folder.isEmpty())
        return;
    TCSSNode *item = nullptr;
    {
        // The block closes the undo step before the focus moves; the chooser has already returned,
        // so no step is open while the user is choosing.
        TUndoStep step(&m_history);
        item = m_files.AddFolderItem(FromQ(folder));
    }
    if (item)
        m_cssTree.FocusNode(item);
    m_cssTree.setFocus();
    Q_EMIT FocusContextWanted(true);
}

void TFilesWiring::ReplaceDirectory()
{
    TCSSNode *folder = m_context.Directory;
    if (!folder)
        return;
    m_cssTree.FocusNode(folder);
    const QString old = ToQ(FolderPath(folder));
    const QString chosen = ChooseFolder(m_window, old, QStringLiteral("Change"));
    // The chooser runs an event loop in which the focused folder may disappear, so the context is
    // looked at again here and once more after the question below.
    if (chosen.isEmpty() || !m_context.Directory)
        return;
    // Every file below is then another file: say so before it happens.
    const auto answer = QMessageBox::question(
        m_window, m_title,
        QStringLiteral("Replace the folder \"%1\" by \"%2\"?\n\nEvery file and folder below it then stands for the "
                       "one of the same name in \"%2\". What the project holds of them stays as it is, and saving "
                       "writes it there, over what those files hold now.")
            .arg(old, chosen),
        QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel);
    if (answer != QMessageBox::Yes || !m_context.Directory)
        return;
    m_files.CSSChangeRootDirectory(folder, FromQ(chosen));
    // Paths below the folder are now different ones, so the icon index of its files and folders is
    // set back to not computed. Returning true lets the walk go on into each branch; nodes of
    // other kinds keep their index.
    TProjectTree::Walk(folder, [](TCSSNode *n) {
        if (InSet(FileAndFolderKinds, n->Data.Kind))
            n->Data.ImageIndex = kImageNotComputed;
        return true;
    });
    folder->Data.ImageIndex = kImageNotComputed;
    m_cssTree.viewport()->update();
    m_cssTree.FocusNode(folder);
    m_cssTree.setFocus();
    Q_EMIT FocusContextWanted(true);
}

void TFilesWiring::ReplaceFile()
{
    TCSSNode *file = m_context.File;
    if (!file)
        return;
    const QString path = ToQ(ItemPath(file));
    const QString chosen = QFileDialog::getOpenFileName(m_window, QStringLiteral("Change File"), path, kOpenFilters);
    if (chosen.isEmpty() || !m_context.File)
        return;
    m_files.CSSReplaceFile(file, FromQ(chosen));
    m_cssTree.RefreshNode(file);
    Q_EMIT FocusContextWanted(true);
}

void TFilesWiring::ReloadFile()
{
    TCSSNode *file = m_context.File;
    if (!file)
        return;
    m_cssTree.FocusNode(file);
    m_history.Forget(file); // the text on disk is where a new history starts
    if (const std::string error = m_files.CSSReloadFile(file); !error.empty())
        ReportError(error);
    m_cssTree.ExpandNode(m_context.File);
    Q_EMIT FocusContextWanted(true);
}

// Returns true only when the file was written without an error. SaveModifiedFiles passes this
// method on as the save callback, so false there means that the window must stay open.
bool TFilesWiring::SaveItem(TCSSNode *node)
{
    // A typing burst ends with the save, so the history knows which of its texts is on disk.
    m_history.CloseBurst();
    const TSaveResult result = m_files.SaveFileItem(node, false);
    if (!result.Notice.empty())
        Q_EMIT NoticeReported(ToQ(result.Notice));
    // A stopped save is checked before the error and shows no box; the node is left as it is and
    // only the status is refreshed.
    if (result.Stopped) {
        Q_EMIT StatusChanged();
        return false;
    }
    if (!result.Error.empty()) {
        QMessageBox::critical(m_window, m_title, ToQ(result.Error));
        Q_EMIT StatusChanged();
        return false;
    }
    m_cssTree.RefreshNode(node);
    Q_EMIT StatusChanged();
    return true;
}

void TFilesWiring::ReloadFromBak()
{
    TCSSNode *file = m_context.File;
    if (!file)
        return;
    m_cssTree.FocusNode(file);
    // As in ReloadFile, the history lets go of the file before its text is exchanged for that of
    // the copy, so undo cannot step from the restored text into older edits.
    m_history.Forget(file);
    if (const std::string error = m_files.ReloadFromBakCopy(file); !error.empty())
        ReportError(error);
    m_cssTree.ExpandNode(m_context.File);
    Q_EMIT FocusContextWanted(true);
}

void TFilesWiring::ClearProject()
{
    std::string error;
    // A refusal without an error text shows no box. In both cases the return comes before
    // ForgetItems, so a project that was not cleared keeps its undo history.
    if (!m_files.CSSClearProject(error)) {
        if (!error.empty())
            QMessageBox::critical(m_window, m_title, ToQ(error));
        Q_EMIT StatusChanged();
        return;
    }
    // Not undone: it asked first.
    m_history.ForgetItems();
    m_cssTree.FocusNode(nullptr);
    m_cssTree.setFocus();
    Q_EMIT FocusContextWanted(true);
}

bool TFilesWiring::SaveModifiedFiles()
{
    // The walk over the modified files and the questions are left to m_files; SaveItem adds the
    // burst handling, the error box and the tree refresh for each file saved this way.
    return m_files.AskAboutModifiedFiles(m_tree.Root(), [this](TCSSNode *node) { return SaveItem(node); });
}

} // namespace vemora
