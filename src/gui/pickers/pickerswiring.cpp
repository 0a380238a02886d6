/*
 * Keeps the colour, file and font pages in step with the edit bar and carries picked values back
 * to it. A changed value or a new tab leads to UpdatePickers, which hands the pages the property,
 * the value and what the focused node says about selector and folders. A pick travels the other
 * way, through PutPickedValue or PutPickedColor. The tab handler also looks for a declaration that
 * suits the new page, unless ChooseValuePage has raised m_choosingValuePage. The widgets are held
 * by reference and must outlive the calls made here.
 */
#include "gui/pickers/pickerswiring.h"

#include <QPointer>
#include <QTabWidget>

#include "core/editing/valuepages.h"
#include "gui/editing/editbar.h"
#include "gui/editing/valuecaret.h"
#include "gui/model/csstree.h"
#include "gui/pickers/colorpage.h"
#include "gui/pickers/filepage.h"
#include "gui/pickers/fontpage.h"

namespace vemora {

namespace {

QString ToQ(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

} // namespace

TPickersWiring::TPickersWiring(TCSSTree &cssTree, TEditBar &editBar, QTabWidget &valuePages, TColorPage &colorPage,
                               TFilePage &filePage, TFontPage &fontPage, QObject *parent)
    : QObject(parent), m_cssTree(cssTree), m_editBar(editBar), m_valuePages(valuePages), m_colorPage(colorPage),
      m_filePage(filePage), m_fontPage(fontPage)
{
    connect(&m_editBar, &TEditBar::ValueChanged, this, &TPickersWiring::UpdatePickers);
    connect(&m_valuePages, &QTabWidget::currentChanged, this, &TPickersWiring::ValuePageChanged);
    connect(&m_colorPage, &TColorPage::ValuePicked, this, &TPickersWiring::PutPickedColor);
    // The field may go before the page when the window closes.
    m_colorPage.ValueCaret = [line = QPointer<QLineEdit>(m_editBar.ValueEdit()->Line())]() -> std::optional<std::size_t> {
        if (!line)
            return std::nullopt;
        // The caret is given in UTF-8 bytes, while the line edit counts UTF-16 units: with the
        // cursor behind "é1" the result is 3, not 2.
        return static_cast<std::size_t>(line->text().left(line->cursorPosition()).toUtf8().size());
    };
    connect(&m_filePage, &TFilePage::ValuePicked, this, &TPickersWiring::PutPickedValue);
    connect(&m_fontPage, &TFontPage::ValuePicked, this, &TPickersWiring::PutPickedValue);
}

void TPickersWiring::UpdatePickers()
{
    const QString name = m_editBar.PropertyText();
    const QString value = m_editBar.ValueEdit()->text();
    // From the focused item itself: a value put in may have just made its rule.
    TCSSNode *focused = m_cssTree.FocusedNode();
    const TFocusContext context = DeriveFocusContext(focused);
    // Style and file fall back to the focused item separately, so the two folder paths below can
    // come from different nodes.
    const TCSSNode *style = context.Style ? context.Style : focused;
    const TCSSNode *file = context.File ? context.File : focused;
    m_colorPage.SetFields(name, value, context.Selector);
    m_fontPage.SetFields(name, value);
    m_filePage.SetFields(name, value, ToQ(FolderPath(style)), ToQ(FolderPath(file)));
}

void TPickersWiring::ChooseValuePage(TValuePage page)
{
    // setCurrentIndex emits currentChanged before it returns, so ValuePageChanged runs while the
    // flag is up and leaves the focus where the command put it.
    m_choosingValuePage = true;
    m_valuePages.setCurrentIndex(static_cast<int>(page) - 1);
    m_choosingValuePage = false;
}

void TPickersWiring::ValuePageChanged(int index)
{
    // Tabs count from 0 and page values from 1, so tab 0 is page value 1; the order of the tabs
    // has to follow the enum.
    const auto page = static_cast<TValuePage>(index + 1);
    if (!m_choosingValuePage) {
        // A page brings a declaration it edits into focus, if the rule has one.
        TCSSNode *focused = m_cssTree.FocusedNode();
        TCSSNode *fitting = FittingItem(focused, page);
        if (fitting && fitting != focused) {
            m_cssTree.FocusNode(fitting);
            Q_EMIT FocusContextWanted(true);
        }
    }
    // Comes after the possible FocusNode, to read the new focus, and before Synchronise, so that
    // the page already holds the new fields.
    UpdatePickers();
    if (page == TValuePage::vpColors)
        m_colorPage.Synchronise();
    else if (page == TValuePage::vpFiles)
        m_filePage.Synchronise();
    else if (page == TValuePage::vpFonts)
        m_fontPage.Synchronise();
}

void TPickersWiring::PutPickedValue(const QString &value, const QString &defaultProperty)
{
    m_editBar.PutValue(value, defaultProperty);
}

void TPickersWiring::PutPickedColor(const QString &value, const QString &defaultProperty, qsizetype caret)
{
    // A negative caret means that none was given; cast directly it would turn into a huge offset.
    PutValueWithCaret(m_editBar, value, defaultProperty,
                      caret < 0 ? std::nullopt : std::optional(static_cast<std::size_t>(caret)));
    // The marks follow the colour the caret is on now.
    UpdatePickers();
}

} // namespace vemora
