/*
 * Builds the editor's main window and joins its parts: a CSS tree, tabbed pages, and one wiring
 * object per area that ties them together by signals. RebuildFocusContext turns the tree's focused
 * node into a context, and FocusContextChanged then passes the news to the areas. Commands come
 * back as an outcome that Apply carries out. Themes and icons load only after the window has been
 * painted, and until then m_iconsLoaded holds back file contents. RunEditor creates the window,
 * queues the paths from the command line and runs the event loop.
 */
#include "gui/app/mainform.h"

#include <QCloseEvent>
#include <QDir>
#include <QMessageBox>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include "core/base/paths.h"
#include "core/base/textutils.h"
#include "core/editing/undohistory.h"
#include "core/files/openpaths.h"
#include "gui/app/datafolder.h"
#include "gui/app/namesearch.h"
#include "gui/app/optionswiring.h"
#include "gui/app/problemswiring.h"
#include "gui/app/startprobe.h"
#include "gui/app/windowbars.h"
#include "gui/app/windowactions.h"
#include "gui/app/windowstate.h"
#include "gui/code/codepage.h"
#include "gui/code/codewiring.h"
#include "gui/editing/definitionwiring.h"
#include "gui/preview/inspectwiring.h"
#include "gui/code/codecompletion.h"
#include "gui/preview/unusedrulesfinder.h"
#include "gui/editing/clipboardwiring.h"
#include "gui/editing/commanddialogs.h"
#include "gui/editing/csstreedrops.h"
#include "gui/editing/editbar.h"
#include "gui/editing/editingwiring.h"
#include "gui/editing/problemspage.h"
#include "gui/editing/quicktoolbar.h"
#include "gui/editing/undowiring.h"
#include "gui/files/fileswiring.h"
#include "gui/model/csstree.h"
#include "gui/model/csstreemodel.h"
#include "gui/pickers/colorpage.h"
#include "gui/pickers/filepage.h"
#include "gui/pickers/fontpage.h"
#include "gui/pickers/pickerswiring.h"
#include "gui/preview/previewdock.h"
#include "gui/preview/previewpage.h"
#include "gui/preview/previewwiring.h"
#include "gui/preview/selectorpreviewpanel.h"
#include "gui/settings/abouteffectform.h"
#include "gui/settings/desktopassociation.h"
#include "gui/themes/propertypage.h"
#include "gui/themes/selectorpage.h"
#include "gui/themes/spacehost.h"
#include "gui/themes/spaceswiring.h"
#include "gui/themes/toolimages.h"
#include "gui/themes/valuescommands.h"
#include "gui/themes/valuesetspage.h"

namespace vemora {

namespace {

const QString kAppTitle = QStringLiteral("Vemora CSS editor");

// Text in the core is UTF-8. The length is passed along because a string_view need not end in a
// zero byte.
QString ToQ(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }
std::string FromQ(const QString &text) { return text.toStdString(); }

} // namespace

// The order of the steps matters. The model exists before the view that shows it, the actions
// before the bars built from them, and the pages before the wirings that take references to them.
// A new area has to be created after everything it refers to.
TMainForm::TMainForm(const QString &dataFolder, const QString &documentsFolder, QWidget *parent)
    : QMainWindow(parent), m_dataFolder(dataFolder), m_documentsFolder(documentsFolder), m_commands(m_tree, *this),
      m_documentThemes(
          m_selectorThemes, [this](const TCSSNode *item) { return ItemIcon(item); },
          [this](std::string_view name) { return SelectorIcon(name); }),
      m_files(m_tree, *this, &m_documentThemes)
{
    setObjectName(QStringLiteral("TMainForm"));
    setWindowTitle(kAppTitle);
    setAcceptDrops(true);
    SetDataFolder(FromQ(dataFolder));
    m_files.SetIconsLoaded(false); // file contents wait for the named icons
    // Registers the addresses of the six context fields with the tree. The destructor unregisters
    // the same six, so a field added to the context needs an entry in both lists.
    for (TCSSNode **slot : {&m_context.Directory, &m_context.File, &m_context.Document, &m_context.Style,
                            &m_context.Selector, &m_context.Property})
        m_tree.Watch(slot);

    m_model = new TCSSTreeModel(m_tree, this);
    // Loading is deferred: the view is in the middle of expanding when it asks.
    m_model->SetLoader([this](TCSSNode *node) {
        QTimer::singleShot(0, this, [this, node] {
            TCSSNode *watched = node;
            m_tree.Watch(&watched);
            LoadContent(watched);
            m_tree.Unwatch(&watched);
        });
    });
    m_cssTree = new TCSSTree(*m_model, m_icons, this);

    AddWindowActions(m_actions, this);
    m_cssTree->addAction(m_actions[QStringLiteral("TreeEditNode")]);
    m_bars = CreateWindowBars(*this, m_actions);
    CreatePages();
    CreateStatusBar();
    CreateWirings();

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("MainSplitter"));
    splitter->addWidget(m_cssTree);
    splitter->addWidget(m_pages);
    // When the window grows, the extra width is shared about two to three between tree and pages:
    // of 100 more pixels the tree gets some 40.
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);
    splitter->setSizes({400, 700}); // the pages' own minimum must not squeeze the tree
    // The selector preview sits below tree and pages, hidden until it is switched on.
    auto *previewSplitter = new QSplitter(Qt::Vertical, this);
    previewSplitter->setObjectName(QStringLiteral("PreviewSplitter"));
    previewSplitter->addWidget(splitter);
    m_selectorPreview = new TSelectorPreviewPanel(m_tree, m_icons, m_actions, m_dataFolder, this);
    previewSplitter->addWidget(m_selectorPreview);
    previewSplitter->setStretchFactor(0, 4);
    previewSplitter->setStretchFactor(1, 1);
    setCentralWidget(previewSplitter);
    // The previews come last of all that follow the focus.
    m_previewWiring =
        new TPreviewWiring(*m_selectorPreview, *m_previewPage, *m_cssTree, *m_pages, m_actions, m_context, this);
    connect(this, &TMainForm::FocusContextChanged, m_previewWiring, &TPreviewWiring::FollowFocus);
    connect(m_previewWiring, &TPreviewWiring::StatusChanged, this, &TMainForm::UpdateStatusBar);
    connect(m_previewWiring, &TPreviewWiring::ErrorReported, this, &TMainForm::ReportError);
    // The live document beside the pages, hidden until the user shows it.
    m_previewDock = new TPreviewDock(m_tree, m_files, this);
    addDockWidget(Qt::RightDockWidgetArea, m_previewDock);
    m_previewDock->hide();
    m_previewDock->toggleViewAction()->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F8));
    // The menu is looked up by its object name, which works only after the window bars have been
    // created. Without such a menu the dock keeps just its shortcut.
    if (auto *view = findChild<QMenu *>(QStringLiteral("ViewMenu")))
        view->addAction(m_previewDock->toggleViewAction());
    // The signal carries no context, so the lambda reads the document out of m_context at the
    // moment of the change.
    connect(this, &TMainForm::FocusContextChanged, m_previewDock,
            [this] { m_previewDock->SetDocument(m_context.Document); });
    m_inspectWiring = new TInspectWiring(m_tree, *m_cssTree, *m_editBar, *m_previewPage, m_actions, *this);
    connect(m_inspectWiring, &TInspectWiring::StatusMessage, this,
            [this](const QString &text) { statusBar()->showMessage(text, 15000); });
    connect(m_inspectWiring, &TInspectWiring::ContentWanted, this, &TMainForm::LoadContent);
    InstallCompletion(*m_codePage->Editor(), m_propertyThemes, m_tree);
    m_unusedRules = new TUnusedRulesFinder(m_tree, *m_cssTree, m_actions, m_previewPage, this);
    connect(m_unusedRules, &TUnusedRulesFinder::StatusMessage, this,
            [this](const QString &text) { statusBar()->showMessage(text, 15000); });
    connect(m_actions[QStringLiteral("AboutAction")], &QAction::triggered, this, &TMainForm::ShowAbout);
    connect(m_actions[QStringLiteral("Exit")], &QAction::triggered, this, &TMainForm::close);

    // Created before the options wiring, which takes the comment dialog from it, and before
    // ApplyToolImages, which hands it the images.
    m_dialogs = std::make_unique<TCommandDialogs>(this);
    m_optionsWiring = new TOptionsWiring(m_options, m_dataFolder, *m_cssTree, {m_selectorPage, m_propertyPage, m_setsPage},
                                         *m_quick, m_dialogs->CommentDialog(), *m_codePage, *m_colorPage, m_actions,
                                         kAppTitle, this);
    // The problems come last: they mark what the other areas show.
    m_problemsWiring = new TProblemsWiring(
        m_tree, *m_cssTree, *m_codePage, *m_pages, *m_status[2], m_options, m_dataFolder,
        [this](TCSSNode *file) {
            if (m_iconsLoaded)
                (void)m_files.LoadFileContent(file); // a file that cannot be read stays unread, unchecked
        },
        this);
    m_problemsWiring->SetOptionsWiring(m_optionsWiring);
    m_pages->addTab(m_problemsWiring->Page(), QStringLiteral("Problems"));
    connect(this, &TMainForm::FocusContextChanged, m_problemsWiring, &TProblemsWiring::FollowFocus);
    connect(m_cssTree, &TCSSTree::FocusedChanged, m_problemsWiring, &TProblemsWiring::FollowFocus);
    ApplyToolImages();

    // The question is a replaceable function that AskSaveFile calls with the file's path. A
    // replacement has to return one of the message box's button values.
    AskSaveChanges = [this](const QString &path) {
        return QMessageBox::warning(this, kAppTitle, QStringLiteral("Save changes to \"%1\"?").arg(path),
                                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    };
    // The default size comes first, so that it cannot overwrite what LoadWindowState restores.
    resize(1100, 720);
    LoadWindowState(*this, m_actions, *m_codePage);
    // The options are read before the problems wiring applies its settings, because both wirings
    // work on the same m_options.
    m_optionsWiring->LoadOptionsFile();
    m_problemsWiring->ApplySettings();
    UpdateStatusBar();
}

// Gives buttons and actions their icons by position in one list of images. Each index is checked
// against the length of the list, so a short list sets only what it holds: with 20 images
// SavaAllAndReloadTB gets number 13, while ViewDocumentTB, which wants number 33, keeps its look.
void TMainForm::ApplyToolImages()
{
    const QVector<QIcon> images = LoadToolImages(m_dataFolder + QStringLiteral("/Images/Tools.bmp"));
    if (images.isEmpty())
        return; // the actions keep their words
    m_codePage->SetToolImages(images);
    SetActionImages(m_actions, images);
    m_dialogs->SetToolImages(images);
    if (images.size() > 7)
        if (auto *add = findChild<QToolButton *>(QStringLiteral("AddButton")))
            add->setIcon(images[7]);
    // Switched to icons alone only here, past the early return, because without images the buttons
    // would have neither icon nor words.
    m_bars.MainToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const auto &[name, index] : {std::pair{"ViewDocumentTB", 33}, std::pair{"SavaAllAndReloadTB", 13}})
        if (auto *button = findChild<QToolButton *>(QString::fromLatin1(name)); button && index < images.size())
            button->setIcon(images[index]);
}

void TMainForm::SetFromOptions() { m_optionsWiring->SetFromOptions(); }

void TMainForm::ShowAbout()
{
    TAboutEffectForm about(m_dataFolder, this);
    about.exec();
}

// Each std::exchange empties the member before its object is destroyed. A call that comes back
// into the window during the deletion then finds null, which methods such as UpdateStatusBar and
// MayRemove test for, instead of a half-destroyed object.
TMainForm::~TMainForm()
{
    // The wirings go first, and their connections with them: widgets the base class deletes
    // move the focus and the pages, and the tree and the actions are gone by then.
    delete std::exchange(m_problemsWiring, nullptr); // before the code page and the tree it marks
    delete std::exchange(m_optionsWiring, nullptr);
    delete std::exchange(m_inspectWiring, nullptr);
    delete std::exchange(m_unusedRules, nullptr);
    delete std::exchange(m_definitionWiring, nullptr);
    delete std::exchange(m_previewWiring, nullptr);
    delete std::exchange(m_spacesWiring, nullptr);
    delete std::exchange(m_pickersWiring, nullptr);
    delete std::exchange(m_clipboardWiring, nullptr);
    delete std::exchange(m_editingWiring, nullptr);
    delete std::exchange(m_filesWiring, nullptr);
    delete std::exchange(m_undoWiring, nullptr);
    delete std::exchange(m_codeWiring, nullptr);
    // Must run while m_setsPage still exists, because SaveThemeIndexes asks that page whether the
    // value themes were loaded. Once the page is gone they would be left out.
    SaveThemeIndexes();
    // The view and the model point into the tree, a member that goes before the widgets
    // the base class deletes; so does the code page.
    delete std::exchange(m_codePage, nullptr);
    // The spaces watch the trees, which go before the widgets the base class deletes.
    delete std::exchange(m_selectorPage, nullptr);
    delete std::exchange(m_propertyPage, nullptr);
    delete std::exchange(m_setsPage, nullptr);
    delete std::exchange(m_selectorPreview, nullptr);
    delete std::exchange(m_previewPage, nullptr);
    delete std::exchange(m_previewDock, nullptr);
    // The history goes before the tree view, since the callback it was given reads the focused
    // node from m_cssTree.
    m_history.reset();
    // The view was built on a reference to the model, so it is deleted first.
    delete m_cssTree;
    delete m_model;
    for (TCSSNode **slot : {&m_context.Directory, &m_context.File, &m_context.Document, &m_context.Style,
                            &m_context.Selector, &m_context.Property})
        m_tree.Unwatch(slot);
}

// The order of the tabs is a rule that other code depends on. Apply finds a main page by its
// number, and the tool tips of the value pages use the fixed indexes 1 to 3. A tab inserted in the
// middle shifts them all; the Problems tab is appended later by the constructor.
void TMainForm::CreatePages()
{
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("MainPageControl"));
    // The space host and the values commands come before the pages, because the selector, property
    // and sets pages take references to them.
    m_spaceHost = new TSpaceHost(*m_cssTree, m_files, this);
    m_valuesCommands = new TValuesCommands(this);
    m_selectorPage = new TSelectorPage(m_selectorThemes, m_tree, *m_spaceHost, m_icons, this);
    m_pages->addTab(m_selectorPage, QStringLiteral("Selectors"));
    m_propertyPage = new TPropertyPage(m_propertyThemes, m_tree, *m_spaceHost, m_icons, *m_valuesCommands, this);
    m_pages->addTab(m_propertyPage, QStringLiteral("Properties"));
    auto *values = new QWidget(this);
    values->setObjectName(QStringLiteral("ValuesPage"));
    auto *valuesLayout = new QVBoxLayout(values);
    valuesLayout->setContentsMargins(0, 0, 0, 0);
    m_editBar = new TEditBar(m_tree, *this, *m_cssTree, m_icons, values);
    valuesLayout->addWidget(m_editBar);
    m_valuePages = new QTabWidget(values);
    m_valuePages->setObjectName(QStringLiteral("ValuesPageControl"));
    m_setsPage = new TValueSetsPage(m_valueThemes, m_tree, *m_spaceHost, m_icons, *m_valuesCommands, this);
    m_valuePages->addTab(m_setsPage, QStringLiteral("Sets"));
    m_colorPage = new TColorPage(m_icons, m_valuePages);
    m_valuePages->addTab(m_colorPage, QStringLiteral("Colors"));
    m_valuePages->setTabToolTip(1, QStringLiteral("Color Values"));
    m_filePage = new TFilePage(m_valuePages);
    m_valuePages->addTab(m_filePage, QStringLiteral("Files"));
    m_valuePages->setTabToolTip(2, QStringLiteral("File link values"));
    m_fontPage = new TFontPage(m_icons, m_valuePages);
    m_valuePages->addTab(m_fontPage, QStringLiteral("Fonts"));
    m_valuePages->setTabToolTip(3, QStringLiteral("Font set values"));
    valuesLayout->addWidget(m_valuePages);
    m_pages->addTab(values, QStringLiteral("Values"));
    m_codePage = new TCodePage(m_tree, m_files, *m_cssTree, this);
    m_pages->addTab(m_codePage, QStringLiteral("Code"));
    m_previewPage = new TPreviewPage(m_tree, m_files, m_icons, m_actions, m_dataFolder, this);
    m_pages->addTab(m_previewPage, QStringLiteral("Preview"));
    m_pages->setTabToolTip(m_pages->indexOf(m_previewPage), QStringLiteral("Preview Document"));
    m_pages->setCurrentIndex(0);
    // The quick toolbars stand above the selector and property spaces.
    m_quick = new TQuickToolbars(m_tree, *this, *m_cssTree, m_icons, m_dataFolder, this);
    // The casts give both pairs the same type, which the braced list needs to be looped over. Each
    // page is found by object name and takes its bar at index 0 of its box layout, above what is
    // already there; a page with another kind of layout gets no bar.
    for (const auto &[page, bar] : {std::pair{QStringLiteral("SelectorsPage"), static_cast<QToolBar *>(m_quick->Selectors())},
                                    std::pair{QStringLiteral("PropertiesPage"), static_cast<QToolBar *>(m_quick->Properties())}})
        if (QWidget *widget = m_pages->findChild<QWidget *>(page))
            if (auto *box = qobject_cast<QBoxLayout *>(widget->layout()))
                box->insertWidget(0, bar);
}

void TMainForm::CreateStatusBar()
{
    const int widths[3] = {290, 100, 100};
    const QString tips[3] = {QStringLiteral("The current file"), QStringLiteral("The state of the current file"),
                             QStringLiteral("Hints, and the caret's line and column in the code view")};
    for (int i = 0; i < 3; ++i) {
        m_status[i] = new QLabel(this);
        m_status[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        m_status[i]->setToolTip(tips[i]);
        m_status[i]->setMinimumWidth(widths[i]);
        m_status[i]->setFrameShape(QFrame::StyledPanel);
        // The first two panels keep a stretch of 0 and so stay near their minimum width, while the
        // third has a stretch of 1 and takes the rest of the bar for hints and the caret position.
        if (i < 2)
            statusBar()->addWidget(m_status[i]);
        else
            statusBar()->addWidget(m_status[i], 1);
    }
}

// Panels count from 0 to 2; another number gives an empty string instead of reading past the
// array.
QString TMainForm::StatusText(int panel) const
{
    return panel >= 0 && panel < 3 ? m_status[panel]->text() : QString();
}

bool TMainForm::event(QEvent *event)
{
    // The long part of a hint goes to the third panel, not over the others.
    if (event->type() == QEvent::StatusTip) {
        m_status[2]->setText(static_cast<QStatusTipEvent *>(event)->tip());
        // Returning true ends the handling here. Passed on to QMainWindow, the tip would also
        // appear as a temporary message that hides the panels.
        return true;
    }
    return QMainWindow::event(event);
}

// Qt calls directly connected slots in the order of their connection, so the sequence of connect
// calls below decides which area sees a new focus first. The wirings also build on each other: the
// undo wiring needs the history, and the editing and clipboard wirings need the undo wiring.
void TMainForm::CreateWirings()
{
    // Each area follows the focus context in this order: code, edit bar and quick toolbars,
    // pickers, spaces, then (once they are placed) the previews.
    m_codeWiring = new TCodeWiring(*m_codePage, *m_pages, *m_bars.SearchEdit, *m_status[2], m_actions, this);
    connect(this, &TMainForm::FocusContextChanged, m_codeWiring, &TCodeWiring::FollowFocus);
    connect(m_codeWiring, &TCodeWiring::FocusContextWanted, this, &TMainForm::RebuildFocusContext);
    connect(m_codeWiring, &TCodeWiring::StatusChanged, this, &TMainForm::UpdateStatusBar);
    connect(m_codeWiring, &TCodeWiring::FilesDropped, this, &TMainForm::DropPaths);

    // The history is given a function instead of a node, so it can ask for the node that has the
    // focus at the time of use.
    m_history = std::make_unique<TUndoHistory>(m_tree, m_files, [this] { return m_cssTree->FocusedNode(); });
    m_undoWiring = new TUndoWiring(*m_history, *m_cssTree, *m_editBar, *m_codePage, m_actions, this);
    connect(m_undoWiring, &TUndoWiring::FocusContextWanted, this, &TMainForm::RebuildFocusContext);

    m_filesWiring = new TFilesWiring(m_tree, m_files, *m_cssTree, *m_history, m_actions, m_context,
                                     m_documentsFolder, kAppTitle, this);
    connect(m_filesWiring, &TFilesWiring::FocusContextWanted, this, &TMainForm::RebuildFocusContext);
    // Undo and redo that take a modified file out of the project ask as Delete Item does.
    m_history->SetRemovalCheck([this](const std::vector<TCSSNode *> &going) { return MayRemove(going); });
    connect(m_filesWiring, &TFilesWiring::ContentWanted, this, &TMainForm::LoadContent);
    connect(m_filesWiring, &TFilesWiring::StatusChanged, this, &TMainForm::UpdateStatusBar);
    connect(m_filesWiring, &TFilesWiring::ErrorReported, this, &TMainForm::ReportError);
    connect(m_filesWiring, &TFilesWiring::NoticeReported, this,
            [this](const QString &text) { statusBar()->showMessage(text, 15000); });

    m_editingWiring = new TEditingWiring(m_commands, *m_cssTree, *m_editBar, *m_quick, *m_undoWiring, *m_codePage,
                                         *m_pages, *m_bars.AddMenu, *m_bars.ContextMenu, m_actions, m_context, this);
    connect(this, &TMainForm::FocusContextChanged, m_editingWiring, &TEditingWiring::FollowFocus);
    connect(m_editingWiring, &TEditingWiring::CommandDone, this, &TMainForm::Apply);
    connect(m_editingWiring, &TEditingWiring::FocusContextWanted, this, &TMainForm::RebuildFocusContext);
    connect(m_editingWiring, &TEditingWiring::StatusChanged, this, &TMainForm::UpdateStatusBar);
    m_definitionWiring =
        new TDefinitionWiring(m_tree, *m_cssTree, *m_codePage->Editor(), *m_bars.ContextMenu, m_actions, this);
    connect(m_definitionWiring, &TDefinitionWiring::StatusMessage, this,
            [this](const QString &text) { statusBar()->showMessage(text, 15000); });

    m_clipboardWiring = new TClipboardWiring(m_tree, m_files, *this, *m_cssTree, *m_undoWiring, m_actions, this);
    connect(m_clipboardWiring, &TClipboardWiring::CommandDone, this, &TMainForm::Apply);
    connect(m_clipboardWiring, &TClipboardWiring::ErrorReported, this, &TMainForm::ReportError);

    // After the edit bar, which fills its fields first.
    m_pickersWiring =
        new TPickersWiring(*m_cssTree, *m_editBar, *m_valuePages, *m_colorPage, *m_filePage, *m_fontPage, this);
    connect(this, &TMainForm::FocusContextChanged, m_pickersWiring, &TPickersWiring::UpdatePickers);
    connect(m_pickersWiring, &TPickersWiring::FocusContextWanted, this, &TMainForm::RebuildFocusContext);

    // Created just before the spaces wiring, which takes a reference to it.
    m_treeDrops = new TCSSTreeDrops(*m_cssTree, m_files, this);
    m_spacesWiring = new TSpacesWiring(*m_spaceHost, *m_selectorPage, *m_propertyPage, *m_setsPage, *m_valuesCommands,
                                       *m_treeDrops, *m_editBar, *m_quick, *m_history, *m_pages, *m_valuePages,
                                       *m_bars.SearchEdit, *m_status[2], m_actions, m_context, this);
    connect(this, &TMainForm::FocusContextChanged, m_spacesWiring, &TSpacesWiring::FollowFocus);
    connect(m_spacesWiring, &TSpacesWiring::ContentWanted, this, &TMainForm::LoadContent);
    connect(m_spacesWiring, &TSpacesWiring::FocusContextWanted, this, &TMainForm::RebuildFocusContext);
    connect(m_spacesWiring, &TSpacesWiring::StatusChanged, this, &TMainForm::UpdateStatusBar);
    connect(m_spacesWiring, &TSpacesWiring::ErrorReported, this, &TMainForm::ReportError);
    // The search box finds names on the catalogue and picker pages too.
    new TNameSearch(*m_bars.SearchEdit,
                    {m_pages, m_valuePages, m_codePage, m_selectorPage, m_propertyPage, m_setsPage, m_colorPage,
                     m_fontPage, m_filePage},
                    m_actions, this);
}

// Carries out what a command asked for, in a fixed order. Nodes are expanded and repainted first,
// then the focus moves, then the context is rebuilt from the new focus, and a page is brought to
// the front before one of the edit bar's fields takes the keyboard. Parts of the outcome left null
// or at their none value are skipped.
void TMainForm::Apply(const TCommandOutcome &outcome)
{
    if (outcome.Expand)
        m_cssTree->ExpandNode(outcome.Expand);
    if (outcome.Repaint)
        m_cssTree->RefreshNode(outcome.Repaint);
    // The flag decides here, not the pointer, so a null Focus is passed on as well when the
    // command asks for it.
    if (outcome.SetFocus)
        m_cssTree->FocusNode(outcome.Focus);
    // Forced, because a command can change the focused item without changing which item has the
    // focus, and the followers still have to show the new state.
    if (outcome.RebuildFocus)
        RebuildFocusContext(true);
    if (outcome.Page != TPage::pgNone) {
        // Page numbers start at 1 because pgNone stands apart from the tabs: a page with the value
        // 3 opens tab 2, Values.
        const int page = static_cast<int>(outcome.Page) - 1;
        m_pages->setCurrentIndex(page);
        if (outcome.ValuePage != TValuePage::vpNone)
            m_pickersWiring->ChooseValuePage(outcome.ValuePage);
    }
    if (outcome.Field != TEditField::efNone)
        m_editBar->FocusField(outcome.Field);
    // The two replace commands are finished by the files wiring, after focus and context have
    // settled, since they work on the current item.
    if (outcome.HandOver == THandOver::hoReplaceDirectory)
        m_filesWiring->ReplaceDirectory();
    else if (outcome.HandOver == THandOver::hoReplaceFile)
        m_filesWiring->ReplaceFile();
    UpdateStatusBar();
}

// Derives the context from the focused node and tells the followers when it differs from the last
// one. Without force an unchanged context ends the call early, so a needless request costs little.
// With force the followers are told again although the nodes are the same, which is needed after
// their contents have changed.
void TMainForm::RebuildFocusContext(bool force)
{
    const TFocusContext next = DeriveFocusContext(m_cssTree->FocusedNode());
    if (!force && next == m_context)
        return;
    const bool fileChanged = force || next.File != m_context.File || next.Directory != m_context.Directory;
    const bool styleChanged = next.Style != m_context.Style;
    // Stored before the load below. Should loading lead to ContentLoaded, this method runs again
    // inside it and has to find the new style already current; otherwise it would see a change
    // once more and start a second load.
    m_context = next;
    if (styleChanged && m_context.Style && !m_context.Style->ContentLoaded())
        LoadContent(m_context.Style);
    if (fileChanged || m_tree.IsEmpty())
        UpdateCaption();
    UpdateStatusBar();
    // Emitted last, because the slots read m_context and need it complete, with a newly focused
    // style already loaded where that was possible.
    Q_EMIT FocusContextChanged();
}

void TMainForm::UpdateCaption()
{
    QString caption = ToQ(WindowCaption(m_context, m_tree.IsEmpty(), FromQ(kAppTitle)));
    // A star before the name while the current file has unsaved changes.
    if (m_context.File && m_context.File->Data.Status == fsModified)
        caption.prepend(u'*');
    setWindowTitle(caption);
}

// Shows name and state of the current file, or clears both panels when the context has none. It
// also refreshes the caption, whose star depends on the same state, and the undo actions, so it is
// the one call to make after a change to a file.
void TMainForm::UpdateStatusBar()
{
    if (m_context.File) {
        m_status[0]->setText(ToQ(FileNamePart(ItemPath(m_context.File))));
        // Written with its namespace because the member StatusText(int) hides the free function of
        // that name inside this class.
        m_status[1]->setText(ToQ(vemora::StatusText(m_context.File->Data.Status)));
    } else {
        m_status[0]->clear();
        m_status[1]->clear();
    }
    UpdateCaption();
    // The wiring is null once the destructor has deleted it, and an update can still arrive after
    // that.
    if (m_undoWiring)
        m_undoWiring->UpdateActions();
}

// Does nothing for null, for the root or before the icons are there. A node refused for the last
// reason is not forgotten if it has the focus: FirstActivation loads the focused node once the
// icons are in place.
void TMainForm::LoadContent(TCSSNode *node)
{
    if (!node || node->IsRoot() || !m_iconsLoaded)
        return;
    const std::string error = m_files.LoadFileContent(node);
    if (!error.empty())
        ReportError(ToQ(error));
    UpdateStatusBar();
}

void TMainForm::ReportError(const QString &error) { QMessageBox::warning(this, kAppTitle, error); }

void TMainForm::OpenArgument(const QString &path) { m_filesWiring->OpenArgument(path); }

void TMainForm::OpenPaths(const QStringList &paths) { m_filesWiring->OpenPaths(paths); }

void TMainForm::DropPaths(const QStringList &paths) { m_filesWiring->DropPaths(paths); }

// Returns the style that new items should go into, as the files object finds or makes it. An error
// is shown to the user and an item is expanded in the tree, each on its own, so the caller only
// has to check for null.
TCSSNode *TMainForm::EnsureCurrentStyle(TCSSNode *focused)
{
    TItemResult result = m_files.EnsureCurrentStyle(focused);
    if (!result.Error.empty())
        ReportError(ToQ(result.Error));
    if (result.Item)
        m_cssTree->ExpandNode(result.Item);
    return result.Item;
}

TCSSNode *TMainForm::AddFolderItem(std::string_view path) { return m_files.AddFolderItem(path); }

TCSSNode *TMainForm::AddStyleSheet(TCSSNode *target)
{
    TItemResult result = m_files.AddFileItem("", target, TAttachMode::amAddChildLast, nkCSSFile);
    if (!result.Error.empty())
        ReportError(ToQ(result.Error));
    return result.Item;
}

std::string TMainForm::DocumentsFolder() { return FromQ(m_documentsFolder); }

std::optional<std::string> TMainForm::EditorText(const TCSSNode *item) { return m_codePage->EditorText(item); }

bool TMainForm::Confirm(std::string_view) { return m_dialogs->ConfirmClear(); }

TSaveAnswer TMainForm::AskSaveFile(TCSSNode *file)
{
    // The file asked about is the current one while the question shows.
    m_cssTree->FocusNode(file);
    RebuildFocusContext(true);
    // Lets the tree and pages draw the newly focused file before the modal question opens over
    // them.
    QCoreApplication::processEvents();
    const int answer = AskSaveChanges(ToQ(ItemPath(file)));
    // Anything other than Yes or No counts as cancel, so an unexpected value from AskSaveChanges
    // does not discard changes.
    return answer == QMessageBox::Yes  ? TSaveAnswer::saYes
           : answer == QMessageBox::No ? TSaveAnswer::saNo
                                       : TSaveAnswer::saCancel;
}

TUnfinishedAnswer TMainForm::AskUnfinishedSave(const TUnfinishedSave &, std::string_view message)
{
    return m_filesWiring->AskUnfinishedSave(ToQ(message));
}

// The files object exists before the files wiring and is still there after the destructor has
// deleted it. With nobody to put the question to, the answer is cancel, and for a binary file
// below it is no.
TDiskAnswer TMainForm::AskChangedOnDisk(TCSSNode *file)
{
    return m_filesWiring ? m_filesWiring->AskChangedOnDisk(file, true) : TDiskAnswer::daCancel;
}

bool TMainForm::AskOpenBinary(std::string_view path, std::string_view reason)
{
    return m_filesWiring && m_filesWiring->AskOpenBinary(ToQ(path), ToQ(reason));
}

// Without a files wiring the answer is yes, unlike the questions above: the removal then goes
// ahead unasked.
bool TMainForm::MayRemove(const std::vector<TCSSNode *> &going)
{
    return !m_filesWiring || m_filesWiring->MayRemove(going);
}

std::int32_t TMainForm::ItemIcon(const TCSSNode *) { return kImageNotComputed; }

// Until the icons are loaded the answer is the not-computed marker, so the icon cache is not
// consulted before LoadIcons has run.
std::int32_t TMainForm::SelectorIcon(std::string_view name)
{
    return m_iconsLoaded ? m_icons.Cache().SelectorIcon(name) : kImageNotComputed;
}

// Matters only when the loaded item has the focus or is the file that holds the focused node. The
// rebuild is forced because the focus may be on the same nodes as before while their contents are
// new.
void TMainForm::ContentLoaded(TCSSNode *item)
{
    if (item == m_cssTree->FocusedNode() || FindOwner(m_cssTree->FocusedNode(), FileKinds) == item)
        RebuildFocusContext(true);
}

void TMainForm::Select(TCSSNode *item) { m_cssTree->FocusNode(item); }

void TMainForm::Expand(TCSSNode *item) { m_cssTree->ExpandNode(item); }

// A window gets a show event each time it is shown again, so the flag lets the start run once. The
// zero timer puts the start off until this event has been handled.
void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_activated) {
        m_activated = true;
        QTimer::singleShot(0, this, &TMainForm::StartWhenPainted);
    }
}

// Polls every 5 ms until the window is exposed. The counter allows 99 such waits, about half a
// second, after which the start goes ahead anyway, so a display that never reports the window as
// exposed cannot block it. A window without a handle does not wait at all.
void TMainForm::StartWhenPainted()
{
    // The window is painted before the rest loads, so that it shows at once; the display
    // may take a moment to put it on screen.
    if (windowHandle() && !windowHandle()->isExposed() && ++m_exposeWaits < 100) {
        QTimer::singleShot(5, this, &TMainForm::StartWhenPainted);
        return;
    }
    // Draws at once, where update() would only queue the drawing: FirstActivation keeps the event
    // loop busy, and a queued paint would come after it.
    repaint();
    Q_EMIT Painted();
    FirstActivation();
}

// Both indexes are read before either error is looked at, so a failure in the selectors does not
// hold back the properties. The value themes are not read here, which is why SaveThemeIndexes asks
// the sets page about them.
void TMainForm::LoadThemes(QStringList &errors)
{
    for (const std::string &error : {LoadThemeIndex(m_selectorThemes, TThemeSpace::tsSelectors),
                                     LoadThemeIndex(m_propertyThemes, TThemeSpace::tsProperties)})
        if (!error.empty())
            errors << ToQ(error);
}

void TMainForm::SaveThemeIndexes()
{
    // In this order, and an error stops the rest without a word, as at any exit.
    if (!SaveThemeIndex(m_selectorThemes, TThemeSpace::tsSelectors).empty())
        return;
    if (!SaveThemeIndex(m_propertyThemes, TThemeSpace::tsProperties).empty())
        return;
    // Saved only when the page has loaded the value themes. Otherwise m_valueThemes may not
    // reflect the stored index, and writing it could replace entries the user still has.
    if (m_setsPage && m_setsPage->Loaded())
        (void)SaveThemeIndex(m_valueThemes, TThemeSpace::tsValues);
}

// Does the slow part of the start once the window is visible: theme indexes, icons, then the theme
// files. Errors are gathered on the way and shown together in a single message at the end, so one
// unreadable file neither stops the others nor opens a box of its own.
void TMainForm::FirstActivation()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QStringList errors;
    LoadThemes(errors);
    if (!m_iconsLoaded) {
        m_icons.LoadIcons(m_dataFolder);
        // Set before LoadContent is called further down, which returns without loading while this
        // is false. The files object keeps its own flag and has to be told separately.
        m_iconsLoaded = true;
        m_files.SetIconsLoaded(true);
        m_selectorPreview->FillEngineChooser();
        m_previewPage->FillEngineChooser();
    }
    // The roots come from the indexes read by LoadThemes, one theme file to a root, so this loop
    // has to follow that call.
    for (TThemeTree *tree : {&m_selectorThemes, &m_propertyThemes}) {
        const TThemeSpace space = tree == &m_selectorThemes ? TThemeSpace::tsSelectors : TThemeSpace::tsProperties;
        tree->BeginUpdate();
        for (TThemeNode *root : tree->Root()->Children())
            if (const std::string error = ReadThemeFile(*tree, root, space); !error.empty())
                errors << ToQ(error);
        tree->EndUpdate();
    }
    // Restored before the message below, so that the user does not face a question box under a
    // wait cursor. Each override needs its restore, so no return may be added in between.
    QApplication::restoreOverrideCursor();
    // A theme that exists but cannot be read is said so: an empty theme would look as if
    // the file held nothing.
    if (!errors.isEmpty())
        ReportError(QStringLiteral("Some knowledge files could not be read; their themes stay empty:\n\n")
                    + errors.join(QLatin1Char('\n')));
    m_cssTree->setFocus();
    // The focused node may have asked for its contents before the icons were loaded and been
    // turned away, so it is loaded now.
    if (TCSSNode *focused = m_cssTree->FocusedNode())
        LoadContent(focused);
    // The quick toolbars as the action says, built now that their icons are there.
    m_quick->SetShown(m_actions[QStringLiteral("ToolbarsAction")]->isChecked());
    m_cssTree->viewport()->update();
    m_selectorPage->Refresh();
    m_propertyPage->Refresh();
    // Comes last, when themes, icons and pages are ready; RunEditor hangs the question about the
    // default editor on it.
    Q_EMIT Started();
}

// Ignoring the event keeps the window open when SaveModifiedFiles returns false, and the window
// state is then not stored either. The state is saved here because the toolbars and splitters are
// still whole; the theme indexes follow in the destructor.
void TMainForm::closeEvent(QCloseEvent *event)
{
    if (!m_filesWiring->SaveModifiedFiles()) {
        event->ignore();
        return;
    }
    SaveWindowState(*this, m_actions, *m_codePage);
    event->accept();
}

void TMainForm::dragEnterEvent(QDragEnterEvent *event) { TFilesWiring::DragEnter(event); }

void TMainForm::dropEvent(QDropEvent *event) { m_filesWiring->Drop(event); }

// This and the following Ask methods hand the question to m_dialogs, which is created late in the
// constructor, so none of them may be called before that.
std::optional<std::string> TMainForm::AskComment(std::string_view text, std::string_view okCaption)
{
    return m_dialogs->AskComment(text, okCaption);
}

std::optional<std::string> TMainForm::AskMedia(std::string_view text, std::string_view okCaption)
{
    return m_dialogs->AskMedia(text, okCaption);
}

std::optional<std::string> TMainForm::AskText(std::string_view title, std::string_view prompt, std::string_view text)
{
    return m_dialogs->AskText(title, prompt, text);
}

std::optional<int> TMainForm::AskChoice(TChoiceForm form, bool firstEnabled, bool secondEnabled)
{
    return m_dialogs->AskChoice(form, firstEnabled, secondEnabled);
}

int RunEditor(QApplication &app)
{
    // The names are set before the window is built, since Qt derives the places of settings and
    // application data from them.
    app.setApplicationName(QStringLiteral("Vemora"));
    app.setOrganizationName(QStringLiteral("Vemora"));
    app.setApplicationDisplayName(kAppTitle);
    const QString data = FindDataFolder(QCoreApplication::applicationDirPath());
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The icon of the desktop's theme wins; the file in the data folder is the fallback when the
    // theme has none.
    app.setWindowIcon(QIcon::fromTheme(QStringLiteral("vemora"), QIcon(data + QStringLiteral("/Desktop/vemora.svg"))));
    app.setDesktopFileName(QStringLiteral("vemora"));
    // Lives on the stack below the application object, so the window is destroyed first, as Qt
    // requires of widgets.
    TMainForm window(data, documents);
    // The question about the default editor waits until the window is there to answer it.
    QObject::connect(&window, &TMainForm::Started, &window,
                     [&window, data] { StartAssociationCheck(TDesktopAssociation(data), &window); });
    // Installed, like the connection above, before the window is shown, so that no signal of the
    // start is missed.
    InstallStartProbe(window);
    window.show();
    QStringList args = app.arguments();
    // The first argument is the program's own name and not a path to open.
    args.removeFirst();
    std::vector<std::string> given;
    for (const QString &arg : args)
        given.push_back(FromQ(arg));
    QStringList paths;
    for (const std::string &path : ArgumentPaths(given, FromQ(QDir::currentPath())))
        paths << ToQ(path);
    // Queued so that the files open once the event loop runs. The icons may not be loaded at that
    // moment; LoadContent then holds back, and FirstActivation loads the focused item afterwards.
    if (!paths.isEmpty())
        QTimer::singleShot(0, &window, [&window, paths] { window.OpenPaths(paths); });
    return app.exec();
}

} // namespace vemora
