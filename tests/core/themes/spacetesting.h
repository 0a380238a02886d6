#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/base/textutils.h"
#include "core/model/projecttree.h"
#include "core/text/cssreader.h"
#include "core/themes/spacehost.h"
#include "core/themes/themespace.h"
#include "core/values/shorthandsplitter.h"

namespace vemora::testing {

// The window as the spaces see it: a focused project item of its own, a new style sheet
// when one is asked for, and the edit bar's fields as plain texts.
class TFakeSpaceHost : public ISpaceHost
{
public:
    explicit TFakeSpaceHost(TProjectTree &tree) : m_tree(tree) { m_tree.Watch(&Focused); }
    ~TFakeSpaceHost() override { m_tree.Unwatch(&Focused); }

    TCSSNode *Focused = nullptr;
    std::string PropertyEdit;
    std::vector<std::string> ValueEdits;
    int Previews = 0;
    int StylesMade = 0;

    TCSSNode *FocusedItem() override { return Focused; }
    void FocusItem(TCSSNode *item) override { Focused = item; }
    TCSSNode *EnsureCurrentStyle() override
    {
        if (TCSSNode *style = Context().Style)
            return style;
        TCSSData data;
        data.Kind = nkCSSFile;
        data.Name = "style1.css";
        TCSSNode *sheet = m_tree.AddChild(FindOwner(Focused, KindBit(nkDirectory)), std::move(data));
        sheet->SetMark(nmContentLoaded, true);
        ++StylesMade;
        Focused = sheet;
        return sheet;
    }
    std::string PropertyEditText() override { return PropertyEdit; }
    void SetValueEdit(std::string_view text) override { ValueEdits.emplace_back(text); }
    void PreviewChanged() override { ++Previews; }

private:
    TProjectTree &m_tree;
};

// A style sheet read from text, read and "Loaded" as the editor leaves a file it opened.
inline TCSSNode *LoadedSheet(TProjectTree &tree, std::string_view css, std::string_view name = "site.css")
{
    TCSSData data;
    data.Kind = nkCSSFile;
    data.Name = name;
    TCSSNode *file = tree.AddChild(nullptr, std::move(data));
    TShorthandSplitter shorthands;
    TCSSReader(tree, &shorthands).ReadFile(file, css);
    file->Data.Status = fsLoaded;
    return file;
}

// The visible items below a node in one line each, indented two blanks a level; a hidden
// item shows with a leading "-" and nothing below it.
inline std::string Shown(const TCSSNode *node)
{
    std::string out;
    const int base = node->Level();
    TProjectTree::Walk(const_cast<TCSSNode *>(node), [&](TCSSNode *n) {
        out.append(static_cast<std::size_t>(2 * (n->Level() - base - 1)), ' ');
        if (!n->Visible())
            out += '-';
        out += n->Data.Name.View();
        if (n->Data.Kind == nkProperty)
            out.append(": ").append(n->Data.Value.View());
        out += '\n';
        return n->Visible();
    });
    return out;
}

inline TCSSNode *ChildNamed(TCSSNode *parent, std::string_view name, int nth = 0)
{
    for (TCSSNode *child : parent->Children())
        if (child->Data.Name.View() == name && nth-- == 0)
            return child;
    return nullptr;
}

// Theme items from an outline: a line per item, two blanks of indent a level, the kind as
// one letter (P plain, G group, E entry, V value) and the name after a blank.
inline void BuildThemes(TThemeTree &tree, std::string_view outline)
{
    std::vector<TThemeNode *> parents{tree.Root()};
    std::size_t at = 0;
    while (at < outline.size()) {
        std::size_t end = outline.find('\n', at);
        if (end == std::string_view::npos)
            end = outline.size();
        const std::string_view line = outline.substr(at, end - at);
        at = end + 1;
        const std::size_t indent = line.find_first_not_of(' ');
        if (indent == std::string_view::npos)
            continue;
        const std::size_t level = indent / 2;
        parents.resize(level + 1);
        TSpaceData data;
        data.Name = line.size() > indent + 2 ? line.substr(indent + 2) : std::string_view();
        TThemeNode *node = tree.AddChild(parents[level], std::move(data));
        const std::string_view kinds = "PGEV";
        SetItemKind(node, static_cast<TThemeItemKind>(kinds.find(line[indent])));
        parents.push_back(node);
    }
}

// The outline of an item and everything below it, each item followed by its check mark:
// [ ] unchecked, [x] checked, [~] mixed.
inline std::string Outline(const TThemeNode *node)
{
    std::string out;
    const int base = node->Level();
    auto line = [&](const TThemeNode *n) {
        out.append(static_cast<std::size_t>(2 * (n->Level() - base)), ' ');
        out += "PGEV"[ItemKind(n)];
        out.append(" ").append(n->Data.Name.View());
        if (ItemKind(n) != tkPlain)
            out += n->CheckState() == TCheckState::csChecked ? " [x]"
                : n->CheckState() == TCheckState::csMixed    ? " [~]"
                                                             : " [ ]";
        out += '\n';
    };
    line(node);
    TThemeTree::Walk(const_cast<TThemeNode *>(node), [&](TThemeNode *n) {
        line(n);
        return true;
    });
    return out;
}

inline TThemeNode *ThemeItem(TThemeTree &tree, std::string_view path)
{
    // "Box/Margins/margin": names from the top, separated by "/".
    TThemeNode *node = tree.Root();
    std::size_t at = 0;
    while (node && at <= path.size()) {
        std::size_t end = path.find('/', at);
        if (end == std::string_view::npos)
            end = path.size();
        const std::string_view name = path.substr(at, end - at);
        TThemeNode *found = nullptr;
        for (TThemeNode *child : node->Children())
            if (child->Data.Name.View() == name) {
                found = child;
                break;
            }
        node = found;
        at = end + 1;
    }
    return node;
}

} // namespace vemora::testing
