#pragma once

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <memory>

#include "core/editing/itemcommands.h"
#include "core/files/projectfiles.h"
#include "core/settings/options.h"
#include "core/model/projecttree.h"
#include "core/text/csswriter.h"
#include "core/themes/documenttheme.h"
#include "core/themes/themespace.h"
#include "gui/app/actions.h"
#include "gui/app/windowbars.h"
#include "gui/themes/iconlist.h"

namespace vemora {

class TCSSTree;
class TCSSTreeModel;
class TCodePage;
class TCodeWiring;
class TCommandDialogs;
class TColorPage;
class TFilePage;
class TFilesWiring;
class TFontPage;
class TEditBar;
class TEditingWiring;
class TDefinitionWiring;
class TInspectWiring;
class TUnusedRulesFinder;
class TOptionsWiring;
class TPickersWiring;
class TCSSTreeDrops;
class TPropertyPage;
class TSelectorPage;
class TSpaceHost;
class TSpacesWiring;
class TValueSetsPage;
class TValuesCommands;
class TPreviewDock;
class TPreviewPage;
class TPreviewWiring;
class TProblemsWiring;
class TQuickToolbars;
class TSelectorPreviewPanel;
class TUndoHistory;
class TUndoWiring;
class TClipboardWiring;

// The main window: the project tree beside the pages of spaces, pickers, code and
// preview, the toolbar, menus and status bar. It places the pages and hands the wiring of
// each area to a class of its own; it keeps the focus context, the status and caption, and
// answers the core's questions with its dialogs.
class TMainForm : public QMainWindow, private ICommandHost, private IProjectHost
{
    Q_OBJECT

public:
    // dataFolder: the program's data; documentsFolder: where new files go by default.
    TMainForm(const QString &dataFolder, const QString &documentsFolder, QWidget *parent = nullptr);
    ~TMainForm() override;

    TProjectTree &Tree() { return m_tree; }
    TCSSTree *CSSTree() const { return m_cssTree; }
    TCodePage *CodePage() const { return m_codePage; }
    TSelectorPage *SelectorPage() const { return m_selectorPage; }
    TPropertyPage *PropertyPage() const { return m_propertyPage; }
    TValueSetsPage *SetsPage() const { return m_setsPage; }
    TCSSTreeDrops *TreeDrops() const { return m_treeDrops; }
    TSelectorPreviewPanel *SelectorPreview() const { return m_selectorPreview; }
    TPreviewPage *PreviewPage() const { return m_previewPage; }
    // The live document beside the pages.
    TPreviewDock *PreviewDock() const { return m_previewDock; }
    TColorPage *ColorPage() const { return m_colorPage; }
    TFontPage *FontPage() const { return m_fontPage; }
    TFilePage *FilePage() const { return m_filePage; }
    // The fields at the top of the "Values" page; pickers hand their values to its PutValue.
    TEditBar *EditBar() const { return m_editBar; }
    TQuickToolbars *QuickToolbars() const { return m_quick; }
    TDefinitionWiring *DefinitionWiring() const { return m_definitionWiring; }
    TInspectWiring *InspectWiring() const { return m_inspectWiring; }
    TUnusedRulesFinder *UnusedRulesFinder() const { return m_unusedRules; }
    // Undo of the tree's files; what changes a file from outside the item commands
    // brackets its change with a TUndoStep on it.
    TUndoHistory *History() const { return m_history.get(); }
    QAction *Action(const QString &name) const { return m_actions.Get(name); }
    TFilesWiring *FilesWiring() const { return m_filesWiring; }
    TProblemsWiring *ProblemsWiring() const { return m_problemsWiring; }
    const TFocusContext &Context() const { return m_context; }
    TIconList &Icons() { return m_icons; }
    TThemeTree &SelectorThemes() { return m_selectorThemes; }
    TThemeTree &PropertyThemes() { return m_propertyThemes; }
    TOptions &Options() { return m_options; }
    // Applies the options to every widget that draws with them.
    void SetFromOptions();
    QString StatusText(int panel) const;

    // The first command-line argument: a folder or a file added to the project.
    void OpenArgument(const QString &path);
    // Every path of the command line (absolute), added as "Open..." adds them.
    void OpenPaths(const QStringList &paths);
    // Files and folders dropped from the file manager, in the order given.
    void DropPaths(const QStringList &paths);
    // Rebuilds the current items from the focused one; force also when it did not change.
    void RebuildFocusContext(bool force);
    // Runs a command's follow-up: focus, expansion, page and field.
    void Apply(const TCommandOutcome &outcome);
    // Loads the content of a file item (on expand, as current style, before saving).
    void LoadContent(TCSSNode *node);

    // Questions; tests replace them to answer without a modal loop.
    std::function<int(const QString &path)> AskSaveChanges; // QMessageBox::Yes/No/Cancel

Q_SIGNALS:
    void FocusContextChanged();
    // The window is on screen and painted; its knowledge loads next.
    void Painted();
    // The window is on screen and its knowledge is loaded: what may wait until then runs.
    void Started();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool event(QEvent *event) override;

private:
    // ICommandHost
    std::optional<std::string> AskComment(std::string_view text, std::string_view okCaption) override;
    std::optional<std::string> AskMedia(std::string_view text, std::string_view okCaption) override;
    std::optional<std::string> AskText(std::string_view title, std::string_view prompt, std::string_view text) override;
    std::optional<int> AskChoice(TChoiceForm form, bool firstEnabled, bool secondEnabled) override;
    TCSSNode *EnsureCurrentStyle(TCSSNode *focused) override;
    TCSSNode *AddFolderItem(std::string_view path) override;
    TCSSNode *AddStyleSheet(TCSSNode *target) override;
    bool MayRemove(const std::vector<TCSSNode *> &going) override;
    // IProjectHost
    std::string DocumentsFolder() override;
    std::optional<std::string> EditorText(const TCSSNode *item) override;
    bool Confirm(std::string_view question) override;
    TSaveAnswer AskSaveFile(TCSSNode *file) override;
    TUnfinishedAnswer AskUnfinishedSave(const TUnfinishedSave &save, std::string_view message) override;
    TDiskAnswer AskChangedOnDisk(TCSSNode *file) override;
    bool AskOpenBinary(std::string_view path, std::string_view reason) override;
    std::int32_t ItemIcon(const TCSSNode *item) override;
    std::int32_t SelectorIcon(std::string_view name) override;
    void ContentLoaded(TCSSNode *item) override;
    void Select(TCSSNode *item) override;
    void Expand(TCSSNode *item) override;

    void ReportError(const QString &error);

    void CreatePages();
    void CreateStatusBar();
    // The areas' wiring, in the order their connections are made.
    void CreateWirings();
    void ShowAbout();
    void FirstActivation();
    void StartWhenPainted();
    // Errors of the knowledge files read at start go into errors, to be reported at once.
    void LoadThemes(QStringList &errors);
    void SaveThemeIndexes();
    void ApplyToolImages();
    void UpdateStatusBar();
    void UpdateCaption();

    QString m_dataFolder;
    QString m_documentsFolder;
    TProjectTree m_tree;
    TThemeTree m_selectorThemes;
    TThemeTree m_propertyThemes;
    TThemeTree m_valueThemes;
    TIconList m_icons;
    TCSSTreeModel *m_model = nullptr;
    TCSSTree *m_cssTree = nullptr;
    TItemCommands m_commands;
    TDocumentThemes m_documentThemes;
    TProjectFiles m_files;
    TActionList m_actions;
    TFocusContext m_context;
    TWriterOptions m_writer;
    TOptions m_options;
    bool m_activated = false;
    bool m_iconsLoaded = false;
    int m_exposeWaits = 0;

    QTabWidget *m_pages = nullptr;
    TCodePage *m_codePage = nullptr;
    TSpaceHost *m_spaceHost = nullptr;
    TValuesCommands *m_valuesCommands = nullptr;
    TSelectorPage *m_selectorPage = nullptr;
    TPropertyPage *m_propertyPage = nullptr;
    TValueSetsPage *m_setsPage = nullptr;
    TCSSTreeDrops *m_treeDrops = nullptr;
    TSelectorPreviewPanel *m_selectorPreview = nullptr;
    TPreviewPage *m_previewPage = nullptr;
    TPreviewDock *m_previewDock = nullptr;
    TEditBar *m_editBar = nullptr;
    TQuickToolbars *m_quick = nullptr;
    std::unique_ptr<TUndoHistory> m_history;
    QTabWidget *m_valuePages = nullptr;
    TColorPage *m_colorPage = nullptr;
    TFontPage *m_fontPage = nullptr;
    TFilePage *m_filePage = nullptr;
    TWindowBars m_bars;
    QLabel *m_status[3] = {nullptr, nullptr, nullptr};

    std::unique_ptr<TCommandDialogs> m_dialogs;

    TFilesWiring *m_filesWiring = nullptr;
    TCodeWiring *m_codeWiring = nullptr;
    TUndoWiring *m_undoWiring = nullptr;
    TEditingWiring *m_editingWiring = nullptr;
    TDefinitionWiring *m_definitionWiring = nullptr;
    TInspectWiring *m_inspectWiring = nullptr;
    TUnusedRulesFinder *m_unusedRules = nullptr;
    TClipboardWiring *m_clipboardWiring = nullptr;
    TPickersWiring *m_pickersWiring = nullptr;
    TSpacesWiring *m_spacesWiring = nullptr;
    TPreviewWiring *m_previewWiring = nullptr;
    TOptionsWiring *m_optionsWiring = nullptr;
    TProblemsWiring *m_problemsWiring = nullptr;
};

// Creates the window, opens the first argument and runs the event loop.
int RunEditor(QApplication &app);

} // namespace vemora
