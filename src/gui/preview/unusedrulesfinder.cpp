/*
 * Runs the search as a chain of callbacks: Run collects rules and documents, LoadNext loads one
 * document, Loaded puts the selectors to it, and the answer leads to the next one until Finish. A
 * non-null m_page is the sign of a run in progress, and callbacks that arrive after it ended test
 * it and stop. The marks are node pointers shared through SetUnusedMarks, so the tree's
 * notifications prune them as nodes go or change.
 */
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

} // namespace

TUnusedRulesFinder::TUnusedRulesFinder(TProjectTree &tree, TCSSTree &cssTree, TActionList &actions, QWidget *preview,
                                       QWidget *window)
    : QObject(window), m_tree(tree), m_cssTree(cssTree), m_window(window)
{
    QAction *action = actions.Add(window, QStringLiteral("FindUnusedRules"), QStringLiteral("Find Unused Rules"),
                                  QStringLiteral("Find Unused Rules|Mark the rules that no document of the project uses"));
    connect(action, &QAction::triggered, this, [this] { Run(); });
    // Without a preview or such a bar the command still exists, but has no button there.
    if (auto *bar = preview ? preview->findChild<QToolBar *>(QStringLiteral("ToolBar1")) : nullptr)
        bar->addAction(action);
    m_tree.AddObserver(this);
    SetUnusedMarks(&m_marks);
}

TUnusedRulesFinder::~TUnusedRulesFinder()
{
    // Withdraws the pointer to m_marks before that member is destroyed.
    SetUnusedMarks(nullptr);
    m_tree.RemoveObserver(this);
    delete m_page;
}

// Also returns false while a run is in progress. When both rules and documents are missing, the
// message about documents is the one shown.
bool TUnusedRulesFinder::Run()
{
    if (m_page)
        return false;
    m_rules = RulesToMatch(m_tree.Root());
    m_documents = DocumentPaths(m_tree.Root());
    if (m_rules.empty() || m_documents.empty()) {
        Q_EMIT StatusMessage(m_documents.empty() ? QStringLiteral("The project holds no document to look in")
                                                 : QStringLiteral("The project holds no rule"));
        return false;
    }
    QJsonArray selectors;
    for (const TRuleToMatch &rule : m_rules)
        selectors.append(Shown(rule.Selector));
    m_selectors = QString::fromUtf8(QJsonDocument(selectors).toJson(QJsonDocument::Compact));
    // Runs parallel to m_rules and to the JSON array: index i means the same rule in all three, so
    // none may be reordered during a run.
    m_used.assign(m_rules.size(), false);
    m_next = 0;
    m_progress = new QProgressDialog(QStringLiteral("Looking for unused rules..."), QStringLiteral("Cancel"), 0,
                                     static_cast<int>(m_documents.size()), m_window);
    m_progress->setObjectName(QStringLiteral("UnusedRulesProgress"));
    m_progress->setWindowTitle(QStringLiteral("Find Unused Rules"));
    m_progress->setMinimumDuration(0);
    // Keeps the dialog from hiding or resetting itself at its maximum; Finish and Cancel take it
    // away.
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    connect(m_progress, &QProgressDialog::canceled, this, &TUnusedRulesFinder::Cancel);
    m_progress->show();
    // From here Running() is true. The shared profile brings its interceptor along, so documents
    // load without requests to web addresses.
    m_page = new QWebEnginePage(TWebEngineSubBrowser::Profile(), this);
    connect(m_page, &QWebEnginePage::loadFinished, this, &TUnusedRulesFinder::Loaded);
    LoadNext();
    return true;
}

// m_next is the document in work and also the number already done: for the second of five, the bar
// stands at 1 and the label says 2 of 5.
void TUnusedRulesFinder::LoadNext()
{
    if (m_next >= m_documents.size()) {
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
    if (!m_page)
        return;
    // A document that fails to load is skipped and adds no match.
    if (!ok) {
        ++m_next;
        LoadNext();
        return;
    }
    // The parts form a direct call, such as (function...)(["p",".a"]), with the array as its
    // argument.
    const QString script = QString::fromLatin1(kMatchScript) + QLatin1Char('(') + m_selectors + QLatin1Char(')');
    // The answer comes later, perhaps after Cancel, hence the second test of m_page. The next
    // document waits for it, so one page serves them in turn.
    m_page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [this](const QVariant &result) {
        if (!m_page)
            return;
        const QVariantList matched = result.toList();
        // Entries only go from false to true. If two documents answer [true,false] and
        // [false,false], rule 0 is used and rule 1 is not. A script that fails gives no list, and
        // the loop then changes nothing.
        for (qsizetype i = 0; i < matched.size() && i < static_cast<qsizetype>(m_used.size()); ++i)
            if (matched[i].toBool())
                m_used[static_cast<std::size_t>(i)] = true;
        ++m_next;
        LoadNext();
    });
}

void TUnusedRulesFinder::Cancel()
{
    if (!m_page)
        return;
    // Deleted later, not at once, because Cancel can be running inside a signal of the progress
    // dialog, which goes the same way below.
    m_page->deleteLater();
    // Cleared before the signals, so that a receiver finds the run over and may start another.
    m_page = nullptr;
    if (m_progress)
        m_progress->deleteLater();
    Q_EMIT StatusMessage(QStringLiteral("Find Unused Rules cancelled"));
    Q_EMIT Finished(false);
}

void TUnusedRulesFinder::Finish()
{
    m_page->deleteLater();
    m_page = nullptr;
    if (m_progress) {
        QProgressDialog *progress = m_progress;
        progress->setValue(progress->maximum());
        progress->deleteLater();
    }
    m_unused = UnusedByFile(m_rules, m_used);
    // The marks of the run before stay until this point, which is why a cancelled run leaves them
    // as they were.
    m_marks.clear();
    for (const TUnusedInFile &file : m_unused)
        for (TCSSNode *rule : file.Rules)
            m_marks.insert(rule);
    m_cssTree.viewport()->update();
    // The list is filled before Finished goes out, so receivers find the new result in it.
    ShowResult();
    Q_EMIT Finished(true);
}

void TUnusedRulesFinder::ShowResult()
{
    // The dialog is built once and refilled after each run. Should it have been destroyed, the
    // QPointer is null and the list is made anew with it.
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
            // The stored pointer can outlast its node, so its address is looked up in m_marks
            // before it is used. File lines carry no pointer, and a rule that lost its mark no
            // longer reacts to a click.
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

// Runs while the children are still attached. The range includes last, so 2 to 4 covers three
// children, and each subtree is walked because marked rules may lie deeper.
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

// The result was for the rule as it stood; for an unmarked node this does nothing.
void TUnusedRulesFinder::DataChanged(TCSSNode *node) { m_marks.erase(node); }

void TUnusedRulesFinder::EndUpdate(bool changed)
{
    // A batch says nothing of what went: only the rules still in the tree keep their mark.
    if (!changed || m_marks.empty())
        return;
    std::unordered_set<const TCSSNode *> kept;
    // Goes from the living tree to the marks and compares addresses only. Walking the marks
    // instead would mean reading nodes that may be gone.
    TProjectTree::Walk(m_tree.Root(), [&](TCSSNode *node) {
        if (m_marks.count(node))
            kept.insert(node);
        return true;
    });
    // Swaps the contents in place, so the address given to SetUnusedMarks stays valid.
    m_marks.swap(kept);
}

} // namespace vemora
