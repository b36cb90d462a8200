/*
 * Tests the icon font registry TExtFonts and the four font classes registered in it. Registering a
 * class just records it; the first lookup makes the font objects and loads their files, and a file
 * that is missing or unusable raises EFileError then, while the other fonts stay usable. Lookups
 * by name or code go through the fonts in the order of registration. The fixture uses the
 * installed fonts and checks glyph tables, categories and cached pictures, and the later tests
 * build registries on temporary or absent folders.
 */
#include "source/drawing/UExtFonts.h"

#include "source/drawing/UFontAwesome.h"
#include "source/drawing/UFontCommon.h"
#include "source/drawing/UFontIcoFont.h"
#include "source/drawing/UFontWeatherIcons.h"
#include "source/drawing/URegisterIconFonts.h"
#include "platform/base/UException.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The order counts, because fonts share code points: for 0xF000 both Font Awesome and Weather
// Icons have a glyph, and the registry answers with the font registered first.
void RegisterAll(TExtFonts& registry)
{
    registry.Register(TFontCommon::StaticClass());
    registry.Register(TFontAwesome::StaticClass());
    registry.Register(TFontWeatherIcons::StaticClass());
    registry.Register(TFontIcoFont::StaticClass());
}

// The four fonts from the folder installed beside the program.
class IconFonts : public ::testing::Test
{
protected:
    IconFonts() { RegisterAll(registry); }

    // Throws instead of using an ASSERT macro, since those return without a value and so need a
    // void function. The exception ends the test before a null font is used.
    TExtFontBase& Font(TExtFontClass cls)
    {
        TExtFontBase* font = registry.GetFont(cls);
        if (!font)
            throw std::runtime_error("font not made");
        return *font;
    }

    TExtFonts registry;
};

} // namespace

TEST_F(IconFonts, EveryFontHasItsGlyphsFromFirstToLast)
{
    // First and Last are the ends of the font's code range; the glyph names do not follow that
    // order.
    struct TCase
    {
        TExtFontClass Class;
        int Count;
        char16_t First;
        const char* FirstName;
        char16_t Last;
        const char* LastName;
    };
    const TCase cases[] = {
        { TFontCommon::StaticClass(), 3, 0x0020, "co--space", 0x007D, "co-brace-close" },
        { TFontAwesome::StaticClass(), 675, 0xF000, "fa-glass", 0xF2E0, "fa-meetup" },
        { TFontWeatherIcons::StaticClass(), 221, 0xF000, "wi-day-cloudy-gusts", 0xF0EB,
            "wi-moon-alt-0" },
        { TFontIcoFont::StaticClass(), 2095, 0xE800, "icofont-angry-monster", 0xF02E,
            "icofont-zipped" },
    };
    for (const TCase& c : cases) {
        TExtFontBase& font = Font(c.Class);
        EXPECT_EQ(font.Count(), c.Count) << c.FirstName;
        // Codes are looked up in the font itself, since the registry would answer fa-glass for the
        // 0xF000 of Weather Icons. Names can go through the registry, because their prefix tells
        // the fonts apart.
        EXPECT_EQ(font.GetNameOfUnicode(c.First), QString::fromLatin1(c.FirstName));
        EXPECT_EQ(font.GetNameOfUnicode(c.Last), QString::fromLatin1(c.LastName));
        EXPECT_EQ(registry.GetUnicodeOfName(QString::fromLatin1(c.LastName)), c.Last);
        EXPECT_EQ(registry.GetFontNameOfName(QString::fromLatin1(c.FirstName)), font.FontName());
        for (int i = 0; i < font.Count(); ++i) {
            const TExtFontChar glyph = font.GetChar(i);
            ASSERT_TRUE(glyph.Name.startsWith(font.Prefix()));
            // Category is a list with a semicolon before and after each name, beginning with the
            // category that all glyphs of the font share, as in ";FontAwesome
            // Icons;Brand;Payment;".
            ASSERT_TRUE(glyph.Category.startsWith(
                QLatin1Char(';') + font.FixedCategory() + QLatin1Char(';')));
            ASSERT_TRUE(glyph.Category.endsWith(u';'));
        }
    }
    // The table is sorted by name: the blank comes first.
    EXPECT_EQ(Font(TFontCommon::StaticClass()).GetChar(0).Name, u"co--space");
    EXPECT_EQ(Font(TFontCommon::StaticClass()).GetNiceName(0), u" space");
}

TEST_F(IconFonts, IconTextsAreFoundAcrossFontsWhateverTheirLetterCase)
{
    EXPECT_EQ(registry.GetUnicodeOfName(u"fa-chevron-right"), 0xF054);
    EXPECT_EQ(registry.GetUnicodeOfName(u"FA-Chevron-RIGHT"), 0xF054);
    // The prefix is part of the name, and 0 stands for not found, also for an empty text.
    EXPECT_EQ(registry.GetUnicodeOfName(u"chevron-right"), 0);
    EXPECT_EQ(registry.GetUnicodeOfName(u""), 0);
    // A single font knows just its own names; the next line finds the same name through the
    // registry.
    EXPECT_EQ(Font(TFontAwesome::StaticClass()).GetUnicodeOfName(u"wi-day-sunny"), 0);
    EXPECT_EQ(registry.GetUnicodeOfName(u"wi-day-sunny"), 0xF00D);
    EXPECT_EQ(registry.GetFontNameOfName(u"WI-DAY-SUNNY"), u"Weather Icons");
    EXPECT_EQ(registry.GetFontNameOfName(u"icofont-zipped"), u"IcoFont");
    EXPECT_EQ(registry.GetFontNameOfName(u"nothing-here"), QString());
    EXPECT_EQ(registry.GetUnicodeOfName(u"fa-pied-piper"), 0xF2AE);
    EXPECT_EQ(registry.GetUnicodeOfName(u"fa-pied-piper-pp"), 0xF1A7);
    EXPECT_EQ(registry.GetNameOfUnicode(0xF1A7), u"fa-pied-piper-pp");
    EXPECT_EQ(registry.GetNameOfUnicode(0xF000), u"fa-glass"); // Font Awesome before Weather
    // Both fonts have 0xF01D. The registry gives Font Awesome's name, so the glyph of Weather
    // Icons has to be asked of that font by index.
    EXPECT_EQ(registry.GetNiceNameOfUnicode(0xF01D), u"play circle o"); // the first font
    TExtFontBase* weather = registry.GetFont(TFontWeatherIcons::StaticClass());
    ASSERT_NE(weather, nullptr);
    EXPECT_EQ(weather->GetNiceName(weather->GetIndexOfUnicode(0xF01D)), u"storm showers");
    EXPECT_EQ(registry.GetUnicodeOfName(u"co--space"), 0x20);
    EXPECT_EQ(registry.GetUnicodeOfName(u"co-space"), 0);
    // The font names two glyphs alike; the second gets its own name.
    EXPECT_EQ(registry.GetUnicodeOfName(u"icofont-law-alt-2"), 0xEBC0);
    EXPECT_EQ(registry.GetUnicodeOfName(u"icofont-law"), 0xEBC7);
    EXPECT_EQ(registry.GetUnicodeOfName(u"icofont-exit"), 0xEF1D);
    EXPECT_EQ(registry.GetUnicodeOfName(u"icofont-logout"), 0xEF7C);
    // Alias choices of the style sheet.
    EXPECT_EQ(registry.GetUnicodeOfName(u"fa-times"), 0xF00D);
    // 0xF00D is listed as fa-times; its other name is not in the table and counts as unknown.
    EXPECT_EQ(registry.GetUnicodeOfName(u"fa-close"), 0);
    EXPECT_EQ(registry.GetUnicodeOfName(u"fa-vcard"), 0xF2BB);
    EXPECT_EQ(registry.GetUnicodeOfName(u"fa-bathtub"), 0xF2CD);
}

TEST_F(IconFonts, CategoriesFilterWholeNames)
{
    TExtFontBase& weather = Font(TFontWeatherIcons::StaticClass());
    EXPECT_EQ(weather.GetUnicodeOfName(u"wi-storm-showers"), 0xF01D);
    EXPECT_EQ(weather.FilteredCount(QStringLiteral("Nighttime")), 44);
    EXPECT_EQ(weather.FilteredCount(QStringLiteral("Neutral")), 39);
    EXPECT_EQ(weather.FilteredCount(QStringLiteral("Moon Phases")), 56);
    // The category shared by the whole font selects all 221 glyphs.
    EXPECT_EQ(weather.FilteredCount(QStringLiteral("Weather Icons")), 221);

    TExtFontBase& awesome = Font(TFontAwesome::StaticClass());
    EXPECT_EQ(awesome.FilteredCount(QStringLiteral("Other")), 294);
    // The filter compares whole category names: "Text" finds nothing, although "Text Editor" has
    // 38 glyphs.
    EXPECT_EQ(awesome.FilteredCount(QStringLiteral("Text")), 0);
    EXPECT_EQ(awesome.FilteredCount(QStringLiteral("Spinner")), 4);
    // One glyph may belong to several categories and must turn up under each of them, the font's
    // shared one included.
    for (const char* category :
        { "Transportation", "Medical", "Accessibility", "FontAwesome Icons" }) {
        const int count = awesome.FilteredCount(QString::fromLatin1(category));
        bool found = false;
        for (int i = 0; i < count; ++i)
            found = found || awesome.GetFilteredChar(i).Name == u"fa-wheelchair";
        EXPECT_TRUE(found) << category;
    }
    // "Other" does not take in a glyph that already has categories of its own. Its count is also
    // the first invalid index, which has to throw.
    const int others = awesome.FilteredCount(QStringLiteral("Other"));
    for (int i = 0; i < others; ++i)
        ASSERT_NE(awesome.GetFilteredChar(i).Name, u"fa-wheelchair");
    EXPECT_THROW((void)awesome.GetFilteredChar(others), EArgumentException);

    // The list already holds "Common", which the first font adds as its shared category. It must
    // not appear twice, and new names follow in the order in which the fonts supply them.
    QStringList categories { QStringLiteral("Common") };
    registry.AddCategories(categories);
    ASSERT_GE(categories.size(), 3);
    EXPECT_EQ(
        categories.mid(0, 3), (QStringList { u"Common"_s, u"Other"_s, u"FontAwesome Icons"_s }));
    EXPECT_EQ(categories.count(QStringLiteral("Common")), 1);
    EXPECT_TRUE(categories.contains(QStringLiteral("Beaufort Wind Scale")));
    EXPECT_TRUE(categories.contains(QStringLiteral("Web Application")));
}

TEST_F(IconFonts, FontAwesomeCategoriesHaveTheirCounts)
{
    TExtFontBase& awesome = Font(TFontAwesome::StaticClass());
    // The counts add up to 702 for 675 glyphs, because a glyph with two categories is counted
    // twice, as 0xF1F0 is under Brand and Payment.
    const std::pair<const char*, int> counts[] = { { "Accessibility", 15 }, { "Brand", 174 },
        { "Chart", 4 }, { "Currency", 13 }, { "Directional", 49 }, { "File Type", 13 },
        { "Form Control", 11 }, { "Gender", 13 }, { "Hand", 15 }, { "Medical", 11 },
        { "Payment", 12 }, { "Spinner", 4 }, { "Text Editor", 38 }, { "Transportation", 15 },
        { "Video Player", 21 }, { "Other", 294 } };
    for (const auto& [category, count] : counts)
        EXPECT_EQ(awesome.FilteredCount(QString::fromLatin1(category)), count) << category;
    const int payment = awesome.FilteredCount(QStringLiteral("Payment"));
    QStringList names;
    for (int i = 0; i < payment; ++i)
        names.append(awesome.GetFilteredChar(i).Name);
    EXPECT_TRUE(names.contains(QStringLiteral("fa-cc-jcb")));
    EXPECT_EQ(awesome.GetChar(awesome.GetIndexOfUnicode(0xF1F0)).Category,
        u";FontAwesome Icons;Brand;Payment;"); // cc-visa
}

TEST_F(IconFonts, BadIndexesRaiseIndexOutOfBound)
{
    TExtFontBase& common = Font(TFontCommon::StaticClass());
    // The two nearest invalid indexes: one below the first glyph and one past the last.
    for (int index : { -1, common.Count() }) {
        // A try block rather than EXPECT_THROW, because the message is checked as well. If nothing
        // is thrown, ADD_FAILURE records it.
        try {
            (void)common.GetChar(index);
            ADD_FAILURE() << index;
        } catch (const EArgumentException& e) {
            EXPECT_EQ(e.Message(), u"Index out of bound");
        }
        EXPECT_THROW((void)common.GetNiceName(index), EArgumentException);
    }
}

TEST_F(IconFonts, GlyphPicturesAreMadeOncePerColourAndIcon)
{
    // The result is an index into ImageList32. Asking again for the same icon and colour, in any
    // letter case, returns the same index, while another colour adds a picture.
    const int red = registry.GetImageList32Index(QStringLiteral("fa-heart"), clRed);
    ASSERT_GE(red, 0);
    EXPECT_EQ(registry.GetImageList32Index(QStringLiteral("FA-HEART"), clRed), red);
    const int blue = registry.GetImageList32Index(QStringLiteral("fa-heart"), clBlue);
    EXPECT_NE(blue, red);
    EXPECT_EQ(registry.ImageList32().size(), 2u);
    // An unknown icon gives -1 and adds no picture; the second call checks that a repeated failure
    // behaves alike.
    EXPECT_EQ(registry.GetImageList32Index(QStringLiteral("fa-no-such-glyph"), clRed), -1);
    EXPECT_EQ(registry.GetImageList32Index(QStringLiteral("fa-no-such-glyph"), clRed), -1);
    EXPECT_EQ(registry.ImageList32().size(), 2u);

    const QImage& heart = registry.ImageList32()[std::size_t(red)];
    EXPECT_EQ(heart.size(), QSize(32, 32));
    EXPECT_EQ(qAlpha(heart.pixel(0, 0)), 0);
    // qRgb gives full alpha, so the count takes solid red pixels and leaves out the blended edge.
    int opaqueRed = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            opaqueRed += heart.pixel(x, y) == qRgb(255, 0, 0) ? 1 : 0;
    EXPECT_GT(opaqueRed, 100); // the heart, drawn with the icon font

    // White glyphs keep their shape: the ground is transparent, not the colour white.
    const int white = registry.GetImageList16Index(QStringLiteral("wi-day-sunny"), clWhite);
    ASSERT_GE(white, 0);
    const QImage& sun = registry.ImageList16()[std::size_t(white)];
    EXPECT_EQ(sun.size(), QSize(16, 16));
    int opaqueWhite = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            opaqueWhite += sun.pixel(x, y) == qRgb(255, 255, 255) ? 1 : 0;
    EXPECT_GT(opaqueWhite, 5);
}

TEST(IconFontRegistry, ClassesRegisterOnceAndLoadNothingBeforeTheFirstLookup)
{
    TExtFonts registry(QStringLiteral("/no/such/folder"));
    RegisterAll(registry);
    // Registering a class a second time changes neither the count nor the order.
    registry.Register(TFontAwesome::StaticClass());
    ASSERT_EQ(registry.FontClasses().size(), 4u);
    EXPECT_EQ(registry.FontClasses()[2], TFontWeatherIcons::StaticClass());
    // Registering touched no file; the first lookup does, and names what is missing.
    try {
        (void)registry.GetUnicodeOfName(u"co-brace-open");
        ADD_FAILURE() << "missing fonts were not reported";
    } catch (const EFileError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("fontawesome-webfont.ttf")));
        EXPECT_TRUE(e.Message().contains(QStringLiteral("icofont.ttf")));
    }
    // The system font needs no file and keeps working.
    EXPECT_EQ(registry.GetUnicodeOfName(u"co-brace-open"), 0x7B);
    EXPECT_EQ(registry.GetFont(TFontAwesome::StaticClass()), nullptr);
}

TEST(IconFontRegistry, AMissingFontFileLeavesTheOtherFontsWorking)
{
    QTemporaryDir dir;
    // Copies two of the three font files into the same subfolders under a temporary root.
    // QFile::copy creates no folders, so each has to be made first.
    const QDir installed(TExtFonts::DefaultFontsDir());
    for (const char* file : { "FontAwesome/fontawesome-webfont.ttf", "IcoFont/icofont.ttf" }) {
        const QString name = QString::fromLatin1(file);
        ASSERT_TRUE(QDir(dir.path()).mkpath(QFileInfo(dir.filePath(name)).path()));
        ASSERT_TRUE(QFile::copy(installed.filePath(name), dir.filePath(name))) << file;
    }
    TExtFonts registry(dir.path());
    RegisterAll(registry);
    try {
        (void)registry.GetUnicodeOfName(u"fa-glass");
        ADD_FAILURE() << "the missing font was not reported";
    } catch (const EFileError& e) {
        // The whole text is compared, which also proves that the two fonts present are not
        // reported.
        EXPECT_EQ(e.Message(),
            u"The icon font file \""_s
                + dir.filePath(u"WeatherIcons/weathericons-regular-webfont.ttf"_s)
                + u"\" is missing."_s);
    }
    EXPECT_EQ(registry.GetUnicodeOfName(u"fa-glass"), 0xF000);
    EXPECT_EQ(registry.GetUnicodeOfName(u"icofont-zipped"), 0xF02E);
    // Names of the font that failed to load are now simply unknown, with no second exception.
    EXPECT_EQ(registry.GetUnicodeOfName(u"wi-day-sunny"), 0);
    EXPECT_EQ(registry.GetFont(TFontWeatherIcons::StaticClass()), nullptr);
    EXPECT_GE(registry.GetImageList32Index(QStringLiteral("fa-glass"), clBlack), 0);
}

TEST(IconFontRegistry, AFileThatIsNoFontIsReported)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("IcoFont")));
    QFile bogus(dir.filePath(QStringLiteral("IcoFont/icofont.ttf")));
    ASSERT_TRUE(bogus.open(QIODevice::WriteOnly));
    bogus.write("not a font at all");
    // Closing writes the buffered bytes out, so the registry finds a file that exists but has no
    // font data.
    bogus.close();
    TExtFonts registry(dir.path());
    registry.Register(TFontIcoFont::StaticClass());
    try {
        (void)registry.GetUnicodeOfName(u"icofont-zipped");
        ADD_FAILURE();
    } catch (const EFileError& e) {
        EXPECT_TRUE(e.Message().endsWith(u"\" is no font."_s));
    }
    // The failed font is not tried again with another error; its names just give 0.
    EXPECT_EQ(registry.GetUnicodeOfName(u"icofont-zipped"), 0);
}

TEST(IconFontRegistry, AClassRegisteredAfterTheFirstLookupGetsNoInstance)
{
    // The first lookup fixes the set of font objects. A class added later is registered without an
    // object, so all classes have to be registered before anything is looked up.
    TExtFonts registry;
    registry.Register(TFontCommon::StaticClass());
    EXPECT_EQ(registry.GetUnicodeOfName(u"co-brace-close"), 0x7D);
    registry.Register(TFontAwesome::StaticClass());
    EXPECT_EQ(registry.GetUnicodeOfName(u"fa-glass"), 0);
    EXPECT_EQ(registry.GetFont(TFontAwesome::StaticClass()), nullptr);
    EXPECT_NE(registry.GetFont(TFontCommon::StaticClass()), nullptr);
}

TEST(IconFontRegistry, TheProgramRegistryHoldsTheFourFontsInOrder)
{
    RegisterIconFonts();
    // The second call must leave the list as it is. The registry is shared by the whole process,
    // so what is registered here stays for later tests.
    RegisterIconFonts();
    const std::vector<TExtFontClass> expected
        = { TFontCommon::StaticClass(), TFontAwesome::StaticClass(),
              TFontWeatherIcons::StaticClass(), TFontIcoFont::StaticClass() };
    EXPECT_EQ(ExtFontRegistry().FontClasses(), expected);
    EXPECT_EQ(ExtFontRegistry().GetUnicodeOfName(u"icofont-angry-monster"), 0xE800);
}
