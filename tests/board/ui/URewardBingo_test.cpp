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
#include "source/db/USettingsDBUser.h"
#include "source/editforms/ui/UItemDialogControls.h"
#include "source/foundation/UGuoidFactory.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/layout/ULayoutTemplateDynamic.h"
#include "source/sheets/layout/ULayoutTemplates.h"
#include "tests/platform/print/CupsService.h"
#include "tests/platform/print/PdfTools.h"
#include "tests/sheets/SheetTestSupport.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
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

TEST_F(RewardCardWindowTest, CopiesAreMadeInTheOrderCollationAsksFor)
{
    TfrmRewardCard window;
    window.ChooseLayout(1);
    const auto firstNumbers = [](const TPageDocument& document) {
        QStringList numbers;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("x.pdf"));
        SaveAsPDF(document, file);
        for (int page = 1; page <= pdftools::PageCount(file); ++page) {
            const QList<pdftools::TWord> words = pdftools::Words(file, page);
            QString first;
            for (const pdftools::TWord& word : words) {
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
    if (!pdftools::Available())
        GTEST_SKIP() << "poppler-utils are not installed";
    // Layout 1: fronts number 1..11, backs 12..25.
    EXPECT_EQ(firstNumbers(*window.ForeAndBackDocument(2, true)),
        (QStringList { QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("12"),
            QStringLiteral("12") }));
    EXPECT_EQ(firstNumbers(*window.ForeAndBackDocument(2, false)),
        (QStringList { QStringLiteral("1"), QStringLiteral("12"), QStringLiteral("1"),
            QStringLiteral("12") }));
}

TEST_F(RewardCardWindowTest, FrontAndBackPrintOnThePdfPrinterInOrder)
{
    if (!cups::Running() || !pdftools::Available()) {
        if (qEnvironmentVariable("CI") == u"true")
            FAIL() << "the test print service is not running";
        GTEST_SKIP() << "the test print service is not running";
    }
    TfrmRewardCard window;
    window.ChooseLayout(0);
    // The print service's PDF printer turns the text into glyphs of its own, so pages are
    // told apart by their words: the front has the header's five words more per card.
    QTemporaryDir dir;
    const QString own = dir.filePath(QStringLiteral("own.pdf"));
    SaveAsPDF(*window.ForeAndBackDocument(1, true), own);
    const int front = int(pdftools::Words(own, 1).size());
    const int back = int(pdftools::Words(own, 2).size());
    EXPECT_EQ(front, 3 * 23 + 3 * 5);
    EXPECT_EQ(back, 3 * 27);
    for (const bool collate : { true, false }) {
        const QString token = QUuid::createUuid().toString(QUuid::Id128).left(12);
        window.setWindowTitle(QStringLiteral("Reward ") + token);
        const std::unique_ptr<QPrinter> printer = CreatePrinter();
        printer->setCopyCount(3);
        window.PrintForeAndBack(*printer, 2, collate);
        // The program made the copies; the printer was asked for one.
        EXPECT_EQ(printer->copyCount(), 1);
        const QString pdf = cups::WaitForPdf(token);
        ASSERT_FALSE(pdf.isEmpty()) << "no PDF in " << cups::PdfFolder().toStdString();
        ASSERT_EQ(pdftools::PageCount(pdf), 4);
        std::vector<int> words;
        for (int page = 1; page <= 4; ++page)
            words.push_back(int(pdftools::Words(pdf, page).size()));
        EXPECT_EQ(words,
            collate ? (std::vector<int> { front, front, back, back })
                    : (std::vector<int> { front, back, front, back }));
        QFile::remove(pdf);
    }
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
        Env.ShowPreview = [this](TPageDocument& document) {
            Printed.clear();
            for (int i = 0; i < document.PageCount(); ++i)
                Printed.append(QString::number(i));
            PrintedPages = document.PageCount();
        };
    }
    ~BingoGeneratorTest() override
    {
        BoardPageServices().SheetToPages = {};
        LayoutTemplateServices().ReadPageInfo = {};
        (void)GetDynamicLayoutTemplates().Delete(LayoutId.ToString());
        FreeLayoutTemplateLists();
        sheettest::ResetServices();
    }
    // The page editor's part as a stand-in: one page per six items, in the sheet's order.
    void InstallPages()
    {
        BoardPageServices().SheetToPages = [this](TSemioSheet& sheet, TLayoutTemplatePage& layout) {
            EXPECT_EQ(layout.ID(), LayoutId);
            std::vector<std::unique_ptr<TSheetBase>> pages;
            QList<QStringList> cards;
            for (int i = 0; i < sheet.SemioSheetItemCount(); ++i) {
                if (i % 6 == 0) {
                    auto page = std::make_unique<TCardPage>();
                    page->SetTitle(sheet.Title());
                    page->FPaperType = 8;
                    pages.push_back(std::move(page));
                    cards.append(QStringList());
                }
                const QString name = sheet.GetSemioSheetItem(i)->Name;
                dynamic_cast<TCardPage&>(*pages.back()).Names.append(name);
                cards.back().append(name);
            }
            Made.append(cards);
            return pages;
        };
    }

    TSemioSheet Sheet;
    TGuoidString LayoutId;
    TBingoEnvironment Env;
    std::vector<std::unique_ptr<TSheetBase>> Added;
    TGuoidString Selected = EmptyGuoid;
    QStringList Printed;
    int PrintedPages = 0;
    // The cards of every run, as pages of names.
    QList<QList<QStringList>> Made;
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
    ASSERT_EQ(Made.size(), 2);
    EXPECT_EQ(Made[0], Made[1]);
    ASSERT_EQ(Made[0].size(), 4);
    for (const QStringList& card : Made[0]) {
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

    // Another dialog has another seed.
    TfrmBingoCardsGenerator other(Env);
    other.SetSemioSheet(Sheet.ID(), Sheet.Title());
    other.SetLayout(LayoutId, QStringLiteral("Two rows"));
    other.edtCardsWanted->setValue(4);
    other.SetRandomSeed(dialog.RandomSeed() + 1);
    other.Generate(true);
    EXPECT_NE(Made[2], Made[0]);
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
            QStringLiteral("Not enough available numbers for the wanted rows and columns"));
    }
    EXPECT_TRUE(Made.isEmpty());
    EXPECT_EQ(PrintedPages, 0);
    EXPECT_TRUE(Added.empty());
    // No sheet chosen: nothing happens.
    EXPECT_TRUE(failure().isEmpty());
    EXPECT_TRUE(Made.isEmpty());
}

} // namespace
