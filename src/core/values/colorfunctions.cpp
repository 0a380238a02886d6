/*
 * Turns the arguments of a CSS colour function into sRGB bytes, an alpha byte and a flag for
 * channels that fell out of range. ReadColorFunction is the way in: it checks the name, has
 * SplitArguments cut the text into tokens, then sends rgb() through ConvertRgb and the other names
 * through ConvertToSRGB, which yields encoded sRGB as fractions of one. Wide-gamut and Lab colours
 * go by linear light and XYZ on the way, OKLab by cone responses. Channels stay unbounded doubles
 * until ClipChannel, so the flag can tell a colour outside sRGB. Each step answers false for text
 * it does not accept.
 */
#include "core/values/colorfunctions.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <numbers>
#include <vector>

#include "core/base/textutils.h"

namespace vemora {

namespace {

using TVector = std::array<double, 3>;
using TMatrix = std::array<TVector, 3>;

// The vector is a column, so in a nested call the innermost matrix is the one applied first.
TVector Multiply(const TMatrix &m, const TVector &v)
{
    TVector out{};
    for (std::size_t row = 0; row < 3; ++row)
        out[row] = m[row][0] * v[0] + m[row][1] * v[1] + m[row][2] * v[2];
    return out;
}

// Linear light of each space to CIE XYZ (D65 unless said), and back to linear sRGB.
constexpr TMatrix kXYZToSRGB = {{{3.2409699419045226, -1.537383177570094, -0.4986107602930034},
                                 {-0.9692436362808796, 1.8759675015077202, 0.04155505740717559},
                                 {0.05563007969699366, -0.20397695888897652, 1.0569715142428786}}};
constexpr TMatrix kP3ToXYZ = {{{0.4865709486482162, 0.26566769316909306, 0.1982172852343625},
                               {0.2289745640697488, 0.6917385218365064, 0.079286914093745},
                               {0.0, 0.04511338185890264, 1.043944368900976}}};
constexpr TMatrix kA98ToXYZ = {{{0.5766690429101305, 0.1855582379065463, 0.1882286462349947},
                                {0.29734497525053605, 0.6273635662554661, 0.07529145849399788},
                                {0.02703136138641234, 0.07068885253582723, 0.9913375368376388}}};
constexpr TMatrix kRec2020ToXYZ = {{{0.6369580483012914, 0.14461690358620832, 0.1688809751641721},
                                    {0.2627002120112671, 0.6779980715188708, 0.05930171646986196},
                                    {0.0, 0.028072693049087428, 1.060985057710791}}};
constexpr TMatrix kProPhotoToXYZD50 = {{{0.7977666449006423, 0.13518129740053308, 0.0313477341283922},
                                        {0.2880748288194013, 0.711835234241873, 0.00008993693872564},
                                        {0.0, 0.0, 0.8251046025104602}}};
// Bradford adaptation from the D50 white of Lab and ProPhoto to the D65 white of sRGB.
constexpr TMatrix kD50ToD65 = {{{0.955473421488075, -0.02309845494876471, 0.06325924320057072},
                                {-0.0283697093338637, 1.0099953980813041, 0.021041441191917323},
                                {0.012314014864481998, -0.020507649298898964, 1.330365926242124}}};
// From the chromaticity x = 0.3457, y = 0.3585 scaled to Y = 1: X is x / y, about 0.9643, and Z is
// (1 - x - y) / y, about 0.8251.
constexpr TVector kD50White = {0.3457 / 0.3585, 1.0, (1.0 - 0.3457 - 0.3585) / 0.3585};
// OKLab to cone responses (cubed afterwards) and those to linear sRGB.
constexpr TMatrix kOKLabToLMS = {{{1.0, 0.3963377773761749, 0.2158037573099136},
                                  {1.0, -0.1055613458156586, -0.0638541728258133},
                                  {1.0, -0.0894841775298119, -1.2914855480194092}}};
constexpr TMatrix kLMSToSRGB = {{{4.0767416621, -3.3077115913, 0.2309699292},
                                 {-1.2684380046, 2.6097574011, -0.3413193965},
                                 {-0.0041960863, -0.7034186147, 1.7076147010}}};

// The sRGB curve, mirrored for negative values so that out-of-gamut channels stay ordered.
double SRGBEncode(double linear)
{
    // The curve is worked out on the magnitude and the sign put back, since pow() of a negative
    // base with a fractional exponent is not a number. 0.5 gives about 0.735 and -0.5 gives about
    // -0.735.
    const double magnitude = std::abs(linear);
    const double encoded = magnitude <= 0.0031308 ? 12.92 * magnitude
                                                  : 1.055 * std::pow(magnitude, 1 / 2.4) - 0.055;
    return std::copysign(encoded, linear);
}

// Inverse of SRGBEncode. The limit 0.04045 is 12.92 * 0.0031308, the point where the straight part
// of the curve ends on the encoded side.
double SRGBDecode(double encoded)
{
    const double magnitude = std::abs(encoded);
    const double linear = magnitude <= 0.04045 ? magnitude / 12.92
                                               : std::pow((magnitude + 0.055) / 1.055, 2.4);
    return std::copysign(linear, encoded);
}

// A plain power of about 2.2 without a straight part near zero.
double A98Decode(double v) { return std::copysign(std::pow(std::abs(v), 563.0 / 256), v); }

// Both parts meet at 16 / 512 = 0.03125, where v / 16 and the power 1.8 each give 1 / 512. The
// straight part keeps the sign by itself.
double ProPhotoDecode(double v)
{
    const double magnitude = std::abs(v);
    return magnitude <= 16.0 / 512 ? v / 16 : std::copysign(std::pow(magnitude, 1.8), v);
}

double Rec2020Decode(double v)
{
    constexpr double alpha = 1.09929682680944;
    constexpr double beta = 0.018053968510807;
    const double magnitude = std::abs(v);
    // beta is the limit in linear light; times 4.5 it is the encoded limit, about 0.081. Below it
    // 0.045 becomes 0.01.
    if (magnitude < beta * 4.5)
        return v / 4.5;
    return std::copysign(std::pow((magnitude + alpha - 1) / alpha, 1 / 0.45), v);
}

// Runs one curve over the three channels. v is a copy, so the caller's vector stays as it was.
TVector Decode(TVector v, double (*curve)(double))
{
    for (double &c : v)
        c = curve(c);
    return v;
}

TVector LinearSRGBToSRGB(TVector v) { return Decode(v, SRGBEncode); }

TVector XYZToSRGB(const TVector &xyz) { return LinearSRGBToSRGB(Multiply(kXYZToSRGB, xyz)); }

// The lightness alone gives f1, and a and b shift it for X and Z. For 100, 0, 0 all three are 1,
// which gives the D50 white and, once adapted, sRGB white.
TVector LabToSRGB(double lightness, double a, double b)
{
    constexpr double kappa = 24389.0 / 27;
    constexpr double epsilon = 216.0 / 24389;
    const double f1 = (lightness + 16) / 116;
    const double f0 = a / 500 + f1;
    const double f2 = f1 - b / 200;
    const double x = f0 * f0 * f0 > epsilon ? f0 * f0 * f0 : (116 * f0 - 16) / kappa;
    // kappa * epsilon is 8, the lightness where the cube and the straight line meet: both give
    // about 0.00886 there.
    const double y = lightness > kappa * epsilon ? f1 * f1 * f1 : lightness / kappa;
    const double z = f2 * f2 * f2 > epsilon ? f2 * f2 * f2 : (116 * f2 - 16) / kappa;
    const TVector d50 = {x * kD50White[0], y * kD50White[1], z * kD50White[2]};
    return XYZToSRGB(Multiply(kD50ToD65, d50));
}

TVector OKLabToSRGB(double lightness, double a, double b)
{
    TVector lms = Multiply(kOKLabToLMS, {lightness, a, b});
    // Cubing by multiplication keeps the sign, so negative responses need no special care.
    // Lightness 1 with a and b zero gives 1, 1, 1 here and white after the second matrix.
    for (double &c : lms)
        c = c * c * c;
    return LinearSRGBToSRGB(Multiply(kLMSToSRGB, lms));
}

// Brings an angle into one turn. fmod() keeps the sign of its first argument, so -30 stays -30 and
// needs the added 360 to become 330, while 750 becomes 30.
double NormalHue(double degrees)
{
    double hue = std::fmod(degrees, 360);
    return hue < 0 ? hue + 360 : hue;
}

TVector HSLToSRGB(double hue, double saturation, double lightness)
{
    hue = NormalHue(hue);
    // The channels share one curve over twelve steps of 30 degrees and differ only in their offset
    // n. For hue 120, saturation 1 and lightness 0.5, k is 4 for red, 0 for green and 8 for blue,
    // so the result is 0, 1, 0.
    const auto channel = [&](double n) {
        const double k = std::fmod(n + hue / 30, 12);
        const double a = saturation * std::min(lightness, 1 - lightness);
        return lightness - a * std::max(-1.0, std::min({k - 3, 9 - k, 1.0}));
    };
    return {channel(0), channel(8), channel(4)};
}

TVector HWBToSRGB(double hue, double white, double black)
{
    // White and black that fill the colour leave no room for the hue; only their ratio counts, so
    // 0.6 and 0.6 give a grey of 0.5. This also keeps the factor below from turning negative.
    if (white + black >= 1) {
        const double grey = white / (white + black);
        return {grey, grey, grey};
    }
    // The pure hue is squeezed between the two: a channel of 0 ends at white, a channel of 1 at 1
    // - black.
    TVector rgb = HSLToSRGB(hue, 1, 0.5);
    for (double &c : rgb)
        c = c * (1 - white - black) + white;
    return rgb;
}

// uNone is kept apart from a plain zero because the comma form refuses it, while Scaled takes it
// even where numbers are not allowed.
enum class TUnit : std::uint8_t { uNumber, uPercent, uAngle, uNone };

struct TToken
{
    // Degrees for uAngle; for uPercent the number as written, so "50%" holds 50 and not 0.5.
    double Value = 0;
    TUnit Unit = TUnit::uNumber;
};

// A CSS number with an optional unit: "50%", "-1.5e2", ".5turn", "none". Angles become
// degrees.
bool ReadToken(std::string_view text, TToken &token)
{
    // The keyword, the exponent's "e" and the units below are compared as they stand, so the text
    // is expected in lower case.
    if (text == "none") {
        token = {0, TUnit::uNone};
        return true;
    }
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        ++at;
    std::size_t end = at;
    bool digits = false;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9')
        ++end, digits = true;
    // A point needs a digit after it but none before it: ".5" is read, "5." is refused.
    if (end < text.size() && text[end] == '.') {
        ++end;
        bool fraction = false;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9')
            ++end, fraction = true;
        if (!fraction)
            return false;
        digits = true;
    }
    // Empty text and a lone sign end here, so text[0] below exists.
    if (!digits)
        return false;
    // An "e" starts an exponent only if digits follow. Otherwise it is left to the unit: "1e3" is
    // 1000, but "1em" has the unit "em", which is refused below.
    if (end < text.size() && text[end] == 'e') {
        std::size_t exponent = end + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-'))
            ++exponent;
        if (exponent < text.size() && text[exponent] >= '0' && text[exponent] <= '9') {
            end = exponent;
            while (end < text.size() && text[end] >= '0' && text[end] <= '9')
                ++end;
        }
    }
    double value = 0;
    // from_chars takes no "+"; the sign is applied by hand.
    const std::size_t start = text[0] == '+' || text[0] == '-' ? 1 : 0;
    // The number must use up just the span scanned above; a value too large for a double comes
    // back as an error and is refused.
    const auto [stop, error] = std::from_chars(text.data() + start, text.data() + end, value);
    if (error != std::errc() || stop != text.data() + end || !std::isfinite(value))
        return false;
    if (text[0] == '-')
        value = -value;
    // What follows the number must be a known unit or nothing. "100grad" becomes 90 degrees and
    // "1.5turn" becomes 540; wrapping into one turn is left to NormalHue.
    const std::string_view unit = text.substr(end);
    if (unit.empty())
        token = {value, TUnit::uNumber};
    else if (unit == "%")
        token = {value, TUnit::uPercent};
    else if (unit == "deg")
        token = {value, TUnit::uAngle};
    else if (unit == "grad")
        token = {value * 0.9, TUnit::uAngle};
    else if (unit == "rad")
        token = {value * 180 / std::numbers::pi, TUnit::uAngle};
    else if (unit == "turn")
        token = {value * 360, TUnit::uAngle};
    else
        return false;
    return true;
}

// The arguments split into the three channels and the optional alpha. Legacy is the
// comma-separated form, where "none" is not allowed.
struct TArguments
{
    std::string Space; // the first word of color()
    // Holds exactly three once SplitArguments has answered true; the converters index it without a
    // check of their own.
    std::vector<TToken> Channels;
    // While this is false, Alpha holds only its default and is not read.
    bool HasAlpha = false;
    TToken Alpha;
    bool Legacy = false;
};

// Cuts at blanks and makes each slash a word of its own, with or without blanks around it: "3/50%"
// gives "3", "/" and "50%". The views point into text.
std::vector<std::string_view> SplitWords(std::string_view text)
{
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && IsBlank(text[at]))
            ++at;
        if (at == text.size())
            break;
        if (text[at] == '/') {
            words.push_back(text.substr(at, 1));
            ++at;
            continue;
        }
        const std::size_t start = at;
        while (at < text.size() && !IsBlank(text[at]) && text[at] != '/')
            ++at;
        words.push_back(text.substr(start, at - start));
    }
    return words;
}

// Expects a fresh out: channels are appended, and a refusal can leave it partly filled.
bool SplitArguments(std::string_view text, bool withSpace, TArguments &out)
{
    if (text.find_first_of("()") != std::string_view::npos)
        return false; // calc(), var() and the like: not for a swatch
    // One comma selects the comma form for the whole text. For color() this is skipped; a comma
    // then stays inside a word, and the number or the space name fails to match.
    if (!withSpace && text.find(',') != std::string_view::npos) {
        out.Legacy = true;
        std::size_t start = 0;
        std::vector<TToken> tokens;
        while (true) {
            const std::size_t comma = text.find(',', start);
            const std::string_view part = Trim(text.substr(start, comma == std::string_view::npos
                                                                      ? std::string_view::npos
                                                                      : comma - start));
            TToken token;
            // An empty part, as in "1,,2" or after a trailing comma, holds no digit and is refused
            // here.
            if (!ReadToken(part, token) || token.Unit == TUnit::uNone)
                return false;
            tokens.push_back(token);
            if (comma == std::string_view::npos)
                break;
            start = comma + 1;
        }
        if (tokens.size() != 3 && tokens.size() != 4)
            return false;
        // The fourth part, if there is one, is the alpha; the comma form has no slash.
        out.Channels.assign(tokens.begin(), tokens.begin() + 3);
        if (tokens.size() == 4) {
            out.HasAlpha = true;
            out.Alpha = tokens[3];
        }
        return true;
    }
    std::vector<std::string_view> words = SplitWords(text);
    std::size_t at = 0;
    if (withSpace) {
        if (words.empty())
            return false;
        out.Space = std::string(words[0]);
        at = 1;
    }
    for (; at < words.size() && words[at] != "/"; ++at) {
        TToken token;
        if (!ReadToken(words[at], token))
            return false;
        out.Channels.push_back(token);
    }
    // The count is taken at the slash or the end, so neither "1 2 / 3" nor four numbers in a row
    // pass.
    if (out.Channels.size() != 3)
        return false;
    if (at < words.size()) {
        // Exactly one word must follow the slash. The size is tested first, so words[at + 1]
        // exists when it is read.
        if (words.size() != at + 2 || !ReadToken(words[at + 1], out.Alpha))
            return false;
        out.HasAlpha = true;
    }
    return true;
}

// A channel's number: a percentage counts against hundred, "none" is zero.
bool Scaled(const TToken &token, double hundredPercent, double &value, bool percentAllowed = true,
            bool numberAllowed = true)
{
    // hundredPercent is what 100% stands for: with 125, "40%" gives 50. For a unit that is not
    // allowed value is still written, so callers must go by the answer.
    switch (token.Unit) {
    case TUnit::uNumber:
        value = token.Value;
        return numberAllowed;
    case TUnit::uPercent:
        value = token.Value / 100 * hundredPercent;
        return percentAllowed;
    case TUnit::uNone:
        value = 0;
        return true;
    case TUnit::uAngle:
        break;
    }
    return false;
}

// Any angle passes as it is, even beyond one turn; HSLToSRGB and the lch() and oklch() branches
// wrap it.
bool Hue(const TToken &token, double &degrees)
{
    if (token.Unit == TUnit::uPercent)
        return false;
    degrees = token.Value; // a number is degrees, "none" zero
    return true;
}

// The flag is only ever set here, so one variable gathers the result of three calls. 255.3 becomes
// 255 unflagged, 256 sets the flag.
std::uint8_t ClipChannel(double value, bool &clipped)
{
    // Half a step of tolerance: converted colours land a hair outside [0, 255] by rounding.
    if (value < -0.5 || value > 255.5)
        clipped = true;
    // Needed before the cast, as converting a double out of range to an integer type is undefined.
    value = std::clamp(value, 0.0, 255.0);
    return static_cast<std::uint8_t>(RoundHalfEven(value));
}

// Gives channels on the 0 to 255 scale, not yet bounded or rounded: "50%" is 127.5. Without commas
// numbers and percentages may be mixed.
bool ConvertRgb(const TArguments &args, double (&bytes)[3])
{
    if (args.Legacy) {
        // Either all numbers or all percentages.
        for (const TToken &token : args.Channels)
            if (token.Unit != args.Channels[0].Unit)
                return false;
    }
    for (int i = 0; i < 3; ++i)
        if (!Scaled(args.Channels[static_cast<std::size_t>(i)], 255, bytes[i]))
            return false;
    return true;
}

bool ConvertToSRGB(std::string_view name, const TArguments &args, TVector &rgb)
{
    const std::vector<TToken> &c = args.Channels;
    // The three channels in the order written, whatever they mean to the function at hand: the hue
    // is in a for hsl() but in d for lch().
    double a = 0, b = 0, d = 0;
    if (name == "hsl" || name == "hsla") {
        // The legacy form takes percentages only; the modern one numbers too.
        if (!Hue(c[0], a) || !Scaled(c[1], 100, b, true, !args.Legacy)
            || !Scaled(c[2], 100, d, true, !args.Legacy))
            return false;
        // A negative saturation counts as grey. One above 100 is kept and can push channels out of
        // range, which ClipChannel then reports.
        rgb = HSLToSRGB(a, std::max(b, 0.0) / 100, d / 100);
        return true;
    }
    if (args.Legacy)
        return false; // only rgb() and hsl() have the comma form
    if (name == "hwb") {
        if (!Hue(c[0], a) || !Scaled(c[1], 100, b) || !Scaled(c[2], 100, d))
            return false;
        rgb = HWBToSRGB(a, std::clamp(b / 100, 0.0, 1.0), std::clamp(d / 100, 0.0, 1.0));
        return true;
    }
    if (name == "lab") {
        if (!Scaled(c[0], 100, a) || !Scaled(c[1], 125, b) || !Scaled(c[2], 125, d))
            return false;
        rgb = LabToSRGB(std::clamp(a, 0.0, 100.0), b, d);
        return true;
    }
    if (name == "lch") {
        if (!Scaled(c[0], 100, a) || !Scaled(c[1], 150, b) || !Hue(c[2], d))
            return false;
        // Lightness, chroma and hue are the polar form of Lab: chroma 40 at hue 90 means a = 0 and
        // b = 40. A negative chroma counts as zero, or it would point to the opposite hue.
        const double chroma = std::max(b, 0.0);
        const double hue = NormalHue(d) * std::numbers::pi / 180;
        rgb = LabToSRGB(std::clamp(a, 0.0, 100.0), chroma * std::cos(hue), chroma * std::sin(hue));
        return true;
    }
    if (name == "oklab") {
        // Lightness runs from 0 to 1 here, so "50%" equals 0.5, and 100% of an axis is 0.4.
        if (!Scaled(c[0], 1, a) || !Scaled(c[1], 0.4, b) || !Scaled(c[2], 0.4, d))
            return false;
        rgb = OKLabToSRGB(std::clamp(a, 0.0, 1.0), b, d);
        return true;
    }
    if (name == "oklch") {
        if (!Scaled(c[0], 1, a) || !Scaled(c[1], 0.4, b) || !Hue(c[2], d))
            return false;
        const double chroma = std::max(b, 0.0);
        const double hue = NormalHue(d) * std::numbers::pi / 180;
        rgb = OKLabToSRGB(std::clamp(a, 0.0, 1.0), chroma * std::cos(hue), chroma * std::sin(hue));
        return true;
    }
    if (name == "color") {
        TVector v{};
        for (std::size_t i = 0; i < 3; ++i)
            if (!Scaled(c[i], 1, v[i]))
                return false;
        const std::string &space = args.Space;
        // "srgb" is already encoded and passes through. Spaces with a curve are decoded before
        // their matrix, which holds for linear light only; the D50 ones also need the adaptation
        // before XYZToSRGB.
        if (space == "srgb")
            rgb = v;
        else if (space == "srgb-linear")
            rgb = LinearSRGBToSRGB(v);
        else if (space == "display-p3")
            rgb = XYZToSRGB(Multiply(kP3ToXYZ, Decode(v, SRGBDecode)));
        else if (space == "a98-rgb")
            rgb = XYZToSRGB(Multiply(kA98ToXYZ, Decode(v, A98Decode)));
        else if (space == "rec2020")
            rgb = XYZToSRGB(Multiply(kRec2020ToXYZ, Decode(v, Rec2020Decode)));
        else if (space == "prophoto-rgb")
            rgb = XYZToSRGB(Multiply(kD50ToD65, Multiply(kProPhotoToXYZD50, Decode(v, ProPhotoDecode))));
        else if (space == "xyz" || space == "xyz-d65")
            rgb = XYZToSRGB(v);
        else if (space == "xyz-d50")
            rgb = XYZToSRGB(Multiply(kD50ToD65, v));
        else
            return false;
        return true;
    }
    return false;
}

} // namespace

// A name added here also needs its branch in ConvertToSRGB, or reading it answers false.
bool IsColorFunctionName(std::string_view name)
{
    for (std::string_view known : {"rgb", "rgba", "hsl", "hsla", "hwb", "lab", "lch", "oklab", "oklch", "color"})
        if (name == known)
            return true;
    return false;
}

bool ReadColorFunction(std::string_view name, std::string_view arguments, TCSSColorValue &out)
{
    if (!IsColorFunctionName(name))
        return false;
    TArguments args;
    if (!SplitArguments(arguments, name == "color", args))
        return false;
    // On the 0 to 255 scale but still doubles, so fractions and values out of range survive until
    // ClipChannel.
    double bytes[3] = {0, 0, 0};
    if (name == "rgb" || name == "rgba") {
        if (!ConvertRgb(args, bytes))
            return false;
    } else {
        TVector rgb{};
        if (!ConvertToSRGB(name, args, rgb))
            return false;
        for (int i = 0; i < 3; ++i)
            bytes[i] = rgb[static_cast<std::size_t>(i)] * 255;
    }
    // Opaque unless an alpha is given; "none" makes it 0. An alpha out of range is clamped without
    // setting Clipped: 1.5 gives 255.
    double alpha = 1;
    if (args.HasAlpha && !Scaled(args.Alpha, 1, alpha))
        return false;
    bool clipped = false;
    const std::uint8_t red = ClipChannel(bytes[0], clipped);
    const std::uint8_t green = ClipChannel(bytes[1], clipped);
    const std::uint8_t blue = ClipChannel(bytes[2], clipped);
    // out is touched only from here on, after the last step that can refuse.
    out.Color = ColorFromRGB(red, green, blue);
    out.Alpha = static_cast<std::uint8_t>(RoundHalfEven(std::clamp(alpha, 0.0, 1.0) * 255));
    out.Clipped = clipped;
    out.Kind = TColorKind::ckFunction;
    return true;
}

} // namespace vemora
