/*
 * Checks the reading and writing of theme files, linked value sets and the index file of each
 * space. Each test first makes a temporary data folder, then adds roots and reads files into them,
 * and compares the tree as text or the written file byte for byte. The folder object has to exist
 * before the first read or write, because the functions under test find their files through the
 * global data folder. Errors come back as text, and an empty string means success.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "core/base/paths.h"
#include "core/base/textutils.h"
#include "core/themes/themespace.h"

namespace vemora {
namespace {

namespace fs = std::filesystem;
using enum TThemeSpace;

// A data folder of its own for one case: a copy of tests/data/themes (the property theme
// Box and the value set length), made the data folder until the case ends.
class TTempDataFolder
{
public:
    // Copies the fixtures, so that tests may overwrite and delete files without touching the
    // originals, and then makes the copy the data folder.
    TTempDataFolder()
    {
        // mkdtemp replaces the six X characters in place and so needs a writable buffer. This
        // string provides it, and it lives until the path has been copied from it.
        std::string pattern = (fs::temp_directory_path() / "vemora-themes-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
        fs::copy(fs::path(VEMORA_TEST_DATA) / "themes" / "Themes", m_path / "Themes",
                 fs::copy_options::recursive);
        // The tests of the selector space write their files here. A folder that already exists is
        // no error for create_directories.
        fs::create_directories(m_path / "Themes" / "Selectors");
        SetDataFolder(m_path.string());
    }
    ~TTempDataFolder()
    {
        // The data folder is global, so it is reset before the directory it names disappears.
        SetDataFolder({});
        // The overload with an error code is used because an exception must not leave the
        // destructor.
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }

    fs::path Path(const std::string &relative) const { return m_path / relative; }
    // A relative path ending in "/" makes a folder.
    void Write(const std::string &relative, std::string_view text) const
    {
        if (relative.ends_with('/')) {
            fs::create_directories(Path(relative));
            return;
        }
        // Binary mode keeps the CRLF in the test texts unchanged.
        FILE *file = std::fopen(Path(relative).c_str(), "wb");
        // A failed ASSERT returns from this function only; the calling test goes on and reports
        // the failure.
        ASSERT_NE(file, nullptr) << relative;
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    std::string Read(const std::string &relative) const
    {
        return LoadTextFile(Path(relative).string()).Text;
    }
    static std::string IndexPath() { return IndexFilePath(tsProperties); }

private:
    fs::path m_path;
};

// Reads from the original test data, not from the temporary copy, so a file the test has
// overwritten can still be compared with its first content.
std::string Fixture(const std::string &relative)
{
    return LoadTextFile((fs::path(VEMORA_TEST_DATA) / "themes" / relative).string()).Text;
}

// The items below node, one per line, indented by level: kind (Plain, Group, Entry,
// Value), name, linked set, and whether it was read from "parameter".
std::string Dump(const TThemeNode *node)
{
    std::string out;
    // Levels count from this node, so its children start without indentation wherever it stands in
    // the tree.
    const int base = node->Level();
    // Walk takes a node that is not const, hence the cast. The function passed to it only reads.
    TThemeTree::Walk(const_cast<TThemeNode *>(node), [&](TThemeNode *n) {
        out.append(static_cast<std::size_t>(2 * (n->Level() - base - 1)), ' ');
        out += "PGEV"[ItemKind(n)];
        out.append(" ").append(n->Data.Name.View());
        if (!n->Data.Values.empty())
            out.append(" ={").append(n->Data.Values.View()).append("}");
        if (n->Data.IsParameter)
            out += " param";
        out += '\n';
        return true;
    });
    return out;
}

// The top-level items: name, image index, marks, number of children.
std::string Roots(const TThemeTree &tree)
{
    // H marks a root that shows children before they are read, L one whose content is loaded. The
    // count is left out when it is zero: "length -1 L 3" is a loaded set with three items, "Box -2
    // H" a theme still to be read.
    std::string out;
    for (const TThemeNode *root : tree.Root()->Children()) {
        out.append(root->Data.Name.View()).append(" ");
        out.append(std::to_string(root->Data.ImageIndex));
        if (root->HasMark(nmHasChildren))
            out += " H";
        if (root->ContentLoaded())
            out += " L";
        if (root->ChildCount())
            out += " " + std::to_string(root->ChildCount());
        out += '\n';
    }
    return out;
}

// A root as the Theme command adds it.
TThemeNode *AddRoot(TThemeTree &tree, std::string_view name)
{
    TSpaceData data;
    data.Name = name;
    // A null parent makes the new item a top-level one.
    TThemeNode *root = tree.AddChild(nullptr, std::move(data));
    SetItemKind(root, tkGroup);
    return root;
}

// The start of every file the writer produces, up to the end of the line with the name. The name
// goes in as it is, so a caller with special characters must pass it encoded.
std::string FileHeader(std::string_view styleSheet, std::string_view name)
{
    return "<?xml version=\"1.0\"?>\r\n<?xml-stylesheet type=\"text/css\" href=\""
           + std::string(styleSheet) + "\"?>\r\n<theme>" + std::string(name) + "\r\n";
}

TEST(ThemeFiles, ExampleFileReadsAndWritesBackByteForByte)
{
    TTempDataFolder folder;
    TThemeTree tree;
    TThemeNode *root = AddRoot(tree, "Box");
    ASSERT_EQ(ReadThemeFile(tree, root, tsProperties), "");
    EXPECT_TRUE(root->ContentLoaded());
    // The file gives margin-top only the link to length. The values 0, auto and 1em come from that
    // set, read along with the theme.
    const std::string expected = "G Margins\n"
                                 "  E margin-top ={length}\n"
                                 "    V 0\n"
                                 "    V auto\n"
                                 "    V 1em\n"
                                 "  E margin\n"
                                 "P Shorthands & more\n";
    EXPECT_EQ(Dump(root), expected);

    // Overwrites the copy in the temporary folder. The values that came from the set must not be
    // written into the theme, or the comparison with the fixture fails.
    ASSERT_EQ(WriteThemeFile(root, tsProperties), "");
    EXPECT_EQ(folder.Read("Themes/Properties/Box.xml"), Fixture("Themes/Properties/Box.xml"));

    // A second tree reads the file just written, so both directions are checked against the same
    // outline.
    TThemeTree again;
    TThemeNode *rootAgain = AddRoot(again, "Box");
    ASSERT_EQ(ReadThemeFile(again, rootAgain, tsProperties), "");
    EXPECT_EQ(Dump(rootAgain), expected);

    // Save Values of the linked entry writes the set it holds under the new name.
    TThemeNode *linked = root->Child(0)->Child(0);
    ASSERT_EQ(WriteValueSet(linked, "copy"), "");
    std::string copy = Fixture("Themes/Values/length.xml");
    // The header name is the only difference expected between the two sets. 13 is the length of
    // "<theme>length", 7 for the tag and 6 for the name.
    copy.replace(copy.find("<theme>length"), 13, "<theme>copy");
    EXPECT_EQ(folder.Read("Themes/Values/copy.xml"), copy);
}

TEST(ThemeFiles, ElementsReadIntoKindsAndWriteBackByKind)
{
    struct Row
    {
        const char *name;
        TThemeSpace space;
        std::string file;
        std::string tree;
        std::string written; // the elements between the header and "</theme>"
    };
    // Tag names match with case, so Group becomes a plain item and is written as paragraph. Text
    // behind a child element is dropped. What an element becomes depends on the space: in a
    // selector file property and selector both give an entry, written as selector and without its
    // link, while value and parameter give plain items, written as item. Numeric entities come
    // back as characters, so &#65; is written as A, and an apostrophe is not encoded.
    const Row rows[] = {
        {"MixedContentAndCase", tsProperties,
         "<theme>T<group>Outer<property>a</property> tail</group><Group>Big</Group>"
         "<selector>s</selector>",
         "G Outer\n  E a\nP Big\nP s\n",
         "\t<group>Outer\r\n\t\t<property>a</property>\r\n\t</group>\r\n"
         "\t<paragraph>Big</paragraph>\r\n\t<paragraph>s</paragraph>\r\n"},
        {"SelfClosingGivesNothingEmptyGivesEmptyName", tsProperties,
         "<theme>T<property>p<value/><value></value></property>", "E p\n  V \n",
         "\t<property>p\r\n\t\t<value></value>\r\n\t</property>\r\n"},
        {"ParameterIsWrittenAsProperty", tsProperties,
         "<theme>T<parameter>x<parameter>y</parameter></parameter>", "E x param\n  E y param\n",
         "\t<property>x\r\n\t\t<property>y</property>\r\n\t</property>\r\n"},
        {"SelectorFile", tsSelectors,
         "<theme>T<group>g<selector>a</selector><value>v</value><parameter>p</parameter>"
         "<property values=\"length\">c</property></group>",
         "G g\n  E a\n  P v\n  P p\n  E c\n",
         "\t<group>g\r\n\t\t<selector>a</selector>\r\n\t\t<item>v</item>\r\n\t\t<item>p</item>\r\n"
         "\t\t<selector>c</selector>\r\n\t</group>\r\n"},
        {"ValueSetFile", tsValues,
         "<theme>T<parameter>p</parameter><value>v</value><selector>s</selector>"
         "<property>e</property>",
         "P p\nV v\nP s\nE e\n",
         "\t<paragraph>p</paragraph>\r\n\t<value>v</value>\r\n\t<paragraph>s</paragraph>\r\n"
         "\t<property>e</property>\r\n"},
        {"EntitiesDecodedAndEncoded", tsProperties,
         "<theme>T<value> &lt;b&gt; &#65;&amp;&quot;'\t</value>", "V <b> A&\"'\n",
         "\t<value>&lt;b&gt; A&amp;&quot;'</value>\r\n"},
        {"StrayEndTagsCommentsAndInstructionsIgnored", tsProperties,
         "<theme>T</group></x><!-- c --><?pi?><value>v</value>", "V v\n", "\t<value>v</value>\r\n"},
        {"TagsBeforeTheThemeTagSkipped", tsProperties,
         "<group>pre</group><theme>T<value>v</value>", "V v\n", "\t<value>v</value>\r\n"},
        {"NoThemeTagGivesEmptyRoot", tsProperties, "<group>g</group>", "", ""},
        {"LinkedItemWithChildrenIsOneLine", tsProperties,
         "<theme>T<property values=\"length\">m<value>own</value></property>",
         "E m ={length}\n  V 0\n  V auto\n  V 1em\n  V own\n",
         "\t<property values=\"length\">m</property>\r\n"},
        {"MissingLinkedSetKeepsTheLink", tsProperties,
         "<theme>T<property values=\"nowhere\">m</property>", "E m ={nowhere}\n",
         "\t<property values=\"nowhere\">m</property>\r\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TTempDataFolder folder;
        // The rows leave the theme tag open, so the end of the file has to close whatever is still
        // open.
        folder.Write(std::string(ThemeFolder(row.space)) + "/T.xml",
                     "<?xml version=\"1.0\"?>\r\n" + row.file);
        TThemeTree tree;
        TThemeNode *root = AddRoot(tree, "T");
        EXPECT_EQ(ReadThemeFile(tree, root, row.space), "");
        EXPECT_TRUE(root->ContentLoaded());
        EXPECT_EQ(Dump(root), row.tree);
        // The expected text is header, elements and closing tag; the elements are written by kind,
        // not by the tag they were read from.
        EXPECT_EQ(ThemeFileText(root, "T", row.space),
                  FileHeader(StyleSheetName(row.space), "T") + row.written + "</theme>\r\n");
    }
}

// The first reading gives m the three values of the set and then its own one. A linked item is
// written as one line with the link alone, so after writing, the value own is no longer in the
// file.
TEST(ThemeFiles, LinkedItemReadBackHasOnlyTheSetsChildren)
{
    TTempDataFolder folder;
    folder.Write("Themes/Properties/T.xml",
                 "<theme>T<property values=\"length\">m<value>own</value></property>");
    TThemeTree tree;
    TThemeNode *root = AddRoot(tree, "T");
    ASSERT_EQ(ReadThemeFile(tree, root, tsProperties), "");
    ASSERT_EQ(WriteThemeFile(root, tsProperties), "");
    // Empties the root, so that the second reading shows what the file holds and nothing of the
    // first.
    tree.DeleteChildren(root);
    ASSERT_EQ(ReadThemeFile(tree, root, tsProperties), "");
    EXPECT_EQ(Dump(root), "E m ={length}\n  V 0\n  V auto\n  V 1em\n");
}

TEST(ThemeFiles, FailuresKeepWhatWasRead)
{
    struct Row
    {
        const char *name;
        const char *file; // null: there is no file
        const char *error;
        const char *tree;
        bool loaded;
    };
    // A missing file is no error, but the root does not count as loaded. A bad entity stops the
    // reading, keeps the items before it and still marks the root as loaded. Positions count from
    // 1 within the text of the element: in "a &nbsp; b" the ampersand is the third character. An
    // error inside a linked set also ends the file that links it, so q is missing.
    const Row rows[] = {
        {"MissingFile", nullptr, "", "", false},
        {"BadEntity", "<theme>T<group>g<value>ok</value><value>a &nbsp; b</value><value>c</value>",
         "Invalid HTML encoded character (&nbsp;) at position 3", "G g\n  V ok\n", true},
        {"BadEntityInLinkedSet",
         "<theme>T<property values=\"bad\">p</property><property>q</property>",
         "Invalid HTML encoded character (&x;) at position 1", "E p ={bad}\n", true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TTempDataFolder folder;
        folder.Write("Themes/Values/bad.xml", "<theme>bad<value>&x;</value><value>after</value>");
        if (row.file)
            folder.Write("Themes/Properties/T.xml", row.file);
        TThemeTree tree;
        TThemeNode *root = AddRoot(tree, "T");
        EXPECT_EQ(ReadThemeFile(tree, root, tsProperties), row.error);
        EXPECT_EQ(Dump(root), row.tree);
        EXPECT_EQ(root->ContentLoaded(), row.loaded);
    }
}

TEST(ThemeFiles, FileThatCannotBeReadIsAnErrorNotAHang)
{
    TTempDataFolder folder;
    // Opening a pipe for reading waits until someone writes to it, and here nobody does. The
    // reader therefore has to recognise that this is no ordinary file before it opens or reads it
    // in the usual way.
    ASSERT_EQ(::mkfifo(folder.Path("Themes/Properties/Pipe.xml").c_str(), 0666), 0);
    TThemeTree tree;
    TThemeNode *root = AddRoot(tree, "Pipe");
    const std::string error = ReadThemeFile(tree, root, tsProperties);
    EXPECT_NE(error.find("Cannot read file"), std::string::npos) << error;
    // Unlike a missing file, one that exists but cannot be read leaves the root marked as loaded.
    EXPECT_TRUE(root->ContentLoaded());

    // An index that is there but unreadable must give an error. Listing the folder is meant for a
    // missing index only, and Box.xml lies there to show the difference.
    ASSERT_EQ(::mkfifo(TTempDataFolder::IndexPath().c_str(), 0666), 0);
    TThemeTree other;
    EXPECT_NE(LoadThemeIndex(other, tsProperties), "");
    EXPECT_TRUE(other.IsEmpty()) << "the folder is not listed instead";
}

TEST(ThemeFiles, ValueSetLinksThatComeBackAreCut)
{
    struct Row { const char *set; const char *tree; };
    // A set already on the chain is not opened again, but the item keeps its link. From a: x links
    // b, whose y links back to a and whose z links b itself, so both stay without children. From
    // c1 the chain runs over c2 and c3 and is cut where c3 links c2.
    const Row rows[] = {
        {"a", "V x ={b}\n  V y ={a}\n  V z ={b}\n"},
        {"self", "V s ={self}\n"},
        {"c1", "V 1 ={c2}\n  V 2 ={c3}\n    V 3 ={c2}\n"},
    };
    TTempDataFolder folder;
    folder.Write("Themes/Values/a.xml", "<theme>a<value values=\"b\">x</value>");
    folder.Write("Themes/Values/b.xml",
                 "<theme>b<value values=\"a\">y</value><value values=\"b\">z</value>");
    folder.Write("Themes/Values/self.xml", "<theme>self<value values=\"self\">s</value>");
    folder.Write("Themes/Values/c1.xml", "<theme>c1<value values=\"c2\">1</value>");
    folder.Write("Themes/Values/c2.xml", "<theme>c2<value values=\"c3\">2</value>");
    folder.Write("Themes/Values/c3.xml", "<theme>c3<value values=\"c2\">3</value>");
    for (const Row &row : rows) {
        SCOPED_TRACE(row.set);
        TThemeTree tree;
        TThemeNode *item = AddRoot(tree, "item");
        // ReadValueSet finds the set through the link of the item, so no file of the item's own is
        // needed.
        item->Data.Values = row.set;
        EXPECT_EQ(ReadValueSet(tree, item), "");
        EXPECT_EQ(Dump(item), row.tree);
        // Filling an item from its linked set does not make it a theme whose content is loaded.
        EXPECT_FALSE(item->ContentLoaded());
    }

    // As value-set roots the sets themselves are on the chain from the start.
    TThemeTree sets;
    // There is no index for the values, so the folder is listed in sorted order, and the sets a
    // and b are the first two roots.
    ASSERT_EQ(LoadThemeIndex(sets, tsValues), "");
    EXPECT_EQ(Dump(sets.Root()->Child(0)), "V x ={b}\n  V y ={a}\n  V z ={b}\n");
    // Under the root b, y opens a, whose x links back to b and is cut, just as z is directly below
    // the root.
    EXPECT_EQ(Dump(sets.Root()->Child(1)), "V y ={a}\n  V x ={b}\nV z ={b}\n");
}

TEST(ThemeFiles, LongAndBranchingLinkChainsEnd)
{
    TTempDataFolder folder;
    // A straight chain of 100 sets is cut somewhere, not followed to its end.
    for (int i = 0; i < 100; ++i)
        folder.Write("Themes/Values/d" + std::to_string(i) + ".xml",
                     "<theme><value values=\"d" + std::to_string(i + 1) + "\">v</value>");
    TThemeTree tree;
    TThemeNode *item = AddRoot(tree, "item");
    item->Data.Values = "d0";
    EXPECT_EQ(ReadValueSet(tree, item), "");
    // The bounds leave the exact depth limit open: some links must be followed, but not all
    // hundred. Reaching the limit is no error.
    EXPECT_GT(tree.NodeCount(), 10u);
    EXPECT_LT(tree.NodeCount(), 100u);

    // Twelve sets that each link the next eight times would make 8^12 items.
    for (int i = 0; i < 12; ++i) {
        // Here each set is small and the chain short; it is the number of items that grows,
        // eightfold with every step. So a limit on the items is needed as well, and it is reported
        // as an error.
        std::string text = "<theme>";
        for (int k = 0; k < 8; ++k)
            text += "<value values=\"w" + std::to_string(i + 1) + "\">v</value>";
        folder.Write("Themes/Values/w" + std::to_string(i) + ".xml", text);
    }
    TThemeTree wide;
    TThemeNode *root = AddRoot(wide, "w0");
    const std::string error = ReadThemeFile(wide, root, tsValues);
    EXPECT_NE(error.find("Too many theme items"), std::string::npos) << error;
    // Stopping at the limit still leaves the root marked as loaded, as other reading errors do.
    EXPECT_TRUE(root->ContentLoaded());
}

TEST(ThemeFiles, LoadThemeIndex)
{
    struct Row
    {
        const char *name;
        TThemeSpace space;
        std::optional<std::string> index;
        std::vector<std::string> files; // in the space's folder; "x/" makes a folder
        bool icons;
        std::string roots;
        std::string error;
    };
    // Names are trimmed, an empty theme element gives no root, and a theme behind the closing root
    // tag still counts. An index without a matching root tag gives an empty list, not a listing of
    // the folder. Without an index only ordinary files ending in lower-case .xml count, sorted
    // with capitals first: Box, a, b. Value sets are read at once, and one whose file is missing
    // stays in the list without L.
    const Row rows[] = {
        {"IndexListsThemes", tsProperties,
         "<?xml version=\"1.0\"?>\r\n<properties>\r\n\t<theme> Box </theme>\r\n"
         "\t<theme>A&amp;B</theme>\r\n"
         "\t<theme/>\r\n\t<group>x</group>\r\n</properties>\r\n<theme>After</theme>\r\n",
         {"Other.xml"}, false, "Box -2 H\nA&B -2 H\nAfter -2 H\n", ""},
        {"RootTagMustMatchWithCase", tsProperties, "<Properties><theme>x</theme></Properties>",
         {"x.xml"}, false, "", ""},
        {"ThemesBeforeTheRootTagDoNotCount", tsProperties,
         "<theme>early</theme><properties><theme>late</theme>", {}, false, "late -2 H\n", ""},
        {"NoIndexListsTheFolderSorted", tsProperties, std::nullopt,
         {"b.xml", "a.xml", "notes.txt", "c.XML", "sub.xml/", "properties.init.xml/"}, false,
         "Box -2 H\na -2 H\nb -2 H\n", ""},
        {"BadEntityStopsTheIndex", tsProperties,
         "<properties><theme>ok</theme><theme>a&b</theme><theme>c</theme>", {"z.xml"}, false,
         "ok -2 H\n", "Invalid HTML encoded character (&b) at position 2"},
        {"SelectorRootsAskForTheirIcon", tsSelectors,
         "<selectors><theme>html</theme><theme>svg</theme></selectors>", {}, true,
         "html 7 H\nsvg -1 H\n", ""},
        {"SelectorRootsWithoutIcons", tsSelectors, "<selectors><theme>html</theme></selectors>", {},
         false, "html -1 H\n", ""},
        {"ValueSetsAreReadAtOnce", tsValues,
         "<values><theme>length</theme><theme>missing</theme></values>", {}, false,
         "length -1 L 3\nmissing -1\n", ""},
        {"ValueSetFolder", tsValues, std::nullopt, {}, false, "length -1 L 3\n", ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TTempDataFolder folder;
        const std::string dir = std::string(ThemeFolder(row.space)) + "/";
        // No index at all and an index without themes are different cases, so the file is written
        // only when the row has one.
        if (row.index)
            folder.Write(dir + std::string(IndexFileName(row.space)), *row.index);
        for (const std::string &file : row.files)
            folder.Write(dir + file, "<theme>");
        TThemeTree tree;
        // Left empty unless the row wants icons; selector roots then get the image index -1, the
        // same as for a name without an icon.
        TFindIcon findIcon;
        if (row.icons)
            findIcon = [](std::string_view name) { return name == "html" ? 7 : -1; };
        EXPECT_EQ(LoadThemeIndex(tree, row.space, findIcon), row.error);
        EXPECT_EQ(Roots(tree), row.roots);
    }
}

TEST(ThemeFiles, SaveThemeIndex)
{
    TTempDataFolder folder;
    folder.Write("Themes/Properties/properties.init",
                 "<properties><theme>Box</theme><theme>Gone</theme><theme>A&amp;B</theme>"
                 "</properties>");
    folder.Write("Themes/Properties/A&B.xml", "<theme>");
    TThemeTree tree;
    ASSERT_EQ(LoadThemeIndex(tree, tsProperties), "");
    // Reading marks Box and A&B as loaded. Gone has no file, so its reading succeeds without
    // loading anything, and the index leaves it out.
    for (TThemeNode *root : tree.Root()->Children())
        ASSERT_EQ(ReadThemeFile(tree, root, tsProperties), "");
    AddRoot(tree, "Document theme"); // made from the project: never listed

    // A root whose file is gone drops out; names are written as they are.
    const std::string expected =
        "<properties>\r\n\t<theme>Box</theme>\r\n\t<theme>A&B</theme>\r\n</properties>\r\n";
    EXPECT_EQ(SaveThemeIndex(tree, tsProperties), "");
    EXPECT_EQ(folder.Read("Themes/Properties/properties.init"), expected);

    // ... so reading that index back stops at the ampersand.
    TThemeTree back;
    // The index was written with a bare ampersand, which the reader takes for the start of an
    // entity. Box comes before it and is kept.
    EXPECT_EQ(LoadThemeIndex(back, tsProperties),
              "Invalid HTML encoded character (&B) at position 2");
    EXPECT_EQ(Roots(back), "Box -2 H\n");

    // A read-only index is left alone.
    fs::permissions(TTempDataFolder::IndexPath(), fs::perms::owner_write | fs::perms::group_write
                                                      | fs::perms::others_write,
                    fs::perm_options::remove);
    // The tree back holds Box alone, so a write would have shortened the index. The unchanged text
    // shows that none took place, and the call reports no error.
    EXPECT_EQ(SaveThemeIndex(back, tsProperties), "");
    EXPECT_EQ(folder.Read("Themes/Properties/properties.init"), expected);

    // A missing index is not created.
    fs::remove(TTempDataFolder::IndexPath());
    // Success is reported here too, so a caller cannot tell from the result whether an index was
    // written.
    EXPECT_EQ(SaveThemeIndex(tree, tsProperties), "");
    EXPECT_FALSE(fs::exists(TTempDataFolder::IndexPath()));

    // The value sets list every root, read or not.
    folder.Write("Themes/Values/values.init", "");
    TThemeTree sets;
    AddRoot(sets, "length");
    // Has neither a file nor loaded content, and would be left out of the index of the property
    // space.
    AddRoot(sets, "unsaved");
    EXPECT_EQ(SaveThemeIndex(sets, tsValues), "");
    EXPECT_EQ(folder.Read("Themes/Values/values.init"),
              "<values>\r\n\t<theme>length</theme>\r\n\t<theme>unsaved</theme>\r\n</values>\r\n");
}

TEST(ThemeFiles, WritingNamesAndErrors)
{
    TTempDataFolder folder;
    TThemeTree tree;
    TThemeNode *root = AddRoot(tree, "Box");
    ASSERT_EQ(ReadThemeFile(tree, root, tsProperties), "");

    EXPECT_EQ(WriteValueSet(root, ""), "") << "an empty name writes nothing";
    // Makes a folder named taken.xml, so the file of that name cannot be opened for writing.
    folder.Write("Themes/Values/taken.xml/", "");
    EXPECT_NE(WriteValueSet(root, "taken"), "") << "a folder stands where the file goes";
    // Removes the folder made by the constructor: the writer must report the missing folder
    // instead of creating it.
    fs::remove_all(folder.Path("Themes/Selectors"));
    EXPECT_NE(WriteThemeFile(root, tsSelectors), "") << "no folder to write into";

    // The name on the header line is informative only, but must not open a tag.
    TThemeNode *odd = AddRoot(tree, "a<b&c");
    // The expected header carries the name already encoded. The root has no children, so the
    // closing tag follows directly.
    EXPECT_EQ(ThemeFileText(odd, odd->Data.Name, tsValues),
              FileHeader("values.css", "a&lt;b&amp;c") + "</theme>\r\n");
}

} // namespace
} // namespace vemora
