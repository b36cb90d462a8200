// The start log in a real database, the statistics zip as written and read back, merging many
// zips, and the counting of semios and users over sheets.

#include "source/online/statistics/UStatistics.h"
#include "source/online/statistics/UUseLogging.h"

#include "platform/archive/ZipArchive.h"
#include "source/db/UDB_Interface.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/USemioSheetItem.h"
#include "tests/db/DBTestSupport.h"
#include "tests/sheets/SheetTestSupport.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Tests the statistics from gathering to merging. The start log and the sending state live in a
// temporary database; the statistics of one database are written to a zip of three texts, read
// back, made anonymous and added up over many zips; semios and users are counted over sheets and
// page texts in memory. Day gives a date as a whole number, to which a test adds the time of day
// as a fraction. The gathering tests depend on a global page text reader that has to be reset
// after use.
TDateTime Day(int year, int month, int day)
{
    return Delphi::DateToDouble(QDate(year, month, day));
}

// ---- start log ------------------------------------------------------------------------------

class StartLogTest : public ::testing::Test
{
protected:
    dbtest::TTempDatabase Temp;
    // Refers into Temp, so it must stay declared after it: members are initialised in the order of
    // their declaration.
    TDB_Interface& DB = Temp.DB();
};

TEST_F(StartLogTest, StartsAreCountedAndDatedByTheDay)
{
    struct Step
    {
        const char* Name;
        TDateTime Now;
        bool Skip;
        TDateTime First;
        TDateTime Last;
        int Total;
    };
    // All steps run on one database, so the totals build up. The time of day is dropped: 0.4 and
    // 0.9 give the same date. A clock set back to 1 February still adds a start, from 3 to 4, but
    // moves neither date. A skipped start changes nothing, not even the count.
    const Step steps[] = {
        { "first start of a new database", Day(2026, 3, 2) + 0.4, false, Day(2026, 3, 2),
            Day(2026, 3, 2), 1 },
        { "again the same day", Day(2026, 3, 2) + 0.9, false, Day(2026, 3, 2), Day(2026, 3, 2), 2 },
        { "a later day", Day(2026, 3, 5) + 0.1, false, Day(2026, 3, 2), Day(2026, 3, 5), 3 },
        { "the clock set back", Day(2026, 2, 1), false, Day(2026, 3, 2), Day(2026, 3, 5), 4 },
        { "a start that is not logged", Day(2026, 4, 1), true, Day(2026, 3, 2), Day(2026, 3, 5),
            4 },
    };
    EXPECT_EQ(GetFirstStartDate(DB), 0);
    EXPECT_EQ(GetStartCount(DB), 0);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.Name);
        StartUseLogging(DB, s.Skip, s.Now);
        EXPECT_EQ(GetFirstStartDate(DB), s.First);
        EXPECT_EQ(GetLastStartDate(DB), s.Last);
        EXPECT_EQ(GetStartCount(DB), s.Total);
    }
    // Another program on the same database sees the same log.
    const std::unique_ptr<TDB_Interface> other = Temp.Open();
    EXPECT_EQ(GetStartCount(*other), 4);
}

TEST_F(StartLogTest, TheSendingStateIsKeptForTheWholeDatabase)
{
    EXPECT_EQ(TStatisticsDB::LastTimeSend(DB), 0);
    EXPECT_FALSE(TStatisticsDB::NeverAskToSend(DB));
    EXPECT_TRUE(TStatisticsDB::StatisticsFolder(DB).isEmpty());
    TStatisticsDB::SetLastTimeSend(DB, Day(2026, 1, 15));
    TStatisticsDB::SetNeverAskToSend(DB, true);
    TStatisticsDB::SetStatisticsFolder(DB, u"/data/stats"_s);
    const std::unique_ptr<TDB_Interface> other = Temp.Open();
    EXPECT_EQ(TStatisticsDB::LastTimeSend(*other), Day(2026, 1, 15));
    EXPECT_TRUE(TStatisticsDB::NeverAskToSend(*other));
    EXPECT_EQ(TStatisticsDB::StatisticsFolder(*other), u"/data/stats"_s);
    TStatisticsDB::SetNeverAskToSend(DB, false);
    // The second connection was already open and had read true, so the new value must reach it
    // without reopening.
    EXPECT_FALSE(TStatisticsDB::NeverAskToSend(*other));
}

// ---- the zip --------------------------------------------------------------------------------

class StatisticsZipTest : public ::testing::Test
{
protected:
    // One database's statistics.
    static TStatistics Sample(const QString& databaseId, int starts, TDateTime first,
        TDateTime last, const QString& language = u"nl"_s)
    {
        // Fixed counts make the merged sums easy to work out: 12 sheets and 2 users for each
        // database. The ü in the database name shows the encoding of the texts.
        TStatistics s;
        s.DatabaseId = databaseId;
        s.SemioSheetCount = 12;
        s.UserCount = 2;
        s.LanguageCode = language;
        s.UseLoggingTotal = starts;
        s.UseLoggingFirst = first;
        s.UseLoggingLast = last;
        s.DatabaseName = u"Schüler"_s;
        s.UserStats.SetValues(TFastVariant(u"anna"_s), TFastVariant(std::int32_t(7)));
        s.UserStats.SetValues(TFastVariant(u"bert"_s), TFastVariant(std::int32_t(5)));
        s.SemioStats.SetValues(17, 3);
        s.SemioStats.SetValues(-3, 2);
        return s;
    }

    // The prefix stands in front because merging takes the country from the part before the
    // underscore: NL_ counts for Netherlands. The rest of the name is made from the database id,
    // so samples with different ids don't overwrite each other in Dir.
    QString Write(const TStatistics& s, const QString& prefix = {})
    {
        const QString path = Dir.filePath(prefix + s.GetFileName());
        s.WriteToZip(path);
        return path;
    }

    // A zip with the given entries.
    QString Zip(const QString& name, const std::vector<std::pair<QString, QByteArray>>& entries)
    {
        const QString path = Dir.filePath(name);
        ox::archive::ZipWriter zip(path);
        for (const auto& [entry, data] : entries)
            zip.Add(entry, data);
        zip.Close();
        return path;
    }

    QTemporaryDir Dir;
};

TEST_F(StatisticsZipTest, TheZipHoldsThreeTextsInTheirOrder)
{
    // The literal has 23 characters and left(22) drops the final u, so the id ends in t below. It
    // contains a slash, which can't be part of a file name; that is why the name is built from the
    // hex form of the id.
    const TStatistics s = Sample(
        u"AbC+/defghijklmnopqrstu"_s.left(22), 42, Day(2025, 1, 2) + 0.5, Day(2026, 3, 4) + 0.25);
    EXPECT_EQ(s.GetFileName(), StringToNibbleHex(s.DatabaseId) + u".zip"_s);
    ox::archive::ZipReader zip(Write(s));
    std::vector<QString> names;
    for (const auto& e : zip.Entries())
        names.push_back(e.Name);
    EXPECT_EQ(
        names, (std::vector<QString> { u"global.txt"_s, u"userinfo.txt"_s, u"semioinfo.txt"_s }));
    const QByteArray global = zip.ExtractToBytes(0);
    // Each line ends in CR LF, the last one too, and the keys have a fixed order. The ü is the
    // single Latin-1 byte FC; UTF-8 would need two bytes.
    const QByteArray expected
        = "SemioSheetCount=12\r\nUserCount=2\r\nDatabaseId=AbC+/defghijklmnopqrst"
          "\r\nLanguageCode=nl\r\nUseLoggingTotal=42\r\nUseLoggingFirst="
        + Delphi::FloatToStr(Day(2025, 1, 2) + 0.5).toLatin1()
        + "\r\nUseLoggingLast=" + Delphi::FloatToStr(Day(2026, 3, 4) + 0.25).toLatin1()
        + "\r\nDatabaseName=Sch\xFC"
          "ler\r\n";
    EXPECT_EQ(global, expected);
    // 2 January 2025 is day 45659 counted from 30 December 1899, and .5 is noon: unlike the start
    // log, the zip keeps the time of day.
    EXPECT_TRUE(global.contains("UseLoggingFirst=45659.5"));
    EXPECT_EQ(zip.ExtractToBytes(1), "anna=7\r\nbert=5\r\n");
    EXPECT_EQ(zip.ExtractToBytes(2), "-3=2\r\n17=3\r\n");

    // Read back alone, it is the same database.
    TStatistics back;
    ASSERT_TRUE(back.ReadFromZip(Write(s)));
    EXPECT_EQ(back.DatabaseId, s.DatabaseId);
    EXPECT_EQ(back.DatabaseName, s.DatabaseName);
    EXPECT_EQ(back.UseLoggingFirst, s.UseLoggingFirst);
    EXPECT_EQ(back.UseLoggingLast, s.UseLoggingLast);
    EXPECT_EQ(back.SemioStats.GetValues(17), 3);
    EXPECT_EQ(back.UserStats.GetValues(TFastVariant(u"anna"_s)).AsInteger(), 7);
    EXPECT_EQ(back.DatabaseCount, 1);
}

TEST_F(StatisticsZipTest, WhatIsSentNamesNoUserAndNoDatabase)
{
    TStatistics s = Sample(u"Sentdefghijklmnopqrstu"_s, 9, Day(2025, 5, 1), Day(2026, 1, 1));
    s.UserStats.SetValues(TFastVariant(u"carla"_s), TFastVariant(std::int32_t(1)));
    // Puts User 1, User 2 and so on in place of the names and empties the database name, while the
    // counts per user stay.
    s.Anonymise();
    const QString path = s.WriteToPrivateZip();
    EXPECT_EQ(QFileInfo(path).fileName(), s.GetFileName());
    // The mask leaves just the forbidden rights: reading by the group, and reading, writing or
    // entering by others. One of them on the folder of the zip is enough to fail.
    EXPECT_EQ(QFileInfo(QFileInfo(path).path()).permissions()
            & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
        QFile::Permissions());
    ox::archive::ZipReader zip(path);
    QByteArray all;
    for (int i = 0; i < 3; ++i)
        all += zip.ExtractToBytes(i);
    // Sch is the start of Schüler up to the ü, so the search doesn't depend on the encoding.
    for (const char* name : { "anna", "bert", "carla", "Sch" })
        EXPECT_FALSE(all.contains(name)) << name;
    EXPECT_EQ(zip.ExtractToBytes(1), "User 1=7\r\nUser 2=5\r\nUser 3=1\r\n");
    EXPECT_TRUE(zip.ExtractToBytes(0).endsWith("DatabaseName=\r\n"));
    QDir(QFileInfo(path).path()).removeRecursively();
}

TEST_F(StatisticsZipTest, MergedCountsAddUpBeyondThe32BitRangeAndStopAtTheCap)
{
    const QByteArray global = "SemioSheetCount=2147483647\r\nUserCount=2147483647\r\n"
                              "UseLoggingTotal=2147483647\r\n";
    const QString zip = Zip(u"NL_big.zip"_s,
        { { u"global.txt"_s, global }, { u"userinfo.txt"_s, "a=1\r\n" },
            { u"semioinfo.txt"_s, "1=1\r\n" } });
    TStatistics total;
    // The same zip counts again at each merge, so each of the three totals becomes 3 x 2147483647
    // = 6442450941. The second merge already leaves the signed 32 bit range.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(total.MergeFromZip(zip));
    EXPECT_EQ(total.SemioSheetCount, 3 * qint64(2147483647));
    EXPECT_EQ(total.UserCount, 3 * qint64(2147483647));
    EXPECT_EQ(total.UseLoggingTotal, 3 * qint64(2147483647));

    // One below the cap plus 2147483647 more: the sum stops at MaxStatisticsCount and neither
    // passes it nor wraps round.
    total.SemioSheetCount = MaxStatisticsCount - 1;
    ASSERT_TRUE(total.MergeFromZip(zip));
    EXPECT_EQ(total.SemioSheetCount, MaxStatisticsCount);
}

TEST_F(StatisticsZipTest, MergingAddsCountsAndCountsCountriesLanguagesBucketsAndYears)
{
    // The starts 3, 45 and 3500 fall into three different buckets and add up to 3548. XY is no
    // known country code and is counted under the code itself.
    const std::vector<QString> zips {
        Write(Sample(u"Onecdefghijklmnopqrstu"_s, 3, Day(2024, 6, 1), Day(2026, 1, 1)), u"NL_"_s),
        Write(Sample(u"Twocdefghijklmnopqrstu"_s, 45, Day(2023, 2, 1), Day(2025, 1, 1), u"de"_s),
            u"XY_"_s),
        Write(Sample(u"Thrcdefghijklmnopqrstu"_s, 3500, Day(2024, 9, 1), Day(2026, 2, 1))),
    };
    TStatistics total;
    for (const QString& zip : zips)
        ASSERT_TRUE(total.MergeFromZip(zip)) << zip.toStdString();
    EXPECT_EQ(total.DatabaseCount, 3);
    EXPECT_EQ(total.SemioSheetCount, 36);
    EXPECT_EQ(total.UserCount, 6);
    EXPECT_EQ(total.UseLoggingTotal, 3548);
    // The earliest first start and the latest last start are kept, and here they come from
    // different databases, the second and the third.
    EXPECT_EQ(total.UseLoggingFirst, Day(2023, 2, 1));
    EXPECT_EQ(total.UseLoggingLast, Day(2026, 2, 1));
    EXPECT_EQ(total.SemioStats.GetValues(17), 9);
    EXPECT_EQ(total.UserStats.GetValues(TFastVariant(u"anna"_s)).AsInteger(), 21);

    const auto count = [](const TFastKeyValuesVV& table, const QString& key) {
        return table.GetValues(TFastVariant(key)).AsInteger();
    };
    EXPECT_EQ(count(total.CountryCodes, u"Netherlands"_s), 1);
    EXPECT_EQ(count(total.CountryCodes, u"XY"_s), 1);
    EXPECT_EQ(total.CountryCodes.Count(), 2); // the name without "_" counts no country
    EXPECT_EQ(count(total.LanguageCodes, u"nl"_s), 2);
    EXPECT_EQ(count(total.LanguageCodes, u"de"_s), 1);
    EXPECT_EQ(count(total.UseLoggingTotals, u"5-20"_s), 1);
    EXPECT_EQ(count(total.UseLoggingTotals, u"41-80"_s), 1);
    EXPECT_EQ(count(total.UseLoggingTotals, u"3001-"_s), 1);
    EXPECT_EQ(count(total.UseLoggingFirstYear, u"2024"_s), 2);
    EXPECT_EQ(count(total.UseLoggingFirstYear, u"2023"_s), 1);
}

TEST_F(StatisticsZipTest, BrokenZipsCountWhatTheyCanAndWriteNothing)
{
    const QByteArray users = "anna=1\r\n";
    const QByteArray semios = "5=1\r\n";
    struct Case
    {
        const char* Name;
        QString File;
        bool Merged;
    };
    QFile notZip(Dir.filePath(u"NL_garbage.zip"_s));
    ASSERT_TRUE(notZip.open(QIODevice::WriteOnly));
    notZip.write("this is not a zip");
    notZip.close();
    // A zip without semioinfo.txt is refused as a whole, and texts below a folder are not found.
    // Numbers that can't be read, by contrast, don't refuse the zip.
    const Case cases[] = {
        { "missing file", Dir.filePath(u"DE_missing.zip"_s), false },
        { "not a zip", notZip.fileName(), false },
        { "no semioinfo.txt",
            Zip(u"DE_a.zip"_s,
                { { u"global.txt"_s, "UserCount=1" }, { u"userinfo.txt"_s, users } }),
            false },
        { "entries only below a folder",
            Zip(u"DE_b.zip"_s,
                { { u"x/global.txt"_s, "UserCount=1" }, { u"x/userinfo.txt"_s, users },
                    { u"x/semioinfo.txt"_s, semios } }),
            false },
        { "bad numbers and a hostile entry",
            Zip(u"FR_c.zip"_s,
                { { u"../../escape.txt"_s, "boo" },
                    { u"global.txt"_s,
                        "SemioSheetCount=many\r\nUserCount=2x\r\nUseLoggingTotal=?"
                        "\r\nUseLoggingFirst=soon\r\nLanguageCode=fr" },
                    { u"userinfo.txt"_s, users }, { u"semioinfo.txt"_s, semios } }),
            true },
    };
    // All cases go into the same total, so the checks after the loop also show that a refused zip
    // adds nothing: the first four files have the prefix DE_ or NL_, yet France is the only
    // country counted.
    TStatistics total;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(total.MergeFromZip(c.File), c.Merged);
    }
    EXPECT_EQ(total.DatabaseCount, 1);
    EXPECT_EQ(total.SemioSheetCount, 0);
    // The text 2x is not read as 2: without a number that parses as a whole, this count stays 0.
    EXPECT_EQ(total.UserCount, 0);
    // A start total that can't be read counts as one start, which is why the bucket 5-20 has an
    // entry below.
    EXPECT_EQ(total.UseLoggingTotal, 1);
    EXPECT_EQ(total.UseLoggingFirst, 0);
    // A first start of 0 means that there is no date, so no year is counted.
    EXPECT_EQ(total.UseLoggingFirstYear.Count(), 0);
    EXPECT_EQ(total.CountryCodes.Count(), 1);
    EXPECT_EQ(total.CountryCodes.GetValues(TFastVariant(u"France"_s)).AsInteger(), 1);
    EXPECT_EQ(total.UseLoggingTotals.GetValues(TFastVariant(u"5-20"_s)).AsInteger(), 1);
    EXPECT_EQ(total.SemioStats.GetValues(5), 1);
    // Nothing was written beside or above the zips.
    EXPECT_FALSE(QFileInfo::exists(Dir.filePath(u"../../escape.txt"_s)));
    EXPECT_FALSE(QFileInfo::exists(Dir.filePath(u"global.txt"_s)));
}

TEST(StatisticsBuckets, StartTotalsFallIntoTheirBuckets)
{
    // Several pairs sit on both sides of a limit, such as 20 and 21, 80 and 81, 3000 and 3001: the
    // upper limit still belongs to its bucket. Totals below 5 go to 5-20 too, so 1 and 3 are not
    // lost.
    const std::pair<int, const char*> cases[] = { { 1, "5-20" }, { 3, "5-20" }, { 20, "5-20" },
        { 21, "21-40" }, { 80, "41-80" }, { 81, "81-150" }, { 250, "151-250" }, { 500, "251-500" },
        { 1000, "501-1000" }, { 2000, "1001-2000" }, { 3000, "2001-3000" }, { 3001, "3001-" } };
    for (const auto& [total, bucket] : cases)
        EXPECT_EQ(UseLoggingTotalBucket(total), QLatin1String(bucket)) << total;
}

TEST(StatisticsCountries, CodesAreNamedExactly)
{
    // ZZ has the name Unknown, while XY has no name and comes back unchanged. Case matters, so nl
    // is not taken for NL, and an empty code gives an empty name.
    const std::pair<QString, QString> cases[]
        = { { u"NL"_s, u"Netherlands"_s }, { u"AX"_s, u"Åland Islands"_s },
              { u"BO"_s, u"Bolivia, Plurinational State of"_s }, { u"ZZ"_s, u"Unknown"_s },
              { u"XY"_s, u"XY"_s }, { u"nl"_s, u"nl"_s }, { QString(), QString() } };
    for (const auto& [code, name] : cases)
        EXPECT_EQ(CountryCodeToName(code), name) << code.toStdString();
}

// ---- gathering ------------------------------------------------------------------------------

class GatherTest : public ::testing::Test
{
protected:
    GatherTest() { sheettest::ResetServices(); }
    // The reader is global, and one test sets a lambda that refers to its local page. Without this
    // reset a later test could call it after that page is gone.
    ~GatherTest() override { SetSemioPageTextReader({}); }

    // Sheets owns the new sheet and List refers to it. The unique_ptr keeps the address valid when
    // the vector grows.
    TSemioSheet& Sheet(std::initializer_list<int> numbers, const TGuoidString& owner = EmptyGuoid)
    {
        Sheets.push_back(std::make_unique<TSemioSheet>());
        TSemioSheet& sheet = *Sheets.back();
        sheet.SetUSERID(owner);
        for (const int nr : numbers)
            sheet.SemioSheetItems().Add(
                std::make_unique<TSemioSheetItem>(nr, u"x"_s, QString(), QString()));
        List.append(&sheet);
        return sheet;
    }

    std::vector<std::unique_ptr<TSemioSheet>> Sheets;
    TSheetList List;
};

TEST_F(GatherTest, ItemsAreCountedPerSemioAndKind)
{
    // 1000005 and 1999999 are counted together as photos, but 2000000 under its own number. Semio
    // 17 gets 2 from this sheet and 1 from the next, so 3.
    Sheet({ 17, 17, 23, SEMIONR_TEXT, 1000005, 1999999 });
    Sheet({ 17, SEMIONR_EMOJI, 2000000 });
    TFastKeyValuesII table;
    table.SetValues(99, 1); // emptied first
    std::vector<std::pair<int, int>> progress;
    GatherSemioStatistics(
        List, table, [&](int position, int max) { progress.emplace_back(position, max); });
    EXPECT_EQ(table.GetValues(17), 3);
    EXPECT_EQ(table.GetValues(23), 1);
    EXPECT_EQ(table.GetValues(SEMIONR_TEXT), 1);
    EXPECT_EQ(table.GetValues(SEMIONR_PHOTO), 2);
    EXPECT_EQ(table.GetValues(SEMIONR_EMOJI), 1);
    EXPECT_EQ(table.GetValues(2000000), 1);
    EXPECT_EQ(table.GetValues(99), 0);
    // Two sheets give three calls: the position runs from 0 up to and including the number of
    // sheets.
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>> { { 0, 2 }, { 1, 2 }, { 2, 2 } }));
}

TEST_F(GatherTest, ASetCountsEachOfItsSemiosOnce)
{
    TFastKeyValuesII table;
    table.SetValues(17, 5);
    table.SetValues(23, 1);
    table.SetValues(40, 2);
    table.SetValues(SEMIONR_TEXT, 4);
    // For -801 the semios 17 and 23 are in use and 99 is not, so the set gets 2, not the 6 uses
    // they have together. The totals go into the same table, under the negative id of the set.
    const std::vector<TSymbolSetNumbers> sets {
        { -801,
            std::make_shared<TIntegerArray>(std::initializer_list<std::int32_t> { 17, 23, 99 }) },
        { -802, std::make_shared<TIntegerArray>(std::initializer_list<std::int32_t> { 40, -3 }) },
        { -803, std::make_shared<TIntegerArray>(std::initializer_list<std::int32_t> { 1000 }) },
    };
    AddSymbolSetTotals(table, sets);
    EXPECT_EQ(table.GetValues(-801), 2);
    EXPECT_EQ(table.GetValues(-802), 1); // item kinds are no semios of a set
    EXPECT_EQ(table.GetValues(-803), 0);
    EXPECT_EQ(table.GetValues(17), 5);
}

TEST_F(GatherTest, PageTextsCountTheirSemioLines)
{
    struct Case
    {
        const char* Name;
        QString Text;
        std::vector<std::pair<int, int>> Counts;
    };
    // The key SemioNr matches in upper or lower case and may occur twice in a section. After the
    // empty line that closes a section a header must follow, or reading stops: in the second case
    // [B] is never reached. Spaces around a number are dropped, so the 7 still counts.
    const Case cases[] = {
        { "two objects",
            u"\r\n[Object1]\r\nKind=Semio\r\nSemioNr=17\r\n\r\n[Object2]\r\nsemionr=17\r\n"
            "SEMIONR=23\r\n"_s,
            { { 17, 2 }, { 23, 1 } } },
        { "a line that is no header ends the page",
            u"[A]\nSemioNr=5\n\nGarbage\n[B]\nSemioNr=6\n"_s, { { 5, 1 } } },
        { "numbers that do not parse are passed over",
            u"[A]\nSemioNr=abc\nSemioNr= 7 \nSemioNr=8\n"_s, { { 7, 1 }, { 8, 1 } } },
        { "lines after a section's empty line need a header", u"[A]\nSemioNr=1\n\nSemioNr=2\n"_s,
            { { 1, 1 } } },
        { "too short to be a header", u"[]\nSemioNr=1\n"_s, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TFastKeyValuesII table;
        CountSemioPageText(c.Text, table);
        std::vector<std::pair<int, int>> counts;
        for (const TFastKeyPairII& p : table.Pairs())
            counts.emplace_back(p.Key, p.Value);
        EXPECT_EQ(counts, c.Counts);
    }
}

TEST_F(GatherTest, PagesAreCountedThroughTheirTextForm)
{
    Sheet({ 17 });
    sheettest::TTestPage page;
    List.append(&page);
    TFastKeyValuesII table;
    GatherSemioStatistics(List, table);
    EXPECT_EQ(table.GetValues(17), 1); // no reader: the page counts nothing

    SetSemioPageTextReader([&page](TSheetBase& sheet) -> std::optional<QString> {
        if (&sheet != &page)
            return std::nullopt;
        return u"[O]\nSemioNr=17\n"_s;
    });
    GatherSemioStatistics(List, table);
    // 1 comes from the item on the sheet and 1 from the line in the page text. The table is
    // emptied before each gathering, or the result would be 3.
    EXPECT_EQ(table.GetValues(17), 2);
}

TEST_F(GatherTest, EveryUserCountsTheirSheets)
{
    const TGuoidString anna = TGuoidString::FromRaw("Annacdefghijklmnopqrst");
    const TGuoidString bert = TGuoidString::FromRaw("Bertcdefghijklmnopqrst");
    Sheet({}, anna);
    Sheet({}, anna);
    // This owner is not in the user list, so the sheet counts for nobody and adds no row.
    Sheet({}, TGuoidString::FromRaw("Gonecdefghijklmnopqrst"));
    TUserList users;
    for (const auto& [name, id] : { std::pair { u"AN"_s, anna }, std::pair { u"BE"_s, bert } }) {
        auto user
            = std::make_unique<TOXUserInfo>(id, 1, name, name, QString(), 0, 0, TUserRights());
        users.push_back({ name, std::move(user) });
    }
    TFastKeyValuesVV table(varString, varInteger);
    GatherUserStatistics(users, List, table);
    EXPECT_EQ(table.GetValues(TFastVariant(u"AN"_s)).AsInteger(), 2);
    EXPECT_EQ(table.GetValues(TFastVariant(u"BE"_s)).AsInteger(), 0);
    EXPECT_EQ(table.IndexOfKey(TFastVariant(u"Gone"_s)), -1);
}

} // namespace
