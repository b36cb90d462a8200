/*
 * Checks how glyphs are found by name, loaded at a wanted size and collected in image lists. The
 * lookup depends on a glyph folder that is one setting for the whole process, so the fixture
 * points it at the source tree before each of its tests and resets it afterwards. Names go through
 * FindGlyphFile, which gives an empty string for an unknown name, while the loading functions
 * throw EResNotFound for one.
 */
#include "source/foundation/graphics/UUtilsDPI.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Every test reads the glyphs installed beside the program (or a folder it makes).
class Glyphs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The glyphs as kept in the source tree (the copy beside the program may be older).
        SetGlyphFolder(QStringLiteral(ORDANIX_SOURCE_DIR "/resources/glyphs"));
    }
    // An empty folder name brings the default back, so the source tree setting does not reach
    // tests outside this fixture.
    void TearDown() override { SetGlyphFolder(QString()); }
};

} // namespace

TEST(GlyphFolder, DefaultsToTheResourcesBesideTheProgram)
{
    SetGlyphFolder(QString());
    const QString resources = qEnvironmentVariable("ORDANIX_RESOURCES");
    // The environment variable wins when it is set: with /opt/res the folder is /opt/res/glyphs.
    if (!resources.isEmpty())
        EXPECT_EQ(GlyphFolder(), QDir(resources).filePath(QStringLiteral("glyphs")));
    else
        EXPECT_TRUE(GlyphFolder().endsWith(QStringLiteral("resources/glyphs")));
    SetGlyphFolder(QStringLiteral("/tmp/x"));
    EXPECT_EQ(GlyphFolder(), QStringLiteral("/tmp/x"));
    SetGlyphFolder(QString());
}

TEST_F(Glyphs, EveryGlyphFamilyIsInstalled)
{
    for (const char* name :
        { "OXPNG_ICON_DOCUMENT_NEW", "OXPNG_IML_SEMIOSHEETS_4X4_TOP_LEFT", "OXPNG_GO_BACK",
            "OXPNG_AUDIO_PLAY", "OXPNG_SIZEGRIP_LEFT", "OXPNG_LOGO", "OXPNG_GLOBE_FLAGS",
            "OXPNG_LIGHTBULB", "OXPNG_RED_CROSS", "OXPNG_FACEBOOK_LOGO", "OXPNG_YOURLS_LOGO" })
        EXPECT_FALSE(FindGlyphFile(QString::fromLatin1(name)).isEmpty()) << name;
    EXPECT_FALSE(FindGlyphFile(QStringLiteral("oxpng_icon_edit_copy")).isEmpty());
    // The path leads back into the same folder, whose OXPNG_LOGO was found above, so the empty
    // result is due to the path in the name and not to a missing glyph.
    EXPECT_TRUE(FindGlyphFile(QStringLiteral("../glyphs/OXPNG_LOGO")).isEmpty());
}

TEST_F(Glyphs, AliasesReachTheFilesOfTheirGlyphs)
{
    const std::pair<const char*, const char*> aliases[] = {
        { "OXPNG_IML_PALETTE_AND_BRUSH_INV", "OXPNG_IML_PALETTE_INVERTED" },
        { "oxpng_iml_palette_and_brush_bw", "OXPNG_IML_PALETTE_BLACKWHITE" },
        { "OXPNG_IML_FLIP_HORZ", "OXPNG_IML_FLIP_HORIZONTAL" },
        { "OXPNG_IML_FLIP_VERT", "OXPNG_IML_FLIP_VERTICAL" },
    };
    for (const auto& [alias, file] : aliases) {
        const QString found = FindGlyphFile(QString::fromLatin1(alias));
        // Two empty results would also be equal, so the alias has to be found before the
        // comparison below means anything.
        EXPECT_FALSE(found.isEmpty()) << alias;
        EXPECT_EQ(found, FindGlyphFile(QString::fromLatin1(file))) << alias;
    }
    // A name without a file or an alias stays an error, never another glyph.
    EXPECT_TRUE(FindGlyphFile(QStringLiteral("OXPNG_IML_NO_SUCH_GLYPH")).isEmpty());
    EXPECT_THROW(
        (void)LoadResourcePng(QPoint(16, 16), QStringLiteral("OXPNG_IML_NO_SUCH_GLYPH"), clWhite32),
        EResNotFound);
}

TEST_F(Glyphs, ResourceBitmapIsFittedKeepingProportions)
{
    // The height of 20 limits the square result; the 6 spare pixels of width are not filled up.
    const auto b = LoadResourceBitmap32(QPoint(26, 20), QStringLiteral("OXPNG_LOGO"), clWhite32);
    EXPECT_EQ(b->Size(), QSize(20, 20));
    EXPECT_EQ(b->Pixel(0, 0), clWhite32); // the transparent corner put on the back colour
    EXPECT_THROW(
        (void)LoadResourceBitmap32(QPoint(16, 16), QStringLiteral("OXPNG_NOPE"), clWhite32),
        EResNotFound);
}

TEST_F(Glyphs, NamedListLoadsEachResourceOnce)
{
    TPngImageListNamedIndexes list;
    ResetPngImageList(list, 16, 96);
    const int first = AddResourceToPngImageList(list, QStringLiteral("OXPNG_ICON_STAR"), true);
    // The name differs only in case, so it must give the first index and add no image.
    const int again = AddResourceToPngImageList(list, QStringLiteral("oxpng_icon_star"), true);
    EXPECT_EQ(first, again);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Image(0).size(), QSize(16, 16));
    AddResourceToPngImageList(list, QStringLiteral("OXPNG_ICON_EDIT_COPY"), false);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(qAlpha(list.Image(1).pixel(0, 0)), 255); // put on opaque white
    // A reset drops the names with the images. A name left behind would still give an index into
    // the emptied list.
    ResetPngImageList(list, 16, 96);
    EXPECT_EQ(list.NameCount(), 0);
    EXPECT_EQ(AddResourceToPngImageList(list, QStringLiteral("OXPNG_ICON_STAR"), true), 0);
    EXPECT_EQ(list.Count(), 1);
}

TEST_F(Glyphs, ResetScalesWithTheScreen)
{
    TPngImageList list;
    ResetPngImageList(list, 16, 144);
    EXPECT_EQ(list.Width(), 24);
    EXPECT_EQ(list.Height(), 24);
    // The size is worked out from the 16 passed in, not from the present 24: 16 * 120 / 96 = 20.
    ResetPngImageList(list, 16, 120);
    EXPECT_EQ(list.Width(), 20);
}

TEST_F(Glyphs, SharedListStartsAtSixteenScaledPixels)
{
    TPngImageListNamedIndexes& shared = PngImageListInstance();
    EXPECT_EQ(&shared, &PngImageListInstance());
    // Adding 48, half of 96, rounds to the nearest pixel: at 100 dpi (1600 + 48) / 96 gives 17.
    EXPECT_EQ(shared.Width(), (16 * PrimaryScreenDpi() + 48) / 96);
}
