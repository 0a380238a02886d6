#pragma once

#include <string>
#include <string_view>

#include "core/model/projecttree.h"
#include "core/text/cssreader.h"
#include "core/values/shorthandsplitter.h"

namespace vemora::testing {

// The items below a node, one a line, indented two blanks a level: kind number, name,
// and for properties ": value" and " !" when important.
inline std::string Dump(TCSSNode *root)
{
    std::string out;
    const int base = root->Level();
    TProjectTree::Walk(root, [&](TCSSNode *node) {
        const TCSSData &d = node->Data;
        out.append(static_cast<std::size_t>(2 * (node->Level() - base - 1)), ' ');
        out += std::to_string(d.Kind) + ' ';
        out += d.Name.View();
        if (d.Kind == nkProperty) {
            out += ": ";
            out += d.Value.View();
            if (d.Important)
                out += " !";
        }
        out += '\n';
        return true;
    });
    return out;
}

inline TCSSNode *AddSheet(TProjectTree &tree, std::string_view name = "sheet.css")
{
    TCSSData data;
    data.Kind = nkCSSFile;
    data.Name = name;
    return tree.AddChild(nullptr, std::move(data));
}

inline TCSSNode *ReadSheet(TProjectTree &tree, std::string_view text)
{
    TCSSNode *file = AddSheet(tree);
    TShorthandSplitter shorthands;
    TCSSReader(tree, &shorthands).ReadFile(file, text);
    return file;
}

} // namespace vemora::testing
