/*
 * Loads, saves and clears the link between a tree item and a value set file. Each command asks
 * FocusedTree for its target when it is triggered and does nothing without one. Load and Save then
 * run the folder-bound dialog, store the file's base name in the item's Values and read or write
 * the set. ValuesChanged is sent at the end of a completed command, even when an error was
 * reported.
 */
#include "gui/themes/valuescommands.h"

#include <QApplication>

#include "core/themes/themespace.h"
#include "gui/themes/spacetree.h"
#include "gui/themes/themetreemodel.h"

namespace vemora {

namespace {

QAction *MakeAction(QObject *owner, const char *name, const char *caption, const char *hint)
{
    auto *action = new QAction(QString::fromLatin1(caption), owner);
    // TValueSetsPage::UpdateMenu refers to these actions by this object name.
    action->setObjectName(QString::fromLatin1(name));
    action->setStatusTip(QString::fromLatin1(hint));
    return action;
}

TThemeFileDialog ValuesDialog(bool save, const QString &title, const QString &fileName)
{
    TThemeFileDialog dialog;
    dialog.Save = save;
    dialog.ObjectName = save ? QStringLiteral("SavePropertyThemeDialog") : QStringLiteral("OpenPropertyThemeDialog");
    dialog.Title = title;
    dialog.Filter = QStringLiteral("Themes (*.xml)");
    dialog.DefaultSuffix = QStringLiteral("xml");
    dialog.Folder = QString::fromStdString(ThemeFolderPath(TThemeSpace::tsValues));
    dialog.FileName = fileName;
    return dialog;
}

} // namespace

TValuesCommands::TValuesCommands(QWidget *dialogParent)
    : QObject(dialogParent), ShowFileDialog(DesktopFileDialog(dialogParent)),
      m_load(MakeAction(this, "LoadValues", "Load Values", "Loads values into the current item")),
      m_save(MakeAction(this, "SaveValues", "Save Values", "Saves values of the current item")),
      m_clear(MakeAction(this, "ClearValues", "Clear Values", "Clears values of the current item"))
{
    connect(m_load, &QAction::triggered, this, &TValuesCommands::Load);
    connect(m_save, &QAction::triggered, this, &TValuesCommands::Save);
    connect(m_clear, &QAction::triggered, this, &TValuesCommands::Clear);
}

TSpaceTree *TValuesCommands::FocusedTree() const
{
    const QWidget *focus = QApplication::focusWidget();
    for (TSpaceTree *tree : m_trees)
        if (focus && (focus == tree || tree->isAncestorOf(focus)) && tree->FocusedNode())
            return tree;
    return nullptr;
}

void TValuesCommands::Load()
{
    TSpaceTree *tree = FocusedTree();
    if (!tree)
        return;
    const QString chosen = ChooseThemeFile(ValuesDialog(false, QStringLiteral("Load Values"), {}), ShowFileDialog);
    // Asked again after the dialog: events run while it is open, and the focused node may have
    // changed or gone.
    TThemeNode *item = tree->FocusedNode();
    if (chosen.isEmpty() || !item)
        return;
    TThemeTree &themes = tree->Model().Tree();
    // Set before the read, since ReadValueSet gets only the tree and the item. A file
    // "colours.v2.xml" is stored as "colours.v2".
    item->Data.Values = ThemeBaseName(chosen).toStdString();
    // Deleting the old children and reading the new ones reach the view as one model reset.
    themes.BeginUpdate();
    themes.DeleteChildren(item);
    const std::string error = ReadValueSet(themes, item);
    themes.EndUpdate();
    if (!error.empty())
        Q_EMIT ErrorReported(QString::fromStdString(error));
    Q_EMIT ValuesChanged(tree);
}

void TValuesCommands::Save()
{
    TSpaceTree *tree = FocusedTree();
    if (!tree)
        return;
    const QString chosen = ChooseThemeFile(
        ValuesDialog(true, QStringLiteral("Save Theme"), QString::fromStdString(tree->FocusedNode()->Data.Values.Str())),
        ShowFileDialog);
    // The node is fetched anew here for the same reason as in Load.
    TThemeNode *item = tree->FocusedNode();
    if (chosen.isEmpty() || !item)
        return;
    item->Data.Values = ThemeBaseName(chosen).toStdString();
    tree->Model().Tree().NotifyDataChanged(item);
    if (const std::string error = WriteValueSet(item, item->Data.Values.View()); !error.empty())
        Q_EMIT ErrorReported(QString::fromStdString(error));
    Q_EMIT ValuesChanged(tree);
}

void TValuesCommands::Clear()
{
    TSpaceTree *tree = FocusedTree();
    if (!tree)
        return;
    // The children the link brought stay; only the link goes.
    TThemeNode *item = tree->FocusedNode();
    item->Data.Values.clear();
    tree->Model().Tree().NotifyDataChanged(item);
    tree->viewport()->update();
    Q_EMIT ValuesChanged(tree);
}

} // namespace vemora
