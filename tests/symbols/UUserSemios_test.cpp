/*
 * Checks the model behind a user's own pictures: it loads a stored package, adds the pictures of a
 * folder, edits names and categories, and saves. Saving writes the package to the text store and
 * also registers the pictures and their categories in the catalogue and the keywords. The fixture
 * supplies all of these in memory and the folders in a temporary directory. Tests usually load
 * before adding, so that stored items and their numbers are known, and build a second model to see
 * what was really stored.
 */
#include "source/symbols/UUserSemios.h"

#include "platform/base/UException.h"
#include "source/symbols/UKeywords.h"
#include "source/symbols/USemios.h"
#include "tests/symbols/ImportFixtures.h"
#include "tests/symbols/PictureFixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using fixtures::WritePhoto;
using fixtures::WritePicture;

namespace {

// Owns everything that FContext points to, so a model built from it must not outlive the test. The
// picture folders are created below the temporary directory as each test needs them.
class UserSemiosTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The catalogue context is shared by the whole program; it is copied before the change and
        // written back in TearDown.
        FSavedContext = SemioCatalogueContext();
        SemioCatalogueContext().SemioDir = Path(u"library"_s);
        QDir().mkpath(Path(u"library"_s));
        QDir().mkpath(Path(u"User Semios"_s));
        FContext.Semios = &FSemios;
        FContext.Store = &FStore;
        FContext.KeyWords = &FKeyWords;
        FContext.UserSemioDir = Path(u"User Semios"_s);
        FContext.AdminSemioDir = Path(u"library"_s);
        // Network paths are recognised by two leading slashes, which lets a test treat the
        // temporary folder as local without a real network.
        FContext.IsNetworkPath = [](const QString& path) { return path.startsWith(u"//"_s); };
    }
    void TearDown() override { SemioCatalogueContext() = FSavedContext; }

    QString Path(const QString& relative) const { return FDir.path() + u'/' + relative; }

    QTemporaryDir FDir;
    TSemioCatalogueContext FSavedContext;
    TSemios FSemios;
    fixtures::TMemoryTextStore FStore;
    TKeyWords FKeyWords;
    TUserSemiosContext FContext;
};

} // namespace

TEST_F(UserSemiosTest, AddingAFolderNamesPhotosOnlyAndCountsNewFilesOnce)
{
    WritePicture(Path(u"pics/a.png"_s));
    // One picture lies in a subfolder and has an upper-case extension; both must be found, while
    // the text file is not counted.
    WritePicture(Path(u"pics/sub/b.GIF"_s));
    WritePhoto(Path(u"pics/beach.jpg"_s), u"Holiday"_s);
    fixtures::WriteBytes(Path(u"pics/notes.txt"_s), "not a picture");

    TUserSemiosModel model(FContext, false);
    model.Load();
    // The second argument is the category group: 3 adds "Category Group 3" to each new item, and
    // 0, used in other tests, adds no such category.
    const TUserSemiosAddResult first = model.AddFolder(Path(u"pics"_s), 3);
    EXPECT_FALSE(first.LibraryFolder);
    EXPECT_EQ(first.Found, 3);
    EXPECT_EQ(first.Added, 3);
    ASSERT_EQ(model.Count(), 3);
    // Sorted by path; outside portable mode the stored name is the whole path.
    EXPECT_EQ(model.StoredFileName(0), Path(u"pics/a.png"_s));
    EXPECT_EQ(model.StoredFileName(1), Path(u"pics/beach.jpg"_s));
    EXPECT_EQ(model.StoredFileName(2), Path(u"pics/sub/b.GIF"_s));
    // A PNG keeps no name (the catalogue names it after its file); a photo its bare name and
    // its subject as a category, then the group's category.
    EXPECT_EQ(model.Name(0), QString());
    EXPECT_EQ(model.Categories(0), QStringList({ u"Category Group 3"_s }));
    EXPECT_EQ(model.Name(1), u"beach");
    EXPECT_EQ(
        model.Categories(1), QStringList({ u"User Semios/Holiday"_s, u"Category Group 3"_s }));

    // All three files are found again, but they are already in the package, so none is added and
    // the earlier names and categories stay.
    const TUserSemiosAddResult second = model.AddFolder(Path(u"pics"_s), 0);
    EXPECT_EQ(second.Found, 3);
    EXPECT_EQ(second.Added, 0);
    EXPECT_EQ(model.Count(), 3);
}

TEST_F(UserSemiosTest, NumbersSkipThoseThePackageUses)
{
    const std::int32_t first = FSemios.NewUserId();
    // A package line is the number, the file and the name, separated by equals signs. These two
    // numbers are taken in the package only; the catalogue in FSemios has not heard of them.
    FStore.Values[{ u"SemioPackageUser"_s, false }]
        = u"[Header]\r\nVersion=1.0.0.0\r\n[Semios]\r\n"_s + QString::number(first)
        + u"=/x/one.png=\r\n"_s + QString::number(first + 1) + u"=/x/two.png=\r\n"_s;
    WritePicture(Path(u"pics/a.png"_s));
    WritePhoto(Path(u"pics/b.jpg"_s), QString());
    TUserSemiosModel model(FContext, false);
    model.Load();
    ASSERT_EQ(model.Count(), 2);
    model.AddFolder(Path(u"pics"_s), 0);
    ASSERT_EQ(model.Count(), 4);
    // Asking the catalogue alone could give a number that is already stored. The new items must
    // follow the two loaded ones, so they get first + 2 and first + 3.
    EXPECT_EQ(model.Package().Items()[2].Nr, first + 2);
    EXPECT_EQ(model.Package().Items()[3].Nr, first + 3);
}

TEST_F(UserSemiosTest, FoldersThatAreRefused)
{
    // The folder holds a real picture, so a count of 0 afterwards comes from the refusal and not
    // from an empty folder. The trailing slash in the call must not hide that it is the same
    // folder.
    WritePicture(Path(u"library/lib.png"_s));
    TUserSemiosModel model(FContext, false);
    model.Load();
    // The administrator's semio folder is the library's own: nothing is looked at.
    const TUserSemiosAddResult library = model.AddFolder(Path(u"library/"_s), 0);
    EXPECT_TRUE(library.LibraryFolder);
    EXPECT_EQ(model.Count(), 0);

    // Network semios come from network folders only, unless the program runs for developers.
    WritePicture(Path(u"pics/a.png"_s));
    // The second constructor argument makes this a model for network semios, for which a local
    // folder throws and leaves the package empty.
    TUserSemiosModel network(FContext, true);
    network.Load();
    EXPECT_THROW(network.AddFolder(Path(u"pics"_s), 0), Exception);
    EXPECT_EQ(network.Count(), 0);
    FContext.Developer = true;
    TUserSemiosModel developer(FContext, true);
    developer.Load();
    EXPECT_EQ(developer.AddFolder(Path(u"pics"_s), 0).Added, 1);
}

TEST_F(UserSemiosTest, PortableNamesAreBelowTheUserSemioFolder)
{
    FContext.Portable = true;
    WritePicture(Path(u"User Semios/farm/cow.png"_s));
    TUserSemiosModel model(FContext, false);
    model.Load();
    model.AddFolder(Path(u"User Semios"_s), 0);
    ASSERT_EQ(model.Count(), 1);
    // In portable mode the stored name is relative to the user semio folder, so the package still
    // fits when that folder moves. ImageFile joins the two again.
    EXPECT_EQ(model.StoredFileName(0), u"farm/cow.png");
    EXPECT_EQ(QDir::cleanPath(model.ImageFile(0)), Path(u"User Semios/farm/cow.png"_s));
    EXPECT_TRUE(model.UnreadableFiles().isEmpty());
}

TEST_F(UserSemiosTest, DeletingRowsKeepsTheOthersInOrder)
{
    for (int i = 1; i <= 6; ++i)
        WritePicture(Path(u"pics/%1.png"_s.arg(i)));
    TUserSemiosModel model(FContext, false);
    model.AddFolder(Path(u"pics"_s), 0);
    // Rows count from 0 and refer to the list before the deletion, so 5.png and 2.png go. If row 1
    // went first and 4 were then applied to the shortened list, 6.png would be lost instead.
    model.DeleteRows({ 4, 1 });
    QStringList left;
    for (int row = 0; row < model.Count(); ++row)
        left << QFileInfo(model.StoredFileName(row)).fileName();
    EXPECT_EQ(left, QStringList({ u"1.png"_s, u"3.png"_s, u"4.png"_s, u"6.png"_s }));
}

TEST_F(UserSemiosTest, CategoriesAreAddedOnceAndRemovedWhereListed)
{
    for (const char* name : { "a.png", "b.png", "c.png" })
        WritePicture(Path(u"pics/"_s + QString::fromLatin1(name)));
    TUserSemiosModel model(FContext, false);
    model.AddFolder(Path(u"pics"_s), 0);
    model.SetItem(0, u"Apple"_s, { u"Fruit"_s, u"Red round"_s });
    // Row 0 already has Fruit and keeps its list and order unchanged; row 1 had no category and
    // gets it.
    model.AddCategory({ 0, 1 }, u"Fruit"_s);
    EXPECT_EQ(model.Categories(0), QStringList({ u"Fruit"_s, u"Red round"_s }));
    EXPECT_EQ(model.Categories(1), QStringList({ u"Fruit"_s }));
    EXPECT_EQ(model.Name(0), u"Apple");
    // The categories of several rows are joined without duplicates: Fruit is in two rows but
    // appears once, and row 2 adds nothing.
    EXPECT_EQ(model.CategoriesOf({ 0, 1, 2 }), QStringList({ u"Fruit"_s, u"Red round"_s }));
    // Row 2 does not have the category; that is no error, so a mixed selection can be passed as it
    // is.
    model.RemoveCategory({ 0, 1, 2 }, u"Fruit"_s);
    EXPECT_EQ(model.Categories(0), QStringList({ u"Red round"_s }));
    EXPECT_TRUE(model.Categories(1).isEmpty());
}

TEST_F(UserSemiosTest, SavingAppliesThePackageAndAnUnreadablePackageStartsEmpty)
{
    // A stored package without a version (its lines unreadable) still gets one, so that it
    // can be stored again.
    FStore.Values[{ u"SemioPackageUser"_s, false }] = u"[Header]\r\n[Semios]\r\nbroken"_s;
    WritePicture(Path(u"pics/cow.png"_s));
    fixtures::WriteBytes(Path(u"pics/broken.png"_s), "not a png");
    // Emptied so that the check at the end proves that working with the model fills in the folder.
    SemioCatalogueContext().UserSemioDir.clear();

    TUserSemiosModel model(FContext, false);
    model.Load();
    EXPECT_EQ(model.Count(), 0);
    EXPECT_EQ(model.Package().GetPackageVersion(), u"1.0.0.0");
    model.AddFolder(Path(u"pics"_s), 0);
    // Rows are sorted by path, so broken.png is row 0 and cow.png is row 1, the one renamed here.
    model.SetItem(1, u"Daisy"_s, { u"Farm"_s });
    EXPECT_EQ(model.UnreadableFiles(), QStringList({ Path(u"pics/broken.png"_s) }));
    // Clears the flag first, because Save registers categories and must still not leave the
    // keywords marked as changed.
    FKeyWords.SetUnChanged();
    model.Save();

    EXPECT_TRUE(FStore.Values.count({ u"SemioPackageUser"_s, false }));
    const int index = FSemios.IndexOfTitle(u"Daisy"_s);
    ASSERT_GE(index, 0);
    EXPECT_EQ(FKeyWords.FindValues(u"Farm"_s)->GetCount(), 1);
    // Both pictures are under the general category, the unreadable one included; only the cow is
    // under Farm.
    EXPECT_EQ(FKeyWords.FindValues(u"User Semios"_s)->GetCount(), 2);
    EXPECT_FALSE(FKeyWords.Changed());
    EXPECT_EQ(SemioCatalogueContext().UserSemioDir, Path(u"User Semios"_s));

    // The stored package comes back with the rename.
    TUserSemiosModel again(FContext, false);
    again.Load();
    ASSERT_EQ(again.Count(), 2);
    EXPECT_EQ(again.Name(1), u"Daisy");
}

TEST_F(UserSemiosTest, ControlCharactersNeitherStopAFolderNorSplitANameOrCategory)
{
    // A subject with a tab and a line break, a file name with a line separator, and files
    // whose names a package cannot keep (read back, they would vanish or break the text).
    WritePhoto(Path(u"pics/a.jpg"_s), u"Holiday\tBeach\r\nSea"_s);
    WritePhoto(Path(u"pics/new\u2028line\u0085.jpg"_s), QString());
    WritePicture(Path(u"pics/eq=ual.png"_s));
    WritePicture(Path(u"pics/line\nbreak.png"_s));
    WritePicture(Path(u"pics/tab\there.png"_s));
    WritePicture(Path(u"pics/z.png"_s));

    TUserSemiosModel model(FContext, false);
    model.Load();
    const TUserSemiosAddResult added = model.AddFolder(Path(u"pics"_s), 0);
    // Three of the six files are skipped: an equals sign would be taken for the separator in a
    // package line, and the names with a line break or a tab are refused too. The name with U+2028
    // is accepted.
    EXPECT_EQ(added.Added, 3);
    ASSERT_EQ(model.Count(), 3);
    EXPECT_EQ(model.Name(0), u"a"_s);
    // A run of control characters becomes one space, so CR LF does not leave two: "Holiday",
    // "Beach" and "Sea" remain one category.
    EXPECT_EQ(model.Categories(0), QStringList({ u"User Semios/Holiday Beach Sea"_s }));
    // The line separator turns into a space, and the U+0085 at the end disappears instead of
    // leaving a trailing space.
    EXPECT_EQ(model.Name(1), u"new line"_s);
    EXPECT_EQ(model.StoredFileName(2), Path(u"pics/z.png"_s));

    // Stored and read again, nothing is lost.
    model.Save();
    TUserSemiosModel again(FContext, false);
    again.Load();
    ASSERT_EQ(again.Count(), 3);
    EXPECT_EQ(again.Categories(0), QStringList({ u"User Semios/Holiday Beach Sea"_s }));
    EXPECT_EQ(again.Name(1), u"new line"_s);
}
