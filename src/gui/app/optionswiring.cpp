/*
 * Carries the options from their file to the widgets that draw with them. LoadOptionsFile fills
 * the shared options, remembers the path they belong to and calls SetFromOptions, which turns them
 * into looks and hands these out. The options dialog works on the same options and calls back into
 * SetFromOptions, so a change reaches every widget by the same route. LoadOptionsFile has to run
 * before SaveOptionsFile, since it sets the path that saving uses.
 */
#include "gui/app/optionswiring.h"

#include <QMessageBox>
#include <QToolTip>
#include <algorithm>

#include "core/settings/optionsstream.h"
#include "gui/code/codepage.h"
#include "gui/editing/confirmforms.h"
#include "gui/editing/quicktoolbar.h"
#include "gui/model/csstree.h"
#include "gui/pickers/colorpage.h"
#include "gui/settings/desktopoptions.h"
#include "gui/settings/optionsexform.h"
#include "gui/themes/spacepage.h"

namespace vemora {

namespace {

// The size is passed along because a string_view need not end in a null character.
QString ToQ(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

} // namespace

// Only stores its collaborators and connects the menu action; no option is read or applied until
// LoadOptionsFile or SetFromOptions is called.
TOptionsWiring::TOptionsWiring(TOptions &options, const QString &dataFolder, TCSSTree &cssTree,
                               const std::array<TSpacePage *, 3> &spaces, TQuickToolbars &quick,
                               TCommentDialog &commentDialog, TCodePage &codePage, TColorPage &colorPage,
                               TActionList &actions, const QString &title, QWidget *window)
    : QObject(window), m_options(options), m_dataFolder(dataFolder), m_cssTree(cssTree), m_spaces(spaces),
      m_quick(quick), m_commentDialog(commentDialog), m_codePage(codePage), m_colorPage(colorPage), m_title(title),
      m_window(window)
{
    connect(actions[QStringLiteral("ActionOptions")], &QAction::triggered, this, &TOptionsWiring::ShowOptions);
}

void TOptionsWiring::LoadOptionsFile()
{
    InstallSystemColorSource();
    // An unreadable file has been replaced by the defaults; nothing is asked.
    const TOptionsLoad load = LoadOptions(m_options, DesktopOptionsPlaces(m_dataFolder), DesktopDefaultOptions());
    m_optionsPath = load.Path;
    SetFromOptions();
}

void TOptionsWiring::SetFromOptions()
{
    const TVemoraColors &c = m_options.Colors;
    // This refers to the tree's own look, so the assignments below change it in place and
    // ApplyLook makes the tree take them up. The other widgets are given their values from it
    // afterwards, which keeps their colours equal to the tree's.
    TTreeLook &look = m_cssTree.Look();
    look.Text = ColorToQColor(c.TextColor);
    look.Background = ColorToQColor(c.BackgroundColor);
    look.Selector = ColorToQColor(c.SelectorColor);
    look.Property = ColorToQColor(c.PropertyColor);
    look.Comment = ColorToQColor(c.CommentColor);
    look.Hint = ColorToQColor(c.HintColor);
    look.FocusedSelection = ColorToQColor(c.FocusedSelectionColor);
    look.UnfocusedBorder = ColorToQColor(c.UnfocusedBorderColor);
    // Clamping happens on the unsigned value, before the cast, so a huge number from the file
    // cannot turn negative: 4294967295 becomes 200, and 3 becomes 8. An indent of 0 is allowed, a
    // height of 0 is not.
    look.NodeHeight = static_cast<int>(std::clamp<std::uint32_t>(m_options.Trees.NodeHeight, 8, 200));
    look.Indent = static_cast<int>(std::clamp<std::uint32_t>(m_options.Trees.Indent, 0, 200));
    look.LineShow = m_options.Trees.LineShow;
    look.Font = FontOptionToQFont(m_options.Fonts.DefaultFont);
    m_cssTree.ApplyLook();
    for (TSpacePage *page : m_spaces)
        page->SetLook(look);
    // Tool tips in the hint colour, framed and written in the text colour.
    QPalette tips = QToolTip::palette();
    tips.setColor(QPalette::ToolTipBase, look.Hint);
    tips.setColor(QPalette::ToolTipText, look.Text);
    // This palette is shared by the tool tips of the whole application, not just those of one
    // widget.
    QToolTip::setPalette(tips);
    m_quick.SetHintColors(look.Text, look.Selector, look.Property);
    // The comment dialog and the code page use the code font, while the trees use the default
    // font.
    m_commentDialog.SetLook(FontOptionToQFont(m_options.Fonts.CodeFont), look.Comment);
    TCodeLook code;
    code.Text = look.Text;
    code.Background = look.Background;
    code.Selector = look.Selector;
    code.Property = look.Property;
    code.Comment = look.Comment;
    code.Selection = look.FocusedSelection;
    code.Font = FontOptionToQFont(m_options.Fonts.CodeFont);
    m_codePage.SetLook(code);
    m_colorPage.SetTextColor(look.Text);
}

// Returns the error text, which is empty when the file was written.
std::string TOptionsWiring::SaveOptionsFile() const { return SaveOptions(m_options, m_optionsPath); }

void TOptionsWiring::ShowOptions()
{
    // The form is built on first use and kept, so its signals are connected once; connecting at
    // each opening would run every handler several times. The window is its parent and deletes it.
    if (!m_optionsForm) {
        m_optionsForm = new TOptionsExForm(m_options, m_window);
        connect(m_optionsForm, &TOptionsExForm::OptionsChanged, this, &TOptionsWiring::SetFromOptions);
        connect(m_optionsForm, &TOptionsExForm::SaveRequested, this, [this] {
            // The message box belongs to the form rather than the window, so it opens above the
            // modal dialog.
            if (const std::string error = SaveOptions(m_options, m_optionsPath); !error.empty())
                QMessageBox::critical(m_optionsForm, m_title, ToQ(error));
        });
        connect(m_optionsForm, &TOptionsExForm::ReloadRequested, this, [this] {
            // The path is taken again because loading decides which place the options belong to,
            // and later saves must go there.
            m_optionsPath = LoadOptions(m_options, DesktopOptionsPlaces(m_dataFolder), DesktopDefaultOptions()).Path;
        });
    }
    m_optionsForm->exec();
}

} // namespace vemora
