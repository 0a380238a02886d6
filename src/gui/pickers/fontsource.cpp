/*
 * Lists the installed font families with format, pitch, character sets and generic class, and
 * names the families the desktop uses for the generic names. Qt supplies the families and their
 * font tables; fontconfig supplies the formats and the configured substitutes. SystemFontFaces
 * asks fontconfig once for the format map and the catch-all generic, then goes through Qt's
 * families and fills one face for each distinct name. The format map also tells installed families
 * from mere aliases.
 */
#include "gui/pickers/fontsource.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QRawFont>
#include <QSet>
#include <fontconfig/fontconfig.h>

namespace vemora {

namespace {

// The font format of every family fontconfig knows, by each of the family's names.
QHash<QString, TFontType> FontTypes()
{
    // Keys are lower case, and callers must look names up that way. The comparison further down
    // needs the values of TFontType to rise from the lesser format to the better one.
    QHash<QString, TFontType> types;
    FcPattern *pattern = FcPatternCreate();
    FcObjectSet *objects = FcObjectSetBuild(FC_FAMILY, FC_FONTFORMAT, FC_FILE, nullptr);
    // An empty pattern matches all fonts, and the object set names the properties to return. If a
    // call fails, the loop is skipped and the map comes back empty.
    FcFontSet *fonts = pattern && objects ? FcFontList(nullptr, pattern, objects) : nullptr;
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8 *format = nullptr;
        FcChar8 *file = nullptr;
        TFontType type = ftOther;
        if (FcPatternGetString(fonts->fonts[i], FC_FONTFORMAT, 0, &format) == FcResultMatch) {
            // The strings belong to the font set, so they are copied before it is destroyed.
            const QByteArray name(reinterpret_cast<const char *>(format));
            FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file);
            const QByteArray path = file ? QByteArray(reinterpret_cast<const char *>(file)).toLower() : QByteArray();
            // The file's ending decides for fonts that report TrueType: face.OTF becomes
            // ftOpenType and face.ttf ftTrueType. The path was put in lower case for this test.
            if (name == "CFF" || (name == "TrueType" && path.endsWith(".otf")))
                type = ftOpenType;
            else if (name == "TrueType")
                type = ftTrueType;
            else if (name == "Type 1" || name == "CID Type 1")
                type = ftVector;
            else if (name == "PCF" || name == "BDF" || name == "Windows FNT")
                type = ftRaster;
        }
        FcChar8 *family = nullptr;
        // A family can carry several names, for instance one per language, and each becomes a key
        // of its own.
        for (int k = 0; FcPatternGetString(fonts->fonts[i], FC_FAMILY, k, &family) == FcResultMatch; ++k) {
            const QString key = QString::fromUtf8(reinterpret_cast<const char *>(family)).toLower();
            // One family in several formats counts as the better one: OpenType over TrueType.
            if (!types.contains(key) || types.value(key) < type)
                types.insert(key, type);
        }
    }
    if (fonts)
        FcFontSetDestroy(fonts);
    if (objects)
        FcObjectSetDestroy(objects);
    if (pattern)
        FcPatternDestroy(pattern);
    return types;
}

// The families fontconfig's configuration puts after a family name: its stand-ins and the
// generic family it belongs to.
std::vector<std::string> Substitutes(const QString &family)
{
    std::vector<std::string> names;
    FcPattern *pattern = FcPatternCreate();
    if (!pattern)
        return names;
    const QByteArray utf8 = family.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(utf8.constData()));
    // Edits the pattern in place, adding the configured families to the one put in; reading them
    // by index keeps their order. If it fails, the list stays empty.
    if (FcConfigSubstitute(nullptr, pattern, FcMatchPattern)) {
        FcChar8 *name = nullptr;
        for (int k = 0; FcPatternGetString(pattern, FC_FAMILY, k, &name) == FcResultMatch; ++k)
            names.emplace_back(reinterpret_cast<const char *>(name));
    }
    FcPatternDestroy(pattern);
    return names;
}

// The generic family fontconfig puts after a name it knows nothing of.
std::string CatchAllGeneric()
{
    // A generic that follows even a made-up name says nothing about a particular family.
    // SystemFontFaces hands it to ConfiguredFamilyClass together with the family's own
    // substitutes.
    const std::vector<std::string> names = Substitutes(QStringLiteral("Vemora No Such Face"));
    for (const std::string &name : names)
        for (const char *generic : {"serif", "sans-serif", "monospace", "cursive", "fantasy"})
            if (name == generic)
                return name;
    return {};
}

// Reads past the end give 0, so a missing table counts as class 0. The casts keep bytes above 127
// from turning negative: 0x08 and 0x02 give 0x0802. The offset must not be negative.
int ReadBigEndian16(const QByteArray &table, int at)
{
    if (at + 1 >= table.size())
        return 0;
    return static_cast<unsigned char>(table[at]) << 8 | static_cast<unsigned char>(table[at + 1]);
}

} // namespace

std::vector<TFontFace> SystemFontFaces()
{
    const QHash<QString, TFontType> types = FontTypes();
    const std::string catchAll = CatchAllGeneric();
    std::vector<TFontFace> faces;
    QSet<QString> seen;
    for (const QString &family : QFontDatabase::families()) {
        // Qt names a family "Name [Foundry]" when two foundries have one; a style sheet and
        // fontconfig know the name alone, and it is listed once.
        QString plain = family;
        if (const int bracket = plain.indexOf(QLatin1String(" ["));  bracket > 0)
            plain.truncate(bracket);
        // "Serif", "Sans Serif", "Monospace": the desktop's aliases, no installed font.
        if (!types.isEmpty() && !types.contains(plain.toLower()))
            continue;
        // Two foundries' versions of one family shorten to the same name; the first in Qt's order
        // supplies the data.
        if (seen.contains(plain.toLower()))
            continue;
        seen.insert(plain.toLower());
        TFontFace face;
        face.Name = plain.toStdString();
        // Qt's queries take the full name with its foundry, while the format map and fontconfig
        // take the plain one.
        face.FixedPitch = QFontDatabase::isFixedPitch(family);
        const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
        face.Symbol = systems.contains(QFontDatabase::Symbol) && !systems.contains(QFontDatabase::Latin);
        // The fallback counts only when the format map is empty, since otherwise a family missing
        // from it was skipped above.
        face.Type = types.value(plain.toLower(), QFontDatabase::isBitmapScalable(family) ? ftRaster : ftOther);
        // The desktop's own configuration first; the font's tables where it has no word.
        const std::optional<TFamilyClass> configured = ConfiguredFamilyClass(Substitutes(plain), catchAll);
        QFont font(family);
        // Keeps other fonts from filling in missing characters, as the character sets should
        // describe this face alone.
        font.setStyleStrategy(QFont::NoFontMerging);
        const QRawFont raw = QRawFont::fromFont(font);
        int familyClass = 0;
        std::uint8_t panose[10] = {};
        if (raw.isValid()) {
            const QByteArray os2 = raw.fontTable("OS/2");
            // The class is the high byte of the field: 0x0802 gives 8. The ten panose bytes follow
            // at 32 and stay 0 where the table is too short.
            familyClass = ReadBigEndian16(os2, 30) >> 8;
            for (int i = 0; i < 10 && 32 + i < os2.size(); ++i)
                panose[i] = static_cast<std::uint8_t>(os2[32 + i]);
            // Settled before the character sets are worked out, because they depend on it. The
            // table's class counts only where the configuration gives no answer.
            face.Symbol = face.Symbol || (familyClass == 12 && !configured);
            face.Charsets = CharsetsOfFace([&raw](char32_t c) { return raw.supportsCharacter(static_cast<uint>(c)); },
                                           face.Symbol);
        }
        // A null pointer tells ClassifyFamily that no font tables could be read.
        face.Family = configured ? *configured : ClassifyFamily(face.Name, familyClass, raw.isValid() ? panose : nullptr);
        faces.push_back(std::move(face));
    }
    return faces;
}

std::vector<std::string> DesktopDefaultFaces()
{
    std::vector<std::string> names;
    const std::pair<const char *, QFont::StyleHint> generics[] = {
        {"serif", QFont::Serif}, {"sans-serif", QFont::SansSerif}, {"monospace", QFont::Monospace},
        {"cursive", QFont::Cursive}, {"fantasy", QFont::Fantasy}};
    for (const auto &[name, hint] : generics) {
        QFont font(QString::fromLatin1(name));
        font.setStyleHint(hint);
        // QFontInfo gives the family really used, not the generic name asked for. Two generics may
        // lead to the same family, so the result can hold duplicates.
        names.push_back(QFontInfo(font).family().toStdString());
    }
    names.push_back(QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family().toStdString());
    return names;
}

} // namespace vemora
