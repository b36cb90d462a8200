/*
 * Collects usage figures from the database and the sheets, shows them, and sends or saves them as
 * a zip; it can also add up a folder of such zips. DoAskStatistics leads into DoShowStatistics,
 * which builds one TStatistics and uses that same object for the dialog and for Send or the saved
 * zip. The database keeps the send date and the "never ask" flag, which ShouldAsk reads back at a
 * later start. User interface hooks may be empty, and a command that cannot do without one returns
 * at once. Now is called unchecked and must be set.
 */
#include "source/app/UStatisticsCommands.h"

#include "platform/i18n/Gettext.h"
#include "source/creator/USemioPage.h"
#include "source/db/UDB_Interface.h"
#include "source/online/UUtilsInternet.h"
#include "source/online/statistics/UStatistics.h"
#include "source/online/statistics/UStatisticsExport.h"
#include "source/online/statistics/UUseLogging.h"
#include "source/sheets/USheetList.h"

#include <QDir>
#include <QScopeGuard>
#include <QFileInfo>

// The names are compared without regard to case in DoReadStatistics.
const QStringList TStatisticsCommands::SkippedFiles { QStringLiteral("_MostPopular.zip"),
    QStringLiteral("_Maker.zip"), QStringLiteral("_MakerTest.zip") };

std::optional<QString> SemioPageStatisticsText(TSheetBase& sheet)
{
    // An empty optional means "not a page", which callers can tell apart from a page whose text is
    // empty.
    auto* page = dynamic_cast<TSemioPage*>(&sheet);
    if (!page)
        return std::nullopt;
    return QString::fromUtf8(page->PageMem());
}

// ---- TDatabaseUsageStatistics -------------------------------------------------------------------

TDatabaseUsageStatistics::TDatabaseUsageStatistics(
    TDB_Interface& db, std::function<TDateTime()> now)
    : FDB(db)
    , FNow(std::move(now))
{ }

// Everything is read from the database on each call and nothing is kept here, so a start logged or
// a send recorded in between counts the next time.
TStatisticsFacts TDatabaseUsageStatistics::Facts()
{
    TStatisticsFacts facts;
    facts.NeverAskToSend = TStatisticsDB::NeverAskToSend(FDB);
    facts.LastSentDate = TStatisticsDB::LastTimeSend(FDB);
    facts.FirstStartDate = GetFirstStartDate(FDB);
    facts.StartCount = GetStartCount(FDB);
    return facts;
}

void TDatabaseUsageStatistics::StartUseLogging(bool)
{
    ::StartUseLogging(FDB, false, FNow());
}

// ---- TStatisticsCommands ----------------------------------------------------------------------

TStatisticsCommands::TStatisticsCommands(TDB_Interface& db, TStatisticsHooks hooks)
    : FDB(db)
    , FHooks(std::move(hooks))
    , FUsage(db, FHooks.Now)
{ }

void TStatisticsCommands::StartUseLogging()
{
    FUsage.StartUseLogging(false);
}

// The rule itself is a free function that takes the facts and the time, so it can be evaluated
// without a database.
bool TStatisticsCommands::ShouldAsk()
{
    return ShouldAskForStatistics(FUsage.Facts(), FHooks.Now());
}

void TStatisticsCommands::DoAskStatistics()
{
    if (!FHooks.AskYesNoCancel)
        return;
    const QString question = _("Do you want to send statistical information to Ordanix?")
        + QStringLiteral("\n\n")
        + _("You will see a dialog with the information before it is actually send.") + u'\n'
        + _("The information is used for the category of popular semios.") + u' '
        + _("No personal information will be send.") + QStringLiteral("\n\n")
        + _("After sending the information this question will be asked again in about 6 months.")
        + u'\n' + _("(Press Cancel for never ask again)");
    // Yes only opens the dialog; nothing leaves the machine until the user picks Send there. No
    // stores nothing, so the question can return as soon as ShouldAsk holds again. Cancel stores
    // the flag that stops it.
    const TStatisticsAnswer answer = FHooks.AskYesNoCancel(question);
    if (answer == TStatisticsAnswer::Yes) {
        DoShowStatistics();
    } else if (answer == TStatisticsAnswer::Cancel) {
        if (FHooks.ShowMessage)
            FHooks.ShowMessage(_("You can always decide to send statistical information from the "
                                 "Help > Statistics menu. But it will never be asked again."));
        TStatisticsDB::SetNeverAskToSend(FDB, true);
    }
}

// Anonymise has to stay the last step, because it works on the names gathered before it. Any new
// field that could identify somebody must be filled in above that call.
TStatistics TStatisticsCommands::CreateStatistics()
{
    TStatistics s;
    TSheetList sheets;
    // Without this hook the list stays empty and the sheet count is 0; the user figures are still
    // gathered.
    if (FHooks.FillSheets)
        FHooks.FillSheets(sheets);
    GatherSemioStatistics(sheets, s.SemioStats);
    s.SemioSheetCount = int(sheets.size());
    TUserList users;
    FDB.UsersFillList(users);
    GatherUserStatistics(users, sheets, s.UserStats);
    s.UserCount = int(users.size());
    TGuoidString id;
    QString name;
    // When the database has no readable ID, both fields keep their defaults.
    if (FDB.VersionGetDatabaseID(id, name)) {
        s.DatabaseId = id.ToString();
        s.DatabaseName = name;
    }
    s.LanguageCode = FHooks.LanguageCode ? FHooks.LanguageCode() : GetCurrentLanguage();
    s.UseLoggingTotal = GetStartCount(FDB);
    s.UseLoggingFirst = GetFirstStartDate(FDB);
    s.UseLoggingLast = GetLastStartDate(FDB);
    // What the question promises: nothing that names a person or a school.
    s.Anonymise();
    return s;
}

bool TStatisticsCommands::Send(const TStatistics& statistics)
{
    const QString zip = statistics.WriteToPrivateZip();
    // The whole folder around the zip is deleted afterwards, so WriteToPrivateZip must return a
    // path in a folder that holds nothing else worth keeping.
    const QString folder = QFileInfo(zip).path();
    bool sent = false;
    try {
        TTransferOptions options;
        options.CaFile = FHooks.CaFile;
        const QString host = FHooks.StatisticsHost ? FHooks.StatisticsHost() : QString();
        sent = PostFileMultipart(
            host, QStringLiteral("/stats/stats.php"), QStringLiteral("upfile"), zip, options);
    } catch (...) {
        // The copy must go on a failed transfer too, and the exception then travels on so that
        // DoShowStatistics can show its message.
        QDir(folder).removeRecursively();
        throw;
    }
    QDir(folder).removeRecursively();
    if (!sent)
        return false;
    // The date is written only after the host accepted the zip. A failed attempt therefore does
    // not start the waiting time of about six months.
    TStatisticsDB::SetLastTimeSend(FDB, FHooks.Now());
    if (FHooks.ShowMessage)
        FHooks.ShowMessage(_("The information has been send to Ordanix, thank you very much!"));
    // Reached with the flag set when somebody who once chose "never" sends from the menu; a yes
    // here lets the question come back.
    if (TStatisticsDB::NeverAskToSend(FDB) && FHooks.AskYesNo
        && FHooks.AskYesNo(_("Can we ask in a few months from now to send the statistics again?")))
        TStatisticsDB::SetNeverAskToSend(FDB, false);
    return true;
}

void TStatisticsCommands::DoShowStatistics()
{
    if (!FHooks.ShowDialog)
        return;
    const TStatistics statistics = CreateStatistics();
    // The list shown to the user is the zip's own name followed by the names of its entries.
    QStringList files { statistics.GetFileName() };
    for (const char* entry : TStatistics::EntryNames)
        files.append(QString::fromLatin1(entry));
    switch (FHooks.ShowDialog(statistics, false, files, QString())) {
    case TStatisticsDialogResult::Send:
        try {
            (void)Send(statistics);
        } catch (const Exception& e) {
            if (FHooks.ShowMessage)
                FHooks.ShowMessage(e.Message());
        }
        break;
    case TStatisticsDialogResult::Save: {
        const QString folder = FHooks.ChooseFolder
            ? FHooks.ChooseFolder(_("Select Folder to save statistical information"), QString())
            : QString();
        // An empty folder means the choice was cancelled, and nothing is written.
        if (folder.isEmpty())
            return;
        const QString path = QDir(folder).filePath(statistics.GetFileName());
        statistics.WriteToZip(path);
        if (FHooks.ShowMessage)
            FHooks.ShowMessage(_("Statistical information has been written to:") + u'\n' + path);
        break;
    }
    case TStatisticsDialogResult::Close:
        break;
    }
}

void TStatisticsCommands::DoReadStatistics()
{
    if (!FHooks.ChooseFolder)
        return;
    const QString folder = FHooks.ChooseFolder(
        _("Select Folder where statistic files are saved"), TStatisticsDB::StatisticsFolder(FDB));
    if (folder.isEmpty())
        return;
    TStatistics total;
    const QStringList zips
        = QDir(folder).entryList({ QStringLiteral("*.zip") }, QDir::Files, QDir::Name);
    const int count = int(zips.size());
    const QString text = _("Reading statistics...");
    const auto progress = [this, &text, count](int position) {
        if (FHooks.Progress)
            FHooks.Progress(text, position, count);
    };
    {
        // The guard reports the end position even when a merge throws, so a progress window is not
        // left open. With 3 zips the positions are 0, 1, 2 and then 3. The inner block makes this
        // happen before the export and the dialog below.
        const auto done = qScopeGuard([&progress, count] { progress(count); });
        for (int i = 0; i < count; ++i) {
            progress(i);
            // A skipped zip still takes its progress step, because count includes it.
            if (!SkippedFiles.contains(zips[i], Qt::CaseInsensitive))
                (void)total.MergeFromZip(QDir(folder).filePath(zips[i]));
        }
    }
    // Stored only after the reading ended without an exception, so a failed run keeps the former
    // start folder.
    TStatisticsDB::SetStatisticsFolder(FDB, folder);
    TStatisticsExportMostPopular(total, true, false).WriteToFile(folder, 400);
    if (FHooks.ShowDialog)
        (void)FHooks.ShowDialog(total, true, {}, folder);
}
