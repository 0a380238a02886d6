#include "gui/app/mainform.h"

#include <QCloseEvent>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QRegularExpression>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QInputDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QSettings>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include "core/base/paths.h"
#include "core/base/textutils.h"
#include "core/editing/undohistory.h"
#include "core/editing/valuepages.h"
#include "gui/app/datafolder.h"
#include "gui/code/codepage.h"
#include "gui/code/qscintilla.h"
#include "gui/editing/clipboardtransfer.h"
#include "gui/editing/confirmforms.h"
#include "gui/editing/csstreedrops.h"
#include "gui/editing/editbar.h"
#include "gui/editing/quicktoolbar.h"
#include "gui/model/csstree.h"
#include "gui/model/csstreemodel.h"
#include "gui/preview/previewpage.h"
#include "gui/preview/selectorpreviewpanel.h"
#include "gui/settings/abouteffectform.h"
#include "gui/settings/desktopassociation.h"
#include "gui/pickers/colorpage.h"
#include "gui/pickers/filepage.h"
#include "gui/pickers/fontpage.h"
#include "gui/settings/desktopoptions.h"
#include "gui/settings/optionsexform.h"
#include "gui/themes/propertypage.h"
#include "gui/themes/selectorpage.h"
#include "gui/themes/spacehost.h"
#include "gui/themes/spacetree.h"
#include "gui/themes/toolimages.h"
#include "gui/themes/valuescommands.h"
#include "gui/themes/valuesetspage.h"

namespace vemora {

namespace {

const QString kAppTitle = QStringLiteral("Vemora CSS editor");

QString ToQ(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }
std::string FromQ(const QString &text) { return text.toStdString(); }

// Booleans are kept as text; "TRUE", "YES" and "Y" read as true.
bool ReadBool(const QSettings &settings, const QString &key, bool fallback)
{
    const QString text = settings.value(key).toString().trimmed().toUpper();
    if (text == QLatin1String("TRUE") || text == QLatin1String("YES") || text == QLatin1String("Y"))
        return true;
    if (text == QLatin1String("FALSE") || text == QLatin1String("NO") || text == QLatin1String("N"))
        return false;
    return fallback;
}

} // namespace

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

    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreatePages();
    CreateStatusBar();
    ConnectCommands();
    ConnectCodePage();
    ConnectEditing();
    ConnectPickers(); // after the edit bar, which fills its fields first
    ConnectSpaces();

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("MainSplitter"));
    splitter->addWidget(m_cssTree);
    splitter->addWidget(m_pages);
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
    ConnectPreview();

    m_commentDialog = new TCommentDialog(this);
    m_mediaForm = new TMediaForm(this);
    m_clearForm = new TClearForm(this);
    m_deleteForm = new TDeleteForm(this);
    m_copyForm = new TCopyForm(this);
    m_cutForm = new TCutForm(this);
    m_pasteForm = new TPasteForm(this);
    ApplyToolImages();

    AskSaveChanges = [this](const QString &path) {
        return QMessageBox::warning(this, kAppTitle, QStringLiteral("Save changes to \"%1\"?").arg(path),
                                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    };
    resize(1100, 720);
    LoadWindowState();
    LoadOptionsFile();
    UpdateStatusBar();
}

void TMainForm::ApplyToolImages()
{
    const QVector<QIcon> images = LoadToolImages(m_dataFolder + QStringLiteral("/Images/Tools.bmp"));
    if (images.isEmpty())
        return; // the actions keep their words
    m_codePage->SetToolImages(images);
    const std::pair<const char *, int> byAction[] = {
        {"OpenFile", 1}, {"DeleteAction", 2}, {"CSSSaveFile", 3}, {"CutAction", 4}, {"CopyAction", 5},
        {"PasteAction", 6}, {"CSSAddSelector", 7}, {"CSSAddProperty", 8}, {"CSSAddComment", 9}, {"CSSAddMedia", 10},
        {"CSSClearProject", 11}, {"CSSReloadFile", 12}, {"ReloadFromBakCopy", 14}, {"CSSAddFile", 15},
        {"CSSAddDirectory", 16}, {"CSSChangeRootDirectory", 17}, {"CSSReplaceFile", 18}, {"CSSFindFirst", 19},
        {"CSSFindItem", 20}, {"CSSMoveUp", 21}, {"CSSMoveDown", 22}, {"CSSSort", 23}, {"FullExpand", 24},
        {"FullCollapse", 25}, {"CSSEdit", 26}, {"ImportantMenuItem", 27}, {"CSSAddValue", 28}, {"ActionOptions", 35},
        {"Exit", 44}, {"ImportFormatMenuItem", 47},
        {"ActionPreview", 32}, {"ReloadPreview", 34}, {"AboutAction", 36}};
    for (const auto &[name, index] : byAction)
        if (QAction *action = m_actions[QString::fromLatin1(name)]; action && index < images.size())
            action->setIcon(images[index]);
    // A dialog shows the tool image its question is about.
    const std::pair<QDialog *, int> byDialog[] = {{m_clearForm, 11}, {m_deleteForm, 2}, {m_copyForm, 5},
                                                 {m_cutForm, 4}, {m_pasteForm, 6}};
    for (const auto &[dialog, index] : byDialog)
        if (index < images.size())
            dialog->setWindowIcon(images[index]);
    if (images.size() > 7)
        if (auto *add = findChild<QToolButton *>(QStringLiteral("AddButton")))
            add->setIcon(images[7]);
    m_mainToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const auto &[name, index] : {std::pair{"ViewDocumentTB", 33}, std::pair{"SavaAllAndReloadTB", 13}})
        if (auto *button = findChild<QToolButton *>(QString::fromLatin1(name)); button && index < images.size())
            button->setIcon(images[index]);
}

void TMainForm::LoadOptionsFile()
{
    InstallSystemColorSource();
    // An unreadable file has been replaced by the defaults; nothing is asked.
    const TOptionsLoad load = LoadOptions(m_options, DesktopOptionsPlaces(m_dataFolder), DesktopDefaultOptions());
    m_optionsPath = load.Path;
    SetFromOptions();
}

void TMainForm::SetFromOptions()
{
    const TVemoraColors &c = m_options.Colors;
    TTreeLook &look = m_cssTree->Look();
    look.Text = ColorToQColor(c.TextColor);
    look.Background = ColorToQColor(c.BackgroundColor);
    look.Selector = ColorToQColor(c.SelectorColor);
    look.Property = ColorToQColor(c.PropertyColor);
    look.Comment = ColorToQColor(c.CommentColor);
    look.Hint = ColorToQColor(c.HintColor);
    look.FocusedSelection = ColorToQColor(c.FocusedSelectionColor);
    look.UnfocusedBorder = ColorToQColor(c.UnfocusedBorderColor);
    look.NodeHeight = static_cast<int>(std::clamp<std::uint32_t>(m_options.Trees.NodeHeight, 8, 200));
    look.Indent = static_cast<int>(std::clamp<std::uint32_t>(m_options.Trees.Indent, 0, 200));
    look.LineShow = m_options.Trees.LineShow;
    look.Font = FontOptionToQFont(m_options.Fonts.DefaultFont);
    m_cssTree->ApplyLook();
    for (TSpacePage *page : std::initializer_list<TSpacePage *>{m_selectorPage, m_propertyPage, m_setsPage})
        page->SetLook(look);
    // Tool tips in the hint colour, framed and written in the text colour.
    QPalette tips = QToolTip::palette();
    tips.setColor(QPalette::ToolTipBase, look.Hint);
    tips.setColor(QPalette::ToolTipText, look.Text);
    QToolTip::setPalette(tips);
    if (m_quick)
        m_quick->SetHintColors(look.Text, look.Selector, look.Property);
    if (m_commentDialog)
        m_commentDialog->SetLook(FontOptionToQFont(m_options.Fonts.CodeFont), look.Comment);
    TCodeLook code;
    code.Text = look.Text;
    code.Background = look.Background;
    code.Selector = look.Selector;
    code.Property = look.Property;
    code.Comment = look.Comment;
    code.Selection = look.FocusedSelection;
    code.Font = FontOptionToQFont(m_options.Fonts.CodeFont);
    m_codePage->SetLook(code);
    m_colorPage->SetTextColor(look.Text);
}

void TMainForm::ShowOptions()
{
    if (!m_optionsForm) {
        m_optionsForm = new TOptionsExForm(m_options, this);
        connect(m_optionsForm, &TOptionsExForm::OptionsChanged, this, &TMainForm::SetFromOptions);
        connect(m_optionsForm, &TOptionsExForm::SaveRequested, this, [this] {
            if (const std::string error = SaveOptions(m_options, m_optionsPath); !error.empty())
                QMessageBox::critical(m_optionsForm, kAppTitle, ToQ(error));
        });
        connect(m_optionsForm, &TOptionsExForm::ReloadRequested, this, [this] {
            m_optionsPath = LoadOptions(m_options, DesktopOptionsPlaces(m_dataFolder), DesktopDefaultOptions()).Path;
        });
    }
    m_optionsForm->exec();
}

TMainForm::~TMainForm()
{
    // Widgets the base class deletes move the focus; the actions are gone by then.
    disconnect(m_focusConnection);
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
    m_history.reset();
    delete m_cssTree;
    delete m_model;
    for (TCSSNode **slot : {&m_context.Directory, &m_context.File, &m_context.Document, &m_context.Style,
                            &m_context.Selector, &m_context.Property})
        m_tree.Unwatch(slot);
}

void TMainForm::CreateActions()
{
    TActionList &a = m_actions;
    auto key = [](QKeyCombination k) { return QKeySequence(k); };
    // Items.
    a.Add(this, QStringLiteral("CSSAddSelector"), QStringLiteral("Add Selector"),
          QStringLiteral("Adds a new selector into the active possible item"), {key(Qt::ALT | Qt::Key_S)});
    a.Add(this, QStringLiteral("CSSAddProperty"), QStringLiteral("Add Property"),
          QStringLiteral("Adds a new property into the active selector item"), {key(Qt::ALT | Qt::Key_P)});
    a.Add(this, QStringLiteral("CSSAddValue"), QStringLiteral("Value"), {}, {key(Qt::ALT | Qt::Key_V)});
    a.Add(this, QStringLiteral("CSSAddComment"), QStringLiteral("Add Comment..."),
          QStringLiteral("Adds a new comment into the active item"), {key(Qt::ALT | Qt::Key_C)});
    a.Add(this, QStringLiteral("CSSAddMedia"), QStringLiteral("Add Media..."),
          QStringLiteral("Adds a new media rule into the active stylesheet"), {key(Qt::ALT | Qt::Key_M)});
    a.Add(this, QStringLiteral("CSSMediaEdit"), QStringLiteral("Media Edit"));
    a.Add(this, QStringLiteral("CSSEdit"), QStringLiteral("Change"), QStringLiteral("Changes/edits the active item"),
          {key(Qt::Key_F2)});
    QAction *edit = a.Add(this, QStringLiteral("TreeEditNode"), QStringLiteral("Edit Item"),
                          QStringLiteral("Edits the focused item"), {key(Qt::Key_Return)});
    edit->setShortcutContext(Qt::WidgetShortcut); // Enter belongs to whatever has the focus
    m_cssTree->addAction(edit);
    a.Add(this, QStringLiteral("CSSDeleteItem"), QStringLiteral("Delete Item"), QStringLiteral("Deletes the active item"));
    a.Add(this, QStringLiteral("CSSDeleteContent"), QStringLiteral("Delete Content"),
          QStringLiteral("Deletes the active item content"));
    a.Add(this, QStringLiteral("DeleteAction"), QStringLiteral("Delete"), QStringLiteral("Delete the active item"),
          {key(Qt::CTRL | Qt::Key_Delete), key(Qt::AltModifier | Qt::KeypadModifier | Qt::Key_Minus)});
    a.Add(this, QStringLiteral("QuickDeleteAction"), QStringLiteral("Delete Content / Item"),
          QStringLiteral("Deletes a item content, if content is empty - deletes item"), {key(Qt::ALT | Qt::Key_Delete)});
    a.Add(this, QStringLiteral("QuicklyAddItem"), QStringLiteral("Quickly Add Item"), {}, {key(Qt::ALT | Qt::Key_Insert)});
    a.Add(this, QStringLiteral("AddAction"), QStringLiteral("Add"), QStringLiteral("Add a new item"),
          {key(Qt::AltModifier | Qt::KeypadModifier | Qt::Key_Plus)});
    a.Add(this, QStringLiteral("CSSSetFocus"), QString(), {}, {key(Qt::Key_Escape)});
    QAction *import = a.Add(this, QStringLiteral("ImportFormatMenuItem"), QStringLiteral("@import"),
                            QStringLiteral("The @import rule"));
    import->setCheckable(true);
    QAction *important = a.Add(this, QStringLiteral("ImportantMenuItem"), QStringLiteral("! important"));
    important->setCheckable(true);
    // Order, sort and search.
    a.Add(this, QStringLiteral("CSSMoveUp"), QStringLiteral("Move Up"), QStringLiteral("Move Up"), {key(Qt::ALT | Qt::Key_Up)});
    a.Add(this, QStringLiteral("CSSMoveDown"), QStringLiteral("Move Down"), QStringLiteral("Move Down"),
          {key(Qt::ALT | Qt::Key_Down)});
    a.Add(this, QStringLiteral("CSSSort"), QStringLiteral("Sort Item"), QStringLiteral("Sort Item|Sorts item content"),
          {key(Qt::ALT | Qt::Key_A)});
    a.Add(this, QStringLiteral("FullExpand"), QStringLiteral("Expand"),
          QStringLiteral("Expand|Expands the focused item and its subitems completely"),
          {key(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Plus)});
    a.Add(this, QStringLiteral("FullCollapse"), QStringLiteral("Collapse"),
          QStringLiteral("Collapse|Collapses the focused item and its subitems completely"),
          {key(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Minus)});
    a.Add(this, QStringLiteral("CSSFindFirst"), QStringLiteral("Find First"),
          QStringLiteral("Find First|Finds the active project item first in the active space"), {key(Qt::CTRL | Qt::Key_F)});
    a.Add(this, QStringLiteral("CSSFindItem"), QStringLiteral("Find Next"),
          QStringLiteral("Find Next|Finds the active project item next in the active space"), {key(Qt::Key_F3)});
    // Undo of the tree's edits; the code view and text fields keep their own.
    a.Add(this, QStringLiteral("UndoAction"), QStringLiteral("Undo"), QStringLiteral("Undo|Undoes the last change of the file"),
          {QKeySequence::Undo});
    a.Add(this, QStringLiteral("RedoAction"), QStringLiteral("Redo"), QStringLiteral("Redo|Redoes the change undone last"),
          QKeySequence::keyBindings(QKeySequence::Redo));
    // Clipboard.
    a.Add(this, QStringLiteral("CopyAction"), QStringLiteral("Copy"), QStringLiteral("Copy|Copies to Clipboard"),
          {key(Qt::CTRL | Qt::Key_Insert), key(Qt::CTRL | Qt::Key_C)});
    a.Add(this, QStringLiteral("CutAction"), QStringLiteral("Cut"), QStringLiteral("Cut|Cuts to Clipboard"),
          {key(Qt::SHIFT | Qt::Key_Delete), key(Qt::CTRL | Qt::Key_X)});
    a.Add(this, QStringLiteral("PasteAction"), QStringLiteral("Paste"), QStringLiteral("Paste|Pastes from Clipboard"),
          {key(Qt::SHIFT | Qt::Key_Insert), key(Qt::CTRL | Qt::Key_V)});
    a.Add(this, QStringLiteral("CSSCopyItem"), QStringLiteral("Copy Item"));
    a.Add(this, QStringLiteral("CSSCopyContent"), QStringLiteral("Copy Contents"));
    // Files.
    a.Add(this, QStringLiteral("OpenFile"), QStringLiteral("Open..."), QStringLiteral("Open...|Adds a file to the project"),
          {QKeySequence::Open});
    a.Add(this, QStringLiteral("CSSAddFile"), QStringLiteral("Add File..."),
          QStringLiteral("Add File...|Adds a new file into the avtive possible item"));
    a.Add(this, QStringLiteral("CSSAddDirectory"), QStringLiteral("Add Directory..."),
          QStringLiteral("Add Directory|Adds a new directory into the root"));
    a.Add(this, QStringLiteral("CSSChangeRootDirectory"), QStringLiteral("Replace Directory"),
          QStringLiteral("Replace Directory|Replaces the folder of the active directory item"));
    a.Add(this, QStringLiteral("CSSReplaceFile"), QStringLiteral("Replace File"),
          QStringLiteral("Replace File|Replaces the file of the active file item"));
    a.Add(this, QStringLiteral("CSSReloadFile"), QStringLiteral("Reload"), QStringLiteral("Reload|Reloads the active file"));
    a.Add(this, QStringLiteral("CSSSaveFile"), QStringLiteral("Save"), QStringLiteral("Save|Saves the active file"),
          {QKeySequence::Save});
    a.Add(this, QStringLiteral("ReloadFromBakCopy"), QStringLiteral("Reload from \".bak\" copy"),
          QStringLiteral("Reloads from \".bak\" copy"));
    a.Add(this, QStringLiteral("CSSClearProject"), QStringLiteral("Clear Project"),
          QStringLiteral("Clear Project|Deletes all items in the project"));
    a.Add(this, QStringLiteral("ActionOptions"), QStringLiteral("Options..."), QStringLiteral("Options"),
          {key(Qt::CTRL | Qt::SHIFT | Qt::Key_F11)});
    a.Add(this, QStringLiteral("ToolbarsAction"), QStringLiteral("Toolbars"), QStringLiteral("Toolbars|Displays toolbars"),
          {key(Qt::Key_F6)})
        ->setCheckable(true);
    a.Add(this, QStringLiteral("Exit"), QStringLiteral("Exit"), QStringLiteral("Exit|Closes the editor"), {QKeySequence::Quit});
    QAction *preview = a.Add(this, QStringLiteral("ActionPreview"), QStringLiteral("Selector preview"),
                             QStringLiteral("Selector Preview|Displays the selector preview"), {key(Qt::Key_F8)});
    preview->setCheckable(true);
    a.Add(this, QStringLiteral("AboutAction"), QStringLiteral("About..."),
          QStringLiteral("About|Shows the program's name and version"));
    m_actions[QStringLiteral("CSSSort")]->setEnabled(false);
}

void TMainForm::CreateMenus()
{
    m_addMenu = new QMenu(QStringLiteral("Add"), this);
    m_addMenu->setObjectName(QStringLiteral("CSSAddMenu"));
    for (const char *name : {"CSSAddDirectory", "CSSAddFile", "CSSAddMedia", "CSSAddSelector", "CSSAddProperty"})
        m_addMenu->addAction(m_actions[QString::fromLatin1(name)]);
    m_addMenu->addSeparator();
    m_addMenu->addAction(m_actions[QStringLiteral("CSSAddComment")]);

    m_contextMenu = new QMenu(this);
    m_contextMenu->setObjectName(QStringLiteral("CSSContextMenu"));
    m_contextMenu->addMenu(m_addMenu);
    m_contextMenu->addAction(m_actions[QStringLiteral("DeleteAction")]);
    m_contextMenu->addAction(m_actions[QStringLiteral("CSSEdit")]);
    m_contextMenu->addSeparator();
    for (const char *name : {"CopyAction", "PasteAction", "CutAction"})
        m_contextMenu->addAction(m_actions[QString::fromLatin1(name)]);
    QAction *fileSeparator = m_contextMenu->addSeparator();
    fileSeparator->setObjectName(QStringLiteral("FileSeparator"));
    m_contextMenu->addAction(m_actions[QStringLiteral("CSSSaveFile")]);
    m_contextMenu->addAction(m_actions[QStringLiteral("CSSReloadFile")]);
    QAction *importSeparator = m_contextMenu->addSeparator();
    importSeparator->setObjectName(QStringLiteral("ImportSeparator"));
    m_contextMenu->addAction(m_actions[QStringLiteral("ImportFormatMenuItem")]);
    m_contextMenu->addSeparator();
    m_contextMenu->addAction(m_actions[QStringLiteral("ImportantMenuItem")]);

    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    for (const char *name : {"OpenFile", "CSSAddFile", "CSSAddDirectory", "", "CSSSaveFile", "CSSReloadFile",
                             "ReloadFromBakCopy", "", "CSSReplaceFile", "CSSChangeRootDirectory", "", "CSSClearProject", "",
                             "Exit"}) {
        if (*name)
            file->addAction(m_actions[QString::fromLatin1(name)]);
        else
            file->addSeparator();
    }
    QMenu *edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    for (const char *name : {"UndoAction", "RedoAction", "", "CopyAction", "CutAction", "PasteAction", ""})
        *name ? (void)edit->addAction(m_actions[QString::fromLatin1(name)]) : (void)edit->addSeparator();
    edit->addMenu(m_addMenu);
    for (const char *name : {"CSSEdit", "DeleteAction", "CSSDeleteItem", "CSSDeleteContent", "QuickDeleteAction",
                             "QuicklyAddItem", "", "CSSMoveUp", "CSSMoveDown", "CSSSort", "", "CSSFindFirst", "CSSFindItem"})
        *name ? (void)edit->addAction(m_actions[QString::fromLatin1(name)]) : (void)edit->addSeparator();
    QMenu *view = menuBar()->addMenu(QStringLiteral("&View"));
    view->addAction(m_actions[QStringLiteral("FullExpand")]);
    view->addAction(m_actions[QStringLiteral("FullCollapse")]);
    view->addSeparator();
    view->addAction(m_actions[QStringLiteral("ToolbarsAction")]);
    view->addAction(m_actions[QStringLiteral("ActionPreview")]);
    QMenu *tools = menuBar()->addMenu(QStringLiteral("&Tools"));
    tools->addAction(m_actions[QStringLiteral("ActionOptions")]);
    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(m_actions[QStringLiteral("AboutAction")]);
    // Shortcuts of actions that sit in no menu still need a widget that owns them.
    for (const char *name : {"CSSAddValue", "CSSSetFocus", "AddAction", "CSSMediaEdit"})
        addAction(m_actions[QString::fromLatin1(name)]);
}

void TMainForm::CreateToolBar()
{
    m_mainToolBar = addToolBar(QStringLiteral("Main"));
    m_mainToolBar->setObjectName(QStringLiteral("MainToolbar"));
    m_mainToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_mainToolBar->addAction(m_actions[QStringLiteral("OpenFile")]);
    m_mainToolBar->addAction(m_actions[QStringLiteral("CSSSaveFile")]);
    m_mainToolBar->addAction(m_actions[QStringLiteral("CSSReloadFile")]);
    m_mainToolBar->addSeparator();
    auto *addButton = new QToolButton(this);
    addButton->setObjectName(QStringLiteral("AddButton"));
    addButton->setText(QStringLiteral("Add"));
    addButton->setToolTip(QStringLiteral("Add a new item"));
    addButton->setStatusTip(QStringLiteral("Add a new item"));
    addButton->setMenu(m_addMenu);
    addButton->setPopupMode(QToolButton::InstantPopup);
    m_mainToolBar->addWidget(addButton);
    connect(m_actions[QStringLiteral("AddAction")], &QAction::triggered, addButton, &QToolButton::showMenu);
    for (const char *name : {"DeleteAction", "CSSEdit", "", "CopyAction", "CutAction", "PasteAction", "", "CSSMoveUp",
                             "CSSMoveDown", "CSSSort", "FullExpand", "FullCollapse", "", "ToolbarsAction", ""})
        *name ? (void)m_mainToolBar->addAction(m_actions[QString::fromLatin1(name)]) : (void)m_mainToolBar->addSeparator();

    m_searchEdit = new QComboBox(this);
    m_searchEdit->setObjectName(QStringLiteral("SearchEdit"));
    m_searchEdit->setEditable(true);
    m_searchEdit->setInsertPolicy(QComboBox::NoInsert);
    m_searchEdit->setMinimumWidth(160);
    m_searchEdit->setEnabled(false); // the search box works on the code page
    m_mainToolBar->addWidget(m_searchEdit);
    m_mainToolBar->addAction(m_actions[QStringLiteral("CSSFindFirst")]);
    m_searchMenu = new QMenu(this);
    m_searchMenu->setObjectName(QStringLiteral("SearchMenu"));
    for (const char *name : {"MatchCase", "WholeWord", "", "AutoSearch", "AutoFill"}) {
        if (!*name) {
            m_searchMenu->addSeparator();
            continue;
        }
        QString caption = QString::fromLatin1(name);
        caption.replace(QRegularExpression(QStringLiteral("([a-z])([A-Z])")), QStringLiteral("\\1 \\2"));
        QAction *check = m_actions.Add(this, QString::fromLatin1(name), caption);
        check->setCheckable(true);
        m_searchMenu->addAction(check);
    }
    auto *findNext = new QToolButton(this);
    findNext->setObjectName(QStringLiteral("FindNextButton"));
    findNext->setDefaultAction(m_actions[QStringLiteral("CSSFindItem")]);
    findNext->setMenu(m_searchMenu);
    findNext->setPopupMode(QToolButton::MenuButtonPopup);
    m_mainToolBar->addWidget(findNext);
    m_mainToolBar->addSeparator();
    m_mainToolBar->addAction(m_actions[QStringLiteral("ActionOptions")]);
}

void TMainForm::CreatePages()
{
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("MainPageControl"));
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
}

void TMainForm::CreateStatusBar()
{
    const int widths[3] = {290, 100, 100};
    for (int i = 0; i < 3; ++i) {
        m_status[i] = new QLabel(this);
        m_status[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        m_status[i]->setMinimumWidth(widths[i]);
        m_status[i]->setFrameShape(QFrame::StyledPanel);
        if (i < 2)
            statusBar()->addWidget(m_status[i]);
        else
            statusBar()->addWidget(m_status[i], 1);
    }
}

QString TMainForm::StatusText(int panel) const
{
    return panel >= 0 && panel < 3 ? m_status[panel]->text() : QString();
}

bool TMainForm::event(QEvent *event)
{
    // The long part of a hint goes to the third panel, not over the others.
    if (event->type() == QEvent::StatusTip) {
        m_status[2]->setText(static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

bool TMainForm::TreeHasKeyboardFocus() const
{
    const QWidget *focus = QApplication::focusWidget();
    return focus && (focus == m_cssTree || m_cssTree->isAncestorOf(focus));
}

void TMainForm::RunItemCommand(TCommandOutcome (TItemCommands::*command)(TCSSNode *))
{
    {
        // The step ends after Apply, so that redo focuses where the command left the focus.
        TUndoStep step(m_history.get());
        Apply((m_commands.*command)(m_cssTree->FocusedNode()));
    }
    UpdateUndoActions();
}

void TMainForm::ConnectCommands()
{
    auto on = [this](const char *name, auto fn) { connect(m_actions[QString::fromLatin1(name)], &QAction::triggered, this, fn); };
    on("CSSAddSelector", [this] { m_cssTree->setFocus(); RunItemCommand(&TItemCommands::AddSelector); });
    on("CSSAddProperty", [this] { RunItemCommand(&TItemCommands::AddProperty); });
    on("CSSAddValue", [this] { Apply(m_commands.AddValue(m_cssTree->FocusedNode(), m_editBar->ValueEdit()->text().isEmpty())); });
    on("CSSAddComment", [this] { RunItemCommand(&TItemCommands::AddComment); });
    on("CSSAddMedia", [this] { RunItemCommand(&TItemCommands::AddMedia); });
    on("CSSMediaEdit", [this] { RunItemCommand(&TItemCommands::MediaEdit); });
    on("CSSEdit", [this] { RunItemCommand(&TItemCommands::Change); });
    on("TreeEditNode", [this] { RunItemCommand(&TItemCommands::Change); });
    on("CSSDeleteItem", [this] { m_cssTree->setFocus(); RunItemCommand(&TItemCommands::DeleteItem); });
    on("CSSDeleteContent", [this] { m_cssTree->setFocus(); RunItemCommand(&TItemCommands::DeleteContent); });
    on("DeleteAction", [this] { RunItemCommand(&TItemCommands::Delete); });
    on("QuickDeleteAction", [this] {
        if (TreeHasKeyboardFocus())
            RunItemCommand(&TItemCommands::QuickDelete);
    });
    on("QuicklyAddItem", [this] {
        if (TreeHasKeyboardFocus())
            RunItemCommand(&TItemCommands::QuicklyAddItem);
    });
    on("CSSSetFocus", [this] { m_cssTree->setFocus(); });
    on("ImportFormatMenuItem", [this] { RunItemCommand(&TItemCommands::ToggleImport); });
    on("ImportantMenuItem", [this] { RunItemCommand(&TItemCommands::ToggleImportant); });
    on("CSSMoveUp", [this] {
        if (TreeHasKeyboardFocus())
            RunItemCommand(&TItemCommands::MoveUp);
    });
    on("CSSMoveDown", [this] {
        if (TreeHasKeyboardFocus())
            RunItemCommand(&TItemCommands::MoveDown);
    });
    on("CSSSort", [this] {
        RunItemCommand(&TItemCommands::Sort);
        if (m_codePage)
            m_codePage->Refresh(); // the sorted text is what it shows now
    });
    on("FullExpand", [this] { m_cssTree->FullExpand(m_cssTree->FocusedNode()); });
    on("FullCollapse", [this] { m_cssTree->FullCollapse(); });
    on("OpenFile", [this] { OpenFileExecute(); });
    on("CSSAddFile", [this] { AddFileExecute(); });
    on("CSSAddDirectory", [this] { AddDirectoryExecute(); });
    on("CSSChangeRootDirectory", [this] { ReplaceDirectoryExecute(); });
    on("CSSReplaceFile", [this] { ReplaceFileExecute(); });
    on("CSSReloadFile", [this] { ReloadFileExecute(); });
    on("CSSSaveFile", [this] { SaveFileExecute(); });
    on("ReloadFromBakCopy", [this] { ReloadFromBakExecute(); });
    on("CSSClearProject", [this] { ClearProjectExecute(); });
    on("Exit", [this] { close(); });
    on("ActionOptions", [this] { ShowOptions(); });

    connect(m_cssTree, &TCSSTree::FocusedChanged, this, [this](TCSSNode *node) {
        if (TreeHasKeyboardFocus())
            m_actions[QStringLiteral("CSSSort")]->setEnabled(node != nullptr);
        RebuildFocusContext(false);
    });
    connect(m_cssTree, &TCSSTree::LabelDoubleClicked, this, [this] { RunItemCommand(&TItemCommands::Change); });
    connect(m_cssTree, &TCSSTree::RightClicked, this,
            [this](const QPoint &pos, THitPart part, TCSSNode *node) { ShowContextMenu(pos, static_cast<int>(part), node); });
    // "Sort Item" follows the tree's keyboard focus.
    m_focusConnection = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        const bool inTree = now && (now == m_cssTree || m_cssTree->isAncestorOf(now));
        m_actions[QStringLiteral("CSSSort")]->setEnabled(inTree && m_cssTree->FocusedNode());
        UpdateUndoActions();
    });
}

void TMainForm::ShowContextMenu(const QPoint &pos, int part, TCSSNode *node)
{
    TCSSNode *focused = m_cssTree->FocusedNode();
    const auto hit = static_cast<THitPart>(part);
    if (focused && hit == THitPart::hpButton)
        return;
    if (!focused || !node || hit == THitPart::hpNowhere) {
        m_addMenu->popup(pos);
        return;
    }
    if (hit == THitPart::hpIcon) {
        // The desktop's actions for the item's file in place of a shell menu.
        const QString path = ToQ(ItemPath(node));
        if (path.isEmpty())
            return;
        QMenu menu(this);
        menu.setObjectName(QStringLiteral("FileIconMenu"));
        menu.addAction(QStringLiteral("Open"), this, [path] { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); });
        menu.addAction(QStringLiteral("Open Containing Folder"), this,
                       [path] { QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath())); });
        menu.addAction(QStringLiteral("Copy Path"), this, [path] { QGuiApplication::clipboard()->setText(path); });
        menu.exec(pos);
        m_cssTree->RefreshNode(node);
        return;
    }
    const TContextMenuState state = TItemCommands::ContextMenu(focused);
    for (const char *name : {"CSSSaveFile", "CSSReloadFile"})
        m_actions[QString::fromLatin1(name)]->setEnabled(state.FileEntries);
    // A modified file can be saved from any of its items.
    if (m_context.File && m_context.File->Data.Status == fsModified)
        m_actions[QStringLiteral("CSSSaveFile")]->setEnabled(true);
    QAction *import = m_actions[QStringLiteral("ImportFormatMenuItem")];
    import->setEnabled(state.ImportEnabled);
    import->setChecked(state.ImportChecked);
    QAction *important = m_actions[QStringLiteral("ImportantMenuItem")];
    important->setEnabled(state.ImportantEnabled);
    important->setChecked(state.ImportantChecked);
    const QRect rect = m_cssTree->visualRect(m_model->IndexOf(focused));
    m_contextMenu->exec(m_cssTree->viewport()->mapToGlobal(QPoint(rect.left(), rect.bottom() + 1)));
    for (const char *name : {"CSSSaveFile", "CSSReloadFile"})
        m_actions[QString::fromLatin1(name)]->setEnabled(true);
}

void TMainForm::Apply(const TCommandOutcome &outcome)
{
    if (outcome.Expand)
        m_cssTree->ExpandNode(outcome.Expand);
    if (outcome.Repaint)
        m_cssTree->RefreshNode(outcome.Repaint);
    if (outcome.SetFocus)
        m_cssTree->FocusNode(outcome.Focus);
    if (outcome.RebuildFocus)
        RebuildFocusContext(true);
    if (outcome.Page != TPage::pgNone) {
        const int page = static_cast<int>(outcome.Page) - 1;
        m_pages->setCurrentIndex(page);
        if (outcome.ValuePage != TValuePage::vpNone) {
            m_choosingValuePage = true;
            m_valuePages->setCurrentIndex(static_cast<int>(outcome.ValuePage) - 1);
            m_choosingValuePage = false;
        }
    }
    if (outcome.Field != TEditField::efNone)
        m_editBar->FocusField(outcome.Field);
    if (outcome.HandOver == THandOver::hoReplaceDirectory)
        ReplaceDirectoryExecute();
    else if (outcome.HandOver == THandOver::hoReplaceFile)
        ReplaceFileExecute();
    UpdateStatusBar();
}

void TMainForm::RebuildFocusContext(bool force)
{
    const TFocusContext next = DeriveFocusContext(m_cssTree->FocusedNode());
    if (!force && next == m_context)
        return;
    const bool fileChanged = force || next.File != m_context.File || next.Directory != m_context.Directory;
    const bool styleChanged = next.Style != m_context.Style;
    m_context = next;
    if (styleChanged && m_context.Style && !m_context.Style->ContentLoaded())
        LoadContent(m_context.Style);
    if (fileChanged || m_tree.IsEmpty())
        UpdateCaption();
    UpdateStatusBar();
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

void TMainForm::UpdateStatusBar()
{
    if (m_context.File) {
        m_status[0]->setText(ToQ(FileNamePart(ItemPath(m_context.File))));
        m_status[1]->setText(ToQ(vemora::StatusText(m_context.File->Data.Status)));
    } else {
        m_status[0]->clear();
        m_status[1]->clear();
    }
    UpdateCaption();
    UpdateUndoActions();
}

void TMainForm::LoadContent(TCSSNode *node)
{
    if (!node || node->IsRoot() || !m_iconsLoaded)
        return;
    const std::string error = m_files.LoadFileContent(node);
    if (!error.empty())
        ReportError(error);
    UpdateStatusBar();
}

void TMainForm::ReportError(const std::string &error)
{
    QMessageBox::warning(this, kAppTitle, ToQ(error));
}

QString TMainForm::StartFolder() const
{
    const QString folder = ToQ(FolderPath(m_cssTree->FocusedNode()));
    return folder.isEmpty() ? m_documentsFolder : folder;
}

namespace {

const QString kOpenFilters = QStringLiteral(
    "All support files (*.css *.xml *.xhtml *.svg *.htm *.html);;CSS (*.css);;XML (*.xml *.xhtml *.svg);;"
    "HTML (*.html *.htm);;All files (*)");

std::vector<std::string> ToPaths(const QStringList &list)
{
    std::vector<std::string> paths;
    for (const QString &path : list)
        paths.push_back(FromQ(path));
    return paths;
}

} // namespace

void TMainForm::OpenArgument(const QString &path)
{
    const QFileInfo info(path);
    const QString absolute = info.absoluteFilePath();
    TCSSNode *item = nullptr;
    if (info.isDir()) {
        item = m_files.AddFolderItem(FromQ(absolute));
    } else {
        TItemResult result = m_files.AddFileItem(FromQ(absolute), nullptr);
        if (!result.Error.empty())
            ReportError(result.Error);
        item = result.Item;
    }
    if (item) {
        m_cssTree->FocusNode(item);
        m_cssTree->setFocus();
        RebuildFocusContext(true);
        LoadContent(item);
    }
}

void TMainForm::DropPaths(const QStringList &paths)
{
    // Each next path goes under the parent of the item made for the one before it.
    TCSSNode *target = nullptr;
    TCSSNode *last = nullptr;
    m_tree.Watch(&target);
    m_tree.Watch(&last);
    for (const QString &path : paths) {
        const QFileInfo info(path);
        TCSSNode *item = nullptr;
        if (info.isDir()) {
            item = m_files.AddFolderItem(FromQ(info.absoluteFilePath()));
        } else {
            TItemResult result = m_files.AddFileItem(FromQ(info.absoluteFilePath()), target);
            if (!result.Error.empty())
                ReportError(result.Error);
            item = result.Item;
        }
        if (item) {
            last = item;
            target = item->Parent();
        }
    }
    if (last) {
        m_cssTree->FocusNode(last);
        m_cssTree->setFocus();
        RebuildFocusContext(true);
    }
    m_tree.Unwatch(&target);
    m_tree.Unwatch(&last);
}

void TMainForm::AddChosenFiles(const QString &title, TCSSNode *target)
{
    const QStringList files = QFileDialog::getOpenFileNames(this, title, StartFolder(), kOpenFilters);
    if (files.isEmpty())
        return;
    const std::vector<TItemResult> results = m_files.AddPaths(target, ToPaths(files));
    for (const TItemResult &result : results)
        if (!result.Error.empty())
            ReportError(result.Error);
    if (!results.empty() && results.back().Item) {
        m_cssTree->FocusNode(results.back().Item);
        RebuildFocusContext(true);
    }
}

// "Open..." makes new top-level folders; "Add File..." adds into the focused item's file
// or folder.
void TMainForm::OpenFileExecute() { AddChosenFiles(QStringLiteral("Open File"), m_tree.Root()); }

void TMainForm::AddFileExecute() { AddChosenFiles(QStringLiteral("Add File"), m_cssTree->FocusedNode()); }

namespace {

// The folder chooser: an existing folder, starting where the command says, with the
// command's word on its OK button.
QString ChooseFolder(QWidget *parent, const QString &start, const QString &okCaption)
{
    QFileDialog dialog(parent, QStringLiteral("Choose Folder"), start);
    dialog.setObjectName(QStringLiteral("FolderDialog"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setLabelText(QFileDialog::Accept, okCaption);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

} // namespace

void TMainForm::AddDirectoryExecute()
{
    const QString folder = ChooseFolder(this, StartFolder(), QStringLiteral("Add"));
    if (folder.isEmpty())
        return;
    if (TCSSNode *item = m_files.AddFolderItem(FromQ(folder)))
        m_cssTree->FocusNode(item);
    m_cssTree->setFocus();
    RebuildFocusContext(true);
}

void TMainForm::ReplaceDirectoryExecute()
{
    TCSSNode *folder = m_context.Directory;
    if (!folder)
        return;
    m_cssTree->FocusNode(folder);
    const QString chosen = ChooseFolder(this, ToQ(FolderPath(folder)), QStringLiteral("Change"));
    if (chosen.isEmpty() || !m_context.Directory)
        return;
    m_files.CSSChangeRootDirectory(folder, FromQ(chosen));
    TProjectTree::Walk(folder, [](TCSSNode *n) {
        if (InSet(FileAndFolderKinds, n->Data.Kind))
            n->Data.ImageIndex = kImageNotComputed;
        return true;
    });
    folder->Data.ImageIndex = kImageNotComputed;
    m_cssTree->viewport()->update();
    m_cssTree->FocusNode(folder);
    m_cssTree->setFocus();
    RebuildFocusContext(true);
}

void TMainForm::ReplaceFileExecute()
{
    TCSSNode *file = m_context.File;
    if (!file)
        return;
    const QString path = ToQ(ItemPath(file));
    const QString chosen = QFileDialog::getOpenFileName(this, QStringLiteral("Change File"), path, kOpenFilters);
    if (chosen.isEmpty() || !m_context.File)
        return;
    m_files.CSSReplaceFile(file, FromQ(chosen));
    m_cssTree->RefreshNode(file);
    RebuildFocusContext(true);
}

void TMainForm::ReloadFileExecute()
{
    TCSSNode *file = m_context.File;
    if (!file)
        return;
    m_cssTree->FocusNode(file);
    m_history->Forget(file); // the text on disk is where a new history starts
    if (const std::string error = m_files.CSSReloadFile(file); !error.empty())
        ReportError(error);
    m_cssTree->ExpandNode(m_context.File);
    RebuildFocusContext(true);
}

bool TMainForm::SaveItem(TCSSNode *node)
{
    // A typing burst ends with the save, so the history knows which of its texts is on disk.
    m_history->CloseBurst();
    const TSaveResult result = m_files.SaveFileItem(node, false);
    if (!result.Error.empty()) {
        QMessageBox::critical(this, kAppTitle, ToQ(result.Error));
        UpdateStatusBar();
        return false;
    }
    m_cssTree->RefreshNode(node);
    UpdateStatusBar();
    return true;
}

void TMainForm::SaveFileExecute()
{
    if (m_context.File)
        SaveItem(m_context.File);
}

void TMainForm::ReloadFromBakExecute()
{
    TCSSNode *file = m_context.File;
    if (!file)
        return;
    m_cssTree->FocusNode(file);
    m_history->Forget(file);
    if (const std::string error = m_files.ReloadFromBakCopy(file); !error.empty())
        ReportError(error);
    m_cssTree->ExpandNode(m_context.File);
    RebuildFocusContext(true);
}

void TMainForm::ClearProjectExecute()
{
    if (!m_files.CSSClearProject())
        return;
    m_cssTree->FocusNode(nullptr);
    m_cssTree->setFocus();
    RebuildFocusContext(true);
}

TCSSNode *TMainForm::EnsureCurrentStyle(TCSSNode *focused)
{
    TItemResult result = m_files.EnsureCurrentStyle(focused);
    if (!result.Error.empty())
        ReportError(result.Error);
    if (result.Item)
        m_cssTree->ExpandNode(result.Item);
    return result.Item;
}

TCSSNode *TMainForm::AddFolderItem(std::string_view path) { return m_files.AddFolderItem(path); }

TCSSNode *TMainForm::AddStyleSheet(TCSSNode *target)
{
    TItemResult result = m_files.AddFileItem("", target, TAttachMode::amAddChildLast, nkCSSFile);
    if (!result.Error.empty())
        ReportError(result.Error);
    return result.Item;
}

std::string TMainForm::DocumentsFolder() { return FromQ(m_documentsFolder); }

std::optional<std::string> TMainForm::EditorText(const TCSSNode *item) { return m_codePage->EditorText(item); }

void TMainForm::ConnectEditing()
{
    m_history = std::make_unique<TUndoHistory>(m_tree, m_files, [this] { return m_cssTree->FocusedNode(); });
    m_editBar->SetHistory(m_history.get());
    connect(this, &TMainForm::FocusContextChanged, m_editBar, [this] { m_editBar->Refresh(m_context); });
    connect(m_pages, &QTabWidget::currentChanged, m_editBar, [this] { m_editBar->Refresh(m_context); });
    connect(m_editBar, &TEditBar::TreeEdited, this, &TMainForm::UpdateStatusBar);
    connect(m_editBar, &TEditBar::SelectorsWanted, this, [this] { m_pages->setCurrentIndex(0); });
    connect(m_editBar, &TEditBar::PropertiesWanted, this, [this] { m_pages->setCurrentIndex(1); });
    // The quick toolbars stand above the selector and property spaces.
    m_quick = new TQuickToolbars(m_tree, *this, *m_cssTree, m_icons, m_dataFolder, this);
    m_quick->SetHistory(m_history.get());
    for (const auto &[page, bar] : {std::pair{QStringLiteral("SelectorsPage"), static_cast<QToolBar *>(m_quick->Selectors())},
                                    std::pair{QStringLiteral("PropertiesPage"), static_cast<QToolBar *>(m_quick->Properties())}})
        if (QWidget *widget = m_pages->findChild<QWidget *>(page))
            if (auto *box = qobject_cast<QBoxLayout *>(widget->layout()))
                box->insertWidget(0, bar);
    connect(m_actions[QStringLiteral("ToolbarsAction")], &QAction::toggled, m_quick, &TQuickToolbars::SetShown);
    connect(this, &TMainForm::FocusContextChanged, m_quick, [this] { m_quick->Refresh(m_context); });
    connect(m_editBar, &TEditBar::TreeEdited, m_quick, [this] { m_quick->Refresh(m_context); });
    connect(m_quick, &TQuickToolbars::TreeEdited, this, [this] { RebuildFocusContext(true); });
    m_transfer = new TClipboardTransfer(m_tree, m_files, *this, *m_cssTree, this);
    m_transfer->SetApply([this](const TCommandOutcome &outcome) { Apply(outcome); });
    m_transfer->SetBracket([this](const std::function<void()> &run) {
        {
            TUndoStep step(m_history.get());
            run();
        }
        UpdateUndoActions();
    });
    connect(m_transfer, &TClipboardTransfer::Error, this, [this](const QString &error) { ReportError(FromQ(error)); });
    connect(m_actions[QStringLiteral("CopyAction")], &QAction::triggered, m_transfer, &TClipboardTransfer::Copy);
    connect(m_actions[QStringLiteral("CutAction")], &QAction::triggered, m_transfer, &TClipboardTransfer::Cut);
    connect(m_actions[QStringLiteral("PasteAction")], &QAction::triggered, m_transfer, &TClipboardTransfer::Paste);
    connect(m_actions[QStringLiteral("CSSCopyItem")], &QAction::triggered, m_transfer, &TClipboardTransfer::CopyItem);
    connect(m_actions[QStringLiteral("CSSCopyContent")], &QAction::triggered, m_transfer, &TClipboardTransfer::CopyContent);
    connect(m_actions[QStringLiteral("UndoAction")], &QAction::triggered, this, [this] { UndoExecute(false); });
    connect(m_actions[QStringLiteral("RedoAction")], &QAction::triggered, this, [this] { UndoExecute(true); });
}

// Text fields other than the edit bar's and the code view undo their own typing; the
// tree, the edit bar and whatever else has the focus undo the current file's last step.
void TMainForm::UndoExecute(bool redo)
{
    QWidget *focus = QApplication::focusWidget();
    if (focus && !m_editBar->isAncestorOf(focus)) {
        if (QLineEdit *line = TClipboardTransfer::TextField(focus)) {
            redo ? line->redo() : line->undo();
            return;
        }
        for (QWidget *w = focus; w; w = w->parentWidget())
            if (auto *editor = qobject_cast<QsciScintilla *>(w)) {
                redo ? editor->redo() : editor->undo();
                return;
            }
    }
    const TUndoHistory::TResult result = redo ? m_history->Redo() : m_history->Undo();
    if (!result.Done)
        return;
    m_cssTree->ExpandNode(result.File);
    m_cssTree->FocusNode(result.Focus);
    RebuildFocusContext(true);
    if (m_codePage)
        m_codePage->Refresh();
}

void TMainForm::UpdateUndoActions()
{
    if (!m_history)
        return;
    QWidget *focus = QApplication::focusWidget();
    const bool ownUndo = focus && !m_editBar->isAncestorOf(focus)
                      && (TClipboardTransfer::TextField(focus) || (m_codePage && m_codePage->isAncestorOf(focus)));
    m_actions[QStringLiteral("UndoAction")]->setEnabled(ownUndo || m_history->CanUndo());
    m_actions[QStringLiteral("RedoAction")]->setEnabled(ownUndo || m_history->CanRedo());
}

void TMainForm::ConnectCodePage()
{
    // The code page follows the focus while it is shown, and the search box works on it.
    connect(this, &TMainForm::FocusContextChanged, m_codePage, &TCodePage::Refresh);
    connect(m_pages, &QTabWidget::currentChanged, this, [this] {
        const bool code = m_codePage && m_pages->currentWidget() == m_codePage;
        m_searchEdit->setEnabled(code);
        if (code)
            m_codePage->Refresh();
    });
    connect(m_codePage, &TCodePage::FocusContextWanted, this, &TMainForm::RebuildFocusContext);
    connect(m_codePage, &TCodePage::TreeEdited, this, &TMainForm::UpdateStatusBar);
    connect(m_codePage, &TCodePage::StatusMessage, m_status[2], &QLabel::setText);
    connect(m_codePage, &TCodePage::ShowWanted, this, [this] { m_pages->setCurrentWidget(m_codePage); });
    connect(m_codePage, &TCodePage::FilesDropped, this, &TMainForm::DropPaths);
    m_codePage->AttachSearch(m_searchEdit, m_actions[QStringLiteral("MatchCase")], m_actions[QStringLiteral("WholeWord")],
                             m_actions[QStringLiteral("AutoSearch")], m_actions[QStringLiteral("AutoFill")]);
    addActions(m_codePage->WindowActions());
    connect(m_actions[QStringLiteral("CSSFindFirst")], &QAction::triggered, this, [this] {
        if (m_pages->currentWidget() == m_codePage)
            m_codePage->FindFirst();
    });
    connect(m_actions[QStringLiteral("CSSFindItem")], &QAction::triggered, this, [this] {
        if (m_pages->currentWidget() == m_codePage)
            m_codePage->FindNext();
    });
}

void TMainForm::ConnectSpaces()
{
    // The spaces follow the focus; what they change is shown in the status and the tree.
    connect(this, &TMainForm::FocusContextChanged, this, [this] {
        m_selectorPage->Refresh();
        m_propertyPage->Refresh();
        const TCSSNode *property = m_context.Property;
        m_setsPage->SetValueField(property != nullptr, property ? ToQ(property->Data.Value.View()) : QString());
    });
    m_spaceHost->Load = [this](TCSSNode *item) { LoadContent(item); };
    connect(m_spaceHost, &TSpaceHost::ErrorReported, this, [this](const QString &text) { ReportError(FromQ(text)); });
    // Values chosen in the spaces take the value road through the edit bar.
    connect(m_spaceHost, &TSpaceHost::ValueEditWanted, m_editBar, [this](const QString &text) { m_editBar->PutValue(text); });
    m_spaceHost->PropertyEdit = [this] { return m_editBar->PropertyText(); };
    connect(m_editBar, &TEditBar::ValueChanged, m_setsPage,
            [this](const QString &value) { m_setsPage->SetValueField(m_context.Property != nullptr, value); });
    m_quick->SetSpaceChecks(
        [this](std::string_view name, std::string_view, bool checked) { return m_selectorPage->CheckByName(name, checked); },
        [this](std::string_view name, std::string_view value, bool checked) {
            return m_propertyPage->CheckByName(name, value, checked);
        });
    for (TSpacePage *page : std::initializer_list<TSpacePage *>{m_selectorPage, m_propertyPage, m_setsPage}) {
        page->SetHistory(m_history.get());
        connect(page, &TSpacePage::ProjectChanged, this, [this] {
            UpdateStatusBar();
            m_quick->Refresh(m_context);
        });
        connect(page, &TSpacePage::StatusMessage, m_status[2], &QLabel::setText);
        connect(page, &TSpacePage::ErrorReported, this, [this](const QString &text) { ReportError(FromQ(text)); });
    }
    connect(m_setsPage, &TValueSetsPage::Edited, m_propertyPage, &TPropertyPage::Refresh);
    connect(m_valuesCommands, &TValuesCommands::ValuesChanged, this, [this](TSpaceTree *tree) {
        if (tree == m_propertyPage->Tree())
            m_propertyPage->Refresh();
        else
            m_setsPage->Refresh();
    });
    connect(m_valuesCommands, &TValuesCommands::ErrorReported, this,
            [this](const QString &text) { ReportError(FromQ(text)); });

    m_treeDrops = new TCSSTreeDrops(*m_cssTree, m_files, this);
    m_treeDrops->SetHistory(m_history.get());
    m_treeDrops->DraggedThemeItem = [this](TDragSource source) -> TThemeNode * {
        switch (source) {
        case TDragSource::dsSelectors: return m_selectorPage->Tree()->FocusedNode();
        case TDragSource::dsProperties: return m_propertyPage->Tree()->FocusedNode();
        case TDragSource::dsValues: return m_setsPage->Tree()->FocusedNode();
        default: return nullptr;
        }
    };
    connect(m_treeDrops, &TCSSTreeDrops::Dropped, this, [this] { RebuildFocusContext(true); });
    connect(m_treeDrops, &TCSSTreeDrops::ErrorReported, this, [this](const QString &text) { ReportError(FromQ(text)); });

    // Find First and Find Next look for the focused item in the space shown; showing a
    // space's page looks for it at once.
    connect(m_actions[QStringLiteral("CSSFindFirst")], &QAction::triggered, this, [this] { FindInSpace(true, false); });
    connect(m_actions[QStringLiteral("CSSFindItem")], &QAction::triggered, this, [this] { FindInSpace(false, true); });
    connect(m_pages, &QTabWidget::currentChanged, this, [this] { FindInSpace(true, false); });
}

void TMainForm::FindInSpace(bool fromStart, bool next)
{
    std::optional<QString> text;
    QWidget *page = m_pages->currentWidget();
    if (page == m_selectorPage)
        text = m_selectorPage->Find(fromStart, next, true);
    else if (page == m_propertyPage)
        text = m_propertyPage->Find(fromStart, next, true);
    else if (page == m_valuePages->parentWidget() && m_valuePages->currentWidget() == m_setsPage)
        m_setsPage->Find(fromStart, next, true);
    else
        return;
    if (text && !text->isEmpty()) {
        m_searchEdit->setEditText(*text);
        if (m_searchEdit->findText(*text) < 0)
            m_searchEdit->addItem(*text);
    }
}

void TMainForm::ConnectPreview()
{
    // Both previews follow the focus: the rule being edited, the document and the style
    // container around the focused item; the page works while it is the one shown.
    connect(this, &TMainForm::FocusContextChanged, this, [this] {
        if (m_selectorPreview && m_previewPage) {
            m_selectorPreview->SetRule(m_context.Selector);
            m_previewPage->SetContext(m_context.Document, m_context.Style);
        }
    });
    connect(m_pages, &QTabWidget::currentChanged, this, [this] {
        if (m_previewPage) // not while the window goes
            m_previewPage->SetShown(m_pages->currentWidget() == m_previewPage);
    });
    connect(m_actions[QStringLiteral("ActionPreview")], &QAction::toggled, m_selectorPreview,
            &TSelectorPreviewPanel::SwitchPreview);
    connect(m_previewPage, &TPreviewPage::FilesSaved, this, [this](const QStringList &errors) {
        for (const QString &error : errors)
            ReportError(FromQ(error));
        m_cssTree->viewport()->update();
        UpdateStatusBar();
    });
    connect(m_actions[QStringLiteral("AboutAction")], &QAction::triggered, this, &TMainForm::ShowAbout);
}

void TMainForm::ShowAbout()
{
    TAboutEffectForm about(m_dataFolder, this);
    about.exec();
}

void TMainForm::ConnectPickers()
{
    connect(this, &TMainForm::FocusContextChanged, this, &TMainForm::UpdatePickers);
    connect(m_editBar, &TEditBar::ValueChanged, this, &TMainForm::UpdatePickers);
    connect(m_valuePages, &QTabWidget::currentChanged, this, &TMainForm::ValuePageChanged);
    connect(m_colorPage, &TColorPage::ValuePicked, this, &TMainForm::PutPickedValue);
    connect(m_filePage, &TFilePage::ValuePicked, this, &TMainForm::PutPickedValue);
    connect(m_fontPage, &TFontPage::ValuePicked, this, &TMainForm::PutPickedValue);
}

void TMainForm::UpdatePickers()
{
    const QString name = m_editBar->PropertyText();
    const QString value = m_editBar->ValueEdit()->text();
    // From the focused item itself: a value put in may have just made its rule.
    TCSSNode *focused = m_cssTree->FocusedNode();
    const TFocusContext context = DeriveFocusContext(focused);
    const TCSSNode *style = context.Style ? context.Style : focused;
    const TCSSNode *file = context.File ? context.File : focused;
    m_colorPage->SetFields(name, value, context.Selector);
    m_fontPage->SetFields(name, value);
    m_filePage->SetFields(name, value, ToQ(FolderPath(style)), ToQ(FolderPath(file)));
}

void TMainForm::ValuePageChanged(int index)
{
    const auto page = static_cast<TValuePage>(index + 1);
    if (!m_choosingValuePage) {
        // A page brings a declaration it edits into focus, if the rule has one.
        TCSSNode *focused = m_cssTree->FocusedNode();
        TCSSNode *fitting = FittingItem(focused, page);
        if (fitting && fitting != focused) {
            m_cssTree->FocusNode(fitting);
            RebuildFocusContext(true);
        }
    }
    UpdatePickers();
    if (page == TValuePage::vpColors)
        m_colorPage->Synchronise();
    else if (page == TValuePage::vpFiles)
        m_filePage->Synchronise();
    else if (page == TValuePage::vpFonts)
        m_fontPage->Synchronise();
}

void TMainForm::PutPickedValue(const QString &value, const QString &defaultProperty)
{
    m_editBar->PutValue(value, defaultProperty);
}

bool TMainForm::Confirm(std::string_view) { return m_clearForm->exec() == QDialog::Accepted; }

TSaveAnswer TMainForm::AskSaveFile(TCSSNode *file)
{
    // The file asked about is the current one while the question shows.
    m_cssTree->FocusNode(file);
    RebuildFocusContext(true);
    QCoreApplication::processEvents();
    const int answer = AskSaveChanges(ToQ(ItemPath(file)));
    return answer == QMessageBox::Yes  ? TSaveAnswer::saYes
           : answer == QMessageBox::No ? TSaveAnswer::saNo
                                       : TSaveAnswer::saCancel;
}

std::int32_t TMainForm::ItemIcon(const TCSSNode *) { return kImageNotComputed; }

std::int32_t TMainForm::SelectorIcon(std::string_view name)
{
    return m_iconsLoaded ? m_icons.Cache().SelectorIcon(name) : kImageNotComputed;
}

void TMainForm::ContentLoaded(TCSSNode *item)
{
    if (item == m_cssTree->FocusedNode() || FindOwner(m_cssTree->FocusedNode(), FileKinds) == item)
        RebuildFocusContext(true);
}

void TMainForm::Select(TCSSNode *item) { m_cssTree->FocusNode(item); }

void TMainForm::Expand(TCSSNode *item) { m_cssTree->ExpandNode(item); }

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_activated) {
        m_activated = true;
        // After the window is on screen, so that it shows while the rest loads.
        QTimer::singleShot(0, this, &TMainForm::FirstActivation);
    }
}

void TMainForm::LoadThemes()
{
    // Errors of the knowledge files are not reported at start; a broken theme stays empty.
    (void)LoadThemeIndex(m_selectorThemes, TThemeSpace::tsSelectors);
    (void)LoadThemeIndex(m_propertyThemes, TThemeSpace::tsProperties);
}

void TMainForm::SaveThemeIndexes()
{
    // In this order, and an error stops the rest without a word, as at any exit.
    if (!SaveThemeIndex(m_selectorThemes, TThemeSpace::tsSelectors).empty())
        return;
    if (!SaveThemeIndex(m_propertyThemes, TThemeSpace::tsProperties).empty())
        return;
    if (m_setsPage && m_setsPage->Loaded())
        (void)SaveThemeIndex(m_valueThemes, TThemeSpace::tsValues);
}

void TMainForm::FirstActivation()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    LoadThemes();
    if (!m_iconsLoaded) {
        m_icons.LoadIcons(m_dataFolder);
        m_iconsLoaded = true;
        m_files.SetIconsLoaded(true);
        m_selectorPreview->FillEngineChooser();
        m_previewPage->FillEngineChooser();
    }
    for (TThemeTree *tree : {&m_selectorThemes, &m_propertyThemes}) {
        const TThemeSpace space = tree == &m_selectorThemes ? TThemeSpace::tsSelectors : TThemeSpace::tsProperties;
        tree->BeginUpdate();
        for (TThemeNode *root : tree->Root()->Children())
            (void)ReadThemeFile(*tree, root, space);
        tree->EndUpdate();
    }
    QApplication::restoreOverrideCursor();
    m_cssTree->setFocus();
    if (TCSSNode *focused = m_cssTree->FocusedNode())
        LoadContent(focused);
    // The quick toolbars as the action says, built now that their icons are there.
    m_quick->SetShown(m_actions[QStringLiteral("ToolbarsAction")]->isChecked());
    m_cssTree->viewport()->update();
    m_selectorPage->Refresh();
    m_propertyPage->Refresh();
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    // Each modified file in tree order: Yes saves, No goes on, Cancel keeps the window.
    std::vector<TCSSNode *> modified;
    TProjectTree::Walk(m_tree.Root(), [&](TCSSNode *node) {
        if (IsFileKind(node->Data.Kind) && node->Data.Status == fsModified)
            modified.push_back(node);
        return true;
    });
    for (TCSSNode *node : modified) {
        const TSaveAnswer answer = AskSaveFile(node);
        if (answer == TSaveAnswer::saCancel) {
            event->ignore();
            return;
        }
        if (answer == TSaveAnswer::saYes && !SaveItem(node)) {
            event->ignore();
            return;
        }
    }
    SaveWindowState();
    event->accept();
}

void TMainForm::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent *event)
{
    QStringList paths;
    for (const QUrl &url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    if (!paths.isEmpty()) {
        event->acceptProposedAction();
        DropPaths(paths);
    }
}

void TMainForm::LoadWindowState()
{
    QSettings settings(QStringLiteral("Vemora"), QStringLiteral("Storage"));
    settings.beginGroup(QStringLiteral("Main"));
    restoreGeometry(settings.value(QStringLiteral("Geometry")).toByteArray());
    restoreState(settings.value(QStringLiteral("State")).toByteArray());
    if (auto *splitter = findChild<QSplitter *>(QStringLiteral("MainSplitter")))
        splitter->restoreState(settings.value(QStringLiteral("Splitter")).toByteArray());
    for (const char *name : {"AutoSearch", "AutoFill", "MatchCase", "WholeWord"})
        m_actions[QString::fromLatin1(name)]->setChecked(
            ReadBool(settings, QString::fromLatin1(name) + QStringLiteral(".Checked"), false));
    m_codePage->LoadState(settings);
}

void TMainForm::SaveWindowState()
{
    QSettings settings(QStringLiteral("Vemora"), QStringLiteral("Storage"));
    settings.beginGroup(QStringLiteral("Main"));
    settings.setValue(QStringLiteral("Geometry"), saveGeometry());
    settings.setValue(QStringLiteral("State"), saveState());
    if (auto *splitter = findChild<QSplitter *>(QStringLiteral("MainSplitter")))
        settings.setValue(QStringLiteral("Splitter"), splitter->saveState());
    for (const char *name : {"AutoSearch", "AutoFill", "MatchCase", "WholeWord"})
        settings.setValue(QString::fromLatin1(name) + QStringLiteral(".Checked"),
                          m_actions[QString::fromLatin1(name)]->isChecked() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    m_codePage->SaveState(settings);
}

std::optional<std::string> TMainForm::AskComment(std::string_view text, std::string_view okCaption)
{
    m_commentDialog->SetText(ToQ(text));
    m_commentDialog->OkButton()->setText(ToQ(okCaption));
    if (m_commentDialog->exec() != QDialog::Accepted)
        return std::nullopt;
    return FromQ(m_commentDialog->Text());
}

std::optional<std::string> TMainForm::AskMedia(std::string_view text, std::string_view okCaption)
{
    m_mediaForm->SetText(ToQ(text));
    m_mediaForm->SetOkCaption(ToQ(okCaption));
    if (m_mediaForm->exec() != QDialog::Accepted)
        return std::nullopt;
    return FromQ(m_mediaForm->Text());
}

std::optional<std::string> TMainForm::AskText(std::string_view title, std::string_view prompt, std::string_view text)
{
    bool ok = false;
    const QString answer = QInputDialog::getText(this, ToQ(title), ToQ(prompt), QLineEdit::Normal, ToQ(text), &ok);
    if (!ok)
        return std::nullopt;
    return FromQ(answer);
}

std::optional<int> TMainForm::AskChoice(TChoiceForm form, bool firstEnabled, bool secondEnabled)
{
    TChooseForm *dialog = form == TChoiceForm::cfDelete ? static_cast<TChooseForm *>(m_deleteForm)
        : form == TChoiceForm::cfCopy                 ? static_cast<TChooseForm *>(m_copyForm)
        : form == TChoiceForm::cfCut                  ? static_cast<TChooseForm *>(m_cutForm)
                                                      : static_cast<TChooseForm *>(m_pasteForm);
    dialog->Enable(firstEnabled, secondEnabled);
    if (dialog->exec() != QDialog::Accepted || dialog->Choice() < 0)
        return std::nullopt;
    return dialog->Choice();
}

int RunEditor(QApplication &app)
{
    app.setApplicationName(QStringLiteral("Vemora"));
    app.setOrganizationName(QStringLiteral("Vemora"));
    app.setApplicationDisplayName(kAppTitle);
    const QString data = FindDataFolder(QCoreApplication::applicationDirPath());
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    app.setWindowIcon(QIcon::fromTheme(QStringLiteral("vemora"), QIcon(data + QStringLiteral("/Desktop/vemora.svg"))));
    app.setDesktopFileName(QStringLiteral("vemora"));
    TMainForm window(data, documents);
    // Once the windows exist and before the loop runs, as the prompt may be shown.
    RunAssociationCheck(TDesktopAssociation(data));
    window.show();
    const QStringList args = app.arguments();
    if (args.size() > 1)
        QTimer::singleShot(0, &window, [&window, path = args.at(1)] { window.OpenArgument(path); });
    return app.exec();
}

} // namespace vemora
