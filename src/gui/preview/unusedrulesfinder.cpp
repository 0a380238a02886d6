#include "gui/preview/unusedrulesfinder.h"

#include <QDialog>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QProgressDialog>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineUrlRequestInterceptor>
#include <unordered_map>

#include "gui/model/csstree.h"
#include "gui/model/itemhints.h"
#include "gui/preview/webenginebrowser.h"

namespace vemora {

namespace {

QString Shown(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Which selectors match at least one element of the page: true, false, or false for one
// the engine does not read (it drops that rule).
const char *const kMatchScript = R"JS((function (selectors) {
  return selectors.map(s => { try { return document.querySelector(s) !== null; } catch (e) { return false; } });
}))JS";

// Matching needs the documents' elements only: their sheets, pictures and fonts are not
// fetched (a sheet of thousands of rules would be read again for every document).
class TMarkupOnly : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        switch (info.resourceType()) {
        case QWebEngineUrlRequestInfo::ResourceTypeStylesheet:
        case QWebEngineUrlRequestInfo::ResourceTypeImage:
        case QWebEngineUrlRequestInfo::ResourceTypeFontResource:
        case QWebEngineUrlRequestInfo::ResourceTypeMedia:
        case QWebEngineUrlRequestInfo::ResourceTypeFavicon:
            info.block(true);
            break;
        default:
            break;
        }
    }
};

} // namespace

TUnusedRulesFinder::TUnusedRulesFinder(TProjectTree &tree, TCSSTree &cssTree, TActionList &actions, QWidget *preview,
                                       QWidget *window)
    : QObject(window), m_tree(tree), m_cssTree(cssTree), m_window(window)
{
    QAction *action = actions.Add(window, QStringLiteral("FindUnusedRules"), QStringLiteral("Find Unused Rules"),
                                  QStringLiteral("Find Unused Rules|Mark the rules that no document of the project uses"));
    connect(action, &QAction::triggered, this, [this] { Run(); });
    if (auto *bar = preview ? preview->findChild<QToolBar *>(QStringLiteral("ToolBar1")) : nullptr)
        bar->addAction(action);
    m_tree.AddObserver(this);
    SetUnusedMarks(&m_marks);
}

TUnusedRulesFinder::~TUnusedRulesFinder()
{
    SetUnusedMarks(nullptr);
    m_tree.RemoveObserver(this);
    delete m_page;
}

QWebEnginePage *TUnusedRulesFinder::Engine()
{
    // One page for every document of every run.
    if (!m_page) {
        m_page = new QWebEnginePage(TWebEngineSubBrowser::Profile(), this);
        m_page->setUrlRequestInterceptor(new TMarkupOnly(m_page));
        connect(m_page, &QWebEnginePage::loadFinished, this, &TUnusedRulesFinder::Loaded);
    }
    return m_page;
}

bool TUnusedRulesFinder::Run()
{
    if (m_running)
        return false;
    m_rules = RulesToMatch(m_tree.Root());
    m_documents = DocumentPaths(m_tree.Root());
    if (m_rules.empty() || m_documents.empty()) {
        Q_EMIT StatusMessage(m_documents.empty() ? QStringLiteral("The project holds no document to look in")
                                                 : QStringLiteral("The project holds no rule"));
        return false;
    }
    // Each selector is asked once, and only until a document uses it.
    std::unordered_map<std::string_view, std::size_t> seen;
    m_selectors.clear();
    m_rulesOf.clear();
    for (std::size_t i = 0; i < m_rules.size(); ++i) {
        auto [it, added] = seen.try_emplace(m_rules[i].Selector, m_selectors.size());
        if (added) {
            m_selectors.push_back(i);
            m_rulesOf.emplace_back();
        }
        m_rulesOf[it->second].push_back(i);
    }
    m_open.resize(m_selectors.size());
    for (std::size_t i = 0; i < m_open.size(); ++i)
        m_open[i] = i;
    m_used.assign(m_rules.size(), false);
    m_next = 0;
    m_progress = new QProgressDialog(QStringLiteral("Looking for unused rules..."), QStringLiteral("Cancel"), 0,
                                     static_cast<int>(m_documents.size()), m_window);
    m_progress->setObjectName(QStringLiteral("UnusedRulesProgress"));
    m_progress->setWindowTitle(QStringLiteral("Find Unused Rules"));
    m_progress->setMinimumDuration(0);
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    connect(m_progress, &QProgressDialog::canceled, this, &TUnusedRulesFinder::Cancel);
    m_progress->show();
    m_running = true;
    Engine();
    LoadNext();
    return true;
}

void TUnusedRulesFinder::LoadNext()
{
    if (m_next >= m_documents.size() || m_open.empty()) {
        Finish();
        return;
    }
    const QString path = Shown(m_documents[m_next]);
    if (m_progress) {
        m_progress->setValue(static_cast<int>(m_next));
        m_progress->setLabelText(QStringLiteral("Looking for unused rules in %1 (%2 of %3)...")
                                     .arg(path.section(QLatin1Char('/'), -1))
                                     .arg(m_next + 1)
                                     .arg(m_documents.size()));
    }
    m_page->load(QUrl::fromLocalFile(path));
}

void TUnusedRulesFinder::Loaded(bool ok)
{
    // The end of a load a cancelled run left behind is not this run's.
    if (!m_running || m_next >= m_documents.size() || m_page->url() != QUrl::fromLocalFile(Shown(m_documents[m_next])))
        return;
    if (!ok) {
        ++m_next;
        LoadNext();
        return;
    }
    QJsonArray selectors;
    for (std::size_t open : m_open)
        selectors.append(Shown(m_rules[m_selectors[open]].Selector));
    const QString script = QString::fromLatin1(kMatchScript) + QLatin1Char('(')
        + QString::fromUtf8(QJsonDocument(selectors).toJson(QJsonDocument::Compact)) + QLatin1Char(')');
    const std::uint64_t run = m_run;
    m_page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [this, run](const QVariant &result) {
        if (!m_running || run != m_run)
            return;
        const QVariantList matched = result.toList();
        std::vector<std::size_t> open;
        for (std::size_t i = 0; i < m_open.size(); ++i) {
            if (i < static_cast<std::size_t>(matched.size()) && matched[static_cast<qsizetype>(i)].toBool()) {
                for (std::size_t rule : m_rulesOf[m_open[i]])
                    m_used[rule] = true;
            } else {
                open.push_back(m_open[i]);
            }
        }
        m_open.swap(open);
        ++m_next;
        LoadNext();
    });
}

void TUnusedRulesFinder::Cancel()
{
    if (!m_running)
        return;
    m_running = false;
    ++m_run;
    m_page->triggerAction(QWebEnginePage::Stop);
    if (m_progress)
        m_progress->deleteLater();
    Q_EMIT StatusMessage(QStringLiteral("Find Unused Rules cancelled"));
    Q_EMIT Finished(false);
}

void TUnusedRulesFinder::Finish()
{
    m_running = false;
    ++m_run;
    if (m_progress) {
        QProgressDialog *progress = m_progress;
        progress->setValue(progress->maximum());
        progress->deleteLater();
    }
    m_unused = UnusedByFile(m_rules, m_used);
    m_marks.clear();
    for (const TUnusedInFile &file : m_unused)
        for (TCSSNode *rule : file.Rules)
            m_marks.insert(rule);
    m_cssTree.viewport()->update();
    ShowResult();
    Q_EMIT Finished(true);
}

void TUnusedRulesFinder::ShowResult()
{
    if (!m_result) {
        m_result = new QDialog(m_window);
        m_result->setObjectName(QStringLiteral("UnusedRulesDialog"));
        m_result->setWindowTitle(QStringLiteral("Unused Rules"));
        auto *layout = new QVBoxLayout(m_result);
        m_list = new QTreeWidget(m_result);
        m_list->setObjectName(QStringLiteral("UnusedRulesList"));
        m_list->setHeaderLabels({QStringLiteral("File or selector"), QStringLiteral("Rules"), QStringLiteral("Bytes")});
        m_list->setColumnWidth(0, 380);
        layout->addWidget(m_list);
        m_result->resize(600, 400);
        connect(m_list, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *entry) {
            auto *rule = static_cast<TCSSNode *>(entry->data(0, Qt::UserRole).value<void *>());
            if (rule && m_marks.count(rule))
                m_cssTree.FocusNode(rule);
        });
    }
    m_list->clear();
    std::size_t rules = 0, bytes = 0;
    for (const TUnusedInFile &file : m_unused) {
        auto *top = new QTreeWidgetItem(m_list, {Shown(file.File), QString::number(file.Rules.size()),
                                                 QString::number(file.Bytes)});
        for (TCSSNode *rule : file.Rules) {
            auto *line = new QTreeWidgetItem(top, {Shown(rule->Data.Name.View())});
            line->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void *>(rule)));
        }
        rules += file.Rules.size();
        bytes += file.Bytes;
    }
    m_result->setWindowTitle(QStringLiteral("Unused Rules: %1 in %2 document(s), %3 bytes")
                                 .arg(rules)
                                 .arg(m_documents.size())
                                 .arg(bytes));
    m_result->show();
    m_result->raise();
}

void TUnusedRulesFinder::BeforeRemove(TCSSNode *parent, std::uint32_t first, std::uint32_t last)
{
    // A rule that goes takes its mark with it: its memory may hold another item later.
    for (std::uint32_t row = first; row <= last && !m_marks.empty(); ++row) {
        TCSSNode *child = parent->Child(row);
        m_marks.erase(child);
        TProjectTree::Walk(child, [this](TCSSNode *node) {
            m_marks.erase(node);
            return true;
        });
    }
}

void TUnusedRulesFinder::DataChanged(TCSSNode *node) { m_marks.erase(node); }

void TUnusedRulesFinder::EndUpdate(bool changed)
{
    // A batch says nothing of what went: only the rules still in the tree keep their mark.
    if (!changed || m_marks.empty())
        return;
    std::unordered_set<const TCSSNode *> kept;
    TProjectTree::Walk(m_tree.Root(), [&](TCSSNode *node) {
        if (m_marks.count(node))
            kept.insert(node);
        return true;
    });
    m_marks.swap(kept);
}

} // namespace vemora
