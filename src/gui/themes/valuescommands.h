#pragma once

#include <QAction>
#include <QList>
#include <QObject>

#include "gui/themes/themedialogs.h"

namespace vemora {

class TSpaceTree;

// "Load Values", "Save Values" and "Clear Values": one set of actions on the menus of the
// property space and the value sets, acting on the focused item of whichever of those
// trees has the keyboard focus (nothing when neither has it).
class TValuesCommands : public QObject
{
    Q_OBJECT

public:
    explicit TValuesCommands(QWidget *dialogParent);

    void AddTree(TSpaceTree *tree) { m_trees.append(tree); }
    QAction *LoadValues() const { return m_load; }
    QAction *SaveValues() const { return m_save; }
    QAction *ClearValues() const { return m_clear; }

    TShowFileDialog ShowFileDialog;

Q_SIGNALS:
    void ValuesChanged(TSpaceTree *tree);
    void ErrorReported(const QString &text);

private:
    TSpaceTree *FocusedTree() const;
    void Load();
    void Save();
    void Clear();

    QList<TSpaceTree *> m_trees;
    QAction *m_load;
    QAction *m_save;
    QAction *m_clear;
};

} // namespace vemora
