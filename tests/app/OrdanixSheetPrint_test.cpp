// The command-line printer ordanix_sheet_print, run as a user runs it.

#include "tests/support/OrdinaryUser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <grp.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Runs the tool with the arguments; gives its exit code (-1 when it crashed or hung) and what it
// wrote to its error output. With a file size limit (bytes) the tool runs under it as under
// "ulimit -f", with the system's default for the signal such a limit sends, whatever this
// process does with it.
// asOrdinaryUser: run by root, the tool runs as the ordinary user of TOrdinaryUser, so that
// file rights apply to it.
std::pair<int, QString> RunSheetPrint(
    const QStringList& arguments, qint64 fileSizeLimit = 0, bool asOrdinaryUser = false)
{
    QProcess tool;
    const bool dropRoot = asOrdinaryUser && ::getuid() == 0;
    tool.setChildProcessModifier([fileSizeLimit, dropRoot] {
        if (fileSizeLimit > 0) {
            (void)::signal(SIGXFSZ, SIG_DFL);
            rlimit limit {};
            (void)::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = rlim_t(fileSizeLimit);
            (void)::setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (dropRoot) {
            constexpr uid_t Nobody = 65534;
            if (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)
                ::_exit(127);
        }
    });
    tool.start(QStringLiteral(ORDANIX_SHEET_PRINT_TOOL), arguments);
    if (!tool.waitForFinished(120000)) {
        tool.kill();
        tool.waitForFinished();
        return { -1, u"hangs"_s };
    }
    const QString errors = QString::fromUtf8(tool.readAllStandardError());
    return { tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1, errors };
}

} // namespace

// A symbol library whose list could only run the tool out of memory (a 100 GB sparse file, a
// device without end) ends the run with a message naming the list, not with an abort.
TEST(SheetPrintTool, ALibraryListTooLargeToReadIsAnErrorNamingIt)
{
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString sheet = dir.filePath(u"week.txt"_s);
    {
        QFile file(sheet);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString sparse = dir.filePath(u"sparse"_s);
    const QString device = dir.filePath(u"device"_s);
    ASSERT_TRUE(QDir().mkpath(sparse));
    ASSERT_TRUE(QDir().mkpath(device));
    {
        QFile list(sparse + u"/SemioList.txt"_s);
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        ASSERT_TRUE(list.resize(qint64(100) * 1024 * 1024 * 1024));
    }
    ASSERT_TRUE(QFile::link(u"/dev/zero"_s, device + u"/SemioList.txt"_s));
    for (const QString& library : { sparse, device }) {
        SCOPED_TRACE(library.toStdString());
        const auto [code, errors] = RunSheetPrint(
            { sheet, u"--pdf"_s, dir.filePath(u"week.pdf"_s), u"--library"_s, library });
        EXPECT_EQ(code, 1) << errors.toStdString();
        EXPECT_TRUE(errors.contains(
            u"ordanix_sheet_print: Cannot read file \""_s + library + u"/SemioList.txt\""_s))
            << errors.toStdString();
        EXPECT_FALSE(QFile::exists(dir.filePath(u"week.pdf"_s)));
    }
}

// A PDF that grows beyond the file size limit (ulimit -f) is an error naming the file and the
// reason, as a full disk is: the tool is not killed, the old PDF stays byte for byte and no
// temporary file is left beside it.
TEST(SheetPrintTool, APdfBeyondTheFileSizeLimitIsAnErrorThatKeepsTheOldFile)
{
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString sheet = dir.filePath(u"week.txt"_s);
    const QString library = dir.filePath(u"library"_s);
    const QString out = dir.filePath(u"out"_s);
    ASSERT_TRUE(QDir().mkpath(library));
    ASSERT_TRUE(QDir().mkpath(out));
    {
        QFile file(sheet);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            "Title=Week plan with a title long enough to take some room\r\nColumnCount=4\r\n");
    }
    constexpr qint64 Limit = 2048;
    // Without the limit the PDF is larger than it.
    const QString fits = out + u"/fits.pdf"_s;
    const auto [done, doneErrors]
        = RunSheetPrint({ sheet, u"--pdf"_s, fits, u"--library"_s, library });
    ASSERT_EQ(done, 0) << doneErrors.toStdString();
    ASSERT_GT(QFileInfo(fits).size(), Limit);
    ASSERT_TRUE(QFile::remove(fits));

    const QString pdf = out + u"/week.pdf"_s;
    const QByteArray old = "%PDF-1.4 last week's plan\n%%EOF\n";
    {
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    const auto [code, errors]
        = RunSheetPrint({ sheet, u"--pdf"_s, pdf, u"--library"_s, library }, Limit);
    EXPECT_EQ(code, 1) << "killed instead of told: " << errors.toStdString();
    EXPECT_TRUE(errors.contains(u"ordanix_sheet_print: "_s)) << errors.toStdString();
    EXPECT_TRUE(errors.contains(pdf)) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
        << errors.toStdString();
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), old);
    EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString(), "week.pdf")
        << "a temporary file is left";
}

// A PDF target the user may not change is refused, naming the file, as the print preview
// refuses it: written beside it and renamed over it, the PDF would replace a read-only file
// without a word. A target the user may write is replaced.
TEST(SheetPrintTool, AReadOnlyPdfIsRefusedNamingItAndKept)
{
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString sheet = dir.filePath(u"week.txt"_s);
    const QString library = dir.filePath(u"library"_s);
    ASSERT_TRUE(QDir().mkpath(library));
    {
        QFile file(sheet);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Title=Week plan\r\nColumnCount=4\r\n");
    }
    const QByteArray old = "%PDF-1.4 last week's plan\n%%EOF\n";
    const struct
    {
        const char* Name;
        QFile::Permissions Rights;
        bool Refused;
    } cases[] = {
        { "read-only", QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther, true },
        { "writable", QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString pdf = dir.filePath(QString::fromLatin1(c.Name) + u".pdf"_s);
        {
            QFile file(pdf);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(old);
        }
        ASSERT_TRUE(QFile::setPermissions(pdf, c.Rights));
        std::pair<int, QString> run;
        {
            const TOrdinaryUser user(dir.path());
            run = RunSheetPrint({ sheet, u"--pdf"_s, pdf, u"--library"_s, library }, 0, true);
        }
        const auto& [code, errors] = run;
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        if (c.Refused) {
            EXPECT_EQ(code, 1) << errors.toStdString();
            EXPECT_TRUE(errors.contains(u"ordanix_sheet_print: Unable to write to file "_s + pdf
                + u". The file is read-only."_s))
                << errors.toStdString();
            EXPECT_EQ(file.readAll(), old);
        } else {
            EXPECT_EQ(code, 0) << errors.toStdString();
            EXPECT_TRUE(file.readAll().startsWith("%PDF-"));
            EXPECT_GT(file.size(), old.size());
        }
    }
}

// A folder given as the PDF is named as such: no other program holds it, and the user can
// only do something about it knowing that it is a folder. The folder and what is in it stay.
TEST(SheetPrintTool, AFolderGivenAsThePdfIsToldAsAFolderAndKept)
{
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString sheet = dir.filePath(u"week.txt"_s);
    const QString library = dir.filePath(u"library"_s);
    const QString folder = dir.filePath(u"plans.pdf"_s);
    ASSERT_TRUE(QDir().mkpath(library));
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        QFile file(sheet);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Title=Week plan\r\nColumnCount=4\r\n");
        QFile inside(folder + u"/monday.pdf"_s);
        ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
        inside.write("%PDF-1.4 monday\n%%EOF\n");
    }
    const auto [code, errors]
        = RunSheetPrint({ sheet, u"--pdf"_s, folder, u"--library"_s, library });
    EXPECT_EQ(code, 1) << errors.toStdString();
    EXPECT_TRUE(errors.contains(
        u"ordanix_sheet_print: Unable to write to file "_s + folder + u". It is a folder."_s))
        << errors.toStdString();
    EXPECT_FALSE(errors.contains(u"another application"_s)) << errors.toStdString();
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList { u"monday.pdf"_s });
}

// A sheet of many rows, its title printed and the names below the pictures at the sizes every
// new user gets, prints to the end in either orientation.
TEST(SheetPrintTool, ASheetOfManyRowsWithItsTitleAndNamesPrints)
{
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString library = dir.filePath(u"library"_s);
    ASSERT_TRUE(QDir().mkpath(library));
    for (const int orientation : { 0, 1 })
        for (const int rows : { 8, 12, 25 }) {
            SCOPED_TRACE(testing::Message() << rows << " rows, orientation " << orientation);
            const QString sheet = dir.filePath(u"rows.txt"_s);
            {
                QFile file(sheet);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                file.write(
                    u"Title=Week plan\r\nPrintTitle=-1\r\nPrintSemioNames=1\r\n"
                    "ColumnCount=4\r\nRowCount=%1\r\nOrientation=%2\r\n"
                    "PrintTitleFont=Tahoma,1,0,36,0\r\nPrintSemioNameFont=Tahoma,1,0,16,0\r\n"
                    "PrintCuttingEdges=-1\r\n"_s.arg(rows)
                        .arg(orientation)
                        .toUtf8());
            }
            const QString pdf = dir.filePath(u"rows.pdf"_s);
            QFile::remove(pdf);
            const auto [code, errors]
                = RunSheetPrint({ sheet, u"--pdf"_s, pdf, u"--library"_s, library });
            EXPECT_EQ(code, 0) << errors.toStdString();
            QFile file(pdf);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_TRUE(file.readAll().startsWith("%PDF-"));
        }
}

// A sheet on "Go Talk 32 Express", a template wider than A4, written as a PDF with A4 asked
// for: the tool says, as when it prints, that the template goes at its own size onto A3, and
// writes A3 pages. With A3 asked for it says nothing.
TEST(SheetPrintTool, APdfOfATemplateLargerThanThePaperNamesThePaperItTakes)
{
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString library = dir.filePath(u"library"_s);
    ASSERT_TRUE(QDir().mkpath(library));
    const QString sheet = dir.filePath(u"talker.txt"_s);
    {
        QFile file(sheet);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Title=Talker\r\nPrintSemioNames=1\r\n"
                   "LayoutTemplate=7288DA51-128A-4084-919E-D8FD9B97CCBC\r\n");
    }
    for (const QString& paper : { u"A4"_s, u"A3"_s }) {
        SCOPED_TRACE(paper.toStdString());
        const QString pdf = dir.filePath(paper + u".pdf"_s);
        const auto [code, errors] = RunSheetPrint(
            { sheet, u"--pdf"_s, pdf, u"--library"_s, library, u"--paper"_s, paper });
        EXPECT_EQ(code, 0) << errors.toStdString();
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // A3 landscape: 1190.55 x 841.89 points.
        const QRegularExpressionMatch box
            = QRegularExpression(u"/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"_s)
                  .match(QString::fromLatin1(file.readAll()));
        ASSERT_TRUE(box.hasMatch());
        EXPECT_NEAR(box.captured(1).toDouble(), 1190.55, 1);
        EXPECT_NEAR(box.captured(2).toDouble(), 841.89, 1);
        if (paper == u"A4") {
            EXPECT_TRUE(errors.contains(u"Go Talk 32 Express"_s)) << errors.toStdString();
            EXPECT_TRUE(errors.contains(u"on A3 paper"_s)) << errors.toStdString();
        } else {
            EXPECT_FALSE(errors.contains(u"Go Talk 32 Express"_s)) << errors.toStdString();
        }
    }
}
