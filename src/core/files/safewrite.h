#pragma once

#include <string>
#include <string_view>

namespace vemora {

// The file-system steps of a save. The real one calls the system; a test puts in one that
// fails at the step it wants to see fail. Each returns an error text naming the file and
// the step, empty on success.
class IFileSystem
{
public:
    virtual ~IFileSystem() = default;
    // Creates or truncates path, writes text and flushes it to disk.
    virtual std::string WriteWholeFile(const std::string &path, std::string_view text);
    virtual std::string Rename(const std::string &from, const std::string &to);
    // Swaps two files in one step. unsupported is set when the file system cannot, and
    // nothing has changed then.
    virtual std::string Exchange(const std::string &a, const std::string &b, bool &unsupported);
    // A file that is not there is no error.
    virtual std::string Remove(const std::string &path);
    // Gives path the permission bits of model, when model exists.
    virtual void CopyMode(const std::string &model, const std::string &path);
};

IFileSystem &RealFileSystem();

// Writes text to path so that a failure never loses the file: the text goes to
// path + ".temp" and is flushed to disk, the old file becomes path + ".bak", then the new
// one takes its name. The new file keeps the old one's permission bits, and a path that is
// a symbolic link is written through to the file it names. Returns an error text naming
// the file and the step, empty on success. When it fails, the old content is still on disk
// as the file or as its ".bak".
std::string WriteFileWithBackup(const std::string &path, std::string_view text,
                                IFileSystem &fileSystem = RealFileSystem());

// Writes a whole file in place (created or truncated), flushed to disk.
std::string WriteWholeFile(const std::string &path, std::string_view text);

// Swaps a file with its ".bak" copy: in one step where the file system can, else by three
// renames (path -> ".temp", ".bak" -> path, ".temp" -> ".bak") of which a failing one undoes
// those before it. The two contents stay on disk whatever fails; the error says where.
// Returns an error text, empty on success.
std::string SwapWithBackup(const std::string &path, IFileSystem &fileSystem = RealFileSystem());

} // namespace vemora
