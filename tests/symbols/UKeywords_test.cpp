/*
 * Pins down how a list of named number sets is read from text, merged, searched, hidden, renamed
 * and written back. Lines of the form name=numbers go into a TKeyWords, are looked up by name
 * without regard to letter case, and come out again as sorted lines with compact ranges. The base
 * fixture gives its tests a fresh list and a temporary folder, and the search fixture first fills
 * that list with four overlapping categories. Name bindings, cached translations and the list of
 * the run outlive a test, so a test that touches them uses names of its own or puts the state
 * back.
 */
#include "source/symbols/UKeywords.h"

#include "source/symbols/USymbolSets.h"

#include "platform/i18n/Gettext.h"
#include "platform/base/UException.h"
#include "source/foundation/UTextFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

namespace {

// Copies the numbers in stored order without sorting or dropping repeats, so a comparison with a
// literal list also checks the order and the duplicates of the set.
std::vector<std::int32_t> Values(const IIntegerArrayRef& set)
{
    std::vector<std::int32_t> result;
    for (int i = 0; i < set->GetCount(); ++i)
        result.push_back(set->GetItem(i));
    return result;
}

using Ints = std::vector<std::int32_t>;

// GoogleTest builds a new fixture object for each test, so categories and files do not carry over
// from one test to the next.
class KeywordsTest : public ::testing::Test
{
protected:
    QString FilePath(const QString& name) const { return FDir.filePath(name); }

    // Opened without the Text flag, so line ends and byte order marks reach the disk exactly as
    // given. The QFile closes on return, which flushes the bytes before the caller hands the path
    // to a loader.
    QString WriteBytes(const QString& name, const QByteArray& bytes) const
    {
        const QString path = FilePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Also opened without the Text flag: translating \r\n on reading would hide a difference in
    // the line ends that the byte comparisons are meant to catch.
    static QByteArray ReadBytes(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    void Add(const QString& name, std::initializer_list<std::int32_t> values)
    {
        FKeywords.AddKeyword(name, CreateIntegerArrayOf(values));
    }

    // Deletes the folder with the files in it when the fixture is destroyed.
    QTemporaryDir FDir;
    TKeyWords FKeywords;
};

const QByteArray Bom = QByteArray("\xEF\xBB\xBF");

// The warnings written while it lives.
class TWarningLog
{
public:
    // The handler is installed in the initializer list, before Current() points here. A message
    // arriving in between finds a null pointer, which Keep checks for.
    TWarningLog()
        : FPrevious(qInstallMessageHandler(&Keep))
    {
        Current() = this;
    }
    // Puts back the handler that was active before. Current() holds a single log and is cleared
    // here, so two logs must not live at the same time.
    ~TWarningLog()
    {
        qInstallMessageHandler(FPrevious);
        Current() = nullptr;
    }
    TWarningLog(const TWarningLog&) = delete;
    TWarningLog& operator=(const TWarningLog&) = delete;

    QStringList Lines;

private:
    static TWarningLog*& Current()
    {
        static TWarningLog* current = nullptr;
        return current;
    }
    // Qt takes a plain function pointer, so this is static and reaches the living log through
    // Current(). Messages of other types are dropped while the log lives; they are not passed on
    // to FPrevious.
    static void Keep(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        if (type == QtWarningMsg && Current())
            Current()->Lines.append(message);
    }

    QtMessageHandler FPrevious;
};

} // namespace

// ---- the file ----------------------------------------------------------------------------

TEST_F(KeywordsTest, LinesOfOneNameInAnyCaseMergeIntoOneCategory)
{
    // The second line differs only in case, so 5 joins { 1, 2, 3, 7 }. The spelling met first
    // stays the name, and saving folds 1, 2, 3 back into 1-3.
    FKeywords.MergeFromStrings({ QStringLiteral("Animals=1-3,7"), QStringLiteral("animals=5") });
    ASSERT_EQ(FKeywords.List().Count(), 1);
    TKeyword* animals = FKeywords.FindKeyword(u"ANIMALS");
    ASSERT_NE(animals, nullptr);
    EXPECT_EQ(animals->Name(), QStringLiteral("Animals"));
    EXPECT_EQ(Values(animals->Integers()), (Ints { 1, 2, 3, 5, 7 }));
    EXPECT_TRUE(animals->Integers()->GetSorted());
    EXPECT_EQ(FKeywords.SaveToStrings(), QStringList { QStringLiteral("Animals=1-3,5,7") });
}

TEST_F(KeywordsTest, FileIsReadAndWrittenBackByteForByte)
{
    // Saving sorts the names and compacts the numbers, so the bytes can only match because this
    // content already has sorted names, compact ranges, \r\n after each line and a leading mark.
    const QByteArray content = Bom
        + QByteArray("Animals=1-3,7\r\n"
                     "Custom Semios=2000001-2000003\r\n"
                     "food=4,10-12\r\n"
                     "Kleding=8\r\n")
        + QStringLiteral(u"Ünïcode ✓ עברית=9\r\n").toUtf8();
    const QString path = WriteBytes(QStringLiteral("Categories.txt"), content);

    // A new list counts as changed; loading clears the flag because list and file then agree.
    EXPECT_TRUE(FKeywords.Changed());
    EXPECT_TRUE(FKeywords.LoadFromFile(path));
    EXPECT_FALSE(FKeywords.Changed());
    EXPECT_EQ(FKeywords.List().Count(), 5);

    const QString copy = FilePath(QStringLiteral("Copy.txt"));
    // Set by hand so that the check after saving shows SaveToFile clearing the flag, not the flag
    // left clear by the load.
    FKeywords.SetChanged(true);
    FKeywords.SaveToFile(copy);
    EXPECT_FALSE(FKeywords.Changed());
    EXPECT_EQ(ReadBytes(copy), content);
}

TEST_F(KeywordsTest, EncodingIsTakenFromTheByteOrderMark)
{
    const QString text = QStringLiteral(u"Café=1,3\r\nΖώα=2\r\n");
    const QString utf16
        = WriteBytes(QStringLiteral("utf16.txt"), EncodeTextBytes(text, TTextEncoding::Utf16LeBom));
    ASSERT_TRUE(FKeywords.LoadFromFile(utf16));
    EXPECT_NE(FKeywords.FindKeyword(u"café"), nullptr);
    EXPECT_NE(FKeywords.FindKeyword(u"Ζώα"), nullptr);

    // Without a mark, a file in the old single-byte code page still reads.
    const QString ansi = WriteBytes(QStringLiteral("ansi.txt"), QByteArray("Caf\xE9=1,3\n"));
    // Loading replaces the list where merging would add to it: the Greek category of the first
    // file is gone, and the file saved below holds only the one line. Byte E9 has to arrive as é.
    ASSERT_TRUE(FKeywords.LoadFromFile(ansi));
    ASSERT_NE(FKeywords.FindKeyword(u"Café"), nullptr);
    EXPECT_EQ(Values(FKeywords.FindValues(u"Café")), (Ints { 1, 3 }));

    // Written back as UTF-8 with a mark, so no script is lost.
    const QString out = FilePath(QStringLiteral("out.txt"));
    FKeywords.SaveToFile(out);
    EXPECT_EQ(ReadBytes(out), Bom + QStringLiteral(u"Café=1,3\r\n").toUtf8());
}

// The two calls differ on a missing file. Merging returns false and keeps the one category
// present; loading also returns false but leaves the list empty, so the count goes from 1 to 0.
TEST_F(KeywordsTest, MissingFileIsReportedAndChangesNothing)
{
    Add(QStringLiteral("Kept"), { 1 });
    FKeywords.SetUnChanged();
    EXPECT_FALSE(FKeywords.MergeFromFile(FilePath(QStringLiteral("none.txt"))));
    EXPECT_EQ(FKeywords.List().Count(), 1);
    EXPECT_FALSE(FKeywords.LoadFromFile(FilePath(QStringLiteral("none.txt"))));
    EXPECT_EQ(FKeywords.List().Count(), 0);
}

TEST_F(KeywordsTest, MalformedLinesAreReadOnlyWhenNoNumberChanges)
{
    struct Case
    {
        const char* Line;
        const char* Name; // the category the line lands in; nullptr: the line is skipped
        Ints Numbers;
    };
    // The range 5-3 runs downwards and adds nothing, so only 8 is left. The empty piece after "7,"
    // reads as 0. In "10-12 500", dropping the blank would give the range 10-12500, so the whole
    // line is skipped; blanks around a dash or comma join no digits and are harmless.
    const Case cases[] = {
        { "Blanks= 1 - 3 , 9", "Blanks", { 1, 2, 3, 9 } },
        { "Backwards=5-3,8", "Backwards", { 8 } },
        { "TrailingComma=7,", "TrailingComma", { 0, 7 } },
        { "Empty=", "Empty", {} },
        // Characters that would be dropped and join or change numbers.
        { "Split=10-12 500", nullptr, {} },
        { "Letters=a1b,2x", nullptr, {} },
        { "Equals=1=2", nullptr, {} },
        { "NoEqualsSign 4", nullptr, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Line);
        TKeyWords keywords;
        // The good second line shows that reading goes on after the line under test, whether that
        // line was taken or skipped.
        keywords.MergeFromStrings({ QString::fromUtf8(c.Line), QStringLiteral("Next=1") });
        EXPECT_NE(keywords.FindKeyword(u"Next"), nullptr);
        if (!c.Name) {
            // Only Next may be present: a skipped line must not leave an empty category behind.
            EXPECT_EQ(keywords.List().Count(), 1);
            continue;
        }
        const TKeyword* keyword = keywords.FindKeyword(QString::fromUtf8(c.Name));
        ASSERT_NE(keyword, nullptr);
        EXPECT_EQ(Values(keyword->Integers()), c.Numbers);
    }
}

// A small file repeating one huge range is refused once all lines together hold more numbers
// than one set may, instead of merging them for minutes.
TEST_F(KeywordsTest, RepeatedHugeRangesAreRefusedAsAWhole)
{
    // One line holds 10,000,000 numbers and is under the limit of 16,777,216 by itself; the second
    // brings the total to 20,000,000. The repeats count in full, although their union would never
    // grow beyond the first range.
    QByteArray bytes;
    for (int i = 0; i < 12; ++i)
        bytes += "Animals=0-9999999\r\n";
    // Twelve lines of 19 bytes make 228, so the size of the file gives no hint of how many numbers
    // it stands for.
    ASSERT_LT(bytes.size(), 300);
    const QString path = WriteBytes(QStringLiteral("hostile.txt"), bytes);
    try {
        (void)FKeywords.MergeFromFile(path);
        FAIL() << "read without complaint";
    } catch (const EFileError& e) {
        // The message has to name the limit, which is why the exception is caught and read here
        // and not merely expected.
        EXPECT_TRUE(e.Message().contains(u"16777216")) << e.Message().toStdString();
    }
}

TEST_F(KeywordsTest, LinesThatWouldExhaustMemoryOrNameNothingAreSkipped)
{
    // A single line that is too large is skipped and the reading goes on, unlike a total that is
    // too large, which throws. 0-2147483647 would be 2,147,483,648 numbers, and 99999999999 does
    // not fit in 32 signed bits.
    const QString path = WriteBytes(QStringLiteral("bad.txt"),
        QByteArray("Before=1\r\n"
                   "\r\n"
                   "   \r\n"
                   "Huge=0-2147483647\r\n"
                   "Overflow=99999999999\r\n"
                   "After=2\r\n"));
    ASSERT_TRUE(FKeywords.LoadFromFile(path));
    EXPECT_EQ(FKeywords.List().Names(),
        (QStringList { QStringLiteral("After"), QStringLiteral("Before") }));
}

// Semio numbers are never negative: the numbers of a line below 0 are left out before its ranges
// are expanded, with one warning for the line, and the rest of the line is read as it stands.
TEST_F(KeywordsTest, NumbersNoSemioCanHaveAreLeftOutOfTheirLine)
{
    struct Case
    {
        const char* Line;
        Ints Numbers;
        bool Warned;
    };
    // In "-3-2" the first dash is a sign and the second makes the range, so -3 to 2 is cut to 0,
    // 1, 2. A line with nothing left still makes its category, with an empty set. The range ending
    // at 2147483647 touches the largest 32-bit value, where a counter stepping past the end would
    // overflow.
    const Case cases[] = {
        { "Hostile=-14000000,0", { 0 }, true },
        { "AllNegative=-14000000--1", {}, true },
        { "Crossing=-3-2,9", { 0, 1, 2, 9 }, true },
        { "Normal=1-3,7,2147483646-2147483647", { 1, 2, 3, 7, 2147483646, 2147483647 }, false },
        { "Blanks= 1 - 3 , 9", { 1, 2, 3, 9 }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Line);
        TKeyWords keywords;
        // Has to exist before the merge, since it only collects warnings written during its
        // lifetime.
        TWarningLog log;
        keywords.MergeFromStrings({ QStringLiteral("First=5"), QString::fromUtf8(c.Line) });
        const QString name = QString::fromUtf8(c.Line).section(u'=', 0, 0).trimmed();
        const TKeyword* keyword = keywords.FindKeyword(name);
        ASSERT_NE(keyword, nullptr);
        EXPECT_EQ(Values(keyword->Integers()), c.Numbers);
        EXPECT_EQ(log.Lines.size(), c.Warned ? 1 : 0) << log.Lines.join(u'\n').toStdString();
        if (c.Warned && !log.Lines.isEmpty()) {
            EXPECT_TRUE(log.Lines[0].contains(u"line 2 of " + name)) << log.Lines[0].toStdString();
        }
    }
}

// Numbers left out count nothing towards what all lines together may hold; the numbers kept do.
TEST_F(KeywordsTest, OnlyTheNumbersKeptCountTowardsTheLimitOfTheFile)
{
    TKeyWords kept;
    kept.MergeFromStrings({ QStringLiteral("A=-9000000,1"), QStringLiteral("B=-9000000,2") });
    ASSERT_NE(kept.FindKeyword(u"B"), nullptr);
    EXPECT_EQ(Values(kept.FindKeyword(u"B")->Integers()), (Ints { 2 }));

    // Cut at 0, each line keeps 0 to 9000000, which is 9,000,001 numbers. One line fits under
    // 16,777,216, but the two together come to 18,000,002 and are refused.
    TKeyWords refused;
    try {
        refused.MergeFromStrings(
            { QStringLiteral("A=-5-9000000"), QStringLiteral("B=-5-9000000") });
        FAIL() << "read without complaint";
    } catch (const EFileError& e) {
        EXPECT_TRUE(e.Message().contains(u"16777216")) << e.Message().toStdString();
    }
}

// The folder does not exist, so the file cannot be opened. The flag must stay set after the
// exception, or the caller would take the unsaved changes for written.
TEST_F(KeywordsTest, SavingFailsLoudlyAndKeepsTheChangedFlag)
{
    Add(QStringLiteral("Animals"), { 1 });
    EXPECT_THROW(FKeywords.SaveToFile(FilePath(QStringLiteral("no/such/folder/Categories.txt"))),
        EFileError);
    EXPECT_TRUE(FKeywords.Changed());
}

TEST_F(KeywordsTest, DisplayNamesAreTranslatedAndStoredNamesWrittenBack)
{
    // Folder and language have to be set before the merge, because names are translated while the
    // lines are read and the result is then kept.
    SetLocaleDirectory(QStringLiteral(ORDANIX_BINARY_DIR "/tests/symbols/locale"));
    UseLanguage(QStringLiteral("nl"));

    FKeywords.MergeFromStrings({ QStringLiteral("Vehicles=1-3"), QStringLiteral("Trees=4") });
    EXPECT_EQ(FKeywords.List().Names(),
        (QStringList { QStringLiteral("Trees"), QStringLiteral("Voertuigen") }));
    // Lookup goes by the display name, while saving uses the stored one. A name without a binding,
    // such as Unknown, comes back from GetRawKeyword as it is.
    EXPECT_EQ(Values(FKeywords.FindValues(u"voertuigen")), (Ints { 1, 2, 3 }));
    EXPECT_EQ(GetRawKeyword(QStringLiteral("Voertuigen")), QStringLiteral("Vehicles"));
    EXPECT_EQ(GetRawKeyword(QStringLiteral("Unknown")), QStringLiteral("Unknown"));
    EXPECT_EQ(FKeywords.SaveToStrings(),
        (QStringList { QStringLiteral("Trees=4"), QStringLiteral("Vehicles=1-3") }));

    // A cached translation stays for the run.
    UseLanguage(QStringLiteral("en"));
    EXPECT_EQ(GetNiceKeyword(QStringLiteral("Vehicles")), QStringLiteral("Voertuigen"));
    // The folder setting is shared by the whole process, so it is reset for the tests that follow.
    // The cached name stays, which is why no other test here uses Vehicles.
    SetLocaleDirectory(QString());
    EXPECT_EQ(GetNiceKeyword(QString()), QString());
}

// Bindings work both ways and ignore case. A stored name has one display name at a time, so after
// the change to Garden a lookup of Outdoor finds no binding and returns its own argument.
TEST(KeywordNames, BindingAStoredNameDropsOlderBindings)
{
    SetNiceKeyword(QStringLiteral("Category Group 8"), QStringLiteral("Outdoor"));
    EXPECT_EQ(GetNiceKeyword(QStringLiteral("category group 8")), QStringLiteral("Outdoor"));
    EXPECT_EQ(GetRawKeyword(QStringLiteral("OUTDOOR")), QStringLiteral("Category Group 8"));

    SetNiceKeyword(QStringLiteral("Category Group 8"), QStringLiteral("Garden"));
    EXPECT_EQ(GetNiceKeyword(QStringLiteral("Category Group 8")), QStringLiteral("Garden"));
    EXPECT_EQ(GetRawKeyword(QStringLiteral("Outdoor")), QStringLiteral("Outdoor"));

    // Another stored name taking the same display name takes it over.
    SetNiceKeyword(QStringLiteral("Category Group 9"), QStringLiteral("Garden"));
    EXPECT_EQ(GetRawKeyword(QStringLiteral("Garden")), QStringLiteral("Category Group 9"));
    // Binding a name to itself undoes the test's bindings, which would otherwise last for the rest
    // of the process.
    SetNiceKeyword(QStringLiteral("Category Group 8"), QStringLiteral("Category Group 8"));
    SetNiceKeyword(QStringLiteral("Category Group 9"), QStringLiteral("Category Group 9"));
}

// ---- the lists ---------------------------------------------------------------------------

TEST_F(KeywordsTest, AddingSortsTheCallersSetAndUnitesWithAPresentCategory)
{
    // Sorting reaches the caller's set but keeps its repeated 3; the duplicate is dropped only in
    // the category's own copy. Callers that depend on the order of their set must expect it to
    // change.
    IIntegerArrayRef values = CreateIntegerArrayOf({ 9, 3, 3, 5 });
    TKeyword& food = FKeywords.AddKeyword(QStringLiteral("Food"), values);
    EXPECT_EQ(Values(values), (Ints { 3, 3, 5, 9 })); // sorted in place
    EXPECT_EQ(Values(food.Integers()), (Ints { 3, 5, 9 }));
    EXPECT_NE(food.Integers(), values); // a copy

    TKeyword& again = FKeywords.AddKeyword(QStringLiteral("FOOD"), CreateIntegerArrayOf({ 4, 9 }));
    // Adding to a present name, in any case, extends the same object, so references to the
    // category stay good and the first spelling is kept.
    EXPECT_EQ(&again, &food);
    EXPECT_EQ(Values(food.Integers()), (Ints { 3, 4, 5, 9 }));
    EXPECT_EQ(FKeywords.List().Names(), QStringList { QStringLiteral("Food") });
}

TEST_F(KeywordsTest, ListsStaySortedWithoutRegardToCase)
{
    for (const char* name : { "pears", "Apples", "cherries", "Bananas" })
        Add(QString::fromUtf8(name), { 1 });
    EXPECT_EQ(FKeywords.List().Names(),
        (QStringList { QStringLiteral("Apples"), QStringLiteral("Bananas"),
            QStringLiteral("cherries"), QStringLiteral("pears") }));
    // GetList(false) leaves out hidden categories; with none hidden, it matches the full list.
    EXPECT_EQ(FKeywords.GetList(false).Names(), FKeywords.List().Names());
}

TEST_F(KeywordsTest, DoNotSaveCategoriesAreNeitherWrittenNorMarkTheList)
{
    Add(QStringLiteral("Animals"), { 1 });
    TKeyword& mine = FKeywords.AddKeyword(QStringLiteral("Mine"), CreateIntegerArray());
    mine.SetDoNotSave(true);
    // Making the category marked the list, so the flag is cleared before checking what later edits
    // do to it.
    FKeywords.SetUnChanged();

    FKeywords.AddKeyword(QStringLiteral("Mine"), CreateIntegerArrayOf({ 5, 6 }));
    EXPECT_FALSE(FKeywords.Changed());
    // Takes out 5 and leaves 6, so this checks a plain edit and not the removal of an emptied
    // category.
    FKeywords.DeleteValues(QStringLiteral("Mine"), CreateIntegerArrayOf({ 5 }));
    EXPECT_FALSE(FKeywords.Changed());
    EXPECT_EQ(FKeywords.SaveToStrings(), QStringList { QStringLiteral("Animals=1") });

    FKeywords.AddKeyword(QStringLiteral("Animals"), CreateIntegerArrayOf({ 2 }));
    EXPECT_TRUE(FKeywords.Changed());
}

TEST_F(KeywordsTest, KeywordChangedClearsSaved)
{
    TKeyword keyword(QStringLiteral("x"));
    keyword.SetSaved(true);
    // Only setting Changed to true clears Saved; setting it to false leaves Saved alone.
    keyword.SetChanged(false);
    EXPECT_TRUE(keyword.Saved());
    keyword.SetChanged(true);
    EXPECT_FALSE(keyword.Saved());

    auto fromText = TKeyword::CreateWithString(QStringLiteral("t"), QStringLiteral("5,1,5,3"));
    EXPECT_EQ(Values(fromText->Integers()), (Ints { 1, 3, 5 }));
    IIntegerArrayRef array = CreateIntegerArrayOf({ 4, 2, 4 });
    // Takes over the set it is given, sorting it and dropping repeats in place: { 4, 2, 4 }
    // becomes { 2, 4 } for the caller too. AddKeyword, in contrast, keeps a copy.
    auto fromArray = TKeyword::CreateWithArray(QStringLiteral("a"), array);
    EXPECT_EQ(fromArray->Integers(), array); // the set itself
    EXPECT_EQ(Values(array), (Ints { 2, 4 }));
}

TEST_F(KeywordsTest, RemovingTheLastNumberDeletesTheCategoryFromBothLists)
{
    Add(QStringLiteral("Animals"), { 1, 2 });
    Add(QStringLiteral("Food"), { 3 });
    FKeywords.SetUnChanged();

    FKeywords.DeleteValues(QStringLiteral("animals"), CreateIntegerArrayOf({ 1 }));
    EXPECT_TRUE(FKeywords.Changed());
    EXPECT_EQ(Values(FKeywords.FindValues(u"Animals")), Ints { 2 });

    // 99 is not in the category and is ignored. Removing 2 leaves nothing, and that deletes the
    // category itself.
    FKeywords.DeleteValues(QStringLiteral("Animals"), CreateIntegerArrayOf({ 2, 99 }));
    EXPECT_EQ(FKeywords.FindKeyword(u"Animals"), nullptr);
    EXPECT_EQ(FKeywords.GetList(true).Names(), QStringList { QStringLiteral("Food") });
    EXPECT_EQ(FKeywords.GetList(false).Names(), QStringList { QStringLiteral("Food") });

    // Unknown names are ignored.
    FKeywords.DeleteValues(QStringLiteral("Nothing"), CreateIntegerArrayOf({ 3 }));
    FKeywords.DeleteKeyword(QStringLiteral("Nothing"));
    EXPECT_EQ(FKeywords.List().Count(), 1);
}

TEST_F(KeywordsTest, HiddenCategoriesLeaveOnlyTheUnhiddenList)
{
    Add(QStringLiteral("Animals"), { 1 });
    Add(QStringLiteral("Food"), { 2 });
    Add(QStringLiteral("Transport"), { 3 });

    // Takes names separated by commas, ignores case and skips unknown ones.
    FKeywords.HideKeywords(QStringLiteral("food,TRANSPORT,Unknown"));
    EXPECT_EQ(FKeywords.GetList(true).Count(), 3);
    EXPECT_EQ(FKeywords.GetList(false).Names(), QStringList { QStringLiteral("Animals") });
    EXPECT_TRUE(FKeywords.FindKeyword(u"Food")->Hide());
    EXPECT_FALSE(FKeywords.FindKeyword(u"Animals")->Hide());
    // Hidden categories still give their numbers.
    EXPECT_EQ(Values(FKeywords.FindValues(u"Food")), Ints { 2 });

    // A call replaces the earlier selection, so an empty text shows everything again.
    FKeywords.HideKeywords(QString());
    EXPECT_EQ(FKeywords.GetList(false).Names(), FKeywords.GetList(true).Names());
    EXPECT_FALSE(FKeywords.FindKeyword(u"Food")->Hide());
}

TEST_F(KeywordsTest, HidingGoesByStoredNames)
{
    SetNiceKeyword(QStringLiteral("Category Group 6"), QStringLiteral("Sports"));
    FKeywords.MergeFromStrings({ QStringLiteral("Category Group 6=1"), QStringLiteral("Play=2") });
    // The category is shown as Sports, yet it is hidden by its stored name; a choice of hidden
    // categories therefore does not depend on the display language.
    FKeywords.HideKeywords(QStringLiteral("Category Group 6"));
    EXPECT_EQ(FKeywords.GetList(false).Names(), QStringList { QStringLiteral("Play") });
    EXPECT_TRUE(FKeywords.FindKeyword(u"Sports")->Hide());
    SetNiceKeyword(QStringLiteral("Category Group 6"), QStringLiteral("Category Group 6"));
}

TEST_F(KeywordsTest, RenamingResortsAndRefusesATakenName)
{
    Add(QStringLiteral("Apples"), { 1 });
    Add(QStringLiteral("Bananas"), { 2 });
    Add(QStringLiteral("Cherries"), { 3 });
    FKeywords.HideKeywords(QStringLiteral("Bananas"));
    FKeywords.SetUnChanged();

    TKeyword* apples = FKeywords.FindKeyword(u"Apples");
    // Renaming moves the same object to its new place in both lists, so pointers to it stay good.
    // It does not mark the list as changed.
    FKeywords.ChangeName(QStringLiteral("Apples"), QStringLiteral("Zucchini"));
    EXPECT_EQ(FKeywords.List().Names(),
        (QStringList {
            QStringLiteral("Bananas"), QStringLiteral("Cherries"), QStringLiteral("Zucchini") }));
    EXPECT_EQ(FKeywords.GetList(false).Names(),
        (QStringList { QStringLiteral("Cherries"), QStringLiteral("Zucchini") }));
    EXPECT_EQ(FKeywords.FindKeyword(u"zucchini"), apples);
    EXPECT_EQ(apples->Name(), QStringLiteral("Zucchini"));
    EXPECT_FALSE(FKeywords.Changed());

    // Only a change of letter case of the same category is allowed onto a present name.
    FKeywords.ChangeName(QStringLiteral("Zucchini"), QStringLiteral("zucchini"));
    EXPECT_EQ(apples->Name(), QStringLiteral("zucchini"));
    try {
        // Bananas is hidden and the letter case differs, but the name still counts as taken.
        // ADD_FAILURE lets the test run on, so the checks below also show that a refused rename
        // leaves names and numbers alone.
        FKeywords.ChangeName(QStringLiteral("Cherries"), QStringLiteral("BANANAS"));
        ADD_FAILURE() << "a taken name was accepted";
    } catch (const Exception&) { }
    EXPECT_EQ(FKeywords.List().Names(),
        (QStringList {
            QStringLiteral("Bananas"), QStringLiteral("Cherries"), QStringLiteral("zucchini") }));
    EXPECT_EQ(Values(FKeywords.FindValues(u"Cherries")), Ints { 3 });
}

// ---- searches and set operations ---------------------------------------------------------

class KeywordSearchTest : public KeywordsTest
{
protected:
    // Shared numbers drive the expected results: 1 is in Animals and Pets, 2 in those and Farm
    // animals, 3 in Animals and Farm animals, 4 in Animals and Food, 9 in Farm animals and Food.
    // Only 5 belongs to a single category. Changing one set shifts results in several tests.
    void SetUp() override
    {
        Add(QStringLiteral("Animals"), { 1, 2, 3, 4 });
        Add(QStringLiteral("Farm animals"), { 2, 3, 9 });
        Add(QStringLiteral("Food"), { 4, 5, 9 });
        Add(QStringLiteral("Pets"), { 1, 2 });
        FKeywords.HideKeywords(QStringLiteral("Pets"));
    }
};

TEST_F(KeywordSearchTest, UnionAndIntersectionOfNamedCategories)
{
    EXPECT_EQ(Values(FKeywords.FindValuesFromMultiUnion(QStringLiteral("Food,Pets,Nothing"))),
        (Ints { 1, 2, 4, 5, 9 }));
    EXPECT_EQ(FKeywords.FindValuesFromMultiUnion(QString())->GetCount(), 0);
    // An unknown name is passed over, not treated as an empty set, which would empty the whole
    // intersection. Here { 1, 2, 3, 4 } and { 2, 3, 9 } leave { 2, 3 }. With no known name at all,
    // the result is an empty set.
    EXPECT_EQ(Values(FKeywords.FindValuesFromMultiIntersection(
                  QStringLiteral("Nothing,Animals,Farm animals"))),
        (Ints { 2, 3 }));
    EXPECT_EQ(Values(FKeywords.FindValuesFromMultiIntersection(QStringLiteral("Animals,Food"))),
        Ints { 4 });
    EXPECT_EQ(FKeywords.FindValuesFromMultiIntersection(QStringLiteral("Nothing"))->GetCount(), 0);
    // The categories themselves are untouched.
    EXPECT_EQ(Values(FKeywords.FindValues(u"Animals")), (Ints { 1, 2, 3, 4 }));
}

TEST_F(KeywordSearchTest, NumbersOnlyInOneCategoryCountHiddenOnes)
{
    // 3 is also a farm animal, 4 food, 1 and 2 pets (hidden, but counted).
    EXPECT_EQ(FKeywords.FindValuesOnlyInSingle(u"Animals")->GetCount(), 0);
    // Food holds 4, 5 and 9; 4 is also in Animals and 9 in Farm animals, which leaves 5.
    EXPECT_EQ(Values(FKeywords.FindValuesOnlyInSingle(u"FOOD")), Ints { 5 });
    EXPECT_EQ(FKeywords.FindValuesOnlyInSingle(u"Nothing")->GetCount(), 0);
}

TEST_F(KeywordSearchTest, PartialSearchesAreCaseSensitive)
{
    // The old entry shows that the search replaces the caller's list and does not append to it.
    QStringList names { QStringLiteral("stale") };
    EXPECT_EQ(Values(FKeywords.FindValuesPartial(u"nimals", &names)), (Ints { 1, 2, 3, 4, 9 }));
    EXPECT_EQ(names, (QStringList { QStringLiteral("Animals"), QStringLiteral("Farm animals") }));
    // The capital A keeps "Farm animals" out, so 9 is missing here. Exact lookups ignore case;
    // searches for part of a name do not.
    EXPECT_EQ(Values(FKeywords.FindValuesPartial(u"Animals")), (Ints { 1, 2, 3, 4 }));

    const std::vector<TKeyword*> found = FKeywords.FindKeywordPartial(u"F");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->Name(), QStringLiteral("Farm animals"));
    EXPECT_EQ(found[1]->Name(), QStringLiteral("Food"));
    EXPECT_TRUE(FKeywords.FindKeywordPartial(u"pets").empty());
}

TEST_F(KeywordSearchTest, CategoriesHoldingNumbers)
{
    QStringList names { QStringLiteral("stale") };
    EXPECT_TRUE(FKeywords.FindKeywordsWithValue(2, &names));
    EXPECT_EQ(names,
        (QStringList {
            QStringLiteral("Animals"), QStringLiteral("Farm animals"), QStringLiteral("Pets") }));
    // A search without a match empties the caller's list as well, so names from an earlier search
    // cannot linger.
    EXPECT_FALSE(FKeywords.FindKeywordsWithValue(77, &names));
    EXPECT_TRUE(names.isEmpty());
    // Without a list to fill the answer is false, although 2 is in three categories; the return
    // value cannot serve as a bare test for presence.
    EXPECT_FALSE(FKeywords.FindKeywordsWithValue(2, nullptr));

    // One shared number is enough: 100 is in no category, but 9 brings in two.
    EXPECT_TRUE(FKeywords.FindKeywordsWithValues(CreateIntegerArrayOf({ 9, 100 }), &names));
    EXPECT_EQ(names, (QStringList { QStringLiteral("Farm animals"), QStringLiteral("Food") }));
    EXPECT_FALSE(FKeywords.FindKeywordsWithValues(nullptr, &names));
    EXPECT_FALSE(FKeywords.FindKeywordsWithValues(CreateIntegerArrayOf({ 1 }), nullptr));
}

TEST_F(KeywordSearchTest, FindValuesGivesACopy)
{
    IIntegerArrayRef copy = FKeywords.FindValues(u"animals");
    // Adding to the returned set must not reach the category, which still has 4 numbers
    // afterwards. An unknown name gives an empty set, so the result can be used without a null
    // check.
    copy->Add(100);
    EXPECT_EQ(FKeywords.FindValues(u"Animals")->GetCount(), 4);
    EXPECT_EQ(FKeywords.FindValues(u"Nothing")->GetCount(), 0);
}

TEST_F(KeywordSearchTest, NamesWithoutSetsAndGroups)
{
    const QStringList names = { QStringLiteral("Animals"), QStringLiteral("user semios"),
        QStringLiteral("ARASAAC Symbol Set"), QStringLiteral("Category Group 2"),
        QStringLiteral("Food") };
    // The remaining names keep their order.
    EXPECT_EQ(KeywordsWithoutSets(names),
        (QStringList { QStringLiteral("Animals"), QStringLiteral("Food") }));
}

// ---- favourites --------------------------------------------------------------------------

TEST_F(KeywordsTest, FavouritesAreMadeOnceWithoutMarkingTheList)
{
    Add(QStringLiteral("Animals"), { 1 });
    FKeywords.SetUnChanged();

    // Made on first use with DoNotSave set, so merely asking for it neither marks the list as
    // changed nor adds a line to the saved text.
    TKeyword& favourites = FKeywords.FavouritesKeyword();
    EXPECT_EQ(favourites.Name(), QStringLiteral("Favourites"));
    EXPECT_TRUE(favourites.DoNotSave());
    EXPECT_FALSE(FKeywords.Changed());
    EXPECT_EQ(&FKeywords.FavouritesKeyword(), &favourites);

    FKeywords.AddKeyword(favourites.Name(), CreateIntegerArrayOf({ 7 }));
    EXPECT_FALSE(FKeywords.Changed());
    EXPECT_EQ(FKeywords.SaveToStrings(), QStringList { QStringLiteral("Animals=1") });
}

TEST_F(KeywordsTest, FavouritesSurviveLosingTheirLastNumber)
{
    TKeyword& favourites = FKeywords.FavouritesKeyword();
    FKeywords.AddKeyword(favourites.Name(), CreateIntegerArrayOf({ 7, 8 }));
    // An ordinary category disappears with its last number. This one stays as an empty set, so the
    // reference taken at the start can still be used for the next addition.
    FKeywords.DeleteValues(QStringLiteral("Favourites"), CreateIntegerArrayOf({ 7, 8 }));

    EXPECT_EQ(FKeywords.FindKeyword(u"Favourites"), &favourites);
    EXPECT_EQ(&FKeywords.FavouritesKeyword(), &favourites);
    EXPECT_EQ(favourites.Integers()->GetCount(), 0);
    FKeywords.AddKeyword(favourites.Name(), CreateIntegerArrayOf({ 9 }));
    EXPECT_EQ(Values(favourites.Integers()), Ints { 9 });
}

TEST_F(KeywordsTest, DeletedFavouritesAreMadeAgain)
{
    FKeywords.AddKeyword(FKeywords.FavouritesKeyword().Name(), CreateIntegerArrayOf({ 7 }));
    // Deleting by name does remove the category, unlike taking out its last number. References
    // from before are then stale, and FavouritesKeyword has to be asked again.
    FKeywords.DeleteKeyword(QStringLiteral("favourites"));
    EXPECT_EQ(FKeywords.FindKeyword(u"Favourites"), nullptr);

    TKeyword& fresh = FKeywords.FavouritesKeyword();
    EXPECT_EQ(fresh.Integers()->GetCount(), 0);
    EXPECT_TRUE(fresh.DoNotSave());
    EXPECT_EQ(FKeywords.FindKeyword(u"Favourites"), &fresh);

    // Clearing the list drops the held category too.
    FKeywords.Clear();
    // Compared with what the list itself finds, because a pointer kept from before Clear would no
    // longer lead to a category in the list.
    TKeyword& afterClear = FKeywords.FavouritesKeyword();
    EXPECT_EQ(FKeywords.FindKeyword(u"Favourites"), &afterClear);
}

TEST_F(KeywordsTest, FavouritesFromTheFileAreTakenAsTheyAre)
{
    // A category already present under this name is used as it stands: it keeps its 3, and
    // DoNotSave stays off, unlike for one made on demand.
    FKeywords.MergeFromStrings({ QStringLiteral("Favourites=3") });
    TKeyword& favourites = FKeywords.FavouritesKeyword();
    EXPECT_EQ(Values(favourites.Integers()), Ints { 3 });
    EXPECT_FALSE(favourites.DoNotSave());
}

TEST(KeywordsSingleton, OneListForTheRun)
{
    EXPECT_EQ(&KeyWordsInstance(), &KeyWordsInstance());
    EXPECT_EQ(&FavouritesKeyword(), &KeyWordsInstance().FavouritesKeyword());
    // This list lives as long as the process, and the check above put the favourites into it;
    // clearing leaves it empty for whatever runs next.
    KeyWordsInstance().Clear();
}
