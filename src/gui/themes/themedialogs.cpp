/*
 * Runs the theme commands' file dialogs through a replaceable function, so the folder rule does
 * not depend on Qt's own dialog. DesktopFileDialog makes such a function, and ChooseThemeFile
 * calls it until the answer is empty or IsInFolder accepts it.
 */
#include "gui/themes/themedialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

namespace vemora {

TShowFileDialog DesktopFileDialog(QWidget *parent)
{
    // The returned function may outlive the parent widget; the guarded pointer is then null and
    // the dialog opens without an owner.
    QPointer<QWidget> owner(parent);
    return [owner](const TThemeFileDialog &d) {
        QFileDialog dialog(owner, d.Title, d.Folder, d.Filter);
        dialog.setObjectName(d.ObjectName);
        dialog.setAcceptMode(d.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(d.Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(d.DefaultSuffix);
        if (!d.FileName.isEmpty())
            dialog.selectFile(d.FileName);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().first();
    };
}

bool IsInFolder(const QString &path, const QString &folder)
{
    // Paths compare exactly, as the file system does; links and ".." are resolved first.
    const QString wanted = QDir(folder).canonicalPath();
    const QString parent = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
    // Only the parent folder is resolved, so a file about to be saved need not exist yet.
    return !wanted.isEmpty() && parent == wanted && !QFileInfo(path).fileName().isEmpty();
}

QString ChooseThemeFile(const TThemeFileDialog &dialog, const TShowFileDialog &show)
{
    for (;;) {
        const QString chosen = show(dialog);
        if (chosen.isEmpty() || IsInFolder(chosen, dialog.Folder))
            return chosen;
    }
}

QString ThemeBaseName(const QString &path) { return QFileInfo(path).completeBaseName(); }

} // namespace vemora
