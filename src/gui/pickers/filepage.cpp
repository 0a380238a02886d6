/*
 * Shows the disk as a tree that is filled folder by folder and turns a chosen file into a value.
 * Expanding a folder lists and watches it, collapsing it drops its children and the watch, and a
 * change on disk is merged into its rows. Choices by radio, dialog, copy or a rename of the marked
 * file go through ChooseFile, which emits ValuePicked; SetFields and Synchronise bring the value
 * in from outside and open the tree along its path. m_chosen points to the marked node, and m_busy
 * keeps a value that comes back during a pick from moving the tree.
 */
#include "gui/pickers/filepage.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "core/base/paths.h"
#include "core/pickers/fileops.h"
#include "gui/pickers/desktopapplication.h"
#include "gui/pickers/desktopportal.h"
#include "gui/pickers/filetreemodel.h"
#include "gui/pickers/pickertree.h"

namespace vemora {

namespace {

QString ToQ(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }
std::string FromQ(const QString &text) { return text.toStdString(); }

// The dialog's filters are built from the mask box's items in the same order, so an index into one
// list is valid in the other.
const QStringList kMaskItems = {QStringLiteral("*.*"), QStringLiteral("*.bmp;*.gif;*.png;*.jpg;*.jpeg"),
                                QStringLiteral("*.cur"), QStringLiteral("*.css;*.htm;*.html;*.xhtml"),
                                QStringLiteral("*.js; *.htc")};

} // namespace

// In-place editors of the file tree: a line in the column's alignment; the size only to
// read. What is typed goes to the page, which does it on disk.
class TFileDelegate : public TRadioDelegate
{
public:
    TFileDelegate(TFilePage &page, TFileTreeModel &model, QObject *parent)
        : TRadioDelegate(parent), m_page(page), m_model(model)
    {
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        auto *editor = new QLineEdit(parent);
        editor->setObjectName(QStringLiteral("FileEditLink"));
        editor->setAlignment(index.column() == 0 ? Qt::AlignLeft : Qt::AlignRight);
        editor->setReadOnly(index.column() == 1);
        return editor;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *line = static_cast<QLineEdit *>(editor);
        line->setText(index.data(Qt::EditRole).toString());
        if (index.column() == 0) {
            // The name without its extension is selected, as file managers do.
            const int dot = line->text().lastIndexOf(QLatin1Char('.'));
            line->setSelection(0, dot > 0 ? dot : line->text().size());
        }
    }
    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        // Nothing is written to the model here: EditCell changes the node once the disk operation
        // has succeeded, so a refused edit leaves the old text in the row.
        if (index.column() != 1)
            m_page.EditCell(m_model.Node(index), index.column(), static_cast<QLineEdit *>(editor)->text());
    }

private:
    TFilePage &m_page;
    TFileTreeModel &m_model;
};

TFilePage::TFilePage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FilesPage"));
    // The tree gets the address of m_chosen, so the registration has to be taken back in the
    // destructor.
    m_tree.Watch(&m_chosen);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto *top = new QHBoxLayout;
    top->setSpacing(2);
    m_mask = new QComboBox(this);
    m_mask->setObjectName(QStringLiteral("FileMaskCokmboBox"));
    m_mask->setEditable(true);
    // A typed mask is not added to the list on Enter; ChooseFileDialog adds it when it needs an
    // index for it.
    m_mask->setInsertPolicy(QComboBox::NoInsert);
    m_mask->addItems(kMaskItems);
    m_mask->setToolTip(QStringLiteral("Filter Mask"));
    m_mask->setStatusTip(QStringLiteral("Filter Mask"));
    m_mask->setMinimumContentsLength(14);
    top->addWidget(m_mask, 2);
    m_fileNameButton = new QToolButton(this);
    m_fileNameButton->setObjectName(QStringLiteral("FileNameToolButton"));
    m_fileNameButton->setPopupMode(QToolButton::InstantPopup);
    m_fileNameButton->setToolTip(QStringLiteral("Open or copy the file"));
    m_fileNameMenu = new QMenu(this);
    m_fileNameMenu->setObjectName(QStringLiteral("FileNamePopupMenu"));
    m_open = m_fileNameMenu->addAction(QStringLiteral("Open (system shell)"));
    m_open->setObjectName(QStringLiteral("Open1"));
    m_fileNameMenu->addSeparator();
    m_copyAndChoose = m_fileNameMenu->addAction(QStringLiteral("Copy into CSS location and set as value"));
    m_copyAndChoose->setObjectName(QStringLiteral("CopyToCSSLocationAndChoose1"));
    m_copyAndChoose->setStatusTip(QStringLiteral("Copies the current file to CSS location and chooses it"));
    m_copy = m_fileNameMenu->addAction(QStringLiteral("Copy into CSS location"));
    m_copy->setObjectName(QStringLiteral("CopyToCSSLocation1"));
    m_copy->setStatusTip(QStringLiteral("Copies the current file to CSS location"));
    m_fileNameButton->setMenu(m_fileNameMenu);
    top->addWidget(m_fileNameButton);
    m_fileName = new QLineEdit(this);
    m_fileName->setObjectName(QStringLiteral("FileNameEdit"));
    m_fileName->setToolTip(QStringLiteral("The focused file or folder"));
    QAction *choose = m_fileName->addAction(QIcon::fromTheme(QStringLiteral("document-open")), QLineEdit::TrailingPosition);
    choose->setObjectName(QStringLiteral("ChooseFileAction"));
    choose->setText(QStringLiteral("Choose File"));
    choose->setToolTip(QStringLiteral("Choose File"));
    if (choose->icon().isNull())
        choose->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    top->addWidget(m_fileName, 5);
    layout->addLayout(top);

    m_view = new TPickerTree(this);
    m_view->setObjectName(QStringLiteral("FileTree"));
    m_view->setStatusTip(QStringLiteral("File link values"));
    m_model = new TFileTreeModel(m_tree, this);
    // Runs for a click on a file's radio and, through the activated signal below, for Enter or a
    // double click. The flag spans the whole handler, so a SetFields call caused by the emitted
    // value only stores its fields and leaves mark and focus alone.
    m_model->Checked = [this](TFileNode *node) {
        m_busy = true;
        Mark(node);
        FocusNode(node);
        ChooseFile(ToQ(FilePathOf(node)));
        m_busy = false;
    };
    m_view->setModel(m_model);
    m_view->setItemDelegate(new TFileDelegate(*this, *m_model, m_view));
    m_view->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    m_view->setDragEnabled(true); // files dragged into the project tree join the project
    m_view->setDragDropMode(QAbstractItemView::DragOnly);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    m_view->setColumnWidth(0, 215);
    m_view->setColumnWidth(1, 120);
    m_view->setColumnWidth(2, 100);
    m_view->setColumnWidth(3, 100);
    m_view->header()->setMinimumSectionSize(20);
    layout->addWidget(m_view, 1);

    Warn = [this](const QString &text) { QMessageBox::warning(this, QStringLiteral("Vemora CSS editor"), text); };
    Beep = [] { QApplication::beep(); };
    // The start may be a folder, which is opened, or a file, whose folder is opened with the file
    // selected. Cancelling gives an empty string and leaves the filter argument as it was.
    AskFile = [this](const QString &start, const QStringList &filters, QString &filter) {
        QFileDialog dialog(this, QStringLiteral("Choose File"));
        dialog.setObjectName(QStringLiteral("ChooseFileDialog"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filter);
        const QFileInfo info(start);
        if (info.isDir()) {
            dialog.setDirectory(start);
        } else {
            dialog.setDirectory(info.absolutePath());
            dialog.selectFile(info.fileName());
        }
        // A filter chosen in the dialog becomes the page's mask at once.
        connect(&dialog, &QFileDialog::filterSelected, this, [this, filters](const QString &chosen) {
            const int at = filters.indexOf(chosen);
            if (at >= 0) {
                m_mask->setCurrentIndex(at);
                MaskChanged();
            }
        });
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        filter = dialog.selectedNameFilter();
        return dialog.selectedFiles().first();
    };

    m_watcher = new QFileSystemWatcher(this);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &TFilePage::FolderChanged);
    // Children exist just for folders that have been listed, and these two signals keep that in
    // step with what is expanded. Calls to expand and collapse from code raise them too.
    connect(m_view, &QTreeView::expanded, this, [this](const QModelIndex &index) { List(m_model->Node(index)); });
    connect(m_view, &QTreeView::collapsed, this, [this](const QModelIndex &index) { Unlist(m_model->Node(index)); });
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this, &TFilePage::FocusChanged);
    connect(m_view, &TPickerTree::SortWanted, this, [this](int column, bool ascending) {
        m_sort.Column = column;
        m_sort.Ascending = ascending;
        Sort();
    });
    connect(m_view, &TPickerTree::HeaderMenuWanted, this, &TFilePage::HeaderMenu);
    // Enter or a double click on a file chooses it as a click on its radio does.
    connect(m_view, &QTreeView::activated, this, [this](const QModelIndex &index) {
        TFileNode *node = m_model->Node(index);
        // An activation is ignored while an editor is open, so an Enter meant for the edit does
        // not choose the file as well.
        if (index.isValid() && !m_view->Editing() && node->Data.Kind == feFile && m_model->Checked)
            m_model->Checked(node);
    });
    connect(m_view->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] {
        // Put off to the next turn of the event loop, since the editor is still there when this
        // signal comes and FolderChanged would merely queue the path again. The list is emptied
        // before the loop, so a path queued during it is kept for the next time.
        QTimer::singleShot(0, this, [this] {
            const QStringList pending = std::exchange(m_pendingFolders, {});
            for (const QString &path : pending)
                FolderChanged(path);
        });
    });
    connect(m_view, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { ShowContextMenu(m_view->viewport()->mapToGlobal(pos)); });
    // Filtering follows the text while it is typed; the keyboard moves to the tree when an item is
    // picked or Enter is pressed.
    connect(m_mask, &QComboBox::currentTextChanged, this, [this] { MaskChanged(); });
    connect(m_mask, &QComboBox::activated, this, [this] { m_view->setFocus(); });
    connect(choose, &QAction::triggered, this, &TFilePage::ChooseFileDialog);
    connect(m_fileNameMenu, &QMenu::aboutToShow, this, &TFilePage::PrepareFileNameMenu);
    connect(m_open, &QAction::triggered, this, &TFilePage::OpenWithProgram);
    connect(m_copy, &QAction::triggered, this, [this] { CopyToCSSLocation(false); });
    connect(m_copyAndChoose, &QAction::triggered, this, [this] { CopyToCSSLocation(true); });
}

TFilePage::~TFilePage() { m_tree.Unwatch(&m_chosen); }

void TFilePage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    Initialise();
}

// Fills the top rows once, on the first show or on the first call that needs the tree. They come
// from the home folder and this process's mount table, and their contents are read when they are
// expanded.
void TFilePage::Initialise()
{
    if (m_initialised)
        return;
    m_initialised = true;
    m_masks.Set(FromQ(m_mask->currentText()));
    const TFileText mounts = LoadTextFile("/proc/self/mounts");
    m_model->AppendEntries(m_tree.Root(), TopFolders(FromQ(QDir::homePath()), ParseMounts(mounts.Text)));
}

void TFilePage::List(TFileNode *folder)
{
    // A folder that has children counts as listed, so callers may call this again without doubling
    // rows. One that turned out empty is read anew on the next call.
    if (!folder || folder->IsRoot() || folder->Data.Kind == feFile || folder->ChildCount() > 0)
        return;
    const std::string path = FilePathOf(folder);
    // A folder that cannot be listed shows no children.
    m_model->AppendEntries(folder, ListFolder(path).Entries);
    // Unlist deletes the marked node together with its folder's other rows. The mark is therefore
    // found again from the value when the folder is listed.
    const std::string linked = LinkedFilePath(FromQ(m_value), FromQ(m_styleFolder));
    for (TFileNode *child : folder->Children())
        if (child->Data.Kind == feFile && !linked.empty() && FilePathOf(child) == linked)
            Mark(child);
    // ApplyMask hides rows by their number, so the rows are put in order first.
    SortFileChildren(m_tree, folder, m_sort);
    ApplyMask(folder);
    m_watcher->addPath(ToQ(path));
}

void TFilePage::Unlist(TFileNode *folder)
{
    if (!folder || folder->IsRoot() || folder->ChildCount() == 0)
        return;
    // This folder and every listed folder below it stop being watched.
    QStringList paths{ToQ(FilePathOf(folder))};
    // The paths are built from the nodes, so they must be collected before DeleteChildren takes
    // the nodes away.
    TFileTree::Walk(folder, [&](TFileNode *node) {
        if (node->ChildCount())
            paths.append(ToQ(FilePathOf(node)));
        return true;
    });
    m_watcher->removePaths(paths);
    m_tree.DeleteChildren(folder);
}

void TFilePage::ApplyMask(TFileNode *folder)
{
    const QModelIndex parent = m_model->IndexOf(folder);
    for (TFileNode *child : folder->Children()) {
        // Folders stay visible whatever the mask says. The result is kept twice: as a mark on the
        // node, which the code here asks through Visible, and as the hidden state of the view's
        // row.
        const bool visible = child->Data.Kind != feFile || m_masks.Matches(child->Data.Name);
        child->SetMark(nmVisible, visible);
        m_view->setRowHidden(static_cast<int>(child->Row()), parent, !visible);
    }
}

void TFilePage::MaskChanged()
{
    m_masks.Set(FromQ(m_mask->currentText()));
    if (!m_initialised)
        return;
    TFileTree::Walk(m_tree.Root(), [&](TFileNode *node) {
        if (node->ChildCount())
            ApplyMask(node);
        return true;
    });
    // The current row may just have been hidden, so a new one is sought in the folder it was in:
    // the marked file if it is visible, else the first visible file, else the folder itself. With
    // a.css current and the mask changed to *.png, the focus goes to a PNG file beside it or to
    // the folder.
    TFileNode *focused = m_view->currentIndex().isValid() ? m_model->Node(m_view->currentIndex()) : nullptr;
    if (!focused)
        return;
    if (focused->Data.Kind == feFile)
        focused = focused->Parent();
    if (focused->IsRoot())
        return;
    m_view->expand(m_model->IndexOf(focused));
    TFileNode *first = nullptr;
    for (TFileNode *child : focused->Children()) {
        if (child->Data.Kind != feFile || !child->Visible())
            continue;
        if (!first)
            first = child;
        if (child->CheckState() == TCheckState::csChecked) {
            first = child;
            break;
        }
    }
    FocusNode(first ? first : focused);
}

void TFilePage::FolderChanged(const QString &path)
{
    // Not under an open editor: its row could go; the folder is listed again when it closes.
    if (m_view->Editing()) {
        if (!m_pendingFolders.contains(path))
            m_pendingFolders.append(path);
        return;
    }
    // A notice can come in after the folder was collapsed; then no node answers to the path and
    // there is nothing to update.
    TFileNode *folder = ListedFolderOf(m_tree, FromQ(path));
    if (!folder)
        return;
    TFolderListing listing = ListFolder(FilePathOf(folder));
    if (!listing.Error.empty()) {
        // The folder itself went; its parent's change removes it.
        return;
    }
    m_model->MergeEntries(folder, std::move(listing.Entries), m_sort);
    // Rows that came with the merge have not met the mask yet.
    ApplyMask(folder);
    m_model->RowsChanged(folder);
}

// Opens the tree down to the path and focuses the deepest node it reached, which is also returned.
// The result is null when the path is empty or relative or lies under none of the top rows. With
// markFile the last part is taken as a file and gets the mark; without it the disk decides whether
// the last part is a file.
TFileNode *TFilePage::OpenAlong(const QString &path, bool markFile)
{
    Initialise();
    std::string target = ExpandPath(FromQ(path));
    if (target.empty() || !IsAbsolutePath(target))
        return nullptr;
    if (m_view->currentIndex().isValid()) {
        // Nothing is walked when the focus is there already. A wanted folder also matches with its
        // final separator, so /srv/www finds a focused /srv/www/.
        const std::string focused = FilePathOf(m_model->Node(m_view->currentIndex()));
        if (focused == target || (!markFile && focused == WithFinalSeparator(target)))
            return m_model->Node(m_view->currentIndex());
    }
    std::size_t consumed = 0;
    TFileNode *node = TopFolderOf(m_tree, target, consumed);
    if (!node)
        return nullptr;
    std::vector<std::string> parts;
    // Splits what is left of the path behind the top folder and drops empty parts, so
    // img//icons/a.png gives img, icons and a.png. With a file at the end, the loop below then has
    // two folders to open.
    for (std::size_t at = consumed; at < target.size();) {
        std::size_t end = target.find(kPathSeparator, at);
        if (end == std::string::npos)
            end = target.size();
        if (end > at)
            parts.push_back(target.substr(at, end - at));
        at = end + 1;
    }
    // The last part is a file when one is to be marked or the path names one.
    const bool toFile = !parts.empty() && (markFile || FileExists(target));
    const std::size_t folders = toFile ? parts.size() - 1 : parts.size();
    // Expanding lists the folder through the view's signal; the direct call to List covers a
    // folder that was expanded before and so raises no signal. Names must match exactly, and a
    // missing folder ends the walk at the last one found.
    for (std::size_t i = 0; i < folders; ++i) {
        m_view->expand(m_model->IndexOf(node));
        List(node);
        TFileNode *next = nullptr;
        for (TFileNode *child : node->Children())
            if (child->Data.Kind != feFile && child->Data.Name == parts[i])
                next = child;
        if (!next)
            break;
        node = next;
    }
    m_view->expand(m_model->IndexOf(node));
    List(node);
    // List may have marked the linked file on the way. The mark is cleared here and set again
    // below if a file is to be marked.
    Mark(nullptr);
    if (toFile) {
        const auto findFile = [&]() -> TFileNode * {
            for (TFileNode *child : node->Children())
                if (child->Data.Kind == feFile && child->Data.Name == parts.back())
                    return child;
            return nullptr;
        };
        TFileNode *file = findFile();
        if (!file && FileExists(target)) {
            // Listed before the file came: list the folder anew.
            Unlist(node);
            List(node);
            m_view->expand(m_model->IndexOf(node));
            // Unlist deleted the folder's rows, so the search has to run over the new nodes.
            file = findFile();
        }
        if (file) {
            if (markFile)
                Mark(file);
            node = file;
        }
    }
    // A file hidden by the mask cannot take the focus, so its folder takes it; the mark stays on
    // the file.
    if (!node->Visible() && !node->Parent()->IsRoot())
        node = node->Parent();
    FocusNode(node);
    return node;
}

// Moves the single mark. The old node is unchecked before the new one is checked, and both are
// reported so that the view repaints them; null just clears the mark.
void TFilePage::Mark(TFileNode *node)
{
    if (m_chosen && m_chosen != node) {
        m_chosen->SetCheckState(TCheckState::csUnchecked);
        m_tree.NotifyDataChanged(m_chosen);
    }
    m_chosen = node;
    if (node) {
        node->SetCheckState(TCheckState::csChecked);
        m_tree.NotifyDataChanged(node);
    }
}

void TFilePage::FocusNode(TFileNode *node)
{
    if (!node || node->IsRoot())
        return;
    const QModelIndex index = m_model->IndexOf(node);
    // Changing the current row runs FocusChanged, which writes the row's path into the name field.
    // The open, copy and dialog commands take their path from that field, not from the tree.
    m_view->setCurrentIndex(index);
    m_view->scrollTo(index);
}

void TFilePage::FocusChanged(const QModelIndex &index)
{
    if (!index.isValid()) {
        m_fileName->clear();
        m_fileNameButton->setIcon(QIcon());
        return;
    }
    const TFileNode *node = m_model->Node(index);
    m_fileName->setText(ToQ(FilePathOf(node)));
    m_fileNameButton->setIcon(m_model->IconOf(node));
}

void TFilePage::Sort()
{
    // Visits the folders that are listed. The root is left out, so the top rows keep their order.
    TFileTree::Walk(m_tree.Root(), [&](TFileNode *node) {
        if (node->ChildCount() && !node->IsRoot() && node->Parent())
            SortFileChildren(m_tree, node, m_sort);
        return true;
    });
    m_view->scrollTo(m_view->currentIndex());
}

void TFilePage::SetFields(const QString &property, const QString &value, const QString &styleFolder,
                          const QString &itemFolder)
{
    // Compared before the members are overwritten. A new property or item folder alone does not
    // count as a change, as neither decides which file is linked.
    const bool changed = value != m_value || styleFolder != m_styleFolder;
    m_property = property;
    m_value = value;
    m_styleFolder = styleFolder;
    m_itemFolder = itemFolder;
    // A page that is hidden or not yet filled just stores the fields; Synchronise opens the tree
    // from them when the page is chosen.
    if (changed && !m_busy && m_initialised && isVisible()) {
        const std::string linked = LinkedFilePath(FromQ(value), FromQ(styleFolder));
        if (!linked.empty())
            OpenAlong(ToQ(linked), true);
        else
            Mark(nullptr);
    }
}

void TFilePage::Synchronise()
{
    Initialise();
    // The value's file comes first. Without one the item's folder is opened with no mark, and with
    // neither the tree stays where it is and merely takes the keyboard.
    const std::string linked = LinkedFilePath(FromQ(m_value), FromQ(m_styleFolder));
    if (!linked.empty())
        OpenAlong(ToQ(linked), true);
    else if (!m_itemFolder.isEmpty())
        OpenAlong(m_itemFolder, false);
    m_view->setFocus();
}

void TFilePage::ChooseFile(const QString &path)
{
    // The former state is restored at the end, not cleared, because the radio handler calls this
    // with the flag already set.
    const bool wasBusy = m_busy;
    m_busy = true;
    const TPickedValue picked = PickFile(FromQ(path), FromQ(m_styleFolder), FromQ(m_property));
    // Stored before the signal goes out, so that the same value coming back through SetFields is
    // no change. The property is filled in just when it was empty.
    m_value = ToQ(picked.Value);
    if (m_property.trimmed().isEmpty() && !picked.Property.empty())
        m_property = ToQ(picked.Property);
    Q_EMIT ValuePicked(ToQ(picked.Value), ToQ(picked.Property));
    m_busy = wasBusy;
    m_view->setFocus();
}

void TFilePage::EditCell(TFileNode *node, int column, const QString &text)
{
    if (!node || node->IsRoot())
        return;
    bool ok = false;
    // Carries out an edit on disk first and changes the node after that succeeded. Top rows can be
    // neither renamed nor given a time; trying it ends in the beep below.
    if (column == 0 && node->Data.Kind != feTop) {
        const std::string folder = FilePathOf(node->Parent());
        const std::string name = FromQ(text);
        ok = RenameEntry(folder, node->Data.Name, name);
        if (ok && node->Data.Name != name) {
            node->Data.Name = name;
            m_tree.NotifyDataChanged(node);
            // A new name can change both the row's place and whether the mask lets it through.
            SortFileChildren(m_tree, node->Parent(), m_sort);
            ApplyMask(node->Parent());
        }
    } else if ((column == 2 || column == 3) && node->Data.Kind != feTop) {
        const auto kind = static_cast<std::size_t>(m_sort.Time);
        const std::int64_t old = node->Data.Times[kind];
        // The edit replaces the date or the time of day and keeps the other part of the old stamp.
        // An entry without a known time starts from the present moment.
        QDateTime stamp = old == kNoTime ? QDateTime::currentDateTime() : StampToDateTime(old);
        const QLocale locale;
        // What cannot be read keeps the old part; the stamp is set all the same.
        if (column == 2) {
            // Tried in turn: the locale's short form, its long form, then ISO such as 2024-03-09.
            QDate date = locale.toDate(text.trimmed(), QLocale::ShortFormat);
            if (!date.isValid())
                date = locale.toDate(text.trimmed(), QLocale::LongFormat);
            if (!date.isValid())
                date = QDate::fromString(text.trimmed(), Qt::ISODate);
            if (date.isValid())
                stamp.setDate(date);
        } else {
            QTime time = locale.toTime(text.trimmed(), QLocale::ShortFormat);
            if (!time.isValid())
                time = locale.toTime(text.trimmed(), QLocale::LongFormat);
            if (!time.isValid())
                time = QTime::fromString(text.trimmed(), Qt::ISODate);
            if (time.isValid())
                stamp.setTime(time);
        }
        // Stamps count nanoseconds while QDateTime counts milliseconds, so the part below a
        // millisecond is carried over from the old stamp. A result of 5 ms with an old stamp
        // ending in 123456 gives 5 * 1000000 + 123456 = 5123456.
        const std::int64_t time = stamp.toMSecsSinceEpoch() * 1000000 + (old == kNoTime ? 0 : old % 1000000);
        ok = SetEntryTime(EntryPathOf(node), m_sort.Time, time);
        if (ok) {
            node->Data.Times[kind] = time;
            m_tree.NotifyDataChanged(node);
        }
    }
    if (!ok && column != 1)
        Beep();
    m_view->setFocus();
    // A rename leaves the current row where it is, so no signal refreshes the path in the name
    // field.
    FocusChanged(m_view->currentIndex());
    // The value holds the path of the marked file, so after a rename it must be written again. A
    // changed time comes through here too and picks the same path once more.
    if (ok && node == m_chosen)
        ChooseFile(ToQ(FilePathOf(node)));
}

void TFilePage::PrepareFileNameMenu()
{
    const QString path = m_fileName->text();
    const QFileInfo info(path);
    // Filled here as the menu opens and used by OpenWithProgram when the entry is clicked. An
    // empty list means that no program is known and the portal is to be asked.
    m_openArguments.clear();
    QString caption = QStringLiteral("Open with...");
    QString hint;
    QIcon icon;
    if (!path.isEmpty() && info.exists()) {
        std::optional<TDesktopEntry> application;
        if (info.isDir()) {
            application = DesktopApplicationFor({QStringLiteral("inode/directory")});
        } else if (IsProgram(info)) {
            // A program opens itself, without an argument.
            m_openArguments = {info.absoluteFilePath()};
            caption = info.fileName();
            hint = info.absoluteFilePath();
            icon = QIcon::fromTheme(QStringLiteral("application-x-executable"));
        } else {
            const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
            // The file's own type goes first and its ancestors after it, so an HTML file can still
            // find an application that is registered for plain text.
            application = DesktopApplicationFor(QStringList{type.name()} + type.allAncestors());
        }
        if (application) {
            for (const std::string &argument : ExecArguments(*application, FromQ(info.absoluteFilePath())))
                m_openArguments.append(ToQ(argument));
            // An entry that yields no command is treated as no application, and the general
            // caption stays.
            if (!m_openArguments.isEmpty()) {
                caption = QStringLiteral("Open with ") + ToQ(application->Name.empty() ? application->Id : application->Name);
                hint = m_openArguments.join(QLatin1Char(' '));
                icon = ApplicationIcon(application->Icon);
            }
        }
    }
    if (icon.isNull())
        icon = QIcon::fromTheme(QStringLiteral("document-open"));
    m_open->setText(caption);
    m_open->setStatusTip(hint);
    m_open->setToolTip(hint);
    m_open->setIcon(icon);
    m_open->setEnabled(!path.isEmpty() && info.exists());
    const bool file = !path.isEmpty() && !info.isDir();
    m_copy->setEnabled(file);
    m_copyAndChoose->setEnabled(file);
}

void TFilePage::OpenWithProgram()
{
    const QString path = m_fileName->text();
    if (!m_openArguments.isEmpty()) {
        // Started directly: the path is one argument, never read by a shell.
        const QFileInfo info(path);
        // The first item is the program and the rest are its arguments. It starts in the folder
        // itself when a folder is opened, otherwise in the file's folder.
        QProcess::startDetached(m_openArguments.first(), m_openArguments.mid(1),
                                info.isDir() ? info.absoluteFilePath() : info.absolutePath());
        return;
    }
    // Without a portal the desktop's default handler opens the path, and the user gets no choice.
    if (!PortalOpenWith(path))
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void TFilePage::CopyToCSSLocation(bool choose)
{
    const QString source = m_fileName->text();
    if (source.isEmpty() || m_itemFolder.isEmpty() || QFileInfo(source).isDir())
        return;
    const TCopyResult result = CopyIntoFolder(FromQ(source), FromQ(m_itemFolder));
    // An existing file of that name ends the command with a warning, and neither the value nor the
    // tree changes.
    if (result.Exists) {
        Warn(ToQ(CopyWarning(result.Target)));
        return;
    }
    if (result.Copied && choose) {
        // The value goes out first, then the tree is opened at the copy. OpenAlong lists the
        // folder anew if its rows date from before the copy.
        ChooseFile(ToQ(result.Target));
        OpenAlong(ToQ(result.Target), true); // the copy is the chosen file now
    }
}

void TFilePage::ChooseFileDialog()
{
    const QString current = m_mask->currentText();
    // A typed mask is added to the box, so that the current mask has an index and with it a filter
    // in the dialog.
    if (m_mask->findText(current) < 0)
        m_mask->addItem(current);
    m_mask->setCurrentIndex(m_mask->findText(current));
    QStringList filters;
    for (int i = 0; i < m_mask->count(); ++i) {
        const QString mask = m_mask->itemText(i);
        QStringList patterns = mask.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString &pattern : patterns)
            pattern = pattern.trimmed();
        // Qt takes the patterns from the parentheses, separated by spaces, so the item *.js; *.htc
        // becomes *.js; *.htc (*.js *.htc). The text in front keeps the mask as the box shows it.
        filters.append(mask + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
    }
    QString filter = filters.value(m_mask->currentIndex());
    QString start = m_fileName->text();
    // With no focused row the dialog starts in the item's folder, or in the home folder when there
    // is none.
    if (start.isEmpty())
        start = m_itemFolder.isEmpty() ? QDir::homePath() : m_itemFolder;
    const QString chosen = AskFile(start, filters, filter);
    if (chosen.isEmpty())
        return;
    ChooseFile(chosen);
    m_view->setFocus();
}

void TFilePage::HeaderMenu(int column, const QPoint &globalPos)
{
    QMenu menu(this);
    if (column == 0) {
        menu.setObjectName(QStringLiteral("FilesPopupMenu"));
        auto *byName = menu.addAction(QStringLiteral("Sort by Name"));
        auto *byExtension = menu.addAction(QStringLiteral("Sort by Extension"));
        auto *group = new QActionGroup(&menu);
        for (QAction *item : {byName, byExtension}) {
            item->setCheckable(true);
            group->addAction(item);
        }
        byName->setChecked(!m_sort.ByExtension);
        byExtension->setChecked(m_sort.ByExtension);
        QAction *picked = menu.exec(globalPos);
        // Closing the menu without a choice returns before the sort, so order and scroll position
        // stay.
        if (!picked)
            return;
        m_sort.ByExtension = picked == byExtension;
    } else if (column == 2 || column == 3) {
        menu.setObjectName(QStringLiteral("DateTimePopupMenu"));
        const std::pair<const char *, TTimeKind> kinds[] = {{"Creation Time", TTimeKind::tkCreation},
                                                            {"Access Time", TTimeKind::tkAccess},
                                                            {"Write Time", TTimeKind::tkWrite}};
        auto *group = new QActionGroup(&menu);
        for (const auto &[caption, kind] : kinds) {
            QAction *item = menu.addAction(QString::fromLatin1(caption));
            item->setCheckable(true);
            group->addAction(item);
            item->setChecked(m_sort.Time == kind);
            item->setData(static_cast<int>(kind));
        }
        QAction *picked = menu.exec(globalPos);
        if (!picked)
            return;
        m_sort.Time = static_cast<TTimeKind>(picked->data().toInt());
        // The time that is shown, the one sorted by and the one EditCell writes must be the same
        // kind, so the model is set along with the sort. The repaint is asked for here, as no node
        // has changed.
        m_model->Time = m_sort.Time;
        m_view->viewport()->update();
    } else {
        return;
    }
    Sort();
}

void TFilePage::ShowContextMenu(const QPoint &globalPos)
{
    const QModelIndex index = m_view->currentIndex();
    if (!index.isValid())
        return;
    TFileNode *node = m_model->Node(index);
    const QString path = ToQ(EntryPathOf(node));
    if (!QFileInfo::exists(path)) {
        // Gone from the disk: its folder is listed anew on the next expansion.
        TFileNode *folder = node->Parent();
        if (!folder->IsRoot()) {
            // The focus leaves the row before collapsing deletes it through Unlist.
            FocusNode(folder);
            m_view->collapse(m_model->IndexOf(folder));
        }
        return;
    }
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("FileContextMenu"));
    const bool top = node->Data.Kind == feTop;
    // The menu's actions keep a copy of the path instead of the node, which may be deleted while
    // the menu is open.
    menu.addAction(QStringLiteral("Open"), this, [path] { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); });
    if (node->Data.Kind == feFile)
        menu.addAction(QStringLiteral("Open With..."), this, [path] {
            if (!PortalOpenWith(path))
                QDesktopServices::openUrl(QUrl::fromLocalFile(path));
        });
    menu.addAction(QStringLiteral("Show in Folder"), this, [path] {
        if (!ShowInFileManager(path))
            QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
    });
    menu.addSeparator();
    QAction *rename = menu.addAction(QStringLiteral("Rename"), this, [this, index] { m_view->edit(index.siblingAtColumn(0)); });
    rename->setShortcut(QKeySequence(Qt::Key_F2));
    rename->setEnabled(!top);
    QAction *trash = menu.addAction(QStringLiteral("Move to Trash"), this, [path] { QFile::moveToTrash(path); });
    trash->setEnabled(!top);
    menu.addSeparator();
    menu.addAction(QStringLiteral("Copy Path"), this, [path] { QGuiApplication::clipboard()->setText(path); });
    TFileNode *before = nullptr;
    // The successor is looked up while the node still exists: the nearest visible row above it on
    // the same level, else its folder unless that is the root. If a.png, b.png and c.png stand in
    // a folder and the mask hides b.png, trashing c.png moves the focus to a.png.
    for (TFileNode *sibling = node->PrevSibling(); sibling && !before; sibling = sibling->PrevSibling())
        if (sibling->Visible())
            before = sibling;
    if (!before && !node->Parent()->IsRoot())
        before = node->Parent();
    // The watcher may list the folder anew while the menu is open.
    TFileNode *folder = node->Parent();
    // The tree holds the addresses of these two local variables until Unwatch, so the code between
    // must not return early.
    m_tree.Watch(&before);
    m_tree.Watch(&folder);
    menu.exec(globalPos);
    window()->activateWindow();
    // The folder is listed again at once, without waiting for the watcher, so that the dead row is
    // gone before the focus moves.
    if (!QFileInfo::exists(path)) {
        // Deleted through the menu: the entry before it takes the focus.
        if (folder && !folder->IsRoot())
            FolderChanged(ToQ(FilePathOf(folder)));
        FocusNode(before);
    }
    m_tree.Unwatch(&folder);
    m_tree.Unwatch(&before);
}

} // namespace vemora
