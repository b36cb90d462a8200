#pragma once

// The start log and the gathering of usage statistics.
//
// The start log lives in database-wide settings (no user, no computer): the day of the first
// and of the last recorded start and the number of starts. TStatisticsDB keeps the sending
// state: when statistics were last sent, whether the user never wants to be asked, and the
// folder the developer last read statistics from.
//
// Gathering counts, over a list of sheets, how often each semio number and each item kind is
// used (user pictures count as photos), how many different semios of each symbol set occur,
// and how many sheets each user owns.

#include "source/db/UDB_Interface.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/UFastKeysII.h"
#include "source/foundation/UFastKeysVV.h"
#include "source/foundation/UIntegerArray.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

class TSheetBase;
class TSheetList;

// ---- start log ------------------------------------------------------------------------------

// First start set when there is none, last start moved to today when today is later, one more
// start counted.
void LogProgramStart(TDB_Interface& db, TDateTime today = Delphi::Date());
[[nodiscard]] TDateTime GetFirstStartDate(TDB_Interface& db);
[[nodiscard]] TDateTime GetLastStartDate(TDB_Interface& db);
[[nodiscard]] int GetStartCount(TDB_Interface& db);
// Unless skip, LogProgramStart.
void StartUseLogging(TDB_Interface& db, bool skip, TDateTime today = Delphi::Date());

class TStatisticsDB
{
public:
    // The last successful upload (whole days; 0 for never).
    [[nodiscard]] static TDateTime LastTimeSend(TDB_Interface& db);
    static void SetLastTimeSend(TDB_Interface& db, TDateTime value);
    [[nodiscard]] static bool NeverAskToSend(TDB_Interface& db);
    static void SetNeverAskToSend(TDB_Interface& db, bool value);
    [[nodiscard]] static QString StatisticsFolder(TDB_Interface& db);
    static void SetStatisticsFolder(TDB_Interface& db, const QString& value);
};

// ---- gathering ------------------------------------------------------------------------------

// Told before each sheet (position from 0) and at the end (position == max).
using TStatisticsProgress = std::function<void(int position, int max)>;

// The text form of a sheet that is a semio page; nothing for every other kind of sheet. Set
// by the program once semio pages exist; unset, pages count nothing.
using TSemioPageTextReader = std::function<std::optional<QString>(TSheetBase& sheet)>;
void SetSemioPageTextReader(TSemioPageTextReader reader);

// Counts the "SemioNr=" lines of a page's text form: after a section header ("[...]") the
// lines up to the next empty line; a line that is neither ends the page.
void CountSemioPageText(const QString& text, TFastKeyValuesII& table);

// Empties the table, then counts every item of every sheet (user pictures under the photo
// kind), every semio of a page, and finally the symbol-set totals.
void GatherSemioStatistics(
    TSheetList& sheets, TFastKeyValuesII& table, const TStatisticsProgress& progress = {});

// The semio numbers of a symbol set and the identifier the statistics count it under.
struct TSymbolSetNumbers
{
    int SemioSetId = 0;
    IIntegerArrayRef Numbers;
};
// For each set, how many different semio numbers of the table (keys of 0 and above) it
// holds, stored under the set's identifier.
void AddSymbolSetTotals(TFastKeyValuesII& table, const std::vector<TSymbolSetNumbers>& sets);
// The same over the program's symbol sets.
void AddSymbolSetTotals(TFastKeyValuesII& table);

// user name = number of sheets the user owns (0 included), for every user of the list.
void GatherUserStatistics(
    const TUserList& users, const TSheetList& sheets, TFastKeyValuesVV& table);
