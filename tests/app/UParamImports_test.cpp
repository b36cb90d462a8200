#include "source/app/UParamImports.h"

#include "source/app/UHandOverQueue.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/package/USemioExportImport.h"
#include "source/sheets/package/USheetImport.h"
#include "tests/sheets/SheetTestSupport.h"

#include "platform/archive/ZipArchive.h"
#include "source/foundation/UTextFiles.h"

#include <QImage>
#include <QTemporaryDir>

#include <iterator>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class ParamImportsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sheettest::ResetServices();
        ASSERT_TRUE(FTemp.isValid());
        SemioSheetServices().PhotoDir = [this]() -> QString { return FTemp.path() + u'/'; };
        SheetServices().AddSheet = [this](std::unique_ptr<TSheetBase> sheet) {
            Log.append(u"added "_s + sheet->Title());
        };
        FChooser = std::make_unique<TSheetImportChooser>(
            [this](const QList<TSheetBase*>& sheets, QList<TSheetBase*>& checked, bool&) {
                Log.append(u"chooser"_s);
                checked = sheets;
                return true;
            });
        TParamImportHooks hooks;
        hooks.ImportUserSemiosFile = [this](const QString& f) { Log.append(u"semios "_s + f); };
        hooks.Chooser = [this] { return FChooser.get(); };
        hooks.ShowError = [this](const QString& text) { Log.append(u"error "_s + text); };
        FImports = std::make_unique<TParamImports>(FQueue, std::move(hooks));
    }
    void TearDown() override { sheettest::ResetServices(); }

    QString Package(const QString& title)
    {
        TSemioExportImport package(FTemp.path());
        TSemioSheet sheet;
        sheet.SetTitle(title);
        package.Add(sheet);
        const QString file = FTemp.filePath(title + u".oxzip"_s);
        package.Save(file, false);
        return file;
    }

    QTemporaryDir FTemp;
    QStringList Log;
    THandOverQueue FQueue;
    std::unique_ptr<TSheetImportChooser> FChooser;
    std::unique_ptr<TParamImports> FImports;
};

TEST_F(ParamImportsTest, CommandLineAndHandedOverFilesGoThroughTheChooser)
{
    const QString morning = Package(u"Morning"_s);
    const QString evening = Package(u"Evening"_s);
    const QString semios = FTemp.filePath(u"own.OXSemios"_s);
    WriteFileAtomically(semios, "x");
    const QString text = FTemp.filePath(u"notes.txt"_s);
    WriteFileAtomically(text, "no package");

    FImports->HandleParam(u"-templateforcerenew"_s);
    FImports->HandleParam(u"  "_s + morning + u"  "_s);
    FImports->HandleParam(semios);
    // A second start hands a file over.
    EXPECT_TRUE(FQueue.AddParam(evening));
    EXPECT_EQ(Log,
        (QStringList { u"chooser"_s, u"added Morning"_s, u"semios "_s + semios, u"chooser"_s,
            u"added Evening"_s }));
    EXPECT_TRUE(FQueue.PendingFiles().isEmpty());
}

// A name that is no file the program opens is not passed over in silence: the user is told
// which file and why, and the files after it still import.
TEST_F(ParamImportsTest, AFileThatCannotBeOpenedIsNamedWithTheReason)
{
    const QString text = FTemp.filePath(u"notes.txt"_s);
    WriteFileAtomically(text, "no package");
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    const QString png = FTemp.filePath(u"cat.png"_s);
    ASSERT_TRUE(picture.save(png));
    const QString zip = FTemp.filePath(u"other.oxzip"_s);
    {
        ox::archive::ZipWriter other(zip);
        other.Add(u"readme.txt"_s, "another program's zip");
        other.Close();
    }
    const QString missing = FTemp.filePath(u"missing.oxzip"_s);
    const QString morning = Package(u"Morning"_s);

    struct Case
    {
        QString Name;
        const char* Reason;
    };
    const Case cases[] = {
        { missing, "there is no such file" },
        { FTemp.path(), "it is a folder" },
        { text, "it is neither a semiosheet package" },
        { png, "it is neither a semiosheet package" },
        { zip, "it is neither a semiosheet package" },
    };
    for (const Case& c : cases)
        FImports->HandleParam(c.Name);
    FImports->HandleParam(morning);

    ASSERT_EQ(Log.size(), std::size(cases) + 2) << Log.join(u'\n').toStdString();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].Name.toStdString());
        EXPECT_TRUE(Log[qsizetype(i)].startsWith(u"error "_s));
        EXPECT_TRUE(Log[qsizetype(i)].contains(u'"' + cases[i].Name + u'"'));
        EXPECT_TRUE(Log[qsizetype(i)].contains(QString::fromLatin1(cases[i].Reason)));
    }
    EXPECT_EQ(
        Log.mid(qsizetype(std::size(cases))), (QStringList { u"chooser"_s, u"added Morning"_s }));
}

TEST_F(ParamImportsTest, ADamagedPackageIsReportedAndTheNextFileStillImports)
{
    const QString damaged = FTemp.filePath(u"pages.oxzip"_s);
    {
        ox::archive::ZipWriter zip(damaged);
        zip.Add(u"bitmapinfo"_s, QByteArray());
        zip.Add(u"sheetinfo"_s, "PageTitle=x");
        zip.Close();
    }
    const QString morning = Package(u"Morning"_s);
    FImports->HandleParam(damaged);
    FImports->HandleParam(morning);
    ASSERT_EQ(Log.size(), 3);
    EXPECT_TRUE(Log[0].startsWith(u"error "_s));
    EXPECT_TRUE(Log[0].contains(damaged)) << Log[0].toStdString();
    EXPECT_EQ(Log.mid(1), (QStringList { u"chooser"_s, u"added Morning"_s }));
}

} // namespace
