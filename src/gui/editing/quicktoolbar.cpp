/*
 * Builds two rows of check buttons from text files and turns a click on one into an edit of the
 * project tree. Loading gives each entry an index that its button carries; a click sends that
 * index to TQuickToolbars, which looks up the entry, runs the matching command inside an undo
 * step, moves the tree's focus and then sets the buttons' states again from the tree. The tree's
 * focused node is the shared state: commands start from it and button states derive from it. The
 * buttons exist only after the toolbars are first shown.
 */
#include "gui/editing/quicktoolbar.h"

#include <QHelpEvent>
#include <QToolButton>
#include <QToolTip>

#include "core/base/paths.h"
#include "core/base/textutils.h"
#include "core/editing/undohistory.h"
#include "gui/app/actions.h"
#include "gui/model/csstree.h"
#include "gui/themes/iconlist.h"

namespace vemora {

namespace {

QString ToQ(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QString Colored(const QString &text, const QColor &color)
{
    // Both values go into one arg() call, so a "%1" inside the text is left as it is; escaping
    // keeps a "<" in a hint from being read as markup.
    return QStringLiteral("<span style=\"color:%1\">%2</span>").arg(color.name(), text.toHtmlEscaped());
}

} // namespace

void TToolbarHint::SetColors(const QColor &text, const QColor &name)
{
    m_text = text;
    m_name = name;
}

// Returning true stops Qt from showing its own plain tool tip over the coloured one. An empty tip
// and every other event go on to the base class.
bool TToolbarHint::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *button = qobject_cast<QWidget *>(watched);
        const QString tip = button ? button->toolTip() : QString();
        if (!tip.isEmpty()) {
            // Up for ten seconds at most.
            const QString html = QStringLiteral("<nobr>%1</nobr>").arg(Html(tip));
            QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), html, button, {}, 10000);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// The colon goes with the second part: "color: red" has its colon at 5, so "color" gets the name
// colour and ": red" the text colour. A tip without a colon is all name.
QString TPropertyHint::Html(const QString &tip) const
{
    const qsizetype colon = tip.indexOf(u':');
    if (colon < 0)
        return Colored(tip, m_name);
    return Colored(tip.left(colon), m_name) + Colored(tip.mid(colon), m_text);
}

// The space belongs to the mark, so a hyphen within a name does not cut it: "my-box - a frame"
// gives "my-box".
QString TSelectorHint::Html(const QString &tip) const
{
    // Only the selector itself, without what follows " -".
    const qsizetype dash = tip.indexOf(QStringLiteral(" -"));
    return Colored(dash < 0 ? tip : tip.left(dash), m_name);
}

TQuickToolbar::TQuickToolbar(TToolbarKind kind, QWidget *parent)
    : QToolBar(parent), m_kind(kind),
      m_hint(kind == TToolbarKind::tbSelectors ? static_cast<TToolbarHint *>(new TSelectorHint(this))
                                                : static_cast<TToolbarHint *>(new TPropertyHint(this)))
{
    const bool selectors = kind == TToolbarKind::tbSelectors;
    setObjectName(selectors ? QStringLiteral("SelectorsToolbar") : QStringLiteral("PropertiesToolbar"));
    setWindowTitle(selectors ? QStringLiteral("Selectors") : QStringLiteral("Properties"));
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(16, 16));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    // An explicit hide, so that placing the toolbar on a page does not show it along with the
    // page.
    setVisible(false);
}

// Entries and buttons are parallel vectors and must be replaced together, because SetStates
// indexes the buttons by entry without checking the range. That is why a failed read empties the
// entries as well.
void TQuickToolbar::Load(const QString &path, TIconList &icons)
{
    clear();
    m_buttons.clear();
    const TFileText file = LoadTextFile(path.toStdString());
    if (!file.Ok()) {
        m_entries.clear();
        return; // no file, no buttons
    }
    TIconCache &cache = icons.Cache();
    const bool selectors = m_kind == TToolbarKind::tbSelectors;
    m_entries = ReadToolbarFile(file.Text, m_kind, [&](const TToolbarEntry &entry) {
        return selectors ? cache.SelectorIcon(entry.Name) : cache.PropertyIcon(entry.Name, entry.Value);
    });
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const TToolbarEntry &entry = m_entries[i];
        if (entry.Separator) {
            addSeparator();
            // A null holds the separator's place: with a separator as entry 2, the next button is
            // still number 3 in both vectors.
            m_buttons.push_back(nullptr);
            continue;
        }
        const QString hint = ToQ(entry.Hint);
        QAction *button = addAction(icons.Icon(entry.Icon), ToQ(entry.Caption));
        button->setObjectName(ToQ(entry.Caption));
        button->setCheckable(true);
        button->setToolTip(ShortHint(hint));
        button->setStatusTip(LongHint(hint));
        // Tool tip events arrive at the button widget and not at the action, so the filter goes on
        // the widget that addAction has just made.
        if (QWidget *widget = widgetForAction(button))
            widget->installEventFilter(m_hint);
        // Connected to triggered and not toggled: setChecked in SetStates emits only the latter,
        // so showing a state never runs a command. The index is captured by value and holds until
        // the next Load.
        connect(button, &QAction::triggered, this, [this, i](bool down) { Q_EMIT ButtonClicked(i, down); });
        m_buttons.push_back(button);
    }
}

// Selector buttons are judged by the style alone and property buttons by the selector alone;
// separators are skipped.
void TQuickToolbar::SetStates(const TCSSNode *style, const TCSSNode *selector)
{
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        QAction *button = m_buttons[i];
        if (!button)
            continue;
        const TToolbarEntry &entry = m_entries[i];
        button->setChecked(m_kind == TToolbarKind::tbSelectors ? SelectorButtonDown(style, entry.Name)
                                                               : PropertyButtonDown(selector, entry.Name, entry.Value));
    }
}

TQuickToolbars::TQuickToolbars(TProjectTree &tree, ICommandHost &host, TCSSTree &cssTree, TIconList &icons,
                               const QString &dataFolder, QObject *parent)
    : QObject(parent), m_tree(tree), m_host(host), m_cssTree(cssTree), m_icons(icons), m_dataFolder(dataFolder),
      m_commands(tree, host), m_itemCommands(tree, host), m_selectors(new TQuickToolbar(TToolbarKind::tbSelectors)),
      m_properties(new TQuickToolbar(TToolbarKind::tbProperties))
{
    connect(m_selectors.data(), &TQuickToolbar::ButtonClicked, this,
            [this](std::size_t entry, bool down) { Clicked(TToolbarKind::tbSelectors, entry, down); });
    connect(m_properties.data(), &TQuickToolbar::ButtonClicked, this,
            [this](std::size_t entry, bool down) { Clicked(TToolbarKind::tbProperties, entry, down); });
}

// A toolbar placed on a page has a parent that deletes it, and its QPointer turns null if that has
// already happened. Only one that was never placed is deleted here.
TQuickToolbars::~TQuickToolbars()
{
    for (TQuickToolbar *bar : {m_selectors.data(), m_properties.data()})
        if (bar && !bar->parent())
            delete bar;
}

void TQuickToolbars::SetSpaceChecks(TSpaceCheck selectors, TSpaceCheck properties)
{
    m_selectorSpace = std::move(selectors);
    m_propertySpace = std::move(properties);
}

void TQuickToolbars::SetHintColors(const QColor &text, const QColor &selector, const QColor &property)
{
    if (!m_selectors || !m_properties)
        return;
    m_selectors->Hint()->SetColors(text, selector);
    m_properties->Hint()->SetColors(text, property);
}

void TQuickToolbars::SetShown(bool shown)
{
    if (!m_selectors || !m_properties)
        return;
    // The files are read once; hiding and showing again keeps the same buttons.
    if (shown && !m_loaded) {
        m_loaded = true;
        m_selectors->Load(m_dataFolder + QStringLiteral("/Toolbars/Selectors.txt"), m_icons);
        m_properties->Load(m_dataFolder + QStringLiteral("/Toolbars/Properties.txt"), m_icons);
    }
    // Must be set before Refresh, which does nothing while m_shown is false. The states were not
    // followed while hidden, so they are derived anew from the focused node.
    m_shown = shown;
    m_selectors->setVisible(shown);
    m_properties->setVisible(shown);
    if (shown)
        Refresh(DeriveFocusContext(m_cssTree.FocusedNode()));
}

void TQuickToolbars::Refresh(const TFocusContext &context)
{
    if (!m_shown || !m_selectors || !m_properties)
        return;
    m_selectors->SetStates(context.Style, context.Selector);
    m_properties->SetStates(context.Style, context.Selector);
}

void TQuickToolbars::Clicked(TToolbarKind kind, std::size_t index, bool down)
{
    const TQuickToolbar *bar = kind == TToolbarKind::tbSelectors ? m_selectors.data() : m_properties.data();
    if (!bar || index >= bar->Entries().size())
        return;
    const TToolbarEntry entry = bar->Entries()[index];
    {
        // The inner block ends the undo step before TreeEdited is emitted, so listeners run
        // outside it. A rule made for a declaration falls into the same step as the declaration.
        TUndoStep step(m_history);
        TCSSNode *focus = nullptr;
        if (kind == TToolbarKind::tbSelectors) {
            focus = m_commands.SelectorClicked(m_cssTree.FocusedNode(), entry.Name, down, m_selectorSpace);
        } else {
            // Only a button going down may need a rule made; one coming up works from the focus as
            // it is.
            TCSSNode *focused = m_cssTree.FocusedNode();
            // A declaration wants a rule: the current one, or a new one in the current style.
            if (down && !FindOwner(focused, KindBit(nkSelector))) {
                focused = m_itemCommands.CurrentSelectorOrNew(focused);
                m_cssTree.FocusNode(focused);
            }
            focus = m_commands.PropertyClicked(focused, entry.Name, entry.Value, down, m_propertySpace);
        }
        if (focus) {
            m_cssTree.FocusNode(focus);
            m_cssTree.RefreshNode(focus);
        }
    }
    Q_EMIT TreeEdited();
    // Qt has already flipped the clicked button. This sets it to what the tree says, so a click
    // that changed nothing does not leave it in the wrong state.
    Refresh(DeriveFocusContext(m_cssTree.FocusedNode()));
}

} // namespace vemora
