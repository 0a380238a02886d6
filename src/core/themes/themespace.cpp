#include "core/themes/themespace.h"

#include "core/files/safewrite.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "core/base/paths.h"
#include "core/base/textutils.h"
#include "core/text/xmlparser.h"

namespace vemora {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kMaxLinkDepth = 32;
// A few value sets that each link the next several times multiply out; past this many
// items a read is taken for such a case and stopped.
constexpr std::size_t kMaxItems = std::size_t{1} << 18;

enum class TPathKind { pkMissing, pkFolder, pkFile, pkOther };

TPathKind KindOfPath(const std::string &path)
{
    if (path.find('\0') != std::string::npos)
        return TPathKind::pkMissing;
    struct stat info{};
    if (::stat(path.c_str(), &info) != 0)
        return TPathKind::pkMissing;
    if (S_ISDIR(info.st_mode))
        return TPathKind::pkFolder;
    return S_ISREG(info.st_mode) ? TPathKind::pkFile : TPathKind::pkOther;
}

// Loads a file that exists. Pipes and devices are refused rather than opened: one could
// block for ever, another never end.
TFileText ReadWholeFile(const std::string &path)
{
    if (KindOfPath(path) == TPathKind::pkOther) {
        TFileText result;
        result.Error = "Cannot read file \"" + path + "\": it is not a regular file";
        return result;
    }
    return LoadTextFile(path);
}

// The file's read-only attribute is its lack of write permission bits; a file that cannot
// be asked counts as read-only.
bool IsWritableFile(const std::string &path)
{
    struct stat info{};
    if (path.find('\0') != std::string::npos || ::stat(path.c_str(), &info) != 0)
        return false;
    return S_ISREG(info.st_mode) && (info.st_mode & 0222) != 0 && ::access(path.c_str(), W_OK) == 0;
}

// The kind an element name gives. Element names compare with case; "parameter" is known
// to property files only, "selector" to selector files only, "value" to all but those.
TThemeItemKind KindOfElement(std::string_view element, TThemeSpace space, bool &isParameter)
{
    isParameter = false;
    if (element == "group")
        return tkGroup;
    if (element == "property")
        return tkEntry;
    if (element == "parameter" && space == TThemeSpace::tsProperties) {
        isParameter = true;
        return tkEntry;
    }
    if (element == "selector" && space == TThemeSpace::tsSelectors)
        return tkEntry;
    if (element == "value" && space != TThemeSpace::tsSelectors)
        return tkValue;
    return tkPlain;
}

std::string_view ElementName(TThemeItemKind kind, bool selectorFile)
{
    switch (kind) {
    case tkGroup: return "group";
    case tkEntry: return selectorFile ? "selector" : "property";
    case tkValue: return "value";
    default: return selectorFile ? "item" : "paragraph";
    }
}

// One read: a theme file or a value set with every set it links.
class TThemeReader
{
public:
    explicit TThemeReader(TThemeTree &tree) : m_tree(tree) {}

    // The root's own value-set file is part of the chain, so links back to it are cut.
    void EnterSet(std::string_view name) { m_chain.emplace_back(name); }

    // Reads the elements after the "theme" tag of text under parent.
    std::string ReadElements(TThemeNode *parent, std::string_view text, TThemeSpace space)
    {
        TXMLParser parser(text);
        while (parser.NextTag() && parser.TagName() != "theme") {
        }
        TThemeNode *current = parent;
        while (parser.NextTag()) {
            if (parser.TagKind() == tgEnd) {
                if (current != parent)
                    current = current->Parent();
                continue;
            }
            if (parser.TagKind() != tgStart)
                continue;
            TDecodedText name = parser.TrimmedText();
            if (!name.Ok())
                return name.Error;
            if (++m_items > kMaxItems)
                return "Too many theme items (more than " + std::to_string(kMaxItems)
                       + "); the value sets may link each other too often";
            TSpaceData data;
            data.Name = name.Text;
            if (space != TThemeSpace::tsSelectors)
                data.Values = parser.Attribute("values");
            TThemeNode *item = m_tree.AddChild(current, std::move(data));
            // The kind is set before the link is followed so that an item stays what its
            // element says when the linked set fails.
            bool isParameter = false;
            SetItemKind(item, KindOfElement(parser.TagName(), space, isParameter));
            item->Data.IsParameter = isParameter;
            if (!item->Data.Values.empty()) {
                std::string error = ReadLinkedSet(item);
                if (!error.empty())
                    return error;
            }
            current = item;
        }
        return {};
    }

    std::string ReadLinkedSet(TThemeNode *item)
    {
        const std::string name(item->Data.Values.View());
        if (m_chain.size() >= kMaxLinkDepth
            || std::find(m_chain.begin(), m_chain.end(), name) != m_chain.end())
            return {};
        const TSetFile &set = LoadSet(name);
        if (!set.Exists)
            return {};
        if (!set.File.Ok())
            return set.File.Error;
        m_chain.push_back(name);
        std::string error = ReadElements(item, set.File.Text, TThemeSpace::tsValues);
        m_chain.pop_back();
        return error;
    }

private:
    struct TSetFile
    {
        bool Exists = false;
        TFileText File;
    };

    // A set linked from many items (lengths, colours) is loaded once per read. The map
    // keeps its entries in place, so texts being scanned stay valid while it grows.
    const TSetFile &LoadSet(const std::string &name)
    {
        auto [it, added] = m_sets.try_emplace(name);
        if (added) {
            const std::string path = ThemeFilePath(TThemeSpace::tsValues, name);
            it->second.Exists = FileExists(path);
            if (it->second.Exists)
                it->second.File = ReadWholeFile(path);
        }
        return it->second;
    }

    TThemeTree &m_tree;
    std::map<std::string, TSetFile> m_sets;
    std::vector<std::string> m_chain; // the value sets being read, outermost first
    std::size_t m_items = 0;
};

// Appends a theme root and, for the value sets, reads it.
std::string AddThemeRoot(TThemeTree &tree, TThemeSpace space, std::string_view name,
                         const TFindIcon &findIcon)
{
    TSpaceData data;
    data.Name = name;
    switch (space) {
    case TThemeSpace::tsSelectors: data.ImageIndex = findIcon ? findIcon(name) : kNoImage; break;
    case TThemeSpace::tsProperties: data.ImageIndex = kImageNotComputed; break;
    case TThemeSpace::tsValues: data.ImageIndex = kNoImage; break;
    }
    TThemeNode *root = tree.AddChild(nullptr, std::move(data));
    SetItemKind(root, tkGroup);
    if (space == TThemeSpace::tsValues)
        return ReadThemeFile(tree, root, space);
    root->SetMark(nmHasChildren, true);
    return {};
}

std::string LoadIndex(TThemeTree &tree, TThemeSpace space, const TFindIcon &findIcon)
{
    const std::string indexPath = IndexFilePath(space);
    if (FileExists(indexPath)) {
        const TFileText file = ReadWholeFile(indexPath);
        if (!file.Ok())
            return file.Error;
        TXMLParser parser(file.Text);
        const std::string_view rootTag = IndexRootTag(space);
        while (parser.NextTag() && parser.TagName() != rootTag) {
        }
        while (parser.NextTag()) {
            if (parser.TagKind() != tgStart || parser.TagName() != "theme")
                continue;
            const TDecodedText name = parser.TrimmedText();
            if (!name.Ok())
                return name.Error;
            std::string error = AddThemeRoot(tree, space, name.Text, findIcon);
            if (!error.empty())
                return error;
        }
        return {};
    }

    // The file system lists a folder in no useful order here, so the names are sorted to
    // give the same tree on every start.
    std::vector<std::string> names;
    std::error_code code;
    for (std::filesystem::directory_iterator it(ThemeFolderPath(space), code), end;
         !code && it != end; it.increment(code)) {
        std::string file = it->path().filename().string();
        if (file.size() > 4 && file.ends_with(".xml") && !it->is_directory(code))
            names.push_back(file.substr(0, file.size() - 4));
    }
    std::sort(names.begin(), names.end());
    for (const std::string &name : names) {
        std::string error = AddThemeRoot(tree, space, name, findIcon);
        if (!error.empty())
            return error;
    }
    return {};
}

} // namespace

std::string_view ThemeFolder(TThemeSpace space)
{
    switch (space) {
    case TThemeSpace::tsSelectors: return "Themes/Selectors";
    case TThemeSpace::tsProperties: return "Themes/Properties";
    default: return "Themes/Values";
    }
}

std::string_view IndexFileName(TThemeSpace space)
{
    switch (space) {
    case TThemeSpace::tsSelectors: return "selectors.init";
    case TThemeSpace::tsProperties: return "properties.init";
    default: return "values.init";
    }
}

std::string_view IndexRootTag(TThemeSpace space)
{
    switch (space) {
    case TThemeSpace::tsSelectors: return "selectors";
    case TThemeSpace::tsProperties: return "properties";
    default: return "values";
    }
}

std::string_view StyleSheetName(TThemeSpace space)
{
    switch (space) {
    case TThemeSpace::tsSelectors: return "selectors.css";
    case TThemeSpace::tsProperties: return "properties.css";
    default: return "values.css";
    }
}

std::string ThemeFolderPath(TThemeSpace space) { return DataPath(ThemeFolder(space)); }

std::string IndexFilePath(TThemeSpace space)
{
    return ThemeFolderPath(space) + "/" + std::string(IndexFileName(space));
}

std::string ThemeFilePath(TThemeSpace space, std::string_view name)
{
    return ThemeFolderPath(space) + "/" + std::string(name) + ".xml";
}

std::string LoadThemeIndex(TThemeTree &tree, TThemeSpace space, const TFindIcon &findIcon)
{
    tree.BeginUpdate();
    std::string error = LoadIndex(tree, space, findIcon);
    tree.EndUpdate();
    return error;
}

std::string ThemeIndexText(const TThemeTree &tree, TThemeSpace space)
{
    const std::string_view rootTag = IndexRootTag(space);
    std::string text;
    text.append("<").append(rootTag).append(">").append(kLineEnd);
    for (const TThemeNode *root : tree.Root()->Children()) {
        if (space != TThemeSpace::tsValues && !root->ContentLoaded())
            continue;
        text.append("\t<theme>").append(root->Data.Name.View()).append("</theme>").append(kLineEnd);
    }
    text.append("</").append(rootTag).append(">").append(kLineEnd);
    return text;
}

std::string SaveThemeIndex(const TThemeTree &tree, TThemeSpace space)
{
    const std::string path = IndexFilePath(space);
    if (!IsWritableFile(path))
        return {};
    return WriteWholeFile(path, ThemeIndexText(tree, space));
}

std::string ReadThemeFile(TThemeTree &tree, TThemeNode *root, TThemeSpace space)
{
    if (!root)
        return {};
    const std::string path = ThemeFilePath(space, root->Data.Name.View());
    if (!FileExists(path))
        return {};
    tree.BeginUpdate();
    std::string error;
    const TFileText file = ReadWholeFile(path);
    if (file.Ok()) {
        TThemeReader reader(tree);
        if (space == TThemeSpace::tsValues)
            reader.EnterSet(root->Data.Name.View());
        error = reader.ReadElements(root, file.Text, space);
    } else {
        error = file.Error;
    }
    root->SetMark(nmContentLoaded, true);
    tree.EndUpdate();
    return error;
}

std::string ReadValueSet(TThemeTree &tree, TThemeNode *item)
{
    if (!item || item->Data.Values.empty())
        return {};
    tree.BeginUpdate();
    TThemeReader reader(tree);
    std::string error = reader.ReadLinkedSet(item);
    tree.EndUpdate();
    return error;
}

std::string ThemeFileText(const TThemeNode *item, std::string_view name, TThemeSpace space)
{
    const bool selectorFile = space == TThemeSpace::tsSelectors;
    std::string text;
    text.append("<?xml version=\"1.0\"?>").append(kLineEnd);
    text.append("<?xml-stylesheet type=\"text/css\" href=\"")
        .append(StyleSheetName(space))
        .append("\"?>")
        .append(kLineEnd);
    // Readers ignore the name here, but a "<" in it would make a tag of the rest.
    text.append("<theme>").append(EncodeEntities(name)).append(kLineEnd);

    // Depth-first without recursion: a frame per open element, its next child to write.
    struct TFrame
    {
        const TThemeNode *Node;
        std::uint32_t Next;
    };
    std::vector<TFrame> stack;
    if (item)
        stack.push_back({item, 0});
    while (!stack.empty()) {
        const std::size_t depth = stack.size();
        TFrame &frame = stack.back();
        if (frame.Next == frame.Node->ChildCount()) {
            if (depth > 1) {
                text.append(depth - 1, '\t')
                    .append("</")
                    .append(ElementName(ItemKind(frame.Node), selectorFile))
                    .append(">")
                    .append(kLineEnd);
            }
            stack.pop_back();
            continue;
        }
        const TThemeNode *child = frame.Node->Child(frame.Next++);
        const std::string_view element = ElementName(ItemKind(child), selectorFile);
        const std::string itemText = EncodeEntities(child->Data.Name.View());
        text.append(depth, '\t').append("<").append(element);
        if (!selectorFile && !child->Data.Values.empty()) {
            // The children come from the linked set and are not written.
            text.append(" values=\"").append(child->Data.Values.View()).append("\">");
            text.append(itemText).append("</").append(element).append(">").append(kLineEnd);
        } else if (child->ChildCount() > 0) {
            text.append(">").append(itemText).append(kLineEnd);
            stack.push_back({child, 0});
        } else {
            text.append(">").append(itemText).append("</").append(element).append(">");
            text.append(kLineEnd);
        }
    }
    text.append("</theme>").append(kLineEnd);
    return text;
}

std::string WriteThemeFile(const TThemeNode *item, TThemeSpace space)
{
    if (!item || item->Data.Name.empty())
        return {};
    const std::string_view name = item->Data.Name.View();
    return WriteWholeFile(ThemeFilePath(space, name), ThemeFileText(item, name, space));
}

std::string WriteValueSet(const TThemeNode *item, std::string_view name)
{
    if (!item || name.empty())
        return {};
    return WriteWholeFile(ThemeFilePath(TThemeSpace::tsValues, name),
                          ThemeFileText(item, name, TThemeSpace::tsValues));
}

} // namespace vemora
