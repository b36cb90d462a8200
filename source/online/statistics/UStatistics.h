#pragma once

// The usage statistics of one database, or the totals of many: counts of sheets, users,
// program starts and semio uses, written as a small zip of three text files and merged back
// from many such zips by the maker's tools.
//
// The zip (named by GetFileName) holds "global.txt" (key=value lines in Windows-1252, in a
// fixed order, dates as day numbers with '.'), "userinfo.txt" and "semioinfo.txt" (the
// key/value tables in their stream form). Zips come from outside when merged: they are read
// in memory under small archive caps, never extracted; a zip without all three entries counts
// nothing; values that are missing or not numbers count as 0 (the start total as 1).

#include "source/foundation/UDelphi.h"
#include "source/foundation/UFastKeysII.h"
#include "source/foundation/UFastKeysVV.h"

#include <QByteArray>
#include <QString>

#include <limits>

// The largest count a merge adds up to: far beyond any real count, and far enough below the
// 64-bit limit that adding one file's count to it cannot overflow.
inline constexpr qint64 MaxStatisticsCount = std::numeric_limits<qint64>::max() / 2;

class TStatistics
{
public:
    TStatistics();

    // Counts and dates 0, texts and every table empty. Counts are 64-bit: merging many
    // databases' files adds them up (each sum stops at MaxStatisticsCount).
    void Clear();

    qint64 SemioSheetCount = 0;
    qint64 UserCount = 0;
    // User name (or a neutral key, see Anonymise) to number of sheets.
    TFastKeyValuesVV UserStats;
    // Semio number, item kind or symbol set to count.
    TFastKeyValuesII SemioStats;
    QString DatabaseId;
    QString LanguageCode;
    qint64 UseLoggingTotal = 0;
    TDateTime UseLoggingFirst = 0;
    TDateTime UseLoggingLast = 0;
    QString DatabaseName;
    // Merging only: counts per country name, language code, start-count bucket and year of
    // the first start.
    TFastKeyValuesVV CountryCodes;
    TFastKeyValuesVV LanguageCodes;
    TFastKeyValuesVV UseLoggingTotals;
    TFastKeyValuesVV UseLoggingFirstYear;
    qint64 DatabaseCount = 0;

    // What the question promises before sending: no personal information. User names become
    // "User 1", "User 2"... (most sheets first) with the same counts; the database name is
    // emptied.
    void Anonymise();

    // The hex text of DatabaseId followed by ".zip".
    [[nodiscard]] QString GetFileName() const;
    // The three entries as they are written.
    [[nodiscard]] QByteArray GlobalText() const;
    [[nodiscard]] QByteArray UserInfoText() const;
    [[nodiscard]] QByteArray SemioInfoText() const;
    // Writes the zip (an existing file is replaced); EFileError/EArchiveError on failure.
    void WriteToZip(const QString& fileName) const;
    // Writes the zip under GetFileName into a new private folder (only this user can read it)
    // and returns its path.
    [[nodiscard]] QString WriteToPrivateZip() const;

    // Adds a zip's counts; false when the file is missing, unreadable or lacks an entry
    // (nothing is counted then).
    bool MergeFromZip(const QString& fileName);
    // Clear, then MergeFromZip.
    bool ReadFromZip(const QString& fileName);

    // The three entry names, in the order they are written.
    static const char* const EntryNames[3];
};

// The bucket of a start total: "5-20" up to 20, ..., "3001-" above 3000.
[[nodiscard]] QString UseLoggingTotalBucket(int total);

// The English name of a two-letter country code (compared exactly); an unknown code is
// returned unchanged.
[[nodiscard]] QString CountryCodeToName(const QString& code);
