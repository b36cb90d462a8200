/*
 * Resolves icon texts to code points, faces and cached pictures. Lookups across fonts in TExtFonts
 * start with EnsureFonts, which instantiates the registered classes once and has each font add its
 * file, fill its glyph table and sort it. Sorting also builds two hash indexes holding positions
 * in the sorted table, so single-font lookups need no scan. Pictures are drawn on demand and kept
 * in one list per size, addressed by position.
 */
#include "source/drawing/UExtFonts.h"

#include "platform/i18n/Gettext.h"
#include "source/foundation/UDelphi.h"
#include "platform/base/UException.h"
#include "source/foundation/UStringLogicalComparer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QPainter>
#include <QSet>

#include <algorithm>

namespace {

// ASCII letters only, as icon texts are ASCII.
QString LowerAscii(QStringView text)
{
    // The copy keeps the length of the input, so the loop fills the uninitialized buffer exactly;
    // adding 32 turns 'A' (65) into 'a' (97).
    QString result(text.size(), Qt::Uninitialized);
    QChar* out = result.data();
    for (const QChar c : text)
        *out++ = (c >= u'A' && c <= u'Z') ? QChar(c.unicode() + 32) : c;
    return result;
}

// Font files already added to the process (the process keeps them until it ends).
QSet<QString>& AddedFontFiles()
{
    // Shared by every TExtFonts instance, so a second registry over the same folder does not add
    // the files again.
    static QSet<QString> files;
    return files;
}

void AddFontFile(const QString& path)
{
    if (AddedFontFiles().contains(path))
        return;
    QFile file(path);
    if (!file.exists())
        throw EFileError(Delphi::Format(_("The icon font file \"%s\" is missing."), { path }));
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(Delphi::Format(_("The icon font file \"%s\" cannot be read."), { path }));
    // Qt answers -1 when the data holds no usable font, otherwise an id of 0 or more.
    if (QFontDatabase::addApplicationFontFromData(file.readAll()) < 0)
        throw EFileError(Delphi::Format(_("The icon font file \"%s\" is no font."), { path }));
    // Recorded only after success, so a file that failed is tried again on the next call.
    AddedFontFiles().insert(path);
}

} // namespace

// ----------------------------------------------------------------------------- TExtFontBase

TExtFontBase::~TExtFontBase() = default;

// The file comes first: if it fails, the exception leaves the glyph table unfilled. SortChars must
// come last because it also builds the indexes that the lookups read.
void TExtFontBase::Load(const QString& fontsDir)
{
    const QString resName = GetFontResName();
    if (!resName.isEmpty())
        AddFontFile(QDir(fontsDir).filePath(resName));
    LoadChars();
    SortChars();
}

// Has to run before any glyph is added, since each glyph copies the font name and the fixed
// category at that moment.
void TExtFontBase::SetNames(
    const QString& prefix, const QString& fontName, const QString& fixedCategory)
{
    FPrefix = prefix;
    FFontName = fontName;
    FFixedCategory = fixedCategory;
}

// With the fixed category "Common" the glyph gets ";Common;Other;". The separators at both ends
// are what FilteredCount matches on.
void TExtFontBase::AddChar(const QString& name, char16_t unicode)
{
    FChars.push_back(
        { name, unicode, FFontName, QLatin1Char(';') + FFixedCategory + QLatin1String(";Other;") });
}

void TExtFontBase::AddCharInCategory(const QString& name, char16_t unicode, const QString& category)
{
    FChars.push_back({ name, unicode, FFontName,
        QLatin1Char(';') + FFixedCategory + QLatin1Char(';') + category + QLatin1Char(';') });
}

void TExtFontBase::AddGlyphRows(std::span<const TGlyphRow> rows)
{
    FChars.reserve(FChars.size() + rows.size());
    for (const TGlyphRow& row : rows) {
        const QString name = QString::fromLatin1(row.Name);
        // Tests the first character, so Category must point to a string, if only an empty one;
        // nullptr is not allowed.
        if (*row.Category)
            AddCharInCategory(name, row.Unicode, QString::fromLatin1(row.Category));
        else
            AddChar(name, row.Unicode);
    }
}

void TExtFontBase::SortChars()
{
    // Stable, so names that compare equal stay in the order they were added, which decides the
    // glyph that counts as first.
    std::stable_sort(
        FChars.begin(), FChars.end(), [](const TExtFontChar& a, const TExtFontChar& b) {
            return CompareTextLogical(a.Name, b.Name) < 0;
        });
    // Both indexes store positions in FChars, which the sort has just changed, so they are rebuilt
    // from scratch.
    FIndexOfName.clear();
    FIndexOfUnicode.clear();
    FIndexOfName.reserve(qsizetype(FChars.size()));
    FIndexOfUnicode.reserve(qsizetype(FChars.size()));
    // Walking backwards leaves the first glyph of equal names and code points in the index.
    for (int i = Count() - 1; i >= 0; --i) {
        // Inserting an existing key replaces its value: if rows 4 and 7 share a name, 7 is stored
        // first and then overwritten by 4.
        FIndexOfName.insert(LowerAscii(FChars[std::size_t(i)].Name), i);
        FIndexOfUnicode.insert(FChars[std::size_t(i)].Unicode, i);
    }
}

// The count is passed in so that one check serves both the whole table and the filtered list.
void TExtFontBase::CheckIndex(int index, int count) const
{
    if (index < 0 || index >= count)
        throw EArgumentException(_("Index out of bound"));
}

TExtFontChar TExtFontBase::GetChar(int index) const
{
    CheckIndex(index, Count());
    // The prefix goes onto a copy; the table keeps bare names, which sorting and the name index
    // rely on.
    TExtFontChar result = FChars[std::size_t(index)];
    result.Name = FPrefix + result.Name;
    return result;
}

QString TExtFontBase::GetNiceName(int index) const
{
    CheckIndex(index, Count());
    QString name = FChars[std::size_t(index)].Name;
    return name.replace(u'-', u' ');
}

int TExtFontBase::GetIndexOfUnicode(char16_t unicode) const
{
    return FIndexOfUnicode.value(unicode, -1);
}

QString TExtFontBase::GetNameOfUnicode(char16_t unicode) const
{
    const int index = GetIndexOfUnicode(unicode);
    return index < 0 ? QString() : FPrefix + FChars[std::size_t(index)].Name;
}

// "FA-Chevron-Right" is lowered to "fa-chevron-right", loses the prefix "fa-" and is looked up as
// "chevron-right".
char16_t TExtFontBase::GetUnicodeOfName(QStringView strName) const
{
    if (strName.size() < FPrefix.size())
        return 0;
    const QString lowered = LowerAscii(strName);
    // Only the text is lowered, not FPrefix, so a font's prefix must itself be lower case to
    // match.
    if (!lowered.startsWith(FPrefix))
        return 0;
    const int index = FIndexOfName.value(lowered.mid(FPrefix.size()), -1);
    return index < 0 ? char16_t(0) : FChars[std::size_t(index)].Unicode;
}

// Replaces the result of the previous call. GetFilteredChar reads that stored result, so this has
// to be called first for the wanted category.
int TExtFontBase::FilteredCount(const QString& strCategory)
{
    // The added separators prevent partial matches: ";Arrow;" is not found in ";Common;Arrows;".
    const QString filter = QLatin1Char(';') + strCategory + QLatin1Char(';');
    FFiltered.clear();
    for (int i = 0; i < Count(); ++i)
        if (FChars[std::size_t(i)].Category.contains(filter))
            FFiltered.push_back(i);
    return int(FFiltered.size());
}

TExtFontChar TExtFontBase::GetFilteredChar(int index) const
{
    CheckIndex(index, int(FFiltered.size()));
    // The filtered list holds table positions, so GetChar adds the prefix and checks the position
    // against the table.
    return GetChar(FFiltered[std::size_t(index)]);
}

void TExtFontBase::AddCategories(QStringList& slCategories) const
{
    for (const TExtFontChar& c : FChars) {
        QString category = c.Category;
        // The outer separators come off so that the split yields no empty parts: ";Common;Other;"
        // becomes "Common;Other" and gives two categories.
        if (category.size() > 2) {
            if (category.startsWith(u';'))
                category.remove(0, 1);
            if (category.endsWith(u';'))
                category.chop(1);
        }
        for (const QString& part : category.split(u';'))
            if (!slCategories.contains(part))
                slCategories.append(part);
    }
}

// -------------------------------------------------------------------------------- TExtFonts

TExtFonts::TExtFonts(QString fontsDir)
    : FFontsDir(std::move(fontsDir))
{ }

TExtFonts::~TExtFonts() = default;

QString TExtFonts::DefaultFontsDir()
{
    const QString resources = qEnvironmentVariable("ORDANIX_RESOURCES");
    if (!resources.isEmpty())
        return QDir(resources).filePath(QStringLiteral("fonts"));
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("resources/fonts"));
}

// Classes are compared by address, which works because StaticClass hands out the same static
// object for a font type each time.
void TExtFonts::Register(TExtFontClass cls)
{
    if (std::find(FFontClasses.begin(), FFontClasses.end(), cls) == FFontClasses.end())
        FFontClasses.push_back(cls);
}

void TExtFonts::EnsureFonts()
{
    if (FFontsMade)
        return;
    // Set before loading, so a failure is raised only once; later lookups return above and work
    // with the fonts that did load.
    FFontsMade = true;
    QStringList errors;
    for (TExtFontClass cls : FFontClasses) {
        std::unique_ptr<TExtFontBase> font = cls->Create();
        // A font that fails is destroyed at the end of its pass and never reaches FFonts, while
        // the loop goes on with the next class.
        try {
            font->Load(FFontsDir);
        } catch (const Exception& e) {
            errors.append(e.Message());
            continue;
        }
        FFonts.push_back(std::move(font));
    }
    // Thrown after the loop, when FFonts is complete, with one line per failed font.
    if (!errors.isEmpty())
        throw EFileError(errors.join(u'\n'));
}

TExtFontBase* TExtFonts::GetFont(TExtFontClass cls)
{
    // An unregistered class is answered before EnsureFonts, so asking for it loads nothing.
    if (std::find(FFontClasses.begin(), FFontClasses.end(), cls) == FFontClasses.end())
        return nullptr;
    EnsureFonts();
    for (const auto& font : FFonts)
        if (font->Class() == cls)
            return font.get();
    return nullptr;
}

char16_t TExtFonts::GetUnicodeOfName(QStringView strName)
{
    EnsureFonts();
    for (const auto& font : FFonts)
        if (const char16_t unicode = font->GetUnicodeOfName(strName))
            return unicode;
    return 0;
}

QString TExtFonts::GetFontNameOfName(QStringView strName)
{
    EnsureFonts();
    QString result;
    for (const auto& font : FFonts)
        if (font->GetUnicodeOfName(strName) != 0)
            result = font->FontName();
    return result;
}

QString TExtFonts::GetNameOfUnicode(char16_t unicode)
{
    EnsureFonts();
    for (const auto& font : FFonts) {
        QString name = font->GetNameOfUnicode(unicode);
        if (!name.isEmpty())
            return name;
    }
    return QString();
}

// With Common registered first, 0x007B gives "brace open" here, where GetNameOfUnicode gives
// "co-brace-open".
QString TExtFonts::GetNiceNameOfUnicode(char16_t unicode)
{
    EnsureFonts();
    for (const auto& font : FFonts) {
        const int index = font->GetIndexOfUnicode(unicode);
        if (index < 0)
            continue;
        QString name = font->GetNiceName(index);
        if (!name.isEmpty())
            return name;
    }
    return QString();
}

void TExtFonts::AddCategories(QStringList& slCategories)
{
    EnsureFonts();
    // The same list passes through all fonts, so a category that two fonts share appears once.
    for (const auto& font : FFonts)
        font->AddCategories(slCategories);
}

// The position counts within ImageList16 only; the 32-pixel list is filled independently and
// numbers its pictures differently.
int TExtFonts::GetImageList16Index(const QString& strIcon, TColor clColor)
{
    return ImageIndex(strIcon, clColor, 16, FImageList16, FImageList16Index);
}

int TExtFonts::GetImageList32Index(const QString& strIcon, TColor clColor)
{
    return ImageIndex(strIcon, clColor, 32, FImageList32, FImageList32Index);
}

int TExtFonts::ImageIndex(const QString& strIcon, TColor clColor, int size,
    std::vector<QImage>& list, QHash<QString, int>& index)
{
    // Colour 255 and "FA-Star" give "255", character 8, "fa-star". The separator keeps the digits
    // of the colour apart from a text that begins with a digit.
    const QString key = QString::number(Raw(clColor)) + QChar(8) + LowerAscii(strIcon);
    if (const auto found = index.constFind(key); found != index.constEnd())
        return found.value();
    const char16_t unicode = GetUnicodeOfName(strIcon);
    // Nothing is cached for an unknown text, so asking again repeats the lookup.
    if (unicode == 0)
        return -1;
    // Drawn on a transparent ground, so that a glyph in any colour, white included, keeps its
    // shape; the font's em fills the square and the line box starts at the top edge.
    QImage picture(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it must be cleared before drawing.
    picture.fill(Qt::transparent);
    {
        // The inner block ends the painter before the picture is converted below.
        QPainter painter(&picture);
        QFont font(GetFontNameOfName(strIcon));
        // Pixels rather than points, so the glyph size does not depend on the screen resolution.
        font.setPixelSize(size);
        painter.setFont(font);
        painter.setPen(ToQColor(clColor));
        painter.drawText(
            QRect(0, 0, size, size), Qt::AlignHCenter | Qt::AlignTop, QString(QChar(unicode)));
    }
    // Pictures are only ever appended, so a position handed out earlier stays valid.
    list.push_back(picture.convertToFormat(QImage::Format_ARGB32));
    const int result = int(list.size()) - 1;
    index.insert(key, result);
    return result;
}

TExtFonts& ExtFontRegistry()
{
    // The fonts folder is fixed here, on the first call. Unless ORDANIX_RESOURCES is set, the
    // application object must exist by then, as applicationDirPath depends on it.
    static TExtFonts registry;
    return registry;
}
