/*
 * Keeps the start log and the sending state as database-wide settings, and counts use into
 * key/value tables. GatherSemioStatistics walks the sheets, counts semio sheets item by item and
 * hands other sheets to the installed page reader, whose text CountSemioPageText parses. The
 * symbol-set totals are derived from the keys gathered so far, so they have to come last. The page
 * reader is the one piece of shared state in memory and is reached only under its mutex.
 */
#include "source/online/statistics/UUseLogging.h"

#include "source/db/UDB_Settings.h"
#include "source/db/UOXUserInfo.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/USemioSheetItem.h"
#include "source/sheets/USheetList.h"
#include "source/symbols/USymbolSets.h"

#include <QHash>
#include <QRegularExpression>

#include <mutex>

namespace {

// These names are the keys of stored values: after renaming one, the getters fall back to their
// defaults on databases that hold the old name.
const QString StartsFirst = QStringLiteral("OX_Starts_First");
const QString StartsLast = QStringLiteral("OX_Starts_Last");
const QString StartsTotal = QStringLiteral("OX_Starts_Total");
const QString LastSend = QStringLiteral("OX_StatsLastTimeSend");
const QString NeverAsk = QStringLiteral("OX_StatsNeverAskToSend");
const QString Folder = QStringLiteral("OX_StatisticsFolder");

std::mutex gReaderLock;
TSemioPageTextReader gPageReader;

// All user pictures add up under the single key SEMIONR_PHOTO, whatever their own numbers; other
// items count under their number.
void CountSemiosheet(TSemioSheet& sheet, TFastKeyValuesII& table)
{
    sheet.CheckFullLoad();
    const TSemioSheetItems& items = sheet.SemioSheetItems();
    for (int i = 0; i < items.Count(); ++i) {
        const int nr = items.GetItem(i).nr;
        table.IncValue(IsUserSemioNr(nr) ? SEMIONR_PHOTO : nr, 1);
    }
}

// The minimum of three characters demands a name between the brackets: "[a]" is a header, "[]" is
// not.
bool IsSectionHeader(QStringView line)
{
    return line.size() >= 3 && line.startsWith(u'[') && line.endsWith(u']');
}

} // namespace

// ---- start log ------------------------------------------------------------------------------

void LogProgramStart(TDB_Interface& db, TDateTime today)
{
    // Dropping the time of day makes all starts of one day equal: 45000.75 becomes 45000, so a
    // second start that day leaves the last date alone.
    const TDateTime day = double(Delphi::Trunc(today));
    // 0 is what the getter returns when nothing is stored, so the first date is written once and
    // then kept.
    if (GetFirstStartDate(db) == 0)
        SettingsSetDate(db, StartsFirst, EmptyGuoid, EmptyGuoid, day);
    // A clock set back does not move the last start backwards.
    if (day > GetLastStartDate(db))
        SettingsSetDate(db, StartsLast, EmptyGuoid, EmptyGuoid, day);
    SettingsSetInteger(db, StartsTotal, EmptyGuoid, EmptyGuoid, GetStartCount(db) + 1);
}

TDateTime GetFirstStartDate(TDB_Interface& db)
{
    return SettingsGetDate(db, StartsFirst, EmptyGuoid, EmptyGuoid, 0);
}

TDateTime GetLastStartDate(TDB_Interface& db)
{
    return SettingsGetDate(db, StartsLast, EmptyGuoid, EmptyGuoid, 0);
}

int GetStartCount(TDB_Interface& db)
{
    return SettingsGetInteger(db, StartsTotal, EmptyGuoid, EmptyGuoid, 0);
}

void StartUseLogging(TDB_Interface& db, bool skip, TDateTime today)
{
    if (!skip)
        LogProgramStart(db, today);
}

TDateTime TStatisticsDB::LastTimeSend(TDB_Interface& db)
{
    return SettingsGetDate(db, LastSend, EmptyGuoid, EmptyGuoid, 0);
}

void TStatisticsDB::SetLastTimeSend(TDB_Interface& db, TDateTime value)
{
    SettingsSetDate(db, LastSend, EmptyGuoid, EmptyGuoid, value);
}

bool TStatisticsDB::NeverAskToSend(TDB_Interface& db)
{
    return SettingsGetBoolean(db, NeverAsk, EmptyGuoid, EmptyGuoid, false);
}

void TStatisticsDB::SetNeverAskToSend(TDB_Interface& db, bool value)
{
    SettingsSetBoolean(db, NeverAsk, EmptyGuoid, EmptyGuoid, value);
}

QString TStatisticsDB::StatisticsFolder(TDB_Interface& db)
{
    return SettingsGetString(db, Folder, EmptyGuoid, EmptyGuoid, QString());
}

void TStatisticsDB::SetStatisticsFolder(TDB_Interface& db, const QString& value)
{
    SettingsSetString(db, Folder, EmptyGuoid, EmptyGuoid, value);
}

// ---- gathering ------------------------------------------------------------------------------

void SetSemioPageTextReader(TSemioPageTextReader reader)
{
    std::lock_guard lock(gReaderLock);
    gPageReader = std::move(reader);
}

void CountSemioPageText(const QString& text, TFastKeyValuesII& table)
{
    // "\r\n" has to come first in the pattern: split as two breaks it would yield an empty line,
    // which ends a section.
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    qsizetype i = 0;
    while (i < lines.size()) {
        const QString line = Delphi::Trim(lines[i]);
        ++i;
        if (line.isEmpty())
            continue;
        if (!IsSectionHeader(line))
            return;
        // Continues with the outer loop's index. The break leaves it on the empty line, which the
        // outer loop then skips. A bracketed line inside a section is just an entry without a
        // number.
        for (; i < lines.size(); ++i) {
            const QString entry = Delphi::Trim(lines[i]);
            if (entry.isEmpty())
                break;
            // "SemioNr=" has 8 characters, so "semionr=12" passes in any case and the number is
            // read from position 8.
            if (entry.size() < 8 || !entry.left(8).startsWith(u"SemioNr=", Qt::CaseInsensitive))
                continue;
            int nr = 0;
            if (Delphi::TryStrToInt(QStringView(entry).mid(8), nr))
                table.IncValue(nr, 1);
        }
    }
}

void GatherSemioStatistics(
    TSheetList& sheets, TFastKeyValuesII& table, const TStatisticsProgress& progress)
{
    table.Clear();
    TSemioPageTextReader pageReader;
    {
        // The reader is copied under the lock and called without it, so a long run blocks nobody
        // and a reader replaced meanwhile takes effect from the next run.
        std::lock_guard lock(gReaderLock);
        pageReader = gPageReader;
    }
    const int max = int(sheets.size());
    for (int i = 0; i < max; ++i) {
        // Reported before the null test, so that skipped sheets advance the position too.
        if (progress)
            progress(i, max);
        TSheetBase* sheet = sheets[i];
        if (!sheet)
            continue;
        if (auto* semiosheet = dynamic_cast<TSemioSheet*>(sheet)) {
            CountSemiosheet(*semiosheet, table);
        } else if (pageReader) {
            if (const std::optional<QString> text = pageReader(*sheet))
                CountSemioPageText(*text, table);
        }
    }
    if (progress)
        progress(max, max);
    AddSymbolSetTotals(table);
}

void AddSymbolSetTotals(TFastKeyValuesII& table, const std::vector<TSymbolSetNumbers>& sets)
{
    // The keys are copied before any total is stored, because the totals go into the same table
    // and must not be counted as semios themselves.
    std::vector<std::int32_t> numbers;
    for (const TFastKeyPairII& pair : table.Pairs())
        if (pair.Key >= 0)
            numbers.push_back(pair.Key);
    for (const TSymbolSetNumbers& set : sets) {
        if (!set.Numbers)
            continue;
        // Counts different numbers, not uses: with keys 3 (used 10 times), 7 (once) and -2, a set
        // holding 3, 7 and 9 gets 2.
        int total = 0;
        for (const std::int32_t nr : numbers)
            if (set.Numbers->Operation_Membership(nr))
                ++total;
        table.SetValues(set.SemioSetId, total);
    }
}

void AddSymbolSetTotals(TFastKeyValuesII& table)
{
    TSymbolSets& symbolSets = TSymbolSets::Instance();
    std::vector<TSymbolSetNumbers> sets;
    for (int i = 0; i < symbolSets.Count(); ++i)
        if (TSymbolSet* set = symbolSets.GetSymbolSet(i))
            sets.push_back({ set->SemioSetId(), set->GetIds() });
    AddSymbolSetTotals(table, sets);
}

void GatherUserStatistics(const TUserList& users, const TSheetList& sheets, TFastKeyValuesVV& table)
{
    // One pass counts sheets per owner, a second looks up each user. Users without sheets get 0;
    // sheets whose owner is not in the list appear nowhere. The table is not emptied first.
    QHash<TGuoidString, int> perOwner;
    for (const TSheetBase* sheet : sheets)
        if (sheet)
            ++perOwner[sheet->USERID()];
    for (const auto& user : users)
        if (user.Object)
            table.SetValues(TFastVariant(user.Text),
                TFastVariant(std::int32_t(perOwner.value(user.Object->ID(), 0))));
}
