// Prints where the style elements of an HTML document stand, as the editor finds them: one
// JSON array of [content start, content end] byte offsets, for tools/html-check/check.mjs.
// With --xhtml the document is read as an .xhtml one.

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "core/text/markupdocument.h"

int main(int argc, char **argv)
{
    const bool xhtml = argc > 2 && std::strcmp(argv[1], "--xhtml") == 0;
    if (argc < 2 || (xhtml && argc < 3)) {
        std::fprintf(stderr, "usage: vemora-html-parts [--xhtml] FILE\n");
        return 2;
    }
    std::ifstream in(argv[xhtml ? 2 : 1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", argv[xhtml ? 2 : 1]);
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const vemora::TDocumentLayout layout = vemora::HTMLLayout(text, xhtml);
    std::string out = "[";
    for (const vemora::TDocumentPart &part : layout.Parts) {
        if (!part.IsStyle)
            continue;
        if (out.size() > 1)
            out += ",";
        out += "[" + std::to_string(part.ContentStart) + "," + std::to_string(part.ContentEnd) + "]";
    }
    std::printf("%s]\n", out.c_str());
    return 0;
}
