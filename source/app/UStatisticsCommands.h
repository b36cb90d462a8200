#pragma once

// The usage statistics as the program runs them: the start log at every start, the question
// after the main window shows, Help > "Statistics..." (the dialog with Send and save) and the
// developer's Develop > "Read Statistics" (a folder of zips merged into totals).
//
// What is sent is what the question promises: no personal information. User names become
// neutral keys with the same counts and the database name is left empty; the dialog lists the
// files that go. The zip is written into a private folder and removed after sending.

#include "source/app/UVersionCheck.h"
#include "source/foundation/UDelphi.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class TDB_Interface;
class TSheetBase;
class TSheetList;
class TStatistics;

// What the statistics count of a semio page: its drawing objects in the store's text form, one
// block per object, every semio object's block with its "SemioNr=" line. Nothing for a sheet
// that is not a page. (The page's own text form holds the objects encoded, so a line reader
// would find no semio in it.)
[[nodiscard]] std::optional<QString> SemioPageStatisticsText(TSheetBase& sheet);

// The statistics' view of one database, on an injectable clock.
class TDatabaseUsageStatistics : public IUsageStatistics
{
public:
    TDatabaseUsageStatistics(TDB_Interface& db, std::function<TDateTime()> now = Delphi::Now);
    [[nodiscard]] TStatisticsFacts Facts() override;
    // Records this start (every start counts, upgrades too).
    void StartUseLogging(bool upgrade) override;

private:
    TDB_Interface& FDB;
    std::function<TDateTime()> FNow;
};

// The question's answers.
enum class TStatisticsAnswer
{
    Yes,
    No,
    Cancel
};

// The dialog's answers.
enum class TStatisticsDialogResult
{
    Close,
    Send,
    Save
};

// What the commands need of the user interface and the program.
struct TStatisticsHooks
{
    std::function<TDateTime()> Now = Delphi::Now;
    std::function<TStatisticsAnswer(const QString& question)> AskYesNoCancel;
    std::function<bool(const QString& question)> AskYesNo;
    std::function<void(const QString& message)> ShowMessage;
    // The statistics dialog; files: the files that go (empty for internal use).
    std::function<TStatisticsDialogResult(const TStatistics& statistics, bool internalUse,
        const QStringList& files, const QString& folder)>
        ShowDialog;
    // A folder chosen by the user (caption, start folder); empty when cancelled.
    std::function<QString(const QString& caption, const QString& start)> ChooseFolder;
    // The progress window of a long reading: the text, the position before each step out of
    // max, and position == max when it is over (also after a failure).
    std::function<void(const QString& text, int position, int max)> Progress;
    // The sheets and the language the statistics are made of.
    std::function<void(TSheetList& sheets)> FillSheets;
    std::function<QString()> LanguageCode;
    // Where the statistics go (https) and an extra trusted certificate file.
    std::function<QString()> StatisticsHost;
    QString CaFile;
};

class TStatisticsCommands
{
public:
    TStatisticsCommands(TDB_Interface& db, TStatisticsHooks hooks);

    // The first show: records the start.
    void StartUseLogging();
    // The first show: whether to ask now (the caller posts the question).
    [[nodiscard]] bool ShouldAsk();
    // The posted question.
    void DoAskStatistics();
    // Help > "Statistics...".
    void DoShowStatistics();
    // Develop > "Read Statistics".
    void DoReadStatistics();

    // The statistics of this database as they are sent.
    [[nodiscard]] TStatistics CreateStatistics();
    // Sends them; true when the host took them.
    bool Send(const TStatistics& statistics);

    // Zips of the maker's own databases, never counted.
    static const QStringList SkippedFiles;

private:
    TDB_Interface& FDB;
    TStatisticsHooks FHooks;
    TDatabaseUsageStatistics FUsage;
};
