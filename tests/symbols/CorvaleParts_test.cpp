// The program's own composed-semio set as the generator draws it: the catalogue the program
// reads, the licence, and parts that fit together whatever is chosen.

#include "source/symbols/UCorvaleSemio.h"

#include "platform/archive/ZipArchive.h"
#include "platform/graphics/Bitmap32.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace Qt::StringLiterals;

namespace {

// Runs the generator tool once and shares the loaded set among the tests through static members,
// so the tests must only read it.
class CorvalePartsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        FDir = std::make_unique<QTemporaryDir>();
        FArchive = FDir->filePath(u"CorvaleSemio_human.v1.zip"_s);
        QProcess tool;
        tool.start(QStringLiteral(ORDANIX_CORVALE_PARTS_TOOL), { FArchive });
        // False as well when the tool cannot start or needs more than 120 seconds, so the exit
        // code is read only after it has ended.
        ASSERT_TRUE(tool.waitForFinished(120000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        FImages = std::make_unique<TCorvaleSemioImages>(FArchive);
        FImages->Load();
    }
    static void TearDownTestSuite()
    {
        // The static members would otherwise live until the program exits; resetting FDir deletes
        // the folder with the archive here.
        FImages.reset();
        FDir.reset();
    }

    // The values of one category in catalogue order. An unknown name gives an empty list, and a
    // loop over that would check nothing; the counts in the first test rule this out for the names
    // used.
    static QStringList Values(const QString& category)
    {
        QStringList values;
        for (int i = 0; i < FImages->Count(); ++i)
            if (FImages->Items(i)->CatagoryName() == category)
                values << FImages->Items(i)->CatagoryValue();
        return values;
    }
    // Draws onto a fully transparent canvas, so whatever is opaque afterwards was drawn by the
    // semio.
    static TBitmap32 Compose(const QString& composition)
    {
        TCorvaleSemios semios(FImages.get());
        TCorvaleSemio& semio = semios.Add();
        semio.SetSemioInfo(composition);
        TBitmap32 bitmap(283, 283, TColor32 { 0u });
        semio.DrawTo(bitmap);
        return bitmap;
    }
    static bool Opaque(const TBitmap32& bitmap, int x, int y)
    {
        // Alpha is the top byte; a soft edge such as 0x80 does not count.
        return (Raw(bitmap.Pixel(x, y)) >> 24) == 0xFF;
    }

    static inline std::unique_ptr<QTemporaryDir> FDir;
    static inline QString FArchive;
    static inline std::unique_ptr<TCorvaleSemioImages> FImages;
};

} // namespace

TEST_F(CorvalePartsTest, TheSetHasItsCategoriesOrdersDefaultsAndLicence)
{
    const std::map<QString, int> counts = { { u"Pose"_s, 4 }, { u"Skin tone"_s, 5 },
        { u"Clothing"_s, 7 }, { u"Expression"_s, 5 }, { u"Hair"_s, 9 } };
    for (const auto& [category, count] : counts)
        EXPECT_EQ(Values(category).size(), count) << category.toStdString();
    EXPECT_TRUE(Values(u"Hair"_s).contains(u"none"_s));
    EXPECT_EQ(FImages->DrawOrder().size(), 5);
    EXPECT_EQ(FImages->ShowOrder().size(), 5);
    EXPECT_EQ(FImages->DefaultImages().size(), 5);

    ox::archive::ZipReader zip(FArchive);
    const int license = zip.IndexOf(u"LICENSE.txt"_s);
    ASSERT_GE(license, 0);
    EXPECT_TRUE(zip.ExtractToBytes(license).contains("CC0 1.0"));
    // Every part is a 283 x 283 picture.
    for (int i = 0; i < FImages->Count(); ++i) {
        const TCorvaleSemioImage& image = *FImages->Items(i);
        // This value is counted among the nine hairs above but has no size to check.
        if (image.CatagoryValue() == u"none"_s)
            continue;
        EXPECT_EQ(image.Bitmap().Size(), QSize(283, 283)) << image.CatagoryValue().toStdString();
    }
}

TEST_F(CorvalePartsTest, AnyChoiceOfPartsMakesOnePerson)
{
    // Hair never covers the eyes; every pose stands on the ground with a head on top.
    const TBitmap32 bald = Compose(u"Hair:none"_s);
    // The bald picture is the reference: hair that painted over either eye point would change its
    // pixel.
    for (const QString& hair : Values(u"Hair"_s)) {
        const TBitmap32 picture = Compose(u"Hair:"_s + hair);
        for (const QPoint eye : { QPoint(127, 72), QPoint(156, 72) })
            EXPECT_EQ(picture.Pixel(eye.x(), eye.y()), bald.Pixel(eye.x(), eye.y()))
                << hair.toStdString();
    }
    for (const QString& pose : Values(u"Pose"_s)) {
        const TBitmap32 picture = Compose(u"Pose:"_s + pose);
        EXPECT_TRUE(Opaque(picture, 141, 74)) << "the head, " << pose.toStdString();
        // One opaque pixel in the bottom 53 rows, 230 to 282, is enough; both loop conditions then
        // end the search.
        bool feet = false;
        for (int y = 230; y < 283 && !feet; ++y)
            for (int x = 0; x < 283 && !feet; ++x)
                feet = Opaque(picture, x, y);
        EXPECT_TRUE(feet) << pose.toStdString();
    }
    // Each skin tone and each shirt colour shows.
    std::set<std::uint32_t> faces;
    // The set merges equal colours: if two tones gave the same pixel at (115, 92), five values
    // would leave only four entries.
    for (const QString& tone : Values(u"Skin tone"_s))
        faces.insert(Raw(Compose(u"Skin tone:"_s + tone).Pixel(115, 92)));
    EXPECT_EQ(faces.size(), 5U);
    std::set<std::uint32_t> shirts;
    // The same count for clothing, at a point in the middle column, 141 of 0 to 282.
    for (const QString& shirt : Values(u"Clothing"_s))
        shirts.insert(Raw(Compose(u"Clothing:"_s + shirt).Pixel(141, 160)));
    EXPECT_EQ(shirts.size(), 7U);
}
