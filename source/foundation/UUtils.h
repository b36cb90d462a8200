#pragma once

// Small routines every subsystem calls: text forms of fonts and measuring units, version
// numbers, files and folders, special folders, the ELF hashes that identify files and
// window-state keys, and a few scalar helpers.

#include "source/foundation/UTempActions.h"

#include <QByteArrayView>
#include <QFont>
#include <QString>
#include <QStringList>

#include <cstdint>

class QIODevice;

enum TCachedBoolean
{
    cbUnknown,
    cbFalse,
    cbTrue
};

enum TVersionCompare
{
    vFirstOlder,
    vFirstEqual,
    vFirstNewer,
    vError
};

// ---- fonts -------------------------------------------------------------------------------

// Font style bits as stored.
inline constexpr int fsBold = 1;
inline constexpr int fsItalic = 2;
inline constexpr int fsUnderline = 4;
inline constexpr int fsStrikeOut = 8;

// A stored font: what the font text form holds.
struct TFontData
{
    QString Name = QStringLiteral("Tahoma");
    int Charset = 1; // 0..255, kept for the stored form only
    int Color = 0; // a TColor value ($00BBGGRR; negative values are system colours)
    int Size = 8; // points
    int Style = 0; // fsBold | fsItalic | fsUnderline | fsStrikeOut

    // Family, point size and style bits; the colour and character set are not part of QFont.
    [[nodiscard]] QFont ToQFont() const;
    // Name, size and style from the QFont; Charset and Color stay.
    void AssignQFont(const QFont& font);

    friend bool operator==(const TFontData&, const TFontData&) = default;
};

// "Name,Charset,Color,Size,Style", e.g. "Tahoma,1,-16777208,9,3".
[[nodiscard]] QString FontToString(const TFontData& font);
// Applies a font text form. Fewer than five fields: nothing changes. A name the font database
// does not know becomes "Arial"; a number that does not read keeps the font's value.
void StringToFont(const QString& text, TFontData& font);

// The font sizes Word documents (.docx and RTF) hold, in the half-points they are written in:
// 1 to 1,638 points.
inline constexpr int WordHalfPointsMin = 2;
inline constexpr int WordHalfPointsMax = 3276;
// A font size in points as the half-points a Word document writes (a half-point's fraction
// dropped), within the sizes Word holds; a size that is not a number gives 0.
[[nodiscard]] int WordFontHalfPoints(double points);

// Measuring units of the print preview: 0 "Pixel", 1 "LoMetric", 2 "HiMetric", 3 "LoEnglish",
// 4 "HiEnglish", 5 "TWIPS", 6 "Points". Out of range or unknown text: HiMetric (2).
[[nodiscard]] QString UnitsToString(int units);
[[nodiscard]] int StringToUnits(const QString& text);

// ---- versions ----------------------------------------------------------------------------

// "1.7.3" against "1.7.30": parts compared as integers (a part that is not a number counts as
// -1); with all shared parts equal, fewer parts is older. A blank text gives vError.
[[nodiscard]] TVersionCompare CompareVersions(const QString& version1, const QString& version2);

// Executables here carry no version resource: the running program answers with the version
// the build wrote into it; any other file gives false and zeros / empty.
bool GetFileVersionNumbers(
    const QString& fileName, int& major, int& minor, int& release, int& build);
bool GetFileVersionString(const QString& fileName, QString& version);

// ---- files and folders -------------------------------------------------------------------

// True when a search for the name (wildcards * and ? allowed in the file part) finds an entry
// and the first one found is not a folder. The program's test for an existing file.
[[nodiscard]] bool FileExistsByFind(const QString& fileName);
// True when the file does not exist or can be opened for reading and writing.
[[nodiscard]] bool CanWriteFile(const QString& fileName);
// True when "_tmp.tmp" can be created in the folder and deleted again.
[[nodiscard]] bool CanWriteToFolder(const QString& folder);
// True when the user can list what the folder holds (false for a folder whose rights were taken
// away, as for one that is gone).
[[nodiscard]] bool CanListFolder(const QString& folder);
// "\\server\..." paths and paths on network file systems.
[[nodiscard]] bool IsNetworkPath(const QString& path);
// Moves a file or folder to the desktop trash; false when that fails.
bool DeleteToRecycleBin(const QString& path);
// The temporary folder, with a trailing '/'.
[[nodiscard]] QString GetTempDirectory();
// A new, not yet existing file name in the temporary folder starting with "~" and ending in
// `extension` (".png" or "png"). The file is created empty so that the name stays ours.
[[nodiscard]] QString GetTempFileNameWithExt(const QString& extension);
// Removes * ? . " / \ [ ] : ; | = , from a title.
[[nodiscard]] QString MakeValidFileName(const QString& text);
// The file name every save dialog proposes for a title (without folder and extension): the
// title trimmed, without the characters " * / : < > ? \ | and control characters, which file
// systems and file dialogs take for something else (a folder, a list of names); leading dots
// and blanks are dropped too (a hidden file, or a name made only of dots), and the name is cut
// to MaxProposedFileNameLength characters. A title that leaves nothing gives fallback.
inline constexpr int MaxProposedFileNameLength = 120;
[[nodiscard]] QString MakeSheetFileName(const QString& title, const QString& fallback = {});

// Adds subFolder + file name of each file in folder/subFolder whose extension is in the
// ';'-separated list (".png;.jpg", any case). With recursive, subfolders not starting with '.'
// follow, each entry relative to folder with '/' between folder names.
void FindFilesByExtensions(QStringList& list, bool recursive, const QString& folder,
    const QString& subFolder, const QString& extensions);
// The same for files whose name matches a wildcard mask ("*.txt").
void FindFilesByMask(QStringList& list, bool recursive, const QString& folder,
    const QString& subFolder, const QString& mask);

// Same size and same bytes; a missing or unreadable file raises EFileError.
[[nodiscard]] bool SameFileContents(const QString& fileName1, const QString& fileName2);
// Same size and bytes read from the beginning; both devices end at their end.
[[nodiscard]] bool SameStreamContents(QIODevice& stream1, QIODevice& stream2);

// The host name; empty when unknown.
[[nodiscard]] QString GetLocalComputerName();
// The logged-on user's login name; "Unknown" when it cannot be found.
[[nodiscard]] QString GetWindowsUserName();

// Special folders by kind: 0 start menu, 1 programs, 2 drives, 3 desktop directory,
// 4 documents, 5 application data, 6 favourites, 7 templates, 8 desktop, 9 common application
// data, 10 common documents; mapped to the XDG folders. A kind above 10 leaves path untouched;
// otherwise path is emptied and set when the folder is known.
void GetSpecialFolderPath(int kind, QString& path);

// ---- hashes ------------------------------------------------------------------------------

// The 32-bit ELF hash (System V symbol hash) of bytes, continued from `hash`.
[[nodiscard]] std::uint32_t ElfHash(QByteArrayView bytes, std::uint32_t hash = 0);

// ELF hash of a file's bytes, read in blocks. HashValue is -1 for a missing file,
// HashValueAsHex then "FFFFFFFF"; otherwise 8 upper-case hex digits.
class THashFile
{
public:
    [[nodiscard]] static std::int64_t HashValue(const QString& fileName);
    [[nodiscard]] static QString HashValueAsHex(const QString& fileName);
    [[nodiscard]] static QString S_HashValueAsHex(const QString& fileName)
    {
        return HashValueAsHex(fileName);
    }
};

// ELF hash of a text's Windows-1252 bytes; "" gives "00000000". Not for passwords.
class THashString
{
public:
    [[nodiscard]] static std::int64_t HashValue(const QString& text);
    [[nodiscard]] static QString HashValueAsHex(const QString& text);
    [[nodiscard]] static QString S_HashValueAsHex(const QString& text)
    {
        return HashValueAsHex(text);
    }
};

// ---- scalars -----------------------------------------------------------------------------

void SwapIntegers(int& a, int& b);
[[nodiscard]] inline int IfThenInt(bool condition, int a, int b)
{
    return condition ? a : b;
}
[[nodiscard]] inline QString IfThenStr(bool condition, const QString& a, const QString& b)
{
    return condition ? a : b;
}
// The whole text as an integer (sign, decimal or '$' hex); the default otherwise.
[[nodiscard]] int StrToIntDefSafe(const QString& text, int defaultValue);

// Masks all floating-point exceptions until released, then restores the previous state.
[[nodiscard]] TScopeGuardRef CreateChangeExceptionMask();
