/*
 * Runs the semio update job from start to end against a local HTTP server and judges it by the
 * messages it sends to its owner, the files it leaves and the changed semio list. SetUp prepares a
 * folder and five semios; a test then registers its answers, starts the server and calls Run,
 * which returns when the job has ended. The semio list, keywords, store and recorded messages live
 * as long as the fixture, so a second Run in one test continues with them, and tests clear the
 * messages in between.
 */
#include "source/symbols/UOnlineSemioCheck.h"

#include "source/symbols/UKeywords.h"
#include "source/symbols/USemioPackage.h"
#include "source/symbols/USemios.h"
#include "tests/support/LocalHttpServer.h"

#include "tests/symbols/ImportFixtures.h"
#include "tests/symbols/PictureFixtures.h"
#include "tests/symbols/SemioFixtures.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <map>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// Takes the place of the window that would show messages and put questions. The fields have no
// lock, so set them before Run and read them after it has returned.
class TRecordingOwner : public IMessagesThreadOwner
{
public:
    void AddStatus(const QString& strMessage) override { Status << strMessage; }
    void FeedbackMax(int iMax, const QString&) override { Max = iMax; }
    void FeedbackPosition(int) override { }
    bool AskYesNo(const QString& strMessage) override
    {
        Questions << strMessage;
        return Answer;
    }
    QStringList Status;
    QStringList Questions;
    int Max = 0;
    // Yes unless a test says otherwise, so missing pictures are downloaded without further setup.
    bool Answer = true;
};

std::string PngBytes()
{
    return fixtures::PngBytes(0xffff0000).toStdString();
}

// Builds the INI text the endpoint returns: the version, the address of the package and the base
// address of the pictures. An empty version gives an answer in the right form with nothing to
// compare.
std::string VersionAnswer(const QString& version, const QString& packageUrl, const QString& baseUrl)
{
    const QString text = u"[CurrentVersions]\r\nSemios="_s + version
        + u"\r\n[DownloadURL1]\r\nSemios="_s + packageUrl + u"\r\n[DownloadURL2]\r\nSemios="_s
        + baseUrl + u"\r\n"_s;
    return text.toStdString();
}

class OnlineSemioCheckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The catalogue context is shared by the whole program, so it is copied before the folder
        // is changed and put back in TearDown. Otherwise later tests would look in a deleted
        // temporary folder.
        FSavedContext = SemioCatalogueContext();
        SemioCatalogueContext().SemioDir = Path(u"semios"_s);
        QDir().mkpath(Path(u"semios"_s));
        QDir().mkpath(Path(u"temp"_s));
        // The backslash separates folders: the picture is looked for in semios/animals and fetched
        // from /pics/animals/a.png, while the job's messages keep the name as written here.
        FSemios.AddSemio(1, u"a"_s, u"animals\\a.png"_s, true, 0);
        FSemios.AddSemio(2, u"b"_s, u"b.png"_s, true, 0);
        FSemios.AddSemio(3, u"c"_s, u"c.png"_s, true, 0);
        FSemios.AddSemio(4, u"d"_s, u"d.wmf"_s, true, 0);
        // A user's own semio with a full path outside the semio folder. Its file is never created,
        // yet it counts in the total of 5 and never as missing, which is why the tests expect "All
        // 5" and "4 of 5".
        FSemios.AddSemio(FirstUserSemioId, u"mine"_s, Path(u"mine.png"_s), false, -1);
    }
    void TearDown() override { SemioCatalogueContext() = FSavedContext; }

    QString Path(const QString& relative) const { return FDir.path() + u'/' + relative; }

    // Serves the version answer under the fixed path (the addresses of the package and the
    // pictures are made when the server knows its port); the rest as each test registers it.
    void ServeVersion(
        const QString& version, const QString& packagePath, const QString& picturesPath)
    {
        // The handler runs long after this function has returned, so it holds its own copies of
        // the strings.
        FServer.Http().Get("/downloads/semioexe.php",
            [this, version, packagePath, picturesPath](
                const httplib::Request& req, httplib::Response& res) {
                // The job must append "c" to the program version that Run sets, 1.7.30.317. Any
                // other value gets status 400, and the test fails on its messages.
                if (req.get_param_value("version") != "1.7.30.317c") {
                    res.status = 400;
                    return;
                }
                // An empty package path stays an empty address; passing it to Url would give the
                // address of the server itself.
                res.set_content(VersionAnswer(version,
                                    packagePath.isEmpty() ? QString() : FServer.Url(packagePath),
                                    FServer.Url(picturesPath)),
                    "text/plain");
            });
    }

    void Run(const QString& siteUrl = QString())
    {
        if (FJobSemioDir.isEmpty())
            FJobSemioDir = Path(u"semios"_s);
        TSemioUpdateContext context;
        context.SiteUrl = siteUrl.isEmpty() ? FServer.Url(QString()) : siteUrl;
        context.ProgramVersion = u"1.7.30.317"_s;
        context.TempDir = Path(u"temp"_s);
        context.SemioDir = FJobSemioDir;
        context.LocalVersion = u"1.0.0.5"_s;
        context.Semios = &FSemios;
        context.KeyWords = &FKeyWords;
        context.Store = &FStore;
        FJob = std::make_unique<TSemioUpdateThread>(context);
        FJob->SetOwner(&FOwner);
        FJob->Start();
        FJob->WaitFor();
    }

    // Creates empty files, which is enough because the check for missing semios asks whether a
    // file exists, not what it holds.
    void AllPresent()
    {
        for (const char* name : { "animals/a.png", "b.png", "c.png", "d.wmf" }) {
            QDir().mkpath(QFileInfo(Path(u"semios/"_s + QLatin1String(name))).absolutePath());
            QFile file(Path(u"semios/"_s + QLatin1String(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }

    QTemporaryDir FDir;
    TSemioCatalogueContext FSavedContext;
    TSemios FSemios;
    TKeyWords FKeyWords;
    fixtures::TMemoryTextStore FStore;
    LocalHttpServer FServer;
    TRecordingOwner FOwner;
    // Declared after the list, keywords, store and owner it points to, so it is destroyed before
    // them.
    std::unique_ptr<TSemioUpdateThread> FJob;
    QString FJobSemioDir; // the folder the job writes to; unset: the catalogue's
};

} // namespace

TEST_F(OnlineSemioCheckTest, EqualVersionStillChecksThePictures)
{
    AllPresent();
    // No package address is offered, as an equal version must not lead to a download of the list.
    ServeVersion(u"1.0.0.5"_s, QString(), u"/pics/"_s);
    FServer.Start();
    Run();
    // The complete list is compared, so an extra, absent or reordered message fails the test.
    EXPECT_EQ(FOwner.Status,
        QStringList({ u"Getting Semio list version information"_s,
            u"Local Version of semio list: 1.0.0.5"_s, u"Online Version of semio list: 1.0.0.5"_s,
            u"Version is up to date"_s, u"Check for missing semios"_s,
            u"All 5 semios are found on this system"_s }));
    EXPECT_TRUE(FOwner.Questions.isEmpty());
    EXPECT_TRUE(FJob->HasFinished());
    EXPECT_TRUE(QFile::exists(Path(u"temp/downloadfile2.tmp"_s)));
}

TEST_F(OnlineSemioCheckTest, OlderAndGarbageVersions)
{
    AllPresent();
    // The handler captures this string by reference, so the loop below can change what the server
    // sends without registering a new handler.
    std::string answer = VersionAnswer(u"0.9.0.0"_s, QString(), FServer.Url(u"/pics/"_s));
    FServer.Http().Get(
        "/downloads/semioexe.php", [&answer](const httplib::Request&, httplib::Response& res) {
            res.set_content(answer, "text/plain");
        });
    FServer.Start();
    Run();
    EXPECT_TRUE(FOwner.Status.contains(u"Online version is older"_s));
    EXPECT_TRUE(FJob->HasFinished());

    FOwner.Status.clear();
    // An answer that is no version at all, or no INI text: nothing is compared or checked.
    for (const std::string& garbage : { VersionAnswer(u"1.x.0.0"_s, QString(), QString()),
             VersionAnswer(QString(), QString(), QString()),
             std::string("\x89PNG garbage \x01\x02 <html>not an ini</html>") }) {
        FOwner.Status.clear();
        answer = garbage;
        Run();
        // This has to be the last message, and the job must not count as finished: without a
        // comparable version it stops before looking at the pictures.
        EXPECT_EQ(FOwner.Status.last(), u"Could not compare the versions");
        EXPECT_FALSE(FOwner.Status.contains(u"Check for missing semios"_s));
        EXPECT_FALSE(FJob->HasFinished());
    }
}

TEST_F(OnlineSemioCheckTest, UnreachableOrRedirectedEndpointEndsTheJob)
{
    // Nothing listens on this port, so the connection itself fails.
    const int unused = LocalHttpServer::UnusedPort();
    Run(u"http://127.0.0.1:%1"_s.arg(unused));
    // Just the opening message and the failure; the job does nothing after that.
    EXPECT_EQ(FOwner.Status.size(), 2);
    EXPECT_TRUE(FOwner.Status[1].startsWith(u"Couldn't download information from: \""_s));
    EXPECT_FALSE(FJob->HasFinished());

    // The endpoint sends the client to another host: refused, nothing fetched from there.
    LocalHttpServer other;
    bool otherAsked = false;
    other.Http().Get(
        "/downloads/semioexe.php", [&](const httplib::Request&, httplib::Response& res) {
            otherAsked = true;
            // The other server would give a perfectly usable answer, so a job that followed the
            // redirect would get further than two messages.
            res.set_content(VersionAnswer(u"1.0.0.5"_s, QString(), QString()), "text/plain");
        });
    other.Start();
    const std::string target
        = u"http://localhost:%1/downloads/semioexe.php?version=1.7.30.317c"_s.arg(other.Port())
              .toStdString();
    FServer.Http().Get("/downloads/semioexe.php",
        [target](const httplib::Request&, httplib::Response& res) { res.set_redirect(target); });
    FServer.Start();
    FOwner.Status.clear();
    Run();
    EXPECT_EQ(FOwner.Status.size(), 2);
    EXPECT_FALSE(otherAsked);
    // In the test with equal versions this file exists after the run, so its absence shows that no
    // answer was stored.
    EXPECT_FALSE(QFile::exists(Path(u"temp/downloadfile2.tmp"_s)));
}

TEST_F(OnlineSemioCheckTest, NewerListIsAppliedAndKept)
{
    AllPresent();
    TSemioPackage package;
    package.Clear();
    package.SetPackageVersion(u"1.0.0.6"_s);
    TTranslationString t;
    t.SetName(u"en"_s, u"elephant"_s);
    t.SetCategory(u"en"_s, u"Zoo"_s);
    package.AddSemio(5, u"elephant.png"_s, t.AsString(), false);
    // The package travels as compressed UTF-8 text, the form the job has to unpack before it can
    // apply the list.
    const std::string packed = CompressPackageBytes(package.SaveToText().toUtf8()).toStdString();
    ServeVersion(u"1.0.0.6"_s, u"/list.package"_s, u"/pics/"_s);
    FServer.Http().Get("/list.package", [packed](const httplib::Request&, httplib::Response& res) {
        res.set_content(packed, "application/octet-stream");
    });
    FServer.Http().Get("/pics/elephant.png", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(PngBytes(), "image/png");
    });
    FServer.Start();
    Run();
    EXPECT_TRUE(FOwner.Status.contains(u"Semio list downloaded, start extracting."_s));
    // Read from the job's own context, since the one built in Run is a local that is gone by now.
    EXPECT_EQ(FJob->Context().LocalVersion, u"1.0.0.6");
    // Fatal if the semio was not added, because the index is used in the next check.
    const int index = FSemios.IndexOfId(5);
    ASSERT_GE(index, 0);
    EXPECT_EQ(FSemios[index].Title, u"elephant");
    EXPECT_EQ(FKeyWords.FindValues(u"Zoo")->GetCount(), 1);
    EXPECT_TRUE(FStore.Values.count({ u"SemioPackageFile"_s, false }));
    // The new semio's picture was missing and is fetched.
    EXPECT_TRUE(FOwner.Status.contains(u"Ready: 1 downloaded, 0 failed"_s));
    EXPECT_TRUE(QFile::exists(Path(u"semios/elephant.png"_s)));
}

// AllPresent is not called, so all four catalogue pictures are missing. Each then meets its own
// fate: a whole picture, false content, a broken transfer and, for d.wmf, no handler and thus a
// 404.
TEST_F(OnlineSemioCheckTest, MissingPicturesAreFetchedOnlyWhenWhole)
{
    ServeVersion(u"1.0.0.5"_s, QString(), u"/pics/"_s);
    FServer.Http().Get("/pics/animals/a.png", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(PngBytes(), "image/png");
    });
    FServer.Http().Get("/pics/b.png", [](const httplib::Request&, httplib::Response& res) {
        // Status and content type both claim a picture; only the bytes show that it is none.
        res.set_content("MZ\x90\x00 this is no picture", "image/png");
    });
    FServer.Http().Get("/pics/c.png", [](const httplib::Request&, httplib::Response& res) {
        // The body stops after a few bytes of the announced 5,000.
        res.set_content_provider(
            5000, "image/png", [](size_t offset, size_t, httplib::DataSink& sink) {
                // The server calls this again with offset 16 after the first write. Returning
                // false then breaks off the transfer, leaving the client 16 of 5,000 bytes. Those
                // 16 are the start of a real PNG, so looking at the beginning alone would not
                // reveal the damage.
                if (offset > 0)
                    return false;
                const std::string start = PngBytes().substr(0, 16);
                sink.write(start.data(), start.size());
                return true;
            });
    });
    FServer.Start();

    // The first run declines the question, which must leave the folder empty although a.png could
    // be had.
    FOwner.Answer = false;
    Run();
    EXPECT_TRUE(FOwner.Status.contains(u"4 of 5 semios are not found on this system"_s));
    EXPECT_EQ(
        FOwner.Questions, QStringList({ u"Do you want to download the missing semios now?"_s }));
    EXPECT_TRUE(fixtures::FilesBelow(Path(u"semios"_s)).isEmpty());

    FOwner.Answer = true;
    FOwner.Status.clear();
    Run();
    // The progress range covers the four missing pictures, not all five semios.
    EXPECT_EQ(FOwner.Max, 4);
    EXPECT_TRUE(FOwner.Status.contains(
        u"00001: Getting animals\\a.png from "_s + FServer.Url(u"/pics/"_s)));
    EXPECT_TRUE(FOwner.Status.contains(u"00002: Getting b.png failed"_s));
    EXPECT_TRUE(FOwner.Status.contains(u"00003: Getting c.png failed"_s));
    EXPECT_TRUE(FOwner.Status.contains(u"00004: Getting d.wmf failed"_s));
    EXPECT_TRUE(FOwner.Status.contains(u"Ready: 1 downloaded, 3 failed"_s));
    // The three failures leave nothing behind, not even a partial file, which a later check would
    // take for a present picture.
    EXPECT_EQ(fixtures::FilesBelow(Path(u"semios"_s)), QStringList({ u"animals/a.png"_s }));
    EXPECT_EQ(FJob->Downloaded(), 1);
    // Failed pictures do not make the job itself fail.
    EXPECT_TRUE(FJob->HasFinished());
}

TEST_F(OnlineSemioCheckTest, ReadOnlyFolderWithSomeMissingDownloadsNothing)
{
    AllPresent();
    QFile::remove(Path(u"semios/b.png"_s));
    ServeVersion(u"1.0.0.5"_s, QString(), u"/pics/"_s);
    FServer.Start();
    // A folder nobody can write to, whatever the user's rights: a file stands in its place.
    fixtures::WriteBytes(Path(u"blocked"_s), "a file");
    // Only the job's target changes; the catalogue still points to the semios folder, where b.png
    // alone is gone.
    FJobSemioDir = Path(u"blocked"_s);
    Run();
    const QStringList tail = FOwner.Status.mid(FOwner.Status.size() - 3);
    EXPECT_EQ(tail,
        QStringList({ u"The current semio folder is not writable."_s,
            u"Enable writing to the folder or select another folder in the File->Change Semio Folder."_s,
            u"Downloading of semios can be restarted in the Help menu."_s }));
    // The owner would have said yes, so an empty list shows that the folder is tested before the
    // user is asked.
    EXPECT_TRUE(FOwner.Questions.isEmpty());
}
