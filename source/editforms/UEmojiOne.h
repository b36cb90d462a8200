#pragma once

// The emoji catalogue: every emoji of the shipped emoji archive with its name, short name,
// category and display order, sorted in display order and grouped by category, and the SVG
// picture of each, extracted from the archive on demand. Stored emoji items name their emoji by
// short name (":slight_smile:").
//
// The archive ("openmoji-svg.zip" in the emoji folder) holds the catalogue file "openmoji.json"
// (a JSON array of objects with "hexcode", "annotation", "group", "subgroups" and "order") and one
// "<hexcode>.svg" per emoji. Groups become the program's categories ("people", "nature", "food",
// "activity", "travel", "objects", "symbols", "flags", "regional"); skin-tone and hair-style
// components are left out. A short name is the annotation in lower case with every run of other
// characters than letters and digits turned into '_' (":grinning_face:"); country flags are
// ":flag_" and their two-letter region code (":flag_nl:"), and the few emoji whose names stored
// sheets already use keep them (":slight_smile:", ":hammer_pick:", ":earth_africa:"). A name
// that two emoji would share is given to the first only; the others get "_" and their hexcode.
//
// Lookups are safe on any thread (the editor draws thumbnails on worker threads).

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>
#include <mutex>
#include <vector>

namespace ox::archive {
class ZipReader;
}

struct TEmoji
{
    QString Unicode; // the hexcode that names the emoji's SVG entry
    QString Name;
    QString ShortName;
    QString Category;
    int Order = 0;
};
using TEmojis = std::vector<TEmoji>;

struct TEmojiCategory
{
    QString Name;
    int IconIndex = -1; // the emoji shown for the category; -1 none
};

class TEmojiOne
{
public:
    TEmojiOne();
    ~TEmojiOne();
    TEmojiOne(const TEmojiOne&) = delete;
    TEmojiOne& operator=(const TEmojiOne&) = delete;

    // (Re)loads the catalogue from the archive. A missing or damaged archive, or a catalogue
    // that does not parse, leaves the catalogue empty (logged, never thrown).
    void Read(const QString& zipFile);
    // Loads the catalogue from the text of the catalogue file; SVGs are then taken from the
    // archive last read (none when there is none).
    void ReadCatalogue(const QByteArray& json);

    [[nodiscard]] int Count() const;
    // A copy of the emoji; an empty record for an index outside the list.
    [[nodiscard]] TEmoji GetItem(int index) const;
    // The first emoji whose short name is exactly this one (case-sensitive); -1 when none.
    [[nodiscard]] int IndexOfShortName(const QString& shortName) const;
    // "<hexcode>.svg"; empty for an index outside the list.
    [[nodiscard]] QString GetFilename(int index) const;
    // The emoji's SVG file; empty when the index is outside the list or the archive lacks it.
    [[nodiscard]] QByteArray GetStream(int index) const;
    // The SVG of the category's icon emoji, or of ":slight_smile:" for an unknown category.
    [[nodiscard]] QByteArray GetCategoryStream(const QString& category) const;
    // The categories, sorted by name.
    [[nodiscard]] const std::vector<TEmojiCategory>& Categories() const { return FCategories; }
    [[nodiscard]] const TEmojis& Emojis() const { return FEmojis; }
    // The archive the catalogue was read from; empty until a read succeeded.
    [[nodiscard]] const QString& ZipFile() const { return FZipFile; }
    // The text of the archive's licence file (EmojiLicenceName), which credits the emoji's
    // makers; empty when the archive has none.
    [[nodiscard]] const QString& Licence() const { return FLicence; }

private:
    void Clear();
    void AssignCategoryIcons();

    TEmojis FEmojis;
    std::vector<TEmojiCategory> FCategories;
    QString FZipFile;
    QString FLicence;
    mutable std::mutex FZipLock;
    std::unique_ptr<ox::archive::ZipReader> FEmojiZip;
    QHash<QString, int> FEntryIndex; // archive entries by name
};

// The archive's file name in the emoji folder, and its catalogue entry.
inline constexpr const char* EmojiArchiveName = "openmoji-svg.zip";
inline constexpr const char* EmojiCatalogueName = "openmoji.json";
inline constexpr const char* EmojiLicenceName = "LICENSE.txt";

// The one catalogue of the program, empty until read.
[[nodiscard]] TEmojiOne& EmojiOneInstance();

// Reads the program's catalogue from the archive in the emoji folder (with a trailing '/') and
// lets the item renderer draw emoji items from it: an unknown short name draws the catalogue's
// first emoji.
void InstallEmojiCatalogue(const QString& emojiDir);
