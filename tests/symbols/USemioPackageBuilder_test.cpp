/*
 * Exercises the making of an update package from pictures the catalogue does not list yet, up to
 * merging that package into the catalogue. A temporary folder holds a list of three semios and a
 * picture folder. A builder reads the list, Clear starts an empty package, FindNewSemios fills it
 * and Save puts it in an in-memory text store. MergeSemioPackage then reads from that same store,
 * so the store is what links building and merging.
 */
#include "source/symbols/USemioPackageBuilder.h"

#include "platform/base/UException.h"
#include "source/symbols/UKeywords.h"
#include "source/symbols/USemios.h"
#include "tests/symbols/ImportFixtures.h"
#include "tests/symbols/PictureFixtures.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

class PackageBuilderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The context is shared by all tests in the process, so it is copied before the next line
        // changes it.
        FSavedContext = SemioCatalogueContext();
        SemioCatalogueContext().SemioDir = Path(u"png"_s);
        TSemios list;
        // The numbers leave two ranges to count on from: 5 is the highest low number, 2000003 the
        // highest high one. The listed names use backslashes although the files are written with
        // slashes; if the two forms did not meet, a/one.png would wrongly count as new.
        list.AddSemio(0, u"one"_s, u"a\\one.png"_s, true, 0);
        list.AddSemio(5, u"b"_s, u"b.png"_s, true, 0);
        list.AddSemio(2000003, u"x"_s, u"ext\\x.jpg"_s, true, 0);
        SaveSemioList(list, Path(u"SemioList.txt"_s), u"1.0.0.7"_s);
        // The first two are in the list already, so only the three under new can be found. The
        // capitals in D.SVG check that the extension is compared without regard to case.
        for (const char* file : { "a/one.png", "b.png", "new/c.png", "new/D.SVG", "new/e.emf" })
            fixtures::WritePicture(Path(u"png/"_s + QString::fromLatin1(file)));
        fixtures::WriteBytes(Path(u"png/new/notes.txt"_s), "text");
        fixtures::WriteBytes(Path(u"png/new/photo.jpeg"_s), "jpeg is not looked for");
    }
    // Google Test also calls this after a failed ASSERT, so a broken test does not leave its
    // folder in the context for the next one.
    void TearDown() override { SemioCatalogueContext() = FSavedContext; }

    QString Path(const QString& relative) const { return FDir.path() + u'/' + relative; }
    // A fresh builder on the same store and list: what a second builder knows of the first can
    // only have come through a Save.
    TSemioPackageBuilder Builder()
    {
        return TSemioPackageBuilder(&FStore, Path(u"SemioList.txt"_s), Path(u"png"_s));
    }

    QTemporaryDir FDir;
    TSemioCatalogueContext FSavedContext;
    fixtures::TMemoryTextStore FStore;
};

} // namespace

TEST_F(PackageBuilderTest, NewPicturesAreNumberedInTheRangeOfTheirSet)
{
    TSemioPackageBuilder builder = Builder();
    builder.ReadSemioList();
    EXPECT_EQ(builder.Version(), u"1.0.0.7");
    EXPECT_EQ(builder.SemioListCount(), 3);
    // Reading the list does not start a package; without Clear there is nothing to add to.
    EXPECT_THROW(builder.FindNewSemios(64, u"Set64"_s, u"en"_s), Exception); // not active

    builder.Clear();
    const TPackageBuilderResult library = builder.FindNewSemios(64, u"Set64"_s, u"en"_s);
    EXPECT_EQ(library.Found, 3);
    EXPECT_EQ(library.Added, 3);
    ASSERT_EQ(builder.Count(), 3);
    EXPECT_EQ(builder.Item(0).FileName, u"new\\c.png");
    EXPECT_EQ(builder.Item(1).FileName, u"new\\D.SVG");
    EXPECT_EQ(builder.Item(0).Nr, 6); // after the highest library number
    // Three pictures counted on from 5 get 6, 7 and 8; the high number 2000003 in the list plays
    // no part for this set.
    EXPECT_EQ(builder.Item(2).Nr, 8);
    // New items carry only the set's category; their names come from their files later.
    EXPECT_EQ(builder.Name(0, u"en"_s), QString());
    EXPECT_EQ(builder.Categories(0, u"en"_s), u"Set64");
    // Found again, added no more.
    EXPECT_EQ(builder.FindNewSemios(64, u"Set64"_s, u"en"_s).Added, 0);

    // The same pictures under set 128 are numbered from the other range: 2000003 is the highest
    // there, so the first becomes 2000004.
    TSemioPackageBuilder external = Builder();
    external.ReadSemioList();
    external.Clear();
    external.FindNewSemios(128, u"Sign Language Spanish"_s, u"en"_s);
    ASSERT_EQ(external.Count(), 3);
    EXPECT_EQ(external.Item(0).Nr, 2000004);
}

TEST_F(PackageBuilderTest, SavingRaisesTheLastVersionPartEachTime)
{
    TSemioPackageBuilder builder = Builder();
    builder.Open();
    EXPECT_FALSE(builder.Active()); // nothing stored yet
    builder.Clear();
    // A part that is no number becomes 0, so 1.0.x.0 is kept as 1.0.0.0.
    builder.SetVersionParts({ u"1"_s, u"0"_s, u"x"_s, u"0"_s });
    EXPECT_EQ(builder.Package().GetPackageVersion(), u"1.0.0.0");
    // Save raises the last part before it returns the parts, so the first save already gives 1 and
    // not 0.
    EXPECT_EQ(builder.Save()[3], u"1");
    EXPECT_EQ(builder.Save()[3], u"2");
    EXPECT_EQ(builder.Package().GetPackageVersion(), u"1.0.0.2");

    TSemioPackageBuilder reopened = Builder();
    reopened.Open();
    EXPECT_TRUE(reopened.Active());
    EXPECT_EQ(reopened.Package().GetPackageVersion(), u"1.0.0.2");

    // A version of three parts shows as 1.0.0.0.
    FStore.Values[{ u"SemioPackageFile"_s, false }]
        = u"[Header]\r\nVersion=3.2.1\r\n[Semios]\r\n"_s;
    TSemioPackageBuilder three = Builder();
    three.Open();
    ASSERT_TRUE(three.Active());
    const std::array<QString, 4> parts = three.VersionParts();
    // The stored 3.2.1 is not padded to four parts: none of its numbers survive in what is shown.
    EXPECT_EQ(
        QStringList(parts.begin(), parts.end()), QStringList({ u"1"_s, u"0"_s, u"0"_s, u"0"_s }));
}

TEST_F(PackageBuilderTest, CategoriesPerLanguageOfTheSelectedRows)
{
    TSemioPackageBuilder builder = Builder();
    builder.ReadSemioList();
    builder.Clear();
    builder.FindNewSemios(64, u"Set64"_s, u"en"_s);
    builder.SetItem(0, u"en"_s, u"cat"_s, u"Set64,Animals"_s);
    // Row 0 has Animals already and must not get it twice; row 1 had only Set64 and gets it
    // appended.
    builder.AddCategory({ 0, 1 }, u"en"_s, u"Animals"_s);
    EXPECT_EQ(builder.Categories(0, u"en"_s), u"Set64,Animals");
    EXPECT_EQ(builder.Categories(1, u"en"_s), u"Set64,Animals");
    EXPECT_EQ(builder.Name(0, u"en"_s), u"cat");
    // Rows are chosen by index: row 1 is not in the list and keeps Set64, while row 2 loses its
    // only category and ends up empty.
    builder.RemoveCategory({ 0, 2 }, u"en"_s, u"Set64"_s);
    EXPECT_EQ(builder.Categories(0, u"en"_s), u"Animals");
    EXPECT_EQ(builder.Categories(1, u"en"_s), u"Set64,Animals");
    EXPECT_EQ(builder.Categories(2, u"en"_s), QString());
}

TEST_F(PackageBuilderTest, MergingWritesTheCatalogueAndCategoriesWithThePackagesVersion)
{
    fixtures::WriteBytes(Path(u"Categories.txt"_s), "Letters=0,5\r\n");
    TSemioPackageBuilder builder = Builder();
    builder.ReadSemioList();
    builder.Clear();
    builder.FindNewSemios(64, u"Set64"_s, u"en"_s);
    // Row 0 holds number 6, the number expected under Animals after the merge.
    builder.SetItem(0, u"en"_s, u"cat"_s, u"Animals"_s);
    builder.SetVersionParts({ u"1"_s, u"0"_s, u"0"_s, u"7"_s });
    builder.Save(); // 1.0.0.8, newer than the catalogue's 1.0.0.7

    QStringList questions;
    // Answering no must stop the merge before anything is written; the list still counts three
    // semios below.
    EXPECT_FALSE(MergeSemioPackage(&FStore, Path(u"SemioList.txt"_s), Path(u"Categories.txt"_s),
        [&questions](const QString& question) {
            questions << question;
            return false;
        }));
    EXPECT_EQ(questions,
        QStringList({ u"Are you sure you want to merge the update package with the semiolist "
                      u"and categories?"_s }));
    QString version;
    EXPECT_EQ(LoadSemioList(Path(u"SemioList.txt"_s), QString(), QString(), -1, nullptr, version)
                  ->Count(),
        3);

    EXPECT_TRUE(MergeSemioPackage(&FStore, Path(u"SemioList.txt"_s), Path(u"Categories.txt"_s),
        [](const QString&) { return true; }));
    const auto merged
        = LoadSemioList(Path(u"SemioList.txt"_s), QString(), QString(), -1, nullptr, version);
    EXPECT_EQ(version, u"1.0.0.8");
    // Three listed semios plus three from the package.
    ASSERT_EQ(merged->Count(), 6);
    EXPECT_GE(merged->IndexOfId(6), 0);
    TKeyWords keyWords;
    keyWords.LoadFromFile(Path(u"Categories.txt"_s));
    EXPECT_EQ(keyWords.FindValues(u"Animals"_s)->GetAsStringRanged(), u"6");
    // A category that the package does not mention keeps its numbers through the merge.
    EXPECT_EQ(keyWords.FindValues(u"Letters"_s)->GetAsStringRanged(), u"0,5");
    // The same package again is not newer: it raises and writes nothing.
    EXPECT_THROW(MergeSemioPackage(&FStore, Path(u"SemioList.txt"_s), Path(u"Categories.txt"_s),
                     [](const QString&) { return true; }),
        Exception);
}
