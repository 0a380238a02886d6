/*
 * Keeps one editor in step with the focused item of the tree, in both directions. Refresh writes
 * the item as text into the editor; a user edit comes back through UserEdited to ReReadShown,
 * which reads the text into the tree. m_shown is the item the text belongs to, m_stale says the
 * tree has changed since, m_inStep allows reading back just the edited part, and m_busy masks tree
 * notifications while the page itself changes the tree. Commands that rewrite the text flush a
 * waiting edit first, then replace and read again inside AsStep.
 */
#include "gui/code/codepage.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/code/codeview.h"
#include "core/files/projectfiles.h"
#include "core/text/csswriter.h"
#include "core/text/markupdocument.h"
#include "gui/code/clearoptionsform.h"
#include "gui/code/codeeditor.h"
#include "gui/model/csstree.h"
#include "gui/settings/desktopoptions.h"

namespace vemora {

namespace {

QString Flag(bool on) { return on ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); }

// Null counts as no XML document, so callers can pass the focused node unchecked.
bool IsXMLDocument(const TCSSNode *node)
{
    return node && (node->Data.Kind == nkXMLFile || node->Data.Kind == nkSVGFile);
}

// The checks kept in the window state, by action name and the word after the dot.
const std::pair<const char *, const char *> kStoredChecks[] = {
    {"CompactModeTB", "Down"}, {"AutoIndent", "Down"},      {"Indent", "Checked"},    {"Wrap", "Checked"},
    {"IndentAttrib", "Down"},  {"SpecialsSymbols", "Checked"}, {"Gutter", "Checked"}, {"WrapEditor", "Checked"}};

} // namespace

// The order of the steps matters: CreateActions connects switches to m_editor, the tool bar and
// the editor menu look their actions up by name, and ApplyWriterOptions reads both the actions and
// the indent box.
TCodePage::TCodePage(TProjectTree &tree, TProjectFiles &files, TCSSTree &cssTree, QWidget *parent)
    : QWidget(parent), m_tree(tree), m_files(files), m_cssTree(cssTree), m_clear(LoadClearOptions())
{
    setObjectName(QStringLiteral("CodePage"));
    m_editor = new TCodeEditor(this);
    CreateActions();
    CreateToolBar();
    CreateEditorMenu();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_editor, 1);

    // The tree gets the address of m_shown. ReReadShown recognises a removed item by m_shown being
    // null while m_shownWasItem is still true.
    m_tree.Watch(&m_shown);
    m_tree.AddObserver(this);
    // The typing callback, if one is set, runs before the tree is changed, so it can still act on
    // the state before the edit.
    connect(m_editor, &TCodeEditor::UserEdited, this, [this] {
        if (m_typing)
            m_typing();
        ReReadShown();
    });
    connect(m_editor, &TCodeEditor::HistoryWanted, this, &TCodePage::HistoryWanted);
    connect(m_editor, &TCodeEditor::PlaceChanged, this, &TCodePage::OnPlaceChanged);
    connect(m_editor, &TCodeEditor::Entered, this, &TCodePage::OnPlaceChanged);
    connect(m_editor, &TCodeEditor::FilesDropped, this, &TCodePage::FilesDropped);
    ApplyWriterOptions();
}

TCodePage::~TCodePage()
{
    // The dialog belongs to the window but goes with the page, while the window can still
    // take the focus change of a closing top-level window.
    delete m_clearForm.data();
    // The tree holds pointers to this page and to its m_shown member; both have to be withdrawn
    // before the members go.
    m_tree.RemoveObserver(this);
    m_tree.Unwatch(&m_shown);
}

void TCodePage::CreateActions()
{
    TActionList &a = m_actions;
    a.Add(this, QStringLiteral("ShowClearOptions"), QStringLiteral("Clear Options"), QStringLiteral("Clear Options"),
          {QKeySequence(Qt::Key_F11)});
    a.Add(this, QStringLiteral("Clear"), QStringLiteral("Clean source code"), QStringLiteral("Clean with HTML Tidy|Cleans the markup with HTML Tidy and the options of \"Clear Options\""),
          {QKeySequence(Qt::Key_F9)});
    a.Add(this, QStringLiteral("CSSExcludeStyle"), QStringLiteral("Exclude style into external CSS file"),
          QStringLiteral("Exclude inner style from HTML to CSS file"));
    a.Add(this, QStringLiteral("CSSFormat"), QStringLiteral("Format"),
          QStringLiteral("Format|Writes every item of the shown text in the layout (compact mode, indent, case options)"),
          {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F)});
    for (const char *name : {"DeleteAllScripts", "DeleteAllControls", "DeleteAllObjects", "DeleteAllComments",
                             "DeleteAllClasses", "DeleteAllImages", "DeleteAllML"}) {
        // Drops the nine characters of "DeleteAll": "DeleteAllScripts" becomes "Scripts" and then
        // "Delete all scripts", while "ML" keeps its capitals.
        QString caption = QString::fromLatin1(name).mid(9);
        caption = QStringLiteral("Delete all ") + (caption == QLatin1String("ML") ? caption : caption.toLower());
        a.Add(this, QString::fromLatin1(name), caption);
    }
    // A row holds the action's name and caption in its first pair and the hint in the second. The
    // names must match those in kStoredChecks and in the look-ups by name elsewhere in the page.
    const std::pair<const char *, const char *> checks[][2] = {
        {{"CompactModeTB", "Compact mode"}, {"|CSS compact mode", nullptr}},
        {{"AutoIndent", "Auto Indent"}, {"Auto Indent", nullptr}},
        {{"Indent", "Indent"}, {"Indent", nullptr}},
        {{"IndentAttrib", "Indent Attributes"}, {"Indent Attributes", nullptr}},
        {{"Wrap", "Wrap"}, {"Wrap", nullptr}},
        {{"SpecialsSymbols", "Special Symbols"}, {"Special symbols", nullptr}},
        {{"Gutter", "Gutter"}, {"Gutter", nullptr}},
        {{"WrapEditor", "Wrap Editor"}, {"Wrap editor", nullptr}}};
    for (const auto &check : checks) {
        QAction *action = a.Add(this, QString::fromLatin1(check[0].first), QString::fromLatin1(check[0].second),
                                QString::fromLatin1(check[1].first));
        action->setCheckable(true);
    }
    a.Add(this, QStringLiteral("CodeCopy"), QStringLiteral("Copy"), QStringLiteral("Copy|Copies to Clipboard"));
    a.Add(this, QStringLiteral("CodePaste"), QStringLiteral("Paste"), QStringLiteral("Paste|Pastes from Clipboard"));
    a.Add(this, QStringLiteral("CodeCut"), QStringLiteral("Cut"), QStringLiteral("Cut|Cuts to Clipboard"));
    a.Add(this, QStringLiteral("SelectAll"), QStringLiteral("Select All"), QStringLiteral("Select All"));
    a.Add(this, QStringLiteral("ExportsourcecodetoHTML1"), QStringLiteral("Copy As HTML"),
          QStringLiteral("Copy As HTML|Copies the code as an HTML document"));

    // Looks the action up by name, so it works just for actions added above.
    auto on = [this](const char *name, auto fn) {
        connect(m_actions[QString::fromLatin1(name)], &QAction::triggered, this, fn);
    };
    on("ShowClearOptions", [this] {
        TClearOptionsForm *form = ClearOptionsForm();
        form->show();
        form->raise();
        form->activateWindow();
    });
    on("Clear", [this] { CleanSourceCode(); });
    on("CSSExcludeStyle", [this] { ExcludeStyle(); });
    on("CSSFormat", [this] { FormatShown(); });
    on("DeleteAllScripts", [this] { RunDelete(&DeleteAllScripts); });
    on("DeleteAllControls", [this] { RunDelete(&DeleteAllControls); });
    on("DeleteAllObjects", [this] { RunDelete(&DeleteAllObjects); });
    on("DeleteAllComments", [this] { DeleteAllComments(); });
    on("DeleteAllClasses", [this] { RunDelete(&DeleteAllClasses); });
    on("DeleteAllImages", [this] { RunDelete(&DeleteAllImages); });
    on("DeleteAllML", [this] { RunDelete(&DeleteAllML); });
    on("CodeCopy", [this] { m_editor->copy(); });
    on("CodePaste", [this] { m_editor->paste(); });
    on("CodeCut", [this] { m_editor->cut(); });
    on("SelectAll", [this] { m_editor->selectAll(); });
    on("ExportsourcecodetoHTML1", [this] { CopyAsHTML(); });
    // The switches use toggled and not triggered, because toggled also fires when LoadState sets a
    // check from the program.
    connect(m_actions[QStringLiteral("SpecialsSymbols")], &QAction::toggled, m_editor, &TCodeEditor::SetSpecials);
    connect(m_actions[QStringLiteral("Gutter")], &QAction::toggled, m_editor, &TCodeEditor::SetGutter);
    connect(m_actions[QStringLiteral("WrapEditor")], &QAction::toggled, m_editor, &TCodeEditor::SetWordWrap);
    // Compact mode changes how the tree is written out, so the options must reach m_files before
    // Refresh builds the text again.
    connect(m_actions[QStringLiteral("CompactModeTB")], &QAction::toggled, this, [this] {
        ApplyWriterOptions();
        Refresh();
    });
}

QList<QAction *> TCodePage::WindowActions() const
{
    return {m_actions[QStringLiteral("Clear")], m_actions[QStringLiteral("ShowClearOptions")]};
}

void TCodePage::CreateToolBar()
{
    m_toolBar = new QToolBar(QStringLiteral("Code"), this);
    m_toolBar->setObjectName(QStringLiteral("CodeToolbar"));
    m_toolBar->setIconSize(QSize(16, 16));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const char *name : {"ShowClearOptions", "Clear", "CSSExcludeStyle", "CSSFormat"})
        m_toolBar->addAction(m_actions[QString::fromLatin1(name)]);

    m_deleteMenu = new QMenu(this);
    m_deleteMenu->setObjectName(QStringLiteral("DeletePopupMenu"));
    for (const char *name : {"DeleteAllScripts", "DeleteAllControls", "DeleteAllObjects", "DeleteAllComments",
                             "DeleteAllClasses", "DeleteAllImages", "DeleteAllML"})
        m_deleteMenu->addAction(m_actions[QString::fromLatin1(name)]);
    // The entries are enabled for the focused node at the moment the menu opens. Comments have a
    // state of their own, since they can be deleted from the tree as well as from markup.
    connect(m_deleteMenu, &QMenu::aboutToShow, this, [this] {
        const TDeleteMenuState state = DeleteMenuState(m_cssTree.FocusedNode());
        for (QAction *entry : m_deleteMenu->actions())
            entry->setEnabled(entry->objectName() == QLatin1String("DeleteAllComments") ? state.Comments : state.All);
    });
    m_deleteButton = new QToolButton(this);
    m_deleteButton->setObjectName(QStringLiteral("DeleteButton"));
    m_deleteButton->setText(QStringLiteral("Delete"));
    m_deleteButton->setToolTip(QStringLiteral("Delete all ..."));
    m_deleteButton->setMenu(m_deleteMenu);
    m_deleteButton->setPopupMode(QToolButton::InstantPopup);
    m_toolBar->addWidget(m_deleteButton);
    m_toolBar->addSeparator();

    m_toolBar->addAction(m_actions[QStringLiteral("CompactModeTB")]);
    m_toolBar->addAction(m_actions[QStringLiteral("AutoIndent")]);
    QAction *indent = m_actions[QStringLiteral("Indent")];
    m_toolBar->addAction(indent);
    // The tool bar makes the button when the action is added, so it can be named only after that.
    m_toolBar->widgetForAction(indent)->setObjectName(QStringLiteral("IndentButton"));
    m_indentSpin = new QSpinBox(this);
    m_indentSpin->setObjectName(QStringLiteral("IndentSpinEdit"));
    m_indentSpin->setRange(0, 32);
    m_indentSpin->setValue(1);
    // Starts disabled to match the unchecked "Indent" action; from then on the toggled connection
    // below keeps the two together.
    m_indentSpin->setEnabled(false);
    m_toolBar->addWidget(m_indentSpin);
    m_toolBar->addAction(m_actions[QStringLiteral("IndentAttrib")]);
    m_toolBar->addSeparator();
    QAction *wrap = m_actions[QStringLiteral("Wrap")];
    m_toolBar->addAction(wrap);
    m_toolBar->widgetForAction(wrap)->setObjectName(QStringLiteral("WrapButton"));
    m_wrapSpin = new QSpinBox(this);
    m_wrapSpin->setObjectName(QStringLiteral("WrapSpinEdit"));
    m_wrapSpin->setRange(0, 100000);
    m_wrapSpin->setValue(80);
    m_wrapSpin->setEnabled(false);
    m_toolBar->addWidget(m_wrapSpin);
    m_toolBar->addSeparator();
    for (const char *name : {"SpecialsSymbols", "Gutter", "WrapEditor"})
        m_toolBar->addAction(m_actions[QString::fromLatin1(name)]);

    connect(indent, &QAction::toggled, m_indentSpin, &QSpinBox::setEnabled);
    connect(wrap, &QAction::toggled, m_wrapSpin, &QSpinBox::setEnabled);
    // Connected after the starting value is set, so building the tool bar does not set off a
    // Refresh.
    connect(m_indentSpin, &QSpinBox::valueChanged, this, [this] {
        ApplyWriterOptions();
        Refresh();
    });
    // The wrap column moves the editor's margin and is read by TidySettings. It does not enter the
    // writer options, so no Refresh is needed.
    connect(m_wrapSpin, &QSpinBox::valueChanged, m_editor, &TCodeEditor::SetRightMargin);
}

void TCodePage::CreateEditorMenu()
{
    m_editorMenu = new QMenu(this);
    m_editorMenu->setObjectName(QStringLiteral("CodeEditorMenu"));
    // An empty name stands for a separator.
    for (const char *name : {"CodeCopy", "CodePaste", "CodeCut", "", "SelectAll"})
        *name ? (void)m_editorMenu->addAction(m_actions[QString::fromLatin1(name)]) : (void)m_editorMenu->addSeparator();
    m_editorMenu->addSeparator();
    // This separator is the anchor for the window's own commands, which are inserted in front of
    // it when the menu first opens with them available. If the window has none, QMenu draws the
    // neighbouring separators as one.
    QAction *fileEntries = m_editorMenu->addSeparator();
    m_editorMenu->addAction(m_actions[QStringLiteral("ExportsourcecodetoHTML1")]);
    // "Save" and "Reload" are the window's own commands; they are found once the page
    // sits in the window.
    connect(m_editorMenu, &QMenu::aboutToShow, this, [this, fileEntries] {
        for (const char *name : {"CSSSaveFile", "CSSReloadFile"}) {
            QAction *action = window()->findChild<QAction *>(QString::fromLatin1(name));
            // The menu opens many times; the check keeps a command from being inserted again at
            // each opening.
            if (action && !m_editorMenu->actions().contains(action))
                m_editorMenu->insertAction(fileEntries, action);
        }
        // Copy needs a selection, and cut also needs text that may be changed. Both are set at
        // each opening, so they follow the selection of that moment.
        const bool selection = m_editor->hasSelectedText();
        m_actions[QStringLiteral("CodeCopy")]->setEnabled(selection);
        m_actions[QStringLiteral("CodeCut")]->setEnabled(selection && !m_editor->isReadOnly());
    });
    m_editor->SetContextMenu(m_editorMenu);
}

// Gives the images to the actions by their position in the list; a list too short for a position
// leaves that action without an image. The list is kept as well, because the options dialog is
// made on first use and takes its icon then.
void TCodePage::SetToolImages(const QVector<QIcon> &images)
{
    const std::pair<const char *, int> byAction[] = {{"ShowClearOptions", 43}, {"Clear", 40},     {"CSSExcludeStyle", 18},
                                                     {"CompactModeTB", 29},    {"Indent", 30},    {"Wrap", 31},
                                                     {"ExportsourcecodetoHTML1", 41}, {"CodeCopy", 5}, {"CodePaste", 6},
                                                     {"CodeCut", 4}};
    for (const auto &[name, index] : byAction)
        if (index < images.size())
            m_actions[QString::fromLatin1(name)]->setIcon(images[index]);
    if (images.size() > 2)
        m_deleteButton->setIcon(images[2]);
    if (images.size() > 43 && m_clearForm)
        m_clearForm->setWindowIcon(images[43]);
    m_toolImages = images;
    // Set on the whole bar first, because this changes the style of the buttons in it; the loop
    // below then settles each one.
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Buttons with an image show only it; the switches without one keep their words.
    for (QAction *action : m_toolBar->actions())
        if (QWidget *button = m_toolBar->widgetForAction(action))
            if (auto *tool = qobject_cast<QToolButton *>(button))
                tool->setToolButtonStyle(action->icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    // The delete button was added as a widget, so the bar's action for it carries no icon and the
    // loop has just set it to text. This has to come after the loop.
    m_deleteButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
}

// Made on first use and kept. Its parent is the window, so the page should already sit in its
// window when this is first called. If the dialog has been destroyed meanwhile, m_clearForm is
// null and a new one is made.
TClearOptionsForm *TCodePage::ClearOptionsForm()
{
    if (!m_clearForm) {
        m_clearForm = new TClearOptionsForm(window());
        if (m_toolImages.size() > 43)
            m_clearForm->setWindowIcon(m_toolImages[43]);
        // The new options are copied into m_clear first, since ApplyWriterOptions and TidySettings
        // read them from there and not from the dialog.
        connect(m_clearForm, &TClearOptionsForm::OptionsChanged, this, [this] {
            m_clear = m_clearForm->Options();
            ApplyWriterOptions();
            Refresh();
        });
    }
    return m_clearForm;
}

// Active means being the current page of a QStackedWidget parent. Under another kind of parent
// this is false, and Refresh then does nothing.
bool TCodePage::IsActive() const
{
    const auto *stack = qobject_cast<const QStackedWidget *>(parentWidget());
    return stack && stack->currentWidget() == this;
}

// Starts from the options m_files has now and changes just the four fields kept by this page, so
// the others survive.
void TCodePage::ApplyWriterOptions()
{
    TWriterOptions options = m_files.WriterOptions();
    options.Compact = m_actions[QStringLiteral("CompactModeTB")]->isChecked();
    options.IndentWidth = m_indentSpin->value();
    options.UppercaseSelectors = m_clear.UppercaseSelectors;
    options.UppercaseProperties = m_clear.UppercasePropirties;
    m_files.SetWriterOptions(options);
}

// Reads the controls at the time of the call. The indent and wrap numbers are passed on even while
// their switches are off; the separate Indent and Wrap flags tell whether they are switched on.
TTidySettings TCodePage::TidySettings() const
{
    TTidySettings settings;
    settings.Clear = m_clear;
    settings.Indent = m_actions[QStringLiteral("Indent")]->isChecked();
    settings.AutoIndent = m_actions[QStringLiteral("AutoIndent")]->isChecked();
    settings.IndentSpaces = m_indentSpin->value();
    settings.IndentAttributes = m_actions[QStringLiteral("IndentAttrib")]->isChecked();
    settings.Wrap = m_actions[QStringLiteral("Wrap")]->isChecked();
    settings.WrapColumn = m_wrapSpin->value();
    return settings;
}

void TCodePage::SetLook(const TCodeLook &look)
{
    // Kept because SetSearchColors needs the text colour later.
    m_look = look;
    m_editor->Lexer()->SetLook(look);
    m_editor->setSelectionBackgroundColor(look.Selection);
    m_editor->setMarginsFont(look.Font);
    m_editor->SetGutter(m_actions[QStringLiteral("Gutter")]->isChecked());
}

// Shows the focused item in the editor. It does nothing while the page is hidden, so the page has
// to be refreshed when it is shown, and nothing while m_busy is set, since the page is then
// changing the tree itself.
void TCodePage::Refresh()
{
    if (!IsActive() || m_busy)
        return;
    // Takes over a refresh still queued by ShownChanged; its timer then finds the flag cleared and
    // does nothing.
    m_refreshQueued = false;
    // An edit still waiting belongs to the item shown so far.
    m_editor->FlushEdit();
    // Read after the flush, because announcing an edit runs ReReadShown, which can move the focus.
    TCSSNode *focused = m_cssTree.FocusedNode();
    std::string xmlText;
    std::optional<std::string_view> xml;
    // The typed text is copied, since a view of the editor's text is valid only until that text
    // changes.
    if (focused && focused == m_shown && IsXMLDocument(focused) && focused->Data.Status == fsModified) {
        // The editor holds the only copy of what was typed into this document.
        xmlText = m_editor->TextView();
        xml = xmlText;
    }
    const TCodeViewContent content = CodeViewContent(focused, m_files, xml);
    const TCodeLanguage language = content.KeepLanguage ? m_editor->Lexer()->Styler().Language() : content.Language;
    // The language is set before the text, so new text is coloured by the right rules from the
    // start. SetStyler returns at once when neither language nor mode differs.
    m_editor->Lexer()->SetStyler(TCodeStyler(language, content.DeclarationBlock));
    // Setting the same bytes again would throw away the editor's undo, so it is avoided. The
    // m_shownWasItem test covers a removed item with nothing focused now: both pointers are null,
    // yet the text still belongs to what is gone.
    const bool same = focused == m_shown && m_shownWasItem == (focused != nullptr) && m_editor->TextView() == content.Text;
    if (!same)
        m_editor->SetBytes(content.Text);
    // Drops the edit range collected so far, so the next one is measured against the text shown
    // now.
    m_editor->TakeEdit();
    m_shown = focused;
    m_shownWasItem = focused != nullptr;
    m_stale = false;
    // Decides whether the next edit may be read back in part; this needs items that match the
    // editor's text.
    m_inStep = ItemsInStepWith(focused, m_editor->TextView());
    if (!content.Error.empty())
        ShowMessage(QString::fromStdString(content.Error));
    Q_EMIT Shown();
}

// Reads the editor's text back into the tree in one of three ways: the touched part of a sheet,
// the whole of the shown item, or, with no item or a directory shown, as text for something new.
// Replacing text from the program announces no user edit, so the commands below call this
// themselves.
void TCodePage::ReReadShown()
{
    if (m_shownWasItem && !m_shown)
        return; // its item is gone; the text stays in the editor and changes nothing
    TCSSNode *item = m_shownWasItem ? m_shown : nullptr;
    // Taken on each of the three ways, so the next range starts from this text. Typing one byte at
    // position 5 gives Start 5, OldEnd 5 and NewEnd 6.
    const TCodeEditor::TEditRange edit = m_editor->TakeEdit();
    if (item && edit.Valid && m_inStep && !m_stale && item->Data.Kind == nkCSSFile) {
        // A keystroke in a sheet reads again only the items it touched.
        m_busy = true;
        const bool done = ReReadEdit(m_tree, item, m_editor->TextView(), edit.Start, edit.OldEnd, edit.NewEnd,
                                     &m_files.Shorthands());
        m_busy = false;
        // If the partial reading was not possible, control goes on to the whole reading below.
        if (done) {
            Q_EMIT TreeEdited();
            return;
        }
    }
    if (item && item->Data.Kind != nkDirectory) {
        // While this is set, the tree's notifications about the page's own change do not mark the
        // text stale or queue a refresh that would rewrite what the user is typing.
        m_busy = true;
        ReReadItem(m_tree, m_files, item, m_editor->TextView());
        m_busy = false;
        // The items were just read from this text, so an earlier change of the tree no longer
        // makes it stale.
        m_stale = false;
        m_inStep = item->Data.Kind == nkCSSFile; // read from the text just now
        m_cssTree.ExpandNode(item);
        m_cssTree.RefreshNode(item);
        Q_EMIT TreeEdited();
        return;
    }
    // A copy, because the steps below may move the focus and with it replace the text a view would
    // point into.
    const std::string text(m_editor->TextView());
    m_busy = true;
    // Without a focus in the result nothing was made of the text: it stays in the editor, and an
    // error, if there is one, is shown.
    const TTypedText typed = ReadTypedText(m_files, m_tree, item, text);
    if (typed.Focus) {
        m_cssTree.FocusNode(typed.Focus);
        if (typed.Expand)
            m_cssTree.ExpandNode(typed.Expand);
    }
    m_busy = false;
    // Shown with m_busy cleared again, as the box runs its own event loop and other events are
    // handled meanwhile.
    if (!typed.Error.empty())
        QMessageBox::warning(this, window()->windowTitle(), QString::fromStdString(typed.Error));
    if (!typed.Focus)
        return;
    Q_EMIT FocusContextWanted(true);
    // Set after the context signal, whose receivers may change the text shown, so that the user
    // can go on typing at the returned column of the first line.
    m_editor->SetCaret(0, typed.CaretColumn);
    Q_EMIT TreeEdited();
}

// Gives the text to write for an item if the editor holds it. No value means the editor has
// nothing valid to offer: another item is shown, the kind is not one of those handled, or the tree
// has changed since.
std::optional<std::string> TCodePage::EditorText(const TCSSNode *item)
{
    if (!item || item != m_shown)
        return std::nullopt;
    m_editor->FlushEdit();
    // Checked again, because the flush can run ReReadShown and so end with another item shown.
    if (item != m_shown)
        return std::nullopt;
    const std::uint8_t kind = item->Data.Kind;
    if (IsXMLDocument(item)) {
        // The instructions come from the tree, everything else from what was typed.
        if (m_stale)
            return XMLDocumentText(item, m_editor->TextView(), m_files.WriterOptions());
        return std::string(m_editor->TextView());
    }
    // Another file kind never gets the editor's text written over it.
    if (kind != nkCSSFile && kind != nkHTMLFile && kind != nkXHTMLFile)
        return std::nullopt;
    // The tree is newer than the editor's text here, so the old text is not handed out.
    if (m_stale)
        return std::nullopt;
    return std::string(m_editor->TextView());
}

// Marks the shown text stale when the tree changes at or below the shown item. With data set, the
// node's own record changed; otherwise its children or its place did. Changes made under m_busy
// are the page's own and are passed over.
void TCodePage::ShownChanged(TCSSNode *node, bool data)
{
    if (m_busy || !m_shown || !node)
        return;
    const bool below = m_shown->IsAncestorOf(node);
    // A file's own record changes with its status; its text does not.
    const bool itself = node == m_shown && (!data || !IsFileKind(m_shown->Data.Kind));
    if (!below && !itself)
        return;
    m_stale = true;
    m_inStep = false;
    // Many changes in a row give one refresh: the first queues it, the others find the flag set,
    // and it runs once control is back in the event loop. A hidden page is only marked stale.
    if (IsActive() && !m_refreshQueued) {
        m_refreshQueued = true;
        QTimer::singleShot(0, this, [this] {
            if (m_refreshQueued)
                Refresh();
        });
    }
}

// Inserting, removing and reordering are reported for the parent, so a change among the shown
// item's direct children arrives with the shown item as the node.
void TCodePage::AfterInsert(TCSSNode *parent, std::uint32_t, std::uint32_t) { ShownChanged(parent, false); }
void TCodePage::AfterRemove(TCSSNode *parent, std::uint32_t, std::uint32_t) { ShownChanged(parent, false); }
void TCodePage::AfterMove(TCSSNode *node) { ShownChanged(node, false); }
void TCodePage::AfterReorder(TCSSNode *parent) { ShownChanged(parent, false); }
void TCodePage::DataChanged(TCSSNode *node) { ShownChanged(node, true); }

// Sets the flags without queuing a refresh. Until the next Refresh or whole reading, edits are not
// read back in part.
void TCodePage::EndUpdate(bool changed)
{
    // A batch may have changed anything: the tree's text is the safe one to save.
    if (changed && !m_busy && m_shown) {
        m_stale = true;
        m_inStep = false;
    }
}

// The message is also the editor's status tip, so Qt can show it again when the pointer enters the
// editor; the signal carries it with the time in front.
void TCodePage::ShowMessage(const QString &message)
{
    m_editor->setStatusTip(message);
    Q_EMIT StatusMessage(QTime::currentTime().toString(QStringLiteral("hh:mm:ss ")) + message);
}

// Runs a change of the text or tree as one step of the history. The callback returns whether it
// changed something; on false the editor keeps its undo. Without a bracket set, the change simply
// runs.
void TCodePage::AsStep(const std::function<bool()> &run)
{
    bool changed = false;
    if (m_bracket)
        m_bracket([&] { changed = run(); });
    else
        changed = run();
    // The change is a step of the file's history now; the editor's own undo would take it
    // back a second time, behind the history's back.
    if (changed)
        m_editor->ForgetUndo();
}

// Cleans a document with Tidy, or reads any other kind of shown text again. It first brings the
// page to the front and lets the focus move to its context, and goes on only if the editor then
// shows the focused item.
void TCodePage::CleanSourceCode()
{
    Q_EMIT ShowWanted();
    // Lets the page switch and a queued refresh happen before the focus is looked at.
    QCoreApplication::processEvents();
    TCSSNode *focused = m_cssTree.FocusedNode();
    if (!focused || !DeriveFocusContext(focused).File)
        return;
    Q_EMIT FocusContextWanted(true);
    // Read again, because the receivers of the signal may have moved the focus.
    focused = m_cssTree.FocusedNode();
    if (!focused || focused != m_shown)
        return;
    m_editor->FlushEdit();
    std::string error;
    AsStep([&] {
        // For other kinds there is nothing to tidy, and the step consists of reading the text
        // again.
        if (InSet(DocumentKinds, focused->Data.Kind)) {
            const TTidyResult result = TidyText(m_tidy, m_editor->TextView(), TidySettings(), focused->Data.Kind);
            if (!result.Ok()) {
                error = result.Error;
                return false;
            }
            // Text that is already clean is left alone, and the editor keeps its undo.
            if (result.Text == m_editor->TextView())
                return false;
            m_editor->ReplaceBytes(result.Text);
        }
        ReReadShown();
        return true;
    });
    // Shown after the step has ended, so that no dialog waits inside it.
    if (!error.empty())
        QMessageBox::critical(this, window()->windowTitle(), QString::fromStdString(error));
}

void TCodePage::FormatShown()
{
    Q_EMIT ShowWanted();
    m_editor->FlushEdit();
    TCSSNode *focused = m_cssTree.FocusedNode();
    if (!focused || focused != m_shown)
        return;
    const std::optional<std::string> text = FormattedText(focused, m_files);
    // No formatted text, or one equal to what is shown, makes no step.
    if (!text || *text == m_editor->TextView())
        return;
    // As an edit of the text, so that the tree follows; one step of the file's history.
    AsStep([&] {
        m_editor->ReplaceBytes(*text);
        ReReadShown();
        return true;
    });
}

// Shared by the delete commands that work on the text alone: the command gets the whole text and
// returns the new one with a count and a message. With a count of 0 neither text nor tree is
// touched, but the message is still shown.
void TCodePage::RunDelete(TCleanResult (*command)(std::string_view))
{
    m_editor->FlushEdit();
    const TCleanResult result = command(m_editor->TextView());
    if (result.Count != 0)
        AsStep([&] {
            m_editor->ReplaceBytes(result.Text);
            ReReadShown();
            return true;
        });
    ShowMessage(QString::fromStdString(result.Message));
}

void TCodePage::DeleteAllComments()
{
    m_editor->FlushEdit();
    TCSSNode *focused = m_cssTree.FocusedNode();
    const bool markup = focused && InSet(DocumentKinds, focused->Data.Kind);
    int inTree = 0;
    int inText = 0;
    // The comments of the tree and those of the markup go in one step.
    AsStep([&] {
        // Masks the tree's notifications while its comments go; the Refresh below then brings the
        // editor up to date once, and the markup comments are searched in that new text.
        m_busy = true;
        inTree = DeleteTreeComments(m_tree, focused);
        m_busy = false;
        if (inTree)
            Q_EMIT TreeEdited();
        Refresh();
        // Markup comments only in a document: in CSS text a "<!" is no tag.
        if (markup && m_cssTree.FocusedNode() == m_shown && m_shown) {
            const TCleanResult result = DeleteAllMarkupComments(m_editor->TextView());
            inText = result.Count;
            if (inText != 0) {
                m_editor->ReplaceBytes(result.Text);
                ReReadShown();
            }
        }
        // Either source makes it a step. With 2 comments in the tree and 3 in the markup, the
        // message counts 5 and one step takes all of them back.
        return inTree + inText != 0;
    });
    ShowMessage(QString::fromStdString(DeletedMessage(inTree + inText, "comment(s)")));
}

void TCodePage::ExcludeStyle()
{
    // The file is derived from the focus, so the command also works with an item inside the file
    // focused.
    TCSSNode *file = DeriveFocusContext(m_cssTree.FocusedNode()).File;
    if (!file)
        return;
    // What was typed has to be in the tree first, since the command works on the file's node and
    // not on the editor's text.
    m_editor->FlushEdit();
    TItemResult result;
    AsStep([&] {
        result = m_files.CSSExcludeStyle(file);
        return result.Error.empty();
    });
    if (!result.Error.empty())
        QMessageBox::warning(this, window()->windowTitle(), QString::fromStdString(result.Error));
    Q_EMIT FocusContextWanted(true);
    Q_EMIT TreeEdited();
}

// Put on the clipboard as plain text, so pasting gives the HTML source itself.
void TCodePage::CopyAsHTML() { QGuiApplication::clipboard()->setText(m_editor->ToHTML()); }

void TCodePage::AttachSearch(QComboBox *box, QAction *matchCase, QAction *wholeWord, QAction *autoSearch,
                             QAction *autoFill)
{
    m_searchBox = box;
    m_matchCase = matchCase;
    m_wholeWord = wholeWord;
    m_autoSearch = autoSearch;
    m_autoFill = autoFill;
    // The palette from before any colouring is kept as the base for SetSearchColors.
    m_searchPalette = box->palette();
    // The textEdited signal comes from typing only. Text put into the box by OnPlaceChanged or
    // Find therefore starts no search.
    if (QLineEdit *edit = box->lineEdit())
        connect(edit, &QLineEdit::textEdited, this, [this] {
            if (m_autoSearch->isChecked() && IsActive())
                Find(true);
        });
}

void TCodePage::Find(bool fromStart)
{
    if (!m_searchBox)
        return;
    const QString text = m_searchBox->currentText();
    const bool found = m_editor->Find(text, fromStart, m_matchCase->isChecked(), m_wholeWord->isChecked());
    SetSearchColors(found);
    // A text not yet in the list is added, whether it was found or not. The comparison is exact
    // and case-sensitive, so "Div" and "div" are two entries. The edit text is set again to keep
    // it as typed after the list has changed.
    if (!text.isEmpty() && m_searchBox->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
        m_searchBox->addItem(text);
        m_searchBox->setEditText(text);
    }
}

void TCodePage::SetSearchColors(bool found)
{
    if (!m_searchBox)
        return;
    // Starting from the saved palette removes the red of an earlier miss, so a hit needs just the
    // text colour.
    QPalette palette = m_searchPalette;
    if (found) {
        palette.setColor(QPalette::Text, m_look.Text);
    } else {
        palette.setColor(QPalette::Base, Qt::red);
        palette.setColor(QPalette::Text, Qt::white);
    }
    m_searchBox->setPalette(palette);
    if (QLineEdit *edit = m_searchBox->lineEdit())
        edit->setPalette(palette);
}

void TCodePage::OnPlaceChanged()
{
    Q_EMIT StatusMessage(m_editor->PositionText());
    // While the user types in the search box the editor has no focus. Stopping here keeps a match
    // selected by Find from overwriting the search text, and leaves the colour of a miss in place.
    if (!m_editor->hasFocus())
        return;
    if (m_searchBox && m_autoFill && m_autoFill->isChecked())
        m_searchBox->setEditText(m_editor->FillText());
    SetSearchColors(true);
}

// Puts the stored switches and numbers back; a value not stored keeps what the control has now.
void TCodePage::LoadState(QSettings &settings)
{
    for (const auto &[name, word] : kStoredChecks) {
        QAction *action = m_actions[QString::fromLatin1(name)];
        const bool fallback = action->isChecked();
        action->setChecked(!fallback); // so that the switch runs once whatever is stored
        // With an unchecked action and TRUE stored, the flip fires toggled and this call changes
        // nothing; with FALSE stored, this call fires it a second time. The last signal carries
        // the stored state either way.
        action->setChecked(ReadSettingFlag(settings, QString::fromLatin1(name) + u'.' + QString::fromLatin1(word), fallback));
    }
    m_indentSpin->setValue(settings.value(QStringLiteral("IndentSpinEdit.Value"), m_indentSpin->value()).toInt());
    m_wrapSpin->setValue(settings.value(QStringLiteral("WrapSpinEdit.Value"), m_wrapSpin->value()).toInt());
    // Whether the boxes are enabled is taken from the switches and not from the stored "Enabled"
    // values.
    m_indentSpin->setEnabled(m_actions[QStringLiteral("Indent")]->isChecked());
    m_wrapSpin->setEnabled(m_actions[QStringLiteral("Wrap")]->isChecked());
    // A stored column equal to the present one sends no valueChanged, so the margin is set here in
    // any case. The writer options are applied below for the same reason.
    m_editor->SetRightMargin(m_wrapSpin->value());
    ApplyWriterOptions();
}

void TCodePage::SaveState(QSettings &settings) const
{
    // The key is built as in LoadState, for example "Indent.Checked" or "CompactModeTB.Down";
    // changing a name in the table loses the value stored under the old one.
    for (const auto &[name, word] : kStoredChecks)
        settings.setValue(QString::fromLatin1(name) + u'.' + QString::fromLatin1(word),
                          Flag(m_actions[QString::fromLatin1(name)]->isChecked()));
    settings.setValue(QStringLiteral("IndentSpinEdit.Value"), m_indentSpin->value());
    settings.setValue(QStringLiteral("IndentSpinEdit.Enabled"), Flag(m_indentSpin->isEnabled()));
    settings.setValue(QStringLiteral("WrapSpinEdit.Value"), m_wrapSpin->value());
    settings.setValue(QStringLiteral("WrapSpinEdit.Enabled"), Flag(m_wrapSpin->isEnabled()));
}

} // namespace vemora
