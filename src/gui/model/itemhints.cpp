/*
 * Builds the part of an item's hint that goes beyond its own text, and answers whether a node is
 * marked as unused. A selector gets its specificity and nothing more; other items go on to the
 * custom property lookup, and ordinary declarations get browser support before that. Project text
 * is escaped before it is joined to the markup.
 */
#include "gui/model/itemhints.h"

#include "core/text/specificity.h"
#include "core/themes/supportdata.h"
#include "core/values/customproperties.h"

namespace vemora {

namespace {

QString Escaped(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toHtmlEscaped();
}

QString Swatch(const TCSSColorValue &color)
{
    const QString hex = QString::fromStdString(ColorToHexAlpha(color.Color, color.Alpha));
    return QStringLiteral("<span style=\"background-color:%1\">&nbsp;&nbsp;&nbsp;&nbsp;</span> ").arg(hex);
}

// The set is borrowed, and null means that nothing is marked. Nodes are compared by address only
// and not read through it.
const std::unordered_set<const TCSSNode *> *g_unusedMarks = nullptr;

} // namespace

void SetUnusedMarks(const std::unordered_set<const TCSSNode *> *marks) { g_unusedMarks = marks; }

bool MarkedUnused(const TCSSNode *node) { return g_unusedMarks && g_unusedMarks->count(node) > 0; }

QString SpecificityCaption(const TCSSNode *rule)
{
    const std::vector<TSpecificity> list = RuleSpecificities(rule);
    if (list.empty())
        return {};
    return QStringLiteral("Specificity ") + QString::fromStdString(SpecificitiesText(list));
}

QString ItemHintExtrasHtml(TCSSNode *root, const TCSSNode *node)
{
    if (!node)
        return {};
    if (node->Data.Kind == nkSelector) {
        const QString caption = SpecificityCaption(node);
        return caption.isEmpty() ? QString() : QStringLiteral("<div>%1</div>").arg(caption.toHtmlEscaped());
    }
    QString html;
    // Names starting with "--" are custom properties and skip the support lookup, but they still
    // reach the variable hints below.
    if (node->Data.Kind == nkProperty && !node->Data.Name.View().starts_with("--")) {
        const TSupportEntry *valueEntry = nullptr;
        const TSupportEntry *entry
            = DeclarationSupport(SharedSupportData(), node->Data.Name.View(), node->Data.Value.View(), &valueEntry);
        // Either entry may be null. The property's line comes first, and the value's line is led
        // by the value itself to tell them apart.
        for (const TSupportEntry *shown : {entry, valueEntry}) {
            if (!shown)
                continue;
            const std::string baseline = BaselineText(*shown);
            // Passing three arguments at once fills the places in a single pass, so a "%2" inside
            // a value is not taken for a place to fill.
            html += QStringLiteral("<div>%1%2%3</div>")
                        .arg(shown == valueEntry ? Escaped(node->Data.Value.View()) + QStringLiteral(": ") : QString(),
                             baseline.empty() ? QString() : Escaped(baseline) + QStringLiteral("<br>"),
                             Escaped(VersionsText(*shown)));
        }
    }
    for (const TVarHint &hint : VarHints(root, node)) {
        html += QStringLiteral("<div><b>%1</b>").arg(Escaped(hint.Name));
        if (hint.Definitions.empty())
            html += QStringLiteral(": declared nowhere in the project");
        for (const TDefinitionLine &line : hint.Definitions) {
            html += QStringLiteral("<br>&nbsp;&nbsp;");
            if (line.HasColor)
                html += Swatch(line.Color);
            html += Escaped(line.File);
            if (!line.Selector.empty())
                html += QStringLiteral(" › ") + Escaped(line.Selector);
            html += QStringLiteral(": ") + Escaped(line.Value);
        }
        html += QStringLiteral("</div>");
    }
    return html;
}

} // namespace vemora
