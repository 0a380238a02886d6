/*
 * Turns the edited rule and the choices on the bar into a body and a style for the active browser.
 * SetRule, the bar's controls and tree changes lead to BuildBody and BuildStyle, which do nothing
 * while the preview is off and skip a text equal to the last one sent. The body comes first,
 * because building it yields the preview selector that the style text needs. A change of engine
 * forgets the sent texts, so that both go out again.
 */
#include "gui/preview/selectorpreviewpanel.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <numeric>

#include "core/preview/previewtexts.h"
#include "gui/app/actions.h"
#include "gui/preview/browserslot.h"
#include "gui/preview/subbrowser.h"
#include "gui/themes/iconlist.h"

namespace vemora {

namespace {

QString ToQ(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

} // namespace

TSelectorPreviewPanel::TSelectorPreviewPanel(TProjectTree &tree, TIconList &icons, TActionList &actions,
                                             const QString &dataFolder, QWidget *parent)
    : QWidget(parent), m_tree(tree), m_icons(icons),
      m_templatePath(dataFolder + QStringLiteral("/Preview/Selector.html"))
{
    setObjectName(QStringLiteral("PreviewPanel"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_bar = new QToolBar(this);
    m_bar->setObjectName(QStringLiteral("PreviewToolBar"));
    m_bar->setStatusTip(QStringLiteral("Selector preview toolbar"));
    m_bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Makes one checkable command with its named button. It listens to triggered, which a
    // setChecked from code does not emit; such a call changes the state without building a new
    // body.
    auto check = [&](const char *name, const QString &caption, const QString &hint, Qt::Key key, const char *button) {
        QAction *action = actions.Add(this, QString::fromLatin1(name), caption, hint, {QKeySequence(key)});
        action->setCheckable(true);
        m_bar->addAction(action);
        m_bar->widgetForAction(action)->setObjectName(QString::fromLatin1(button));
        connect(action, &QAction::triggered, this, &TSelectorPreviewPanel::BuildBody);
        return action;
    };
    m_inblock = check("BeforeAndAfterBlock", QStringLiteral("Inblock"), QStringLiteral("|Between the blocks"), Qt::Key_F10,
                      "InblockToolButton");
    m_intext = check("BeforeAndAfterText", QStringLiteral("Intext"), QStringLiteral("|Between the text"), Qt::Key_F11,
                     "IntextToolButton");
    // F11 is also "Clear Options" of the code page: while this panel shows it is "Intext"
    // wherever the focus is (see event()), else the code page's.
    m_intext->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The widget context counts from the widgets that hold the action. Held by the panel itself,
    // the shortcut covers all of the panel's children and not just the bar's.
    addAction(m_intext);
    m_bar->addSeparator();
    m_htmlStyle = check("HTMLStylePreview", QStringLiteral("Element"), QStringLiteral("|Enables HTML predefined style"),
                        Qt::Key_F12, "SelectorPreviewToolButton");

    m_elements = new QComboBox(this);
    m_elements->setObjectName(QStringLiteral("SelectorPreview"));
    m_elements->setMinimumWidth(110);
    m_elements->setToolTip(QStringLiteral("The element of the selector that shows the sample"));
    m_bar->addWidget(m_elements);
    m_bar->addSeparator();

    m_sample = new QComboBox(this);
    m_sample->setObjectName(QStringLiteral("ComboBoxDefine"));
    m_sample->setEditable(true);
    // Without this, pressing Enter would add the typed text to the list of samples.
    m_sample->setInsertPolicy(QComboBox::NoInsert);
    m_sample->setMinimumWidth(260);
    m_sample->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_sample->setToolTip(QStringLiteral("Sample text"));
    for (const char *text :
         {"Sample text", "0123456789", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz",
          "Brick quiz whangs jumpy veldt fox!", "Sphinx of black quartz judge my vow!",
          "Mr. Jock, TV quiz Ph.D., bags few lynx.", "Jackdaws love my sphinx of black quartz.",
          "The quick brown fox jumps over the lazy dog.",
          "An inspired calligrapher can create pages of beauty using stick ink, quill, brush, pick-axe, buzz saw, or even "
          "strawberry jam."})
        m_sample->addItem(QString::fromLatin1(text));
    m_sample->setCurrentIndex(0);
    m_sample->lineEdit()->installEventFilter(this);
    m_bar->addWidget(m_sample);
    m_bar->addSeparator();

    m_engine = new QComboBox(this);
    m_engine->setObjectName(QStringLiteral("PSelectorBrowser"));
    m_engine->setToolTip(QStringLiteral("Browser engine of the selector preview"));
    m_engine->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    FillEngineChooser();
    m_bar->addWidget(m_engine);
    layout->addWidget(m_bar);

    m_host = new QWidget(this);
    m_host->setObjectName(QStringLiteral("SelectorBrowserHost"));
    m_host->setMinimumHeight(60);
    layout->addWidget(m_host, 1);
    m_slot = new TBrowserSlot(m_host);

    // Connected after the choosers are filled and the slot exists: EngineChosen does not test m_on
    // and uses m_slot, so a signal from the first filling would reach it too early.
    connect(m_elements, &QComboBox::currentIndexChanged, this, &TSelectorPreviewPanel::BuildBody);
    connect(m_sample, &QComboBox::editTextChanged, this, &TSelectorPreviewPanel::BuildBody);
    connect(m_engine, &QComboBox::currentIndexChanged, this, &TSelectorPreviewPanel::EngineChosen);

    m_tree.AddObserver(this);
    // The tree gets the address of m_rule, not its value, so one registration serves whichever
    // rule SetRule stores there later.
    m_tree.Watch(&m_rule);
    hide();
}

// Both registrations point into this object, so they are taken back before its members go.
TSelectorPreviewPanel::~TSelectorPreviewPanel()
{
    m_tree.Unwatch(&m_rule);
    m_tree.RemoveObserver(this);
}

TSubBrowser *TSelectorPreviewPanel::ActiveBrowser() const { return m_slot->Active(); }

// The qualifier is needed: the plain name would find this method instead of the free function.
void TSelectorPreviewPanel::FillEngineChooser() { vemora::FillEngineChooser(m_engine, &m_icons); }

// Compares the node only; edits inside the same rule arrive through Changed. The style is built
// even when the body stays the same, since two rules can share a selector and differ in their
// declarations.
void TSelectorPreviewPanel::SetRule(TCSSNode *rule)
{
    if (rule == m_rule)
        return;
    m_rule = rule;
    FillElementChooser();
    BuildBody();
    BuildStyle();
}

void TSelectorPreviewPanel::SwitchPreview(bool on)
{
    // Set before anything is built, because BuildBody and BuildStyle return at once without it.
    // Switching off only hides the panel; the browser and its page stay for the next time.
    m_on = on;
    setVisible(on);
    if (!on)
        return;
    // Shown for the first time it takes a fair part of the window, not the bar's height.
    if (auto *splitter = qobject_cast<QSplitter *>(parentWidget()); splitter && height() < 150) {
        QList<int> sizes = splitter->sizes();
        const int index = splitter->indexOf(this);
        const int total = std::accumulate(sizes.begin(), sizes.end(), 0);
        // An index above 0 keeps the first pane distinct from this one. With a total of 800 the
        // panel gets 200 and the first pane 600, which together fill a splitter of two panes.
        if (index > 0 && total > 400) {
            sizes[index] = total / 4;
            sizes[0] = total - sizes[index];
            splitter->setSizes(sizes);
        }
    }
    SetUp();
    FillEngineChooser();
    FillElementChooser();
    EngineChosen();
}

// Called at the start of each build, but works once. EngineChosen sets the same flag, so a browser
// chosen there is not replaced by the full engine at the next build.
void TSelectorPreviewPanel::SetUp()
{
    if (m_setUp)
        return;
    m_setUp = true;
    // The first set-up is always the full engine.
    bool created = false;
    TSubBrowser *browser = m_slot->Choose(TPreviewEngine::peWebEngine, &created);
    browser->Open(m_templatePath);
    m_lastStyle.clear();
    m_lastBody.clear();
}

void TSelectorPreviewPanel::EngineChosen()
{
    bool created = false;
    TSubBrowser *browser = m_slot->Choose(EngineOfName(m_engine->currentText().toStdString()), &created);
    // Marks the set-up as done before BuildBody below calls SetUp. Only a new browser opens the
    // template; one used before still has its page. Texts sent while that page loads are kept by
    // TSubBrowser until it is there.
    m_setUp = true;
    if (created)
        browser->Open(m_templatePath);
    // Each engine keeps its own page; what it shows is sent again.
    m_lastStyle.clear();
    m_lastBody.clear();
    // If the preview selector changes, BuildBody has already built the style; the call after it
    // then finds the same text and sends nothing.
    BuildBody();
    BuildStyle();
}

void TSelectorPreviewPanel::FillElementChooser()
{
    // Clearing and adding items moves the current index, and each move would build a body from a
    // half-filled list. With the signals blocked, the caller has to build the body afterwards.
    const QSignalBlocker quiet(m_elements);
    m_elements->clear();
    // Remembered so that Refresh can tell a changed selector from a change in the declarations.
    m_selectorText = m_rule ? ToQ(m_rule->Data.Name.View()) : QString();
    if (m_rule)
        for (const std::string &name : ElementChoices(m_rule->Data.Name.View())) {
            QIcon icon;
            if (m_icons.Cache().Loaded())
                icon = m_icons.Icon(m_icons.Cache().FindIcon(name));
            m_elements->addItem(icon, QString::fromStdString(name));
        }
    m_elements->setCurrentIndex(m_elements->count() > 0 ? 0 : -1);
}

void TSelectorPreviewPanel::BuildBody()
{
    if (!m_on)
        return;
    SetUp();
    const QString previous = m_previewSelector;
    TSelectorSampleInput input;
    input.HasRule = m_rule != nullptr;
    input.UseElement = m_htmlStyle->isChecked();
    input.Element = m_elements->currentText().toStdString();
    input.SampleText = m_sample->currentText().toStdString();
    input.BlockAround = m_inblock->isChecked();
    input.TextAround = m_intext->isChecked();
    const TSelectorSample sample = SelectorSample(input);
    m_previewSelector = QString::fromStdString(sample.PreviewSelector);
    const QString body = QString::fromStdString(sample.Body);
    // A null string means that nothing was sent to this page yet. Qt compares null and empty as
    // equal, so without the second test an empty first body would never go out.
    if (body != m_lastBody || m_lastBody.isNull()) {
        m_lastBody = body;
        if (TSubBrowser *browser = m_slot->Active())
            browser->SetBody(body);
    }
    // The style text is made for one preview selector, so a sample that uses another one needs new
    // style text even if the rule did not change.
    if (previous != m_previewSelector)
        BuildStyle();
}

void TSelectorPreviewPanel::BuildStyle()
{
    if (!m_on)
        return;
    SetUp();
    const QString style = ToQ(SelectorStyleText(m_previewSelector.toStdString(), m_rule));
    if (style == m_lastStyle && !m_lastStyle.isNull())
        return;
    m_lastStyle = style;
    if (TSubBrowser *browser = m_slot->Active())
        browser->SetStyle(style);
}

// Ten changes in a row give one Refresh, because the flag stays set until it runs. The zero timer
// defers it to the event loop, after the change in progress is complete, and drops it if the panel
// is destroyed first.
void TSelectorPreviewPanel::Changed()
{
    if (!m_on || m_refreshQueued)
        return;
    m_refreshQueued = true;
    QTimer::singleShot(0, this, &TSelectorPreviewPanel::Refresh);
}

void TSelectorPreviewPanel::Refresh()
{
    // Cleared before the test of m_on; otherwise switching off with a refresh waiting would leave
    // the flag set and block later ones.
    m_refreshQueued = false;
    if (!m_on)
        return;
    const QString selector = m_rule ? ToQ(m_rule->Data.Name.View()) : QString();
    // Filling the chooser goes back to its first element, so it is done only for a new selector.
    // An edit of a declaration keeps the element the user chose.
    if (selector != m_selectorText) {
        FillElementChooser();
        BuildBody();
    }
    BuildStyle();
}

// An application-wide filter sees the events of all objects, so it is installed only between Show
// and Hide.
bool TSelectorPreviewPanel::event(QEvent *event)
{
    // While the panel shows, F11 is "Intext" wherever the keyboard focus is in the window;
    // while it is hidden the key is the code page's "Clear Options". A key thus means one
    // thing at a time, whatever has the focus.
    if (event->type() == QEvent::Show)
        qApp->installEventFilter(this);
    else if (event->type() == QEvent::Hide)
        qApp->removeEventFilter(this);
    return QWidget::event(event);
}

// The event type is tested first, since the cast to QKeyEvent holds only for key events. F11 with
// a modifier, in another window or sent to an object that is not a widget passes on untouched.
// Repeats from a held key are taken but do not toggle, so one long press switches Intext once.
bool TSelectorPreviewPanel::ClaimF11(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    auto *widget = qobject_cast<QWidget *>(watched);
    if (key->key() != Qt::Key_F11 || key->modifiers() != Qt::NoModifier || !widget || !isVisible()
        || widget->window() != window())
        return false;
    // Claimed before the window's shortcuts are looked at; the key then comes as a press.
    if (event->type() == QEvent::KeyPress && !key->isAutoRepeat())
        m_intext->trigger();
    event->accept();
    return true;
}

// Installed on the line edit for good and on the application while the panel shows, so one focus
// event can pass here twice; moving the caret to the end twice gives the same result.
bool TSelectorPreviewPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (ClaimF11(watched, event))
        return true;
    // Entering the sample text puts the caret at its end, after the focus has settled.
    if (watched == m_sample->lineEdit() && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, m_sample->lineEdit(), [edit = m_sample->lineEdit()] { edit->end(false); });
    return QWidget::eventFilter(watched, event);
}

} // namespace vemora
