/*
 * Writes a small parts catalogue to a temporary folder, as four text lists and a few pictures, and
 * checks what the image list reads from it and what a semio composes. The same entries can also be
 * packed into a zip, so a folder and an archive can be compared. The tests follow one path: build
 * the image list, call Load, hand its address to a TCorvaleSemios, then Add a semio, which starts
 * with parts already chosen. The colours differ from layer to layer, so one pixel of the composed
 * picture tells which part ended up on top.
 */
#include "source/symbols/UCorvaleSemio.h"

#include "platform/archive/ZipArchive.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/base/UException.h"
#include "source/foundation/UTextFiles.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Colours are 0xAARRGGBB with alpha 0xFF, so an expected pixel can be compared with the constant
// itself wherever the part is opaque.
constexpr std::uint32_t BaseColor = 0xFF336699u;
constexpr std::uint32_t LongHairColor = 0xFFCC2200u;
constexpr std::uint32_t ShortHairColor = 0xFF884400u;
constexpr std::uint32_t EyeColor = 0xFF0033FFu;

// The body: opaque everywhere, stored without alpha.
QByteArray BodyPng()
{
    TBitmap32 bitmap(283, 283, TColor32 { BaseColor });
    return EncodePng(bitmap, false);
}

// Hair: a band at the top, fully opaque, with a half transparent fringe below it.
QByteArray HairPng(std::uint32_t color, int height)
{
    TBitmap32 bitmap(283, 283, clTransparent32);
    bitmap.FillRect(QRect(0, 0, 283, height), TColor32 { color });
    // The mask keeps the RGB part and sets alpha to 0x80, or 128 of 255. Short hair, 0xFF884400,
    // over the body, 0xFF336699, gives red (136*128 + 51*127)/255 = 94, green (68*128 +
    // 102*127)/255 = 85 and blue 153*127/255 = 76, which is the 0xFF5E554C expected further down.
    // With height 60 the fringe covers rows 60 to 69.
    bitmap.FillRect(QRect(0, height, 283, 10), TColor32 { (color & 0x00FFFFFFu) | 0x80000000u });
    return EncodePng(bitmap, true);
}

// Eyes: two small squares, smaller than the symbol square.
QByteArray EyesPng()
{
    TBitmap32 bitmap(200, 200, clTransparent32);
    // The left eye covers x 60 to 79 and y 120 to 139, so the tests probe it at (65, 125).
    bitmap.FillRect(QRect(60, 120, 20, 20), TColor32 { EyeColor });
    bitmap.FillRect(QRect(120, 120, 20, 20), TColor32 { EyeColor });
    return EncodePng(bitmap, true);
}

// Two parallel lists: Names[i] belongs to Contents[i], so entries go in through Add, which keeps
// them in step.
struct CatalogueFiles
{
    QStringList Names;
    QList<QByteArray> Contents;

    void Add(const QString& name, const QByteArray& content)
    {
        Names.append(name);
        Contents.append(content);
    }
};

CatalogueFiles MakeCatalogue()
{
    CatalogueFiles files;
    // A line holds category, value and file. Of the seven lines six become images, numbered in
    // line order: 0 Body base, 1 Hair short, 2 Hair long, 3 Eyes blue, 4 Eyes none, 5 Hat escape.
    // The tests address images by these numbers, so a line inserted here shifts them.
    files.Add(QStringLiteral("_imageinfo_.txt"),
        EncodeTextBytes(JoinTextLines({
            QStringLiteral("Body|base|body/base.png"),
            QStringLiteral("Hair|short|hair\\short.png"), // stored with a backslash
            QStringLiteral("Hair|long|hair/long.png"), QStringLiteral("Eyes|blue|eyes/blue.png"),
            QStringLiteral("Eyes|none|"),
            QStringLiteral("Only two|fields"), // skipped
            QStringLiteral("Hat|escape|../outside.png"), // never read
        })));
    // "lonely" has no value and is dropped on loading, which leaves two defaults.
    files.Add(QStringLiteral("_defaultimageinfo_.txt"),
        EncodeTextBytes(JoinTextLines({ QStringLiteral("Hair|short"), QStringLiteral("lonely"),
            QStringLiteral("Eyes|blue") })));
    // "Scarf" stays in the draw order although no image has that category; compositions pass over
    // it.
    files.Add(QStringLiteral("_draworder_.txt"),
        EncodeTextBytes(JoinTextLines({ QStringLiteral("Body"), QStringLiteral("Scarf"),
            QStringLiteral("Hair"), QStringLiteral("Eyes") })));
    files.Add(QStringLiteral("_showorder_.txt"),
        EncodeTextBytes(JoinTextLines(
            { QStringLiteral("Eyes"), QStringLiteral("Hair"), QStringLiteral("Body") })));
    files.Add(QStringLiteral("body/base.png"), BodyPng());
    files.Add(QStringLiteral("hair/short.png"), HairPng(ShortHairColor, 60));
    files.Add(QStringLiteral("hair/long.png"), HairPng(LongHairColor, 150));
    files.Add(QStringLiteral("eyes/blue.png"), EyesPng());
    return files;
}

class CorvaleSemioTest : public ::testing::Test
{
protected:
    // A fatal failure in here keeps the test body from running, so the tests can rely on the
    // folder.
    void SetUp() override
    {
        ASSERT_TRUE(FRoot.isValid());
        // The closing slash is needed because file names are appended to FFolder directly.
        FFolder = FRoot.filePath(QStringLiteral("catalogue")) + u'/';
        const CatalogueFiles files = MakeCatalogue();
        for (qsizetype i = 0; i < files.Names.size(); ++i)
            WriteFile(FFolder + files.Names[i], files.Contents[i]);
        // A picture outside the catalogue that a hostile line points at.
        WriteFile(FRoot.filePath(QStringLiteral("outside.png")), HairPng(0xFF00FF00u, 283));
    }

    // Returns void because ASSERT_TRUE needs that. A failed assertion leaves this helper but not
    // its caller.
    static void WriteFile(const QString& path, const QByteArray& bytes)
    {
        // QFile does not create folders, and names such as "hair/short.png" need one.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QString MakeArchive()
    {
        const QString path = FRoot.filePath(QStringLiteral("parts.zip"));
        ox::archive::ZipWriter writer(path);
        const CatalogueFiles files = MakeCatalogue();
        for (qsizetype i = 0; i < files.Names.size(); ++i)
            writer.Add(files.Names[i], files.Contents[i]);
        // Closed before the path is returned, since callers open the archive straight away.
        writer.Close();
        return path;
    }

    // Hashes the raw pixel memory at 4 bytes a pixel, 283*283*4 = 320356 bytes for a composed
    // picture. Width and height are not part of the hash.
    static QByteArray PixelChecksum(const TBitmap32& bitmap)
    {
        QCryptographicHash hash(QCryptographicHash::Sha1);
        hash.addData(QByteArrayView(
            reinterpret_cast<const char*>(bitmap.Bits()), qsizetype(bitmap.PixelCount() * 4)));
        return hash.result().toHex();
    }

    static TBitmap32 Compose(const TCorvaleSemio& semio)
    {
        // The target starts opaque white, a colour no part uses, so a spot that no part covers
        // would stand out.
        TBitmap32 target(283, 283, TColor32 { 0xFFFFFFFFu });
        semio.DrawTo(target);
        return target;
    }

    QTemporaryDir FRoot;
    QString FFolder;
};

std::uint32_t Pixel(const TBitmap32& bitmap, int x, int y)
{
    return Raw(bitmap.Pixel(x, y));
}

} // namespace

TEST_F(CorvaleSemioTest, CatalogueLoadsPicturesDefaultsAndOrders)
{
    TCorvaleSemioImages images(FFolder);
    images.Load();
    ASSERT_EQ(images.Count(), 6);
    // The text keeps the backslash as it was stored, while the picture is still found under
    // "hair/short.png", as the pixel check on the same image below shows.
    EXPECT_EQ(images.Items(1)->AsString(), QStringLiteral("Hair|short|hair\\short.png"));
    EXPECT_EQ(images.DrawOrder(),
        (QStringList { QStringLiteral("Body"), QStringLiteral("Scarf"), QStringLiteral("Hair"),
            QStringLiteral("Eyes") }));
    EXPECT_EQ(images.ShowOrder().size(), 3);
    ASSERT_EQ(images.DefaultImages().size(), 2u);
    EXPECT_EQ(images.DefaultImages()[0].CatagoryName, QStringLiteral("Hair"));
    EXPECT_EQ(images.DefaultImages()[0].CatagoryValue, QStringLiteral("short"));

    // An opaque PNG draws opaque, one with alpha blends, a missing one is transparent white.
    const TBitmap32& body = images.Items(0)->Bitmap();
    EXPECT_EQ(body.DrawMode(), TDrawMode::dmOpaque);
    EXPECT_EQ(Pixel(body, 10, 10), BaseColor);
    const TBitmap32& shortHair = images.Items(1)->Bitmap();
    EXPECT_EQ(shortHair.DrawMode(), TDrawMode::dmBlend);
    EXPECT_EQ(Pixel(shortHair, 5, 5), ShortHairColor);
    const TBitmap32& eyes = images.Items(3)->Bitmap();
    EXPECT_EQ(eyes.Width(), 200); // takes the PNG's size
    // "Eyes|none|" names no file. Its image still has a bitmap, of the full 283 by 283 size.
    const TBitmap32& none = images.Items(4)->Bitmap();
    EXPECT_EQ(none.Width(), 283);
    EXPECT_EQ(none.Height(), 283);
    EXPECT_EQ(none.DrawMode(), TDrawMode::dmOpaque);
    EXPECT_EQ(Pixel(none, 100, 100), 0x00FFFFFFu);
    // A name leaving the catalogue's folder is not followed.
    EXPECT_EQ(Pixel(images.Items(5)->Bitmap(), 100, 100), 0x00FFFFFFu);
}

TEST_F(CorvaleSemioTest, NewSemioTakesFirstValuesThenDefaults)
{
    TCorvaleSemioImages images(FFolder);
    images.Load();
    TCorvaleSemios semios(&images);
    TCorvaleSemio& semio = semios.Add();

    // "Scarf" has no picture and is left out; "long" comes before "short" but the default
    // choice wins; "blue" is both first and default.
    EXPECT_EQ(semio.SemioInfo(), QStringLiteral("Body:base;Hair:short;Eyes:blue"));
    // The text is compared to the last character: after Add it ends with a blank, after
    // BuildFirstSemio below it does not.
    EXPECT_EQ(semio.CurrentSemioString(), QStringLiteral("[Body:base] [Hair:short] [Eyes:blue] "));
    EXPECT_EQ(semio.GetCatagoryValue(QStringLiteral("Hair")), QStringLiteral("short"));
    EXPECT_EQ(semio.GetCatagoryValue(QStringLiteral("Scarf")), QString());
    EXPECT_TRUE(semio.Changed());

    // Goes back to the first values and drops the defaults, so Hair changes from short to long.
    // First does not mean first in the file, where short stands before long.
    semio.BuildFirstSemio();
    EXPECT_EQ(semio.CurrentSemioString(), QStringLiteral("[Body:base] [Hair:long] [Eyes:blue]"));
}

TEST_F(CorvaleSemioTest, CompositionTextChoosesPartsAndNoneDrawsNothing)
{
    TCorvaleSemioImages images(FFolder);
    images.Load();
    TCorvaleSemios semios(&images);
    TCorvaleSemio& semio = semios.Add();

    // Body is not mentioned and keeps its value, so a composition text may be partial.
    semio.SetSemioInfo(QStringLiteral("Hair:long;Eyes:none"));
    EXPECT_EQ(semio.SemioInfo(), QStringLiteral("Body:base;Hair:long;Eyes:none"));

    // Long hair is opaque in rows 0 to 149. Row 20 shows it, row 250 lies below it, and (65, 125)
    // would show the eye colour if "none" had drawn anything.
    const TBitmap32 picture = Compose(semio);
    EXPECT_EQ(Pixel(picture, 141, 20), LongHairColor); // hair over the body
    EXPECT_EQ(Pixel(picture, 141, 250), BaseColor); // only the body
    EXPECT_EQ(Pixel(picture, 65, 125), LongHairColor); // where the eyes would be
}

TEST_F(CorvaleSemioTest, UnknownChoicesChangeNothing)
{
    TCorvaleSemioImages images(FFolder);
    images.Load();
    TCorvaleSemios semios(&images);
    TCorvaleSemio& semio = semios.Add();
    semio.BuildFirstSemio();
    ASSERT_EQ(semio.SemioInfo(), QStringLiteral("Body:base;Hair:long;Eyes:blue"));
    const QString text = semio.CurrentSemioString();

    // This is the semio added above, reached through the list, not a second one.
    TCorvaleSemio& fresh = *semios.Items(0);
    // Add leaves the flag set already, so the check compares with the earlier state instead of
    // expecting false.
    const bool changedBefore = fresh.Changed();
    // First a value unknown in a known category, then a category without pictures.
    fresh.ChangeCatagory(QStringLiteral("Hair"), QStringLiteral("purple"));
    fresh.ChangeCatagory(QStringLiteral("Scarf"), QStringLiteral("red"));
    // The pieces are a word without a colon, a category without a value, a lone colon, an empty
    // piece and an unknown value. None of them raises or alters a choice.
    fresh.SetSemioInfo(QStringLiteral("nonsense;Hair;:;;Eyes:green"));
    EXPECT_EQ(fresh.Changed(), changedBefore);
    EXPECT_EQ(fresh.SemioInfo(), QStringLiteral("Body:base;Hair:long;Eyes:blue"));
    EXPECT_EQ(fresh.CurrentSemioString(), text);
}

TEST_F(CorvaleSemioTest, ComposedPictureMatchesItsChecksum)
{
    TCorvaleSemioImages images(FFolder);
    images.Load();
    TCorvaleSemios semios(&images);
    TCorvaleSemio& semio = semios.Add();
    const TBitmap32 picture = Compose(semio);

    // With the default short hair, row 20 is opaque hair and row 100 lies below the fringe, so the
    // body shows there.
    EXPECT_EQ(Pixel(picture, 141, 20), ShortHairColor);
    EXPECT_EQ(Pixel(picture, 141, 100), BaseColor);
    EXPECT_EQ(Pixel(picture, 65, 125), EyeColor);
    EXPECT_EQ(Pixel(picture, 250, 250), BaseColor);
    // The half transparent fringe of the hair blended over the body.
    EXPECT_EQ(Pixel(picture, 141, 65), 0xFF5E554Cu);
    // Covers the pixels the probes above miss. Changing a colour, a size or the rounding of the
    // blend changes this value too.
    EXPECT_EQ(PixelChecksum(picture), QByteArray("99d57226214700045554fae305b4dc2d31575b20"));
}

TEST_F(CorvaleSemioTest, ArchiveCatalogueDrawsTheSamePicture)
{
    TCorvaleSemioImages folder(FFolder);
    folder.Load();
    TCorvaleSemios folderSemios(&folder);

    TCorvaleSemioImages archive(MakeArchive());
    // Known from the path alone, before Load.
    EXPECT_TRUE(archive.IsArchive());
    archive.Load();
    ASSERT_EQ(archive.Count(), folder.Count());
    TCorvaleSemios archiveSemios(&archive);

    // Add has to run on both lists first, because the comparison below reads Items(0) of each.
    EXPECT_EQ(archiveSemios.Add().SemioInfo(), folderSemios.Add().SemioInfo());
    EXPECT_EQ(PixelChecksum(Compose(*archiveSemios.Items(0))),
        PixelChecksum(Compose(*folderSemios.Items(0))));
}

TEST_F(CorvaleSemioTest, AddedPictureIsAnOptionAtOnce)
{
    TCorvaleSemioImages images(FFolder);
    images.Load();
    int index = -1;
    EXPECT_FALSE(
        images.ListAllOptions().FindKey(QStringLiteral("Hair"), QStringLiteral("curly"), index));
    // The arguments are value, category and file, while the text form starts with the category.
    images.Add(QStringLiteral("curly"), QStringLiteral("Hair"), QStringLiteral("hair/long.png"));
    ASSERT_TRUE(
        images.ListAllOptions().FindKey(QStringLiteral("Hair"), QStringLiteral("curly"), index));
    // The option's value is the image's position in the list. Six images were loaded as 0 to 5, so
    // the new one is 6.
    EXPECT_EQ(images.ListAllOptions().GetValueOfIndex(index).AsInteger(), 6);

    // A pair added twice points at the later picture.
    images.Add(QStringLiteral("Body|base|hair/short.png"));
    EXPECT_EQ(images.FindImage(QStringLiteral("Body"), QStringLiteral("base")), images.Items(7));
    // A line with two fields raises here, although Load skips such a line in the file.
    EXPECT_THROW(images.Add(QStringLiteral("Body|base")), EConvertError);
}

TEST_F(CorvaleSemioTest, FolderCatalogueSavesAndLoadsTheSameLists)
{
    TCorvaleSemioImages images(FFolder);
    images.Load();
    images.AddDefaultImage(QStringLiteral("Body"), QStringLiteral("base"));
    // ShowOrder gives access to the list itself, so appending changes what Save writes.
    images.ShowOrder().append(QStringLiteral("Scarf"));
    images.Save();

    TCorvaleSemioImages again(FFolder);
    again.Load();
    ASSERT_EQ(again.Count(), images.Count());
    for (int i = 0; i < images.Count(); ++i)
        EXPECT_EQ(again.Items(i)->AsString(), images.Items(i)->AsString());
    ASSERT_EQ(again.DefaultImages().size(), 3u);
    // The added default comes third, behind the Hair and Eyes entries read from the file.
    EXPECT_EQ(again.DefaultImages()[2].CatagoryName, QStringLiteral("Body"));
    EXPECT_EQ(again.DrawOrder(), images.DrawOrder());
    EXPECT_EQ(again.ShowOrder(), images.ShowOrder());
}

TEST_F(CorvaleSemioTest, ArchiveCatalogueSavesNothing)
{
    const QString path = MakeArchive();
    // Read inside a lambda called on the spot, so the file is closed again before the catalogue
    // opens it.
    const QByteArray before = [&] {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }();
    TCorvaleSemioImages archive(path);
    archive.Load();
    // Gives Save a real change, so unchanged bytes mean that it wrote nothing.
    archive.AddDefaultImage(QStringLiteral("Body"), QStringLiteral("base"));
    archive.Save();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_FALSE(QFile::exists(FRoot.filePath(QStringLiteral("_imageinfo_.txt"))));
}

TEST_F(CorvaleSemioTest, BrokenCataloguesRaise)
{
    QFile::remove(FFolder + QStringLiteral("_showorder_.txt"));
    TCorvaleSemioImages missing(FFolder);
    EXPECT_THROW(missing.Load(), EFileError);

    // Puts the list back, empty, so the damaged picture is the one fault left for the next Load.
    WriteFile(FFolder + QStringLiteral("_showorder_.txt"), QByteArray());
    WriteFile(FFolder + QStringLiteral("body/base.png"), QByteArray("\x89PNG\r\n\x1a\n broken"));
    TCorvaleSemioImages broken(FFolder);
    EXPECT_THROW(broken.Load(), Exception);
    // A failed Load leaves no half-filled list behind.
    EXPECT_EQ(broken.Count(), 0);

    // An archive without the catalogue files is an empty catalogue.
    const QString empty = FRoot.filePath(QStringLiteral("empty.zip"));
    {
        ox::archive::ZipWriter writer(empty);
        writer.Add(QStringLiteral("readme.txt"), QByteArray("x"));
        writer.Close();
    }
    TCorvaleSemioImages emptyArchive(empty);
    emptyArchive.Load();
    EXPECT_EQ(emptyArchive.Count(), 0);
    TCorvaleSemios semios(&emptyArchive);
    // Without images there is nothing to choose: Add still works and the composition text is
    // empty.
    EXPECT_EQ(semios.Add().SemioInfo(), QString());
}
