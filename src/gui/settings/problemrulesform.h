#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "core/settings/options.h"

class QTableWidget;

namespace vemora {

// A rule as the form lists it: its name and the severity it has unless the user says otherwise.
struct TProblemRuleInfo
{
    std::string Rule;
    TSeverity Severity = TSeverity::svError;
};

// "Problem Rules": every rule with a check to turn it off and its severity. The settings it
// gives keep only the rules that differ from their own.
class TProblemRulesForm : public QDialog
{
    Q_OBJECT

public:
    TProblemRulesForm(const std::vector<TProblemRuleInfo> &rules, const TProblemSettings &settings,
                      QWidget *parent = nullptr);

    TProblemSettings Settings() const;

private:
    std::vector<TProblemRuleInfo> m_rules;
    QTableWidget *m_table = nullptr;
};

} // namespace vemora
