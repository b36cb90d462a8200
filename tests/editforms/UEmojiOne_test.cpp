/*
 * Writes small emoji archives into a temporary folder, reads them with TEmojiOne and checks the
 * order, names, categories and pictures that come out. Each test gets a fresh folder and an empty
 * catalogue, fills it with Read and then looks emoji up by short name to get an index for the
 * other calls. Since each fixture picture is a plain square of one colour, comparing SVG bytes or
 * one pixel tells which emoji was found. The last test works on the program-wide catalogue instead
 * of the fixture's own.
 */
#include "source/editforms/UEmojiOne.h"

#include "tests/editforms/EmojiFixture.h"

#include "source/sheets/output/UUtilsSemio.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

class EmojiOneTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so no test writes to a folder that
    // does not exist.
    void SetUp() override { ASSERT_TRUE(FDir.isValid()); }

    QStringList ShortNames() const
    {
        QStringList names;
        for (const TEmoji& emoji : FEmoji.Emojis())
            names << emoji.ShortName;
        return names;
    }

    // Removes the folder and its archives when the fixture is destroyed. FEmoji is declared later
    // and is therefore destroyed first.
    QTemporaryDir FDir;
    TEmojiOne FEmoji;
};

TEST_F(EmojiOneTest, ReadsTheArchiveInDisplayOrderWithTheProgramsNamesAndCategories)
{
    FEmoji.Read(WriteEmojiFixture(FDir, DefaultEmojiFixture()));
    EXPECT_EQ(FEmoji.ZipFile(), FDir.filePath(QString::fromLatin1(EmojiArchiveName)));
    // The skin tone is left out; entries without an order follow the ordered ones in file order.
    EXPECT_EQ(ShortNames(),
        QStringList({ ":grinning_face:", ":slight_smile:", ":waving_hand:", ":red_heart:",
            ":yellow_heart:", ":green_heart:", ":earth_africa:", ":bread:", ":orange_book:",
            ":flag_nl:", ":regional_indicator_a:", ":zebra_b_stripes_b_co:" }));
    // A name that is not found gives index -1, for which GetItem returns an empty item, so a
    // failed lookup shows up as wrong fields below.
    const TEmoji heart = FEmoji.GetItem(FEmoji.IndexOfShortName(":red_heart:"));
    EXPECT_EQ(heart.Unicode, "2764");
    EXPECT_EQ(heart.Name, "red heart");
    EXPECT_EQ(heart.Category, "people");
    EXPECT_EQ(heart.Order, 5);
    // The set's own additions are objects.
    EXPECT_EQ(
        FEmoji.GetItem(FEmoji.IndexOfShortName(":zebra_b_stripes_b_co:")).Category, "objects");
    EXPECT_EQ(
        FEmoji.GetItem(FEmoji.IndexOfShortName(":regional_indicator_a:")).Category, "regional");
    EXPECT_EQ(FEmoji.GetItem(FEmoji.IndexOfShortName(":flag_nl:")).Category, "flags");
    EXPECT_EQ(FEmoji.GetItem(FEmoji.IndexOfShortName(":waving_hand:")).Category, "people");
}

TEST_F(EmojiOneTest, CategoriesAreSortedAndShowTheirIcons)
{
    FEmoji.Read(WriteEmojiFixture(FDir, DefaultEmojiFixture()));
    QStringList names;
    QStringList icons;
    // The icon need not be the first emoji of its category: green_heart (order 30) comes before
    // earth_africa (31) in nature, and grinning_face before slight_smile in people.
    for (const TEmojiCategory& category : FEmoji.Categories()) {
        names << category.Name;
        icons << FEmoji.GetItem(category.IconIndex).ShortName;
    }
    EXPECT_EQ(names, QStringList({ "flags", "food", "nature", "objects", "people", "regional" }));
    EXPECT_EQ(icons,
        QStringList({ ":flag_nl:", ":bread:", ":earth_africa:", ":orange_book:", ":slight_smile:",
            ":regional_indicator_a:" }));
}

TEST_F(EmojiOneTest, ACategoryWithoutAnIconShowsItsFirstEmoji)
{
    // An unknown group keeps its own name as the category. Its first emoji is the first in display
    // order, not in the file: another_face has order 8, shaking_face 9.
    FEmoji.Read(WriteEmojiFixture(FDir,
        { { "1F600", "grinning face", "smileys-emotion", "face-smiling", 1, "#ffff00" },
            { "1FAE8", "shaking face", "brand-new-group", "x", 9, "#00ffff" },
            { "1FAE9", "another face", "brand-new-group", "x", 8, "#00ffff" } }));
    ASSERT_EQ(FEmoji.Categories().size(), 2u);
    EXPECT_EQ(FEmoji.Categories()[0].Name, "brand-new-group");
    EXPECT_EQ(FEmoji.GetItem(FEmoji.Categories()[0].IconIndex).ShortName, ":another_face:");
    // The people icon is absent from this archive.
    EXPECT_EQ(FEmoji.Categories()[1].IconIndex, -1);
}

TEST_F(EmojiOneTest, EqualOrdersSortByShortNameWithoutRegardToCase)
{
    // The order decides first, so Cat with 3 leads. Bee and apple tie at 7 and swap their file
    // order by name.
    FEmoji.Read(WriteEmojiFixture(FDir,
        { { "0042", "Bee", "symbols", "x", 7, "#000000" },
            { "0061", "apple", "symbols", "x", 7, "#000000" },
            { "0063", "Cat", "symbols", "x", 3, "#000000" } }));
    EXPECT_EQ(ShortNames(), QStringList({ ":cat:", ":apple:", ":bee:" }));
}

TEST_F(EmojiOneTest, ASharedNameGoesToTheFirstEmojiOnly)
{
    // The later emoji of the two gets its hexcode in lower case added to the name: E0A1 gives
    // brain_e0a1.
    FEmoji.Read(WriteEmojiFixture(FDir,
        { { "1F9E0", "brain", "people-body", "body-parts", 1, "#ff00ff" },
            { "E0A1", "brain", "extras-openmoji", "x", 0, "#ff00ff" } }));
    EXPECT_EQ(ShortNames(), QStringList({ ":brain:", ":brain_e0a1:" }));
}

TEST_F(EmojiOneTest, LookupsAreExactAndFailSoftly)
{
    FEmoji.Read(WriteEmojiFixture(FDir, DefaultEmojiFixture()));
    const int smile = FEmoji.IndexOfShortName(":slight_smile:");
    ASSERT_GE(smile, 0);
    // Case and both colons are part of the name, so neither variant matches.
    EXPECT_EQ(FEmoji.IndexOfShortName(":SLIGHT_SMILE:"), -1);
    EXPECT_EQ(FEmoji.IndexOfShortName("slight_smile"), -1);
    EXPECT_EQ(FEmoji.GetFilename(smile), "1F642.svg");
    EXPECT_EQ(FEmoji.GetStream(smile), EmojiFixtureSvg("#ffcc00"));
    // The two nearest invalid indexes, one on either side of the list.
    for (int index : { -1, FEmoji.Count() }) {
        EXPECT_TRUE(FEmoji.GetItem(index).ShortName.isEmpty());
        EXPECT_TRUE(FEmoji.GetFilename(index).isEmpty());
        EXPECT_TRUE(FEmoji.GetStream(index).isEmpty());
    }
    // An emoji whose picture the archive lacks gives an empty stream.
    EXPECT_TRUE(FEmoji.GetStream(FEmoji.IndexOfShortName(":orange_book:")).isEmpty());
}

TEST_F(EmojiOneTest, CategoryStreamsFallBackToTheSmile)
{
    FEmoji.Read(WriteEmojiFixture(FDir, DefaultEmojiFixture()));
    EXPECT_EQ(FEmoji.GetCategoryStream("food"), EmojiFixtureSvg("#cc9966"));
    // An unknown category shows slight_smile, the #ffcc00 square, which is also the icon of
    // people.
    EXPECT_EQ(FEmoji.GetCategoryStream("no such category"), EmojiFixtureSvg("#ffcc00"));
}

// The archive credits its makers with a licence entry, which the about box shows; an archive
// without one credits nobody, and a new read forgets the old licence.
TEST_F(EmojiOneTest, TheArchiveCarriesItsOwnLicence)
{
    const QString licensed = FDir.filePath("licensed.zip");
    {
        ox::archive::ZipWriter zip(licensed);
        zip.Add(
            QString::fromLatin1(EmojiCatalogueName), EmojiFixtureCatalogue(DefaultEmojiFixture()));
        zip.Add(QString::fromLatin1(EmojiLicenceName),
            "OpenMoji - the open-source emoji and icon project. https://openmoji.org\n"
            "License: CC BY-SA 4.0\n");
        zip.Close();
    }
    FEmoji.Read(licensed);
    EXPECT_TRUE(FEmoji.Licence().startsWith("OpenMoji")) << FEmoji.Licence().toStdString();
    EXPECT_TRUE(FEmoji.Licence().contains("CC BY-SA 4.0"));
    // The same object reads a second archive, one without a licence entry, and must not keep the
    // text of the first.
    FEmoji.Read(WriteEmojiFixture(FDir, DefaultEmojiFixture()));
    EXPECT_TRUE(FEmoji.Licence().isEmpty());
}

TEST_F(EmojiOneTest, AMissingOrDamagedArchiveLeavesTheCatalogueEmpty)
{
    // Starts from a filled catalogue, so the empty results below show that a failed read also
    // drops what was loaded before.
    FEmoji.Read(WriteEmojiFixture(FDir, DefaultEmojiFixture()));
    ASSERT_GT(FEmoji.Count(), 0);

    // A valid archive whose catalogue entry cannot be parsed; the next file is no archive at all.
    const QString notJson = FDir.filePath("bad.zip");
    {
        ox::archive::ZipWriter zip(notJson);
        zip.Add(QString::fromLatin1(EmojiCatalogueName), "{ not json [");
        zip.Close();
    }
    const QString notZip = FDir.filePath("notzip.zip");
    {
        // The file is closed at the end of this block, which puts the text on disk before Read
        // opens it.
        QFile file(notZip);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("this is no archive");
    }
    for (const QString& fileName : { FDir.filePath("missing.zip"), notJson, notZip }) {
        SCOPED_TRACE(fileName.toStdString());
        FEmoji.Read(fileName);
        EXPECT_EQ(FEmoji.Count(), 0);
        EXPECT_TRUE(FEmoji.ZipFile().isEmpty());
        EXPECT_EQ(FEmoji.IndexOfShortName(":slight_smile:"), -1);
        // With nothing loaded, even the fallback to the smile has no picture to give.
        EXPECT_TRUE(FEmoji.GetCategoryStream("people").isEmpty());
        EXPECT_TRUE(FEmoji.Categories().empty());
    }
}

TEST_F(EmojiOneTest, EmojiItemsAreDrawnFromTheInstalledCatalogue)
{
    WriteEmojiFixture(FDir, DefaultEmojiFixture());
    // Takes the folder with its closing slash, not the archive's file name.
    InstallEmojiCatalogue(FDir.path() + u'/');
    // Puts the short name into an item's text, draws the item on white and returns the pixel at
    // (141, 141). A drawn emoji gives its fill colour, so bread's #cc9966 reads as 0xFFCC9966.
    const auto pixel = [](const QString& shortName) {
        QString text = QStringLiteral("1000000200");
        TSemioSheetItem::SemioTextSetEmoji(text, shortName);
        const auto bitmap = CreateEmojiSemioBitmap(text, clWhite32);
        return bitmap->Image().pixel(141, 141);
    };
    EXPECT_EQ(pixel(QStringLiteral(":bread:")), 0xFFCC9966u);
    // A name the catalogue lacks draws its first emoji.
    EXPECT_EQ(pixel(QStringLiteral(":gone:")), 0xFFFFFF00u);
    // Reading an empty file name clears the shared catalogue.
    EmojiOneInstance().Read(QString());
    // Without a catalogue the item is its background.
    EXPECT_EQ(pixel(QStringLiteral(":bread:")), 0xFFFFFFFFu);
    // This hook is shared too, so it is emptied to keep it from later tests. The checks above are
    // EXPECTs, so this line is reached even when one fails.
    SemioRenderServices().EmojiSvg = {};
}

} // namespace
