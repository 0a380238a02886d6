/*
 * Does the disk work of the file page: it renames an entry, sets a time stamp, copies a file, and
 * works out which program opens a file and with what arguments. Opening goes in steps.
 * DefaultApplication parses the association lists with ReadKeyFile, and LoadEntry turns a desktop
 * id found there into a file, which ReadDesktopEntry makes into a TDesktopEntry. ExecArguments
 * then combines that entry with a path into an argument list; starting the process is left to the
 * caller. No state is kept between calls, so the lists are read again each time.
 */
#include "core/pickers/fileops.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/base/paths.h"
#include "core/base/textutils.h"

namespace vemora {

namespace {

// RenameEntry appends the name to a folder, so a "/" would lead to another folder, and a NUL would
// cut the path short in c_str().
bool ValidName(const std::string &name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos
        && name.find('\0') == std::string::npos;
}

bool Exists(const std::string &path)
{
    // lstat looks at the link itself, so a dangling link also counts as a name already taken.
    struct stat info{};
    return ::lstat(path.c_str(), &info) == 0;
}

// A desktop file's lines by group; keys keep their locale suffix ("Name[de]").
struct TKeyFile
{
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> Groups;

    // Returns the first match in file order, so an earlier duplicate key wins; groups that repeat
    // a name are searched in turn. The pointer is into Groups and holds only while this object
    // lives unchanged. Values are still escaped.
    const std::string *Find(std::string_view group, std::string_view key) const
    {
        for (const auto &[name, entries] : Groups)
            if (name == group)
                for (const auto &[k, v] : entries)
                    if (k == key)
                        return &v;
        return nullptr;
    }
};

TKeyFile ReadKeyFile(std::string_view text)
{
    TKeyFile file;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = Trim(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == '#')
            continue;
        // From here on, entries go to this group. Lines before the first group header have no
        // place to go and are skipped below.
        if (line.front() == '[' && line.back() == ']') {
            file.Groups.push_back({std::string(line.substr(1, line.size() - 2)), {}});
            continue;
        }
        // Only the first "=" separates: "Exec=env A=b prog" has the key "Exec" and the value "env
        // A=b prog".
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos || file.Groups.empty())
            continue;
        file.Groups.back().second.emplace_back(std::string(Trim(line.substr(0, equals))),
                                               std::string(Trim(line.substr(equals + 1))));
    }
    return file;
}

// The escapes of a desktop file's string values: "\s", "\n", "\t", "\r", "\\".
std::string UnescapeValue(std::string_view value)
{
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A lone backslash at the end is kept. Before a character without a meaning of its own,
        // the backslash is dropped and the character stays, so "\;" becomes ";".
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const char c = value[++i];
        out += c == 's' ? ' ' : c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
    }
    return out;
}

// Empty items are dropped, so the usual closing semicolon adds nothing: "a.desktop;b.desktop;"
// gives two items.
std::vector<std::string> SplitList(std::string_view value)
{
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start < value.size()) {
        std::size_t end = value.find(';', start);
        if (end == std::string_view::npos)
            end = value.size();
        const std::string_view item = Trim(value.substr(start, end - start));
        if (!item.empty())
            items.emplace_back(item);
        start = end + 1;
    }
    return items;
}

std::optional<TDesktopEntry> LoadEntry(const std::string &id, const std::vector<std::string> &dataDirs,
                                       std::string_view language)
{
    // "kde4-dolphin.desktop" may live in "kde4/dolphin.desktop".
    std::vector<std::string> names{id};
    // One dash at a time turns into a slash, from the left: "a-b-c.desktop" is also tried as
    // "a/b-c.desktop" and "a/b/c.desktop".
    for (std::string name = id; name.find('-') != std::string::npos;) {
        name[name.find('-')] = '/';
        names.push_back(name);
    }
    // Folders are the outer loop, so any spelling in an earlier folder beats the exact id in a
    // later one. A file that cannot be loaded does not end the search.
    for (const std::string &dir : dataDirs)
        for (const std::string &name : names) {
            const std::string path = WithFinalSeparator(dir) + "applications/" + name;
            if (!FileExists(path))
                continue;
            const TFileText text = LoadTextFile(path);
            if (!text.Ok())
                continue;
            std::optional<TDesktopEntry> entry = ReadDesktopEntry(text.Text, language);
            if (entry) {
                entry->Id = id;
                entry->File = path;
            }
            return entry; // the first file of an id hides the others, hidden or not
        }
    return std::nullopt;
}

// Tells which bytes FileAddress may copy unchanged. The slash is among them so that the path keeps
// its separators.
bool IsUnreserved(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~' || c == '/';
}

} // namespace

bool RenameEntry(const std::string &folder, const std::string &oldName, const std::string &newName)
{
    if (!ValidName(oldName) || !ValidName(newName))
        return false;
    // Nothing has to change, so this succeeds without looking at the disk, even if the entry is
    // gone.
    if (oldName == newName)
        return true;
    const std::string base = WithFinalSeparator(folder);
    const std::string target = base + newName;
    // The kernel refuses to replace an existing entry, so a race cannot overwrite one.
    if (::renameat2(AT_FDCWD, (base + oldName).c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // Only these two errors lead to the fallback, as they are what an unsupported flag or system
    // call reports. Others, such as EEXIST for a taken name, are final.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without that flag: look first.
    if (Exists(target))
        return false;
    return std::rename((base + oldName).c_str(), target.c_str()) == 0;
}

bool SetEntryTime(const std::string &path, TTimeKind kind, std::int64_t time)
{
    if (kind == TTimeKind::tkCreation || time == kNoTime)
        return false;
    // utimensat takes the access time in slot 0 and the write time in slot 1. UTIME_OMIT leaves a
    // stamp as it is, so both start with it and only the chosen slot is overwritten.
    struct timespec times[2];
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_nsec = UTIME_OMIT;
    struct timespec &set = times[kind == TTimeKind::tkAccess ? 0 : 1];
    set.tv_sec = static_cast<time_t>(time / 1000000000);
    set.tv_nsec = static_cast<long>(time % 1000000000);
    // tv_nsec must lie between 0 and 999999999, but the remainder of a time before 1970 is
    // negative. For -1 the division gives 0 s and -1 ns, which becomes -1 s and 999999999 ns.
    if (set.tv_nsec < 0) {
        set.tv_nsec += 1000000000;
        --set.tv_sec;
    }
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

// The result has three outcomes: Copied is set, Exists is set with an empty Error, or Error holds
// the reason. Target is filled in for each of them.
TCopyResult CopyIntoFolder(const std::string &source, const std::string &folder)
{
    TCopyResult result;
    result.Target = WithFinalSeparator(folder) + FileNamePart(source);
    if (!FileExists(source)) {
        result.Error = "The file \"" + source + "\" does not exist.";
        return result;
    }
    if (Exists(result.Target)) {
        result.Exists = true;
        return result;
    }
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        result.Error = "Cannot read \"" + source + "\": " + std::strerror(errno);
        return result;
    }
    // O_EXCL makes the open fail if the target has appeared since the check above, which is then
    // reported as Exists as well. The mode is 0666 less the umask; the source's permissions are
    // not carried over.
    const int out = ::open(result.Target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0) {
        result.Exists = errno == EEXIST;
        result.Error = result.Exists ? std::string() : "Cannot create \"" + result.Target + "\": " + std::strerror(errno);
        ::close(in);
        return result;
    }
    char buffer[1 << 16];
    bool ok = true;
    while (ok) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0)
            break;
        // An interrupted read is repeated: ok stays true and the loop goes round again. Any other
        // error makes ok false and ends it.
        if (n < 0) {
            ok = errno == EINTR;
            continue;
        }
        // write may take fewer bytes than asked for, so done moves on by what was taken until the
        // whole block is out.
        for (ssize_t done = 0; ok && done < n;) {
            const ssize_t written = ::write(out, buffer + done, static_cast<std::size_t>(n - done));
            if (written < 0)
                ok = errno == EINTR;
            else
                done += written;
        }
    }
    // Copied is reported only after the data has been flushed, so an error that shows up in
    // writing back still counts as a failure.
    if (ok)
        ok = ::fsync(out) == 0;
    // The calls to close below may change errno, so the reason of a failed read, write or fsync is
    // kept first.
    const int savedErrno = errno;
    ::close(in);
    // Some file systems report a failed write only on closing, so this result counts too.
    if (::close(out) != 0)
        ok = false;
    if (!ok) {
        // A half copy is no copy: it would stand in the way of the next try.
        ::unlink(result.Target.c_str());
        result.Error = "Cannot copy \"" + source + "\" to \"" + result.Target + "\": " + std::strerror(savedErrno);
        return result;
    }
    result.Copied = true;
    return result;
}

std::string CopyWarning(const std::string &target)
{
    return "The file \"" + target + "\" already exists in CSS location.";
}

std::optional<TDesktopEntry> ReadDesktopEntry(std::string_view text, std::string_view language)
{
    const TKeyFile file = ReadKeyFile(text);
    constexpr std::string_view group = "Desktop Entry";
    const auto value = [&](std::string_view key) -> std::string {
        const std::string *found = file.Find(group, key);
        return found ? UnescapeValue(*found) : std::string();
    };
    // An entry without a command could not open anything. LoadEntry passes the empty result on,
    // and DefaultApplication goes to its next candidate.
    if (value("Hidden") == "true" || value("Exec").empty())
        return std::nullopt;
    TDesktopEntry entry;
    // This removes the first of two layers of escaping; ExecArguments handles the quoting that
    // remains. Four backslashes inside quotes become two here and one there.
    entry.Exec = value("Exec");
    entry.Icon = value("Icon");
    entry.Terminal = value("Terminal") == "true";
    entry.Name = value("Name");
    if (!language.empty()) {
        // "de_DE.UTF-8" tries Name[de_DE] and then Name[de].
        std::string lang(language.substr(0, language.find('.')));
        // A language without "_" yields the same tag twice, which does no harm. If no tag matches,
        // the plain Name set above remains.
        for (const std::string &tag : {lang, lang.substr(0, lang.find('_'))})
            if (const std::string *found = file.Find(group, "Name[" + tag + "]")) {
                entry.Name = UnescapeValue(*found);
                break;
            }
    }
    return entry;
}

std::optional<TDesktopEntry> DefaultApplication(const std::vector<std::string> &mimeTypes,
                                                const std::vector<std::string> &configDirs,
                                                const std::vector<std::string> &dataDirs,
                                                const std::vector<std::string> &desktops, std::string_view language)
{
    // The lists in the order the desktop reads them: per folder, the desktop's own first.
    std::vector<TKeyFile> lists;
    // A list that is missing or cannot be loaded is passed over. Those found are parsed once here,
    // as each MIME type goes through them all again.
    const auto addList = [&](const std::string &path) {
        if (FileExists(path))
            if (const TFileText text = LoadTextFile(path); text.Ok())
                lists.push_back(ReadKeyFile(text.Text));
    };
    for (const std::string &dir : configDirs) {
        for (const std::string &desktop : desktops)
            addList(WithFinalSeparator(dir) + ToLowerAscii(desktop) + "-mimeapps.list");
        addList(WithFinalSeparator(dir) + "mimeapps.list");
    }
    for (const std::string &dir : dataDirs) {
        for (const std::string &desktop : desktops)
            addList(WithFinalSeparator(dir) + "applications/" + ToLowerAscii(desktop) + "-mimeapps.list");
        addList(WithFinalSeparator(dir) + "applications/mimeapps.list");
    }
    std::vector<TKeyFile> caches;
    for (const std::string &dir : dataDirs) {
        const std::string path = WithFinalSeparator(dir) + "applications/mimeinfo.cache";
        if (FileExists(path))
            if (const TFileText text = LoadTextFile(path); text.Ok())
                caches.push_back(ReadKeyFile(text.Text));
    }
    // A type is followed through the lists and the caches before the next one gets a turn. With
    // "text/x-csrc" ahead of "text/plain", even a cache entry for the first beats a default set
    // for the second.
    for (const std::string &type : mimeTypes) {
        std::vector<std::string> removed;
        for (const TKeyFile &list : lists) {
            // A list's defaults are tried before its own removals are noted, so in this loop a
            // removal affects only the lists after it. An id whose entry is missing or hidden
            // gives nothing, and the next id is tried.
            if (const std::string *ids = list.Find("Default Applications", type))
                for (const std::string &id : SplitList(*ids))
                    if (std::find(removed.begin(), removed.end(), id) == removed.end())
                        if (std::optional<TDesktopEntry> entry = LoadEntry(id, dataDirs, language))
                            return entry;
            if (const std::string *ids = list.Find("Removed Associations", type))
                for (const std::string &id : SplitList(*ids))
                    removed.push_back(id);
        }
        for (const TKeyFile &list : lists)
            if (const std::string *ids = list.Find("Added Associations", type))
                for (const std::string &id : SplitList(*ids))
                    if (std::find(removed.begin(), removed.end(), id) == removed.end())
                        if (std::optional<TDesktopEntry> entry = LoadEntry(id, dataDirs, language))
                            return entry;
        // The caches come last, after the lists have named no usable program for this type; ids
        // removed by a list are left out here too.
        for (const TKeyFile &cache : caches)
            if (const std::string *ids = cache.Find("MIME Cache", type))
                for (const std::string &id : SplitList(*ids))
                    if (std::find(removed.begin(), removed.end(), id) == removed.end())
                        if (std::optional<TDesktopEntry> entry = LoadEntry(id, dataDirs, language))
                            return entry;
    }
    return std::nullopt;
}

std::string FileAddress(std::string_view path)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "file://";
    for (const char c : path) {
        // char may be signed, and a negative value would index outside kHex. As unsigned, a space
        // is 0x20 and gives "%20", and the UTF-8 byte 0xC3 gives "%C3".
        const auto byte = static_cast<unsigned char>(c);
        if (IsUnreserved(byte)) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return out;
}

// Words are split before field codes are expanded, so a path or name with blanks stays one
// argument and quotes within it have no effect. entry.Terminal is not looked at here.
std::vector<std::string> ExecArguments(const TDesktopEntry &entry, const std::string &path)
{
    // Split first: double quotes group, and inside them a backslash takes the next character.
    std::vector<std::string> words;
    std::vector<bool> quoted;
    const std::string &line = entry.Exec;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
            ++at;
        if (at == line.size())
            break;
        std::string word;
        bool wasQuoted = false;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t') {
            // Quotes may open in the middle of a word: --title="a b" becomes the single word
            // --title=a b. An empty pair of quotes still yields a word, an empty one.
            if (line[at] == '"') {
                wasQuoted = true;
                ++at;
                while (at < line.size() && line[at] != '"') {
                    if (line[at] == '\\' && at + 1 < line.size())
                        ++at;
                    word += line[at++];
                }
                if (at == line.size())
                    return {}; // an open quote
                ++at;
            } else {
                word += line[at++];
            }
        }
        words.push_back(std::move(word));
        quoted.push_back(wasQuoted);
    }
    std::vector<std::string> args;
    bool tookFile = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string &word = words[i];
        // A field code alone is one argument (or none); inside a word only %% and the file.
        if (!quoted[i] && word.size() == 2 && word[0] == '%') {
            // Each continue goes on with the next word of the for loop, so the expansion below is
            // not reached for these words. With %i the icon takes two arguments, or none when the
            // entry names no icon.
            switch (word[1]) {
            case 'f': case 'F':
                args.push_back(path);
                tookFile = true;
                continue;
            case 'u': case 'U':
                args.push_back(FileAddress(path));
                tookFile = true;
                continue;
            case 'i':
                if (!entry.Icon.empty()) {
                    args.push_back("--icon");
                    args.push_back(entry.Icon);
                }
                continue;
            case 'c':
                args.push_back(entry.Name);
                continue;
            case 'k':
                args.push_back(entry.File);
                continue;
            case '%':
                args.push_back("%");
                continue;
            default:
                continue; // the deprecated codes expand to nothing
            }
        }
        // Handles words with a code inside and quoted words: "--file=%f" with the path "/a b"
        // gives "--file=/a b", and "100%%" gives "100%". A "%" at the very end is kept; %i and
        // unknown codes vanish, but the word stays an argument even when that leaves it empty.
        std::string out;
        for (std::size_t k = 0; k < word.size(); ++k) {
            if (word[k] != '%' || k + 1 == word.size()) {
                out += word[k];
                continue;
            }
            const char code = word[++k];
            if (code == '%')
                out += '%';
            else if (code == 'f' || code == 'F') {
                out += path;
                tookFile = true;
            } else if (code == 'u' || code == 'U') {
                out += FileAddress(path);
                tookFile = true;
            } else if (code == 'c')
                out += entry.Name;
            else if (code == 'k')
                out += entry.File;
        }
        args.push_back(std::move(out));
    }
    // Without a program name there is nothing to run, so the path must not be added as if it were
    // one.
    if (args.empty())
        return {};
    // The Exec line "viewer -n" has no file code, so "/a.txt" gives "viewer", "-n" and "/a.txt".
    if (!tookFile)
        args.push_back(path);
    return args;
}

} // namespace vemora
