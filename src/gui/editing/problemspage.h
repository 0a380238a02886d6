#pragma once

#include <QWidget>

#include "core/editing/problemlist.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vemora {

// The "Problems" page: every problem of the project under its file, the file's line giving
// its counts, sorted by place; a filter by severity, the progress of a whole-project check,
// and buttons to check the whole project and to choose the rules. A double-click asks for
// the item to be focused in the project tree. It shows what the list holds and keeps
// nothing of its own but the rows shown.
class TProblemsPage : public QWidget
{
    Q_OBJECT

public:
    explicit TProblemsPage(const TProblemList &list, QWidget *parent = nullptr);

    // Fills the rows again from the list.
    void Refresh();
    // A whole-project check is running: done of total items.
    void ShowProgress(bool running, std::size_t done, std::size_t total);
    // Why nothing can be checked (the grammar data is missing), or empty.
    void ShowError(const QString &error);
    // The lowest severity shown.
    TSeverity Minimum() const;
    QTreeWidget *List() const { return m_rows; }

Q_SIGNALS:
    void ItemWanted(TCSSNode *item);
    void CheckProjectWanted();
    void RulesWanted();

private:
    void Activate(QTreeWidgetItem *row);

    const TProblemList &m_list;
    QLabel *m_summary = nullptr;
    QComboBox *m_severity = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_check = nullptr;
    QPushButton *m_rules = nullptr;
    QTreeWidget *m_rows = nullptr;
};

} // namespace vemora
