/*
 * Turns a TOptions object into a tagged binary stream and back, and finds, loads and saves the
 * file that holds it. Writing walks OptionProperties and then the problem rules, putting out a
 * path and a typed value for each; reading parses such a pair first and only then matches its path
 * to a property. Both directions share the name tables here, so a changed name no longer matches
 * files already written. LoadOptions chooses, reads and decodes a file, while SaveOptions encodes
 * before it opens one. Failures travel as message texts, where an empty text means success.
 */
#include "core/settings/optionsstream.h"

#include "core/base/paths.h"
#include "core/base/textutils.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace vemora {

// Values keep red in the low byte, so clRed is 0x0000FF and clBlue 0xFF0000. The writer finds an
// entry by exact value and the reader by name without case; removing an entry makes a file that
// holds its name fail with "invalid value".
constexpr std::array<TColorName, 52> OptionColorNames = { {
    { "clBlack", 0x000000 },
    { "clMaroon", 0x000080 },
    { "clGreen", 0x008000 },
    { "clOlive", 0x008080 },
    { "clNavy", 0x800000 },
    { "clPurple", 0x800080 },
    { "clTeal", 0x808000 },
    { "clGray", 0x808080 },
    { "clSilver", 0xC0C0C0 },
    { "clRed", 0x0000FF },
    { "clLime", 0x00FF00 },
    { "clYellow", 0x00FFFF },
    { "clBlue", 0xFF0000 },
    { "clFuchsia", 0xFF00FF },
    { "clAqua", 0xFFFF00 },
    { "clWhite", 0xFFFFFF },
    { "clMoneyGreen", 0xC0DCC0 },
    { "clSkyBlue", 0xF0CAA6 },
    { "clCream", 0xF0FBFF },
    { "clMedGray", 0xA4A0A0 },
    { "clActiveBorder", 0xFF00000A },
    { "clActiveCaption", 0xFF000002 },
    { "clAppWorkSpace", 0xFF00000C },
    { "clBackground", 0xFF000001 },
    { "clBtnFace", 0xFF00000F },
    { "clBtnHighlight", 0xFF000014 },
    { "clBtnShadow", 0xFF000010 },
    { "clBtnText", 0xFF000012 },
    { "clCaptionText", 0xFF000009 },
    { "clDefault", 0x20000000 },
    { "clGradientActiveCaption", 0xFF00001B },
    { "clGradientInactiveCaption", 0xFF00001C },
    { "clGrayText", 0xFF000011 },
    { "clHighlight", 0xFF00000D },
    { "clHighlightText", 0xFF00000E },
    { "clHotLight", 0xFF00001A },
    { "clInactiveBorder", 0xFF00000B },
    { "clInactiveCaption", 0xFF000003 },
    { "clInactiveCaptionText", 0xFF000013 },
    { "clInfoBk", 0xFF000018 },
    { "clInfoText", 0xFF000017 },
    { "clMenu", 0xFF000004 },
    { "clMenuBar", 0xFF00001E },
    { "clMenuHighlight", 0xFF00001D },
    { "clMenuText", 0xFF000007 },
    { "clNone", 0x1FFFFFFF },
    { "clScrollBar", 0xFF000000 },
    { "cl3DDkShadow", 0xFF000015 },
    { "cl3DLight", 0xFF000016 },
    { "clWindow", 0xFF000005 },
    { "clWindowFrame", 0xFF000006 },
    { "clWindowText", 0xFF000008 },
} };

// A charset without an entry here is stored as an integer: 163 is past the signed one-byte range,
// so it goes out as type 3 with bytes A3 00, and ReadCharset takes it back because it lies within
// 0 to 255.
constexpr std::array<TCharsetName, 18> CharsetNames = { {
    { "ANSI_CHARSET", 0 },
    { "DEFAULT_CHARSET", 1 },
    { "SYMBOL_CHARSET", 2 },
    { "MAC_CHARSET", 77 },
    { "SHIFTJIS_CHARSET", 128 },
    { "HANGEUL_CHARSET", 129 },
    { "JOHAB_CHARSET", 130 },
    { "GB2312_CHARSET", 134 },
    { "CHINESEBIG5_CHARSET", 136 },
    { "GREEK_CHARSET", 161 },
    { "TURKISH_CHARSET", 162 },
    { "HEBREW_CHARSET", 177 },
    { "ARABIC_CHARSET", 178 },
    { "BALTIC_CHARSET", 186 },
    { "RUSSIAN_CHARSET", 204 },
    { "THAI_CHARSET", 222 },
    { "EASTEUROPE_CHARSET", 238 },
    { "OEM_CHARSET", 255 },
} };

namespace {

std::string Quoted(std::string_view text)
{
    return "'" + std::string(text) + "'";
}

// The sub-properties of a font, in the order they are written.
enum class TFontField : std::uint8_t
{
    ffCharset,
    ffColor,
    ffHeight,
    ffName,
    ffPitch,
    ffStyle
};
// Indexed by TFontField when writing and cast back to it when reading, so the two lists must keep
// the same order.
constexpr std::array<std::string_view, 6> kFontFieldNames = { "Charset", "Color", "Height", "Name",
    "Pitch", "Style" };

// Type bytes of the object stream.
enum TValueType : std::uint8_t
{
    // The enumeration is unscoped, so its values pass to Byte and compare with TStreamValue::Type
    // without a cast. The numbers are stored in files and must stay as they are.
    vaInt8 = 2,
    vaInt16 = 3,
    vaInt32 = 4,
    vaString = 6,
    vaIdent = 7,
    // A boolean has no bytes after its type: the type is the value.
    vaFalse = 8,
    vaTrue = 9,
    vaSet = 11,
    vaLString = 12
};

constexpr std::string_view kSignature = "TPF0";
constexpr std::string_view kClassName = "TOptions";

// Joins "Colors" and "TextColor" to "Colors.TextColor". Writer and reader both build their names
// here, which keeps them in agreement.
std::string PropertyPath(const TOptionProperty &property)
{
    return std::string(property.Part) + '.' + std::string(property.Name);
}

// Appends to one byte string in call order and checks no structure: the caller must put out a name
// with ShortString and then exactly one value, or the reader loses its place.
class TStreamWriter
{
public:
    void Byte(std::uint8_t value) { m_bytes += static_cast<char>(value); }

    // Every name the writer puts out is far below 256 bytes.
    void ShortString(std::string_view text)
    {
        // The length has one byte. A text of 256 bytes would get length 0, which the reader takes
        // for the empty name that ends a list.
        Byte(static_cast<std::uint8_t>(text.size()));
        m_bytes += text;
    }

    // Picks the narrowest signed type that holds the value: 18 becomes 02 12, -13 becomes 02 F3,
    // and 200, being past 127, becomes 03 C8 00. The cast to unsigned keeps the two's complement
    // bits, of which LittleEndian takes the low bytes.
    void Integer(std::int32_t value)
    {
        if (value >= -128 && value <= 127) {
            Byte(vaInt8);
            LittleEndian(static_cast<std::uint32_t>(value), 1);
        } else if (value >= -32768 && value <= 32767) {
            Byte(vaInt16);
            LittleEndian(static_cast<std::uint32_t>(value), 2);
        } else {
            Byte(vaInt32);
            LittleEndian(static_cast<std::uint32_t>(value), 4);
        }
    }

    void Identifier(std::string_view name)
    {
        Byte(vaIdent);
        ShortString(name);
    }

    void String(std::string_view text)
    {
        // The short form counts in one byte, so longer texts need the form with a four-byte
        // length. IsString accepts both when reading.
        if (text.size() <= 255) {
            Byte(vaString);
            ShortString(text);
        } else {
            Byte(vaLString);
            LittleEndian(static_cast<std::uint32_t>(text.size()), 4);
            m_bytes += text;
        }
    }

    void Boolean(bool value) { Byte(value ? vaTrue : vaFalse); }

    // A colour without a name falls through to an integer: 0xC08000 is 12615680, written as type 4
    // and bytes 00 80 C0 00. A colour with the top bit set becomes negative, and ReadColor
    // restores its bits by the reverse cast.
    void Color(TColor color)
    {
        for (const TColorName &entry : OptionColorNames)
            if (entry.Color == color)
                return Identifier(entry.Name);
        Integer(static_cast<std::int32_t>(color));
    }

    void Charset(std::uint8_t charset)
    {
        for (const TCharsetName &entry : CharsetNames)
            if (entry.Charset == charset)
                return Identifier(entry.Name);
        Integer(charset);
    }

    void Styles(TFontStyles styles)
    {
        // Names of the set bits follow in ordinal order, closed by a zero byte that reads as an
        // empty name. Styles 5, bits 0 and 2, gives two names and the zero; styles 0 gives the
        // zero alone.
        Byte(vaSet);
        for (std::size_t i = 0; i < FontStyleNames.size(); ++i)
            if (styles & FontStyleBit(static_cast<TFontStyle>(i)))
                ShortString(FontStyleNames[i]);
        Byte(0);
    }

    // Moves the buffer out, so this must be the last call on a writer.
    std::string Take() { return std::move(m_bytes); }

private:
    void LittleEndian(std::uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i)
            Byte(static_cast<std::uint8_t>(value >> (8 * i)));
    }

    std::string m_bytes;
};

// One value as the stream holds it, before it meets its property.
struct TStreamValue
{
    std::uint8_t Type = 0;
    std::int32_t Integer = 0;
    // Text and Members point into the bytes given to TStreamReader and must not outlive them;
    // whoever keeps a name makes a string of it.
    std::string_view Text; // a string or an identifier
    std::vector<std::string_view> Members;

    bool IsInteger() const { return Type == vaInt8 || Type == vaInt16 || Type == vaInt32; }
    bool IsString() const { return Type == vaString || Type == vaLString; }
};

// Reads the stream front to back; every read checks the bytes left, so a cut or a lying
// length ends in "truncated data", never past the end.
class TStreamReader
{
public:
    explicit TStreamReader(std::string_view bytes)
        : m_bytes(bytes)
    { }

    bool Take(std::size_t count, std::string_view &out)
    {
        // Subtracting from the size keeps the test right for a huge count, where m_at + count
        // could wrap. The subtraction cannot wrap itself, as m_at moves only after this test has
        // passed.
        if (count > m_bytes.size() - m_at)
            return Fail("truncated data");
        out = m_bytes.substr(m_at, count);
        m_at += count;
        return true;
    }

    bool Byte(std::uint8_t &out)
    {
        std::string_view byte;
        if (!Take(1, byte))
            return false;
        out = static_cast<std::uint8_t>(byte[0]);
        return true;
    }

    bool LittleEndian(int count, std::uint32_t &out)
    {
        std::string_view bytes;
        if (!Take(static_cast<std::size_t>(count), bytes))
            return false;
        out = 0;
        // Goes from the last byte, the highest, to the first: C8 00 gives 0, then 0 << 8 | 0xC8,
        // which is 200.
        for (int i = count - 1; i >= 0; --i)
            out = out << 8 | static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(i)]);
        return true;
    }

    bool ShortString(std::string_view &out)
    {
        std::uint8_t length = 0;
        return Byte(length) && Take(length, out);
    }

    // Reads the type byte and then as much as that type calls for. The path serves only the error
    // text; whether the type suits the property is decided later by ReadProperty and its helpers.
    bool Value(TStreamValue &value, std::string_view path)
    {
        value = {};
        if (!Byte(value.Type))
            return false;
        std::uint32_t bits = 0;
        switch (value.Type) {
        case vaInt8:
            if (!LittleEndian(1, bits))
                return false;
            // The cast to a signed byte brings the sign back: F3 arrives as 243 and becomes -13.
            value.Integer = static_cast<std::int8_t>(bits);
            return true;
        case vaInt16:
            if (!LittleEndian(2, bits))
                return false;
            value.Integer = static_cast<std::int16_t>(bits);
            return true;
        case vaInt32:
            if (!LittleEndian(4, bits))
                return false;
            value.Integer = static_cast<std::int32_t>(bits);
            return true;
        case vaString:
        case vaIdent:
            return ShortString(value.Text);
        case vaFalse:
        case vaTrue:
            return true;
        case vaLString:
            // The length comes from the file and can be up to 4294967295; Take compares it with
            // the bytes left before anything is used.
            return LittleEndian(4, bits) && Take(bits, value.Text);
        case vaSet:
            // An empty name closes the set. Without one the loop still ends, because each pass
            // uses up at least one byte or fails.
            for (;;) {
                std::string_view member;
                if (!ShortString(member))
                    return false;
                if (member.empty())
                    return true;
                value.Members.push_back(member);
            }
        default:
            // The length of an unknown type cannot be told, so the next name could not be found
            // and reading has to stop.
            return Fail(
                "unsupported value type " + std::to_string(value.Type) + " for " + Quoted(path));
        }
    }

    // Keeps the first message, the one nearest the cause, and returns false so that a failing
    // method can end with it directly.
    bool Fail(std::string error)
    {
        if (m_error.empty())
            m_error = std::move(error);
        return false;
    }

    const std::string &Error() const { return m_error; }

private:
    std::string_view m_bytes;
    std::size_t m_at = 0;
    std::string m_error;
};

std::string WrongType(std::string_view path)
{
    return "wrong value type for " + Quoted(path);
}

std::string InvalidValue(std::string_view text, std::string_view path)
{
    return "invalid value " + Quoted(text) + " for " + Quoted(path);
}

// An integer is taken as the colour's raw 32 bits, without a range check; an identifier must be in
// OptionColorNames. The colour is left alone on an error.
std::string ReadColor(const TStreamValue &value, std::string_view path, TColor &color)
{
    if (value.IsInteger()) {
        color = static_cast<TColor>(value.Integer);
        return {};
    }
    if (value.Type != vaIdent)
        return WrongType(path);
    for (const TColorName &entry : OptionColorNames)
        if (EqualsNoCase(entry.Name, value.Text)) {
            color = entry.Color;
            return {};
        }
    return InvalidValue(value.Text, path);
}

std::string ReadCharset(const TStreamValue &value, std::string_view path, std::uint8_t &charset)
{
    if (value.IsInteger()) {
        // Tested before the cast, which would turn 256 into 0.
        if (value.Integer < 0 || value.Integer > 255)
            return InvalidValue(std::to_string(value.Integer), path);
        charset = static_cast<std::uint8_t>(value.Integer);
        return {};
    }
    if (value.Type != vaIdent)
        return WrongType(path);
    for (const TCharsetName &entry : CharsetNames)
        if (EqualsNoCase(entry.Name, value.Text)) {
            charset = entry.Charset;
            return {};
        }
    return InvalidValue(value.Text, path);
}

// After an unknown name the ordinal is -1, so callers must look at the error text before they cast
// it to an enumeration.
std::string ReadIdentifier(const TStreamValue &value, std::string_view path,
    std::span<const std::string_view> names, int &ordinal)
{
    if (value.Type != vaIdent)
        return WrongType(path);
    ordinal = FindOptionIdentifier(names, value.Text);
    return ordinal < 0 ? InvalidValue(value.Text, path) : std::string();
}

std::string ReadFontField(
    const TStreamValue &value, std::string_view path, TFontField field, TFontOption &font)
{
    switch (field) {
    case TFontField::ffCharset:
        return ReadCharset(value, path, font.Charset);
    case TFontField::ffColor:
        return ReadColor(value, path, font.Color);
    case TFontField::ffHeight:
        if (!value.IsInteger())
            return WrongType(path);
        font.Height = value.Integer;
        return {};
    case TFontField::ffName:
        if (!value.IsString())
            return WrongType(path);
        font.Name = std::string(value.Text);
        return {};
    case TFontField::ffPitch: {
        int ordinal = 0;
        std::string error = ReadIdentifier(value, path, FontPitchNames, ordinal);
        if (error.empty())
            font.Pitch = static_cast<TFontPitch>(ordinal);
        return error;
    }
    case TFontField::ffStyle: {
        if (value.Type != vaSet)
            return WrongType(path);
        // Collected apart from the font, so an unknown member leaves its styles as they were. A
        // repeated member sets the same bit again, and an empty set clears the styles.
        TFontStyles styles = 0;
        for (std::string_view member : value.Members) {
            const int ordinal = FindOptionIdentifier(FontStyleNames, member);
            if (ordinal < 0)
                return InvalidValue(member, path);
            styles |= FontStyleBit(static_cast<TFontStyle>(ordinal));
        }
        font.Style = styles;
        return {};
    }
    }
    return WrongType(path);
}

// A problem rule's choice is two entries, "Problems.<rule>.Enabled" and
// "Problems.<rule>.Severity", written only for the rules the user changed.
constexpr std::string_view kProblemsPart = "Problems.";
// The position is the ordinal of TSeverity: the writer indexes with it and the reader casts back
// to it, so the order must match that enumeration.
constexpr std::array<std::string_view, 3> kSeverityNames = { "svInfo", "svWarning", "svError" };

// Refuses an empty name, capitals and dots. Without dots in a rule, the last dot of a path divides
// rule from field; without capitals, ReadProblemSetting can compare rules exactly.
bool IsRuleName(std::string_view rule)
{
    return !rule.empty() && std::ranges::all_of(rule, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    });
}

std::string ReadProblemSetting(const TStreamValue &value, std::string_view path, TProblemSettings &settings)
{
    // "Problems.a-b.Severity" leaves "a-b.Severity", split into the rule "a-b" and the field
    // "Severity". A path without a second dot gives an empty rule, which IsRuleName refuses.
    const std::string_view rest = path.substr(kProblemsPart.size());
    const std::size_t dot = rest.rfind('.');
    const std::string_view rule = dot == std::string_view::npos ? std::string_view() : rest.substr(0, dot);
    const std::string_view field = dot == std::string_view::npos ? rest : rest.substr(dot + 1);
    const bool enabled = EqualsNoCase(field, "Enabled");
    if (!IsRuleName(rule) || (!enabled && !EqualsNoCase(field, "Severity")))
        return "unknown property " + Quoted(path);
    // The two entries of a rule arrive separately and in either order. The second starts from the
    // element the first one made, so both end in one setting; it is stored back only after its
    // value has been accepted.
    auto found = std::ranges::find(settings, rule, &TProblemRuleSetting::Rule);
    TProblemRuleSetting setting;
    setting.Rule = std::string(rule);
    if (found != settings.end())
        setting = *found;
    if (enabled) {
        if (value.Type != vaFalse && value.Type != vaTrue)
            return WrongType(path);
        setting.Enabled = value.Type == vaTrue;
    } else {
        int ordinal = 0;
        std::string error = ReadIdentifier(value, path, kSeverityNames, ordinal);
        if (!error.empty())
            return error;
        setting.Severity = static_cast<TSeverity>(ordinal);
    }
    if (found != settings.end())
        *found = std::move(setting);
    else
        settings.push_back(std::move(setting));
    return {};
}

// Compares paths without case and stores into options at once, so a path that comes twice keeps
// its last value. Rules go first because they have no entry in OptionProperties.
std::string ReadProperty(const TStreamValue &value, std::string_view path, TOptions &options)
{
    if (StartsWithNoCase(path, kProblemsPart))
        return ReadProblemSetting(value, path, options.Problems);
    for (std::size_t index = 0; index < OptionProperties.size(); ++index) {
        const TOptionProperty &property = OptionProperties[index];
        const std::string name = PropertyPath(property);
        if (property.Kind == TOptionKind::okFont) {
            // The path must be the font's name, a dot and at least one more character.
            // "Fonts.CodeFont.Height" has its dot at position 14, and "Height" is looked up as
            // ordinal 2, ffHeight.
            if (path.size() <= name.size() + 1 || !StartsWithNoCase(path, name)
                || path[name.size()] != '.')
                continue;
            const int field = FindOptionIdentifier(kFontFieldNames, path.substr(name.size() + 1));
            // Leaves the loop, not a switch, and so ends in the "unknown property" error.
            if (field < 0)
                break;
            return ReadFontField(
                value, path, static_cast<TFontField>(field), *OptionFont(options, index));
        }
        if (!EqualsNoCase(path, name))
            continue;
        std::uint32_t bits = 0;
        switch (property.Kind) {
        case TOptionKind::okColor: {
            std::string error = ReadColor(value, path, bits);
            if (!error.empty())
                return error;
            break;
        }
        case TOptionKind::okEnumeration: {
            int ordinal = 0;
            std::string error = ReadIdentifier(value, path, property.Identifiers, ordinal);
            if (!error.empty())
                return error;
            bits = static_cast<std::uint32_t>(ordinal);
            break;
        }
        case TOptionKind::okInteger:
            // Unsigned values past 2^31 come as negative 32-bit integers.
            if (!value.IsInteger())
                return WrongType(path);
            bits = static_cast<std::uint32_t>(value.Integer);
            break;
        case TOptionKind::okBoolean:
            if (value.Type != vaFalse && value.Type != vaTrue)
                return WrongType(path);
            bits = value.Type == vaTrue;
            break;
        // Fonts have left this pass of the loop above; the case only completes the switch.
        case TOptionKind::okFont:
            break;
        }
        // The result needs no test: fonts are already dealt with, an ordinal was found among the
        // property's own identifiers, and a boolean is 0 or 1.
        SetOptionValue(options, index, bits);
        return {};
    }
    return "unknown property " + Quoted(path);
}

} // namespace

// Text colour 0xFF000008 becomes length 16 and "Colors.TextColor", then type 7, length 12 and
// "clWindowText". Properties go out even at their defaults, except a font's pitch.
std::string WriteOptionsStream(const TOptions &options)
{
    TStreamWriter out;
    for (char c : kSignature)
        out.Byte(static_cast<std::uint8_t>(c));
    out.ShortString(kClassName);
    out.ShortString("");
    for (std::size_t index = 0; index < OptionProperties.size(); ++index) {
        const TOptionProperty &property = OptionProperties[index];
        const std::string path = PropertyPath(property);
        const std::uint32_t value = GetOptionValue(options, index);
        switch (property.Kind) {
        case TOptionKind::okColor:
            out.ShortString(path);
            out.Color(value);
            break;
        case TOptionKind::okFont: {
            const TFontOption &font = *OptionFont(options, index);
            const auto field = [&](TFontField which) {
                out.ShortString(
                    path + '.' + std::string(kFontFieldNames[static_cast<std::size_t>(which)]));
            };
            field(TFontField::ffCharset);
            out.Charset(font.Charset);
            field(TFontField::ffColor);
            out.Color(font.Color);
            field(TFontField::ffHeight);
            out.Integer(font.Height);
            field(TFontField::ffName);
            out.String(font.Name);
            // A default pitch is left out, so the reader meets no entry for it and keeps the pitch
            // it started with.
            if (font.Pitch != TFontPitch::fpDefault) {
                field(TFontField::ffPitch);
                out.Identifier(FontPitchNames[static_cast<std::size_t>(font.Pitch)]);
            }
            field(TFontField::ffStyle);
            out.Styles(font.Style);
            break;
        }
        case TOptionKind::okEnumeration:
            out.ShortString(path);
            out.Identifier(property.Identifiers[value]);
            break;
        case TOptionKind::okInteger:
            out.ShortString(path);
            // A value past 2147483647 turns negative and comes back by the reverse cast:
            // 4294967295 is written as -1 in a single byte and read as 4294967295 again.
            out.Integer(static_cast<std::int32_t>(value));
            break;
        case TOptionKind::okBoolean:
            out.ShortString(path);
            out.Boolean(value != 0);
            break;
        }
    }
    for (const TProblemRuleSetting &setting : options.Problems) {
        const std::string path = std::string(kProblemsPart) + setting.Rule;
        // A path has to fit a one-byte length, and ".Severity" with its 9 characters is the longer
        // ending. With "Problems." in front, a rule may have up to 237 characters: 9 + 237 + 9 is
        // 255.
        if (!IsRuleName(setting.Rule) || path.size() + 9 > 255)
            continue; // no rule is named so; the file could not read it back
        out.ShortString(path + ".Enabled");
        out.Boolean(setting.Enabled);
        out.ShortString(path + ".Severity");
        out.Identifier(kSeverityNames[static_cast<std::size_t>(setting.Severity)]);
    }
    out.Byte(0); // end of the properties
    out.Byte(0); // end of the children, of which there are none
    return out.Take();
}

// Properties absent from the stream keep the values options had on entry. The object's name is
// read only to get past it. Input shorter than the signature fails the first test, so cutting the
// signature off afterwards stays in range.
std::string ReadOptionsStream(std::string_view bytes, TOptions &options)
{
    if (bytes.substr(0, kSignature.size()) != kSignature)
        return "not an options file: no " + std::string(kSignature) + " signature";
    TStreamReader in(bytes.substr(kSignature.size()));
    std::string_view className;
    std::string_view objectName;
    if (!in.ShortString(className))
        return in.Error();
    if (!EqualsNoCase(className, kClassName))
        return "unknown class " + Quoted(className);
    if (!in.ShortString(objectName))
        return in.Error();
    // Everything goes into a copy, so a failure half-way changes nothing.
    TOptions read = options;
    for (;;) {
        std::string_view path;
        if (!in.ShortString(path))
            return in.Error();
        // This is the zero byte that ends the properties; the one that ends the children is read
        // after the loop.
        if (path.empty())
            break;
        TStreamValue value;
        if (!in.Value(value, path))
            return in.Error();
        std::string error = ReadProperty(value, path, read);
        if (!error.empty())
            return error;
    }
    std::uint8_t children = 0;
    if (!in.Byte(children))
        return in.Error();
    if (children != 0)
        return "unexpected child object in the options";
    // Whatever follows the object is not read, as a reader of one object never looks there.
    options = std::move(read);
    return {};
}

// An existing profile file wins. The one in the program folder is used only if it exists and can
// be written, since saving would otherwise fail there. Failing both, the result is a profile path
// with no file yet, so callers must still test for one.
std::string ChooseOptionsFile(const TOptionsPlaces &places)
{
    const std::string profile =
        WithFinalSeparator(places.ProfileFolder) + std::string(kOptionsFileName);
    if (OptionsFileExists(profile))
        return profile;
    if (!places.ProgramFolder.empty()) {
        const std::string program =
            WithFinalSeparator(places.ProgramFolder) + std::string(kOptionsFileName);
        if (OptionsFileExists(program) && !IsReadOnlyFile(program))
            return program;
    }
    return profile;
}

// The error_code form gives false instead of throwing when the path cannot be examined. A folder
// of that name does not count as a file.
bool OptionsFileExists(const std::string &path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

bool IsReadOnlyFile(const std::string &path)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::perms permissions = fs::status(path, error).permissions();
    if (error)
        return true;
    constexpr fs::perms kWrite =
        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    // No write bit for anyone settles it. A bit that is set may belong to another user, so the
    // file is then opened for writing to find out.
    if ((permissions & kWrite) == fs::perms::none)
        return true;
    // Appending nothing leaves the file and its times as they are.
    std::FILE *file = std::fopen(path.c_str(), "ab");
    if (!file)
        return true;
    std::fclose(file);
    return false;
}

std::string ReadOptionsFile(const std::string &path, std::string &bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "cannot open \"" + path + "\"";
    // One byte past the limit tells a too big file from one exactly at it.
    bytes.resize(kMaxOptionsFileSize + 1);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file shorter than the buffer sets the end and fail flags, which is the normal case here;
    // only the bad flag means a read error. The count of bytes read then gives the true size.
    if (in.bad())
        return "cannot read \"" + path + "\"";
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > kMaxOptionsFileSize)
        return "\"" + path + "\" is too big for an options file";
    return {};
}

// A missing file is no error: the defaults are used and the source says so. For a file that
// exists, the source tells whether its content or the defaults ended up in options.
TOptionsLoad LoadOptions(TOptions &options, const TOptionsPlaces &places, const TOptions &defaults)
{
    TOptionsLoad load;
    load.Path = ChooseOptionsFile(places);
    if (!OptionsFileExists(load.Path)) {
        options = defaults;
        load.Source = TOptionsSource::osDefaults;
        return load;
    }
    std::string bytes;
    std::string error = ReadOptionsFile(load.Path, bytes);
    if (error.empty())
        error = ReadOptionsStream(bytes, options);
    if (error.empty()) {
        load.Source = TOptionsSource::osFile;
        return load;
    }
    // ReadOptionsStream leaves options untouched when it fails, so the defaults have to be
    // assigned here.
    options = defaults;
    load.Source = TOptionsSource::osReplaced;
    load.Error = std::move(error);
    std::error_code removeError;
    // With an error_code a failed removal does not throw; it leaves Deleted false for the caller
    // to see.
    load.Deleted = std::filesystem::remove(load.Path, removeError);
    return load;
}

std::string SaveOptions(const TOptions &options, const std::string &path)
{
    // Encoded before the file is opened, because opening with "wb" empties it.
    const std::string bytes = WriteOptionsStream(options);
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code folderError;
    // The result is not looked at: if the folder is still missing, opening the file fails and that
    // error is reported. A bare file name has no parent folder to create.
    if (!folder.empty())
        std::filesystem::create_directories(folder, folderError);
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (!file)
        return "Cannot create \"" + path + "\": " + std::strerror(errno);
    // fwrite may only fill a buffer, so a full disk can show up first in fflush. After a short
    // write fflush is skipped, which leaves errno as fwrite set it.
    const bool written =
        std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0;
    // Kept because fclose may change errno. The message uses this copy when writing failed, and
    // the current errno when only closing did.
    const int writeErrno = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed)
        return "Cannot write \"" + path + "\": " + std::strerror(written ? errno : writeErrno);
    return {};
}

} // namespace vemora
