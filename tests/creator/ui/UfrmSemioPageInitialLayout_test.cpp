// "New Semio Page": an empty page, or the wizard's example sheet turned into the page's frames,
// empty slots, title and copyright; a cancelled wizard keeps the dialog open.

#include "source/creator/ui/UfrmSemioPageInitialLayout.h"

#include "platform/print/PageDocument.h"
#include "platform/print/PageRecording.h"
#include "platform/print/PrinterSettings.h"
#include "source/creator/UDrawObjIcon.h"
#include "source/creator/UDrawObjShapes.h"
#include "source/creator/UDrawObjects3.h"
#include "source/creator/UDrawObjectsSemioKinds.h"
#include "source/creator/USemioPageHelper.h"
#include "source/creator/ui/ULayerView.h"
#include "source/creator/ui/USemioCreatorEditingUI.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/USemioSheetItem.h"
#include "source/sheets/layout/ULayoutTemplateDynamic.h"
#include "source/sheets/layout/ULayoutTemplates.h"
#include "source/sheets/output/USemioSheetOutput.h"
#include "tests/creator/ui/CreatorWindowFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QScopeGuard>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <set>

using namespace Qt::StringLiterals;

namespace {

class InitialLayoutTest : public CreatorWindowFixture
{
public:
    void TearDown() override
    {
        CreatorWindowFixture::TearDown();
        InitialLayoutWizard() = {};
        InitialLayoutPrintPreview() = {};
    }
};

} // namespace

TEST_F(InitialLayoutTest, AWizardResultBecomesFramesSlotsTitleAndCopyright)
{
    int runs = 0;
    bool finish = false;
    InitialLayoutWizard() = [&](QWidget*, TSemioSheet& sheet) {
        ++runs;
        sheet.SetColumnCount(3);
        sheet.SetRowCount(4);
        sheet.SetTitle(u"Animals"_s);
        sheet.SetPrintTitle(true);
        // A long line at the left margin: grown for its text, its box must stay on the paper.
        sheet.SetCustomCopyright(
            u"Made for the Sunflower group of the Oak Lane primary school by their teachers, "
            u"with pictures from the open symbol library"_s);
        return finish;
    };
    TfrmSemioPageInitialLayout dialog(*FWindow, *FPage);
    dialog.ChooseWizard();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(dialog.result(), QDialog::Rejected); // still open with both choices
    EXPECT_EQ(dialog.PreviewType(), ptWizard);
    EXPECT_TRUE(ObjectsOf<TDrawObjectsSemioEmpty>().empty());

    finish = true;
    dialog.ChooseWizard();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The example items carry their positions in order.
    TSemioSheet& sheet = dialog.ScratchSheet();
    ASSERT_EQ(sheet.SemioSheetItemCount(), 12);
    for (int i = 0; i < 12; ++i) {
        const auto item = sheet.GetSemioSheetItem(i);
        EXPECT_EQ(item->Name, u"Example Semio %1"_s.arg(i + 1));
        EXPECT_EQ(item->nr, SEMIONR_TEXT);
    }
    const auto slots = ObjectsOf<TDrawObjectsSemioEmpty>();
    ASSERT_EQ(slots.size(), 12u);
    // Three columns and four rows inside the workspace, none overlapping.
    const QRectF workspace(0, 0, FWindow->SemioPageHelper().WorkspaceSizeX(),
        FWindow->SemioPageHelper().WorkspaceSizeY());
    std::set<int> lefts;
    std::set<int> tops;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const QRectF box = slots[i]->Location();
        EXPECT_TRUE(workspace.adjusted(-1, -1, 1, 1).contains(box)) << i;
        lefts.insert(qRound(box.left()));
        tops.insert(qRound(box.top()));
        for (std::size_t j = i + 1; j < slots.size(); ++j)
            EXPECT_FALSE(box.adjusted(1, 1, -1, -1).intersects(slots[j]->Location())) << i << j;
    }
    EXPECT_EQ(lefts.size(), 3u);
    EXPECT_EQ(tops.size(), 4u);
    // The page's own title and credit objects: they show the page's title and credit.
    const auto titles = ObjectsOf<TDrawObjTextTitle>();
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles.front()->GetText(), u"Animals"_s);
    int credits = 0;
    for (TDrawObjTextCopyright* line : ObjectsOf<TDrawObjTextCopyright>()) {
        if (dynamic_cast<TDrawObjTextTitle*>(line))
            continue;
        ++credits;
        EXPECT_TRUE(line->GetText().contains(u"Sunflower"_s));
        EXPECT_TRUE(line->GetText().endsWith(PrintedByText()));
    }
    EXPECT_EQ(credits, 1);
    // The lines lie on the page (none cut at an edge), the title above every place.
    for (TDrawObjTextCopyright* line : ObjectsOf<TDrawObjTextCopyright>())
        EXPECT_TRUE(
            workspace.adjusted(-1, -1, 1, 1).contains(GetPointsBoundsFloatRect(line->GetOutline())))
            << line->GetText().toStdString();
    for (const TDrawObjectsSemioEmpty* slot : slots)
        EXPECT_LE(GetPointsBoundsFloatRect(titles.front()->GetOutline()).bottom(),
            slot->Location().top());
    // The page is stored as a new record with the sheet's title.
    EXPECT_EQ(FPage->Title(), u"Animals"_s);
    EXPECT_EQ(FWindow->SemioName(), u"Animals"_s); // what the window stores
    FWindow->SaveToPage(*FPage, false);
    EXPECT_EQ(FPage->Title(), u"Animals"_s);
    EXPECT_EQ(FPage->Version(), DBVersionNew);
    EXPECT_EQ(FPage->TemplateVersion(), 0);
}

// "Select a layout template from a list" in the wizard: the page has every place of the
// template's page, its title above the places, and its credit turned along the right edge,
// where the template prints it, with letters of the height the sheet prints them.
TEST_F(InitialLayoutTest, ALayoutTemplateGivesEveryPlaceTheTitleAboveAndTheCreditAtTheEdge)
{
    GetLayoutTemplates().Fill();
    const auto clear = qScopeGuard([] { GetLayoutTemplates().Clear(); });
    const struct
    {
        const char* Name;
        const char* Guid;
        std::size_t Places;
        double CreditMM; // the height of the template's credit line
    } cases[] = {
        { "2 Semios + 1 Textsemio", "A2B9FF98-4A13-401A-BE69-FED9017B4417", 15, 2.5 },
        { "A4 Portrait Stickers (10x13)", "963913AE-C20F-4F6A-A5F6-0733A25EC0BD", 130, 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        InitialLayoutWizard() = [&c](QWidget*, TSemioSheet& sheet) {
            sheet.SetTitle(u"Fruit"_s);
            sheet.SetPrintTitle(true);
            sheet.SetLayoutTemplate(QString::fromLatin1(c.Guid));
            return true;
        };
        // A new page on the template's paper, in a window of its own.
        const std::unique_ptr<TSemioPage> page = NewPage(u"Fruit"_s);
        page->SetPaperType(pA4);
        TfrmSemioCreatorWorkSpace& window = Open(*page);
        const auto objects = [&window]<class T>(T*) {
            std::vector<T*> found;
            for (TDrawObjLayerBase* object : DrawObjectsOf(window.Layers()))
                if (auto* typed = dynamic_cast<T*>(object))
                    found.push_back(typed);
            return found;
        };
        {
            // The dialog is the window's child: it goes before the window closes.
            TfrmSemioPageInitialLayout dialog(window, *page);
            dialog.ChooseWizard();
            ASSERT_EQ(dialog.result(), QDialog::Accepted);
        }
        const auto slots = objects(static_cast<TDrawObjectsSemioEmpty*>(nullptr));
        EXPECT_EQ(slots.size(), c.Places);
        const QSizeF workspace(
            window.SemioPageHelper().WorkspaceSizeX(), window.SemioPageHelper().WorkspaceSizeY());
        EXPECT_EQ(workspace, QSizeF(PageWorkspaceSize(pA4, poPortrait)));
        const auto titles = objects(static_cast<TDrawObjTextTitle*>(nullptr));
        ASSERT_EQ(titles.size(), 1u);
        const QRectF title = GetPointsBoundsFloatRect(titles.front()->GetOutline());
        double top = workspace.height();
        for (const TDrawObjectsSemioEmpty* slot : slots)
            top = std::min(top, slot->Location().top());
        EXPECT_LE(title.bottom(), top + 1);
        EXPECT_GE(title.top(), -1);
        EXPECT_GT(title.height(), 7.5); // capitals 1.5 mm high at least (the box holds the ink)
        TDrawObjTextCopyright* credit = nullptr;
        for (TDrawObjTextCopyright* line : objects(static_cast<TDrawObjTextCopyright*>(nullptr)))
            if (!dynamic_cast<TDrawObjTextTitle*>(line))
                credit = line;
        ASSERT_NE(credit, nullptr);
        EXPECT_EQ(std::abs(credit->Angle()), 90);
        const QRectF turned = GetPointsBoundsFloatRect(credit->GetOutline());
        EXPECT_TRUE(QRectF(QPointF(0, 0), workspace).adjusted(-1, -1, 1, 1).contains(turned));
        // At the right edge, across the page's middle; its letters (the box across the line)
        // about as high as the template's line, one workspace pixel being 0.2 mm.
        EXPECT_GT(turned.center().x(), 0.9 * workspace.width());
        EXPECT_NEAR(turned.center().y(), workspace.height() / 2, workspace.height() / 10);
        EXPECT_GT(turned.width(), 0.5 * c.CreditMM / 0.2);
        EXPECT_LT(turned.width(), 1.5 * c.CreditMM / 0.2);
        page->SetChanged(false);
        window.close();
        QApplication::processEvents();
    }
}

// A wizard sheet on a device template, names asked above, with the printer on Letter: the page
// is laid out on Letter as the sheet prints, and every place keeps its name at the foot of its
// card, where the template's name place is and the print puts it.
TEST_F(InitialLayoutTest, ATemplatesPlacesKeepTheNamesWhereThePrintPutsThemOnThePrintersPaper)
{
    GetLayoutTemplates().Fill();
    const auto clear = qScopeGuard([] {
        GetLayoutTemplates().Clear();
        PrinterSettingsInstance().SetPaperType(pA4);
    });
    PrinterSettingsInstance().SetPaperType(pLetter);
    InitialLayoutWizard() = [](QWidget*, TSemioSheet& sheet) {
        sheet.SetTitle(u"Fruit"_s);
        sheet.SetPrintTitle(true);
        sheet.SetPrintSemioNames(pnAboveSymbol);
        // Go Talk 9+
        sheet.SetLayoutTemplate(u"84DC58F7-7BA0-44A3-9501-C07EE5BA6B3A"_s);
        return true;
    };
    const std::unique_ptr<TSemioPage> page = NewPage(u"Fruit"_s);
    page->SetPaperType(pA4);
    TfrmSemioCreatorWorkSpace& window = Open(*page);
    {
        TfrmSemioPageInitialLayout dialog(window, *page);
        dialog.ChooseWizard();
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_EQ(page->PaperType(), int(pLetter));
    EXPECT_EQ(window.PaperType(), pLetter);
    int slots = 0;
    for (TDrawObjLayerBase* object : DrawObjectsOf(window.Layers()))
        if (auto* slot = dynamic_cast<TDrawObjectsSemioEmpty*>(object)) {
            ++slots;
            EXPECT_EQ(slot->PrintSemioNames(), pnBelowSymbol);
        }
    EXPECT_GE(slots, 9);
    page->SetChanged(false);
    window.close();
    QApplication::processEvents();
}

TEST_F(InitialLayoutTest, AnEmptyPageIsStoredEmptyWithTheWindowOnItsPaper)
{
    // A new page, as File > New Semio Page makes it.
    FPage->SetVersion(DBVersionNew);
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TfrmSemioPageInitialLayout*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shown = true;
        dialog->ChooseEmptyPage();
    });
    EXPECT_TRUE(ShowInitialLayout(*FWindow));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(ObjectsOf<TDrawObjectsSemio>().empty());
    EXPECT_EQ(FWindow->PaperType(), pA5);
    EXPECT_EQ(FStore.Adds, 1); // stored as a new record
    EXPECT_FALSE(FPage->Changed());
    EXPECT_FALSE(FWindow->CanUndo());

    // Cancel changes nothing.
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    const QByteArray before = Stream();
    EXPECT_FALSE(ShowInitialLayout(*FWindow));
    EXPECT_EQ(Stream(), before);
}

TEST_F(InitialLayoutTest, AWizardResultShowsItsPaperAndOrientationInTheSidePanel)
{
    InitialLayoutWizard() = [](QWidget*, TSemioSheet& sheet) {
        sheet.SetColumnCount(3);
        sheet.SetRowCount(2);
        sheet.SetOrientation(poLandscape);
        return true;
    };
    const auto printer = qScopeGuard([] {
        PrinterSettingsInstance().SetOrientation(poPortrait);
        PrinterSettingsInstance().SetPaperType(pA4);
    });
    QTimer::singleShot(0, [] {
        if (auto* dialog
            = qobject_cast<TfrmSemioPageInitialLayout*>(QApplication::activeModalWidget()))
            dialog->ChooseWizard();
    });
    ASSERT_TRUE(ShowInitialLayout(*FWindow));
    EXPECT_EQ(ObjectsOf<TDrawObjectsSemioEmpty>().size(), 6u);
    const TSemioCreatorSidePanel& panel = InstallCreatorEditing(*FWindow).SidePanel();
    EXPECT_EQ(panel.cmbOrientation->currentData().toInt(), int(poLandscape));
    EXPECT_EQ(panel.cmbPaperType->currentData().toInt(), int(FWindow->PaperType()));
}

TEST_F(InitialLayoutTest, APageAskingForItsLayoutOffersItOnceLoaded)
{
    // As File > New Semio Page hands a new page to its window: nothing else happens after.
    int shown = 0;
    TScopedDialogRunner runner(ScriptedDialogRunner([&shown](QDialog& dialog) {
        // "Empty Page" (Escape would cancel the new page and close its window).
        if (auto* chooser = qobject_cast<TfrmSemioPageInitialLayout*>(&dialog)) {
            ++shown;
            chooser->ChooseEmptyPage();
            return;
        }
        dialog.reject();
    }));
    // The question comes once the window has settled, at its idle moment after the events
    // queued before; these rounds run the queue however slowly the machine works.
    const auto settle = [] {
        for (int round = 0; round < 10; ++round) {
            QCoreApplication::sendPostedEvents();
            QApplication::processEvents();
        }
    };
    FPage->SetVersion(DBVersionNew);
    FPage->SetRequestInitialLayout(true);
    FWindow->LoadFromPage(*FPage);
    settle();
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(FPage->RequestInitialLayout());
    // Loaded again, the page does not ask twice.
    FWindow->LoadFromPage(*FPage);
    settle();
    EXPECT_EQ(shown, 1);
}

TEST_F(InitialLayoutTest, AWizardSheetOnAPageTemplateTakesTheTemplatesObjects)
{
    InstallSemioPageTemplates();
    // A template page of six slots on the square paper.
    TSemioPageHelperImage helper;
    helper.GetDrawObjectMetaData().SetPaperType(pCustom);
    for (int i = 0; i < 6; ++i) {
        auto& slot = helper.Layers().Add<TDrawObjectsSemioEmpty>();
        slot.SetSemioNr(SEMIONR_SPACE);
        slot.Position(QRectF(20 + (i % 3) * 150, 40 + (i / 3) * 200, 120, 120), 0);
    }
    auto layout = std::make_shared<TSemioPage>();
    layout->SetID(TGuoidFactory::NewGuoidString());
    layout->SetTitle(u"Six places"_s);
    layout->SetTemplateVersion(1);
    layout->SetPaperType(pCustom);
    helper.UpdateWorkspaceSize();
    helper.SaveSemioPageFromImage(*layout);
    auto pageTemplate = std::make_unique<TLayoutTemplatePage>(layout);
    const QString guid = pageTemplate->Guid();
    ASSERT_EQ(GetDynamicLayoutTemplates().Add(std::move(pageTemplate)), nullptr);
    InitialLayoutWizard() = [&](QWidget*, TSemioSheet& sheet) {
        sheet.SetLayoutTemplate(guid);
        sheet.SetTitle(u"From the template"_s);
        return true;
    };
    const TGuoidString id = FPage->ID();
    TfrmSemioPageInitialLayout dialog(*FWindow, *FPage);
    dialog.ChooseWizard();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(ObjectsOf<TDrawObjectsSemioEmpty>().size(), 6u);
    EXPECT_EQ(FWindow->PaperType(), pCustom);
    EXPECT_EQ(
        FWindow->SemioPageHelper().GetDrawObjectMetaData().DisplayName(), u"From the template"_s);
    EXPECT_EQ(FPage->ID(), id); // the page keeps its own id, not the template's
    EXPECT_EQ(FPage->TemplateVersion(), 0);
    EXPECT_EQ(FPage->Version(), DBVersionNew);
    (void)GetDynamicLayoutTemplates().Delete(guid);
    LayoutTemplateServices().ReadPageInfo = {};
    SemioSheetOutputServices().PrintPageTemplate = {};
}

namespace {

// The sheet list's print preview as the program lends it: while shown it holds the list's own
// sheet (one portrait page), drawn again whenever its shown state is written.
struct TListPreviewStandIn
{
    explicit TListPreviewStandIn(bool shown)
        : Shown(shown)
    {
        Document.SetPaperType(pA5);
        if (Shown)
            RenderListSheet();
        InitialLayoutPrintPreview().Document = [this] { return Shown ? &Document : nullptr; };
        InitialLayoutPrintPreview().Shown = [this] { return Shown; };
        InitialLayoutPrintPreview().SetShown = [this](bool show) {
            // What the preview held when it was given back: the example, laid out landscape.
            HeldTheExample = Document.PageCount() > 0
                && Document.PageOrientation(Document.PageCount() - 1) == poLandscape;
            Shown = show;
            if (show)
                RenderListSheet();
            else
                Document.Clear();
        };
    }
    void RenderListSheet()
    {
        Document.Clear();
        Document.SetOrientation(poPortrait);
        (void)Document.BeginPage();
        Document.EndPage();
        ++ListRenders;
    }
    [[nodiscard]] bool ShowsTheListsSheet() const
    {
        return Document.PageCount() == 1 && Document.PageOrientation(0) == poPortrait;
    }

    bool Shown = false;
    TPageDocument Document;
    int ListRenders = 0;
    bool HeldTheExample = false;
};

} // namespace

TEST_F(InitialLayoutTest, TheExampleIsLaidOutInTheListsPreviewWhichShowsItsSheetAgainAfter)
{
    InitialLayoutWizard() = [](QWidget*, TSemioSheet& sheet) {
        sheet.SetColumnCount(2);
        sheet.SetRowCount(2);
        sheet.SetOrientation(poLandscape);
        // A long footer: grown to fit, its box must not leave the page.
        sheet.SetCustomCopyright(QString(u"Copyright of the Example School "_s).repeated(3));
        return true;
    };
    const auto printer = qScopeGuard([] {
        PrinterSettingsInstance().SetOrientation(poPortrait);
        PrinterSettingsInstance().SetPaperType(pA4);
    });
    enum TList
    {
        lsShown,
        lsHidden,
        lsNone
    };
    struct Case
    {
        const char* Name;
        TList List;
        // The printer's paper, which the sheet prints on.
        TPaperType Paper;
    };
    const Case cases[] = {
        { "list showing its preview", lsShown, pLetter },
        { "list hiding its preview", lsHidden, pA5 },
        { "no list", lsNone, pA4 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        InitialLayoutPrintPreview() = {};
        std::optional<TListPreviewStandIn> list;
        if (c.List != lsNone)
            list.emplace(c.List == lsShown);
        PrinterSettingsInstance().SetOrientation(poPortrait);
        PrinterSettingsInstance().SetPaperType(c.Paper);
        FWindow->ClearImage();
        FPage->SetPaperType(pLetter);
        TfrmSemioPageInitialLayout dialog(*FWindow, *FPage);
        dialog.ChooseWizard();
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(ObjectsOf<TDrawObjectsSemioEmpty>().size(), 4u);
        // On the paper the sheet prints on (the printer's, whatever the paper the list's
        // preview had), in the sheet's orientation, and so is the printer.
        EXPECT_EQ(FPage->PaperType(), int(c.Paper));
        EXPECT_EQ(FWindow->PaperType(), c.Paper);
        EXPECT_EQ(FPage->GetOrientation(), poLandscape);
        EXPECT_EQ(PrinterSettingsInstance().Orientation(), poLandscape);
        const QRectF workspace(0, 0, FWindow->SemioPageHelper().WorkspaceSizeX(),
            FWindow->SemioPageHelper().WorkspaceSizeY());
        for (TDrawObjTextCopyright* line : ObjectsOf<TDrawObjTextCopyright>())
            EXPECT_TRUE(workspace.adjusted(-1, -1, 1, 1)
                            .contains(GetPointsBoundsFloatRect(line->GetOutline())))
                << line->GetText().toStdString();
        if (!list)
            continue;
        // The example was laid out in the list's preview; then the list got its state back
        // and shows its own sheet again (or no preview, as before).
        EXPECT_TRUE(list->HeldTheExample);
        EXPECT_EQ(list->Shown, c.List == lsShown);
        if (c.List == lsShown) {
            EXPECT_TRUE(list->ShowsTheListsSheet());
            EXPECT_EQ(list->ListRenders, 2);
        }
    }
    InitialLayoutPrintPreview() = {};
}

// A wizard sheet on Go Talk 1 on A4 whose credit of 1,000 words the print has room for in part
// only: the page made from it shows the credit in the print's lines, block by block in the order
// printed, at 6 pt or more and inside the printer's 5 mm edge; and as it is made, the page says
// once what the print leaves out, in the print's own notice.
TEST_F(InitialLayoutTest, APageFromASheetWhosePrintLeavesCreditWordsOutShowsThePrintsLinesAndSaysSo)
{
    GetLayoutTemplates().Fill();
    const auto clear = qScopeGuard([] {
        GetLayoutTemplates().Clear();
        PrinterSettingsInstance().SetOrientation(poPortrait);
        PrinterSettingsInstance().SetPaperType(pA4);
    });
    PrinterSettingsInstance().SetPaperType(pA4);
    const QStringList sentence
        = u"Cards made by the teachers of class 3B of the Sunflower School, photographs by the "
          "parents' association (https://sunflower.example.org/photos/zoo-trip)."_s.split(u' ');
    QStringList words;
    while (words.size() < 1000)
        words += sentence;
    const QString credit = words.mid(0, 1000).join(u' ');
    InitialLayoutWizard() = [&credit](QWidget*, TSemioSheet& sheet) {
        sheet.SetTitle(u"Fruit"_s);
        sheet.SetPrintTitle(true);
        sheet.SetCustomCopyright(credit);
        // Go Talk 1
        sheet.SetLayoutTemplate(u"097E5F49-DA85-4B82-B5B5-2D0C0CA4E567"_s);
        return true;
    };
    QStringList messages;
    SemioCreatorWindowServices().ShowMessage
        = [&messages](const QString& text) { messages.append(text); };
    TfrmSemioPageInitialLayout dialog(*FWindow, *FPage);
    dialog.ChooseWizard();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    // The sheet as it prints: its credit's lines and its notice.
    TSemioSheet& sheet = dialog.ScratchSheet();
    const auto printed = std::make_unique<TPageDocument>();
    sheet.SetPrintPaper(*printed);
    TSemioSheetOutput(sheet, false).Print(*printed);
    ASSERT_GE(printed->PageCount(), 1);
    const QStringList creditWords = SheetFooterText(sheet).simplified().split(u' ');
    const QSet<QString> wordSet(creditWords.begin(), creditWords.end());
    QStringList printedLines;
    for (const TPageMark& mark : printed->Page(0).Marks()) {
        const QStringList own = mark.Text.simplified().split(u' ', Qt::SkipEmptyParts);
        if (mark.Kind == TPageMark::mkText && !own.isEmpty() && mark.Text != sheet.Title()
            && std::all_of(own.begin(), own.end(),
                [&wordSet](const QString& word) { return wordSet.contains(word); }))
            printedLines.append(mark.Text.simplified());
    }
    QStringList notices;
    for (const QString& notice : printed->Notices())
        if (notice.contains(u"credit"_s))
            notices.append(notice);
    ASSERT_EQ(notices.size(), 1) << "the print leaves none of the 1,000 words out";
    ASSERT_LT(printedLines.join(u' ').split(u' ').size(), creditWords.size());
    // Told once, with the print's count.
    EXPECT_EQ(messages, notices);
    // The page's credit objects, in the order of the credit: the print's lines, at 6 pt or
    // more, inside the 5 mm edge (a workspace pixel is 0.2 mm).
    std::vector<TDrawObjTextCopyright*> credits;
    for (TDrawObjTextCopyright* line : ObjectsOf<TDrawObjTextCopyright>())
        if (!dynamic_cast<TDrawObjTextTitle*>(line))
            credits.push_back(line);
    ASSERT_FALSE(credits.empty());
    std::stable_sort(credits.begin(), credits.end(), [](const auto* a, const auto* b) {
        return a->PrintedWordsBefore() < b->PrintedWordsBefore();
    });
    const QRectF workspace(0, 0, FWindow->SemioPageHelper().WorkspaceSizeX(),
        FWindow->SemioPageHelper().WorkspaceSizeY());
    const QRectF inside = workspace.adjusted(25, 25, -25, -25);
    const QImage page = FWindow->SemioPageHelper().RenderAtScale(2).Image().convertToFormat(
        QImage::Format_ARGB32);
    ASSERT_EQ(page.width(), 2 * int(workspace.width()));
    QStringList pageLines;
    for (TDrawObjTextCopyright* object : credits) {
        SCOPED_TRACE(object->GetText().left(60).toStdString());
        for (const QString& line : object->Lines())
            if (!line.trimmed().isEmpty())
                pageLines.append(line.simplified());
        EXPECT_GE(object->Font().Size(), 6);
        // Its letters: the ink in its box on the page drawn at a tenth of a millimetre a pixel.
        const QRectF box = GetPointsBoundsFloatRect(object->GetOutline());
        const QRect part = QRectF(box.topLeft() * 2, box.size() * 2).toAlignedRect();
        QRect ink;
        for (int y = std::max(0, part.top()); y <= std::min(page.height() - 1, part.bottom()); ++y)
            for (int x = std::max(0, part.left()); x <= std::min(page.width() - 1, part.right());
                 ++x) {
                const QRgb pixel = page.pixel(x, y);
                if (qAlpha(pixel) > 128 && qGray(pixel) < 128)
                    ink = ink.united(QRect(x, y, 1, 1));
            }
        EXPECT_FALSE(ink.isEmpty());
        EXPECT_TRUE(QRectF(inside.topLeft() * 2, inside.size() * 2).contains(QRectF(ink)))
            << "ink at " << ink.left() << ".." << ink.right() << ", " << ink.top() << ".."
            << ink.bottom() << " tenths of a millimetre";
        EXPECT_EQ(object->PrintedNotice(), notices.front());
    }
    EXPECT_EQ(pageLines, printedLines)
        << "the page: " << pageLines.join(u" / "_s).toStdString()
        << "\nthe sheet: " << printedLines.join(u" / "_s).toStdString();
}
