#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace vemora {

// A file dialog of the theme commands. The command wants a file in one folder: the dialog
// is shown again until the user cancels or picks a file there.
struct TThemeFileDialog
{
    bool Save = false;
    QString ObjectName;
    QString Title;
    QString Filter;
    QString DefaultSuffix;
    QString Folder;
    QString FileName;
};

// Shows a dialog once: the chosen path, or empty when cancelled. Tests put in their own.
using TShowFileDialog = std::function<QString(const TThemeFileDialog &)>;
TShowFileDialog DesktopFileDialog(QWidget *parent);

// The chosen file in the dialog's folder, or empty when the user cancelled.
QString ChooseThemeFile(const TThemeFileDialog &dialog, const TShowFileDialog &show);
bool IsInFolder(const QString &path, const QString &folder);
// A file's name without its folder and its last extension: the name of a theme.
QString ThemeBaseName(const QString &path);

} // namespace vemora
