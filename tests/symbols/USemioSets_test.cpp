// The symbol set filter list, the shipped open library kept apart from the built-in sets, and
// the custom semios the catalogue follows through the custom semio subject.

#include "source/symbols/USemios.h"

#include "platform/i18n/Gettext.h"
#include "source/symbols/UCustomSemios.h"
#include "source/symbols/UKeywords.h"
#include "source/symbols/USemioCatalogueStartup.h"
#include "source/symbols/USymbolSets.h"
#include "source/foundation/UGuoidFactory.h"
#include "source/foundation/graphics/USemioBackgroundInfo.h"
#include "source/symbols/USemioPackage.h"
#include "source/foundation/UTextFiles.h"
#include "tests/symbols/MemorySemioStore.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Numbers and names of a category, for comparisons.
QString Numbers(const QString& category)
{
    // Reads from the process-wide categories and gives the numbers in range form: 0, 1 and 100000
    // come out as 0-1,100000. It uses what FindValues returns without a test, so checks for a
    // category that is gone go through FindKeyword and compare with nullptr instead.
    return KeyWordsInstance().FindValues(category)->GetAsStringRanged();
}

// Returns a reference into the store's map, so the same helper serves for reading and writing. The
// subscript makes the entry when it is absent; a test that expects an empty store must therefore
// not call this before looking at Values.
QString& Hidden(TMemorySemioStore& store)
{
    return store.Values[{ u"HiddenSemios"_s, true }];
}

// Gives a test its own folders and a clean set of process-wide objects. The catalogue, the
// categories, the symbol sets, the background information and the context are shared by the whole
// process, so whatever one test leaves in them would reach the next one.
class SemioSetsTest : public ::testing::Test
{
protected:
    // The current context is copied before it is overwritten, because TearDown puts that copy
    // back. Only the png folder is made here; the custom folder is just named, so code that stores
    // custom pictures has to make it by itself.
    void SetUp() override
    {
        FSavedContext = SemioCatalogueContext();
        SemioCatalogueContext() = TSemioCatalogueContext {};
        SemioCatalogueContext().SemioDir = FDir.filePath(u"png"_s);
        SemioCatalogueContext().CustomSemioDir = FDir.filePath(u"custom"_s);
        QDir().mkpath(SemioCatalogueContext().SemioDir);
        Reset();
    }
    // The shared objects are emptied while the context still names this test's folders, and the
    // earlier context comes back afterwards. The folders themselves go later, when FDir is
    // destroyed with the fixture.
    void TearDown() override
    {
        Reset();
        SemioCatalogueContext() = FSavedContext;
    }
    // Runs before and after a test, so a test that stops early at a failed ASSERT still leaves
    // nothing behind. The changed mark of the background information is taken off after Clear, so
    // that no test starts with a change waiting to be saved.
    static void Reset()
    {
        SetGlobalSemios(nullptr);
        KeyWordsInstance().Clear();
        TSymbolSets::ClearInstance();
        SemioBackgroundInfosInstance().Clear();
        SemioBackgroundInfosInstance().SetChanged(false);
    }

    // An empty picture file below the semio folder.
    void Picture(const QString& storedName)
    {
        // Stored names separate folders with a backslash, which is turned into a slash for the
        // disk: corvale\c25.png becomes png/corvale/c25.png below the test folder. The folder is
        // made first, since opening a file for writing does not create its parents.
        const QString path
            = SemioCatalogueContext().SemioDir + u'/' + QString(storedName).replace(u'\\', u'/');
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // A failed ASSERT leaves only this helper, not the test that called it; the test is marked
        // as failed but runs on. The three bytes written are no picture that could be decoded, so
        // this suits only checks of whether a file is there.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("png");
    }

    // Loads the catalogue and categories as the program does and makes it the global one.
    void LoadLibrary(const QStringList& semioLines, const QStringList& categoryLines)
    {
        // The helper adds the header, the version and the section line itself, so callers pass
        // bare entries of the form code=number=picture. Categories are passed as name=numbers,
        // with ranges allowed.
        const QString list = FDir.filePath(u"SemioList.txt"_s);
        WriteTextFileLines(
            list, QStringList { u"[HEADER]"_s, u"version=17.0.0.0"_s, u"[SEMIOS]"_s } + semioLines);
        const QString categories = FDir.filePath(u"Categories.txt"_s);
        WriteTextFileLines(categories, categoryLines);
        TSemioLoadSequence sequence;
        sequence.SemioListFile = list;
        sequence.CategoriesFile = categories;
        // The categories have to go into the global instance, because Numbers, the symbol sets and
        // the filter list are checked against that one.
        sequence.KeyWords = &KeyWordsInstance();
        SetGlobalSemios(LoadSemioCatalogue(sequence));
    }

    static QStringList Names(const TSymbolSetList& list)
    {
        QStringList names;
        for (const TSymbolSetListEntry& entry : list)
            names << entry.Name;
        return names;
    }

    // Removed with its contents when the fixture object is destroyed, which is after TearDown.
    QTemporaryDir FDir;
    TSemioCatalogueContext FSavedContext;
};

} // namespace

TEST_F(SemioSetsTest, FilterListOffersPresentSetsAndGroupsOfOwnSemiosOnly)
{
    // Builds 73 entries: 60 of Corvale at indexes 0 to 59, 11 of Mulberry at 60 to 70, and the two
    // user semios at 71 and 72. Mulberry gets no picture file, so it must be missing from the list
    // once presence is tested.
    QStringList lines;
    for (int n = 0; n < 60; ++n)
        lines << u"00000000=%1=corvale\\c%1.png"_s.arg(n);
    for (int n = 100; n <= 110; ++n)
        lines << u"00000000=%1=mulberry\\m%1.png"_s.arg(n);
    lines << u"00000000=1000000=/nowhere/u0.png"_s << u"00000000=1000001=/nowhere/u1.png"_s;
    // Only every 25th number is looked at: the picture of number 25 makes the set present.
    Picture(u"corvale\\c25.png"_s);
    const QString userFile = FDir.filePath(u"u0.png"_s);
    // The temporary QFile closes at the end of the statement, which leaves an empty file on disk.
    // Its existence is all that is needed.
    QFile(userFile).open(QIODevice::WriteOnly);
    // Index 60 + 11 = 71 is the entry of number 1000000, which now points to the file just made.
    // Number 1000001 keeps its path in a folder that does not exist, so the user set has one
    // picture that is there and one that is not.
    lines[60 + 11] = u"00000000=1000000=%1"_s.arg(userFile);
    LoadLibrary(lines,
        { u"Corvale Symbol Set=0-59"_s, u"Mulberry Symbol Set=100-110"_s,
            u"User Semios=1000000-1000001"_s, u"Category Group 1=1000000"_s,
            u"Category Group 2=5,1000000"_s });

    TSymbolSetList all;
    FillSymbolSetList(all, true, false, false);
    ASSERT_EQ(all.size(), 11u); // the fourteen sets without the three of the user's own semios
    EXPECT_EQ(all[0].Name, u"Corvale Symbol Set");
    EXPECT_EQ(all[0].Number, 1);
    for (const TSymbolSetListEntry& entry : all)
        EXPECT_FALSE(TSymbolSets::Instance().GetBySymbolSetId(entry.Number).IsUserSymbols());

    // With the presence test on, Corvale stays through the picture of number 25 and the user set
    // through number 1000000. Category Group 2 is left out because it also holds 5, a number of
    // the library.
    TSymbolSetList present;
    FillSymbolSetList(present, false, true, true);
    EXPECT_EQ(Names(present),
        (QStringList { u"Corvale Symbol Set"_s, u"User Semios"_s, u"Category Group 1"_s }));
    // Groups are listed under negative numbers made by CategoryGroupSetNumber. The sign keeps them
    // apart from the numbers of the sets, such as 1 for Corvale, in the one Number field.
    EXPECT_EQ(present.back().Number, CategoryGroupSetNumber(1));
    EXPECT_LT(present.back().Number, 0);

    // Without the presence test the group of only user semios stays, the mixed one does not.
    TSymbolSetList withUser;
    // The count is the fourteen sets plus Category Group 1, which makes 15. The group comes after
    // the sets, hence the look at the last entry.
    FillSymbolSetList(withUser, true, true, false);
    EXPECT_EQ(withUser.size(), 15u);
    EXPECT_EQ(withUser.back().Name, u"Category Group 1");
}

TEST_F(SemioSetsTest, ShippedLibraryIsNeverListedOrCreditedUnderAnotherSet)
{
    // An older categories file numbers another library from 0 and from 100000, as the shipped
    // library does; only the semio whose picture really is of that library stays in its set.
    LoadLibrary(
        { u"00000000=0=OpenMoji\\color\\1F600.png"_s, u"00000000=1=openmoji/COLOR/1F601.png"_s,
            u"00000000=2=corvale\\dog.png"_s, u"00000000=100000=OpenMoji\\black\\1F600.png"_s,
            u"00000000=3=OpenMojiExtra\\x.png"_s },
        { u"Corvale Symbol Set=0-3,100000"_s, u"Mulberry Symbol Set=0-1"_s,
            u"OpenMoji=0-1,100000"_s, u"Smileys emotion=0-1"_s });
    for (const QString& name : { u"OpenMoji\\color\\1F600.png"_s, u"OpenMoji\\color\\1F601.png"_s,
             u"corvale\\dog.png"_s, u"OpenMoji\\black\\1F600.png"_s })
        Picture(name);

    EXPECT_TRUE(IsOpenMojiSemio(GlobalSemios(), 0));
    EXPECT_TRUE(IsOpenMojiSemio(GlobalSemios(), 1)); // any case, either slash
    EXPECT_FALSE(IsOpenMojiSemio(GlobalSemios(), 2));
    EXPECT_FALSE(IsOpenMojiSemio(GlobalSemios(), 3)); // only the folder itself counts
    EXPECT_FALSE(IsOpenMojiSemio(GlobalSemios(), 7)); // not in the catalogue

    // Corvale was given 0-3 and 100000. Numbers 0, 1 and 100000 have pictures in the OpenMoji
    // folder and are taken out; 2 and 3 remain, since OpenMojiExtra is a different folder.
    EXPECT_EQ(Numbers(u"Corvale Symbol Set"_s), u"2-3");
    // Mulberry held only 0 and 1, so cleaning empties it, and an emptied set category is removed
    // altogether instead of staying with no numbers.
    EXPECT_EQ(KeyWordsInstance().FindKeyword(u"Mulberry Symbol Set"), nullptr);
    EXPECT_EQ(Numbers(u"OpenMoji"_s), u"0-1,100000"); // the library's own categories stay
    EXPECT_EQ(Numbers(u"Smileys emotion"_s), u"0-1");
    // The sets see the cleaned categories, so does the browser's filter list.
    EXPECT_EQ(TSymbolSets::Instance().GetBySymbolSetId(1).GetIds()->GetAsStringRanged(), u"2-3");
    // The library's pictures are on disk too, yet its categories are no symbol sets and bring no
    // entry. Corvale is listed because the picture of its number 2 exists.
    TSymbolSetList present;
    FillSymbolSetList(present, true, false, true);
    EXPECT_EQ(Names(present), QStringList { u"Corvale Symbol Set"_s });

    // Credits: the library's own, with its licence; the other semio keeps its set's credit.
    EXPECT_EQ(GetSemioCopyright(0), GetOpenMojiCopyright());
    EXPECT_EQ(GetSemioCopyright(100000), GetOpenMojiCopyright());
    // Number 2 still belongs to set 1, so it takes that set's credit. Number 42 is in no entry of
    // the catalogue and gets an empty text, not some default credit.
    EXPECT_EQ(GetSemioCopyright(2), GetSymbolSetCopyright(1));
    EXPECT_TRUE(GetSemioCopyright(42).isEmpty());
    EXPECT_TRUE(GetOpenMojiCopyright().contains(u"OpenMoji"));
    EXPECT_TRUE(GetOpenMojiCopyright().contains(u"CC BY-SA 4.0"));

    QString line;
    // The set number 0 adds no credit of a set, so only the library's own follows the heading.
    // Each credit ends with a space, which is why the expected text has one at its end; with set 1
    // the set's credit comes before the library's.
    GetSymbolSetsCopyright(0, false, false, true, line);
    EXPECT_EQ(line, _("Semios:") + u' ' + GetOpenMojiCopyright() + u' ');
    QString both;
    GetSymbolSetsCopyright(1, false, false, true, both);
    EXPECT_EQ(both,
        _("Semios:") + u' ' + GetSymbolSetCopyright(1) + u' ' + GetOpenMojiCopyright() + u' ');
    QString unchanged = u"kept"_s;
    // With set 0 and the three flags off there is nothing to credit, and the caller's text is left
    // as it was: it is neither cleared nor given a bare heading.
    GetSymbolSetsCopyright(0, false, false, false, unchanged);
    EXPECT_EQ(unchanged, u"kept");
}

TEST_F(SemioSetsTest, CleaningTheSetsKeepsTheCategoriesUnchangedFlag)
{
    LoadLibrary({ u"00000000=0=OpenMoji\\color\\1F600.png"_s }, { u"Corvale Symbol Set=0"_s });
    EXPECT_EQ(KeyWordsInstance().FindKeyword(u"Corvale Symbol Set"), nullptr);
    // Loaded from the file and only cleaned: nothing to write back.
    KeyWordsInstance().SetUnChanged();
    KeyWordsInstance().AddKeyword(u"Corvale Symbol Set"_s, CreateIntegerArrayOf({ 0 }));
    // Adding the category counts as a change, so the mark is taken off again right before the
    // cleaning. Otherwise the last check could not tell a change made by the cleaning from the one
    // made by adding. A mark left on after a plain load would make the stop ask about saving the
    // categories.
    KeyWordsInstance().SetUnChanged();
    RemoveOpenMojiFromSymbolSets(KeyWordsInstance(), *GlobalSemios());
    EXPECT_FALSE(KeyWordsInstance().Changed());
}

// ---- custom semios ------------------------------------------------------------------------

namespace {

// Makes a semio with a fresh id, so two with the same name are still different ones. The picture
// is one opaque colour: with full alpha and lossless PNG storage the pixel can be compared exactly
// after it was written and read back.
std::unique_ptr<TCustomSemio> NewCustomSemio(const QString& name, const QString& categories)
{
    auto semio = std::make_unique<TCustomSemio>();
    semio->SetID(TGuoidFactory::NewGuoidString());
    semio->SetSemioName(name);
    semio->SetSemioCategories(categories);
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(qRgba(200, 10, 10, 255));
    semio->SemioPNG() = image;
    return semio;
}

// Type and id are set on the subject before Notify, because the notification itself carries
// neither. The observers have done their work when this returns, so a test can check the catalogue
// on the next line.
void Announce(TChangeType type, const TGuoidString& id)
{
    auto subject = CustomSemioChangeSubject();
    subject->SetChangeType(type);
    subject->SetChangedSemioID(id);
    subject->Notify();
}

} // namespace

TEST_F(SemioSetsTest, CatalogueFollowsAddedUpdatedAndDeletedCustomSemios)
{
    LoadLibrary({ u"00000000=0=a.png"_s }, {});
    TCustomSemios list;
    TCustomSemio& sun = list.Add(NewCustomSemio(u"Sun"_s, u"Weather, Sky"_s));
    // The observer reaches the list through a callback that captures it by reference. The list is
    // declared first and so is destroyed after the observer.
    TSemiosObserver observer([&]() -> TCustomSemios& { return list; });
    observer.AttachToCustomSemioChanges();
    TSemios& semios = *GlobalSemios();

    Announce(ctAdded, sun.ID());
    // The first custom semio gets number 1000000, far above the library's number 0. The catalogue
    // then holds two entries, the custom one at index 1.
    const std::int32_t number = observer.NumberOf(sun.ID());
    ASSERT_EQ(number, 1000000);
    // Kept as a reference on purpose: the later checks after the update and the deletion look at
    // the same entry, which is changed in place and not replaced.
    TSemio& entry = semios.GetSemio(semios.IndexOfId(number));
    EXPECT_EQ(entry.Title, u"Sun");
    EXPECT_FALSE(entry.PoFileTranslation);
    // The file is named after the id and not after the title, so renaming the semio does not move
    // its picture. The folder did not exist before, so storing the picture also made it.
    EXPECT_EQ(entry.FileName,
        SemioCatalogueContext().CustomSemioDir + u'/' + GuoidToHexString(sun.ID()) + u".png"_s);
    EXPECT_TRUE(entry.FileExists());
    EXPECT_EQ(QImage(entry.FullFileName()).pixel(1, 1), qRgba(200, 10, 10, 255));
    // The number goes into the common category and into each one the semio names. The text is
    // split at the comma and the blank after it is dropped, so "Weather, Sky" gives Weather and
    // Sky.
    EXPECT_EQ(Numbers(_("Custom Semios")), u"1000000");
    EXPECT_EQ(Numbers(u"Weather"_s), u"1000000");
    EXPECT_EQ(Numbers(u"Sky"_s), u"1000000");
    EXPECT_GE(TSymbolSets::Instance().GetBySemioSetId(-988).GetIds()->Search(number), 0);

    // Announced again: the same number, no second entry.
    Announce(ctAdded, sun.ID());
    EXPECT_EQ(semios.Count(), 2);

    sun.SetSemioName(QString());
    sun.SetSemioCategories(u"Sky,Night"_s);
    // An update works out the categories anew: Weather loses its only number and disappears, Sky
    // keeps it, Night is made. With an empty name the title falls back to the translated "Custom
    // Semio".
    Announce(ctUpdated, sun.ID());
    EXPECT_EQ(entry.Title, _("Custom Semio"));
    EXPECT_EQ(KeyWordsInstance().FindKeyword(u"Weather"), nullptr);
    EXPECT_EQ(Numbers(u"Night"_s), u"1000000");
    EXPECT_EQ(Numbers(u"Sky"_s), u"1000000");

    // The deletion is announced while the list still holds the semio. The picture file goes, and
    // so do the number's places in the named categories and in set -988; the entry and its place
    // in the common category stay, so the number is not freed.
    Announce(ctDeleted, sun.ID());
    EXPECT_FALSE(QFileInfo::exists(entry.FullFileName()));
    EXPECT_FALSE(entry.FileExists());
    EXPECT_EQ(semios.IndexOfId(number), 1); // the entry stays
    EXPECT_EQ(Numbers(_("Custom Semios")), u"1000000");
    EXPECT_EQ(KeyWordsInstance().FindKeyword(u"Sky"), nullptr);
    EXPECT_LT(TSymbolSets::Instance().GetBySemioSetId(-988).GetIds()->Search(number), 0);

    // Ids the list does not hold are passed over.
    Announce(ctAdded, TGuoidFactory::NewGuoidString());
    Announce(ctDeleted, TGuoidFactory::NewGuoidString());
    EXPECT_EQ(semios.Count(), 2);
}

TEST_F(SemioSetsTest, LoadingAllCustomSemiosNumbersEachOnceAndDetachesOnDestruction)
{
    LoadLibrary({ u"00000000=0=a.png"_s }, {});
    TCustomSemios list;
    TCustomSemio& one = list.Add(NewCustomSemio(u"One"_s, QString()));
    TCustomSemio& two = list.Add(NewCustomSemio(u"Two"_s, QString()));
    {
        // The inner block ends the observer's life before the third semio is added. Loading works
        // before the observer is attached, and the second call finds both ids already numbered:
        // one library entry plus two custom ones makes 3.
        TSemiosObserver observer([&]() -> TCustomSemios& { return list; });
        observer.LoadAllCustomSemios();
        observer.LoadAllCustomSemios();
        EXPECT_EQ(observer.NumberOf(one.ID()), 1000000);
        EXPECT_EQ(observer.NumberOf(two.ID()), 1000001);
        EXPECT_EQ(GlobalSemios()->Count(), 3);
        observer.AttachToCustomSemioChanges();
    }
    // A destroyed observer is no longer told.
    TCustomSemio& three = list.Add(NewCustomSemio(u"Three"_s, QString()));
    Announce(ctAdded, three.ID());
    EXPECT_EQ(GlobalSemios()->Count(), 3);

    // Without a catalogue nothing happens.
    TSemiosObserver observer([&]() -> TCustomSemios& { return list; });
    // The observer is attached while the catalogue is still there and is told after it has gone.
    // It must then give out no number, and NumberOf answers -1 for an id it does not know.
    observer.AttachToCustomSemioChanges();
    SetGlobalSemios(nullptr);
    Announce(ctAdded, three.ID());
    EXPECT_EQ(observer.NumberOf(three.ID()), -1);
}

// At the program's end the function statics go in reverse order of their making: an observer
// kept in a static made before the change subject outlives the subject, and its detach must not
// touch the freed subject. Run in a fresh process so that the subject is made after the observer.
TEST(SemiosObserverDeathTest, ObserverOutlivingTheChangeSubjectEndsTheProgramCleanly)
{
    // In this style the test program is started again for the statement below, instead of being
    // forked with the statics that earlier tests have already made. The order in which the statics
    // are made depends on that.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The static pointer is made empty before the attach call asks for the subject, so the subject
    // is freed first at exit. std::exit runs the destructors of statics, which a quick exit would
    // skip. The empty pattern accepts whatever is printed; only the exit code 0 counts.
    EXPECT_EXIT(
        {
            static std::unique_ptr<TSemiosObserver> observer;
            observer = std::make_unique<TSemiosObserver>();
            observer->AttachToCustomSemioChanges();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// ---- start-up ------------------------------------------------------------------------------

TEST_F(SemioSetsTest, StartUpLoadsTheLibraryOrGoesOnWithAnEmptyCatalogue)
{
    TCustomSemios list;
    list.Add(NewCustomSemio(u"Drawn"_s, QString()));
    const auto provider = [&]() -> TCustomSemios& { return list; };

    TSemioStartupPaths paths;
    paths.SemioListFile = FDir.filePath(u"missing/SemioList.txt"_s);
    paths.SemioDir = FDir.filePath(u"png"_s);
    paths.CustomSemioDir = FDir.filePath(u"custom"_s);
    QString message;
    // A missing list file gives false and a message naming the file and its folder, but the
    // catalogue is made all the same and takes the custom semio. Callers can therefore use
    // GlobalSemios after a failed start, and have to stop it as after a good one.
    EXPECT_FALSE(StartSemioCatalogue(paths, nullptr, message, provider));
    EXPECT_TRUE(message.contains(paths.SemioListFile)) << message.toStdString();
    EXPECT_TRUE(message.contains(FDir.filePath(u"missing"_s)));
    ASSERT_NE(GlobalSemios(), nullptr);
    EXPECT_EQ(GlobalSemios()->Count(), 1); // the custom semio only
    StopSemioCatalogue();
    EXPECT_EQ(GlobalSemios(), nullptr);

    paths.SemioListFile = FDir.filePath(u"SemioList.txt"_s);
    WriteTextFileLines(paths.SemioListFile,
        { u"[HEADER]"_s, u"version=17.0.0.0"_s, u"[SEMIOS]"_s,
            u"00000000=0=OpenMoji\\color\\1F600.png"_s,
            u"00000000=100000=OpenMoji\\black\\1F600.png"_s });
    paths.CategoriesFile = FDir.filePath(u"Categories.txt"_s);
    WriteTextFileLines(paths.CategoriesFile, { u"OpenMoji=0,100000"_s, u"Secret=100000"_s });
    paths.HiddenCategories = u"Secret"_s;
    // The same message variable is used again, so the check below also shows that a successful
    // start leaves no old text in it. The count of 3 is two library entries and the custom one.
    ASSERT_TRUE(StartSemioCatalogue(paths, nullptr, message, provider)) << message.toStdString();
    EXPECT_TRUE(message.isEmpty());
    TSemios& semios = *GlobalSemios();
    EXPECT_EQ(semios.Count(), 3);
    EXPECT_EQ(SemioListVersion(), u"17.0.0.0");
    EXPECT_TRUE(semios.GetSemio(semios.IndexOfId(100000)).HideCat);
    EXPECT_EQ(SemioCatalogueContext().SemioDir, paths.SemioDir);

    // The started catalogue follows custom semio changes.
    TCustomSemio& later = list.Add(NewCustomSemio(u"Later"_s, QString()));
    // No observer is made in this test: the start itself has attached one that uses the provider.
    // The provider's list must therefore live until StopSemioCatalogue.
    Announce(ctAdded, later.ID());
    EXPECT_EQ(semios.Count(), 4);
    StopSemioCatalogue();
}

TEST_F(SemioSetsTest, StoppingKeepsTheHiddenSemiosTheUserChanged)
{
    TMemorySemioStore store;
    TSemioStartupPaths paths;
    paths.SemioListFile = FDir.filePath(u"SemioList.txt"_s);
    paths.SemioDir = FDir.filePath(u"png"_s);
    WriteTextFileLines(paths.SemioListFile, { u"[SEMIOS]"_s, u"0=1=a.png"_s, u"0=2=b.png"_s });
    Hidden(store) = u"1"_s;
    TCustomSemios none;
    QString message;
    ASSERT_TRUE(
        StartSemioCatalogue(paths, &store, message, [&]() -> TCustomSemios& { return none; }));
    // The stored value holds numbers, while GetSemio takes an index. Number 1 is the first entry,
    // so the stored text 1 hides index 0.
    EXPECT_TRUE(GlobalSemios()->GetSemio(0).HidePic);

    // Unchanged: nothing is written.
    store.Values.clear();
    StopSemioCatalogue();
    EXPECT_TRUE(store.Values.empty());
    EXPECT_FALSE(store.Favourites);
    EXPECT_TRUE(store.Translations.empty());

    Hidden(store) = u"1"_s;
    ASSERT_TRUE(
        StartSemioCatalogue(paths, &store, message, [&]() -> TCustomSemios& { return none; }));
    // Index 1 is number 2, which joins the stored number 1 to give 1-2. HidePic is set directly on
    // the entry, so the mark that there is something to save is set beside it.
    GlobalSemios()->GetSemio(1).HidePic = true;
    GlobalSemios()->HiddenSemiosChanged = true;
    StopSemioCatalogue();
    EXPECT_EQ(Hidden(store), u"1-2");
}

// What the user changed in the library is there again at the next start: favourites, own
// titles, categories and background points.
TEST_F(SemioSetsTest, StoppingKeepsEveryChangeOfTheUser)
{
    TMemorySemioStore store;
    TSemioStartupPaths paths;
    paths.SemioListFile = FDir.filePath(u"SemioList.txt"_s);
    paths.CategoriesFile = FDir.filePath(u"Categories.txt"_s);
    paths.BackgroundFile = FDir.filePath(u"SemioBackground.txt"_s);
    paths.SemioDir = FDir.filePath(u"png"_s);
    WriteTextFileLines(paths.SemioListFile, { u"[SEMIOS]"_s, u"0=1=a.png"_s, u"0=2=b.png"_s });
    WriteTextFileLines(paths.CategoriesFile, { u"animals=1"_s });
    TCustomSemios none;
    // The categories and background information are emptied before each start, so what the checks
    // find there was read back and not left in memory. The ASSERT inside leaves only the lambda,
    // not the test.
    const auto start = [&] {
        SemioBackgroundInfosInstance().Clear();
        KeyWordsInstance().Clear();
        QString message;
        ASSERT_TRUE(StartSemioCatalogue(paths, &store, message, [&]() -> TCustomSemios& {
            return none;
        })) << message.toStdString();
    };

    start();
    // Loading is no change: nothing is written, and the question is not asked.
    StopSemioCatalogue([](const QString&) -> bool {
        ADD_FAILURE() << "asked without a change";
        return false;
    });
    EXPECT_FALSE(store.Favourites);
    EXPECT_TRUE(store.Translations.empty());
    EXPECT_FALSE(QFileInfo::exists(paths.BackgroundFile));

    start();
    IIntegerArrayRef two = CreateIntegerArray();
    two->Add(2);
    FavouritesKeyword().Integers()->Add(2);
    // The number was added straight to the array behind the keyword, so the change is marked by
    // hand.
    FavouritesKeyword().SetChanged(true);
    // The first argument is the semio's number and not its index: index 1 would be number 2, but
    // the title is found at number 1 after the next start.
    GlobalSemios()->ChangeCustomTranslationTitle(1, u"My dog"_s);
    KeyWordsInstance().AddKeyword(u"plants"_s, two);
    TSemioBackgroundInfo fill;
    fill.FillLocations = { QPoint(3, 4) };
    fill.FillTolerance = 20;
    SemioBackgroundInfosInstance().SetSemioBackgroundInfo(2, fill);
    QString asked;
    StopSemioCatalogue([&](const QString& question) {
        asked = question;
        return true;
    });
    EXPECT_EQ(asked, u"Do you want to save the Categories?");

    start();
    EXPECT_EQ(FavouritesKeyword().Integers()->GetAsStringRanged(), u"2");
    EXPECT_EQ(GlobalSemios()->GetSemio(GlobalSemios()->IndexOfId(1)).Title, u"My dog");
    EXPECT_EQ(Numbers(u"plants"_s), u"2");
    EXPECT_EQ(Numbers(u"animals"_s), u"1");
    EXPECT_EQ(SemioBackgroundInfosInstance().GetSemioBackgroundInfo(2).FillLocations,
        std::vector<QPoint> { QPoint(3, 4) });
    TFastKeyValuesSS stored;
    ASSERT_TRUE(store.GetCustomTranslations(u"en"_s, stored));
    EXPECT_EQ(stored.GetValues(u"_type_"_s), u"customtranslation");
    EXPECT_EQ(stored.GetValues(u"_target_"_s), u"en");

    // Answering No keeps the file as it was.
    KeyWordsInstance().DeleteKeyword(u"plants"_s);
    // The deletion exists only in memory. With No the file still lists plants, and the next start,
    // which empties the categories first, reads it again.
    StopSemioCatalogue([](const QString&) { return false; });
    start();
    EXPECT_EQ(Numbers(u"plants"_s), u"2");
    StopSemioCatalogue();
}

// A damaged stored value of the hidden semios is skipped: the library loads and shows all.
TEST_F(SemioSetsTest, DamagedHiddenSemiosLeaveTheLibraryLoaded)
{
    TSemioStartupPaths paths;
    paths.SemioListFile = FDir.filePath(u"SemioList.txt"_s);
    paths.SemioDir = FDir.filePath(u"png"_s);
    WriteTextFileLines(paths.SemioListFile, { u"[SEMIOS]"_s, u"0=1=a.png"_s, u"0=2=b.png"_s });
    TCustomSemios none;
    // The first two values hold numbers beyond 2147483647, the largest a signed 32-bit number can
    // take. The third fits, but its range spans two billion numbers. All three also cover number
    // 1, so index 0 staying visible shows that the whole value is dropped and not just its bad
    // part.
    for (const QString& damaged : { u"0-99999999999"_s, u"1,3000000000"_s, u"0-2000000000"_s }) {
        SCOPED_TRACE(damaged.toStdString());
        TMemorySemioStore store;
        Hidden(store) = damaged;
        QString message;
        EXPECT_TRUE(StartSemioCatalogue(paths, &store, message, [&]() -> TCustomSemios& {
            return none;
        })) << message.toStdString();
        ASSERT_EQ(GlobalSemios()->Count(), 2);
        EXPECT_FALSE(GlobalSemios()->GetSemio(0).HidePic);
        StopSemioCatalogue();
    }
}

// With ORDANIX_SHIPPED_BIN set to a program folder holding the shipped library (see
// scripts/fetch-openmoji.sh): the real library starts, and every one of its semios is its own.
TEST_F(SemioSetsTest, ShippedLibraryStartsAndBelongsToNoBuiltInSet)
{
    const QString bin = qEnvironmentVariable("ORDANIX_SHIPPED_BIN");
    if (bin.isEmpty())
        GTEST_SKIP() << "ORDANIX_SHIPPED_BIN not set";
    TSemioStartupPaths paths;
    paths.SemioListFile = bin + u"/SemioList.txt"_s;
    paths.CategoriesFile = bin + u"/Categories.txt"_s;
    paths.SemioDir = bin + u"/png"_s;
    TCustomSemios none;
    QString message;
    ASSERT_TRUE(StartSemioCatalogue(paths, nullptr, message, [&]() -> TCustomSemios& {
        return none;
    })) << message.toStdString();
    const TSemios& semios = *GlobalSemios();
    // Guards the loop below, which would pass without checking anything if the catalogue were
    // empty.
    ASSERT_GT(semios.Count(), 1000);
    for (int i = 0; i < semios.Count(); ++i) {
        ASSERT_TRUE(IsOpenMojiFileName(semios[i].FileName)) << semios[i].FileName.toStdString();
        ASSERT_EQ(GetSemioCopyright(semios[i].Id), GetOpenMojiCopyright());
    }
    // The OpenMoji category must hold as many numbers as the catalogue has entries, so none was
    // lost when the set categories were cleaned.
    EXPECT_EQ(KeyWordsInstance().FindValues(u"OpenMoji")->GetCount(), semios.Count());
    TSymbolSetList present;
    FillSymbolSetList(present, true, true, true);
    EXPECT_TRUE(present.empty()) << Names(present).join(u',').toStdString();
    StopSemioCatalogue();
}

// Semios of the sets whose pictures need a gentler fill start with that set's tolerance.
TEST_F(SemioSetsTest, TheSetsDefaultFillTolerancesReachTheBackgroundInformation)
{
    LoadLibrary({ u"00000000=1=Corvale\\a.png"_s, u"00000000=2=Semiogenda\\b.png"_s,
                    u"00000000=3=Arasaac\\c.png"_s, u"00000000=4=other\\d.png"_s },
        { u"Corvale Symbol Set=1"_s, u"Semiogenda Symbol Set=2"_s, u"ARASAAC Symbol Set=3"_s });
    // Reset emptied this instance and only LoadLibrary has run since, so the tolerances were set
    // by loading the catalogue. Number 4 is in no category and shows the value used without a set,
    // 160, which is also what ARASAAC's number 3 has.
    const TSemioBackgroundInfos& backgrounds = SemioBackgroundInfosInstance();
    EXPECT_EQ(backgrounds.GetSemioBackgroundInfo(1).FillTolerance, 50);
    EXPECT_EQ(backgrounds.GetSemioBackgroundInfo(2).FillTolerance, 10);
    EXPECT_EQ(backgrounds.GetSemioBackgroundInfo(3).FillTolerance, 160);
    EXPECT_EQ(backgrounds.GetSemioBackgroundInfo(4).FillTolerance, 160);
}

// A start that imports the program's older version takes its user package file over as the
// user semios; another start leaves the stored user semios alone.
TEST_F(SemioSetsTest, TheOlderVersionsUserPackageBecomesTheUserSemios)
{
    TSemioStartupPaths paths;
    paths.SemioListFile = FDir.filePath(u"SemioList.txt"_s);
    WriteTextFileLines(paths.SemioListFile,
        { u"[HEADER]"_s, u"version=17.0.0.0"_s, u"[SEMIOS]"_s, u"00000000=1=a.png"_s });
    paths.SemioDir = FDir.filePath(u"png"_s);
    paths.CustomSemioDir = FDir.filePath(u"custom"_s);
    const QString older = FDir.filePath(u"semiolistuser.package"_s);
    TMemorySemioStore store;
    {
        TSemioPackage user;
        user.Clear();
        user.SetPackageVersion(u"1.0.0.0"_s);
        TTranslationString t;
        t.SetName(u"user"_s, u"Grandma"_s);
        user.AddSemio(1000000, u"/home/me/grandma.png"_s, t.AsString(), false);
        // Saves the package to the file alone: the first pass below finds no SemioPackageUser in
        // the store, although the store was handed over here.
        user.Save(psFile, older, false, &store);
    }
    TCustomSemios none;
    const auto provider = [&]() -> TCustomSemios& { return none; };
    // The order matters, since both passes share one store. The import leaves SemioPackageUser
    // there, so the pass without an import has to come first to find neither that value nor number
    // 1000000.
    for (const bool importing : { false, true }) {
        SCOPED_TRACE(importing);
        paths.OlderVersionUserPackage = importing ? older : QString();
        QString message;
        ASSERT_TRUE(StartSemioCatalogue(paths, &store, message, provider)) << message.toStdString();
        EXPECT_EQ(GlobalSemios()->IndexOfId(1000000) >= 0, importing);
        EXPECT_EQ(store.GetText(u"SemioPackageUser"_s, false).has_value(), importing);
        StopSemioCatalogue();
    }
}
