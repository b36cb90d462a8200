// Moving custom semios between databases through the exchange file: the file's form, damaged
// sections, the import's rules for existing semios and unknown owners, and the delete right.

#include "source/symbols/UManageCustomSemios.h"

#include "source/db/UDB_Synchronize.h"
#include "source/db/UOXUserInfo.h"
#include "source/db/UOrdanixGlobals.h"
#include "source/db/USyncRecords.h"
#include "source/foundation/UGuoidFactory.h"
#include "source/symbols/UCustomSemios.h"
#include "tests/db/DBTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using dbtest::TTempDatabase;

QImage Picture(QRgb colour)
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// One database with a logged-in user and its custom semio list.
class TSemioDatabase
{
public:
    // Members are initialised before this body runs, so the storage already exists. Adding the
    // user makes its ID appear in UserIds(), which the import uses to recognise owners.
    TSemioDatabase()
    {
        User = std::make_unique<TOXUserInfo>(
            u"AB"_s, u"Anna B"_s, QString(), 0, 0, DefaultUserRights);
        FTemp.DB().UsersAdd(*User);
    }

    // Saves the semio at once and hands back a reference into List. Tests keep such references
    // while adding more semios, so a later AddNew must not move earlier ones. No owner is set
    // here: the export test expects the logged-in user as owner, so call LogIn before this.
    TCustomSemio& AddSemio(const QString& name, const QByteArray& page)
    {
        TCustomSemio& semio = List.AddNew();
        semio.SetSemioName(name);
        semio.SetSemioCategories(u"animals,food"_s);
        semio.PageMem() = page;
        semio.SemioPNG() = Picture(qRgb(200, 10, 10));
        semio.SetSemioHash(4711);
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
        // stand in a function that returns a reference.
        EXPECT_TRUE(semio.Save(*Storage, false));
        return semio;
    }

    std::vector<TGuoidString> UserIds()
    {
        TUserList users;
        FTemp.DB().UsersFillList(users);
        std::vector<TGuoidString> ids;
        for (const auto& user : users)
            ids.push_back(user.Object->ID());
        return ids;
    }

    // The semios as stored, read into a fresh list.
    std::unique_ptr<TCustomSemios> Stored()
    {
        // List can hold values that never reached the database. Reading into a new list shows only
        // what was really saved.
        auto list = std::make_unique<TCustomSemios>();
        list->Reload(*Storage);
        return list;
    }

    // The order of these members matters: the storage is made from FTemp's database, so FTemp must
    // come first. Destruction runs backwards, so the list and the storage go before the database.
    TTempDatabase FTemp;
    std::unique_ptr<TDB_Storage> Storage = NewCustomSemioStorage(FTemp.DB());
    std::unique_ptr<TOXUserInfo> User;
    TCustomSemios List;
};

class ManageCustomSemiosTest : public ::testing::Test
{
protected:
    // The login is global and outlasts the test, while the databases are locals of the test bodies
    // and already gone here. Clearing it keeps the next test from starting with a user that no
    // longer exists.
    ~ManageCustomSemiosTest() override { SetLoggedinUser(nullptr); }

    void LogIn(TSemioDatabase& db)
    {
        SetLoggedinUser(nullptr);
        SetLoggedinUser(db.User.get());
    }

    // Runs the whole import as the user of db, whose ID is also passed on as the owner for semios
    // with an unknown one. Tests that expect no conflict leave decide empty.
    TCustomSemioImportResult Import(
        TSemioDatabase& db, const QString& file, const TCustomSemioConflict& decide = {})
    {
        LogIn(db);
        return ImportCustomSemios(
            ReadCustomSemioFile(file), *db.Storage, db.List, db.UserIds(), db.User->ID(), decide);
    }

    QString FilePath(const QString& name) const { return FDir.filePath(name); }

    // The bytes go out exactly as given, without a byte order mark or changed line ends. A failed
    // ASSERT leaves only this function, not the test that called it.
    void WriteText(const QString& name, const QByteArray& text)
    {
        QFile file(FilePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QTemporaryDir FDir;
};

} // namespace

TEST_F(ManageCustomSemiosTest, AnExportReadsBackWithEveryValueAndNamesInAnyScript)
{
    TSemioDatabase source;
    LogIn(source);
    TCustomSemio& first = source.AddSemio(u"שמש"_s, "page one");
    TCustomSemio& second = source.AddSemio(u"Zon"_s, "page two");
    const QString file = FilePath(u"two.oxsemio"_s);
    // The second semio is passed first, so "Zon" becomes section 0 and the Hebrew name section 1.
    // Sections follow the order of the pointers, not that of the list.
    WriteCustomSemioFile(file, { &second, &first });

    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    // Fixes the form byte by byte: a UTF-8 byte order mark, CRLF line ends and the count ahead of
    // the sections.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF[_global_]\r\nCount=2\r\n"));
    // Each Hebrew letter takes two bytes in UTF-8, so the three letters of the name make the six
    // bytes D7 A9, D7 9E, D7 A9.
    EXPECT_TRUE(bytes.contains("[_SemioInfo_1]\r\nSemioName=\xD7\xA9\xD7\x9E\xD7\xA9\r\n"));

    const auto read = ReadCustomSemioFile(file);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0]->SemioName(), u"Zon");
    EXPECT_EQ(read[1]->SemioName(), u"שמש");
    EXPECT_EQ(read[1]->ID(), first.ID());
    EXPECT_EQ(read[1]->USERID(), source.User->ID());
    EXPECT_EQ(read[1]->SemioCategories(), u"animals,food");
    EXPECT_EQ(read[1]->PageMem(), QByteArray("page one"));
    EXPECT_EQ(read[1]->SemioPNG().pixel(1, 1), qRgb(200, 10, 10));
    EXPECT_EQ(read[1]->SemioHash(), 4711u);
    EXPECT_EQ(read[1]->Version(), first.Version());
    // A floating-point date that has passed through text need not return bit for bit, hence the
    // tolerance.
    EXPECT_NEAR(read[1]->ModifyDate(), first.ModifyDate(), 1e-9);
    // Filling a semio from the file must not leave it marked as edited.
    EXPECT_FALSE(read[1]->Changed());
}

// Names and category lists in quotes, or with blanks around them, come back from an export as
// they were.
TEST_F(ManageCustomSemiosTest, NamesAndCategoriesInQuotesComeBackAsTheyWere)
{
    // Each row has a value that a reader stripping outer quotes or blanks would damage: "Stop"
    // would lose its quotes and " Zon " its blanks. The last category list is a single quote
    // character, which is opening and closing quote at once.
    const struct
    {
        QString Name;
        QString Categories;
    } cases[] = {
        { u"\"Stop\""_s, u"animals,food"_s },
        { u"'Mum'"_s, u"\"animals,food\""_s },
        { u"Zon"_s, u"'animals','food'"_s },
        { u" Zon "_s, u"\"\""_s },
    };
    TSemioDatabase source;
    LogIn(source);
    std::vector<TCustomSemio*> semios;
    for (const auto& c : cases) {
        TCustomSemio& semio = source.AddSemio(c.Name, "page");
        // Set after AddSemio has saved, so these categories exist only in memory. The export must
        // therefore take its values from the objects it is given, not from the database.
        semio.SetSemioCategories(c.Categories);
        semios.push_back(&semio);
    }
    const QString file = FilePath(u"quoted.oxsemio"_s);
    WriteCustomSemioFile(file, semios);

    const auto read = ReadCustomSemioFile(file);
    // Must be fatal, since the loop below uses the same index for both lists.
    ASSERT_EQ(read.size(), std::size(cases));
    for (std::size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(cases[i].Name.toStdString());
        EXPECT_EQ(read[i]->SemioName(), cases[i].Name);
        EXPECT_EQ(read[i]->SemioCategories(), cases[i].Categories);
    }
}

TEST_F(ManageCustomSemiosTest, DamagedSectionsArePassedOverOneByOne)
{
    TSemioDatabase source;
    LogIn(source);
    TCustomSemio& good = source.AddSemio(u"good"_s, "page");
    WriteCustomSemioFile(FilePath(u"one.oxsemio"_s), { &good });
    QFile one(FilePath(u"one.oxsemio"_s));
    ASSERT_TRUE(one.open(QIODevice::ReadOnly));
    // Takes the text after the last "[", which is the only semio's section without its opening
    // bracket. Cutting up to the "]" further down drops the old section number, so the body can be
    // put under number 3. This works as long as no value contains a "[".
    const QByteArray goodSection = one.readAll().split('[').last();

    // Section 0 has no picture, 1 has a page that is no six-bit text, 2 is missing, 3 is good;
    // the count claims more sections than there are.
    WriteText(u"mixed.oxsemio"_s,
        "[_global_]\nCount=99\n"
        "[_SemioInfo_0]\nSemioName=no picture\nPageMemAsString=abc\n"
        "[_SemioInfo_1]\nSemioName=bad page\nPageMemAsString=***\nSemioPNGAsString=***\n"
        "[_SemioInfo_3]\n"
            + goodSection.mid(goodSection.indexOf(']') + 1));

    // One result out of a claimed 99 shows that the reader neither trusts the count nor stops at
    // the first bad or absent section: it has to get past 0, 1 and 2 to reach 3.
    const auto read = ReadCustomSemioFile(FilePath(u"mixed.oxsemio"_s));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0]->SemioName(), u"good");
    EXPECT_EQ(read[0]->ID(), good.ID());

    // A file that cannot be opened is an error, whereas an empty one is simply a file with no
    // semios.
    EXPECT_THROW((void)ReadCustomSemioFile(FilePath(u"missing.oxsemio"_s)), EFileError);
    WriteText(u"empty.oxsemio"_s, "");
    EXPECT_TRUE(ReadCustomSemioFile(FilePath(u"empty.oxsemio"_s)).empty());
}

TEST_F(ManageCustomSemiosTest, ImportingIntoTheSameDatabaseStoresNothing)
{
    TSemioDatabase db;
    LogIn(db);
    TCustomSemio& semio = db.AddSemio(u"sun"_s, "page");
    WriteCustomSemioFile(FilePath(u"same.oxsemio"_s), { &semio });
    // Copied before the import, because semio refers into db.List, which the import receives and
    // may change.
    const int version = semio.Version();

    int asked = 0;
    // This answer is the one that lets an import overwrite, so a wrongly raised conflict would
    // show in the version as well as in the counter.
    const auto result = Import(db, FilePath(u"same.oxsemio"_s), [&](auto&, auto&) {
        ++asked;
        return int(sdKeepDestination);
    });
    EXPECT_EQ(result.Stored, 0);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(db.Stored()->Items(0).Version(), version);
}

TEST_F(ManageCustomSemiosTest, ANewSemioIsAddedAndAnUnknownOwnerBecomesTheLoggedInUser)
{
    TSemioDatabase source;
    LogIn(source);
    TCustomSemio& semio = source.AddSemio(u"moon"_s, "page");
    WriteCustomSemioFile(FilePath(u"moon.oxsemio"_s), { &semio });

    // The target's user has the same name as the source's, but the import is given IDs only, so
    // the source's owner stays unknown here.
    TSemioDatabase target;
    const auto result = Import(target, FilePath(u"moon.oxsemio"_s));
    EXPECT_EQ(result.Stored, 1);
    EXPECT_TRUE(result.Error.isEmpty());
    ASSERT_EQ(target.List.Count(), 1);
    EXPECT_EQ(target.List.Items(0).USERID(), target.User->ID());

    auto stored = target.Stored();
    ASSERT_EQ(stored->Count(), 1);
    TCustomSemio& read = stored->Items(0);
    // Completes the record before its page is compared; the test does not rely on Reload having
    // brought the page along.
    read.CheckFullLoad(*target.Storage);
    EXPECT_EQ(read.ID(), semio.ID());
    EXPECT_EQ(read.SemioName(), u"moon");
    EXPECT_EQ(read.USERID(), target.User->ID());
    EXPECT_EQ(read.PageMem(), QByteArray("page"));
}

// What the user answers for a semio that exists with another page.
struct TConflictCase
{
    // Becomes part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores and wants each name once.
    const char* Name;
    int Answer;
    bool Overwritten;
};

class ImportConflictTest : public ManageCustomSemiosTest,
                           public ::testing::WithParamInterface<TConflictCase>
{
};

TEST_P(ImportConflictTest, OnlyTakingTheImportOverwritesTheExistingRecord)
{
    TSemioDatabase db;
    LogIn(db);
    TCustomSemio& semio = db.AddSemio(u"star"_s, "old page");
    const TGuoidString id = semio.ID();

    // The file's semio has the same identifier and a newer page.
    TCustomSemio changed;
    // Assign carries the identifier over. The copy is neither saved nor added to db.List, so the
    // database keeps "old page" until the import decides.
    changed.Assign(semio);
    changed.SetSemioName(u"star, redrawn"_s);
    changed.PageMem() = "new page";
    WriteCustomSemioFile(FilePath(u"star.oxsemio"_s), { &changed });

    QString existingTitle, importedTitle;
    const auto result
        = Import(db, FilePath(u"star.oxsemio"_s), [&](const TSyncRecord& a, const TSyncRecord& b) {
              // The titles prove the order of the arguments, existing record first and imported
              // one second. They would stay empty if the import never asked.
              existingTitle = a.Title();
              importedTitle = b.Title();
              return GetParam().Answer;
          });
    EXPECT_EQ(existingTitle, u"star");
    EXPECT_EQ(importedTitle, u"star, redrawn");
    EXPECT_EQ(result.Stored, GetParam().Overwritten ? 1 : 0);

    auto stored = db.Stored();
    ASSERT_EQ(stored->Count(), 1);
    TCustomSemio& read = *stored->GetById(id);
    read.CheckFullLoad(*db.Storage);
    EXPECT_EQ(read.PageMem(), GetParam().Overwritten ? QByteArray("new page") : "old page");
    // The list in memory has to agree with the stored record, whichever answer was given.
    EXPECT_EQ(
        db.List.GetById(id)->SemioName(), GetParam().Overwritten ? u"star, redrawn"_s : u"star"_s);
}

// The answers are named from the side of a synchronisation in which the import is the destination
// and the existing record the source. That is why sdKeepDestination overwrites and sdTakeSource
// leaves the record alone.
INSTANTIATE_TEST_SUITE_P(Answers, ImportConflictTest,
    ::testing::Values(TConflictCase { "TakeImport", sdKeepDestination, true },
        TConflictCase { "KeepExisting", sdTakeSource, false },
        TConflictCase { "Skip", sdSkip, false }),
    [](const auto& test) { return std::string(test.param.Name); });

TEST(CustomSemioDeleteRight, AdministratorOrOwnerOfEverySemio)
{
    const TGuoidString me = TGuoidFactory::NewGuoidString();
    const TGuoidString other = TGuoidFactory::NewGuoidString();
    TCustomSemio mine, theirs;
    mine.SetUSERID(me);
    theirs.SetUSERID(other);

    struct TCase
    {
        std::vector<const TCustomSemio*> Semios;
        bool Administrator;
        bool Allowed;
    };
    // An empty selection is refused even to an administrator. For others a single foreign semio
    // blocks the whole selection: mine alone may go, mine together with theirs may not.
    const TCase cases[] = {
        { {}, true, false },
        { { &mine }, false, true },
        { { &mine, &theirs }, false, false },
        { { &theirs }, false, false },
        { { &mine, &theirs }, true, true },
    };
    for (const auto& c : cases)
        EXPECT_EQ(CanDeleteCustomSemios(c.Semios, me, c.Administrator), c.Allowed)
            << c.Semios.size() << " semios, administrator " << c.Administrator;
}
