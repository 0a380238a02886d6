/*
 * Gives the editor a callback that works out what is being typed at the caret and returns the
 * matching choices; for a language other than CSS the list is empty. The callback holds references
 * to the editor, the properties and the project, so they have to outlive its use.
 */
#include "gui/code/codecompletion.h"

#include "core/code/completion.h"
#include "core/themes/themewords.h"
#include "gui/code/codeeditor.h"
#include "gui/code/codelexer.h"

namespace vemora {

void InstallCompletion(TCodeEditor &editor, TThemeTree &properties, TProjectTree &project)
{
    editor.SetCompleter([&editor, &properties, &project](std::string_view text, std::size_t caret, std::size_t &typed) {
        const TCodeStyler &styler = editor.Lexer()->Styler();
        if (styler.Language() != TCodeLanguage::clCSS)
            return std::vector<std::string>();
        const TCompletionContext context = CompletionContextAt(text, caret, styler.DeclarationBlock());
        TCompletionSources sources;
        sources.PropertyNames = [&properties] { return ThemePropertyNames(properties); };
        sources.Values = [&properties](std::string_view property) { return ThemePropertyValues(properties, property); };
        sources.Project = project.Root();
        // Tells the editor how many bytes before the caret belong to the word being completed: 3
        // for a prefix "col".
        typed = context.Prefix.size();
        std::vector<std::string> choices = CompletionChoices(context, sources);
        // A word typed out in full needs no list.
        if (choices.size() == 1 && choices.front() == context.Prefix)
            choices.clear();
        return choices;
    });
}

} // namespace vemora
