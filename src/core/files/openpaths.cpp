/*
 * Judges paths before they join the project and turns command line arguments into absolute paths.
 * CheckPath goes from the cheap questions to the costly one: does it exist, what is it, can it be
 * opened, and do its first bytes pass BinaryReason. ArgumentPaths looks at the text of the
 * arguments and leaves the question of whether the files exist to others.
 */
#include "core/files/openpaths.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/base/paths.h"
#include "core/files/textencoding.h"
#include "core/text/urltext.h"

namespace vemora {

namespace {

std::string ByteName(unsigned char c)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(c));
    return text;
}

} // namespace

std::string BinaryReason(std::string_view head)
{
    // Any result other than teBytes already settles that the bytes are text, so the zero bytes of
    // UTF-16 are not held against it.
    if (DetectEncoding(head) != TTextEncoding::teBytes)
        return {};
    for (std::size_t i = 0; i < head.size(); ++i) {
        const auto c = static_cast<unsigned char>(head[i]);
        if (c == 0)
            return "it holds NUL bytes (the first at byte " + std::to_string(i + 1) + ")";
        // Bytes from 0x80 up pass as text here, since a single-byte encoding may use them; 0x7F
        // passes this test too and is caught by the next one.
        const bool text = c >= 0x20 || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == 0x1B;
        if (!text || c == 0x7F)
            return "it holds the control character " + ByteName(c) + " at byte " + std::to_string(i + 1)
                   + ", which is text in no encoding the editor reads";
    }
    return {};
}

TPathReport CheckPath(const std::string &path)
{
    TPathReport report;
    struct stat info{};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) {
            report.Check = TPathCheck::pcMissing;
            return report;
        }
        report.Check = TPathCheck::pcUnreadable;
        report.Message = "Cannot open \"" + path + "\": " + std::strerror(errno);
        return report;
    }
    if (S_ISDIR(info.st_mode)) {
        report.Check = TPathCheck::pcFolder;
        return report;
    }
    // Set ahead for the failure returns that follow; the verdict on the bytes at the end replaces
    // it.
    report.Check = TPathCheck::pcUnreadable;
    if (!S_ISREG(info.st_mode)) {
        report.Message = "Cannot read \"" + path + "\": it is not a regular file (a named pipe, device or socket)";
        return report;
    }
    // Should a pipe take the file's place after the stat, O_NONBLOCK keeps the open from waiting
    // for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        report.Message = "Cannot open \"" + path + "\": " + std::strerror(errno);
        return report;
    }
    std::string head(kHeadSize, '\0');
    std::size_t got = 0;
    // A read may return fewer bytes than asked for, so it repeats until the head is full or the
    // file ends; a signal (EINTR) just repeats the call.
    while (got < head.size()) {
        const ssize_t n = ::read(fd, head.data() + got, head.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            report.Message = "Cannot read \"" + path + "\": " + std::strerror(errno);
            ::close(fd);
            return report;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    head.resize(got);
    report.Message = BinaryReason(head);
    report.Check = report.Message.empty() ? TPathCheck::pcText : TPathCheck::pcBinary;
    return report;
}

std::vector<std::string> ArgumentPaths(const std::vector<std::string> &args, std::string_view currentFolder)
{
    std::vector<std::string> paths;
    bool options = true;
    for (const std::string &arg : args) {
        if (arg.empty())
            continue;
        if (options && arg == "--") {
            options = false;
            continue;
        }
        if (options && arg.front() == '-')
            continue;
        std::string path = arg;
        for (std::string_view scheme : {"file://localhost/", "file:///"})
            if (path.starts_with(scheme)) {
                TDecodedPath decoded = DecodeURL(std::string_view(path).substr(scheme.size() - 1));
                if (decoded.Ok())
                    path = std::move(decoded.Text);
                break;
            }
        if (!IsAbsolutePath(path))
            path = WithFinalSeparator(currentFolder) + path;
        paths.push_back(ExpandPath(path));
    }
    return paths;
}

} // namespace vemora
