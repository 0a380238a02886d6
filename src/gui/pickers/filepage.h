#pragma once

#include <QWidget>
#include <functional>

#include "core/pickers/filelinks.h"
#include "core/pickers/filenodes.h"

class QComboBox;
class QFileSystemWatcher;
class QLineEdit;
class QMenu;
class QToolButton;

namespace vemora {

class TPickerTree;
class TFileTreeModel;

// The "Files" value page: a small file manager whose chosen file becomes a url() value
// relative to the style sheet being edited. The file system root, the home folder and the
// mounted volumes sit at the top; folders are listed when expanded and kept in step with
// the disk while listed. Files are filtered by masks and sorted by the header. Beside
// choosing, the page renames entries and sets their time stamps in place, opens them with
// the desktop's application, and copies a file next to the style sheet. Nothing here runs a
// command through a shell.
class TFilePage : public QWidget
{
    Q_OBJECT

public:
    explicit TFilePage(QWidget *parent = nullptr);
    ~TFilePage() override;

    // What the edit bar holds now; styleFolder is the folder of the style sheet that
    // receives the value, itemFolder that of the file around the focused item.
    void SetFields(const QString &property, const QString &value, const QString &styleFolder, const QString &itemFolder);
    // The page was chosen: open the tree along the value's file (or the item's folder) and
    // give it the keyboard focus.
    void Synchronise();
    // Expands the tree along a path; marks the file at its end as the chosen one when
    // markFile is set. Returns the node reached.
    TFileNode *OpenAlong(const QString &path, bool markFile);
    // Writes a file as the value: its link replaces the value, an image names the property.
    void ChooseFile(const QString &path);

    TFileTree &Tree() { return m_tree; }
    TPickerTree *View() const { return m_view; }
    QComboBox *MaskBox() const { return m_mask; }
    QLineEdit *FileNameEdit() const { return m_fileName; }
    QMenu *FileNameMenu() const { return m_fileNameMenu; }
    TFileNode *Chosen() const { return m_chosen; }
    const TFileSort &Sorting() const { return m_sort; }

    // Questions and services that tests answer themselves.
    std::function<void(const QString &text)> Warn;
    std::function<QString(const QString &start, const QStringList &filters, QString &filter)> AskFile;
    std::function<void()> Beep;

    // Runs the in-place edit of a cell: a name, a date or a time typed for the node.
    void EditCell(TFileNode *node, int column, const QString &text);
    // "Copy into CSS location", and with choose set "... and set as value".
    void CopyToCSSLocation(bool choose);

Q_SIGNALS:
    void ValuePicked(const QString &value, const QString &defaultProperty);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Initialise();
    void List(TFileNode *folder);
    void Unlist(TFileNode *folder);
    void ApplyMask(TFileNode *folder);
    void MaskChanged();
    void FolderChanged(const QString &path);
    void FocusChanged(const QModelIndex &index);
    void Sort();
    void Mark(TFileNode *node);
    void FocusNode(TFileNode *node);
    void PrepareFileNameMenu();
    void OpenWithProgram();
    void ChooseFileDialog();
    void ShowContextMenu(const QPoint &globalPos);
    void HeaderMenu(int column, const QPoint &globalPos);

    TFileTree m_tree;
    TFileTreeModel *m_model = nullptr;
    TPickerTree *m_view = nullptr;
    QComboBox *m_mask = nullptr;
    QLineEdit *m_fileName = nullptr;
    QToolButton *m_fileNameButton = nullptr;
    QMenu *m_fileNameMenu = nullptr;
    QAction *m_open = nullptr;
    QAction *m_copyAndChoose = nullptr;
    QAction *m_copy = nullptr;
    QFileSystemWatcher *m_watcher = nullptr;
    TFileMask m_masks;
    TFileSort m_sort;
    TFileNode *m_chosen = nullptr;
    bool m_initialised = false;
    bool m_busy = false;
    QString m_property;
    QString m_value;
    QString m_styleFolder;
    QString m_itemFolder;
    QStringList m_openArguments; // the program and its arguments prepared for "Open"
    QStringList m_pendingFolders; // changed on disk while a cell was edited
};

} // namespace vemora
