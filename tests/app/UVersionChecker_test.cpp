// The update check against the version document stand-in: the document's answers, what the
// user is asked, and the check for missing semios after "same version".

#include "source/app/UVersionChecker.h"

#include "source/app/UMainMessages.h"
#include "source/foundation/threads/USyncQueue.h"
#include "tests/support/FakeOnlineServices.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr double Today = 46000;

// Settings kept in memory. The last check is always dated today, so a month never passes here, and
// the date given to SetLastVersion is dropped.
class TSettings : public IVersionCheckSettings
{
public:
    QString LastVersion() override { return Last; }
    double LastVersionDate() override { return Today; }
    void SetLastVersion(const QString& version, double) override { Last = version; }
    double OnlineVersionDate() override { return OnlineDate; }
    void SetOnlineVersion(const QString& version, double date) override
    {
        Online = version;
        OnlineDate = date;
    }
    bool NeverCheck() override { return Never; }
    void SetNeverCheck(bool value) override { Never = value; }

    QString Last = u"1.7.30.317"_s;
    QString Online = u"never read"_s;
    double OnlineDate = 0;
    bool Never = false;
};

class VersionCheckerTest : public ::testing::Test
{
protected:
    // The checker and the check need each other: the check takes the checker by reference, so the
    // checker is made first and is given the check's address afterwards, before a test runs
    // anything.
    VersionCheckerTest()
    {
        Server.Start();
        TVersionCheckerHooks h;
        h.DocumentUrl
            = [this] { return Server.Url(u"/downloads/semioexe.php?version=1.7.30.317"_s); };
        h.LocalVersion = [] { return u"1.7.30.317"_s; };
        // Replies with the fixture's current Answer, so a test can change the reply between two
        // checks; dialogs that follow each other within one check get the same one.
        h.Ask = [this](TVersionDialog dialog, const QString& text) {
            Dialogs.push_back(dialog);
            Texts.append(text);
            return Answer;
        };
        // The server's certificate comes from the test authority, which the download has to be
        // told to accept.
        h.Options.CaFile = LocalHttpServer::TestCaFile();
        Checker = std::make_unique<TVersionDocumentChecker>(std::move(h));
        TVersionCheckHooks c;
        c.FileVersion = [] { return u"1.7.30.317"_s; };
        c.Now = [] { return Today; };
        // Goes through the real message object rather than straight to the counter: the handler
        // below runs only when events are processed, which lets a test hold the message back.
        c.PostOnlineSemioCheck = [this] { Messages.PostOnlineSemioCheck(); };
        c.UpdateStatusBar = [this] { ++StatusBarUpdates; };
        c.ShowMessage = [this](const QString& text) { Shown.append(text); };
        c.OpenUrl = [this](const QString& url) { Opened.append(url); };
        Check = std::make_unique<TVersionCheck>(*Checker, Settings, std::move(c));
        Checker->SetCheck(Check.get());
        TMainMessageHandlers handlers;
        handlers.StartOnlineSemioCheck = [this] { ++SemioChecks; };
        Messages.Handlers() = handlers;
    }

    // Runs a check to its end; the posted messages wait unless deliver.
    void RunCheck(bool interactive, bool deliver = true)
    {
        // The interactive way goes through the check and shows equal versions too; the silent way
        // asks the checker directly.
        if (interactive)
            Check->CheckExeUpdates();
        else
            Checker->CheckSilent();
        ASSERT_TRUE(
            TSyncQueue::Instance().ProcessUntil([&] { return !Checker->Running(); }, 10000));
        if (deliver)
            QCoreApplication::processEvents();
    }

    // Members are destroyed in reverse order: the check goes before the checker it refers to, and
    // the messages, settings and server outlive both. Document takes the server and so follows it.
    LocalHttpServer Server { LocalHttpServer::TTls::TestCa };
    FakeVersionDocument Document { Server };
    TSettings Settings;
    TMainMessages Messages { {} };
    std::unique_ptr<TVersionDocumentChecker> Checker;
    std::unique_ptr<TVersionCheck> Check;
    TVersionAnswer Answer = TVersionAnswer::Ok;
    std::vector<TVersionDialog> Dialogs;
    QStringList Texts;
    QStringList Shown;
    QStringList Opened;
    int StatusBarUpdates = 0;
    int SemioChecks = 0;
};

TEST_F(VersionCheckerTest, TheSameVersionStartsTheCheckForMissingSemiosOnce)
{
    Document.SetVersion("1.7.30.317");
    RunCheck(true, false);
    RunCheck(true); // a second answer while the first message still waits
    EXPECT_EQ(Dialogs, (std::vector { TVersionDialog::UpToDate, TVersionDialog::UpToDate }));
    EXPECT_EQ(Texts.first(),
        u"Your version of Ordanix is up to date.\nUse Cancel to never check for updates automatically."_s);
    EXPECT_EQ(Settings.Online, u"1.7.30.317"_s);
    EXPECT_EQ(Settings.OnlineDate, Today);
    EXPECT_EQ(StatusBarUpdates, 2);
    // Two answers posted the search, yet the handler ran once: a message still waiting takes in
    // the next one.
    EXPECT_EQ(SemioChecks, 1);
    EXPECT_EQ(Document.Requests().front().Query.at("version"), "1.7.30.317");
}

TEST_F(VersionCheckerTest, ANewerVersionOnlyOpensItsPageWhenTheUserSaysYes)
{
    Document.SetVersion("1.7.31.0");
    Answer = TVersionAnswer::No;
    RunCheck(true);
    EXPECT_EQ(Dialogs, std::vector { TVersionDialog::NewerOnline });
    EXPECT_TRUE(Texts.first().startsWith(
        u"There's a new version 1.7.31.0 of Ordanix available at: \"Ordanix\"\r\nDo you want to download it now?"_s));
    EXPECT_TRUE(Opened.isEmpty());

    Answer = TVersionAnswer::Yes;
    RunCheck(true);
    EXPECT_EQ(Opened, QStringList { QString::fromStdString(Document.DownloadPage()) });
    EXPECT_EQ(SemioChecks, 0);
    EXPECT_EQ(Settings.Online, u"1.7.31.0"_s);
}

TEST_F(VersionCheckerTest, CancelMeansNeverCheckAgain)
{
    Document.SetVersion("1.7"); // fewer parts: this program is newer
    Answer = TVersionAnswer::Cancel;
    RunCheck(true);
    // The Cancel given at the first dialog sets NeverCheck and brings up the second one.
    EXPECT_EQ(
        Dialogs, (std::vector { TVersionDialog::LocalNewer, TVersionDialog::NeverCheckInfo }));
    EXPECT_TRUE(Settings.Never);
    // The program counts as checked all the same.
    QCoreApplication::processEvents();
    EXPECT_EQ(SemioChecks, 1);
}

TEST_F(VersionCheckerTest, GarbageAndUnreachableDocuments)
{
    // The download succeeds but holds no version, which brings a different dialog from the failed
    // download below.
    Document.SetBody("<html>Not found</html>");
    RunCheck(true);
    EXPECT_EQ(Dialogs, std::vector { TVersionDialog::Unverifiable });
    EXPECT_EQ(Texts.last(), u"Unable to verify version of Ordanix. Please try again later."_s);

    Document.SetStatus(500);
    RunCheck(true);
    EXPECT_EQ(Dialogs.back(), TVersionDialog::DownloadFailed);
    EXPECT_EQ(Texts.last(),
        TVersionDocumentChecker::DownloadFailedText(
            Server.Url(u"/downloads/semioexe.php?version=1.7.30.317"_s)));
    // The silent check says nothing.
    Dialogs.clear();
    RunCheck(false);
    EXPECT_TRUE(Dialogs.empty());
    EXPECT_EQ(SemioChecks, 0);
}

// A site that cannot be reached (nothing listens at its port) is told in a sentence; the
// address stands alone on the last line, to be copied whole, without a sign glued to it.
TEST(VersionCheckerDownloadFailed, TheAddressStandsAloneAfterASentence)
{
    // Nothing listens at the port, so the connection itself fails, unlike the 500 above, where a
    // server answered.
    const QString url = u"https://127.0.0.1:%1/downloads/semioexe.php?version=1.7.30.317"_s.arg(
        LocalHttpServer::UnusedPort());
    std::vector<TVersionDialog> dialogs;
    QStringList texts;
    TVersionCheckerHooks hooks;
    hooks.DocumentUrl = [url] { return url; };
    hooks.LocalVersion = [] { return u"1.7.30.317"_s; };
    hooks.Ask = [&](TVersionDialog dialog, const QString& text) {
        dialogs.push_back(dialog);
        texts.append(text);
        return TVersionAnswer::Ok;
    };
    // No SetCheck here: a failed download is told through Ask alone and needs no TVersionCheck.
    TVersionDocumentChecker checker(std::move(hooks));
    checker.CheckInteractive(false);
    ASSERT_TRUE(TSyncQueue::Instance().ProcessUntil([&] { return !checker.Running(); }, 30000));
    QCoreApplication::processEvents();

    ASSERT_EQ(dialogs, std::vector { TVersionDialog::DownloadFailed });
    // Exactly one line break is allowed: the sentence before it, the bare address after it.
    // Comparing the whole second line also rules out a full stop behind the address.
    const QStringList lines = texts[0].split(u'\n');
    ASSERT_EQ(lines.size(), 2) << texts[0].toStdString();
    EXPECT_TRUE(lines[0].startsWith(u"Ordanix could not find out whether a newer version"_s));
    EXPECT_TRUE(lines[0].endsWith(u"open this address in a web browser:"_s));
    EXPECT_EQ(lines[1], url);
    EXPECT_FALSE(texts[0].contains(u'!'));
}

TEST_F(VersionCheckerTest, TheAutomaticCheckSaysNothingWhenTheSiteGivesNoVersion)
{
    // The check at start-up (equal versions hidden) on a machine without network or behind a
    // login page: no window at all, and the next start tries again.
    for (const bool unreachable : { true, false }) {
        SCOPED_TRACE(unreachable ? "unreachable" : "no version document");
        // In the first round the status makes the download fail; in the second the login page
        // arrives but holds no version.
        Document.SetStatus(unreachable ? 500 : 0);
        Document.SetBody("<html>Please log in</html>");
        // True is what CheckLastVersion passes at start-up; with false, both of these failures
        // bring a dialog.
        Checker->CheckInteractive(true);
        ASSERT_TRUE(
            TSyncQueue::Instance().ProcessUntil([&] { return !Checker->Running(); }, 10000));
        QCoreApplication::processEvents();
        EXPECT_TRUE(Dialogs.empty());
        EXPECT_TRUE(Shown.isEmpty());
        EXPECT_EQ(SemioChecks, 0);
        EXPECT_EQ(Settings.Last, u"1.7.30.317"_s);
    }
}

TEST_F(VersionCheckerTest, TheSilentCheckOnlyRecordsTheVersion)
{
    Document.SetVersion("1.8.0.0");
    RunCheck(false);
    EXPECT_TRUE(Dialogs.empty());
    EXPECT_TRUE(Opened.isEmpty());
    EXPECT_EQ(Settings.Online, u"1.8.0.0"_s);
    EXPECT_EQ(StatusBarUpdates, 1);
}

TEST(VersionDocument, ReadsTheTitlesValues)
{
    // The text mixes a byte order mark, CRLF and LF line ends, spaces around an equals sign and a
    // key of another name. The key Ordanix stands in three sections, so the section decides
    // whether its value is the version, the page or the file; the hash is read from the file's
    // section.
    const TVersionDocument d
        = ParseVersionDocument("\xEF\xBB\xBF[CurrentVersions]\r\nOther=9.9\r\nOrdanix = "
                               "1.7.31.0\r\n[DownloadURL1]\nOrdanix=https://x/v\n"
                               "[DownloadURL3]\nOrdanix=https://x/s.exe\nFileHash=ABCD1234\n",
            u"Ordanix"_s);
    EXPECT_EQ(d.OnlineVersion, u"1.7.31.0"_s);
    EXPECT_EQ(d.UpdatePage, u"https://x/v"_s);
    EXPECT_EQ(d.UpdateFile, u"https://x/s.exe"_s);
    EXPECT_EQ(d.UpdateFileHash, u"ABCD1234"_s);
    // An empty version is how the parser reports text it cannot read.
    EXPECT_TRUE(ParseVersionDocument("garbage", u"Ordanix"_s).OnlineVersion.isEmpty());
}

} // namespace
