#pragma once

// Icon fonts: TrueType fonts whose characters are small pictures (arrows, brand logos, weather
// symbols). A glyph is always named by its icon text, the font's prefix followed by the glyph
// name ("fa-chevron-right"); icon texts, never code points, are what is stored. The registry
// turns an icon text into a code point and the face to draw it in; a code point of 0 means the
// text names no glyph and the caller draws it as plain text.
//
// TExtFontBase is one font: its file made available to the process and its glyph table with
// categories. TExtFonts (singleton ExtFontRegistry) holds the registered font classes, makes
// one instance of each on the first lookup (nothing is loaded before), answers lookups across
// all fonts in registration order and caches glyph pictures by colour and icon text.
//
// Font files are looked up in the icon-font folder beside the program
// (<resources>/fonts; ORDANIX_RESOURCES overrides the resources folder). A font whose file is
// missing or unreadable makes the first lookup raise EFileError naming the file; the other
// fonts are made all the same and keep working. Main thread only.

#include "platform/graphics/Color32.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>
#include <span>
#include <vector>

struct TExtFontChar
{
    QString Name; // glyph name; GetChar gives it with the font's prefix
    char16_t Unicode = 0; // code point (Basic Multilingual Plane)
    QString FontName; // face that holds the glyph
    QString Category; // ";Fixed;Own1;Own2;" or ";Fixed;Other;"
};

using TExtFontCharArray = std::vector<TExtFontChar>;

class TExtFontBase;

// The class of a font: its registry key and how to make an instance.
struct TExtFontClassInfo
{
    std::unique_ptr<TExtFontBase> (*Create)();
};
using TExtFontClass = const TExtFontClassInfo*;

class TExtFontBase
{
public:
    virtual ~TExtFontBase();
    TExtFontBase(const TExtFontBase&) = delete;
    TExtFontBase& operator=(const TExtFontBase&) = delete;

    // Makes the font usable: adds its file from fontsDir to the process (nothing for a system
    // font), then fills and sorts the glyph table. Raises EFileError when the file is missing
    // or is no font.
    void Load(const QString& fontsDir);

    [[nodiscard]] virtual TExtFontClass Class() const = 0;
    // The font file within the icon-font folder; empty for a font every system has.
    [[nodiscard]] virtual QString GetFontResName() const = 0;

    [[nodiscard]] const QString& Prefix() const { return FPrefix; }
    [[nodiscard]] const QString& FontName() const { return FFontName; }
    [[nodiscard]] const QString& FixedCategory() const { return FFixedCategory; }

    [[nodiscard]] int Count() const { return int(FChars.size()); }
    // A copy of the glyph whose Name is the icon text (prefix and name). A bad index raises
    // EArgumentException "Index out of bound".
    [[nodiscard]] TExtFontChar GetChar(int index) const;
    // The glyph name with every "-" turned into a blank.
    [[nodiscard]] QString GetNiceName(int index) const;
    // The first glyph in table order with the code point; -1 / empty when none.
    [[nodiscard]] int GetIndexOfUnicode(char16_t unicode) const;
    [[nodiscard]] QString GetNameOfUnicode(char16_t unicode) const;
    // The code point of an icon text of this font, letter case ignored; 0 when unknown.
    [[nodiscard]] char16_t GetUnicodeOfName(QStringView strName) const;
    // The glyphs whose categories hold strCategory as a whole category (case-sensitive).
    int FilteredCount(const QString& strCategory);
    [[nodiscard]] TExtFontChar GetFilteredChar(int index) const;
    // Appends every category of the glyphs, in table order, that the list does not hold yet.
    void AddCategories(QStringList& slCategories) const;

    // A row of a generated glyph table; an empty Category means no own category.
    struct TGlyphRow
    {
        const char* Name;
        char16_t Unicode;
        const char* Category;
    };

protected:
    TExtFontBase() = default;
    // Sets Prefix, FontName and FixedCategory and appends every glyph.
    virtual void LoadChars() = 0;
    void SetNames(const QString& prefix, const QString& fontName, const QString& fixedCategory);
    void AddChar(const QString& name, char16_t unicode);
    void AddCharInCategory(const QString& name, char16_t unicode, const QString& category);
    void AddGlyphRows(std::span<const TGlyphRow> rows);

private:
    void SortChars();
    void CheckIndex(int index, int count) const;

    TExtFontCharArray FChars;
    QString FPrefix;
    QString FFontName;
    QString FFixedCategory;
    std::vector<int> FFiltered;
    QHash<QString, int> FIndexOfName; // name -> first index in table order
    QHash<char16_t, int> FIndexOfUnicode; // code point -> first index in table order
};

// What a built-in font is: names, its file and its generated glyph table.
struct TExtFontDescription
{
    const char* Prefix;
    const char* FontName;
    const char* FixedCategory;
    const char* ResName; // empty for a system font
    std::span<const TExtFontBase::TGlyphRow> Glyphs;
};

// A built-in font class: TFont gives its description (static Description()).
template <class TFont> class TExtFontOf : public TExtFontBase
{
public:
    [[nodiscard]] static TExtFontClass StaticClass()
    {
        static const TExtFontClassInfo info { [] {
            return std::unique_ptr<TExtFontBase>(std::make_unique<TFont>());
        } };
        return &info;
    }
    [[nodiscard]] TExtFontClass Class() const override { return StaticClass(); }
    [[nodiscard]] QString GetFontResName() const override
    {
        return QString::fromLatin1(TFont::Description().ResName);
    }

protected:
    void LoadChars() override
    {
        const TExtFontDescription& d = TFont::Description();
        SetNames(QString::fromLatin1(d.Prefix), QString::fromLatin1(d.FontName),
            QString::fromLatin1(d.FixedCategory));
        AddGlyphRows(d.Glyphs);
    }
};

class TExtFonts
{
public:
    // fontsDir: where the font files are; by default the icon-font folder beside the program.
    explicit TExtFonts(QString fontsDir = DefaultFontsDir());
    ~TExtFonts();
    TExtFonts(const TExtFonts&) = delete;
    TExtFonts& operator=(const TExtFonts&) = delete;

    // Appends the class unless it is registered already. A class registered after the first
    // lookup gets no instance.
    void Register(TExtFontClass cls);
    [[nodiscard]] const std::vector<TExtFontClass>& FontClasses() const { return FFontClasses; }

    // The instance of a registered class; nullptr when the class is not registered or has none.
    [[nodiscard]] TExtFontBase* GetFont(TExtFontClass cls);
    // The first non-zero answer of the fonts in registry order; 0 when no font knows the text.
    [[nodiscard]] char16_t GetUnicodeOfName(QStringView strName);
    // The face of the font that knows the icon text; empty when none does.
    [[nodiscard]] QString GetFontNameOfName(QStringView strName);
    [[nodiscard]] QString GetNameOfUnicode(char16_t unicode);
    [[nodiscard]] QString GetNiceNameOfUnicode(char16_t unicode);
    void AddCategories(QStringList& slCategories);

    // The picture of the glyph drawn in the colour on a transparent ground, 16 or 32 pixels
    // square, made once per colour and icon text (letter case ignored); -1 when the icon text
    // names no glyph.
    [[nodiscard]] int GetImageList16Index(const QString& strIcon, TColor clColor);
    [[nodiscard]] int GetImageList32Index(const QString& strIcon, TColor clColor);
    [[nodiscard]] const std::vector<QImage>& ImageList16() const { return FImageList16; }
    [[nodiscard]] const std::vector<QImage>& ImageList32() const { return FImageList32; }

    [[nodiscard]] const QString& FontsDir() const { return FFontsDir; }
    [[nodiscard]] static QString DefaultFontsDir();

private:
    void EnsureFonts();
    int ImageIndex(const QString& strIcon, TColor clColor, int size, std::vector<QImage>& list,
        QHash<QString, int>& index);

    QString FFontsDir;
    std::vector<TExtFontClass> FFontClasses;
    std::vector<std::unique_ptr<TExtFontBase>> FFonts;
    bool FFontsMade = false;
    std::vector<QImage> FImageList16;
    QHash<QString, int> FImageList16Index;
    std::vector<QImage> FImageList32;
    QHash<QString, int> FImageList32Index;
};

// The program's registry, made empty on the first call.
[[nodiscard]] TExtFonts& ExtFontRegistry();
