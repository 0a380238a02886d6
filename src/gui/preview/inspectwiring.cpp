/*
 * Lets the user pick an element in the web preview and see the CSS rules that apply to it. A poll
 * timer fetches what was clicked in the page as JSON, and Pick asks for the same by selector. Both
 * end in ShowCascade, which fills the Cascade page and remembers the element's path, so that an
 * edit or a page load can ask again. Hovering a selector takes a separate path through
 * HoverSelector and Outline. Scripts answer through callbacks, so Pick and Outline pass their work
 * to Install, to run once the inspector is in the page.
 */
#include "gui/preview/inspectwiring.h"

#include <QDockWidget>
#include <QEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMainWindow>
#include <QMouseEvent>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include "core/preview/cascade.h"
#include "core/text/specificity.h"
#include "gui/editing/editbar.h"
#include "gui/model/csstree.h"
#include "gui/model/csstreemodel.h"
#include "gui/preview/cascadepage.h"
#include "gui/preview/inspectscript.h"
#include "gui/preview/previewpage.h"
#include "gui/preview/webenginebrowser.h"

namespace vemora {

namespace {

std::string Bytes(const QJsonValue &value) { return value.toString().toStdString(); }

// Reads leniently: a missing or mistyped member becomes false, 0 or an empty string instead of
// failing, so the result has one rule for each array item.
std::vector<TCascadeRule> RulesFromJson(const QJsonArray &array)
{
    std::vector<TCascadeRule> rules;
    for (const QJsonValue &item : array) {
        const QJsonObject object = item.toObject();
        TCascadeRule rule;
        rule.Inline = object.value(QStringLiteral("inline")).toBool();
        rule.Sheet = Bytes(object.value(QStringLiteral("sheet")));
        rule.Path = Bytes(object.value(QStringLiteral("path")));
        rule.Selector = Bytes(object.value(QStringLiteral("selector")));
        rule.FullSelector = Bytes(object.value(QStringLiteral("full")));
        rule.Occurrence = object.value(QStringLiteral("occurrence")).toInt();
        rule.Layer = Bytes(object.value(QStringLiteral("layer")));
        // The fallback is -1 because a plain toInt() would make a missing order look like layer 0.
        rule.LayerOrder = object.value(QStringLiteral("layerOrder")).toInt(-1);
        rule.Order = object.value(QStringLiteral("order")).toInt();
        rule.Distance = object.value(QStringLiteral("distance")).toInt();
        rule.Ancestor = Bytes(object.value(QStringLiteral("ancestor")));
        for (const QJsonValue &matched : object.value(QStringLiteral("matched")).toArray())
            rule.Matched.push_back(matched.toBool());
        for (const QJsonValue &value : object.value(QStringLiteral("declarations")).toArray()) {
            const QJsonObject d = value.toObject();
            TCascadeDeclaration declaration;
            declaration.Name = Bytes(d.value(QStringLiteral("name")));
            declaration.Value = Bytes(d.value(QStringLiteral("value")));
            declaration.Important = d.value(QStringLiteral("important")).toBool();
            declaration.Computed = Bytes(d.value(QStringLiteral("computed")));
            rule.Declarations.push_back(std::move(declaration));
        }
        rules.push_back(std::move(rule));
    }
    return rules;
}

// QJsonDocument takes only an array or object at its top, so the text goes in as a one-item array
// and the brackets come off again: a"b becomes ["a\"b"], then "a\"b" with its quotes. The compact
// form has no padding, so exactly one byte goes at each end.
QString Literal(const QString &text)
{
    // A JSON string is a script string: the text never becomes script source.
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

} // namespace

// Text that does not parse gives an empty object, hence no rules, and element and path are then
// overwritten with empty strings. The order made here is the one that the rule numbers of the
// Cascade page count in.
std::vector<TCascadeRule> CascadeRulesFromJson(const QString &json, QString *element, QString *path)
{
    const QJsonObject object = QJsonDocument::fromJson(json.toUtf8()).object();
    std::vector<TCascadeRule> rules = RulesFromJson(object.value(QStringLiteral("rules")).toArray());
    OrderCascade(rules);
    if (element)
        *element = object.value(QStringLiteral("element")).toString();
    if (path)
        *path = object.value(QStringLiteral("path")).toString();
    return rules;
}

// The window is the parent and so owns this object, while tree, edit bar and preview are only
// referenced. That is why their destruction is watched at the end.
TInspectWiring::TInspectWiring(TProjectTree &tree, TCSSTree &cssTree, TEditBar &editBar, TPreviewPage &preview,
                               TActionList &actions, QMainWindow &window)
    : QObject(&window), m_tree(tree), m_cssTree(cssTree), m_editBar(editBar), m_preview(preview)
{
    m_action = actions.Add(&window, QStringLiteral("InspectAction"), QStringLiteral("Inspect"),
                           QStringLiteral("Inspect|Pick an element in the preview to see the rules that apply to it"),
                           {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)});
    m_action->setCheckable(true);
    window.addAction(m_action);
    if (auto *bar = preview.findChild<QToolBar *>(QStringLiteral("ToolBar1")))
        bar->addAction(m_action);

    m_page = new TCascadePage(&window);
    m_dock = new QDockWidget(QStringLiteral("Cascade"), &window);
    m_dock->setObjectName(QStringLiteral("CascadeDock"));
    m_dock->setWidget(m_page);
    window.addDockWidget(Qt::RightDockWidgetArea, m_dock);
    // The dock stays out of sight until the switch goes on or a cascade arrives.
    m_dock->hide();

    m_poll = new QTimer(this);
    m_poll->setInterval(100);
    connect(m_poll, &QTimer::timeout, this, &TInspectWiring::Poll);
    // An edit re-styles the page in place; the same element is asked about again after it.
    m_refresh = new QTimer(this);
    m_refresh->setSingleShot(true);
    // Each StyleSet restarts the single shot, so edits at 0, 50 and 100 ms lead to one new pick at
    // about 250 ms.
    m_refresh->setInterval(150);
    connect(m_refresh, &QTimer::timeout, this, [this] {
        if (!m_pickedPath.isEmpty() && m_dock->isVisible())
            Pick(m_pickedPath);
    });
    connect(m_action, &QAction::toggled, this, &TInspectWiring::Toggled);
    connect(m_page, &TCascadePage::RuleClicked, this, &TInspectWiring::FocusRule);
    connect(m_page, &TCascadePage::RuleHovered, this, [this](int rule) {
        const auto &rules = m_page->Rules();
        // A negative number means that no rule is under the pointer. It and inline styles, which
        // have no selector to match, give an empty string, which takes the outlines away.
        HoverSelector(rule >= 0 && !rules[std::size_t(rule)].Inline
                          ? QString::fromStdString(rules[std::size_t(rule)].FullSelector)
                          : QString());
    });
    // Without tracking, Qt sends mouse moves only while a button is held, and hovering would go
    // unseen.
    m_cssTree.viewport()->setMouseTracking(true);
    m_cssTree.viewport()->installEventFilter(this);
    m_editBar.SelectorEdit()->installEventFilter(this);
    // The window takes its parts down before this: nothing is asked of them after.
    for (QObject *part : {static_cast<QObject *>(&m_cssTree), static_cast<QObject *>(&m_editBar),
                          static_cast<QObject *>(&m_preview)})
        connect(part, &QObject::destroyed, this, [this] { m_closing = true; });
}

// Gives null when the active browser is of another engine. It is asked anew for each action
// because the active browser may change in between, so callers must check the result.
TWebEngineSubBrowser *TInspectWiring::Browser() const
{
    return qobject_cast<TWebEngineSubBrowser *>(m_preview.ActiveBrowser());
}

// Safe to call before each script: the unique connections keep repeated calls from stacking up
// handlers. The continuation runs only after the script has been evaluated, and not at all when
// there is no web engine browser.
void TInspectWiring::Install(std::function<void()> then)
{
    TWebEngineSubBrowser *browser = Browser();
    if (!browser)
        return;
    // A page loaded since has lost the inspector: every page gets it again.
    connect(browser, &TSubBrowser::Loaded, this, &TInspectWiring::PageLoaded, Qt::UniqueConnection);
    connect(browser, &TSubBrowser::StyleSet, m_refresh, qOverload<>(&QTimer::start), Qt::UniqueConnection);
    browser->Evaluate(InspectInstallScript(), [then = std::move(then)](const QVariant &) {
        if (then)
            then();
    });
}

void TInspectWiring::PageLoaded()
{
    if (!m_action->isChecked())
        return;
    // The inspector arrives switched off in a new page, so the switch is passed on first. The
    // refresh timer then picks the remembered element again, if there is one and the dock is
    // visible.
    Install([this] {
        SwitchPage(true);
        m_refresh->start();
    });
}

// The && in the script makes this do nothing in a page that has no inspector yet.
void TInspectWiring::SwitchPage(bool on)
{
    if (TWebEngineSubBrowser *browser = Browser())
        browser->Evaluate(QStringLiteral("window.__vemoraInspect && window.__vemoraInspect.setOn(%1)")
                              .arg(on ? QStringLiteral("true") : QStringLiteral("false")),
                          [](const QVariant &) {});
}

void TInspectWiring::Toggled(bool on)
{
    if (on) {
        if (!Browser()) {
            Q_EMIT StatusMessage(QStringLiteral("Inspect needs the WebEngine preview"));
            // Unchecking emits toggled, which would enter this method again and run the off branch
            // for a switch that never came on.
            const QSignalBlocker quiet(m_action);
            m_action->setChecked(false);
            return;
        }
        m_dock->show();
        // The state is read when the callback runs, not now: the user may have switched off while
        // the script was being evaluated.
        Install([this] { SwitchPage(m_action->isChecked()); });
        m_poll->start();
    } else {
        // Only polling and the page's picking end here. The dock stays open with the last cascade,
        // and the refresh timer still follows edits.
        m_poll->stop();
        SwitchPage(false);
    }
}

// The page is asked every 100 ms whether a click has picked something. m_polling allows one open
// question at a time, so a slow page does not gather a queue of them.
void TInspectWiring::Poll()
{
    TWebEngineSubBrowser *browser = Browser();
    if (!browser || m_polling || !m_preview.isVisible())
        return;
    m_polling = true;
    browser->Evaluate(QStringLiteral("window.__vemoraInspect ? window.__vemoraInspect.take() : null"),
                      [this](const QVariant &result) {
                          m_polling = false;
                          // With nothing picked the script gives null, which is not a string, so
                          // the cascade on display stays.
                          if (result.typeId() == QMetaType::QString)
                              ShowCascade(result.toString());
                      });
}

// Evaluates in the page and shows the result later. When nothing matches, the result is no string
// and the Cascade page keeps what it had.
void TInspectWiring::Pick(const QString &selector)
{
    TWebEngineSubBrowser *browser = Browser();
    if (!browser)
        return;
    const QString script = QStringLiteral("(function () { const i = window.__vemoraInspect; if (!i) return null;"
                                          " const e = document.querySelector(%1); return e ? i.cascade(e) : null; })()")
                               .arg(Literal(selector));
    auto run = [this, browser, script] {
        browser->Evaluate(script, [this](const QVariant &result) {
            if (result.typeId() == QMetaType::QString)
                ShowCascade(result.toString());
        });
    };
    Install(run);
}

// Storing the path in m_pickedPath is what lets the refresh timer find the element again. An empty
// path turns that off.
void TInspectWiring::ShowCascade(const QString &json)
{
    QString element;
    std::vector<TCascadeRule> rules = CascadeRulesFromJson(json, &element, &m_pickedPath);
    m_page->Show(element, std::move(rules));
    m_dock->show();
    Q_EMIT CascadeShown();
}

// Both numbers index the list last given to the Cascade page. Inline styles are turned away
// because they are no rule of a sheet.
void TInspectWiring::FocusRule(int rule, int declaration)
{
    const auto &rules = m_page->Rules();
    if (rule < 0 || rule >= static_cast<int>(rules.size()) || rules[std::size_t(rule)].Inline)
        return;
    const TCascadeRule &shown = rules[std::size_t(rule)];
    TCSSNode *item = FindRuleItem(m_tree.Root(), shown.Path, shown.Selector, shown.Occurrence);
    // The second lookup follows at once, so it can succeed only if the receiver of ContentWanted
    // reads the items in while the signal is being emitted.
    if (!item && !shown.Path.empty()) {
        // The sheet's items may not have been read yet (a linked sheet never expanded).
        TProjectTree::Walk(m_tree.Root(), [&](TCSSNode *node) {
            if (!InSet(FileKinds, node->Data.Kind))
                return true;
            if (!node->ContentLoaded() && ItemPath(node) == shown.Path)
                Q_EMIT ContentWanted(node);
            return node->ContentLoaded();
        });
        item = FindRuleItem(m_tree.Root(), shown.Path, shown.Selector, shown.Occurrence);
    }
    if (!item) {
        Q_EMIT StatusMessage(QStringLiteral("The rule is not an item of the project"));
        return;
    }
    // A negative declaration means the rule itself was clicked, and the rule also keeps the focus
    // when no property of that name is found.
    if (declaration >= 0) {
        // The declaration of that name, the last one as the engine keeps the last.
        const std::string &name = shown.Declarations[std::size_t(declaration)].Name;
        // The range is taken once, so reassigning item does not disturb the loop. There is no
        // break on purpose: with color: red and then color: blue, the item ends as the blue one.
        for (TCSSNode *child : item->Children())
            if (child->Data.Kind == nkProperty && child->Data.Name.View() == name)
                item = child;
    }
    m_cssTree.FocusNode(item);
}

// Without a web engine browser nothing runs, done is not called and the last count stays. An empty
// selector is valid and clears the outlines.
void TInspectWiring::Outline(const QString &selector, std::function<void(int)> done)
{
    TWebEngineSubBrowser *browser = Browser();
    if (!browser)
        return;
    const QString script = QStringLiteral("window.__vemoraInspect ? window.__vemoraInspect.outline(%1) : -1")
                               .arg(Literal(selector));
    Install([this, browser, script, done = std::move(done)] {
        browser->Evaluate(script, [this, done](const QVariant &result) {
            m_lastCount = result.toInt();
            if (done)
                done(m_lastCount);
        });
    });
}

// Mouse moves come in streams, so a selector equal to the last one is dropped: ten moves over one
// row run one script. It is remembered only after the checks, so a hover refused for a hidden
// preview can still work later.
void TInspectWiring::HoverSelector(const QString &selector)
{
    if (selector == m_hovered || !m_preview.isVisible() || !Browser())
        return;
    m_hovered = selector;
    Outline(selector, [this, selector](int count) {
        // Clearing the outlines needs no message.
        if (selector.isEmpty())
            return;
        Q_EMIT StatusMessage(count < 0 ? QStringLiteral("%1: the preview's engine does not read this selector").arg(selector)
                                       : QStringLiteral("%1 matches %2 element(s) in the preview").arg(selector).arg(count));
    });
}

// Only watches: every event goes on to the base class, so tree and edit field behave as usual.
// Once m_closing is set, the referenced widgets must not be touched, hence the check comes first.
bool TInspectWiring::eventFilter(QObject *watched, QEvent *event)
{
    if (m_closing)
        return QObject::eventFilter(watched, event);
    if (watched == m_cssTree.viewport()) {
        if (event->type() == QEvent::MouseMove) {
            const QModelIndex index = m_cssTree.indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
            const TCSSNode *node = m_cssTree.Model().Node(index);
            // Rows of another kind and the empty area below the rows give an empty selector, so
            // leaving a selector row clears its outlines even inside the tree.
            HoverSelector(node && node->Data.Kind == nkSelector ? QString::fromStdString(ResolvedSelector(node))
                                                                : QString());
        } else if (event->type() == QEvent::Leave) {
            HoverSelector(QString());
        }
    } else if (watched == m_editBar.SelectorEdit()) {
        // The text is taken as it stands when the pointer enters. Typing while it rests there does
        // not renew the outlines.
        if (event->type() == QEvent::Enter)
            HoverSelector(m_editBar.SelectorEdit()->text());
        else if (event->type() == QEvent::Leave)
            HoverSelector(QString());
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vemora
