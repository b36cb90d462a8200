#include "source/board/ui/UfrmBingoCardsGenerator.h"
#include "source/board/ui/UfrmCustomRewardCard.h"
#include "source/board/ui/UfrmRewardCard.h"
#include "source/board/ui/UfrmRewardCardSettings.h"

#include "platform/print/PageDocument.h"
#include "platform/print/PageOutput.h"
#include "platform/print/PrinterSettings.h"
#include "platform/print/ui/PrintPreview.h"
#include "platform/print/ui/Printers.h"
#include "source/board/UBingoCardsGenerator.h"
#include "source/board/UBoardPageServices.h"
#include "source/board/URewardCardSettings.h"
#include "source/creator/UDrawObjRegistration.h"
#include "source/creator/UDrawObjectsSemioKinds.h"
#include "source/creator/USemioPage.h"
#include "source/creator/USemioPageHelper.h"
#include "source/creator/UShippedPageLayouts.h"
#include "source/db/USettingsDBUser.h"
#include "source/editforms/ui/UItemDialogControls.h"
#include "source/foundation/UGuoidFactory.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsFeedback.h"
#include "source/foundation/ui/print/UfrmPrintPreview.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/layout/ULayoutTemplateDynamic.h"
#include "source/sheets/layout/ULayoutTemplates.h"
#include "source/sheets/output/USemioSheetOutput.h"
#include "source/symbols/USemios.h"
#include "tests/board/ui/BingoTestSupport.h"
#include "tests/platform/print/CupsService.h"
#include "tests/platform/print/PdfTools.h"
#include "tests/sheets/SheetTestSupport.h"
#include "tests/support/PagePixels.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// ---- reward cards ------------------------------------------------------------------------

class RewardCardWindowTest : public ::testing::Test
{
protected:
    RewardCardWindowTest()
    {
        SetSettingsUserInstance(std::make_unique<TSettingsUser>());
        FreeRewardCardSettingsInstance();
        PrinterSettingsInstance() = TPrinterSettings();
    }
    ~RewardCardWindowTest() override
    {
        FreeRewardCardSettingsInstance();
        SetSettingsUserInstance(nullptr);
    }
    static void StoreCardIndex(int index)
    {
        TRewardCardSettings settings;
        settings.CardIndex = index;
        settings.Save(SettingsUserInstance());
        FreeRewardCardSettingsInstance();
    }
};

TEST_F(RewardCardWindowTest, TheStoredLayoutIsChosenAndAStrayOneGivesTheDefault)
{
    for (const auto& [stored, chosen] :
        { std::pair { 3, 3 }, std::pair { 12, 8 }, std::pair { -1, 8 } }) {
        StoreCardIndex(stored);
        TfrmRewardCard window;
        ASSERT_EQ(window.cmbCarts->count(), 11);
        EXPECT_EQ(window.cmbCarts->itemText(10), QStringLiteral("Custom..."));
        EXPECT_EQ(window.cmbCarts->currentIndex(), chosen) << stored;
        EXPECT_EQ(window.CurrentCard(), PredefinedRewardCards()[std::size_t(chosen)]);
    }
}

TEST_F(RewardCardWindowTest, ChoosingALayoutDrawsItsPagesAndStoresTheChoice)
{
    TfrmRewardCard window;
    window.ChooseLayout(0);
    EXPECT_EQ(window.FrontPreview->TotalPages(), 1);
    EXPECT_EQ(window.BackPreview->TotalPages(), 1);
    EXPECT_TRUE(window.btnPrintBack->isEnabled());
    window.ChooseLayout(7);
    EXPECT_EQ(window.FrontPreview->TotalPages(), 1);
    EXPECT_EQ(window.BackPreview->TotalPages(), 0);
    EXPECT_FALSE(window.btnPrintBack->isEnabled());
    EXPECT_EQ(window.FrontPreview->Document().PageOrientation(0), poLandscape);
    TRewardCardSettings stored;
    stored.Load(SettingsUserInstance());
    EXPECT_EQ(stored.CardIndex, 7);
}

TEST_F(RewardCardWindowTest, ACustomLayoutIsUsedButNotStored)
{
    TfrmRewardCard window;
    window.ChooseLayout(2);
    {
        TScopedDialogRunner runner(ScriptedDialogRunner([](QDialog& dialog) {
            auto& custom = dynamic_cast<TfrmCustomRewardCard&>(dialog);
            const auto pick = [&custom](QListWidget* box, int value) {
                for (int i = 0; i < box->count(); ++i)
                    if (box->item(i)->data(Qt::UserRole).toInt() == value) {
                        box->setCurrentRow(i);
                        Q_EMIT box->itemClicked(box->item(i));
                        return;
                    }
                ADD_FAILURE() << "no " << value;
            };
            pick(custom.lbPrintSides, 3);
            pick(custom.lbStampsCount, 25);
            EXPECT_EQ(custom.lbHeaderSize->count(), 3);
            pick(custom.lbHeaderSize, 3);
            pick(custom.lbCardsCount, 4);
            EXPECT_EQ(custom.lblDescription->text(),
                QStringLiteral("Double sided landscape 4 cards with 25 stamps"));
            custom.btnClose->click();
        }));
        window.ChooseLayout(10);
    }
    EXPECT_EQ(window.CurrentCard().RowNums, 14);
    EXPECT_EQ(window.CurrentCard().ColNums, 4);
    EXPECT_EQ(window.BackPreview->TotalPages(), 1);
    TRewardCardSettings stored;
    stored.Load(SettingsUserInstance());
    EXPECT_EQ(stored.CardIndex, 2);
}

TEST_F(RewardCardWindowTest, TheWindowIsNamedAndItsButtonsShareOneFontAndFitTheScreen)
{
    TfrmRewardCard window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Reward Cards"));
    window.show();
    QCoreApplication::processEvents();
    for (QPushButton* button : { window.btnPrintForeAndBack, window.btnPrintFore,
             window.btnPrintBack, window.btnSettings, window.btnPrintSetup, window.btnClose }) {
        EXPECT_EQ(button->font(), window.font()) << button->objectName().toStdString();
        // Each caption is shown whole.
        EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()))
            << button->objectName().toStdString();
    }
    const QSize least = window.minimumSizeHint();
    EXPECT_LE(least.width(), 1366);
    EXPECT_LE(least.height(), 768);
}

// Each print button shows its pages in the program's print preview: front and back, the
// front alone, the back alone; the numbers tell the pages apart (fronts 1..23, backs 24..50).
TEST_F(RewardCardWindowTest, EachPrintButtonShowsItsPagesInThePrintPreview)
{
    if (!pdftools::Available())
        GTEST_SKIP() << "poppler-utils are not installed";
    TfrmRewardCard window;
    window.ChooseLayout(0);
    const auto firstNumbers = [](const TPageDocument& document) {
        QStringList numbers;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("x.pdf"));
        SaveAsPDF(document, file);
        for (int page = 1; page <= pdftools::PageCount(file); ++page) {
            QString first;
            for (const pdftools::TWord& word : pdftools::Words(file, page)) {
                bool ok = false;
                (void)word.Text.toInt(&ok);
                if (ok) {
                    first = word.Text;
                    break;
                }
            }
            numbers.append(first);
        }
        return numbers;
    };
    const std::pair<QPushButton*, QStringList> cases[] = {
        { window.btnPrintForeAndBack, { QStringLiteral("1"), QStringLiteral("24") } },
        { window.btnPrintFore, { QStringLiteral("1") } },
        { window.btnPrintBack, { QStringLiteral("24") } },
    };
    for (const auto& [button, expected] : cases) {
        SCOPED_TRACE(button->objectName().toStdString());
        QStringList shown;
        QString title;
        {
            TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
                auto& preview = dynamic_cast<TfrmPrintPreview&>(dialog);
                shown = firstNumbers(preview.PrintPreview()->Document());
                title = preview.PrintPreview()->Document().Title();
            }));
            button->click();
        }
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(title, QStringLiteral("Ordanix - Reward Cards"));
    }
}

TEST_F(RewardCardWindowTest, FrontAndBackPrintThroughThePreviewOnThePdfPrinter)
{
    if (!cups::Running() || !pdftools::Available()) {
        if (qEnvironmentVariable("CI") == u"true")
            FAIL() << "the test print service is not running";
        GTEST_SKIP() << "the test print service is not running";
    }
    TfrmRewardCard window;
    window.ChooseLayout(0);
    const QString token = QUuid::createUuid().toString(QUuid::Id128).left(12);
    int ownPages = 0;
    {
        TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
            auto& preview = dynamic_cast<TfrmPrintPreview&>(dialog);
            preview.PrintPreview()->Document().SetTitle(QStringLiteral("Reward ") + token);
            ownPages = preview.PrintPreview()->Document().PageCount();
            // The printer's own dialog is accepted as it comes.
            TScopedDialogRunner print(ScriptedDialogRunner([](QDialog& printDialog) {
                EXPECT_EQ(printDialog.objectName(), QStringLiteral("PrintDialog"));
                printDialog.accept();
            }));
            preview.Print();
        }));
        window.btnPrintForeAndBack->click();
    }
    EXPECT_EQ(ownPages, 2);
    const QString pdf = cups::WaitForPdf(token);
    ASSERT_FALSE(pdf.isEmpty()) << "no PDF in " << cups::PdfFolder().toStdString();
    EXPECT_EQ(pdftools::PageCount(pdf), 2);
    // The front has the header's five words more per card than the back.
    EXPECT_EQ(int(pdftools::Words(pdf, 1).size()), 3 * 23 + 3 * 5);
    EXPECT_EQ(int(pdftools::Words(pdf, 2).size()), 3 * 27);
    QFile::remove(pdf);
}

TEST_F(RewardCardWindowTest, SettingsDialogEditsACopyAndTakesPictureFiles)
{
    TRewardCardSettings settings;
    settings.HeaderText = { QStringLiteral("Stars"), QStringLiteral("for Ann") };
    settings.BackMoveX = -7;
    settings.Opacity = 40;
    TfrmRewardCardSettings dialog;
    dialog.SetFormValues(settings);
    EXPECT_EQ(dialog.tbOpacity->value(), 40);
    TRewardCardSettings read;
    dialog.GetFormValues(read);
    EXPECT_EQ(read.HeaderText, settings.HeaderText);
    EXPECT_EQ(read.BackMoveX, -7);
    EXPECT_EQ(read.Opacity, 40);
    EXPECT_TRUE(read.Image.isNull());

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("star.png"));
    QImage star(20, 10, QImage::Format_RGB32);
    star.fill(qRgb(250, 200, 0));
    ASSERT_TRUE(star.save(file));
    EXPECT_FALSE(dialog.UsePictureFile(dir.filePath(QStringLiteral("missing.png"))));
    EXPECT_TRUE(dialog.Picture().isNull());
    ASSERT_TRUE(dialog.UsePictureFile(file));
    EXPECT_EQ(dialog.Picture().size(), QSize(20, 10));
    EXPECT_EQ(qAlpha(dialog.Picture().pixel(3, 3)), 255);
    EXPECT_FALSE(dialog.imgBackground->pixmap().isNull());
    dialog.GetFormValues(read);
    EXPECT_EQ(read.Image.size(), QSize(20, 10));
}

// "Open Clipart..." shows with a clip-art browser and takes its picture, transparency and all;
// Cancel in the browser keeps the picture there was.
TEST_F(RewardCardWindowTest, ClipArtBecomesTheBackground)
{
    {
        TfrmRewardCardSettings dialog;
        EXPECT_FALSE(dialog.btnOpenClipart->isVisibleTo(&dialog));
    }
    QImage clipart(30, 40, QImage::Format_ARGB32);
    clipart.fill(Qt::transparent);
    clipart.setPixelColor(5, 5, QColor(0, 128, 0));
    bool choose = true;
    int browsed = 0;
    TItemDialogServices services;
    services.BrowseClipart = [&](QWidget*, QString& name, QImage& picture) {
        ++browsed;
        if (!choose)
            return false;
        name = QStringLiteral("42 tree");
        picture = clipart;
        return true;
    };
    SetItemDialogServices(services);
    {
        TfrmRewardCardSettings dialog;
        ASSERT_TRUE(dialog.btnOpenClipart->isVisibleTo(&dialog));
        dialog.btnOpenClipart->click();
        EXPECT_EQ(dialog.Picture().size(), QSize(30, 40));
        EXPECT_EQ(dialog.Picture().pixelColor(5, 5), QColor(0, 128, 0));
        EXPECT_EQ(qAlpha(dialog.Picture().pixel(20, 20)), 0);
        EXPECT_FALSE(dialog.imgBackground->pixmap().isNull());
        choose = false;
        dialog.btnOpenClipart->click();
        EXPECT_EQ(dialog.Picture().size(), QSize(30, 40));
        TRewardCardSettings read;
        dialog.GetFormValues(read);
        EXPECT_EQ(read.Image.pixelColor(5, 5), QColor(0, 128, 0));
    }
    EXPECT_EQ(browsed, 2);
    SetItemDialogServices({});
}

// ---- bingo cards -------------------------------------------------------------------------

// A page made from bingo cards as a stand-in page editor makes it: its items' names, printed
// as text one per line.
class TCardPage : public sheettest::TTestPage
{
public:
    void Print(TPageDocument& document, bool) override
    {
        QPainter& painter = document.BeginPage();
        painter.setFont(QFont(QStringLiteral("Arial"), 10));
        for (int i = 0; i < Names.size(); ++i)
            painter.drawText(QPointF(200, 200 + 60 * i), Names[i]);
        document.EndPage();
    }
    void Save(bool) override { ++Saves; }
    QStringList Names;
    int Saves = 0;
};

QStringList NamesOf(TSemioSheet& sheet)
{
    QStringList names;
    for (int i = 0; i < sheet.SemioSheetItemCount(); ++i)
        names.append(sheet.GetSemioSheetItem(i)->Name);
    return names;
}

// A clock for the progress window that has always moved on a second: every step repaints it.
class TRushingClock : public IClock
{
public:
    quint64 NowMs() const override { return FNow += 1001; }
    void WaitFor(quint64, const std::function<bool()>&) override { }

private:
    mutable quint64 FNow = 1;
};

TFeedbackForm* ProgressWindow(QWidget& dialog)
{
    return dynamic_cast<TFeedbackForm*>(dialog.findChild<QDialog*>(QStringLiteral("FeedbackForm")));
}

class BingoGeneratorTest : public ::testing::Test
{
protected:
    BingoGeneratorTest()
    {
        sheettest::ResetServices();
        Sheet.SetID(TGuoidFactory::NewGuoidString());
        Sheet.SetTitle(QStringLiteral("Animals"));
        for (int i = 0; i < 10; ++i)
            Sheet.AddSemio(200 + i, QStringLiteral("item %1").arg(i, 2, 10, QLatin1Char('0')),
                QString(), QString(), true, false);
        // A page template with two rows of three places.
        LayoutTemplateServices().ReadPageInfo = [](IStoredSemioPage&, TPageTemplateInfo& info) {
            info.Rows = 2;
            info.Columns = 3;
            info.RowInfo = { 3, 3 };
            return true;
        };
        auto page = std::make_shared<sheettest::TTestPage>();
        LayoutId = TGuoidFactory::NewGuoidString();
        page->SetID(LayoutId);
        auto layout = std::make_unique<TLayoutTemplatePage>(page);
        layout->SetID(LayoutId);
        (void)GetDynamicLayoutTemplates().Add(std::move(layout));
        Env.FindSheet = [this](const TGuoidString& id) -> TSheetBase* {
            return id == Sheet.ID() ? &Sheet : nullptr;
        };
        Env.AddSheet
            = [this](std::unique_ptr<TSheetBase> sheet) { Added.push_back(std::move(sheet)); };
        Env.SelectSheet = [this](const TGuoidString& id) { Selected = id; };
        Env.ShowPreview = [this](TPageDocument& document) { PrintedPages = document.PageCount(); };
    }
    ~BingoGeneratorTest() override
    {
        BoardPageServices().SheetToPages = {};
        SemioSheetOutputServices().PrintPageTemplate = {};
        LayoutTemplateServices().ReadPageInfo = {};
        (void)GetDynamicLayoutTemplates().Delete(LayoutId.ToString());
        FreeLayoutTemplateLists();
        sheettest::ResetServices();
    }
    // The page editor's part as a stand-in: a card printed or saved is one page of its names.
    void InstallPages()
    {
        BoardPageServices().SheetToPages = [this](TSemioSheet& sheet, TLayoutTemplatePage& layout) {
            EXPECT_EQ(layout.ID(), LayoutId);
            Saved.append(NamesOf(sheet));
            auto page = std::make_unique<TCardPage>();
            page->SetTitle(sheet.Title());
            page->FPaperType = 8;
            page->Names = NamesOf(sheet);
            std::vector<std::unique_ptr<TSheetBase>> pages;
            pages.push_back(std::move(page));
            return pages;
        };
        SemioSheetOutputServices().PrintPageTemplate =
            [this](TLayoutTemplatePage& layout, TPageDocument& document, TSemioSheet& sheet, bool) {
                EXPECT_EQ(layout.ID(), LayoutId);
                Printed.append(NamesOf(sheet));
                TCardPage page;
                page.Names = NamesOf(sheet);
                page.Print(document, false);
            };
    }

    TSemioSheet Sheet;
    TGuoidString LayoutId;
    TBingoEnvironment Env;
    std::vector<std::unique_ptr<TSheetBase>> Added;
    TGuoidString Selected = EmptyGuoid;
    int PrintedPages = 0;
    // The cards printed and saved, each as its names.
    QList<QStringList> Printed;
    QList<QStringList> Saved;
};

TEST_F(BingoGeneratorTest, WithoutThePageEditorNoLayoutCanBeChosen)
{
    TfrmBingoCardsGenerator dialog(Env);
    dialog.SetSemioSheet(Sheet.ID(), Sheet.Title());
    dialog.SetLayout(LayoutId, QStringLiteral("Two rows"));
    EXPECT_FALSE(dialog.btnSelectLayout->isEnabled());
    EXPECT_FALSE(dialog.btnPrint->isEnabled());
    EXPECT_FALSE(dialog.btnSavePages->isEnabled());
    EXPECT_FALSE(dialog.lblPagesMissing->isHidden());
    EXPECT_EQ(dialog.lblExplanation->text(),
        QStringLiteral("Select a semiosheet with the semios you want to use in your bingo game. "
                       "And select a layout to use for your bingo cards. If you want to use "
                       "re-use semios in the next bingo card, make sure you set the "
                       "corresponding option below."));
}

TEST_F(BingoGeneratorTest, PrintedAndSavedCardsAreTheSameAndRowsAreSorted)
{
    InstallPages();
    TfrmBingoCardsGenerator dialog(Env);
    EXPECT_FALSE(dialog.btnPrint->isEnabled());
    dialog.SetSemioSheet(Sheet.ID(), Sheet.Title());
    EXPECT_EQ(dialog.edtPageTags->text(), QStringLiteral("Animals"));
    dialog.SetLayout(LayoutId, QStringLiteral("Two rows"));
    EXPECT_EQ(dialog.edtRepeatPrevious->maximum(), 6);
    EXPECT_TRUE(dialog.btnPrint->isEnabled());
    dialog.edtCardsWanted->setValue(4);
    dialog.edtPageTags->setText(QStringLiteral("bingo"));

    dialog.Generate(true);
    EXPECT_EQ(PrintedPages, 4);
    dialog.Generate(false);
    EXPECT_EQ(Printed, Saved);
    ASSERT_EQ(Printed.size(), 4);
    for (const QStringList& card : Printed) {
        ASSERT_EQ(card.size(), 6);
        // Each row ascending; every item at most once on a card.
        EXPECT_LT(card[0], card[1]);
        EXPECT_LT(card[1], card[2]);
        EXPECT_LT(card[3], card[4]);
        EXPECT_LT(card[4], card[5]);
        EXPECT_EQ(QSet<QString>(card.begin(), card.end()).size(), 6);
    }
    // The saved pages carry the tag, a new id, the owner and are listed and selected.
    ASSERT_EQ(Added.size(), 4u);
    for (const std::unique_ptr<TSheetBase>& page : Added) {
        EXPECT_EQ(page->Tags(), QStringLiteral("bingo"));
        EXPECT_NE(page->ID(), EmptyGuoid);
        EXPECT_EQ(page->Version(), DBVersionNew);
        EXPECT_TRUE(page->FullLoad());
        EXPECT_EQ(dynamic_cast<TCardPage&>(*page).Saves, 1);
    }
    EXPECT_NE(Added[0]->ID(), Added[1]->ID());
    EXPECT_EQ(Selected, Added[0]->ID());
    EXPECT_EQ(Added[0]->Title(), QStringLiteral("Animals"));
    EXPECT_EQ(Added[3]->Title(), QStringLiteral("Animals (4)"));

    // Another dialog has another seed.
    TfrmBingoCardsGenerator other(Env);
    other.SetSemioSheet(Sheet.ID(), Sheet.Title());
    other.SetLayout(LayoutId, QStringLiteral("Two rows"));
    other.edtCardsWanted->setValue(4);
    other.SetRandomSeed(dialog.RandomSeed() + 1);
    const QList<QStringList> first = Printed.mid(0, 4);
    other.Generate(true);
    EXPECT_NE(Printed.mid(4), first);
}

TEST_F(BingoGeneratorTest, FailuresAreToldAndNothingIsMade)
{
    InstallPages();
    TfrmBingoCardsGenerator dialog(Env);
    dialog.SetLayout(LayoutId, QStringLiteral("Two rows"));
    const auto failure = [&dialog]() -> QString {
        try {
            dialog.Generate(false);
        } catch (const EBingoCards& e) {
            return e.Message();
        }
        return {};
    };
    TSemioSheet empty;
    empty.SetID(TGuoidFactory::NewGuoidString());
    Env.FindSheet = [&empty](const TGuoidString&) -> TSheetBase* { return &empty; };
    TfrmBingoCardsGenerator emptyDialog(Env);
    emptyDialog.SetSemioSheet(empty.ID(), QStringLiteral("Empty"));
    emptyDialog.SetLayout(LayoutId, QStringLiteral("Two rows"));
    try {
        emptyDialog.Generate(true);
        ADD_FAILURE() << "an empty sheet made cards";
    } catch (const EBingoCards& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Semiosheet does not contain semios"));
    }
    for (int i = 0; i < 4; ++i)
        empty.AddSemio(300 + i, QString::number(i), QString(), QString(), true, false);
    try {
        emptyDialog.Generate(true);
        ADD_FAILURE() << "four items filled six places";
    } catch (const EBingoCards& e) {
        EXPECT_EQ(e.Message(),
            QStringLiteral("The semiosheet has 4 semios, but a bingo card of this layout needs "
                           "6. Choose a semiosheet with more semios or a layout with fewer "
                           "places."));
    }
    EXPECT_TRUE(Printed.isEmpty());
    EXPECT_TRUE(Saved.isEmpty());
    EXPECT_EQ(PrintedPages, 0);
    EXPECT_TRUE(Added.empty());
    // No sheet chosen: nothing happens.
    EXPECT_TRUE(failure().isEmpty());
    EXPECT_TRUE(Saved.isEmpty());
}

TEST_F(BingoGeneratorTest, ALongRunShowsItsProgressAndCancelStopsIt)
{
    InstallPages();
    Env.ProgressClock = std::make_shared<TRushingClock>();
    TfrmBingoCardsGenerator dialog(Env);
    dialog.SetSemioSheet(Sheet.ID(), Sheet.Title());
    dialog.SetLayout(LayoutId, QStringLiteral("Two rows"));
    dialog.edtCardsWanted->setValue(60);
    // Presses Cancel once the run has made ten cards.
    int shownMax = 0;
    const auto cancelAfterTen = [&dialog, &shownMax] {
        auto* timer = new QTimer(&dialog);
        QObject::connect(timer, &QTimer::timeout, &dialog, [&dialog, &shownMax, timer] {
            auto* form = ProgressWindow(dialog);
            if (!form || !form->isVisible() || form->PB_Position() < 10)
                return;
            shownMax = form->PB_Max();
            ASSERT_NE(form->CancelButton(), nullptr);
            form->CancelButton()->click();
            timer->deleteLater();
        });
        timer->start(0);
    };

    cancelAfterTen();
    dialog.Generate(true);
    EXPECT_EQ(shownMax, 60);
    EXPECT_GE(Printed.size(), 10);
    EXPECT_LT(Printed.size(), 60);
    // A cancelled print shows no preview.
    EXPECT_EQ(PrintedPages, 0);

    cancelAfterTen();
    dialog.Generate(false);
    // A cancelled save keeps the pages saved before, listed and selected.
    EXPECT_GE(Added.size(), 10u);
    EXPECT_LT(Added.size(), 60u);
    EXPECT_EQ(Added.size(), std::size_t(Saved.size()));
    ASSERT_FALSE(Added.empty());
    EXPECT_EQ(Selected, Added[0]->ID());
    EXPECT_EQ(ProgressWindow(dialog), nullptr);
}

// Whether a run shows its progress depends on how long it takes, not on how many cards it
// makes: a few slow cards show it, many quick ones do not.
TEST_F(BingoGeneratorTest, ARunShowsItsProgressOnceItHasTakenASecond)
{
    struct TCase
    {
        int Cards;
        quint64 MsPerCard;
        bool Shown;
    };
    for (const TCase c : { TCase { 6, 300, true }, TCase { 2, 300, false }, TCase { 60, 10, false },
             TCase { 3, 2000, true } }) {
        SCOPED_TRACE(testing::Message() << c.Cards << " cards of " << c.MsPerCard << " ms");
        InstallPages();
        auto clock = std::make_shared<TManualClock>(5000);
        Env.ProgressClock = clock;
        auto print = SemioSheetOutputServices().PrintPageTemplate;
        TfrmBingoCardsGenerator dialog(Env);
        // The card the progress window was first seen at, 0-based; -1 while never.
        int shownAt = -1;
        SemioSheetOutputServices().PrintPageTemplate
            = [&](TLayoutTemplatePage& layout, TPageDocument& document, TSemioSheet& sheet,
                  bool preview) {
                  TFeedbackForm* form = ProgressWindow(dialog);
                  if (shownAt < 0 && form && form->isVisible())
                      shownAt = int(Printed.size());
                  print(layout, document, sheet, preview);
                  clock->Advance(c.MsPerCard);
              };
        dialog.SetSemioSheet(Sheet.ID(), Sheet.Title());
        dialog.SetLayout(LayoutId, QStringLiteral("Two rows"));
        dialog.edtCardsWanted->setValue(c.Cards);
        Printed.clear();
        dialog.Generate(true);
        EXPECT_EQ(Printed.size(), c.Cards);
        EXPECT_EQ(PrintedPages, c.Cards);
        EXPECT_EQ(shownAt >= 0, c.Shown);
        // It shows at the first card after the run has taken a second.
        if (c.Shown) {
            EXPECT_EQ(shownAt, int((1000 + c.MsPerCard - 1) / c.MsPerCard));
        }
    }
}

// The page editor's own pages: every card is one page of the print, and the pages cards are
// saved as, printed one after another into one document, give one page each too.
// The pixels of a page picture that are clearly darker than the paper.
int DarkPixels(const QImage& page)
{
    int dark = 0;
    const QImage image = page.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    return dark;
}

TEST(BingoRealPages, SixCardsAreSixPages)
{
    sheettest::ResetServices();
    const TBingoLayoutScope layout(3, 2);
    const std::unique_ptr<TSemioSheet> sheet = BingoTextSheet(QStringLiteral("Animals"), 10);
    int printed = 0;
    std::vector<int> inkPerCard;
    TBingoEnvironment env;
    env.FindSheet = [&sheet](const TGuoidString& id) -> TSheetBase* {
        return id == sheet->ID() ? sheet.get() : nullptr;
    };
    int shownPage = -1;
    TfrmBingoCardsGenerator dialog(env);
    dialog.SetSemioSheet(sheet->ID(), sheet->Title());
    dialog.SetLayout(layout.LayoutId(), QStringLiteral("Bingo"));
    dialog.edtCardsWanted->setValue(6);
    ASSERT_TRUE(dialog.btnPrint->isEnabled());
    {
        // The cards come in the program's print preview, which shows the first of them.
        TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& shown) {
            const TPrintPreview& preview = *dynamic_cast<TfrmPrintPreview&>(shown).PrintPreview();
            printed = preview.TotalPages();
            shownPage = preview.CurrentPage();
            for (int i = 0; i < printed; ++i)
                inkPerCard.push_back(DarkPixels(preview.Document().PageImage(i, 72)));
        }));
        dialog.btnPrint->click();
    }
    EXPECT_EQ(printed, 6);
    EXPECT_EQ(shownPage, 1);
    // The layout holds nothing but its places, so every mark on a card is one of its items:
    // the items are drawn, not only the pages counted.
    for (std::size_t i = 0; i < inkPerCard.size(); ++i)
        EXPECT_GT(inkPerCard[i], 0) << "card " << i + 1 << " was printed empty";

    // The pages the cards are saved as, printed one after the other into one document.
    std::vector<int> used;
    std::vector<TBingoCard> cards;
    GenerateBingoCards(10, layout.Layout().RowInfo(), 6, 7, used, cards);
    const std::unique_ptr<TSemioSheet> cardSheet = BuildBingoSheet(*sheet, cards);
    const std::vector<std::unique_ptr<TSheetBase>> pages
        = BoardPageServices().SheetToPages(*cardSheet, layout.Layout());
    ASSERT_EQ(pages.size(), 6u);
    TPageDocument document;
    for (const std::unique_ptr<TSheetBase>& page : pages) {
        ASSERT_NE(dynamic_cast<TSemioPage*>(page.get()), nullptr);
        page->Print(document, false);
    }
    EXPECT_EQ(document.PageCount(), 6);
    sheettest::ResetServices();
}

// A card of each shipped layout saved with Save Pages prints, and pictures itself in the
// list, as the generator's Print prints that card: no place shows its editing look.
TEST(BingoRealPages, ASavedCardPagePrintsAsTheGeneratorPrintsTheCard)
{
    sheettest::ResetServices();
    RegisterAllDrawObjClasses();
    constexpr double Dpi = 100;
    for (const int side : { 3, 4, 5 }) {
        SCOPED_TRACE(side);
        const TBingoLayoutScope layout(std::shared_ptr<TSemioPage>(
            MakeShippedPageLayout({ QStringLiteral("Bingo %1 x %1.oxlt").arg(side), side })));
        const std::unique_ptr<TSemioSheet> sheet
            = BingoTextSheet(QStringLiteral("Animals"), side * side);
        TBingoEnvironment env;
        env.FindSheet = [&sheet](const TGuoidString& id) -> TSheetBase* {
            return id == sheet->ID() ? sheet.get() : nullptr;
        };
        std::vector<std::unique_ptr<TSheetBase>> saved;
        env.AddSheet
            = [&saved](std::unique_ptr<TSheetBase> page) { saved.push_back(std::move(page)); };
        TfrmBingoCardsGenerator dialog(env);
        dialog.SetSemioSheet(sheet->ID(), sheet->Title());
        dialog.SetLayout(layout.LayoutId(), QStringLiteral("Bingo"));
        dialog.edtCardsWanted->setValue(1);
        QImage printedCard;
        {
            TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& shown) {
                const TPrintPreview& preview
                    = *dynamic_cast<TfrmPrintPreview&>(shown).PrintPreview();
                if (preview.TotalPages() > 0)
                    printedCard = preview.Document().PageImage(0, Dpi);
            }));
            dialog.btnPrint->click();
        }
        ASSERT_FALSE(printedCard.isNull());
        {
            // The pages wait for the user's save, as sheets kept in files do.
            SheetServices().AllowDatabaseSave = [] { return false; };
            QStringList shown;
            TScopedDialogRunner runner(ScriptedDialogRunner([&shown](QDialog& d) {
                shown.append(QString::fromLatin1(d.metaObject()->className()));
                d.reject();
            }));
            dialog.btnSavePages->click();
            EXPECT_TRUE(shown.isEmpty()) << shown.join(u' ').toStdString();
        }
        ASSERT_EQ(saved.size(), 1u);
        auto* page = dynamic_cast<TSemioPage*>(saved.front().get());
        ASSERT_NE(page, nullptr);
        TPageDocument document;
        page->Print(document, false);
        ASSERT_EQ(document.PageCount(), 1);
        const QImage printedPage = document.PageImage(0, Dpi);
        EXPECT_GT(DarkPixels(printedCard), 0);
        EXPECT_EQ(pagepixels::RedPixels(printedCard), 0);
        EXPECT_EQ(pagepixels::RedPixels(printedPage), 0);
        EXPECT_LT(pagepixels::DifferentPixels(printedPage, printedCard), printedCard.width() / 2);
        page->CreatePreviewBitmap();
        EXPECT_EQ(pagepixels::RedPixels(page->PreviewPng()), 0);
    }
    sheettest::ResetServices();
}

// Print and Save Pages of a 4 x 4 card from a sheet of 12 semios tell the user in the error box
// that the sheet has 12 semios and a card needs 16, and make nothing.
TEST(BingoRealPages, TooFewSemiosForACardAreToldWithBothNumbers)
{
    sheettest::ResetServices();
    RegisterAllDrawObjClasses();
    const TBingoLayoutScope layout(std::shared_ptr<TSemioPage>(
        MakeShippedPageLayout({ QStringLiteral("Bingo 4 x 4.oxlt"), 4 })));
    const std::unique_ptr<TSemioSheet> sheet = BingoTextSheet(QStringLiteral("Fruit"), 12);
    TBingoEnvironment env;
    env.FindSheet = [&sheet](const TGuoidString& id) -> TSheetBase* {
        return id == sheet->ID() ? sheet.get() : nullptr;
    };
    int added = 0;
    env.AddSheet = [&added](std::unique_ptr<TSheetBase>) { ++added; };
    TfrmBingoCardsGenerator dialog(env);
    dialog.SetSemioSheet(sheet->ID(), sheet->Title());
    dialog.SetLayout(layout.LayoutId(), QStringLiteral("Bingo 4 x 4"));
    for (QPushButton* button : { dialog.btnPrint, dialog.btnSavePages }) {
        SCOPED_TRACE(button->text().toStdString());
        QStringList seen;
        TScopedDialogRunner runner(ScriptedDialogRunner([&seen](QDialog& shown) {
            const auto* text = shown.findChild<QLabel*>(QStringLiteral("Message"));
            seen.append(shown.metaObject()->className() + QStringLiteral(" ")
                + (text ? text->text() : QString()));
            shown.reject();
        }));
        ASSERT_TRUE(button->isEnabled());
        button->click();
        QCoreApplication::processEvents();
        ASSERT_EQ(seen.size(), 1) << seen.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(seen[0].endsWith(
            QStringLiteral(" The semiosheet has 12 semios, but a bingo card of this layout needs "
                           "16. Choose a semiosheet with more semios or a layout with fewer "
                           "places.")))
            << seen[0].toStdString();
    }
    EXPECT_EQ(added, 0);
    sheettest::ResetServices();
}

// A card printed through the shipped 3 x 3 layout from a sheet whose names stand below the
// pictures, one picture on pink: every title is drawn in the lower part of its own place,
// none at the top of the place below or on the card's frame, and the pink one shows. The
// pictures are blank, so every mark inside the card is a title.
TEST(BingoRealPages, EachTitleStandsUnderItsOwnPictureInsideItsPlace)
{
    sheettest::ResetServices();
    RegisterAllDrawObjClasses();
    const std::shared_ptr<TSemioPage> shipped
        = MakeShippedPageLayout({ QStringLiteral("Bingo 3 x 3.oxlt"), 3 });
    std::vector<QRectF> places;
    {
        TSemioPageHelperImage helper;
        (void)helper.LoadSemioPageIntoImage(*shipped);
        for (int i = 0; i < helper.Layers().Count(); ++i)
            if (auto* slot = dynamic_cast<TDrawObjectsSemioEmpty*>(&helper.Layers().Items(i)))
                places.push_back(slot->Location());
    }
    ASSERT_EQ(places.size(), 9u);
    QRectF card;
    for (const QRectF& place : places)
        card |= place;
    const TBingoLayoutScope layout(shipped);
    // A picture without ink: blank, or pink on its pink background.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QImage clear(283, 283, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    ASSERT_TRUE(clear.save(folder.filePath(QStringLiteral("clear.png"))));
    SemioCatalogueContext().SemioDir = folder.path();
    auto semios = std::make_unique<TSemios>();
    semios->AddSemio(1, QStringLiteral("clear"), QStringLiteral("clear.png"), false, 0);
    SetGlobalSemios(std::move(semios));
    auto sheet = std::make_unique<TSemioSheet>();
    sheet->SetID(TGuoidFactory::NewGuoidString());
    sheet->SetTitle(QStringLiteral("Week"));
    sheet->SetPrintSemioNames(pnBelowSymbol);
    TFontData font = sheet->PrintSemioNameFont();
    font.Size = 16;
    sheet->SetPrintSemioNameFont(font);
    for (int i = 0; i < 9; ++i) {
        QString info = SemioCodeUserPicture;
        if (i == 4)
            TSemioSheetItem::SemioTextSetBackground(info, pcPink);
        sheet->AddSemio(1, QStringLiteral("Day %1").arg(i), info, QString(), true, false);
    }
    TBingoEnvironment env;
    env.FindSheet = [&sheet](const TGuoidString& id) -> TSheetBase* {
        return id == sheet->ID() ? sheet.get() : nullptr;
    };
    TfrmBingoCardsGenerator dialog(env);
    dialog.SetSemioSheet(sheet->ID(), sheet->Title());
    dialog.SetLayout(layout.LayoutId(), QStringLiteral("Bingo 3 x 3"));
    dialog.edtCardsWanted->setValue(1);
    // One workspace pixel is a fifth of a millimetre: at 127 dots per inch one page pixel.
    QImage page;
    {
        TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& shown) {
            const TPrintPreview& preview = *dynamic_cast<TfrmPrintPreview&>(shown).PrintPreview();
            page = preview.Document().PageImage(0, 127).convertToFormat(QImage::Format_RGB32);
        }));
        dialog.btnPrint->click();
    }
    ASSERT_FALSE(page.isNull());
    const auto ink = [&page](int x, int y) { return qGray(page.pixel(x, y)) < 160; };
    const auto pink = [&page](int x, int y) {
        const QRgb p = page.pixel(x, y);
        return qRed(p) > 200 && qGreen(p) < 220 && qBlue(p) > 150 && qRed(p) - qGreen(p) > 30;
    };
    int pinkPlaces = 0;
    for (std::size_t i = 0; i < places.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "place " << i);
        const QRect place = places[i].toAlignedRect();
        // The title's band: the lowest fifth of the place.
        const int band = place.bottom() - place.height() / 5;
        int title = 0;
        int above = 0;
        bool isPink = false;
        for (int y = place.top(); y <= place.bottom(); ++y)
            for (int x = place.left(); x <= place.right(); ++x) {
                if (ink(x, y))
                    ++(y >= band ? title : above);
                isPink = isPink || pink(x, y);
            }
        EXPECT_GT(title, 20) << "no title in the place's lower part";
        EXPECT_EQ(above, 0) << "marks above the title: another place's title";
        pinkPlaces += isPink ? 1 : 0;
    }
    EXPECT_EQ(pinkPlaces, 1) << "the pink picture is drawn in one place";
    // Inside the card's frame, outside the places, nothing is drawn: no title runs out of its
    // place onto the frame.
    const QRect inner = card.adjusted(-12, -12, 12, 12).toAlignedRect();
    int stray = 0;
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x) {
            const bool inPlace = std::any_of(places.begin(), places.end(),
                [x, y](const QRectF& p) { return p.toAlignedRect().contains(x, y); });
            stray += !inPlace && ink(x, y) ? 1 : 0;
        }
    EXPECT_EQ(stray, 0) << "marks outside every place";
    SetGlobalSemios(nullptr);
    SemioCatalogueContext() = TSemioCatalogueContext();
    sheettest::ResetServices();
}

namespace {

// A card of names: the shipped layout of side x side places, each holding a blank picture, the
// names printed in the font below or above the pictures.
struct TCardOfNames
{
    // The items' names, repeated as often as the card has places.
    QStringList Names;
    int Side = 3;
    QString Font = QStringLiteral("Arial");
    int Size = 16;
    TPrintSemioNames Position = pnBelowSymbol;
    // The resolution of the card's picture.
    int DotsPerInch = 127;
    // Printed as the generator prints its cards (which item goes where is drawn at random);
    // otherwise the page template prints the items in their order, row by row, as it prints
    // every card of the generator.
    bool ThroughTheGenerator = true;
};

// The picture of the first card printed through the shipped layout from a sheet of blank
// pictures; places receives where each place lies on it, row by row (at 127 dots per inch one
// page pixel is one workspace pixel).
QImage BingoCardOfNames(const TCardOfNames& card, std::vector<QRect>& places)
{
    RegisterAllDrawObjClasses();
    const QString layoutName = QStringLiteral("Bingo %1 x %1").arg(card.Side);
    const std::shared_ptr<TSemioPage> shipped
        = MakeShippedPageLayout({ layoutName + QStringLiteral(".oxlt"), card.Side });
    places.clear();
    const double scale = card.DotsPerInch / 127.0;
    {
        TSemioPageHelperImage helper;
        (void)helper.LoadSemioPageIntoImage(*shipped);
        for (int i = 0; i < helper.Layers().Count(); ++i)
            if (auto* slot = dynamic_cast<TDrawObjectsSemioEmpty*>(&helper.Layers().Items(i))) {
                const QRectF at = slot->Location();
                places.push_back(QRectF(at.topLeft() * scale, at.size() * scale).toAlignedRect());
            }
    }
    const TBingoLayoutScope layout(shipped);
    QTemporaryDir folder;
    QImage clear(283, 283, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    if (card.Names.isEmpty() || !folder.isValid()
        || !clear.save(folder.filePath(QStringLiteral("clear.png"))))
        return {};
    SemioCatalogueContext().SemioDir = folder.path();
    auto semios = std::make_unique<TSemios>();
    semios->AddSemio(1, QStringLiteral("clear"), QStringLiteral("clear.png"), false, 0);
    SetGlobalSemios(std::move(semios));
    auto sheet = std::make_unique<TSemioSheet>();
    sheet->SetID(TGuoidFactory::NewGuoidString());
    sheet->SetTitle(QStringLiteral("Week"));
    sheet->SetPrintSemioNames(card.Position);
    TFontData font = sheet->PrintSemioNameFont();
    font.Name = card.Font;
    font.Size = card.Size;
    sheet->SetPrintSemioNameFont(font);
    for (int i = 0; i < card.Side * card.Side; ++i)
        sheet->AddSemio(
            1, card.Names[i % card.Names.size()], SemioCodeUserPicture, QString(), true, false);
    QImage page;
    if (card.ThroughTheGenerator) {
        TBingoEnvironment env;
        env.FindSheet = [&sheet](const TGuoidString& id) -> TSheetBase* {
            return id == sheet->ID() ? sheet.get() : nullptr;
        };
        TfrmBingoCardsGenerator dialog(env);
        dialog.SetSemioSheet(sheet->ID(), sheet->Title());
        dialog.SetLayout(layout.LayoutId(), layoutName);
        dialog.edtCardsWanted->setValue(1);
        TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& shown) {
            const TPrintPreview& preview = *dynamic_cast<TfrmPrintPreview&>(shown).PrintPreview();
            page = preview.Document().PageImage(0, card.DotsPerInch);
        }));
        dialog.btnPrint->click();
    } else {
        TPageDocument document;
        SemioSheetOutputServices().PrintPageTemplate(layout.Layout(), document, *sheet, false);
        if (document.PageCount() > 0)
            page = document.PageImage(0, card.DotsPerInch);
    }
    SetGlobalSemios(nullptr);
    SemioCatalogueContext() = TSemioCatalogueContext();
    return page.convertToFormat(QImage::Format_RGB32);
}

QImage BingoCardOfNames(const QString& name, std::vector<QRect>& places)
{
    return BingoCardOfNames(TCardOfNames { { name } }, places);
}

// The ink of the title in the lowest fifth of a place, and the widest run of columns without
// ink inside its first line of ink.
struct TPlaceTitle
{
    QRect Ink;
    int WidestGapInFirstLine = 0;
};

TPlaceTitle TitleInPlace(const QImage& page, const QRect& place)
{
    const auto ink = [&page](int x, int y) { return qGray(page.pixel(x, y)) < 160; };
    TPlaceTitle title;
    const int band = place.bottom() - place.height() / 5;
    for (int y = band; y <= place.bottom(); ++y)
        for (int x = place.left(); x <= place.right(); ++x)
            if (ink(x, y))
                title.Ink |= QRect(x, y, 1, 1);
    if (title.Ink.isEmpty())
        return title;
    int lineEnd = title.Ink.top();
    for (bool any = true; any && lineEnd <= title.Ink.bottom();) {
        any = false;
        for (int x = title.Ink.left(); x <= title.Ink.right() && !any; ++x)
            any = ink(x, lineEnd);
        lineEnd += any ? 1 : 0;
    }
    int gap = 0;
    for (int x = title.Ink.left(); x <= title.Ink.right(); ++x) {
        bool any = false;
        for (int y = title.Ink.top(); y < lineEnd && !any; ++y)
            any = ink(x, y);
        gap = any ? 0 : gap + 1;
        title.WidestGapInFirstLine = std::max(title.WidestGapInFirstLine, gap);
    }
    return title;
}

// The shape of a word as its font draws it, whole: the width of its ink over its height.
double WordShape(const QString& word, const QString& family)
{
    QFont font(family);
    font.setPixelSize(400);
    QPainterPath path;
    path.addText(0, 0, font, word);
    return path.boundingRect().width() / path.boundingRect().height();
}

// Where a title stands in its place and the room its band leaves it: the fifth of the place
// next to the picture, less the band's margin of 5 of the picture's 353 rows (a pixel less, for
// the page's rounding).
struct TTitleRoom
{
    QRect Ink;
    QRect Room;
};

TTitleRoom TitleRoomInPlace(const QImage& page, const QRect& place, TPrintSemioNames position)
{
    const auto ink = [&page](int x, int y) { return qGray(page.pixel(x, y)) < 160; };
    const int bandHeight = place.height() / 5;
    const QRect band = position == pnAboveSymbol
        ? QRect(place.left(), place.top(), place.width(), bandHeight)
        : QRect(place.left(), place.bottom() - bandHeight + 1, place.width(), bandHeight);
    const int margin = std::max(0, int(5.0 * place.height() / 353) - 1);
    TTitleRoom title;
    title.Room = band.adjusted(0, margin, 0, -margin);
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x)
            if (ink(x, y))
                title.Ink |= QRect(x, y, 1, 1);
    return title;
}

} // namespace

// Short names printed large on real cards of every shipped size, below or above the pictures,
// in several fonts: each stands whole in its place, with the tail of its g, y, j and p, the
// dot of its i and j and the dots over its Ä. A letter cut where the band's room ends leaves
// ink that reaches the room's edge and is too low for its width.
TEST(BingoRealPages, LargeShortNamesStandWholeOnCardsOfEverySize)
{
    sheettest::ResetServices();
    const QStringList names { QStringLiteral("dog"), QStringLiteral("pizza"),
        QStringLiteral("jumpy"), QStringLiteral("yoga"), QStringLiteral("\u00C4gypten"),
        QStringLiteral("bed") };
    struct TCase
    {
        int Side;
        const char* Font;
        int Size;
        TPrintSemioNames Position;
    };
    const TCase cases[] = {
        { 3, "Arial", 16, pnBelowSymbol },
        { 3, "Arial", 48, pnBelowSymbol },
        { 3, "DejaVu Sans", 60, pnAboveSymbol },
        { 4, "Times New Roman", 60, pnBelowSymbol },
        { 4, "Verdana", 72, pnAboveSymbol },
        { 5, "Tahoma", 56, pnBelowSymbol },
        { 5, "Arial", 54, pnBelowSymbol },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message()
            << c.Side << " x " << c.Side << ", " << c.Font << " " << c.Size << " pt "
            << (c.Position == pnAboveSymbol ? "above" : "below"));
        TCardOfNames card { names, c.Side, QString::fromLatin1(c.Font), c.Size, c.Position };
        card.DotsPerInch = 254;
        card.ThroughTheGenerator = false;
        std::vector<QRect> places;
        const QImage page = BingoCardOfNames(card, places);
        ASSERT_FALSE(page.isNull());
        ASSERT_EQ(places.size(), std::size_t(c.Side * c.Side));
        for (std::size_t i = 0; i < places.size(); ++i) {
            const QString& name = names[int(i) % names.size()];
            SCOPED_TRACE(testing::Message() << "place " << i << ", " << name.toStdString());
            const double shape = WordShape(name, card.Font);
            const TTitleRoom title = TitleRoomInPlace(page, places[i], c.Position);
            ASSERT_FALSE(title.Ink.isEmpty());
            EXPECT_TRUE(title.Room.contains(title.Ink)) << "outside the title's room";
            // A pixel of antialiased edge may go either way at each end.
            const double low = (title.Ink.width() - 1.5) / (title.Ink.height() + 1.5);
            const double high = (title.Ink.width() + 1.5) / (title.Ink.height() - 1.5);
            EXPECT_LE(low, shape * 1.02) << "the ink is lower than the whole word: cut";
            EXPECT_GE(high, shape * 0.98) << "the ink is higher than the whole word";
        }
    }
    sheettest::ResetServices();
}

// A bingo card of a sheet whose names stand below the pictures prints each name as the
// sheet does: a tab in a name parts the words with a word's space, and a word wider than its
// place is printed smaller, whole and centred inside the place, with the word's own shape
// (a word cut at both sides would be as wide as the place and too low for its length).
TEST(BingoRealPages, NamesWithTabsOrLongWordsStandWholeInEveryPlace)
{
    sheettest::ResetServices();
    std::vector<QRect> places;
    {
        const QImage page
            = BingoCardOfNames(QStringLiteral("Wednesday\tswimming, Thursday\tmusic"), places);
        ASSERT_FALSE(page.isNull());
        ASSERT_EQ(places.size(), 9u);
        for (std::size_t i = 0; i < places.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "tabs, place " << i);
            const TPlaceTitle title = TitleInPlace(page, places[i]);
            ASSERT_FALSE(title.Ink.isEmpty());
            EXPECT_GE(title.WidestGapInFirstLine, 4) << "the words are glued together";
        }
    }
    const QString longWord = QStringLiteral("Cuddlingwithmewithteddybearandblanketsnow");
    QFont shapeFont(QStringLiteral("Arial"));
    shapeFont.setPixelSize(200);
    QPainterPath path;
    path.addText(0, 0, shapeFont, longWord);
    const double shape = path.boundingRect().width() / path.boundingRect().height();
    const QImage page = BingoCardOfNames(longWord, places);
    ASSERT_FALSE(page.isNull());
    ASSERT_EQ(places.size(), 9u);
    for (std::size_t i = 0; i < places.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "long word, place " << i);
        const QRect& place = places[i];
        const TPlaceTitle title = TitleInPlace(page, place);
        ASSERT_FALSE(title.Ink.isEmpty());
        // The band keeps a margin of 5 of the picture's 283 pixels on each side.
        const int margin = place.width() * 5 / 283;
        EXPECT_GT(title.Ink.left(), place.left() + margin) << "cut at the left";
        EXPECT_LT(title.Ink.right(), place.right() - margin) << "cut at the right";
        EXPECT_NEAR(double(title.Ink.width()) / title.Ink.height(), shape, shape * 0.12)
            << "the ink is not the whole word";
    }
    sheettest::ResetServices();
}

} // namespace
