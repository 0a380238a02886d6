#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <optional>
#include <tuple>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/files/safewrite.h"
#include "filestesting.h"

namespace vemora {
namespace {

using testing::TTempFolder;

struct stat Stat(const std::string &path)
{
    struct stat info{};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info;
}

// Does the first steps of a save and nothing after them, as if the process had been killed
// there: every later step, the clean-up of a failure included, does nothing.
class TStoppingFileSystem : public IFileSystem
{
public:
    explicit TStoppingFileSystem(int steps) : m_left(steps) {}
    bool Stopped() const { return m_stopped; }

    std::string WriteNewFile(const std::string &path, std::string_view text, const TFileOwner *owner) override
    {
        return Go() ? IFileSystem::WriteNewFile(path, text, owner) : "killed";
    }
    std::string WriteInPlace(const std::string &path, std::string_view text) override
    {
        return Go() ? IFileSystem::WriteInPlace(path, text) : "killed";
    }
    std::string Link(const std::string &from, const std::string &to) override
    {
        return Go() ? IFileSystem::Link(from, to) : "killed";
    }
    std::string Rename(const std::string &from, const std::string &to) override
    {
        return Go() ? IFileSystem::Rename(from, to) : "killed";
    }
    std::string Remove(const std::string &path) override { return Go() ? IFileSystem::Remove(path) : "killed"; }
    std::string SyncFolder(const std::string &path) override
    {
        return Go() ? IFileSystem::SyncFolder(path) : "killed";
    }

private:
    bool Go()
    {
        if (m_left > 0 && !m_stopped) {
            --m_left;
            return true;
        }
        m_stopped = true;
        return false;
    }
    int m_left;
    bool m_stopped = false;
};

// The file's name always holds the old text or the new one, and the next save after a kill
// finds its way through whatever the killed one left: a .temp, a .bak that is still a
// second name of the file.
TEST(SafeWrite, KilledAfterAnyStepLeavesTheOldOrTheNewText)
{
    for (const bool linked : {false, true}) {
        for (int steps = 0;; ++steps) {
            SCOPED_TRACE(std::string(linked ? "hard-linked, " : "") + "killed after " + std::to_string(steps));
            TTempFolder folder;
            const std::string path = folder.Path("a.css");
            folder.Write("a.css", "old");
            folder.Write("a.css.bak", "older");
            if (linked) {
                ASSERT_EQ(::link(path.c_str(), folder.Path("other.css").c_str()), 0);
            }
            TStoppingFileSystem killed(steps);
            const std::string error = WriteFileWithBackup(path, "new", killed);
            const std::string now = folder.Read("a.css");
            EXPECT_TRUE(now == "old" || now == "new") << now;
            if (now == "new") {
                EXPECT_EQ(folder.Read("a.css.bak"), "old");
            }
            if (linked) {
                EXPECT_EQ(folder.Read("other.css"), now);
            }
            // A kill while a linked file was written in place leaves its journal: the next
            // save is refused until the user has looked at the file.
            if (const std::optional<TUnfinishedSave> unfinished = FindUnfinishedSave(path)) {
                EXPECT_TRUE(linked);
                EXPECT_NE(WriteFileWithBackup(path, "newer").find("did not finish"), std::string::npos);
                ASSERT_EQ(ForgetUnfinishedSave(*unfinished), "");
            }

            const bool tempLeft = folder.Exists("a.css.temp");
            std::string notice;
            ASSERT_EQ(WriteFileWithBackup(path, "newer", RealFileSystem(), &notice), "");
            // A .temp the killed save left is gone, and the user hears of it.
            EXPECT_EQ(notice.find(".temp\" (3 bytes), left behind by a save that did not finish") != std::string::npos,
                      tempLeft)
                << notice;
            EXPECT_EQ(folder.Read("a.css"), "newer");
            EXPECT_EQ(folder.Read("a.css.bak"), now);
            EXPECT_FALSE(folder.Exists("a.css.temp"));
            EXPECT_FALSE(folder.Exists("a.css.vemora-journal"));
            EXPECT_EQ(Stat(path).st_nlink, linked ? 2u : 1u);
            if (linked) {
                EXPECT_EQ(folder.Read("other.css"), "newer");
            }
            // A save that says it is done is done.
            if (error.empty()) {
                EXPECT_EQ(now, "new");
            }
            if (!killed.Stopped()) {
                EXPECT_EQ(error, "");
                break;
            }
        }
    }
}

// The .bak is a second name of the old file where the file system allows, else a copy; both
// keep the file's owner, group and permissions, as does the new file, also when its text is
// written piece by piece (which makes no .bak).
TEST(SafeWrite, KeepsOwnerGroupAndPermissions)
{
    class TNoLinks : public IFileSystem
    {
        std::string Link(const std::string &, const std::string &) override { return "Operation not permitted"; }
    } noLinks;
    const auto inPieces = [](const TPut &put) {
        for (std::string_view piece : {"n", "e", "w"})
            if (std::string error = put(piece); !error.empty())
                return error;
        return std::string();
    };
    IFileSystem *const piecewise = nullptr;
    for (IFileSystem *fileSystem : {&RealFileSystem(), static_cast<IFileSystem *>(&noLinks), piecewise}) {
        SCOPED_TRACE(fileSystem == &noLinks ? "without hard links" : fileSystem ? "with hard links" : "piece by piece");
        TTempFolder folder;
        const std::string path = folder.Path("a.css");
        folder.Write("a.css", "old");
        ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
        uid_t user = ::geteuid();
        gid_t group = ::getegid();
        if (user == 0) { // the administrator saving another user's file
            user = 12345;
            group = 12346;
            ASSERT_EQ(::chown(path.c_str(), user, group), 0);
        }
        ASSERT_EQ(fileSystem ? WriteFileWithBackup(path, "new", *fileSystem) : WriteFileWithoutBackup(path, inPieces),
                  "");
        for (const char *name : {"a.css", "a.css.bak"}) {
            SCOPED_TRACE(name);
            if (!fileSystem && std::string_view(name) == "a.css.bak") {
                EXPECT_FALSE(folder.Exists(name)) << "a piece-by-piece save makes no .bak";
                continue;
            }
            const struct stat info = Stat(folder.Path(name));
            EXPECT_EQ(info.st_uid, user);
            EXPECT_EQ(info.st_gid, group);
            EXPECT_EQ(info.st_mode & 07777, 0640u);
            EXPECT_EQ(info.st_nlink, 1u);
        }
        EXPECT_EQ(folder.Read("a.css"), "new");
        if (fileSystem) {
            EXPECT_EQ(folder.Read("a.css.bak"), "old");
        }
    }
}

std::string InChild(const std::function<std::string()> &body);

// An access control list as the system stores it: version 2, then (tag, permissions, id).
std::string AccessList(std::initializer_list<std::tuple<std::uint16_t, std::uint16_t, std::uint32_t>> entries)
{
    std::string out;
    const auto put = [&out](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    put(2, 4);
    for (const auto &[tag, permissions, id] : entries) {
        put(tag, 2);
        put(permissions, 2);
        put(id, 4);
    }
    return out;
}

std::string Attribute(const std::string &path, const char *name)
{
    char value[256];
    const ssize_t n = ::getxattr(path.c_str(), name, value, sizeof value);
    return n < 0 ? std::string("(none: ") + std::strerror(errno) + ")" : std::string(value, static_cast<std::size_t>(n));
}

// Extended attributes and the access control list go with the text, into the new file and
// the .bak alike, and the list's mask stays what it was (the group bits do not widen it).
TEST(SafeWrite, KeepsExtendedAttributesAndTheAccessControlList)
{
    TTempFolder probe;
    probe.Write("probe", "");
    if (::setxattr(probe.Path("probe").c_str(), "user.probe", "1", 1, 0) != 0)
        GTEST_SKIP() << "the temporary folder's file system has no user extended attributes: "
                     << std::strerror(errno);
    // user::rw- user:12345:rw- group::rw- mask::r-- other::---
    const std::string list = AccessList({{0x01, 6, 0xFFFFFFFF}, {0x02, 6, 12345}, {0x04, 6, 0xFFFFFFFF},
                                         {0x10, 4, 0xFFFFFFFF}, {0x20, 0, 0xFFFFFFFF}});
    if (::setxattr(probe.Path("probe").c_str(), "system.posix_acl_access", list.data(), list.size(), 0) != 0)
        GTEST_SKIP() << "the temporary folder's file system has no access control lists: " << std::strerror(errno);

    class TNoLinks : public IFileSystem
    {
        std::string Link(const std::string &, const std::string &) override { return "Operation not permitted"; }
    } noLinks;
    for (const char *how : {"replaced", "copied", "hard-linked"}) {
        SCOPED_TRACE(how);
        TTempFolder folder;
        const std::string path = folder.Path("a.css");
        folder.Write("a.css", "old");
        ASSERT_EQ(::setxattr(path.c_str(), "user.origin", "site", 4, 0), 0);
        ASSERT_EQ(::setxattr(path.c_str(), "system.posix_acl_access", list.data(), list.size(), 0), 0);
        ASSERT_EQ(Stat(path).st_mode & 07777, 0640u); // the mask shows as the group bits
        if (std::string_view(how) == "hard-linked") {
            ASSERT_EQ(::link(path.c_str(), folder.Path("other.css").c_str()), 0);
        }
        IFileSystem &fileSystem = std::string_view(how) == "copied" ? noLinks : RealFileSystem();
        ASSERT_EQ(WriteFileWithBackup(path, "new", fileSystem), "");
        EXPECT_EQ(folder.Read("a.css"), "new");
        for (const char *name : {"a.css", "a.css.bak"}) {
            SCOPED_TRACE(name);
            EXPECT_EQ(Attribute(folder.Path(name), "user.origin"), "site");
            EXPECT_EQ(Attribute(folder.Path(name), "system.posix_acl_access"), list);
            EXPECT_EQ(Stat(folder.Path(name)).st_mode & 07777, 0640u);
        }
    }

    // An attribute that cannot be given to the new file refuses the save; only those of the
    // privileged spaces that this process may not set are left to the system.
    struct Row { std::string name; bool refused; };
    const Row rows[] = {{"user." + std::string(300, 'x'), true},
                        {"system.posix_acl_access", true}, // a list the system does not take
                        {"trusted.origin", false}, {"security.origin", false}};
    TTempFolder folder;
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0777), 0);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = folder.Path("made.css");
        TFileOwner owner{::geteuid(), ::getegid(), 0644, {{row.name, "bad"}}};
        const std::string error = InChild([&] {
            // Not the administrator, who may set every space.
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                return std::string("cannot become another user");
            owner.User = ::geteuid();
            owner.Group = ::getegid();
            return RealFileSystem().WriteNewFile(path, "text", &owner);
        });
        if (row.refused) {
            EXPECT_NE(error.find("Cannot give \"" + path + "\" the "), std::string::npos) << error;
            EXPECT_FALSE(folder.Exists("made.css"));
        } else {
            EXPECT_EQ(error, "");
            EXPECT_EQ(folder.Read("made.css"), "text");
        }
        ::unlink(path.c_str());
    }
}

// Runs body in a child process and returns what it wrote to its pipe.
std::string InChild(const std::function<std::string()> &body)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        const std::string out = body();
        const ssize_t written = ::write(pipeEnds[1], out.data(), out.size());
        ::_exit(written == static_cast<ssize_t>(out.size()) ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return out;
}

// A hard-linked file is written in place, which a kill can tear. The journal beside it tells
// the next save (refused until the user chose) and offers the .bak text back.
TEST(SafeWrite, TornInPlaceWriteIsFoundAndMended)
{
    // Writes half of the new text in place and dies; nothing after that happens.
    class TTearing : public IFileSystem
    {
    public:
        bool Dead = false;
        std::string WriteNewFile(const std::string &path, std::string_view text, const TFileOwner *owner) override
        {
            return Dead ? "killed" : IFileSystem::WriteNewFile(path, text, owner);
        }
        std::string WriteInPlace(const std::string &path, std::string_view text) override
        {
            if (Dead)
                return "killed";
            Dead = true;
            IFileSystem::WriteInPlace(path, text.substr(0, text.size() / 2));
            return "killed";
        }
        std::string Remove(const std::string &path) override { return Dead ? "killed" : IFileSystem::Remove(path); }
        std::string SyncFolder(const std::string &path) override
        {
            return Dead ? "killed" : IFileSystem::SyncFolder(path);
        }
    };
    for (const bool restore : {true, false}) {
        SCOPED_TRACE(restore ? "restored" : "kept");
        TTempFolder folder;
        const std::string path = folder.Path("a.css");
        folder.Write("a.css", "a{color:red}");
        ASSERT_EQ(::link(path.c_str(), folder.Path("other.css").c_str()), 0);
        ASSERT_EQ(::symlink("a.css", folder.Path("link.css").c_str()), 0);
        TTearing tearing;
        EXPECT_NE(WriteFileWithBackup(path, "b{color:blue}", tearing), "");
        EXPECT_EQ(folder.Read("other.css"), "b{colo"); // torn
        EXPECT_EQ(folder.Read("a.css.bak"), "a{color:red}");

        // Found through the file or a link to it; every save is refused, naming the .bak.
        const std::optional<TUnfinishedSave> unfinished = FindUnfinishedSave(folder.Path("link.css"));
        ASSERT_TRUE(unfinished.has_value());
        EXPECT_EQ(unfinished->Path, path);
        EXPECT_EQ(unfinished->Journal, folder.Path("a.css.vemora-journal"));
        EXPECT_TRUE(unfinished->BackupExists);
        EXPECT_NE(folder.Read("a.css.vemora-journal").find("backup: " + folder.Path("a.css.bak")), std::string::npos);
        for (const std::string &error : {WriteFileWithBackup(path, "c{}"), WriteFileWithoutBackup(path, "c{}")}) {
            EXPECT_NE(error.find("did not finish"), std::string::npos) << error;
            EXPECT_NE(error.find("Its text before that save is in \"" + folder.Path("a.css.bak") + "\""),
                      std::string::npos)
                << error;
        }
        EXPECT_EQ(folder.Read("a.css"), "b{colo");

        ASSERT_EQ(restore ? RestoreUnfinishedSave(*unfinished) : ForgetUnfinishedSave(*unfinished), "");
        EXPECT_FALSE(FindUnfinishedSave(path).has_value());
        EXPECT_EQ(folder.Read("other.css"), restore ? "a{color:red}" : "b{colo");
        EXPECT_EQ(Stat(path).st_nlink, 2u);
        ASSERT_EQ(WriteFileWithBackup(path, "c{}"), "");
        EXPECT_EQ(folder.Read("other.css"), "c{}");
        EXPECT_FALSE(folder.Exists("a.css.vemora-journal"));
    }
}

// A symbolic link that names no file yet makes that file; the link stays a link.
TEST(SafeWrite, DanglingLinkMakesItsFile)
{
    TTempFolder folder;
    ASSERT_EQ(::mkdir(folder.Path("out").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("out/made.css", folder.Path("link.css").c_str()), 0);
    ASSERT_EQ(::symlink(folder.Path("link.css").c_str(), folder.Path("chain.css").c_str()), 0);
    ASSERT_EQ(WriteFileWithoutBackup(folder.Path("chain.css"), "a{}"), "");
    EXPECT_EQ(folder.Read("out/made.css"), "a{}");
    EXPECT_EQ(Stat(folder.Path("link.css")).st_mode & S_IFMT, S_IFLNK);
    EXPECT_EQ(Stat(folder.Path("chain.css")).st_mode & S_IFMT, S_IFLNK);
    EXPECT_FALSE(folder.Exists("out/made.css.temp"));
    EXPECT_FALSE(folder.Exists("link.css.temp"));
}

// A user who may write another user's file but not give it away: replacing the file would
// make it theirs, so the save is refused and the file stays as it was.
TEST(SafeWrite, RefusesWhenTheOwnerCannotBeKept)
{
    TTempFolder folder;
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0777), 0);
    // The step that gives the new file the old one's owner refuses for any ordinary user (the
    // administrator becomes one in a child) and leaves no file behind.
    const std::string made = folder.Path("made.css");
    const std::string stepError = InChild([&] {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            return std::string("cannot become another user");
        const TFileOwner owner{0, 0, 0644, {}};
        return RealFileSystem().WriteNewFile(made, "text", &owner);
    });
    EXPECT_NE(stepError.find("Cannot give \"" + made
                             + "\" the owner of the file it replaces (user 0, group 0): Operation not permitted"),
              std::string::npos)
        << stepError;
    EXPECT_FALSE(folder.Exists("made.css"));

    // The whole save over a file of another user.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the administrator can make a file that another user owns";
    const std::string path = folder.Path("a.css");
    folder.Write("a.css", "old");
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    const std::string error = InChild([&] {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            return std::string("cannot become another user");
        return WriteFileWithBackup(path, "new");
    });
    EXPECT_NE(error.find("the owner of the file it replaces (user 0, group 0): Operation not permitted"),
              std::string::npos)
        << error;
    EXPECT_EQ(folder.Read("a.css"), "old");
    EXPECT_EQ(Stat(path).st_uid, 0u);
    EXPECT_FALSE(folder.Exists("a.css.temp"));
    EXPECT_FALSE(folder.Exists("a.css.bak"));
}

// Pipes, sockets and devices are never replaced by a plain file nor waited on; a file the
// user may not write is left alone even where its folder would allow replacing it.
TEST(SafeWrite, RefusesWhatIsNoWritableRegularFile)
{
    struct Row
    {
        const char *name;
        std::function<void(const TTempFolder &, const std::string &)> make;
        const char *error;
        mode_t type; // what the name is afterwards
    };
    const Row rows[] = {
        {"pipe.css", [](const TTempFolder &, const std::string &p) { ::mkfifo(p.c_str(), 0644); },
         "is not a regular file", S_IFIFO},
        {"socket.css",
         [](const TTempFolder &, const std::string &p) {
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             p.copy(address.sun_path, sizeof address.sun_path - 1);
             ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
             ::close(fd);
         },
         "is not a regular file", S_IFSOCK},
        {"device.css", [](const TTempFolder &, const std::string &p) { ::symlink("/dev/null", p.c_str()); },
         "\"/dev/null\": it is not a regular file", S_IFLNK},
        {"folder.css", [](const TTempFolder &, const std::string &p) { ::mkdir(p.c_str(), 0755); }, "is a folder",
         S_IFDIR},
        {"read-only.css",
         [](const TTempFolder &folder, const std::string &p) {
             folder.Write("read-only.css", "old");
             ::chmod(p.c_str(), 0444);
         },
         "read-only", S_IFREG},
    };
    TTempFolder folder;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = folder.Path(row.name);
        row.make(folder, path);
        ASSERT_EQ(Stat(path).st_mode & S_IFMT, row.type);
        for (const bool backup : {true, false}) {
            const std::string error = backup ? WriteFileWithBackup(path, "new") : WriteFileWithoutBackup(path, "new");
            EXPECT_NE(error.find(row.error), std::string::npos) << error;
        }
        EXPECT_EQ(Stat(path).st_mode & S_IFMT, row.type);
        EXPECT_FALSE(folder.Exists(std::string(row.name) + ".temp"));
        EXPECT_FALSE(folder.Exists(std::string(row.name) + ".bak"));
    }
    EXPECT_EQ(folder.Read("read-only.css"), "old");
}

// A file that may not grow (a full disk, a size limit) keeps its old text whole, whether it
// is replaced, written without a .bak (an output file) or written in place (hard links).
// The limit is set in a child, so that the test's own output is not cut.
TEST(SafeWrite, NoRoomKeepsTheOldText)
{
    TTempFolder folder;
    const std::string text(4096, 'x');
    const std::string report = InChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1024, 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string out;
        for (const char *name : {"a.css", "out.css", "linked.css"}) {
            folder.Write(name, "old");
            const std::string path = folder.Path(name);
            if (std::string_view(name) == "linked.css")
                ::link(path.c_str(), folder.Path("other.css").c_str());
            const std::string error = std::string_view(name) == "out.css" ? WriteFileWithoutBackup(path, text)
                                                                          : WriteFileWithBackup(path, text);
            out += std::string(name) + ": " + error + "\n";
        }
        return out;
    });
    EXPECT_NE(report.find("a.css: Cannot write \"" + folder.Path("a.css.temp") + "\": File too large\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("out.css: Cannot write \"" + folder.Path("out.css.temp") + "\": File too large\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("linked.css: Cannot write \"" + folder.Path("linked.css")
                          + "\": File too large; the file keeps its old text\n"),
              std::string::npos)
        << report;
    for (const char *name : {"a.css", "out.css", "linked.css", "other.css", "linked.css.bak"})
        EXPECT_EQ(folder.Read(name), "old") << name;
    EXPECT_FALSE(folder.Exists("a.css.temp"));
    EXPECT_FALSE(folder.Exists("a.css.bak"));
    EXPECT_FALSE(folder.Exists("out.css.temp"));
    EXPECT_FALSE(folder.Exists("out.css.bak"));
}

} // namespace
} // namespace vemora
