#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vemora {

// The user, group and permission bits of a file and its extended attributes (its access
// control list among them), which a save keeps.
struct TFileOwner
{
    std::uint32_t User = 0;
    std::uint32_t Group = 0;
    std::uint32_t Mode = 0;
    std::vector<std::pair<std::string, std::string>> Attributes; // name, value
};

// The file-system steps of a save. The real one calls the system; a test puts in one that
// fails at the step it wants to see fail, or that does nothing more after some step, as if
// the process had been killed there. Each returns an error text naming the file and the
// step, empty on success.
class IFileSystem
{
public:
    virtual ~IFileSystem() = default;
    // Creates path, which must not exist yet, writes text and flushes it to disk. With an
    // owner the new file gets its user, group and permission bits, then its extended
    // attributes and last its access control list (a change of mode rewrites the list's
    // mask), before any text goes in. When the system does not allow that, nothing is
    // written and the new file is removed; only attributes of the security, trusted and
    // system spaces that this process may not set are left out (the access control list is
    // never left out).
    virtual std::string WriteNewFile(const std::string &path, std::string_view text, const TFileOwner *owner);
    // Writes text over an existing file, which stays the same file (its other names, owner
    // and permissions stay with it), and flushes it to disk. The room for a longer text is
    // taken first, so a full disk is found before a byte changes.
    virtual std::string WriteInPlace(const std::string &path, std::string_view text);
    // Gives the file at from a second name (a hard link).
    virtual std::string Link(const std::string &from, const std::string &to);
    // Puts from in the place of to in one step; an existing to is replaced.
    virtual std::string Rename(const std::string &from, const std::string &to);
    // Swaps two files in one step. unsupported is set when the file system cannot, and
    // nothing has changed then.
    virtual std::string Exchange(const std::string &a, const std::string &b, bool &unsupported);
    // A file that is not there is no error.
    virtual std::string Remove(const std::string &path);
    // Flushes the folder that holds path, so that a rename in it lasts through a power cut.
    virtual std::string SyncFolder(const std::string &path);
};

IFileSystem &RealFileSystem();

// Saves text to path so that the path always holds the old text or the new one, whenever
// the process dies: the text goes to path + ".temp", is flushed to disk and then takes the
// file's name in one step; the old text stays as path + ".bak" (a second name of the old
// file, or a copy where the file system has no hard links). The new file keeps the old
// one's user, group, permission bits and extended attributes, or the save is refused. A
// ".temp" left by a save that died is removed, and notice (when given) says so.
//
// A file with other hard links is copied to its ".bak" and then written in place, so every
// name sees the new text. That write cannot be one step: a journal file beside it
// (JournalPath) marks it while it runs, so that a save killed there is found on the next
// open or save (FindUnfinishedSave); a save is refused while the journal is there.
//
// A symbolic link is written through to the file it names, which a link that names no file
// yet makes. Anything that is not a regular file, and a file the user may not write, is
// refused. Returns an error text naming the file and the step, empty on success; on
// failure the old text is still at path.
std::string WriteFileWithBackup(const std::string &path, std::string_view text,
                                IFileSystem &fileSystem = RealFileSystem(), std::string *notice = nullptr);
// The same without the ".bak": for a file made just now, and for output files.
std::string WriteFileWithoutBackup(const std::string &path, std::string_view text,
                                   IFileSystem &fileSystem = RealFileSystem(), std::string *notice = nullptr);

// The same for a text made piece by piece (a large sheet written as it is formatted):
// produce hands each piece to put, which writes it to path + ".temp" and returns an error
// text; the pieces never have to be held at once.
using TPut = std::function<std::string(std::string_view)>;
std::string WriteFileWithoutBackup(const std::string &path, const std::function<std::string(const TPut &)> &produce,
                                   std::string *notice = nullptr);
// The same with the ".bak" of WriteFileWithBackup.
std::string WriteFileWithBackup(const std::string &path, const std::function<std::string(const TPut &)> &produce,
                                std::string *notice = nullptr);
// Gathers the pieces produce makes into text; the error produce gave, empty on success.
std::string GatherPieces(const std::function<std::string(const TPut &)> &produce, std::string &text);

// Writes a whole file in place (created or truncated), flushed to disk.
std::string WriteWholeFile(const std::string &path, std::string_view text);

// Swaps a file with its ".bak" copy: in one step where the file system can, else by three
// renames (path -> ".temp", ".bak" -> path, ".temp" -> ".bak") of which a failing one undoes
// those before it. The two contents stay on disk whatever fails; the error says where.
// Returns an error text, empty on success.
std::string SwapWithBackup(const std::string &path, IFileSystem &fileSystem = RealFileSystem());

// The journal of an in-place write of path: path + ".vemora-journal".
std::string JournalPath(const std::string &path);

// A save of a hard-linked file that was killed while it wrote the file in place: the file
// may be torn, and its text before that save is in Backup when BackupExists.
struct TUnfinishedSave
{
    std::string Path; // the file (a symbolic link resolved)
    std::string Journal;
    std::string Backup;
    bool BackupExists = false;
};

// The unfinished save of the file at path (or of the file its link names), if any.
std::optional<TUnfinishedSave> FindUnfinishedSave(const std::string &path);
// What to tell the user about it: the file may be torn, and where its old text is.
std::string UnfinishedSaveMessage(const TUnfinishedSave &save);
// Puts the ".bak" text back into the file (in place, so that its other names see it) and
// then removes the journal. On failure the journal stays.
std::string RestoreUnfinishedSave(const TUnfinishedSave &save, IFileSystem &fileSystem = RealFileSystem());
// The user keeps the file as it is: the journal goes.
std::string ForgetUnfinishedSave(const TUnfinishedSave &save, IFileSystem &fileSystem = RealFileSystem());

} // namespace vemora
