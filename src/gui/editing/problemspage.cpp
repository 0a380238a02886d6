/*
 * Shows a problem list as a tree of files with their problems, filtered by a lowest severity, with
 * a summary above it. Refresh rebuilds all rows from the list; it runs once on construction and
 * again when the severity choice changes. Nothing here watches the list, so after other changes
 * the caller has to call Refresh. Activating a problem row emits ItemWanted, and the two buttons
 * just pass their clicks on as signals, while ShowProgress and ShowError display the state of a
 * check run elsewhere.
 */
#include "gui/editing/problemspage.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vemora {

namespace {

// More rows than anyone reads make the page slow to fill; the summary says how many there are.
constexpr std::size_t kMostRows = 20000;
// Column 0 of a problem row holds the address of its item under this role; file rows have no such
// data.
constexpr int kItemRole = Qt::UserRole + 1;

QString ToQ(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

QString Counted(std::uint32_t count, const char *one, const char *many)
{
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

// Counts(2, 1, 0) gives "2 errors, 1 warning, 0 infos"; zero takes the plural.
QString Counts(std::uint32_t errors, std::uint32_t warnings, std::uint32_t infos)
{
    return QStringList{Counted(errors, "error", "errors"), Counted(warnings, "warning", "warnings"),
                       Counted(infos, "info", "infos")}
        .join(QStringLiteral(", "));
}

QIcon SeverityIcon(TSeverity severity)
{
    // Indexed by the severity's number, so info, warning and error must be 0, 1 and 2. Refresh
    // relies on the same numbering.
    static const QColor colors[3] = {QColor(0x30, 0x70, 0xD0), QColor(0xF0, 0xA0, 0x00), QColor(0xE0, 0x00, 0x00)};
    QPixmap pixmap(12, 12);
    // A new pixmap has undefined contents, so it is cleared before the dot is drawn.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors[static_cast<int>(severity)]);
    painter.drawEllipse(1, 1, 10, 10);
    return QIcon(pixmap);
}

} // namespace

TProblemsPage::TProblemsPage(const TProblemList &list, QWidget *parent) : QWidget(parent), m_list(list)
{
    setObjectName(QStringLiteral("ProblemsPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto *bar = new QHBoxLayout;
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("ProblemsSummary"));
    m_severity = new QComboBox(this);
    m_severity->setObjectName(QStringLiteral("ProblemsSeverity"));
    m_severity->addItem(QStringLiteral("All"), static_cast<int>(TSeverity::svInfo));
    m_severity->addItem(QStringLiteral("Warnings and errors"), static_cast<int>(TSeverity::svWarning));
    m_severity->addItem(QStringLiteral("Errors"), static_cast<int>(TSeverity::svError));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProblemsProgress"));
    m_progress->setMaximumWidth(160);
    m_progress->setVisible(false);
    m_check = new QPushButton(QStringLiteral("Check Project"), this);
    m_check->setObjectName(QStringLiteral("CheckProjectButton"));
    m_check->setToolTip(QStringLiteral("Check every file of the project, reading those not read yet"));
    m_rules = new QPushButton(QStringLiteral("Rules..."), this);
    m_rules->setObjectName(QStringLiteral("ProblemRulesButton"));
    m_rules->setToolTip(QStringLiteral("Turn rules off or give them another severity"));
    bar->addWidget(m_summary, 1);
    bar->addWidget(m_progress);
    bar->addWidget(m_severity);
    bar->addWidget(m_check);
    bar->addWidget(m_rules);
    layout->addLayout(bar);

    m_rows = new QTreeWidget(this);
    m_rows->setObjectName(QStringLiteral("ProblemsList"));
    m_rows->setHeaderLabels({QStringLiteral("File / Line"), QStringLiteral("Rule"), QStringLiteral("Message")});
    m_rows->setRootIsDecorated(true);
    m_rows->setUniformRowHeights(true);
    m_rows->header()->setStretchLastSection(true);
    m_rows->setColumnWidth(0, 260);
    m_rows->setColumnWidth(1, 130);
    layout->addWidget(m_rows, 1);

    // Connected after the choices are added and m_rows exists: adding the first item to an empty
    // combo box already changes its index, and Refresh needs the tree.
    connect(m_severity, &QComboBox::currentIndexChanged, this, &TProblemsPage::Refresh);
    // A double-click whatever the style says of activation, and Enter.
    connect(m_rows, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *row) { Activate(row); });
    connect(m_rows, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *row) { Activate(row); });
    connect(m_check, &QPushButton::clicked, this, &TProblemsPage::CheckProjectWanted);
    connect(m_rules, &QPushButton::clicked, this, &TProblemsPage::RulesWanted);
    Refresh();
}

// Each choice carries its lowest severity as an int, so the order of the entries can change
// without touching this.
TSeverity TProblemsPage::Minimum() const { return static_cast<TSeverity>(m_severity->currentData().toInt()); }

void TProblemsPage::Refresh()
{
    const std::vector<TProblemRow> rows = m_list.Rows(Minimum());
    // Totals run errors, warnings, infos, while counts below is indexed by severity and so runs
    // the other way. The totals do not take the chosen severity into account; the figures beside a
    // file count just the rows added under it.
    std::uint32_t totals[3] = {};
    for (const TFileProblemCount &count : m_list.CountsPerFile()) {
        totals[0] += count.Errors;
        totals[1] += count.Warnings;
        totals[2] += count.Infos;
    }
    m_summary->setText(m_list.Count() == 0 ? QStringLiteral("No problems") : Counts(totals[0], totals[1], totals[2]));

    m_rows->setUpdatesEnabled(false);
    m_rows->clear();
    QTreeWidgetItem *group = nullptr;
    std::uint32_t counts[3] = {};
    // Appends the counts to the file's row once its last problem is known. The loop closes a group
    // when the next file starts, so the last one needs the call after the loop.
    const auto closeGroup = [&] {
        if (group)
            group->setText(0, group->text(0) + QStringLiteral("  (") + Counts(counts[2], counts[1], counts[0])
                                  + QLatin1Char(')'));
    };
    // The groups are built outside the widget and added in one go, which spares the view an update
    // per row. The widget then owns them.
    QList<QTreeWidgetItem *> groups;
    // A null File is a real group, "(no file)", so the start value has to be something else; it is
    // compared and not dereferenced. Rows of one file must be adjacent, or the file gets a second
    // group.
    const TCSSNode *file = reinterpret_cast<const TCSSNode *>(-1);
    std::size_t shown = 0;
    for (const TProblemRow &row : rows) {
        if (++shown > kMostRows)
            break;
        if (row.File != file) {
            closeGroup();
            file = row.File;
            group = new QTreeWidgetItem(QStringList{row.Path.empty() ? QStringLiteral("(no file)") : ToQ(row.Path)});
            group->setFirstColumnSpanned(true);
            groups << group;
            counts[0] = counts[1] = counts[2] = 0;
        }
        const TProblem &problem = *row.Problem;
        ++counts[static_cast<int>(problem.Severity)];
        auto *item = new QTreeWidgetItem(group, QStringList{row.Line ? QStringLiteral("%1:%2").arg(row.Line).arg(row.Column)
                                                                     : QStringLiteral("(new)"),
                                                            ToQ(problem.Rule), ToQ(problem.Message)});
        item->setIcon(0, SeverityIcon(problem.Severity));
        item->setToolTip(2, ToQ(problem.Message));
        item->setData(0, kItemRole, QVariant::fromValue(reinterpret_cast<quintptr>(problem.Item)));
    }
    closeGroup();
    m_rows->addTopLevelItems(groups);
    m_rows->expandAll();
    m_rows->setUpdatesEnabled(true);
    if (rows.size() > kMostRows)
        m_summary->setText(m_summary->text() + QStringLiteral(" (the first %1 shown)").arg(kMostRows));
}

void TProblemsPage::Activate(QTreeWidgetItem *row)
{
    // File rows have no parent and lead nowhere.
    if (!row || !row->parent())
        return;
    const auto *item = reinterpret_cast<const TCSSNode *>(row->data(0, kItemRole).value<quintptr>());
    // Only an item the list still knows is in the tree: one gone since the page was filled is not.
    if (item && !m_list.Of(item).empty())
        Q_EMIT ItemWanted(const_cast<TCSSNode *>(item));
}

void TProblemsPage::ShowProgress(bool running, std::size_t done, std::size_t total)
{
    m_progress->setVisible(running);
    if (running) {
        m_progress->setMaximum(1000);
        // Progress is scaled to thousandths, so large totals still fit the bar's int range: 30 of
        // 120 gives 250. A done above total is cut to 1000, and a total of 0 gives 0 instead of a
        // division by zero.
        m_progress->setValue(total ? static_cast<int>(std::min<std::size_t>(done, total) * 1000 / total) : 0);
    }
}

// An error replaces the summary and disables the check button. An empty string enables the button
// again but leaves the text as it is; the next Refresh writes the summary anew.
void TProblemsPage::ShowError(const QString &error)
{
    if (!error.isEmpty())
        m_summary->setText(error);
    m_check->setEnabled(error.isEmpty());
}

} // namespace vemora
