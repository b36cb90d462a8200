#include "source/sheets/USheetList.h"

#include "source/sheets/USemioSheet.h"
#include "platform/base/UException.h"
#include "source/foundation/UGuoidFactory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

#include "tests/sheets/SheetTestSupport.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/FileMode.h"
#include "tests/support/FileWatch.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Resets the program-wide sheet services around each test.
class SheetBaseTest : public ::testing::Test
{
protected:
    void SetUp() override { SheetServices() = TSheetServices(); }
    void TearDown() override { SheetServices() = TSheetServices(); }

    // A sheet file that already holds "kept", in its own folder.
    QString KeptFile()
    {
        const QString file = FDir.filePath(u"sheet.oxzip"_s);
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kept");
        return file;
    }
    static QByteArray Contents(const QString& file)
    {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    QTemporaryDir FDir;
};

TEST(SaveInks, TextFormFollowsTheMemberNames)
{
    EXPECT_EQ(SaveInksToStr({}), u"");
    EXPECT_EQ(SaveInksToStr({ siGreyscale }), u"Greyscale");
    EXPECT_EQ(
        SaveInksToStr({ siBlackWhiteNegative, siGreyscale }), u"BlackWhiteNegative,Greyscale");

    struct TCase
    {
        const char16_t* Text;
        TSaveInks Expected;
    };
    const TCase cases[] = {
        { u"", {} }, { u"Greyscale", { siGreyscale } },
        { u"BlackWhiteNegative,Greyscale", { siBlackWhiteNegative, siGreyscale } },
        { u"nonsense", { siBlackWhiteNegative } },
        { u"greyscale", { siBlackWhiteNegative } }, // names are case-sensitive
    };
    for (const TCase& c : cases)
        EXPECT_EQ(StrToSaveInks(QString::fromUtf16(c.Text)), c.Expected)
            << QString::fromUtf16(c.Text).toStdString();
}

TEST(Tags, SplitAndNoTagConversion)
{
    EXPECT_EQ(SplitTags(QString()), QStringList { QString() });
    EXPECT_EQ(SplitTags(u"  "_s), QStringList { QString() });
    EXPECT_EQ(SplitTags(u"a;b"_s), (QStringList { u"a"_s, u"b"_s }));
    EXPECT_EQ(SplitTags(u"a;"_s), (QStringList { u"a"_s, QString() }));

    QString tags = u"a;;b"_s;
    ConvertNoTagText(tags, true);
    EXPECT_EQ(tags, u"a;<no tag>;b");
    ConvertNoTagText(tags, false);
    EXPECT_EQ(tags, u"a;;b");
    QString empty;
    ConvertNoTagText(empty, true);
    EXPECT_TRUE(empty.isEmpty());
}

TEST_F(SheetBaseTest, TitleTagsAndLogonUserFollowTheirRules)
{
    int repaints = 0;
    SheetServices().RepaintSheetList = [&] { ++repaints; };
    TSemioSheet sheet;
    EXPECT_TRUE(sheet.Changed()); // never stored
    sheet.SetChanged(false);
    EXPECT_TRUE(sheet.Changed());

    sheet.SetVersion(0);
    sheet.SetChanged(false);
    EXPECT_FALSE(sheet.Changed());
    sheet.SetTitle(u"   "_s);
    EXPECT_EQ(sheet.Title(), u" ");
    EXPECT_TRUE(sheet.Changed());
    sheet.SetChanged(false);
    sheet.SetTitle(u" x "_s);
    EXPECT_EQ(sheet.Title(), u"x");
    sheet.SetChanged(false);

    sheet.SetTags(QString(130, u't'));
    EXPECT_EQ(sheet.Tags().size(), 120);
    sheet.SetChanged(false);
    sheet.SetWindowsLoginUser(QString(100, u'w'));
    EXPECT_EQ(sheet.WindowsLoginUser().size(), 80);
    EXPECT_FALSE(sheet.Changed());
    EXPECT_GT(repaints, 0);
}

// A copy or an import of a sheet whose title is already as long as titles are stored keeps its
// " - (Copy)": the title gives way, so the two sheets stay apart in the list.
TEST(SheetTitles, SuffixesFitTheStoredLength)
{
    const QString copy = u" - (Copy)"_s;
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const struct
    {
        QString Title;
        QString Expected;
    } cases[] = {
        { u"Week"_s, u"Week - (Copy)"_s },
        { QString(SheetTitleMaxLength, u'x'), QString(SheetTitleMaxLength - 9, u'x') + copy },
        { QString(SheetTitleMaxLength - 9, u'x'), QString(SheetTitleMaxLength - 9, u'x') + copy },
        { QString(SheetTitleMaxLength - 10, u'x') + emoji,
            QString(SheetTitleMaxLength - 10, u'x') + copy },
        { QString(SheetTitleMaxLength - 10, u'x') + u" zz"_s,
            QString(SheetTitleMaxLength - 10, u'x') + copy },
    };
    for (const auto& c : cases) {
        const QString title = SheetTitleWithSuffix(c.Title, copy);
        EXPECT_EQ(title, c.Expected) << c.Title.toStdString();
        EXPECT_LE(title.size(), SheetTitleMaxLength);
    }
}

TEST_F(SheetBaseTest, UpdatesHoldBackNotifications)
{
    int repaints = 0;
    SheetServices().RepaintSheetList = [&] { ++repaints; };
    TSemioSheet sheet;
    sheet.SetVersion(0);
    sheet.BeginUpdate();
    sheet.SetTitle(u"new"_s);
    sheet.EndUpdate();
    EXPECT_EQ(repaints, 0);
    EXPECT_TRUE(sheet.Changed());
    sheet.EndUpdate(); // unbalanced: stays at 0
    EXPECT_FALSE(sheet.IsUpdating());
    sheet.SetChanged(false);
    EXPECT_EQ(repaints, 1);
}

TEST_F(SheetBaseTest, SavingNeedsOwnershipOrRights)
{
    const TGuoidString me = TGuoidFactory::NewGuoidString();
    const TGuoidString other = TGuoidFactory::NewGuoidString();
    bool admin = false;
    SheetServices().LoggedinUserID = [&] { return me; };
    SheetServices().IsLoggedinUserAdministrator = [&] { return admin; };
    SheetServices().AllowWindowsLoginUser = [](const QString& name) { return name == u"anna"; };

    TSemioSheet sheet;
    EXPECT_TRUE(sheet.IsAllowedToSave(false)); // never stored
    sheet.SetVersion(3);
    sheet.SetUSERID(other);
    EXPECT_FALSE(sheet.IsAllowedToSave(false));
    EXPECT_TRUE(sheet.IsAllowedToSave(true));
    admin = true;
    EXPECT_TRUE(sheet.IsAllowedToSave(false));
    admin = false;
    sheet.SetUSERID(me);
    sheet.SetWindowsLoginUser(u"anna"_s);
    EXPECT_TRUE(sheet.IsAllowedToSave(false));
    sheet.SetWindowsLoginUser(u"bert"_s);
    EXPECT_FALSE(sheet.IsAllowedToSave(false));
}

TEST_F(SheetBaseTest, FileLocationKeepsTheOldFileAsBackupAndWritesWhole)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"sheet.oxzip"_s);
    TSemioSheet sheet;
    EXPECT_THROW(sheet.SaveToFileLocation(), Exception);

    sheet.SetFileSystemLocation(file);
    QByteArray content = "first";
    SheetServices().PackSheet = [&](TSheetBase&) { return content; };
    EXPECT_TRUE(sheet.SaveToFileLocation());
    content = "second";
    EXPECT_TRUE(sheet.SaveToFileLocation());
    content = "third";
    EXPECT_TRUE(sheet.SaveToFileLocation());

    QFile current(file);
    ASSERT_TRUE(current.open(QIODevice::ReadOnly));
    EXPECT_EQ(current.readAll(), "third");
    QFile backup(dir.filePath(u"sheet.bak"_s));
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    EXPECT_EQ(backup.readAll(), "second");

    // A package without the sheet writes nothing and keeps the file.
    content.clear();
    EXPECT_FALSE(sheet.SaveToFileLocation());
    current.seek(0);
    EXPECT_EQ(current.readAll(), "third");
}

// The backup is replaced in one step: at no moment of a save is the backup's name without a
// file, so a kill at any moment leaves the old backup or the new one.
TEST_F(SheetBaseTest, SavingNeverLeavesTheBackupsNameWithoutAFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"sheet.oxzip"_s);
    TSemioSheet sheet;
    sheet.SetFileSystemLocation(file);
    int saves = 0;
    SheetServices().PackSheet
        = [&](TSheetBase&) { return QByteArray(64 * 1024, char('a' + ++saves % 26)); };
    ASSERT_TRUE(sheet.SaveToFileLocation());
    ASSERT_TRUE(sheet.SaveToFileLocation());
    const QString backup = dir.filePath(u"sheet.bak"_s);
    ASSERT_TRUE(QFile::exists(backup));
    TMissingFileWatch watch(backup);
    for (int i = 0; i < 60; ++i)
        ASSERT_TRUE(sheet.SaveToFileLocation());
    EXPECT_EQ(watch.Stop(), 0) << "of " << watch.Looks() << " looks";
    EXPECT_EQ(Contents(backup), QByteArray(64 * 1024, char('a' + (saves - 1) % 26)));
}

TEST_F(SheetBaseTest, FailedWriteLeavesTheSheetFileInPlace)
{
    const QString file = KeptFile();
    TSemioSheet sheet;
    sheet.SetFileSystemLocation(file);
    SheetServices().PackSheet = [](TSheetBase&) -> QByteArray { throw EFileError(u"disk full"_s); };
    EXPECT_THROW(sheet.SaveToFileLocation(), EFileError);
    EXPECT_EQ(Contents(file), "kept");
}

// A disk that takes no more bytes, and a backup that cannot be made, are told with their
// reason; the sheet file stays as it was.
TEST_F(SheetBaseTest, FailedSavesSayWhy)
{
    const QString file = KeptFile();
    TSemioSheet sheet;
    sheet.SetFileSystemLocation(file);
    SheetServices().PackSheet = [](TSheetBase&) { return QByteArray(256 * 1024, 'x'); };

    {
        // A file size limit fails the writing the way a full disk does.
        QString message;
        try {
            const TFileSizeLimit limit(64 * 1024);
            sheet.SaveToFileLocation();
        } catch (const EFileError& e) {
            message = e.Message();
        }
        EXPECT_TRUE(message.contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
            << message.toStdString();
        EXPECT_FALSE(message.contains(u"Unknown error")) << message.toStdString();
        EXPECT_EQ(Contents(file), "kept");
    }

    // The backup's place is taken by a folder that cannot be removed.
    QFile::remove(FDir.filePath(u"sheet.bak"_s));
    ASSERT_TRUE(QDir(FDir.path()).mkpath(u"sheet.bak/inside"_s));
    try {
        sheet.SaveToFileLocation();
        FAIL() << "saved without a backup";
    } catch (const EFileError& e) {
        const QString message = e.Message();
        EXPECT_TRUE(message.contains(u"sheet.bak")) << message.toStdString();
        EXPECT_TRUE(message.contains(u"The sheet file was not changed.")) << message.toStdString();
        EXPECT_FALSE(message.contains(u"Unknown error")) << message.toStdString();
    }
    EXPECT_EQ(Contents(file), "kept");
}

// The backup holds the sheet as it was, as private as the sheet: a sheet only its owner may
// read gets a backup only its owner may read, also where an earlier backup was open to all.
TEST_F(SheetBaseTest, TheBackupHasTheModeOfTheSheet)
{
    const QString file = KeptFile();
    const QString backup = FDir.filePath(u"sheet.bak"_s);
    TSemioSheet sheet;
    sheet.SetFileSystemLocation(file);
    SheetServices().PackSheet = [](TSheetBase&) { return QByteArray("new"); };
    for (const mode_t mode : { 0600, 0640, 0644 }) {
        const std::string octal = QString::number(mode, 8).toStdString();
        SCOPED_TRACE(octal);
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("kept");
        }
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), mode), 0);
        // The earlier backup is open to all.
        if (QFile::exists(backup)) {
            ASSERT_EQ(::chmod(QFile::encodeName(backup).constData(), 0666), 0);
        }
        ASSERT_TRUE(sheet.SaveToFileLocation());
        EXPECT_EQ(Contents(backup), "kept");
        EXPECT_EQ(OctalMode(backup), octal);
        EXPECT_EQ(OctalMode(file), octal) << "the sheet keeps its mode too";
    }
}

// Anyone who may write in the sheet's folder may leave a link under the backup's name: the
// save replaces the link by the backup, and the file it points to stays as it was.
TEST_F(SheetBaseTest, ALinkInPlaceOfTheBackupIsReplacedNotFollowed)
{
    const QString file = KeptFile();
    const QString backup = FDir.filePath(u"sheet.bak"_s);
    QTemporaryDir elsewhere;
    const QString victim = elsewhere.filePath(u"victim.txt"_s);
    {
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the victim's own bytes");
    }
    ASSERT_TRUE(QFile::link(victim, backup));
    TSemioSheet sheet;
    sheet.SetFileSystemLocation(file);
    SheetServices().PackSheet = [](TSheetBase&) { return QByteArray("new"); };
    ASSERT_TRUE(sheet.SaveToFileLocation());

    EXPECT_EQ(Contents(victim), "the victim's own bytes");
    const QFileInfo info(backup);
    EXPECT_FALSE(info.isSymLink());
    EXPECT_TRUE(info.isFile());
    EXPECT_EQ(Contents(backup), "kept");
    EXPECT_EQ(Contents(file), "new");
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden),
        QStringList { u"victim.txt"_s })
        << "nothing is made beside the file the link points to";
}

TEST(SheetList, TagsTitlesAndRemoveClass)
{
    TSemioSheet a;
    TSemioSheet b;
    a.SetTitle(u"A"_s);
    a.SetTags(u"x;y"_s);
    b.SetTitle(u"B"_s);
    TSheetList list;
    list.append(&a);
    list.append(&b);
    QStringList tags;
    list.GetTags(tags);
    EXPECT_EQ(tags, (QStringList { u"x"_s, u"y"_s, QString() }));
    EXPECT_EQ(list.GetTitles(), u"A, B");
    list.RemoveClass<TSheetBase>();
    EXPECT_EQ(list.size(), 2);
    list.RemoveClass<TSemioSheet>();
    EXPECT_TRUE(list.isEmpty());
}

} // namespace
