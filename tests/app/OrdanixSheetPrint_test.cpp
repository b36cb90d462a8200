// The command-line printer ordanix_sheet_print, run as a user runs it.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Runs the tool with the arguments; gives its exit code (-1 when it crashed or hung) and what it
// wrote to its error output.
std::pair<int, QString> RunSheetPrint(const QStringList& arguments)
{
    QProcess tool;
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
