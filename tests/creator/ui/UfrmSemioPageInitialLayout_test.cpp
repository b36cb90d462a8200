// "New Semio Page": an empty page, or the wizard's example sheet turned into the page's frames,
// empty slots, title and copyright; a cancelled wizard keeps the dialog open.

#include "source/creator/ui/UfrmSemioPageInitialLayout.h"

#include "platform/print/PageDocument.h"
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
#include <QTest>
#include <QTimer>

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
    bool title = false;
    bool copyright = false;
    for (TDrawObjText* text : ObjectsOf<TDrawObjText>()) {
        title = title || text->Text() == u"Animals"_s;
        copyright = copyright || text->Text().contains(u"Sunflower"_s);
        // Grown to fit their text, the boxes still lie on the page (none cut at an edge).
        EXPECT_TRUE(workspace.adjusted(-1, -1, 1, 1).contains(text->Location()))
            << text->Text().toStdString();
    }
    EXPECT_TRUE(title);
    EXPECT_TRUE(copyright);
    // The page is stored as a new record with the sheet's title.
    EXPECT_EQ(FPage->Title(), u"Animals"_s);
    EXPECT_EQ(FWindow->SemioName(), u"Animals"_s); // what the window stores
    FWindow->SaveToPage(*FPage, false);
    EXPECT_EQ(FPage->Title(), u"Animals"_s);
    EXPECT_EQ(FPage->Version(), DBVersionNew);
    EXPECT_EQ(FPage->TemplateVersion(), 0);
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
    const auto printer = qScopeGuard([] { PrinterSettingsInstance().SetOrientation(poPortrait); });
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
        if (qobject_cast<TfrmSemioPageInitialLayout*>(&dialog))
            ++shown;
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
    const auto printer = qScopeGuard([] { PrinterSettingsInstance().SetOrientation(poPortrait); });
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
        TPaperType Paper;
    };
    const Case cases[] = {
        { "list showing its preview", lsShown, pA5 },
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
        FWindow->ClearImage();
        FPage->SetPaperType(pLetter);
        TfrmSemioPageInitialLayout dialog(*FWindow, *FPage);
        dialog.ChooseWizard();
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(ObjectsOf<TDrawObjectsSemioEmpty>().size(), 4u);
        // On the paper of the list's preview, in the sheet's orientation, and so is the
        // printer.
        EXPECT_EQ(FPage->PaperType(), int(c.Paper));
        EXPECT_EQ(FWindow->PaperType(), c.Paper);
        EXPECT_EQ(FPage->GetOrientation(), poLandscape);
        EXPECT_EQ(PrinterSettingsInstance().Orientation(), poLandscape);
        const QRectF workspace(0, 0, FWindow->SemioPageHelper().WorkspaceSizeX(),
            FWindow->SemioPageHelper().WorkspaceSizeY());
        for (TDrawObjText* text : ObjectsOf<TDrawObjText>())
            EXPECT_TRUE(workspace.adjusted(-1, -1, 1, 1).contains(text->Location()))
                << text->Text().toStdString();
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

TEST(InitialLayoutPageFormat, TheSheetsTemplateDecidesPaperAndOrientation)
{
    // A fixed template keeps the preview's paper; a dynamic one brings its own.
    auto fixed = std::make_unique<TLayoutTemplate>();
    fixed->CreateNewGuid();
    fixed->SetOrientation(poPortrait);
    const QString fixedGuid = fixed->Guid();
    ASSERT_EQ(GetLayoutTemplates().Add(std::move(fixed)), nullptr);
    auto dynamic = std::make_unique<TLayoutTemplateDynamic>();
    dynamic->CreateNewGuid();
    dynamic->SetOrientation(poLandscape);
    dynamic->SetPaperType(PaperTypeLetter);
    const QString dynamicGuid = dynamic->Guid();
    ASSERT_EQ(GetDynamicLayoutTemplates().Add(std::move(dynamic)), nullptr);
    const auto forget = qScopeGuard([&] {
        (void)GetLayoutTemplates().Delete(fixedGuid);
        (void)GetDynamicLayoutTemplates().Delete(dynamicGuid);
    });
    struct Case
    {
        const char* Name;
        QString Template;
        TPrinterOrientation SheetOrientation;
        TPrinterOrientation Orientation;
        TPaperType Paper;
    };
    const Case cases[] = {
        { "no template", QString(), poLandscape, poLandscape, pA5 },
        { "fixed template", fixedGuid, poLandscape, poPortrait, pA5 },
        { "dynamic template", dynamicGuid, poPortrait, poLandscape, pLetter },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TSemioSheet sheet;
        sheet.SetLayoutTemplate(c.Template);
        sheet.SetOrientation(c.SheetOrientation);
        const TExamplePageFormat format = ExamplePageFormat(sheet, pA5);
        EXPECT_EQ(format.Orientation, c.Orientation);
        EXPECT_EQ(format.Paper, c.Paper);
    }
}
