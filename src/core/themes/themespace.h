#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/model/spacedata.h"

namespace vemora {

// The three knowledge spaces. Each keeps its theme files, one per theme root, in a folder
// of the data folder, beside an optional index file that lists the open themes in order.
enum class TThemeSpace : std::uint8_t { tsSelectors = 0, tsProperties = 1, tsValues = 2 };

std::string_view ThemeFolder(TThemeSpace space);    // "Themes/Selectors", relative
std::string_view IndexFileName(TThemeSpace space);  // "selectors.init"
std::string_view IndexRootTag(TThemeSpace space);   // "selectors"
std::string_view StyleSheetName(TThemeSpace space); // "selectors.css", named in written files
// Full paths below the data folder (see SetDataFolder). A theme named N is the file N.xml.
std::string ThemeFolderPath(TThemeSpace space);
std::string IndexFilePath(TThemeSpace space);
std::string ThemeFilePath(TThemeSpace space, std::string_view name);

// The icon list's lookup by name: an image index, or -1 when there is no such icon.
using TFindIcon = std::function<std::int32_t(std::string_view name)>;

// Reading and writing theme files. Every function returns an error text for the user,
// empty on success; nothing throws. A file that is missing is not an error: it is simply
// not read (and its root gets no nmContentLoaded). What was read before a failure stays
// in the tree. Value-set links are followed as they are met, each set read under the
// item that names it; a set already being read further up the same chain is skipped,
// which cuts links that come back round, and chains are cut at 32 sets. Sets that link
// each other many times over cannot swell a read past 262 144 items: it stops with an
// error there.

// Appends the space's theme roots (top-level groups) as its index file lists them, or,
// without an index file, one per "*.xml" file of its folder, sorted by name. Selector and
// property roots are marked nmHasChildren and left unread; value-set roots are read at
// once. Selector roots take their icon from findIcon (-1 without one), property roots -2,
// value-set roots -1. An error stops the loading; the roots made so far stay.
[[nodiscard]] std::string LoadThemeIndex(TThemeTree &tree, TThemeSpace space,
                                         const TFindIcon &findIcon = {});

// The index file's text: the top-level items in order, of the selector and property spaces
// only those bearing nmContentLoaded. Lines end with CR LF; names are not encoded.
std::string ThemeIndexText(const TThemeTree &tree, TThemeSpace space);

// Rewrites the index file, but only when it exists and may be written: a missing index
// file is never created, and a file without write permission is left alone. At exit the
// caller ignores the result.
std::string SaveThemeIndex(const TThemeTree &tree, TThemeSpace space);

// Reads the theme file named after root's Name under root, which is then marked
// nmContentLoaded, also when reading fails part-way. The caller removes old children first.
[[nodiscard]] std::string ReadThemeFile(TThemeTree &tree, TThemeNode *root, TThemeSpace space);

// Reads the value set named by item's Values under item, following the links inside it.
// No mark is set; the caller removes old children first.
[[nodiscard]] std::string ReadValueSet(TThemeTree &tree, TThemeNode *item);

// The text of a theme file holding item's descendants, with name on its "<theme>" line.
std::string ThemeFileText(const TThemeNode *item, std::string_view name, TThemeSpace space);

// Writes item's descendants as the theme file named after item's Name in the space's
// folder; an item without a name writes nothing.
[[nodiscard]] std::string WriteThemeFile(const TThemeNode *item, TThemeSpace space);

// Writes item's descendants as the value set of that name; an empty name writes nothing.
[[nodiscard]] std::string WriteValueSet(const TThemeNode *item, std::string_view name);

} // namespace vemora
