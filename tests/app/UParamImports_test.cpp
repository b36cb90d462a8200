/*
 * Feeds files to the import the way the command line or a second start of the program does, and
 * checks what the user is told. Packages and broken files are written into a temporary folder; a
 * name then goes in directly through HandleParam, or through the queue's AddParam and AddParams,
 * to which the import object is connected. The hooks, the chooser and the service that adds sheets
 * write to one log, so its order is the order in which the user meets questions, sheets and
 * errors.
 */
#include "source/app/UParamImports.h"

#include "source/app/UHandOverQueue.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/package/USemioExportImport.h"
#include "source/sheets/package/USheetImport.h"
#include "tests/sheets/SheetTestSupport.h"

#include "platform/archive/ZipArchive.h"
#include "source/foundation/UTextFiles.h"

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>

#include <iterator>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class ParamImportsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sheettest::ResetServices();
        // A fatal failure in SetUp makes the test framework skip the test's body, so no test runs
        // without its folder.
        ASSERT_TRUE(FTemp.isValid());
        SemioSheetServices().PhotoDir = [this]() -> QString { return FTemp.path() + u'/'; };
        // Takes ownership of the sheet and lets it go on return; only its title stays, in the log.
        SheetServices().AddSheet = [this](std::unique_ptr<TSheetBase> sheet) {
            Log.append(u"added "_s + sheet->Title());
        };
        // Ticks every sheet offered and accepts, so a package that loads logs "chooser" and then
        // "added" with its title.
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

    // Writes a package of one sheet and returns its path. The title is also the file's name, so it
    // must hold only characters a file name may have.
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
    // Declared last and so destroyed first, before the queue, the chooser and the log that it and
    // its hooks use.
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

    // An option, not a file: it leaves no entry in the log, not even an error.
    FImports->HandleParam(u"-templateforcerenew"_s);
    // The blanks around the name do not belong to it and must be taken off before the file is
    // looked up.
    FImports->HandleParam(u"  "_s + morning + u"  "_s);
    FImports->HandleParam(semios);
    // A second start hands a file over.
    EXPECT_TRUE(FQueue.AddParam(evening));
    // No events were processed in between: without a hold, a handed-over file is imported within
    // AddParam itself.
    EXPECT_EQ(Log,
        (QStringList { u"chooser"_s, u"added Morning"_s, u"semios "_s + semios, u"chooser"_s,
            u"added Evening"_s }));
    EXPECT_TRUE(FQueue.PendingFiles().isEmpty());
}

// While a login is open (a hold) handed-over files wait, however many come; they are imported
// in the order they came once the login's caller has returned to the event loop.
TEST_F(ParamImportsTest, FilesHandedOverDuringAHoldWaitUntilTheLoginIsOver)
{
    const QString morning = Package(u"Morning"_s);
    const QString evening = Package(u"Evening"_s);
    {
        const TParamImports::THold login(*FImports);
        EXPECT_TRUE(FQueue.AddParam(morning));
        {
            // Holds nest: the end of this inner one must not release the files while the outer one
            // stands.
            const TParamImports::THold nested(*FImports);
            EXPECT_TRUE(FQueue.AddParam(evening));
        }
        // Gives a wrongly scheduled import the chance to run while the outer hold is still open.
        QCoreApplication::processEvents();
        EXPECT_TRUE(Log.isEmpty()) << Log.join(u'\n').toStdString();
    }
    // The last hold has ended, but its end may only schedule the import; the files come in with
    // the next round of events.
    EXPECT_TRUE(Log.isEmpty()) << "imported before the login's caller returned";
    QCoreApplication::processEvents();
    EXPECT_EQ(
        Log, (QStringList { u"chooser"_s, u"added Morning"_s, u"chooser"_s, u"added Evening"_s }));
    EXPECT_TRUE(FQueue.PendingFiles().isEmpty());
}

// A name that is no file the program opens is not passed over in silence: the user is told
// which file and why, and the files after it still import.
TEST_F(ParamImportsTest, AFileThatCannotBeOpenedIsNamedWithTheReason)
{
    const QString text = FTemp.filePath(u"notes.txt"_s);
    WriteFileAtomically(text, "no package");
    // A sound picture, so it is refused for its kind and not for damage.
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    const QString png = FTemp.filePath(u"cat.png"_s);
    ASSERT_TRUE(picture.save(png));
    const QString zip = FTemp.filePath(u"other.zip"_s);
    {
        ox::archive::ZipWriter other(zip);
        other.Add(u"readme.txt"_s, "another program's zip");
        other.Close();
    }
    const QString missing = FTemp.filePath(u"missing.oxzip"_s);
    const QString morning = Package(u"Morning"_s);
    // A pipe under a package's name. Opening one for reading waits until somebody writes to it, so
    // the program has to look at the kind of file before it opens it, or this test would hang.
    const QString fifo = FTemp.filePath(u"pipe.oxzip"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    struct Case
    {
        QString Name;
        const char* Reason;
    };
    const Case cases[] = {
        { missing, "there is no such file" },
        { FTemp.path(), "it is a folder" },
        { fifo, "it is a named pipe (FIFO), not a file" },
        { text, "it is neither a semiosheet package" },
        { png, "it is neither a semiosheet package" },
        { zip, "it is neither a semiosheet package" },
    };
    for (const Case& c : cases)
        FImports->HandleParam(c.Name);
    FImports->HandleParam(morning);

    // Six refusals, then "chooser" and "added Morning": eight entries. It is an ASSERT because the
    // loop below indexes the log.
    ASSERT_EQ(Log.size(), std::size(cases) + 2) << Log.join(u'\n').toStdString();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].Name.toStdString());
        EXPECT_TRUE(Log[qsizetype(i)].startsWith(u"error "_s));
        EXPECT_TRUE(Log[qsizetype(i)].contains(u'"' + cases[i].Name + u'"'));
        EXPECT_TRUE(Log[qsizetype(i)].contains(QString::fromLatin1(cases[i].Reason)));
        EXPECT_FALSE(Log[qsizetype(i)].contains(u"folder"_s) && cases[i].Name == fifo)
            << "a named pipe is called a folder";
    }
    EXPECT_EQ(
        Log.mid(qsizetype(std::size(cases))), (QStringList { u"chooser"_s, u"added Morning"_s }));
}

TEST_F(ParamImportsTest, ADamagedPackageIsReportedAndTheNextFileStillImports)
{
    const QString damaged = FTemp.filePath(u"pages.oxzip"_s);
    {
        // Both entries a package needs are present, so the trouble lies in what they hold.
        ox::archive::ZipWriter zip(damaged);
        zip.Add(u"bitmapinfo"_s, QByteArray());
        zip.Add(u"sheetinfo"_s, "PageTitle=x");
        zip.Close();
    }
    const QString morning = Package(u"Morning"_s);
    FImports->HandleParam(damaged);
    FImports->HandleParam(morning);
    // One error and the two entries of the good package: the damaged one fails before the chooser
    // is shown.
    ASSERT_EQ(Log.size(), 3);
    EXPECT_TRUE(Log[0].startsWith(u"error "_s));
    EXPECT_TRUE(Log[0].contains(damaged)) << Log[0].toStdString();
    EXPECT_EQ(Log.mid(1), (QStringList { u"chooser"_s, u"added Morning"_s }));
}

// A second start naming many files that cannot be opened gives one message, naming the first
// few and counting the rest; a file that opens in between keeps its place, so the user hears
// of everything in the order it came. Line breaks in a name are shown as escapes.
TEST_F(ParamImportsTest, FilesThatCannotBeOpenedComeInOneMessage)
{
    const QString morning = Package(u"Morning"_s);
    const auto missing = [this](int i) { return FTemp.filePath(u"missing-%1.oxzip"_s.arg(i)); };
    QStringList params;
    for (int i = 0; i < 10000; ++i)
        params.append(missing(i));
    params.append(morning);
    params.append(FTemp.filePath(u"two\nlines.oxzip"_s));
    params.append(FTemp.filePath(u"three\nlines.oxzip"_s));
    // Handed over in one call, as one start of the program would, which lets the failures be
    // gathered.
    ASSERT_TRUE(FQueue.AddParams(params));

    // The package splits the failures into two runs: one message for the 10000 names before it,
    // "chooser", "added Morning", and one message for the two names after it.
    ASSERT_EQ(Log.size(), 4) << Log.mid(0, 5).join(u'\n').toStdString();
    const QStringList first = Log[0].split(u'\n');
    // A heading, the names shown, and a last line counting the rest.
    ASSERT_EQ(first.size(), 1 + TParamImports::MaxNamedUnopened + 1);
    EXPECT_EQ(first[0], u"error Ordanix cannot open 10000 of the files handed to it:"_s);
    for (int i = 0; i < TParamImports::MaxNamedUnopened; ++i)
        EXPECT_EQ(first[1 + i], u'"' + missing(i) + u"\": there is no such file."_s);
    // 10000 less the names shown. The text is fixed, so it fits only a MaxNamedUnopened of ten and
    // has to change with it.
    EXPECT_EQ(first.back(), u"and 9990 more."_s);
    EXPECT_EQ(Log.mid(1, 2), (QStringList { u"chooser"_s, u"added Morning"_s }));
    // Two names are below the limit, so both are shown and no counting line follows.
    EXPECT_EQ(Log[3],
        u"error Ordanix cannot open 2 of the files handed to it:\n\""_s
            + FTemp.filePath(u"two\\nlines.oxzip"_s) + u"\": there is no such file.\n\""_s
            + FTemp.filePath(u"three\\nlines.oxzip"_s) + u"\": there is no such file."_s);
    EXPECT_EQ(Log[0].count(u"cannot open"_s), 1) << "said on every line";
}

// A single file that cannot be opened keeps its own message, its name escaped.
TEST_F(ParamImportsTest, ANameWithControlCharactersIsShownEscaped)
{
    // U+202E reverses the display of the text after it, so the user could read another name than
    // the file has. It and the line break must appear as written escapes.
    FImports->HandleParam(FTemp.filePath(u"a\nb\u202Ecod.oxzip"_s));
    ASSERT_EQ(Log.size(), 1);
    EXPECT_EQ(Log[0],
        u"error Ordanix cannot open \""_s + FTemp.filePath(u"a\\nb\\u202ecod.oxzip"_s)
            + u"\": there is no such file."_s);
}

// A damaged package, handed over or imported, is told as a damaged package, with what is wrong,
// not as a file of another kind.
TEST_F(ParamImportsTest, ADamagedPackageIsToldAsDamagedWithWhatIsWrong)
{
    const QString whole = Package(u"Morning"_s);
    const QByteArray bytes = [&] {
        QFile f(whole);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // Also catches a failed read, which gives an empty array; the cut files below need bytes to
    // lose.
    ASSERT_GT(bytes.size(), 100);
    const auto file = [this](const QString& name, const QByteArray& content) {
        const QString path = FTemp.filePath(name);
        WriteFileAtomically(path, content);
        return path;
    };
    const QString onlySheetInfo = FTemp.filePath(u"half.oxzip"_s);
    {
        ox::archive::ZipWriter zip(onlySheetInfo);
        zip.Add(u"sheetinfo"_s, "PageTitle=x");
        zip.Close();
    }
    // Holds neither entry, yet counts as a damaged package because of its extension; a zip with
    // the same lone entry named other.zip, further down, is a file of another kind.
    const QString neither = FTemp.filePath(u"other.oxzip"_s);
    {
        ox::archive::ZipWriter zip(neither);
        zip.Add(u"readme.txt"_s, "a zip that lost its entries");
        zip.Close();
    }
    const QString randomSheetInfo = FTemp.filePath(u"random.oxzip"_s);
    {
        ox::archive::ZipWriter zip(randomSheetInfo);
        zip.Add(u"bitmapinfo"_s, QByteArray());
        zip.Add(u"sheetinfo"_s, "\x93\x11 no,list\x02 of sheets\r\n\xfe");
        zip.Close();
    }
    struct Case
    {
        QString File;
        const char* What;
    };
    // The extension decides, in capitals too: "just text" is a damaged package as text.OXZIP and a
    // file of another kind as notes.txt. Ten bytes off the end are enough to spoil an archive,
    // since a zip's closing record, by which it is read, stands there.
    const Case cases[] = {
        { file(u"cut.oxzip"_s, bytes.left(bytes.size() / 2)), "not a readable zip archive" },
        { file(u"cut.oxlt"_s, bytes.left(bytes.size() - 10)), "not a readable zip archive" },
        { file(u"empty.oxzip"_s, QByteArray()), "not a readable zip archive" },
        { file(u"text.OXZIP"_s, "just text"), "not a readable zip archive" },
        { onlySheetInfo, "the entry \"bitmapinfo\" is missing" },
        { neither, "the entries \"bitmapinfo\" and \"sheetinfo\" are missing" },
        { randomSheetInfo, "its list of sheets cannot be read at sheet 1" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.File.toStdString());
        const QString why = TParamImports::WhyNotOpened(c.File);
        EXPECT_TRUE(why.startsWith(u"The package \""_s + c.File + u"\" is damaged"_s))
            << why.toStdString();
        EXPECT_TRUE(why.contains(QString::fromLatin1(c.What))) << why.toStdString();
        EXPECT_FALSE(why.contains(u"neither"_s)) << why.toStdString();
        // The import's own check must throw with exactly the text of WhyNotOpened, so that the
        // user reads the same words whichever way the file came in.
        try {
            CheckSheetPackageFile(c.File);
            ADD_FAILURE() << "the import took a damaged package";
        } catch (const ESheetPackageError& e) {
            EXPECT_EQ(e.Message(), why);
        }
    }
    // Another program's zip, and a text file, are still files of another kind.
    const QString otherZip = FTemp.filePath(u"other.zip"_s);
    {
        ox::archive::ZipWriter zip(otherZip);
        zip.Add(u"readme.txt"_s, "another program's zip");
        zip.Close();
    }
    for (const QString& other : { otherZip, file(u"notes.txt"_s, "just text") })
        EXPECT_TRUE(TParamImports::WhyNotOpened(other).contains(u"neither"_s))
            << other.toStdString();
}

} // namespace
