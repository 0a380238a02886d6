/*
 * Serves the spaces' requests by acting on the project tree and the project's files, and hands the
 * rest to the two callbacks or to whoever is connected to the signals.
 */
#include "gui/themes/spacehost.h"

#include "core/files/projectfiles.h"
#include "gui/model/csstree.h"

namespace vemora {

TSpaceHost::TSpaceHost(TCSSTree &cssTree, TProjectFiles &files, QObject *parent)
    : QObject(parent), m_cssTree(cssTree), m_files(files)
{
}

TCSSNode *TSpaceHost::FocusedItem() { return m_cssTree.FocusedNode(); }

void TSpaceHost::FocusItem(TCSSNode *item) { m_cssTree.FocusNode(item); }

TCSSNode *TSpaceHost::EnsureCurrentStyle()
{
    if (TCSSNode *style = Context().Style)
        return style;
    // Reached only when the context names no style. An error is reported without ending the call:
    // an item returned along with it still gets the focus.
    TItemResult result = m_files.EnsureCurrentStyle(m_cssTree.FocusedNode());
    if (!result.Error.empty())
        Q_EMIT ErrorReported(QString::fromStdString(result.Error));
    if (result.Item)
        m_cssTree.FocusNode(result.Item);
    return result.Item;
}

void TSpaceHost::LoadContent(TCSSNode *item)
{
    // With no callback set, the request is dropped.
    if (Load)
        Load(item);
}

void TSpaceHost::ExpandItem(TCSSNode *item) { m_cssTree.ExpandNode(item); }

std::string TSpaceHost::PropertyEditText() { return PropertyEdit ? PropertyEdit().toStdString() : std::string(); }

void TSpaceHost::SetValueEdit(std::string_view text)
{
    Q_EMIT ValueEditWanted(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
}

void TSpaceHost::PreviewChanged() { Q_EMIT PreviewWanted(); }

} // namespace vemora
