/*
 * Builds a dialog with one table row per problem rule and turns the rows back into settings. The
 * constructor keeps its own copy of the rules and fills row n from rule n; Settings() walks that
 * copy and reads row n for rule n, so the order of rows and rules must stay the same. The settings
 * passed in are only read; the result comes from Settings().
 */
#include "gui/settings/problemrulesform.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vemora {

TProblemRulesForm::TProblemRulesForm(const std::vector<TProblemRuleInfo> &rules, const TProblemSettings &settings,
                                     QWidget *parent)
    : QDialog(parent), m_rules(rules)
{
    setObjectName(QStringLiteral("ProblemRulesForm"));
    setWindowTitle(QStringLiteral("Problem Rules"));
    auto *layout = new QVBoxLayout(this);
    m_table = new QTableWidget(static_cast<int>(rules.size()), 2, this);
    m_table->setObjectName(QStringLiteral("ProblemRulesTable"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("Rule"), QStringLiteral("Severity")});
    m_table->verticalHeader()->setVisible(false);
    m_table->horizontalHeader()->setStretchLastSection(true);
    for (int row = 0; row < static_cast<int>(rules.size()); ++row) {
        const TProblemRuleInfo &info = rules[static_cast<std::size_t>(row)];
        const TProblemRuleSetting *chosen = FindProblemSetting(settings, info.Rule);
        auto *name = new QTableWidgetItem(QString::fromStdString(info.Rule));
        // Without ItemIsEditable the name cannot be typed over; the check box still reacts.
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // A rule with no stored setting counts as enabled.
        name->setCheckState(!chosen || chosen->Enabled ? Qt::Checked : Qt::Unchecked);
        m_table->setItem(row, 0, name);
        auto *severity = new QComboBox(m_table);
        severity->setObjectName(QStringLiteral("Severity_%1").arg(QString::fromStdString(info.Rule)));
        // The order must match the values of TSeverity, since the index is cast to it and back:
        // "warning" is index 1 and is read as TSeverity(1).
        severity->addItems({QStringLiteral("info"), QStringLiteral("warning"), QStringLiteral("error")});
        severity->setCurrentIndex(static_cast<int>(chosen ? chosen->Severity : info.Severity));
        m_table->setCellWidget(row, 1, severity);
    }
    m_table->resizeColumnToContents(0);
    layout->addWidget(m_table);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(380, 330);
}

TProblemSettings TProblemRulesForm::Settings() const
{
    // Starts empty, so a setting for a rule that is not in the list is not carried over.
    TProblemSettings settings;
    for (int row = 0; row < static_cast<int>(m_rules.size()); ++row) {
        const TProblemRuleInfo &info = m_rules[static_cast<std::size_t>(row)];
        TProblemRuleSetting setting;
        setting.Rule = info.Rule;
        setting.Enabled = m_table->item(row, 0)->checkState() == Qt::Checked;
        setting.Severity = static_cast<TSeverity>(static_cast<QComboBox *>(m_table->cellWidget(row, 1))->currentIndex());
        // The rule's own severity goes along, as the measure of whether the row differs.
        SetProblemSetting(settings, setting, info.Severity);
    }
    return settings;
}

} // namespace vemora
