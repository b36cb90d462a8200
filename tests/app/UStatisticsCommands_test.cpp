// The statistics commands on a real database: the question on an injectable clock, sending to
// the stand-in of the statistics host, and the developer's reading of a folder of zips.

#include "source/app/UStatisticsCommands.h"

#include "platform/archive/ZipArchive.h"
#include "source/creator/UDrawObjShapes.h"
#include "source/creator/UDrawObjStore.h"
#include "source/creator/UDrawObjectsSemio.h"
#include "source/creator/USemioPage.h"
#include "source/db/UDB_Interface.h"
#include "source/db/UOXUserInfo.h"
#include "source/online/statistics/UStatistics.h"
#include "source/online/statistics/UUseLogging.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/USemioSheetItem.h"
#include "tests/db/DBTestSupport.h"
#include "tests/support/FakeSharingServices.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TDateTime Day(int year, int month, int day)
{
    return Delphi::DateToDouble(QDate(year, month, day));
}

class StatisticsCommandsTest : public ::testing::Test
{
protected:
    StatisticsCommandsTest()
    {
        Server.Start();
        TOXUserInfo user(u"AnnaS"_s, u"Anna Secret"_s, QString(), 0, 0, TUserRights());
        DB.UsersAdd(user);
        TGuoidString id;
        QString name;
        (void)DB.VersionGetDatabaseID(id, name);
        DB.VersionUpdateDatabaseID(id, u"Sunny Hill School"_s);
        OwnerId = user.ID();
        for (const int nr : { 17, 17, 23 }) {
            Sheet.SemioSheetItems().Add(
                std::make_unique<TSemioSheetItem>(nr, u"x"_s, QString(), QString()));
        }
        Sheet.SetUSERID(OwnerId);

        Hooks.Now = [this] { return Now; };
        Hooks.AskYesNoCancel = [this](const QString& q) {
            Questions.append(q);
            return Answer;
        };
        Hooks.AskYesNo = [this](const QString& q) {
            Questions.append(q);
            return true;
        };
        Hooks.ShowMessage = [this](const QString& m) { Messages.append(m); };
        Hooks.ShowDialog = [this](const TStatistics& s, bool internal, const QStringList& files,
                               const QString&) {
            Shown.push_back({ int(s.DatabaseCount), internal, files, s.UserStats.Count() });
            return DialogResult;
        };
        Hooks.ChooseFolder = [this](const QString&, const QString&) { return Folder; };
        Hooks.FillSheets = [this](TSheetList& sheets) { sheets.append(&Sheet); };
        Hooks.LanguageCode = [] { return u"nl"_s; };
        Hooks.StatisticsHost = [this] { return Server.Url(QString()); };
        Hooks.CaFile = LocalHttpServer::TestCaFile();
    }

    TStatisticsCommands Commands() { return TStatisticsCommands(DB, Hooks); }

    // One start on each of count days, the first one on first.
    void Starts(TDateTime first, int count)
    {
        for (int i = 0; i < count; ++i)
            StartUseLogging(DB, false, first + i);
    }

    struct TShown
    {
        int DatabaseCount;
        bool Internal;
        QStringList Files;
        int Users;
    };

    dbtest::TTempDatabase Temp;
    TDB_Interface& DB = Temp.DB();
    LocalHttpServer Server { LocalHttpServer::TTls::TestCa };
    FakeStatisticsHost Host { Server };
    TSemioSheet Sheet;
    TGuoidString OwnerId;
    TStatisticsHooks Hooks;
    TDateTime Now = Day(2026, 6, 1);
    TStatisticsAnswer Answer = TStatisticsAnswer::No;
    TStatisticsDialogResult DialogResult = TStatisticsDialogResult::Send;
    QString Folder;
    QStringList Questions;
    QStringList Messages;
    std::vector<TShown> Shown;
};

TEST_F(StatisticsCommandsTest, TheQuestionComesOnlyWhenTheRulesAllow)
{
    TStatisticsCommands commands = Commands();
    // Four starts are too few, however long ago.
    Starts(Day(2026, 1, 1), 4);
    EXPECT_FALSE(commands.ShouldAsk());
    // Six starts, the first 151 days ago, never sent: asked.
    Starts(Day(2026, 1, 10), 2);
    EXPECT_TRUE(commands.ShouldAsk());
    // No: asked again at the next start.
    Answer = TStatisticsAnswer::No;
    commands.DoAskStatistics();
    EXPECT_EQ(Questions.size(), 1);
    EXPECT_TRUE(Questions[0].contains(u"No personal information will be send."_s));
    EXPECT_TRUE(Shown.empty());
    commands.StartUseLogging();
    EXPECT_TRUE(commands.ShouldAsk());
    // Cancel: never again, and told so.
    Answer = TStatisticsAnswer::Cancel;
    commands.DoAskStatistics();
    EXPECT_FALSE(commands.ShouldAsk());
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].contains(u"never be asked again"_s));

    // A database first started 59 days ago is not asked yet.
    dbtest::TTempDatabase young;
    for (int i = 0; i < 6; ++i)
        StartUseLogging(young.DB(), false, Now - 59 + i);
    TStatisticsCommands youngCommands(young.DB(), Hooks);
    EXPECT_FALSE(youngCommands.ShouldAsk());
    Now += 3;
    EXPECT_TRUE(youngCommands.ShouldAsk());
}

TEST_F(StatisticsCommandsTest, YesShowsTheStatisticsAndSendReachesTheHostWithoutNames)
{
    Starts(Day(2025, 11, 1), 8);
    TStatisticsDB::SetNeverAskToSend(DB, true);
    Answer = TStatisticsAnswer::Yes;
    TStatisticsCommands commands = Commands();
    commands.DoAskStatistics();

    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_FALSE(Shown[0].Internal);
    ASSERT_EQ(Shown[0].Files.size(), 4);
    EXPECT_TRUE(Shown[0].Files[0].endsWith(u".zip"_s));
    EXPECT_EQ(Shown[0].Files.mid(1),
        (QStringList { u"global.txt"_s, u"userinfo.txt"_s, u"semioinfo.txt"_s }));

    const auto zips = Host.Zips();
    ASSERT_EQ(zips.size(), 1u);
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromStdString(zips[0].first));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(zips[0].second));
    file.close();
    TStatistics sent;
    ASSERT_TRUE(sent.ReadFromZip(path));
    EXPECT_EQ(sent.DatabaseName, QString());
    EXPECT_EQ(sent.LanguageCode, u"nl"_s);
    EXPECT_EQ(sent.UseLoggingTotal, 8);
    EXPECT_EQ(sent.SemioSheetCount, 1);
    EXPECT_EQ(sent.SemioStats.GetValues(17), 2);
    ox::archive::ZipReader zip(path);
    QByteArray all;
    for (int i = 0; i < 3; ++i)
        all += zip.ExtractToBytes(i);
    EXPECT_FALSE(all.contains("Anna")) << all.toStdString();
    EXPECT_FALSE(all.contains("Sunny"));
    EXPECT_TRUE(all.contains("User 1=1"));

    EXPECT_EQ(TStatisticsDB::LastTimeSend(DB), Day(2026, 6, 1));
    EXPECT_TRUE(
        Messages.contains(u"The information has been send to Ordanix, thank you very much!"_s));
    // Asked whether to ask again later, and yes clears "never".
    EXPECT_TRUE(Questions.last().contains(u"Can we ask in a few months"_s));
    EXPECT_FALSE(TStatisticsDB::NeverAskToSend(DB));
    EXPECT_FALSE(commands.ShouldAsk());
}

// A semio page counts the semios among its drawing objects, next to the sheets' items.
TEST_F(StatisticsCommandsTest, TheSemiosOfAPageAreCounted)
{
    TLayerCollection objects;
    for (const int nr : { 23, 40 })
        objects.Add<TDrawObjectsSemio>().SetSemioNr(nr);
    objects.Add<TDrawObjRectangle>();
    QByteArray stream;
    SaveDrawObjectsToStream(objects, stream);
    TSemioPage page;
    page.SetFullLoad(true);
    page.SetPageMem(stream);
    page.SetUSERID(OwnerId);
    Hooks.FillSheets = [&](TSheetList& sheets) {
        sheets.append(&Sheet);
        sheets.append(&page);
    };
    EXPECT_EQ(SemioPageStatisticsText(Sheet), std::nullopt);
    SetSemioPageTextReader(SemioPageStatisticsText);
    const TStatistics counted = Commands().CreateStatistics();
    SetSemioPageTextReader({});
    EXPECT_EQ(counted.SemioStats.GetValues(17), 2);
    EXPECT_EQ(counted.SemioStats.GetValues(23), 2);
    EXPECT_EQ(counted.SemioStats.GetValues(40), 1);
}

TEST_F(StatisticsCommandsTest, ARefusedUploadIsToldAndRecordsNothing)
{
    Host.SetAnswer("Quota exceeded");
    TStatisticsCommands commands = Commands();
    commands.DoShowStatistics();
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_EQ(Messages[0], u"Quota exceeded"_s);
    EXPECT_EQ(TStatisticsDB::LastTimeSend(DB), 0);

    // Saving writes the zip into the chosen folder.
    QTemporaryDir dir;
    Folder = dir.path();
    DialogResult = TStatisticsDialogResult::Save;
    commands.DoShowStatistics();
    const QStringList saved = QDir(dir.path()).entryList(QDir::Files);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_TRUE(Messages.last().endsWith(QDir(dir.path()).filePath(saved[0])));
}

TEST_F(StatisticsCommandsTest, TheDeveloperReadsAFolderOfZips)
{
    QTemporaryDir dir;
    TStatistics one;
    one.DatabaseId = u"Onecdefghijklmnopqrstu"_s;
    one.SemioStats.SetValues(5, 3);
    one.WriteToZip(dir.filePath(u"NL_one.zip"_s));
    one.WriteToZip(dir.filePath(u"DE_two.zip"_s));
    one.WriteToZip(dir.filePath(TStatisticsCommands::SkippedFiles.front()));
    QFile garbage(dir.filePath(u"broken.zip"_s));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("nope");
    garbage.close();
    Folder = dir.path();
    QStringList progress;
    Hooks.Progress = [&progress](const QString& text, int position, int max) {
        progress.append(u"%1 %2/%3"_s.arg(text).arg(position).arg(max));
    };
    TStatisticsCommands commands = Commands();
    commands.DoReadStatistics();
    // The progress window goes through every file and away before the dialog.
    EXPECT_EQ(progress,
        QStringList({ u"Reading statistics... 0/4"_s, u"Reading statistics... 1/4"_s,
            u"Reading statistics... 2/4"_s, u"Reading statistics... 3/4"_s,
            u"Reading statistics... 4/4"_s }));
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_TRUE(Shown[0].Internal);
    EXPECT_EQ(Shown[0].DatabaseCount, 2);
    EXPECT_EQ(TStatisticsDB::StatisticsFolder(DB), dir.path());
    EXPECT_TRUE(QFile::exists(dir.filePath(u"_MostPopular.txt"_s)));
}

} // namespace
