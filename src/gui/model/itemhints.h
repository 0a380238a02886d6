#pragma once

#include <QString>
#include <unordered_set>

#include "core/model/projecttree.h"

namespace vemora {

// What an item's hint tells beyond its own text, as rich text: the specificity of each
// selector of a rule; for a declaration the browser support of its property (and of its
// keyword value), and when it reads custom properties every declaration of them in the
// project (file, rule, value, and a swatch when the value is a colour).
// Empty when there is nothing to add.
QString ItemHintExtrasHtml(TCSSNode *root, const TCSSNode *node);

// "Specificity (0,1,0) (1,0,1)" for a rule, empty for any other item.
QString SpecificityCaption(const TCSSNode *rule);

// The rules "Find Unused Rules" found unused, which the project tree marks; whoever holds
// the set keeps it true to the tree and takes it back (null) before it goes.
void SetUnusedMarks(const std::unordered_set<const TCSSNode *> *marks);
bool MarkedUnused(const TCSSNode *node);

} // namespace vemora
