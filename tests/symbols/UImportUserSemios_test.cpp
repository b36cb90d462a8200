/*
 * Builds folders, photos and zip archives in a temporary directory and imports them into an
 * in-memory catalogue, checking the numbers, names, categories, files on disk and messages that
 * result. An importer is used in a fixed order: Load reads the stored package, an import adds to
 * that package and may unpack files, and Save stores it and updates the catalogue and the
 * keywords. The free functions run the whole sequence after recognising an archive by its name.
 * Refused archives are checked from two sides, the exception raised and the absence of files on
 * disk.
 */
#include "source/symbols/UImportUserSemios.h"

#include "platform/archive/ArchiveLimits.h"
#include "source/foundation/UIntegerArray.h"
#include "source/symbols/UKeywords.h"
#include "source/symbols/USemios.h"
#include "source/symbols/USymbolSets.h"
#include "tests/platform/archive/ZipFixtures.h"
#include "tests/symbols/SemioFixtures.h"

#include "tests/symbols/ImportFixtures.h"
#include "tests/symbols/PictureFixtures.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <map>

using namespace Qt::StringLiterals;
using ox::archive::EArchiveError;
using ox::archive::testing::MakeEntry;
using ox::archive::testing::RawDeflate;
using ox::archive::testing::RawEntry;
using ox::archive::testing::WriteRawZip;

namespace {

using fixtures::PngBytes;
using fixtures::WritePhoto;
using fixtures::WritePicture;

// Holds the catalogue, the text store and the keywords that FContext points to, so importers made
// in one test share their state. Messages and questions are collected instead of shown.
class ImportUserSemiosTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The catalogue context is shared by the whole program. It is saved here and put back in
        // TearDown, so later tests do not see folders that are gone.
        FSavedContext = SemioCatalogueContext();
        SemioCatalogueContext().SemioDir = Path(u"library"_s);
        SemioCatalogueContext().UserSemioDir = Path(u"User Semios"_s);
        QDir().mkpath(Path(u"User Semios"_s));
        FContext.Semios = &FSemios;
        FContext.Store = &FStore;
        FContext.KeyWords = &FKeyWords;
        FContext.UserSemioDir = Path(u"User Semios/"_s);
        // Both handlers capture the fixture. Answer is read when a question is asked, so a test
        // can change it between two imports.
        FContext.Feedback.Message = [this](const QString& text) { Messages << text; };
        FContext.Feedback.AskYesNo = [this](const QString& question) {
            Questions << question;
            return Answer;
        };
    }
    void TearDown() override { SemioCatalogueContext() = FSavedContext; }

    QString Path(const QString& relative) const { return FDir.path() + u'/' + relative; }

    QString Translations(std::int32_t nr, TImportUserSemios& import)
    {
        TSemioPackage& package = import.SemioPackage();
        const int index = package.IndexOf(nr);
        return index < 0 ? u"<none>"_s : package.Items()[std::size_t(index)].Translations;
    }

    QTemporaryDir FDir;
    TSemioCatalogueContext FSavedContext;
    TSemios FSemios;
    fixtures::TMemoryTextStore FStore;
    TKeyWords FKeyWords;
    TImportContext FContext;
    QStringList Messages;
    QStringList Questions;
    bool Answer = true;
};

} // namespace

TEST_F(ImportUserSemiosTest, FolderImportNumbersNamesAndCountsNewFilesOnce)
{
    WritePicture(Path(u"pics/a.png"_s));
    // Accepted by its extension even though it holds no image data. The upper-case ".SVG" below is
    // accepted too, while the text file is passed over.
    fixtures::WriteBytes(Path(u"pics/b.jpg"_s), "no photo at all");
    WritePicture(Path(u"pics/sub/c.SVG"_s));
    fixtures::WriteBytes(Path(u"pics/notes.txt"_s), "not a picture");

    TImportUserSemios import(FContext);
    import.Load();
    EXPECT_EQ(import.SemioPackage().GetPackageVersion(), u"1.0.0.0");
    // The package already uses the next two user numbers: the files get the two after them.
    const std::int32_t n = FSemios.NewUserId();
    import.SemioPackage().AddSemio(n, u"/elsewhere/x.png"_s, QString(), true);
    import.SemioPackage().AddSemio(n + 1, u"/elsewhere/y.png"_s, QString(), true);

    // Numbers n and n + 1 are taken inside the package though the catalogue does not know them
    // yet, so a.png gets n + 2 and b.jpg n + 3.
    EXPECT_EQ(import.ImportFromFolder(Path(u"pics"_s), u"Animals"_s), 3);
    const auto& items = import.SemioPackage().Items();
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[2].Nr, n + 2);
    EXPECT_EQ(items[2].FileName, Path(u"pics/a.png"_s));
    EXPECT_EQ(items[3].Nr, n + 3);
    EXPECT_EQ(items[3].FileName, Path(u"pics/b.jpg"_s));
    EXPECT_EQ(items[4].FileName, Path(u"pics/sub/c.SVG"_s));
    TTranslationString a;
    a.SetAsString(items[2].Translations);
    // The name is the file name without its extension, stored under the language "user".
    EXPECT_EQ(a.GetName(u"user"_s), u"a");
    EXPECT_EQ(a.GetCategory(u"user"_s), u"Animals");
    // b.jpg is a photo whose metadata cannot be read: no translations.
    EXPECT_TRUE(items[3].Translations.isEmpty());
    EXPECT_EQ(Messages.last(), u"A total of 5 user semios, now 3 added to the list");

    // The second run finds the same three files in the package by their names and adds none, so
    // the total stays 5.
    EXPECT_EQ(import.ImportFromFolder(Path(u"pics"_s), u"Animals"_s), 0);
    EXPECT_EQ(Messages.last(), u"A total of 5 user semios, now 0 added to the list");
}

TEST_F(ImportUserSemiosTest, FilesTheCatalogueHoldsAreNotImported)
{
    WritePicture(Path(u"pics/known.png"_s));
    WritePicture(Path(u"pics/new.png"_s));
    // Differs from the file on disk in case only, and still counts as the same picture.
    FSemios.AddSemio(FirstUserSemioId, u"known"_s, Path(u"PICS/Known.png"_s), false, -1);
    TImportUserSemios import(FContext);
    import.Load();
    EXPECT_EQ(import.ImportFromFolder(Path(u"pics"_s), QString()), 1);
    ASSERT_EQ(import.SemioPackage().Count(), 1);
    EXPECT_EQ(import.SemioPackage().Items()[0].FileName, Path(u"pics/new.png"_s));
    // The catalogue entry above uses the first user number, so the new file gets the next one.
    EXPECT_EQ(import.SemioPackage().Items()[0].Nr, FirstUserSemioId + 1);
}

// A photo's subject is added behind the given category as "User Semios/" plus the subject,
// separated by a comma. A photo without a subject gets the given category alone.
TEST_F(ImportUserSemiosTest, PhotoSubjectBecomesASubCategory)
{
    WritePhoto(Path(u"photos/beach.jpg"_s), u"Holiday"_s);
    WritePhoto(Path(u"photos/plain.jpeg"_s), QString());
    TImportUserSemios import(FContext);
    import.Load();
    ASSERT_EQ(import.ImportFromFolder(Path(u"photos"_s), u"Trips"_s), 2);
    TTranslationString beach;
    beach.SetAsString(import.SemioPackage().Items()[0].Translations);
    EXPECT_EQ(beach.GetName(u"user"_s), u"beach");
    EXPECT_EQ(beach.GetCategory(u"user"_s), u"Trips,User Semios/Holiday");
    TTranslationString plain;
    plain.SetAsString(import.SemioPackage().Items()[1].Translations);
    EXPECT_EQ(plain.GetCategory(u"user"_s), u"Trips");

    TImportUserSemios network(FContext);
    // Network symbols use "Network Semios" as the parent. As no category is given here, the
    // subject's category stands alone, without a leading comma.
    network.SetNetworkSymbols(true);
    network.Load();
    ASSERT_EQ(network.ImportFromFolder(Path(u"photos"_s), QString()), 2);
    beach.SetAsString(network.SemioPackage().Items()[0].Translations);
    EXPECT_EQ(beach.GetCategory(u"user"_s), u"Network Semios/Holiday");
}

// Drops the folder and the extension, and then an ending made of digits: "Holiday.2017.zip" gives
// "Holiday", while "Pic.x.zip" keeps ".x". The result names both the unpack folder and the
// category.
TEST(ImportUserSemiosNames, ArchiveBaseName)
{
    const std::pair<const char*, const char*> cases[] = {
        { "/x/MySemios.zip", "MySemios" },
        { "Holiday.2017.zip", "Holiday" },
        { "Pic.x.zip", "Pic.x" },
        { "/home/me/Family.OXSemios", "Family" },
        { "...zip", ".." },
    };
    for (const auto& [file, base] : cases)
        EXPECT_EQ(
            TImportUserSemios::ArchiveBaseName(QString::fromUtf8(file)), QString::fromUtf8(base))
            << file;
}

TEST(ImportUserSemiosNames, PackageFilter)
{
    // Description and pattern alternate, separated by bars. The first pattern joins those of the
    // three kinds that follow, so a new kind has to be added in two places.
    EXPECT_EQ(GetSymbolSetPackageFilter(),
        u"Image Set Packages|SignLanguageSpanish*.zip;ArasaacSymbolSetBW*.zip;*.OXSemios|"
        u"Sign Language Spanish|SignLanguageSpanish*.zip|Arasaac Symbol Set Black and White|"
        u"ArasaacSymbolSetBW*.zip|Ordanix User Semios|*.OXSemios"_s);
}

TEST_F(ImportUserSemiosTest, ArchiveUnpacksIntoItsFolderAndKeepsExistingFiles)
{
    const QByteArray red = PngBytes(0xffff0000);
    const QByteArray blue = PngBytes(0xff0000ff);
    // Two of the four entries are pictures; the text file and the folder entry are neither
    // unpacked nor counted.
    WriteRawZip(Path(u"MySemios.zip"_s),
        { MakeEntry("dog.png", red, true), MakeEntry("farm/cow.png", red),
            MakeEntry("readme.txt", "text"), MakeEntry("farm/", "") });
    // Already on disk, not in the package: kept as it is, still imported.
    WritePicture(Path(u"User Semios/MySemios/dog.png"_s), 0xff0000ff);

    TImportUserSemios import(FContext);
    import.Load();
    // dog.png is on disk but not yet in the package, so it counts as imported along with cow.png,
    // which makes 2.
    EXPECT_EQ(import.ImportFromZip(Path(u"MySemios.zip"_s), QString()), 2);
    EXPECT_EQ(fixtures::FilesBelow(Path(u"User Semios"_s)),
        QStringList({ u"MySemios/dog.png"_s, u"MySemios/farm/cow.png"_s }));
    QFile kept(Path(u"User Semios/MySemios/dog.png"_s));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // Still the blue picture, although the archive holds a red one: unpacking does not overwrite.
    EXPECT_EQ(kept.readAll(), blue);
    TTranslationString cow;
    cow.SetAsString(import.SemioPackage().Items()[1].Translations);
    // No category was passed, so the archive's name is used. The subfolder "farm" does not show up
    // in it.
    EXPECT_EQ(cow.GetCategory(u"user"_s), u"MySemios");

    // Saving stores the package and the catalogue lists the semios under their category.
    import.Save();
    EXPECT_TRUE(FStore.Values.count({ u"SemioPackageUser"_s, false }));
    // The catalogue knows the semio after Save, not directly after the import.
    const int index = FSemios.IndexOfTitle(u"cow"_s);
    ASSERT_GE(index, 0);
    EXPECT_TRUE(FSemios[index].FileExists());
    const IIntegerArrayRef mySemios = FKeyWords.FindValues(u"MySemios");
    ASSERT_EQ(mySemios->GetCount(), 2);
    EXPECT_GE(mySemios->Search(FSemios[index].Id), 0);
    // Besides their own category, both pictures are listed under the general user keyword.
    EXPECT_EQ(FKeyWords.FindValues(u"User Semios")->GetCount(), 2);

    // A new importer reads the stored package: the same archive adds nothing.
    TImportUserSemios again(FContext);
    again.Load();
    EXPECT_EQ(again.SemioPackage().Count(), 2);
    EXPECT_EQ(again.ImportFromZip(Path(u"MySemios.zip"_s), QString()), 0);
}

// Each case must be refused as a whole: an EArchiveError with a message, an empty package and no
// file left on disk. Where a good entry is present it comes first, so a check made entry by entry
// during unpacking would leave ok.png behind.
TEST_F(ImportUserSemiosTest, HostileArchivesImportNothingAndSayWhy)
{
    const QByteArray png = PngBytes(0xff00ff00);
    struct Case
    {
        const char* Label;
        std::vector<RawEntry> Entries;
        const char* Why;
    };
    RawEntry liar = MakeEntry("big.png", QByteArray(32 * 1024 * 1024, '\0'), true);
    liar.DeclaredSize = 1000; // the headers lie: the data inflates far beyond
    // The data is deflated beforehand, so the method has to be set by hand to 8, the zip number
    // for deflate. One MiB of zeros is declared as 10 << 30 bytes, or 10 GiB.
    RawEntry bomb = MakeEntry("bomb.png", RawDeflate(QByteArray(1024 * 1024, '\0')));
    bomb.Method = 8;
    bomb.DeclaredSize = 10ull << 30;
    std::vector<RawEntry> many;
    many.reserve(100000);
    for (int i = 0; i < 100000; ++i)
        many.push_back(MakeEntry("p" + QByteArray::number(i) + ".png", QByteArray()));
    std::vector<Case> cases;
    cases.push_back(
        { "parent", { MakeEntry("ok.png", png), MakeEntry("../x.png", png) }, "unsafe entry" });
    cases.push_back({ "deep parent", { MakeEntry("ok.png", png), MakeEntry("a/../../x.png", png) },
        "unsafe entry" });
    // The entry name is the full path of a file in the temporary directory, so a wrong write would
    // show up there as x.png.
    cases.push_back({ "absolute",
        { MakeEntry("ok.png", png), MakeEntry(QFile::encodeName(Path(u"x.png"_s)), png) },
        "unsafe entry" });
    cases.push_back(
        { "drive", { MakeEntry("ok.png", png), MakeEntry("C:\\x.png", png) }, "unsafe entry" });
    // An empty text is contained in any message, so for the last three cases it is enough that the
    // message is not empty.
    cases.push_back({ "zip bomb", { bomb }, "" });
    cases.push_back({ "lying sizes", { liar }, "" });
    cases.push_back({ "100,000 entries", std::move(many), "" });

    for (Case& c : cases) {
        SCOPED_TRACE(c.Label);
        WriteRawZip(Path(u"Evil.zip"_s), c.Entries);
        TImportUserSemios import(FContext);
        import.Load();
        // Caught by hand because the message is inspected, which EXPECT_THROW does not allow.
        try {
            (void)import.ImportFromZip(Path(u"Evil.zip"_s), QString());
            ADD_FAILURE() << "imported";
        } catch (const EArchiveError& e) {
            EXPECT_FALSE(e.Message().isEmpty());
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.Why)))
                << e.Message().toStdString();
        }
        EXPECT_EQ(import.SemioPackage().Count(), 0);
        // Evil.zip would unpack into "User Semios/Evil", so "../x.png" and "a/../../x.png" both
        // lead to "User Semios/x.png". That path and the absolute one are also checked by name
        // below.
        EXPECT_TRUE(fixtures::FilesBelow(Path(u"User Semios"_s)).isEmpty());
        EXPECT_FALSE(QFile::exists(Path(u"x.png"_s)));
        EXPECT_FALSE(QFile::exists(Path(u"User Semios/x.png"_s)));
    }
}

TEST_F(ImportUserSemiosTest, LinksAndBadArchiveNamesKeepTheImportInsideTheFolder)
{
    const QByteArray png = PngBytes(0xff00ff00);
    // A link in the user semio folder that leads elsewhere is not written through.
    QDir().mkpath(Path(u"outside"_s));
    // The link has the archive's base name, so it stands exactly where the unpack folder would be.
    // Plain path comparison would see a folder inside "User Semios".
    ASSERT_TRUE(QFile::link(Path(u"outside"_s), Path(u"User Semios/Linked"_s)));
    WriteRawZip(Path(u"Linked.zip"_s), { MakeEntry("x.png", png) });
    TImportUserSemios import(FContext);
    import.Load();
    EXPECT_THROW((void)import.ImportFromZip(Path(u"Linked.zip"_s), QString()), EArchiveError);
    EXPECT_TRUE(fixtures::FilesBelow(Path(u"outside"_s)).isEmpty());

    // An archive named "...zip" would unpack into the folder above.
    WriteRawZip(Path(u"...zip"_s), { MakeEntry("x.png", png) });
    // The base name of "...zip" is "..", which as a folder name means the parent of "User Semios".
    EXPECT_THROW((void)import.ImportFromZip(Path(u"...zip"_s), QString()), EArchiveError);
    EXPECT_FALSE(QFile::exists(Path(u"x.png"_s)));
    EXPECT_EQ(import.SemioPackage().Count(), 0);
}

TEST_F(ImportUserSemiosTest, ArchivesAreRecognisedByName)
{
    WriteRawZip(Path(u"Holiday.2017.zip"_s), { MakeEntry("sea.png", PngBytes(0xff0000ff)) });
    // The digits and the ".zip" ending match no symbol set pattern, so the result is false and a
    // message explains why. The same bytes under another extension are accepted below.
    EXPECT_FALSE(ImportSymbolSetPackage(Path(u"Holiday.2017.zip"_s), FContext));
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_EQ(Messages[0],
        u"The file \"Holiday.2017.zip\" is not recognized as a valid symbol set.\r"
        u"Visit the website of Ordanix for more explanation."_s);
    EXPECT_TRUE(fixtures::FilesBelow(Path(u"User Semios"_s)).isEmpty());

    // A user semio archive asks first; No imports nothing.
    QFile::copy(Path(u"Holiday.2017.zip"_s), Path(u"Holiday.2017.OXSemios"_s));
    Answer = false;
    // The result is true even though nothing is imported: it says that the file was recognised,
    // not that the user agreed.
    EXPECT_TRUE(ImportSymbolSetPackage(Path(u"Holiday.2017.OXSemios"_s), FContext));
    EXPECT_EQ(Questions.size(), 1);
    EXPECT_TRUE(fixtures::FilesBelow(Path(u"User Semios"_s)).isEmpty());
    Answer = true;
    EXPECT_TRUE(ImportSymbolSetPackage(Path(u"Holiday.2017.OXSemios"_s), FContext));
    // ".2017" is dropped from the archive name, so the folder and the keyword are both "Holiday".
    EXPECT_EQ(fixtures::FilesBelow(Path(u"User Semios"_s)), QStringList({ u"Holiday/sea.png"_s }));
    EXPECT_EQ(FKeyWords.FindValues(u"Holiday")->GetCount(), 1);
    EXPECT_GE(FSemios.IndexOfTitle(u"sea"_s), 0);

    // A folder of pictures imports under the folder's name.
    WritePicture(Path(u"Garden/rose.png"_s));
    EXPECT_TRUE(ImportSymbolSetPackage(Path(u"Garden"_s), FContext));
    EXPECT_EQ(FKeyWords.FindValues(u"Garden")->GetCount(), 1);
    // The general keyword counts both imports, sea and rose.
    EXPECT_EQ(FKeyWords.FindValues(u"User Semios")->GetCount(), 2);
}

// Command-line parameters: only user semio archives are taken (trimmed, any case); other files
// are left to the caller.
// A stored package whose header lost its version is still extended and stored.
TEST_F(ImportUserSemiosTest, APackageWithoutVersionCanBeStoredAgain)
{
    // A package line holds the number, the file and the translations, separated by equals signs;
    // the last is empty here. The header above it carries no version.
    const QString own = QString::number(FSemios.NewUserId()) + u"=/x/own.png=\r\n"_s;
    FStore.Values[{ u"SemioPackageUser"_s, false }] = u"[Header]\r\n[Semios]\r\n"_s + own;
    WritePicture(Path(u"pics/a.png"_s));
    TImportUserSemios import(FContext);
    import.Load();
    EXPECT_EQ(import.SemioPackage().Count(), 1);
    // Load fills in the same version that a new package starts with, and Save then writes it out.
    EXPECT_EQ(import.SemioPackage().GetPackageVersion(), u"1.0.0.0");
    EXPECT_EQ(import.ImportFromFolder(Path(u"pics"_s), QString()), 1);
    EXPECT_NO_THROW(import.Save());
    const QString stored = FStore.Values[{ u"SemioPackageUser"_s, false }];
    EXPECT_TRUE(stored.contains(u"Version=1.0.0.0"_s));
}

TEST_F(ImportUserSemiosTest, CommandLineTakesUserSemioArchives)
{
    WriteRawZip(Path(u"Family.oxsemios"_s), { MakeEntry("mum.png", PngBytes(0xff00ff00)) });
    WriteRawZip(Path(u"Sheets.oxzip"_s), { MakeEntry("sheet.txt", "text") });
    // False leaves the parameter to the caller. Neither this file nor the blank text may lead to a
    // question.
    EXPECT_FALSE(ImportUserSemiosParam(Path(u"Sheets.oxzip"_s), FContext));
    EXPECT_FALSE(ImportUserSemiosParam(u"  "_s, FContext));
    EXPECT_TRUE(Questions.isEmpty());

    // The blanks around the path are trimmed before use, as the question's text shows, and the
    // lower-case extension is accepted.
    EXPECT_TRUE(ImportUserSemiosParam(u"  "_s + Path(u"Family.oxsemios"_s) + u" "_s, FContext));
    EXPECT_EQ(Questions,
        QStringList(
            { u"Are you sure you want to import the semios in "_s + Path(u"Family.oxsemios"_s) }));
    EXPECT_EQ(fixtures::FilesBelow(Path(u"User Semios"_s)), QStringList({ u"Family/mum.png"_s }));
    EXPECT_EQ(FKeyWords.FindValues(u"Family")->GetCount(), 1);
    // A missing archive is passed over without a question.
    EXPECT_TRUE(ImportUserSemiosParam(Path(u"Gone.OXSemios"_s), FContext));
    // Still the one question from before. The missing file returned true, so the caller does not
    // go on to try it as something else.
    EXPECT_EQ(Questions.size(), 1);
}

// An entry is unpacked when the catalogue has a picture with that path, the picture belongs to the
// set and its file is missing. Here hello and bye qualify; there.png exists, other.png is not in
// the set and stray.png is not in the catalogue.
TEST_F(ImportUserSemiosTest, SymbolSetArchiveFillsOnlyMissingImagesOfItsSet)
{
    // Set 128's pictures are installed without images; one of them is present already.
    FSemios.AddSemio(10, u"hello"_s, u"Sign Language Spanish\\hello.png"_s, false, 0);
    // Stored with backslashes, yet matched with the archive's "sub/bye.png".
    FSemios.AddSemio(11, u"bye"_s, u"Sign Language Spanish\\sub\\bye.png"_s, false, 0);
    FSemios.AddSemio(12, u"there"_s, u"Sign Language Spanish\\there.png"_s, false, 0);
    FSemios.AddSemio(13, u"other"_s, u"Sign Language Spanish\\other.png"_s, false, 0);
    WritePicture(Path(u"library/Sign Language Spanish/there.png"_s), 0xff0000ff);
    KeyWordsInstance().Clear();
    TSymbolSets::ClearInstance();
    const QString setName = TSymbolSets::Instance().GetBySymbolSetId(128).GetNiceSymbolSetName();
    // Membership comes from the keyword with the set's name. Number 13 is left out on purpose,
    // though its file lies in the same folder.
    KeyWordsInstance().AddKeyword(setName, CreateIntegerArrayOf({ 10, 11, 12 }));
    // The sets were created above, before the keyword existed; dropping them makes the next use
    // build them anew.
    TSymbolSets::ClearInstance();

    const QByteArray red = PngBytes(0xffff0000);
    WriteRawZip(Path(u"SignLanguageSpanish_v2.zip"_s),
        { MakeEntry("hello.png", red), MakeEntry("sub/bye.png", red), MakeEntry("there.png", red),
            MakeEntry("other.png", red), MakeEntry("stray.png", red) });
    EXPECT_TRUE(ImportSymbolSetPackage(Path(u"SignLanguageSpanish_v2.zip"_s), FContext));
    EXPECT_EQ(fixtures::FilesBelow(Path(u"library"_s)),
        QStringList({ u"Sign Language Spanish/hello.png"_s, u"Sign Language Spanish/sub/bye.png"_s,
            u"Sign Language Spanish/there.png"_s }));
    QFile there(Path(u"library/Sign Language Spanish/there.png"_s));
    ASSERT_TRUE(there.open(QIODevice::ReadOnly));
    // The file on disk was blue, so bytes that differ from the red picture show it was not
    // replaced.
    EXPECT_NE(there.readAll(), red);
    EXPECT_TRUE(FSemios[FSemios.IndexOfId(10)].FileExists());
    EXPECT_EQ(Messages.last(),
        u"All files that were not already imported are added to the symbol library.");
    // Both instances are program-wide; clearing them keeps this set out of later tests.
    KeyWordsInstance().Clear();
    TSymbolSets::ClearInstance();
}

// Pictures are converted to PNG and take that extension, and metafiles are copied byte for byte.
// Folders inside the archive are kept.
TEST_F(ImportUserSemiosTest, DumpingASymbolSetWritesItsPicturesAsPngAndMetafilesAsTheyAre)
{
    QImage bmp(3, 2, QImage::Format_RGB32);
    bmp.fill(qRgb(0, 0, 255));
    QByteArray bmpBytes;
    {
        // The block ends the buffer's life before bmpBytes is used for the archive.
        QBuffer buffer(&bmpBytes);
        buffer.open(QIODevice::WriteOnly);
        bmp.save(&buffer, "BMP");
    }
    WriteRawZip(Path(u"Set.zip"_s),
        { MakeEntry("Set/blue.BMP", bmpBytes), MakeEntry("Set/sub/green.png", PngBytes(0xff00ff00)),
            MakeEntry("clip.wmf", "metafile bytes"), MakeEntry("readme.txt", "words"),
            MakeEntry("broken.jpg", "no picture") });
    const QString out = Path(u"dump"_s);
    // A file of an earlier run is replaced.
    fixtures::WriteBytes(Path(u"dump/clip.wmf"_s), "older");

    // A copy, so the progress handler with its reference to a local list does not stay behind in
    // FContext.
    TImportFeedback feedback = FContext.Feedback;
    QStringList progress;
    feedback.ProgressStart = [&](const QString& title, const QString&, int max) {
        progress << title << QString::number(max);
    };
    // Five entries give a progress maximum of 5, but three files are written: the text file and
    // the unreadable JPEG are passed over without an error.
    EXPECT_EQ(DumpSymbolSetPackage(Path(u"Set.zip"_s), out, feedback), 3);
    EXPECT_EQ(progress, QStringList({ u"Dumping Symbol Set Images"_s, u"5"_s }));
    EXPECT_EQ(fixtures::FilesBelow(out),
        QStringList({ u"Set/blue.png"_s, u"Set/sub/green.png"_s, u"clip.wmf"_s }));
    QImage blue(out + u"/Set/blue.png"_s, "PNG");
    ASSERT_FALSE(blue.isNull());
    EXPECT_EQ(blue.pixel(1, 1), qRgb(0, 0, 255));
    QFile clip(out + u"/clip.wmf"_s);
    ASSERT_TRUE(clip.open(QIODevice::ReadOnly));
    // The earlier "older" text is gone, so dumping replaces files, whereas importing keeps them.
    EXPECT_EQ(clip.readAll(), QByteArray("metafile bytes"));
    ASSERT_FALSE(Messages.isEmpty());
    EXPECT_EQ(Messages.last(), u"All images in file dumped to \"%1\" as png."_s.arg(out));

    // An entry that would leave the folder refuses the archive before anything is written.
    WriteRawZip(Path(u"Evil.zip"_s),
        { MakeEntry("fine.png", PngBytes(0xff00ff00)), MakeEntry("../evil.png", PngBytes(0)) });
    EXPECT_THROW((void)DumpSymbolSetPackage(Path(u"Evil.zip"_s), Path(u"dump2"_s)), EArchiveError);
    EXPECT_FALSE(QFile::exists(Path(u"evil.png"_s)));
    // fine.png comes first in the archive and is still not written, so the names are checked
    // before the first file is created.
    EXPECT_TRUE(fixtures::FilesBelow(Path(u"dump2"_s)).isEmpty());
}

// Control characters would break the line-based package text. In subjects they turn into blanks,
// and a file whose name holds a line break is left out.
TEST_F(ImportUserSemiosTest, ControlCharactersInSubjectsAndNamesAreCleanedAndTheRestImported)
{
    WritePhoto(Path(u"photos/a.jpg"_s), u"Two\tWords\nand a line"_s);
    WritePicture(Path(u"photos/bad\nname.png"_s));
    WritePhoto(Path(u"photos/c\u0085d.jpg"_s), QString());
    TImportUserSemios import(FContext);
    import.Load();
    // Three files lie in the folder, but the one with the line break is not taken, which leaves
    // a.jpg as item 0 and the other photo as item 1.
    ASSERT_EQ(import.ImportFromFolder(Path(u"photos"_s), u"Trips"_s), 2);
    TTranslationString a;
    a.SetAsString(import.SemioPackage().Items()[0].Translations);
    EXPECT_EQ(a.GetName(u"user"_s), u"a"_s);
    EXPECT_EQ(a.GetCategory(u"user"_s), u"Trips,User Semios/Two Words and a line"_s);
    TTranslationString c;
    c.SetAsString(import.SemioPackage().Items()[1].Translations);
    // U+0085 is a control character as well and becomes a blank in the name, but unlike the line
    // break it does not exclude the file.
    EXPECT_EQ(c.GetName(u"user"_s), u"c d"_s);
    EXPECT_NO_THROW((void)import.SemioPackage().SaveToText());
}
