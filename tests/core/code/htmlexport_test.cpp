/*
 * Checks the HTML document made from a text, one style byte for each text byte, and a table of
 * looks: the style rules, the spans around runs of equal style, and the escaping inside them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/code/codestyler.h"
#include "core/code/htmlexport.h"

namespace vemora {
namespace {

std::vector<TExportStyle> Look()
{
    // Indexed by the style byte, so it needs an entry for every style; the two set here come out
    // as the classes s1 and s5.
    std::vector<TExportStyle> look(kCodeStyleCount);
    look[csCSSSelector] = {ColorFromRGB(0, 0, 0xFF), true, false};
    look[csCSSComment] = {ColorFromRGB(0, 0x80, 0), false, true};
    return look;
}

TEST(CodeToHTML, ColouredRunsInADocument)
{
    const std::string text = "a<b> { } /* & */";
    // StyleText writes through a bare pointer, so the room must be there beforehand.
    std::vector<std::uint8_t> styles(text.size());
    TCodeStyler().StyleText(text, styles.data());
    const std::string html = CodeToHTML(text, styles, Look(), "Courier", 10);
    EXPECT_TRUE(html.starts_with("<!DOCTYPE html>")) << html;
    EXPECT_NE(html.find("<title>Untitled</title>"), std::string::npos);
    EXPECT_NE(html.find(".s1 { color: #0000ff; font-weight: bold; }"), std::string::npos) << html;
    EXPECT_NE(html.find(".s5 { color: #008000; font-style: italic; }"), std::string::npos) << html;
    // The space after the selector belongs to its run and stays inside the span.
    EXPECT_NE(html.find("<span class=\"s1\">a&lt;b&gt; </span>"), std::string::npos) << html;
    EXPECT_NE(html.find("<span class=\"s5\">/* &amp; */</span>"), std::string::npos) << html;
    EXPECT_EQ(html.find("background"), std::string::npos);
    EXPECT_NE(html.find("font-family: 'Courier', monospace; font-size: 10pt;"), std::string::npos);
}

TEST(CodeToHTML, EmptyTextGivesADocumentWithoutLines)
{
    const std::string html = CodeToHTML("", {}, Look(), "Courier", 10);
    EXPECT_NE(html.find("<pre><code></code></pre>"), std::string::npos) << html;
    EXPECT_NE(html.find("</html>"), std::string::npos);
}

} // namespace
} // namespace vemora
