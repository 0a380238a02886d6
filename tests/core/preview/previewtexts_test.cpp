/*
 * Checks the texts a style preview is put together from: declarations with their URLs made
 * absolute, the rules of a container, sample markup for a selector, and the choice of page and
 * engine. Tests on rules parse a sheet into a TProjectTree through ReadAt and hand its nodes to
 * the functions, the others mostly run tables of inputs. Two tests point the shared data folder at
 * sample files with SetDataFolder and empty it again at the end, because LoadTagSample reads
 * whatever folder was set last.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "../text/csstesting.h"
#include "core/base/paths.h"
#include "core/base/textutils.h"
#include "core/preview/engines.h"
#include "core/preview/previewtexts.h"

namespace vemora {
namespace {

using testing::AddSheet;

// A sheet read without splitting shorthands, so the items are the declarations as written.
TCSSNode *ReadAt(TProjectTree &tree, std::string_view path, std::string_view css)
{
    TCSSNode *sheet = AddSheet(tree, path);
    TCSSReader reader(tree);
    reader.ReadFile(sheet, css);
    return sheet;
}

TEST(DeclarationsText, SelectorStyleSpacingHiddenAndImportant)
{
    TProjectTree tree;
    TCSSNode *sheet = ReadAt(tree, "/site/a.css", "p.note { color: red; margin: 0 }\nb { x: 1; y: 2 !important; z: 3 }\n");
    // Each declaration is written as blank, text, ";" and blank, so two in a row have two blanks
    // between them.
    EXPECT_EQ(SelectorStyleText(".def", sheet->Child(0)), ".def { color: red;  margin: 0; }");
    TCSSNode *b = sheet->Child(1);
    // Child 2 is "z: 3"; without the visible mark it drops out of the text.
    b->Child(2)->SetMark(nmVisible, false);
    EXPECT_EQ(DeclarationsText(b), " x: 1;  y: 2 !important; ");
    // Without a rule the body is empty, so even the blanks are missing.
    EXPECT_EQ(SelectorStyleText("li", nullptr), "li {}");
}

TEST(PreviewValue, UrlsBecomeFileURLsAgainstTheSheetsFolder)
{
    struct Row
    {
        const char *value;
        const char *expected;
    };
    // Bare, single-quoted and double-quoted URLs all end up in double quotes. In "../img/./a.png"
    // the ".." takes off "css" and the "." vanishes, giving "/site/img/a.png". An existing "%20"
    // is kept, not encoded again to "%2520". In "a\9 b.png" the blank only ends the hex escape, so
    // a tab is left and becomes "%09"; a backslash before a line break drops out together with it.
    const Row rows[] = {
        {"url(img/a.png)", "url(\"file:///site/css/img/a.png\")"},
        {"url('img/a.png')", "url(\"file:///site/css/img/a.png\")"},
        {"url(\"img/a.png\")", "url(\"file:///site/css/img/a.png\")"},
        {"URL(  img/a.png  )", "url(\"file:///site/css/img/a.png\")"},
        {"url(../img/./a.png)", "url(\"file:///site/img/a.png\")"},
        {"url(/abs/b.png)", "url(\"file:///abs/b.png\")"},
        {"url(my%20pic.png)", "url(\"file:///site/css/my%20pic.png\")"},
        {"url(sprite.svg#icon)", "url(\"file:///site/css/sprite.svg#icon\")"},
        // Escapes name what CSS reads; what would end or change the quoted URL is encoded.
        {"url('a\"b\\\\c.png')", "url(\"file:///site/css/a%22b%5Cc.png\")"},
        {"url('a\\'b.png')", "url(\"file:///site/css/a'b.png\")"},
        {"url(\"a\\\"b.png\")", "url(\"file:///site/css/a%22b.png\")"},
        {"url(a\\(1\\).png)", "url(\"file:///site/css/a(1).png\")"},
        {"url('a\\9 b.png')", "url(\"file:///site/css/a%09b.png\")"},
        {"url('a\\\nb.png')", "url(\"file:///site/css/ab.png\")"},
        {"#fff url(a.png) no-repeat, url('b.png')",
         "#fff url(\"file:///site/css/a.png\") no-repeat, url(\"file:///site/css/b.png\")"},
        // Left as written: other schemes, network paths, nothing to follow, strings, names.
        {"url(http://example.com/x.png)", "url(http://example.com/x.png)"},
        {"url(data:image/png;base64,AAAA)", "url(data:image/png;base64,AAAA)"},
        {"url(//cdn.example.com/x.png)", "url(//cdn.example.com/x.png)"},
        {"url()", "url()"},
        {"\"url(a.png)\" url(b.png", "\"url(a.png)\" url(b.png"},
        {"myurl(a.png)", "myurl(a.png)"},
        {"red", "red"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(PreviewValue(row.value, "/site/css/"), row.expected);
    }
    // The folder is a path: its blanks and "#" are no URL syntax.
    EXPECT_EQ(PreviewValue("url(a.png)", "/my site/#1"), "url(\"file:///my%20site/%231/a.png\")");
    // A folder that is not absolute cannot be followed.
    EXPECT_EQ(PreviewValue("url(a.png)", ""), "url(a.png)");
}

TEST(DeclarationsText, UrlOfARuleInASheetOnDisk)
{
    TProjectTree tree;
    TCSSNode *sheet = ReadAt(tree, "/site/css/a.css", "p { background-image: url('img/a.png') }");
    EXPECT_EQ(DeclarationsText(sheet->Child(0)), " background-image: url(\"file:///site/css/img/a.png\"); ");
}

TEST(ProjectStyleText, OnlyVisibleRulesDirectlyInTheContainer)
{
    TProjectTree tree;
    TCSSNode *sheet = ReadAt(tree, "/site/a.css",
                             "@import \"b.css\";\na { color: red }\n/* note */\n@media print { b { c: d } }\n"
                             ".x {}\nhidden { e: f }\ni, em { font-style: normal }\n");
    for (TCSSNode *item : sheet->Children())
        if (item->Data.Name.View() == "hidden")
            item->SetMark(nmVisible, false);
    // The empty ".x" rule stays, while the import, the comment, the media block and the hidden
    // rule are left out.
    EXPECT_EQ(ProjectStyleText(sheet), " a { color: red; } .x {} i, em { font-style: normal; } ");
    TCSSNode *media = nullptr;
    for (TCSSNode *item : sheet->Children())
        if (item->Data.Kind == nkMedia)
            media = item;
    // ProjectStyleText takes null and returns an empty text, so a missing block has to be caught
    // here to be seen for what it is.
    ASSERT_TRUE(media);
    EXPECT_EQ(ProjectStyleText(media), " b { c: d; } ");
    EXPECT_EQ(ProjectStyleText(nullptr), "");
    // One string per rule; joined behind a single blank they are the text expected from
    // ProjectStyleText above.
    EXPECT_EQ(ProjectStyleRules(sheet),
              (std::vector<std::string>{"a { color: red; } ", ".x {} ", "i, em { font-style: normal; } "}));
}

TEST(ElementChoices, NamesOfTheSelector)
{
    struct Row
    {
        const char *selector;
        std::vector<std::string> names;
    };
    // Names are listed in the order they appear, and a repeat is dropped without regard to case:
    // "H1" after "h1" adds nothing. Classes, ids, "*", attribute parts and pseudo-classes give no
    // name.
    const Row rows[] = {
        {"ul > li", {"ul", "li"}},
        {"div.note, a:hover", {"div", "a"}},
        {"#main .note * :hover", {}},
        {"h1+h2,H1 , h2", {"h1", "h2"}},
        {"input[type=text]~label", {"input"}},
        {"my-element_2 p::before", {"my-element_2", "p"}},
        {"", {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.selector);
        EXPECT_EQ(ElementChoices(row.selector), row.names);
    }
}

TEST(SelectorSample, BodiesAndPreviewSelectors)
{
    // Stands in for the data folder and knows "ul" alone; nullopt means the element has no sample.
    // "&t" marks where the sample text goes, here twice.
    const TTagSampleLoader samples = [](std::string_view element) -> std::optional<std::string> {
        if (element == "ul")
            return std::string("<ul><li>&t</li><li>&t</li></ul>");
        return std::nullopt;
    };
    struct Row
    {
        const char *name;
        TSelectorSampleInput input;
        const char *body;
        const char *selector;
    };
    // The input's fields are, in order: there is a rule, show it on an element, that element's
    // name, the sample text, surrounding blocks, surrounding text. A loaded sample has no "def"
    // class, so the preview selector turns into the element's name. The text is escaped on its way
    // in, which leaves no "&t" in "x&t" to be filled again. A name with other characters would put
    // markup into the page, so it falls back to the span.
    const Row rows[] = {
        {"plain span", {true, false, "li", "Sample text", false, false}, "<SPAN class=\"def\">Sample text</SPAN>", ".def"},
        {"escaped", {true, false, "", "a<b & \"c\"", false, false}, "<SPAN class=\"def\">a&lt;b &amp; &quot;c&quot;</SPAN>", ".def"},
        {"element without a sample", {true, true, "li", "x", false, false}, "<li class=\"def\">x</li>", ".def"},
        {"element with a sample", {true, true, "ul", "x&t", false, false}, "<ul><li>x&amp;t</li><li>x&amp;t</li></ul>", "ul"},
        {"no element chosen", {true, true, "", "x", false, false}, "<SPAN class=\"def\">x</SPAN>", ".def"},
        {"not a name", {true, true, "li><script", "x", false, false}, "<SPAN class=\"def\">x</SPAN>", ".def"},
        {"both surrounds",
         {true, false, "", "x", true, true},
         "<div class=\"sur\">Before block</div><span class=\"sur\">Before text</span><SPAN class=\"def\">x</SPAN>"
         "<span class=\"sur\">After text</span><div class=\"sur\">After block</div>",
         ".def"},
        {"no rule", {false, true, "ul", "x", false, true}, "<span class=\"sur\">Before text</span><span class=\"sur\">After text</span>", ".def"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const TSelectorSample sample = SelectorSample(row.input, samples);
        EXPECT_EQ(sample.Body, row.body);
        EXPECT_EQ(sample.PreviewSelector, row.selector);
    }
}

TEST(SelectorSample, ShippedTagSamples)
{
    ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(VEMORA_DATA_FOLDER) / "Tags")) << VEMORA_DATA_FOLDER;
    SetDataFolder(VEMORA_DATA_FOLDER);
    const std::optional<std::string> li = LoadTagSample("LI");
    ASSERT_TRUE(li);
    EXPECT_NE(li->find("&t"), std::string::npos);
    EXPECT_FALSE(LoadTagSample("no-such-element"));
    SetDataFolder({});
    EXPECT_FALSE(LoadTagSample("li")) << "no data folder, no samples";
}

// The name comes from a selector: only a plain element name may become part of a path in
// the data folder. Each refused name here names a file that is there.
TEST(SelectorSample, OnlyPlainNamesReachTheDataFolder)
{
    namespace fs = std::filesystem;
    // mkdtemp writes the unique name over the X characters, so it needs a writable buffer that
    // ends in them.
    std::string pattern = ::testing::TempDir() + "vemora-tags-XXXXXX";
    ASSERT_TRUE(::mkdtemp(pattern.data()));
    const fs::path folder = pattern;
    fs::create_directories(folder / "Tags");
    // LoadTagSample lowers the name, so "../Preview/Style" would lead to
    // Tags/../preview/style.html. Folder and file are in small letters so that this path exists on
    // a case-sensitive disk.
    fs::create_directories(folder / "preview");
    const auto write = [&folder](const char *name, const char *text) {
        FILE *file = std::fopen((folder / name).c_str(), "wb");
        ASSERT_TRUE(file) << name;
        std::fputs(text, file);
        std::fclose(file);
    };
    write("Tags/li.html", "<li>&t</li>");
    write("preview/style.html", "<p>the preview page</p>");
    write("Tags/x.y.html", "<p>not an element</p>");
    SetDataFolder(folder.string());
    struct Row { const char *name; bool found; };
    const Row rows[] = {{"li", true}, {"LI", true}, {"../Preview/Style", false}, {"./li", false},
                        {"li/../li", false}, {"x.y", false}, {"", false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(LoadTagSample(row.name).has_value(), row.found)
            << (row.found ? "a plain element name found no sample" : "a name that is no plain element name reached a file");
    }
    SetDataFolder({});
    fs::remove_all(folder);
}

TEST(PreviewURL, DocumentOnlyWhenViewedAndThere)
{
    EXPECT_EQ(PreviewURL(true, "/d/a.html", "/data/Preview/Style.html"), "/d/a.html");
    EXPECT_EQ(PreviewURL(false, "/d/a.html", "/data/Preview/Style.html"), "/data/Preview/Style.html");
    EXPECT_EQ(PreviewURL(true, "", "/data/Preview/Style.html"), "/data/Preview/Style.html");
}

TEST(PreviewEngines, NamesAndStartProblems)
{
    // Names are read without regard to case or outer blanks, and "Explorer", which names neither
    // engine, gives peWebEngine.
    EXPECT_EQ(EngineOfName(" light "), TPreviewEngine::peLight);
    EXPECT_EQ(EngineOfName("WebEngine"), TPreviewEngine::peWebEngine);
    EXPECT_EQ(EngineOfName("Explorer"), TPreviewEngine::peWebEngine);
    EXPECT_EQ(EngineName(TPreviewEngine::peLight), "Light");

    struct Row
    {
        const char *name;
        TWebEngineFacts facts;
        const char *problem; // a part of it; "" for none
    };
    // The facts are, in order: run as root, sandbox off, extra flags, helper found, helper path,
    // shared memory usable. Root is a problem only while the sandbox is on, and "--no-sandbox"
    // behind another flag counts as off.
    const Row rows[] = {
        {"user", {false, false, "", true, "", true}, ""},
        {"no shared memory", {false, false, "", true, "", false}, "/dev/shm"},
        {"root with the sandbox", {true, false, "", true, "", true}, "runs as root"},
        {"root, sandbox off", {true, true, "", true, "", true}, ""},
        {"root, flag", {true, false, "--foo --no-sandbox", true, "", true}, ""},
        {"no helper", {false, false, "", false, "/usr/lib/qt6/libexec/QtWebEngineProcess", true},
         "not found at \"/usr/lib/qt6/libexec/QtWebEngineProcess\""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const std::string problem = WebEngineStartProblem(row.facts);
        // Any text contains "", so a row without a problem has to be compared whole.
        if (*row.problem)
            EXPECT_NE(problem.find(row.problem), std::string::npos) << problem;
        else
            EXPECT_EQ(problem, "");
    }
}

} // namespace
} // namespace vemora
