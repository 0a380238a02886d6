#pragma once

#include <QWidget>
#include <vector>

#include "core/preview/cascade.h"

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace vemora {

// The "Cascade" page: the rules that apply to the element picked in the preview, in the
// order the browser applies them, each with its file, selector, specificity and layer;
// declarations that lose are struck through, and each shows the element's computed value
// of its property. Rules of ancestors are grouped under the ancestor they come from. The
// page only shows what it is given: the engine matched it.
class TCascadePage : public QWidget
{
    Q_OBJECT

public:
    explicit TCascadePage(QWidget *parent = nullptr);

    // Shows the rules of element (as "p#id.class"), already in cascade order.
    void Show(const QString &element, std::vector<TCascadeRule> rules);
    void Clear();
    const std::vector<TCascadeRule> &Rules() const { return m_rules; }
    QTreeWidget *Tree() const { return m_tree; }
    // The rule and declaration an entry of the tree stands for (declaration -1 for a rule
    // line); false for a group line.
    bool EntryOf(const QTreeWidgetItem *entry, int &rule, int &declaration) const;

Q_SIGNALS:
    // A rule or one of its declarations was clicked (declaration -1 for the rule).
    void RuleClicked(int rule, int declaration);
    // The pointer rests on a rule's line (-1: on none).
    void RuleHovered(int rule);

private:
    QLabel *m_element;
    QTreeWidget *m_tree;
    std::vector<TCascadeRule> m_rules;
};

} // namespace vemora
