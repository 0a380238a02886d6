#include "core/code/tidydocument.h"

#include <cerrno>
#include <tidy.h>
#include <tidybuffio.h>

#include "core/base/textutils.h"
#include "core/model/cssdata.h"

namespace vemora {

const char *const kTidyNotInitialized = "HTMLTidy not initialized.";

namespace {

TidyDoc Doc(void *doc) { return static_cast<TidyDoc>(doc); }

const char *YesNo(bool on) { return on ? "1" : "0"; }

} // namespace

bool IsValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    const std::size_t size = text.size();
    while (i < size) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        std::uint32_t code = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            code = c & 0x07;
        } else {
            return false;
        }
        if (i + length > size)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and codes past the last plane.
        if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF))
            || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

std::vector<std::pair<std::string, std::string>> TidyOptionList(const TTidySettings &settings, std::uint8_t kind,
                                                                 bool utf8)
{
    const TClearOptions &c = settings.Clear;
    const bool xmlKind = kind == nkXMLFile || kind == nkSVGFile;
    std::vector<std::pair<std::string, std::string>> list = {
        {"markup", "1"},
        {"tidy-mark", "0"},
        {"input-xml", YesNo(xmlKind || c.TypeXML)},
        {"doctype", c.Declaration.empty() ? std::string("omit") : c.Declaration},
        {"output-xml", YesNo(c.TypeXML)},
        {"output-xhtml", YesNo(c.TypeXHTML)},
        {"output-html", YesNo(c.TypeHTML)},
        // Taken byte by byte ("raw"), a UTF-8 page loses characters: "&eacute;" becomes a
        // single byte that is no UTF-8, and the second byte of a no-break space is taken
        // for one. A UTF-8 page is therefore read and written as UTF-8, and "ascii-chars"
        // stays off for it, since on UTF-8 it would also turn typed dashes and quotes into
        // ASCII. Other texts keep the byte-wise reading, which leaves their bytes alone.
        {"input-encoding", utf8 ? "utf8" : "raw"},
        {"output-encoding", utf8 ? "utf8" : "iso2022"},
        {"ncr", "0"},
        {"quote-ampersand", "0"},
        {"clean", YesNo(c.CleanupHTMLviaCSS)},
        {"ascii-chars", utf8 ? "0" : "1"},
        {"word-2000", "0"},
        {"bare", YesNo(c.CleanFromMSWordStuff)},
        {"merge-divs", YesNo(c.MergeDIVtags)},
        {"drop-empty-paras", YesNo(c.DropEmptyParagraphs)},
        {"hide-comments", YesNo(c.DropComments)},
        {"escape-cdata", YesNo(c.EscapeCDATA)},
        {"fix-bad-comments", "1"},
        {"fix-uri", YesNo(c.FixURI)},
        {"fix-backslash", YesNo(c.FixBackslash)},
        {"indent-attributes", YesNo(settings.IndentAttributes)},
    };
    if (settings.Indent) {
        list.emplace_back("indent", settings.AutoIndent ? "auto" : "yes");
        list.emplace_back("indent-spaces", std::to_string(settings.IndentSpaces));
    }
    list.emplace_back("wrap", settings.Wrap ? std::to_string(settings.WrapColumn) : std::string("0"));
    list.emplace_back("uppercase-tags", YesNo(c.UppercaseSelectors));
    list.emplace_back("uppercase-attributes", YesNo(c.UppercasePropirties));
    list.emplace_back("force-output", "1");
    list.emplace_back("alt-text", "info");
    // Quotes stay as typed and a no-break space stays visible as "&nbsp;" in the code:
    // both are the library's defaults, set here so that the run says what it does.
    list.emplace_back("quote-marks", "0");
    list.emplace_back("quote-nbsp", "1");
    return list;
}

TTidyDocument::~TTidyDocument() { Release(); }

void TTidyDocument::Release()
{
    if (m_doc) {
        tidyRelease(Doc(m_doc));
        m_doc = nullptr;
    }
    if (m_errors) {
        auto *errors = static_cast<TidyBuffer *>(m_errors);
        tidyBufFree(errors);
        delete errors;
        m_errors = nullptr;
    }
}

std::string TTidyDocument::Create()
{
    Release();
    TidyDoc doc = tidyCreate();
    if (!doc)
        return kTidyNotInitialized;
    m_doc = const_cast<void *>(static_cast<const void *>(doc)); // the library hands out a const handle
    auto *errors = new TidyBuffer;
    tidyBufInit(errors);
    m_errors = errors;
    // Without a buffer of its own the library writes its report to the standard error.
    tidySetErrorBuffer(doc, errors);
    return {};
}

bool TTidyDocument::SetOption(std::string_view name, std::string_view value)
{
    if (!m_doc || name == "doctype-mode")
        return false;
    const std::string n(name);
    const std::string v(value);
    return tidyGetOptionByName(Doc(m_doc), n.c_str()) && tidyOptParseValue(Doc(m_doc), n.c_str(), v.c_str());
}

std::string TTidyDocument::OptionValue(std::string_view name) const
{
    if (!m_doc)
        return {};
    const std::string n(name);
    TidyOption option = tidyGetOptionByName(Doc(m_doc), n.c_str());
    if (!option)
        return {};
    const TidyOptionId id = tidyOptGetId(option);
    switch (tidyOptGetType(option)) {
    case TidyString: {
        const char *value = tidyOptGetValue(Doc(m_doc), id);
        return value ? value : "";
    }
    case TidyBoolean:
        return tidyOptGetBool(Doc(m_doc), id) ? "yes" : "no";
    case TidyInteger:
    default: {
        if (const char *pick = tidyOptGetCurrPick(Doc(m_doc), id))
            return pick;
        return std::to_string(tidyOptGetInt(Doc(m_doc), id));
    }
    }
}

void TTidyDocument::SetOptions(const TTidySettings &settings, std::uint8_t kind, bool utf8)
{
    // The XML additions come right after "force-output", from the value read back.
    for (const auto &[name, value] : TidyOptionList(settings, kind, utf8)) {
        SetOption(name, value);
        if (name == "force-output") {
            const std::string inputXml = OptionValue("input-xml");
            SetOption("add-xml-decl", inputXml);
            SetOption("add-xml-space", inputXml);
        }
    }
}

TTidyResult TTidyDocument::Clean(std::string_view text)
{
    TTidyResult result;
    if (!m_doc) {
        result.Error = kTidyNotInitialized;
        return result;
    }
    if (text.empty())
        return result; // the library would make a skeleton of nothing
    TidyBuffer input;
    tidyBufInit(&input);
    tidyBufAppend(&input, const_cast<char *>(text.data()), static_cast<uint>(text.size()));
    tidyParseBuffer(Doc(m_doc), &input);
    tidyBufFree(&input);
    tidyCleanAndRepair(Doc(m_doc));

    // One byte first; the library answers with the size it needs.
    std::string out(1, '\0');
    uint size = 1;
    int status = tidySaveString(Doc(m_doc), out.data(), &size);
    if (status == -ENOMEM) {
        out.resize(size);
        status = tidySaveString(Doc(m_doc), out.data(), &size);
    }
    if (status < 0) {
        result.Error = "HTMLTidy could not write the document.";
        return result;
    }
    out.resize(size);
    if (out.size() < 3 && !out.empty() && (out[0] == '\r' || out[0] == '\n'))
        out.clear();
    result.Text = std::move(out);
    return result;
}

std::string_view DocumentType(std::string_view text)
{
    std::size_t i = 0;
    // Only a byte order mark, blanks, comments and instructions may stand before it.
    while (i < text.size()) {
        if (IsBlank(text[i]) || (i == 0 && text.starts_with("\xEF\xBB\xBF"))) {
            i += IsBlank(text[i]) ? 1 : 3;
        } else if (text.substr(i).starts_with("<!--")) {
            const std::size_t end = text.find("-->", i + 4);
            if (end == std::string_view::npos)
                return {};
            i = end + 3;
        } else if (text.substr(i).starts_with("<?")) {
            const std::size_t end = text.find("?>", i + 2);
            if (end == std::string_view::npos)
                return {};
            i = end + 2;
        } else {
            break;
        }
    }
    if (!StartsWithNoCase(text.substr(i), "<!doctype"))
        return {};
    const std::size_t end = text.find('>', i);
    return end == std::string_view::npos ? std::string_view() : text.substr(i, end + 1 - i);
}

TTidyResult TidyText(TTidyDocument &document, std::string_view text, const TTidySettings &settings, std::uint8_t kind)
{
    TTidyResult result;
    result.Error = document.Create();
    if (!result.Ok())
        return result;
    document.SetOptions(settings, kind, IsValidUtf8(text));
    result = document.Clean(text);
    // Without its document type a page renders in quirks mode: whatever the Declaration
    // choice, a page that had one keeps it, as written.
    if (result.Ok()) {
        const std::string_view doctype = DocumentType(text);
        if (!doctype.empty() && DocumentType(result.Text).empty()) {
            const std::string_view lineBreak = text.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
            std::size_t at = 0; // after an XML declaration, which must come first
            if (result.Text.starts_with("<?xml")) {
                const std::size_t end = result.Text.find("?>");
                at = end == std::string::npos ? 0 : end + 2;
                while (at < result.Text.size() && IsBlank(result.Text[at]))
                    ++at;
            }
            result.Text.insert(at, std::string(doctype) + std::string(lineBreak));
        }
    }
    return result;
}

} // namespace vemora
