/*
 * Shows a list of matched CSS rules as a tree and reports clicks and hovering as positions in that
 * list. Show stores the rules and then builds the lines from the stored copy, writing each rule
 * and declaration position into item data. EntryOf reads them back for the two signals. The
 * positions are valid for the list of the latest Show, so a receiver must look them up in Rules()
 * before it is replaced or cleared.
 */
#include "gui/preview/cascadepage.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vemora {

namespace {

// Both roles are kept in column 0, whichever column was clicked. A group line has neither, and
// that is how EntryOf tells it apart.
constexpr int kRuleRole = Qt::UserRole + 1;
constexpr int kDeclarationRole = Qt::UserRole + 2;

QString Q(const std::string &text) { return QString::fromStdString(text); }

} // namespace

TCascadePage::TCascadePage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CascadePage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    m_element = new QLabel(QStringLiteral("Switch Inspect on in the preview and click an element."), this);
    m_element->setObjectName(QStringLiteral("CascadeElement"));
    // The text is built from names in the page; as plain text, anything in it that looks like
    // markup is shown literally.
    m_element->setTextFormat(Qt::PlainText);
    layout->addWidget(m_element);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("CascadeTree"));
    m_tree->setColumnCount(3);
    m_tree->setHeaderLabels({QStringLiteral("Rule or declaration"), QStringLiteral("Computed"), QStringLiteral("Where")});
    m_tree->header()->setSectionResizeMode(QHeaderView::Interactive);
    m_tree->setColumnWidth(0, 320);
    m_tree->setColumnWidth(1, 140);
    // itemEntered needs mouse tracking; without it the signal would come just while a button is
    // held down.
    m_tree->setMouseTracking(true);
    layout->addWidget(m_tree, 1);
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *entry) {
        int rule = -1, declaration = -1;
        if (EntryOf(entry, rule, declaration))
            Q_EMIT RuleClicked(rule, declaration);
    });
    connect(m_tree, &QTreeWidget::itemEntered, this, [this](QTreeWidgetItem *entry) {
        int rule = -1, declaration = -1;
        // Declaration lines and group lines send -1 as well, so moving from a rule's line onto one
        // of its declarations ends the hover.
        Q_EMIT RuleHovered(EntryOf(entry, rule, declaration) && declaration < 0 ? rule : -1);
    });
}

bool TCascadePage::EntryOf(const QTreeWidgetItem *entry, int &rule, int &declaration) const
{
    // On false the two outputs are left untouched, which is why the callers start them at -1.
    if (!entry || !entry->data(0, kRuleRole).isValid())
        return false;
    rule = entry->data(0, kRuleRole).toInt();
    declaration = entry->data(0, kDeclarationRole).toInt();
    return true;
}

void TCascadePage::Clear()
{
    m_rules.clear();
    m_tree->clear();
}

void TCascadePage::Show(const QString &element, std::vector<TCascadeRule> rules)
{
    // The parameter is empty after the move; from here on everything reads m_rules.
    m_rules = std::move(rules);
    m_element->setText(element);
    m_tree->clear();
    QTreeWidgetItem *group = nullptr;
    int groupDistance = 0;
    for (std::size_t r = 0; r < m_rules.size(); ++r) {
        const TCascadeRule &rule = m_rules[r];
        // A new group starts whenever the distance changes: distances 0, 0, 1, 1, 2 give two lines
        // at the top level, a group with two lines and a group with one. The group is never reset
        // to null, so the element's own rules, at distance 0, must come before the inherited ones
        // or they would land in the last group.
        if (rule.Distance > 0 && (!group || groupDistance != rule.Distance)) {
            group = new QTreeWidgetItem(m_tree, {QStringLiteral("Inherited from ") + Q(rule.Ancestor)});
            QFont font = group->font(0);
            font.setItalic(true);
            group->setFont(0, font);
            group->setExpanded(true);
            groupDistance = rule.Distance;
        }
        // A style attribute has no selector, so it gets a fixed caption and no specificity.
        QString caption = rule.Inline ? QStringLiteral("style attribute") : Q(rule.Selector);
        if (!rule.Inline)
            caption += QStringLiteral("  ") + Q(SpecificityText(rule.Specificity));
        if (!rule.Layer.empty())
            caption += QStringLiteral("  @layer ") + Q(rule.Layer);
        auto *line = group ? new QTreeWidgetItem(group, {caption, QString(), Q(rule.Sheet)})
                           : new QTreeWidgetItem(m_tree, {caption, QString(), Q(rule.Sheet)});
        line->setData(0, kRuleRole, static_cast<int>(r));
        // -1 marks the line as the rule itself; its declarations count from 0.
        line->setData(0, kDeclarationRole, -1);
        QFont bold = line->font(0);
        bold.setBold(true);
        line->setFont(0, bold);
        // A nested rule's caption has its selector as written, while the tooltip gives the full
        // one; if that is empty, the tooltip repeats the short one.
        line->setToolTip(0, Q(rule.FullSelector.empty() ? rule.Selector : rule.FullSelector));
        for (std::size_t d = 0; d < rule.Declarations.size(); ++d) {
            const TCascadeDeclaration &declaration = rule.Declarations[d];
            QString text = Q(declaration.Name) + QStringLiteral(": ") + Q(declaration.Value);
            if (declaration.Important)
                text += QStringLiteral(" !important");
            auto *entry = new QTreeWidgetItem(line, {text, Q(declaration.Computed)});
            entry->setData(0, kRuleRole, static_cast<int>(r));
            entry->setData(0, kDeclarationRole, static_cast<int>(d));
            if (declaration.Overridden) {
                QFont struck = entry->font(0);
                struck.setStrikeOut(true);
                entry->setFont(0, struck);
                // The colour is taken from the palette now, so lines already built keep it until
                // the next Show.
                entry->setForeground(0, palette().color(QPalette::Disabled, QPalette::Text));
                // Strike-out and grey are visible cues alone; the description gives assistive
                // tools the same information as text.
                entry->setData(0, Qt::AccessibleDescriptionRole, QStringLiteral("overridden"));
            }
        }
        // Rules open at once, so that the losing declarations can be seen without a click.
        line->setExpanded(true);
    }
}

} // namespace vemora
