/*
 * Connects the problem checker and the problem list with the widgets that show their results. The
 * list calls back into Check for the problems of an item or a subtree and reports through
 * ListChanged, which starts two timers: one works off the project check in slices, the other
 * refreshes the views once for a burst of changes. The views take their problems from the list:
 * the tree through a callback, the page through its reference, the code view through marks
 * computed in MarkCode. Rule choices live in the options and reach the checker only through
 * ApplySettings.
 */
#include "gui/app/problemswiring.h"

#include <QLabel>
#include <QMessageBox>
#include <QTabWidget>
#include <QTimer>

#include "core/settings/options.h"
#include "core/values/csschecker.h"
#include "gui/app/optionswiring.h"
#include "gui/code/codeeditor.h"
#include "gui/code/codepage.h"
#include "gui/editing/problemspage.h"
#include "gui/model/csstree.h"
#include "gui/settings/problemrulesform.h"

namespace vemora {

namespace {

QString ToQ(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

// A slice of the whole-project check: short enough that typing never waits for it.
constexpr auto kSlice = std::chrono::milliseconds(12);

// Gives one line per problem in the form "severity: message [rule]", and an empty string for no
// problems.
QString Messages(std::span<const TProblem> problems)
{
    QStringList lines;
    for (const TProblem &problem : problems)
        lines << QStringLiteral("%1: %2 [%3]").arg(ToQ(SeverityText(problem.Severity)), ToQ(problem.Message),
                                                   ToQ(problem.Rule));
    return lines.join(QLatin1Char('\n'));
}

// The text the problems' offsets count in, for an item read from a text.
const TSourceText *WholeText(const TCSSNode *item)
{
    // A text may be a part of an owner's text; offsets then count in the owner. One step up is
    // taken, not a chain. An item that is null or has no source gives null, which MarkCode takes
    // as nothing to mark.
    const TSourceText *text = item ? item->Data.Source.Get() : nullptr;
    return text && text->Owner ? static_cast<const TSourceText *>(text->Owner) : text;
}

} // namespace

TProblemsWiring::TProblemsWiring(TProjectTree &tree, TCSSTree &cssTree, TCodePage &codePage, QTabWidget &pages,
                                 QLabel &statusPanel, TOptions &options, const QString &dataFolder, TLoader loader,
                                 QWidget *window)
    : QObject(window), m_tree(tree), m_cssTree(cssTree), m_codePage(codePage), m_pages(pages),
      m_statusPanel(statusPanel), m_options(options), m_window(window)
{
    // Without grammar data there is no checker: Check then adds nothing, and the page shows the
    // error text instead.
    std::string error;
    std::shared_ptr<const TGrammarData> grammar = LoadGrammarData(dataFolder.toStdString(), error);
    if (grammar)
        m_checker = std::make_unique<TCSSChecker>(std::move(grammar));
    m_list = std::make_unique<TProblemList>(
        m_tree, [this](const TCSSNode &item, bool below, std::vector<TProblem> &out) { Check(item, below, out); });
    m_list->SetLoader(std::move(loader));
    // The list of changed items is ignored, because the refresh covers all views anyway.
    m_list->Changed = [this](const std::vector<const TCSSNode *> &) { ListChanged(); };

    m_page = new TProblemsPage(*m_list, &pages);
    m_page->ShowError(ToQ(error));
    connect(m_page, &TProblemsPage::ItemWanted, this, [this](TCSSNode *item) {
        m_cssTree.FocusNode(item);
        m_cssTree.setFocus();
    });
    connect(m_page, &TProblemsPage::CheckProjectWanted, this, &TProblemsWiring::CheckProject);
    connect(m_page, &TProblemsPage::RulesWanted, this, &TProblemsWiring::ShowRules);

    m_sliceTimer = new QTimer(this);
    // A zero interval fires each time the event loop has run out of pending events, so input and
    // painting come between two slices.
    m_sliceTimer->setInterval(0);
    connect(m_sliceTimer, &QTimer::timeout, this, &TProblemsWiring::Slice);
    // Views follow in one go after a burst of changes.
    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setSingleShot(true);
    m_refreshTimer->setInterval(60);
    connect(m_refreshTimer, &QTimer::timeout, this, &TProblemsWiring::RefreshViews);

    // Items without a problem get a default mark. The callback captures this, which is why the
    // destructor replaces it.
    m_cssTree.SetMarks([this](const TCSSNode *item) {
        TItemMark mark;
        if (const TProblem *worst = m_list->Worst(item)) {
            mark.Severity = static_cast<int>(worst->Severity);
            mark.Dropped = m_list->Dropped(item);
            mark.Message = Messages(m_list->Of(item));
        }
        return mark;
    });
    // Another item in the code page means another text, so the marks are placed anew; nothing is
    // checked again for that.
    connect(&m_codePage, &TCodePage::Shown, this, &TProblemsWiring::MarkCode);
}

TProblemsWiring::~TProblemsWiring()
{
    m_cssTree.SetMarks({});
    m_list.reset(); // stops observing the tree before the window takes it down
}

void TProblemsWiring::Check(const TCSSNode &item, bool below, std::vector<TProblem> &out) const
{
    if (!m_checker)
        return;
    // A tree's check takes in its root, with what needs more than one item (the order of
    // a rule's declarations).
    if (below)
        m_checker->CheckTree(item, out);
    else
        m_checker->CheckItem(item, out);
}

void TProblemsWiring::ApplySettings()
{
    // The new choices must reach the checker before the list asks it again, or the project would
    // be checked by the old ones.
    if (m_checker)
        m_checker->SetSettings(m_options.Problems);
    m_list->CheckProject();
}

void TProblemsWiring::CheckProject() { m_list->CheckProject(true, true); }

void TProblemsWiring::Finish()
{
    // CheckFor returns true while work is left. The loop blocks the event loop, so the refresh
    // timer cannot fire and the views are refreshed by hand.
    while (m_list->CheckFor(std::chrono::seconds(1))) { }
    RefreshViews();
}

void TProblemsWiring::ListChanged()
{
    if (m_list->Busy() && !m_sliceTimer->isActive())
        m_sliceTimer->start();
    // A running timer is left alone: restarting it on every change would put the refresh off for
    // as long as changes keep coming.
    if (!m_refreshTimer->isActive())
        m_refreshTimer->start();
}

void TProblemsWiring::Slice()
{
    const bool more = m_list->CheckFor(kSlice);
    m_page->ShowProgress(more, m_list->Checked(), m_list->Total());
    if (!more)
        m_sliceTimer->stop();
}

void TProblemsWiring::RefreshViews()
{
    m_page->ShowProgress(m_list->Busy(), m_list->Checked(), m_list->Total());
    m_page->Refresh();
    // The index is looked up each time since tabs can move; it is -1 while the page is in no tab,
    // which setTabText ignores.
    const int index = m_pages.indexOf(m_page);
    m_pages.setTabText(index, m_list->Count() ? QStringLiteral("Problems (%1)").arg(m_list->Count())
                                              : QStringLiteral("Problems"));
    m_cssTree.viewport()->update();
    MarkCode();
    FollowFocus();
}

void TProblemsWiring::FollowFocus()
{
    const TCSSNode *focused = m_cssTree.FocusedNode();
    const std::span<const TProblem> problems = m_list->Of(focused);
    if (!problems.empty())
        m_statusPanel.setText(Messages(problems).replace(QLatin1Char('\n'), QStringLiteral("; ")));
    else if (m_statusPanel.property("problems").toBool())
        m_statusPanel.clear(); // only the text this wiring put there
    // Remembers whether the status text is ours, so that the next item without problems clears
    // that text and leaves other messages alone.
    m_statusPanel.setProperty("problems", !problems.empty());
}

void TProblemsWiring::MarkCode()
{
    TCodeEditor *editor = m_codePage.Editor();
    TCSSNode *shown = m_codePage.ShownItem();
    std::vector<TCodeEditor::TMark> marks;
    const std::string_view text = editor->TextView();
    // Offsets count in the text the items were read from. The editor holds that text, or
    // (once items changed) a text that differs from it in one stretch: what stands before
    // the stretch keeps its offsets, what follows shifts by the change of length, and a
    // problem inside the stretch is not shown.
    const TCSSNode *first = shown && InSet(FileKinds, shown->Data.Kind) ? shown->FirstChild() : shown;
    const TSourceText *whole = WholeText(first);
    if (whole && shown) {
        std::string_view read = whole->View();
        // A file is shown whole, any other item only from Own to End. With Own 100, a problem at
        // 120 to 130 stands at 20 to 30 in the editor. Own is clamped because substr throws beyond
        // the end.
        std::size_t base = 0;
        if (!InSet(FileKinds, shown->Data.Kind)) {
            base = std::min<std::size_t>(shown->Data.Span.Own, read.size());
            read = read.substr(base, std::min<std::size_t>(shown->Data.Span.End, read.size()) - base);
        }
        std::size_t same = 0;
        while (same < read.size() && same < text.size() && read[same] == text[same])
            ++same;
        // The tail counts only what the common start left over. For "aaa" cut to "aa", the start
        // takes 2 and the tail must stay 0.
        std::size_t tail = 0;
        while (tail < read.size() - same && tail < text.size() - same
               && read[read.size() - 1 - tail] == text[text.size() - 1 - tail])
            ++tail;
        const auto add = [&](const TCSSNode *item) {
            for (const TProblem &problem : m_list->Of(item)) {
                if (WholeText(item) != whole || problem.Begin < base || problem.End > base + read.size())
                    continue;
                std::size_t begin = problem.Begin - base, end = problem.End - base;
                // Example: "a{color:red}" became "a{color:blue}", so same is 8 and tail is 1. A
                // problem at 2 to 7 keeps its place, one at 8 to 11 is dropped, and one at 11 to
                // 12 moves to 12 to 13.
                if (end > same && begin < read.size() - tail)
                    continue; // in the stretch that changed
                if (begin >= read.size() - tail) {
                    begin = begin - read.size() + text.size();
                    end = end - read.size() + text.size();
                }
                marks.push_back({begin, end, static_cast<int>(problem.Severity),
                                 ToQ(problem.Message) + QStringLiteral(" [") + ToQ(problem.Rule) + QLatin1Char(']')});
            }
        };
        add(shown);
        TProjectTree::Walk(shown, [&](TCSSNode *node) {
            add(node);
            return true;
        });
    }
    // An empty set is still passed on when the editor has old marks, since that is what removes
    // them.
    if (!marks.empty() || !editor->Marks().empty())
        editor->SetMarks(std::move(marks));
}

void TProblemsWiring::ShowRules()
{
    std::vector<TProblemRuleInfo> rules;
    for (const std::string &rule : TCSSChecker::RuleNames())
        rules.push_back({rule, TCSSChecker::DefaultSeverity(rule)});
    TProblemRulesForm form(rules, m_options.Problems, m_window);
    if (form.exec() != QDialog::Accepted)
        return;
    // The options change before the save, which writes them as they are now. A failed save only
    // warns: the choices still apply to this session.
    m_options.Problems = form.Settings();
    if (m_optionsWiring)
        if (const std::string error = m_optionsWiring->SaveOptionsFile(); !error.empty())
            QMessageBox::warning(m_window, m_window->windowTitle(), ToQ(error));
    ApplySettings();
}

} // namespace vemora
