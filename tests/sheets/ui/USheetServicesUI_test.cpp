// The print-preview window, its save dialogs and the question, as sheets reach them through
// their services.

#include "source/sheets/ui/USheetServicesUI.h"

#include "platform/print/PageDocument.h"
#include "platform/print/PaperTypes.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/layout/UCalcExpress.h"
#include "source/sheets/output/USemioSheetOutput.h"
#include "platform/print/PrinterSettings.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/print/UfrmPrintPreview.h"
#include "tests/sheets/SheetTestSupport.h"

#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// These tests run without a print service: libcups is pointed at a socket nobody listens on.
const bool NoPrintService = [] {
    // Runs while the program's static objects are initialised, before a test can make libcups look
    // for its server. The constant exists only to carry this call.
    qputenv("CUPS_SERVER", "/tmp/ordanix-no-print-service.sock");
    return true;
}();

// A sheet whose output is a number of pages, each with a black bar.
class TPagesSheet : public sheettest::TTestPage
{
public:
    // Every page is drawn between its own BeginPage and EndPage. Pages is read anew on each call,
    // so a test can change it between two renderings and see whether the second replaced the
    // first.
    void Print(TPageDocument& preview, bool) override
    {
        ++Prints;
        for (int i = 0; i < Pages; ++i) {
            QPainter& painter = preview.BeginPage();
            const QSizeF page = preview.PageSize();
            // The bar fills the top quarter of the page, so a pixel near the top is black and one
            // near the bottom stays white; the picture test samples both.
            painter.fillRect(QRectF(0, 0, page.width(), page.height() / 4), Qt::black);
            preview.EndPage();
        }
    }

    int Pages = 2;
    int Prints = 0;
};

// Services and printer settings are shared by the whole test program. The fixture therefore saves
// them first and puts them back at the end; what else a test changes, it must restore itself.
class SheetServicesUI : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The copy is taken before InstallSheetServicesUI runs, so it holds the services as they
        // were found.
        FSavedServices = SheetServices();
        FSavedOrientation = PrinterSettingsInstance().Orientation();
        InstallSheetServicesUI();
        // The slash is there on purpose for the save tests, where the title becomes a proposed
        // file name.
        FSheet.SetTitle(u"Week/plan"_s);
    }
    void TearDown() override
    {
        SheetServices() = FSavedServices;
        PrinterSettingsInstance().SetOrientation(FSavedOrientation);
    }

    // Answers a save dialog with a name in the temporary folder, after noting where it started.
    TDialogRunner SaveAs(const QString& name)
    {
        // One save can bring up two dialogs in turn, the file dialog and then a message, and both
        // arrive at this script. The cast to QFileDialog tells them apart.
        return ScriptedDialogRunner([this, name](QDialog& dialog) {
            auto* files = qobject_cast<QFileDialog*>(&dialog);
            if (!files) {
                // A message after the save: noted and closed.
                const auto* text = dialog.findChild<QLabel*>(u"Message"_s);
                // Without a label named Message the window title is noted instead, so a message
                // never passes unrecorded.
                Told.append(text ? text->text() : dialog.windowTitle());
                dialog.accept();
                return;
            }
            // The start folder and the proposed name are read before the script changes them; they
            // are what the program itself offered.
            StartFolder = files->directory().absolutePath();
            auto* edit = files->findChild<QLineEdit*>(u"fileNameEdit"_s);
            // A failure here leaves only the script, not the test that is waiting for the dialog.
            ASSERT_NE(edit, nullptr);
            ProposedName = edit->text();
            files->setDirectory(FDir.path());
            edit->setText(name);
            // Ends the dialog directly, without the checks on the chosen file that QFileDialog
            // makes in its own accept().
            dialog.done(QDialog::Accepted);
        });
    }

    TPagesSheet FSheet;
    QTemporaryDir FDir;
    QString StartFolder;
    QString ProposedName;
    // Texts of the messages shown, in order. The test that saves both a PDF and a picture expects
    // exactly one entry, so the PDF save, which keeps every page, must say nothing.
    QStringList Told;

private:
    TSheetServices FSavedServices;
    TPrinterOrientation FSavedOrientation = poPortrait;
};

TEST_F(SheetServicesUI, PreviewShowsTheSheetsPagesAndReprintsWithoutDoubling)
{
    FSheet.SetOrientation(poLandscape);
    // The value -1 is no possible page count, so a script that never ran cannot pass for a right
    // answer.
    int pagesShown = -1;
    int pagesAfterReprint = -1;
    QString jobTitle;
    QString windowTitle;
    TPrinterOrientation shownOrientation = poPortrait;
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
        auto* window = qobject_cast<TfrmPrintPreview*>(&dialog);
        ASSERT_NE(window, nullptr);
        TPrintPreview& preview = *window->PrintPreview();
        pagesShown = preview.TotalPages();
        jobTitle = preview.Document().Title();
        windowTitle = window->Title();
        shownOrientation = preview.Document().Orientation();
        // What the printer setup does: the settings and the document turn, the sheet renders again.
        PrinterSettingsInstance().SetOrientation(poPortrait);
        preview.Document().SetOrientation(poPortrait);
        // Going from 2 pages to 3 makes doubling visible: pages added to the old ones would give
        // 5.
        FSheet.Pages = 3;
        // Calls the handler directly, as the window would when it needs the sheet rendered again.
        window->OnReprintNeeded()(preview);
        pagesAfterReprint = window->findChild<QTabBar*>()->count();
        dialog.accept();
    }));
    // Returns only when the dialog is over, so everything the script noted is filled in by the
    // checks below.
    FSheet.PrintPreview();
    EXPECT_EQ(pagesShown, 2);
    EXPECT_EQ(pagesAfterReprint, 3) << "a reprint replaces the pages and the tabs follow";
    EXPECT_EQ(jobTitle, u"Ordanix - Week/plan");
    EXPECT_EQ(windowTitle, u"Week/plan");
    EXPECT_EQ(shownOrientation, poLandscape);
    EXPECT_EQ(FSheet.GetOrientation(), poPortrait) << "the sheet keeps the orientation chosen";
}

// A sheet on "Go Talk 32 Express", a template wider than A4: the preview shows it at its own size
// on A3 and says so above the pages, before anything is printed; on A3 nothing is said.
TEST_F(SheetServicesUI, ThePreviewNamesThePaperATemplateLargerThanThePaperNeeds)
{
    CreateFormulaEvaluator();
    InstallSemioSheetOutput();
    TSemioSheet sheet;
    sheet.SetTitle(u"Talker"_s);
    sheet.SetLayoutTemplate(u"7288DA51-128A-4084-919E-D8FD9B97CCBC"_s);
    sheet.SetPrintSemioNames(pnBelowSymbol);
    for (int i = 0; i < 32; ++i)
        sheet.AddSemio(SEMIONR_SPACE, u"place %1"_s.arg(i), QString(), QString(), true, false);
    // The fixture restores the printer's orientation but not its paper type, so this test keeps
    // the old one and sets it back after the loop.
    const TPaperType saved = PrinterSettingsInstance().PaperType();
    for (const TPaperType chosen : { pA4, pA3 }) {
        SCOPED_TRACE(PaperTypeName(chosen).toStdString());
        PrinterSettingsInstance().SetPaperType(chosen);
        QString notice;
        bool shown = false;
        QSize paper;
        TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
            auto* window = qobject_cast<TfrmPrintPreview*>(&dialog);
            ASSERT_NE(window, nullptr);
            const auto* label = window->findChild<QLabel*>(u"lblNotices"_s);
            ASSERT_NE(label, nullptr);
            notice = label->text();
            shown = label->isVisibleTo(window);
            paper = window->PrintPreview()->Document().PagePaperSize(0);
            dialog.reject();
        }));
        sheet.PrintPreview();
        // The page is A3 landscape in both passes; the paper chosen in the settings decides only
        // whether the notice appears.
        EXPECT_EQ(paper, PaperSize(pA3, poLandscape));
        EXPECT_EQ(shown, chosen == pA4);
        if (chosen == pA4) {
            EXPECT_TRUE(notice.contains(u"Go Talk 32 Express"_s)) << notice.toStdString();
            EXPECT_TRUE(notice.contains(u"A3"_s)) << notice.toStdString();
        }
    }
    PrinterSettingsInstance().SetPaperType(saved);
    // TearDown puts back SheetServices() but not SemioSheetServices(), so the output installed
    // above is removed here.
    SemioSheetServices().Output = {};
}

TEST_F(SheetServicesUI, SaveDialogsStartInTheDocumentsFolderAndWriteTheFiles)
{
    // A user's documents folder is there; on a new machine another test may not have made it yet.
    ASSERT_TRUE(QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
    {
        // The block ends this runner before the next one is put in place for the picture.
        TScopedDialogRunner runner(SaveAs(u"sheet.pdf"_s));
        FSheet.SaveSheetAsPDF();
    }
    EXPECT_EQ(StartFolder,
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).absolutePath());
    EXPECT_EQ(ProposedName, u"Weekplan") << "a separator in the title picks no other folder";
    QFile pdf(FDir.filePath(u"sheet.pdf"_s));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");

    {
        // The name is given without an extension, and the file is then looked for as first.png, so
        // saving has to add the ending.
        TScopedDialogRunner runner(SaveAs(u"first"_s));
        FSheet.SaveSheetAsFile();
    }
    const QImage picture(FDir.filePath(u"first.png"_s));
    ASSERT_FALSE(picture.isNull());
    EXPECT_LT(picture.width(), picture.height()) << "a portrait page";
    // Row 2 lies inside the bar, which covers the top quarter. The third row from the bottom,
    // checked next, must be white paper.
    EXPECT_EQ(qGray(picture.pixel(picture.width() / 2, 2)), 0) << "the bar of the first page";
    EXPECT_EQ(picture.pixel(picture.width() / 2, picture.height() - 3), qRgb(255, 255, 255));
    // The picture holds the first of the two pages, and the user is told so.
    EXPECT_EQ(Told,
        QStringList {
            u"Only page 1 of 2 was saved as a picture. Save As PDF... keeps every page."_s });
}

TEST_F(SheetServicesUI, CancelledSaveDialogsWriteNothing)
{
    TScopedDialogRunner runner(ScriptedDialogRunner([](QDialog& dialog) { dialog.reject(); }));
    FSheet.SaveSheetAsPDF();
    FSheet.SaveSheetAsFile();
    EXPECT_TRUE(QDir(FDir.path()).isEmpty());
}

TEST_F(SheetServicesUI, QuestionAnswersFollowTheButtonPressed)
{
    struct TCase
    {
        const char* Button;
        TAskAnswer Answer;
    };
    for (const TCase& c : { TCase { "Yes", TAskAnswer::Yes }, TCase { "No", TAskAnswer::No },
             TCase { "Cancel", TAskAnswer::Cancel } }) {
        SCOPED_TRACE(c.Button);
        TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
            // Buttons are found by object name, and the click itself ends the dialog, so the
            // answer comes from the button and not from a result set by the script.
            dialog.findChild<QPushButton*>(QString::fromLatin1(c.Button))->click();
        }));
        EXPECT_EQ(SheetServices().AskYesNoCancel(u"Keep a copy?"_s), c.Answer);
    }
    TScopedDialogRunner closing(ScriptedDialogRunner([](QDialog& dialog) { dialog.close(); }));
    EXPECT_EQ(SheetServices().AskYesNoCancel(u"Keep a copy?"_s), TAskAnswer::Cancel)
        << "the close box is Cancel";
}

} // namespace
