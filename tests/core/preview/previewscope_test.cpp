/*
 * Checks what a preview page may be served. PreviewFileURL turns a path into a URL and
 * PreviewTargetOf turns a requested URL back into a path, refusing it unless a TPreviewScope
 * admits it by folder or by file. The second test works in a real temporary tree, because a
 * symbolic link can only be followed on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "../files/filestesting.h"
#include "core/preview/previewscope.h"

namespace vemora {
namespace {

using testing::TTempFolder;

TEST(PreviewFileURL, AnyFileNameComesBackAsItself)
{
    TPreviewScope scope;
    // "/site/%41.css" must not come back as "/site/A.css", so the percent sign itself has to be
    // encoded. "\xFF" is not valid UTF-8, so the name is carried as bytes.
    for (const std::string path : {"/site/a b/100%.css", "/site/q?x#y&z.css", "/site/\xC3\xA9t\xC3\xA9.html",
                                   "/site/%41.css", "/site/bad\xFF.css", "/site/semi;colon\\back.css"}) {
        SCOPED_TRACE(path);
        const std::string url = PreviewFileURL(path);
        // "%" is not in this list because it starts the escapes.
        EXPECT_EQ(url.find_first_of(" ?#\"'<>\\"), std::string::npos);
        scope.Files = {path};
        EXPECT_EQ(PreviewTargetOf(url, scope).Path, path);
    }
}

// The page chooses what it asks for: only the document's folder tree and the project's
// files are served, whatever the request looks like.
TEST(PreviewTargetOf, ServesTheDocumentsFolderAndTheProjectOnly)
{
    TTempFolder temp;
    temp.Write("site/index.html", "<p>");
    temp.Write("site/css/a.css", "p{}");
    temp.Write("shared/b.css", "p{}");
    temp.Write("secret.txt", "key");
    std::filesystem::create_symlink(temp.Path("secret.txt"), temp.Path("site/leak.txt"));
    std::filesystem::create_symlink(temp.Path("shared"), temp.Path("site/linked"));
    TPreviewScope scope;
    // index.html is admitted twice over, b.css under "shared" by Files alone.
    scope.Folders = {temp.Path("site/")};
    scope.Files = {temp.Path("site/index.html"), temp.Path("shared/b.css")};
    const std::string base = PreviewFileURL(temp.Path());

    struct Row
    {
        std::string url;
        std::string served; // empty: refused
    };
    // Dot segments are refused even where they stay inside: "site/./css/a.css" names a served
    // file. "site/linked/b.css" leads to a file that is in Files, yet the name asked for is not
    // listed and its target lies outside the folder.
    const Row rows[] = {
        {base + "site/index.html", temp.Path("site/index.html")},
        {base + "site/css/a.css?v=3#top", temp.Path("site/css/a.css")},
        {base + "site/missing.css", temp.Path("site/missing.css")}, // in the tree: the disk says "not found"
        {base + "shared/b.css", temp.Path("shared/b.css")},          // a project file outside the tree
        {base + "shared/other.css", ""},
        {base + "secret.txt", ""},
        {base + "site/leak.txt", ""},          // a link inside leading out
        {base + "site/linked/b.css", ""},      // the same through a linked folder
        {base + "site/../secret.txt", ""},
        {base + "site/%2e%2e/secret.txt", ""},
        {base + "site/%2E%2E/secret.txt", ""},
        {base + "site/./css/a.css", ""},
        {base + "site/css/a.css%00.png", ""},
        {base + "site/%zz.css", ""},
        {"vemora-preview://other" + temp.Path("site/index.html"), ""},
        {"vemora-preview://local@evil" + temp.Path("site/index.html"), ""},
        {"file://" + temp.Path("site/index.html"), ""},
        {"vemora-preview://local", ""},
        {"vemora-preview://localsite/index.html", ""},
        {"/etc/passwd", ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.url);
        const TPreviewTarget target = PreviewTargetOf(row.url, scope);
        EXPECT_EQ(target.Path, row.served);
        EXPECT_EQ(target.Ok(), !row.served.empty()) << target.Error;
    }
    // Without a document the project's files are all there is.
    EXPECT_FALSE(PreviewTargetOf(base + "site/css/a.css", TPreviewScope{{}, scope.Files}).Ok());
}

TEST(PreviewMimeType, SheetsAndMarkupGetTheirTypesAndTheRestNone)
{
    // The extension is compared without case and taken from the last path component, so
    // "/a.css/readme" has none.
    const std::pair<const char *, const char *> rows[] = {
        {"/a/b.css", "text/css"},           {"/a/B.CSS", "text/css"},
        {"/a/p.xhtml", "application/xhtml+xml"}, {"/a/p.htm", "text/html"},
        {"/a/i.svg", "image/svg+xml"},      {"/a/f.woff2", "font/woff2"},
        {"/a.css/readme", "application/octet-stream"}, {"/a/run.sh", "application/octet-stream"},
    };
    for (const auto &[path, type] : rows) {
        SCOPED_TRACE(path);
        EXPECT_EQ(PreviewMimeType(path), type);
    }
}

} // namespace
} // namespace vemora
