// The inspector in the creator window: it follows the selection, each change it makes is one
// undo step of the window, and the window's default values reach the next new object and the
// next window.

#include "source/creator/ui/USemioCreatorInspector.h"

#include "source/creator/UDrawObjShapes.h"
#include "source/creator/UDrawObjectsSemioKinds.h"
#include "source/sheets/USemioSheetItem.h"
#include "source/creator/USemioCreatorDefaultValues.h"
#include "source/creator/ui/UDrawObjInspect.h"
#include "source/creator/ui/UfrmSemioCreatorDefaultValues.h"
#include "source/creator/ui/ULayerView.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "tests/creator/ui/CreatorWindowFixture.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <map>

using namespace Qt::StringLiterals;

namespace {

class CreatorInspectorTest : public CreatorFixture
{
public:
    void SetUp() override
    {
        CreatorFixture::SetUp();
        SemioCreatorWindowServices().ReadDefaults
            = [this](TWorkspaceType type) { return FSettings[int(type)]; };
        SemioCreatorWindowServices().WriteDefaults
            = [this](TWorkspaceType type, const QString& text) { FSettings[int(type)] = text; };
    }

    static TfrmSemioCreatorWorkSpace& Open(TSemioPage& page)
    {
        TfrmSemioCreatorWorkSpace& window = CreatorFixture::Open(page);
        window.show();
        return window;
    }

    static TDrawObjLayerBase& Draw(TfrmSemioCreatorWorkSpace& window, TAddAction action)
    {
        window.AddAction(action)->trigger();
        TLayerView& view = window.View();
        const QPoint a = view.Layers().LayerToViewport(QPointF(40, 40)).toPoint();
        const QPoint b = view.Layers().LayerToViewport(QPointF(200, 160)).toPoint();
        QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, a);
        QTest::mouseMove(&view, b);
        QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, b);
        return *window.DrawObjects().back();
    }

    std::map<int, QString> FSettings;
};

} // namespace

TEST_F(CreatorInspectorTest, TheSelectedStarFillsTheInspectorAndEachChangeIsOneUndoStep)
{
    auto page = NewPage();
    TfrmSemioCreatorWorkSpace& window = Open(*page);
    TObjInspectorDO* inspector = CreatorInspector(window);
    ASSERT_NE(inspector, nullptr);
    EXPECT_GE(window.SidePanel().indexOf(inspector), 0);

    auto& star = dynamic_cast<TDrawObjStar&>(Draw(window, TAddAction::Star));
    window.StartSnapshot();
    EXPECT_FALSE(window.CanUndo());
    window.SelectLayer(star);
    EXPECT_EQ(inspector->DrawObj(), &star);

    TDrawObjInspectModel& model = inspector->Model();
    const int row = model.FindRow(u"PointCount"_s);
    ASSERT_GE(row, 0);
    EXPECT_EQ(model.Row(row).PropValue, u"7"_s);
    EXPECT_FALSE(model.ChangeValue(row, u"7"_s));
    EXPECT_FALSE(window.CanUndo());
    EXPECT_TRUE(model.ChangeValue(row, u"5"_s));
    EXPECT_EQ(star.PointCount(), 5);
    EXPECT_TRUE(window.CanUndo());
    EXPECT_TRUE(page->Changed());

    // Undo puts the drawing back as it was before the change: one step.
    window.Undo();
    EXPECT_FALSE(window.CanUndo());
    auto* restored = dynamic_cast<TDrawObjStar*>(window.DrawObjects().back());
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->PointCount(), 7);
    // The inspector never shows an object that is gone.
    if (inspector->DrawObj()) {
        EXPECT_EQ(inspector->DrawObj(), restored);
    }

    window.DeselectAll();
    EXPECT_EQ(inspector->DrawObj(), nullptr);
    window.close();
}

TEST_F(CreatorInspectorTest, DefaultValuesReachTheNextRectangleAndTheNextWindow)
{
    auto page = NewPage();
    TfrmSemioCreatorWorkSpace& window = Open(*page);
    {
        TScopedDialogRunner runner(ScriptedDialogRunner([](QDialog& dialog) {
            auto& form = static_cast<TfrmSemioCreatorDefaultValues&>(dialog);
            form.SetFillColors({ Color32FromRaw(0xFF00C000u) });
            form.SetBorderWidth(5);
            dialog.findChild<QPushButton*>(u"OK"_s)->click();
        }));
        EditCreatorDefaultValues(window);
    }
    const TDrawObjLayerBase& rect = Draw(window, TAddAction::Rect);
    ASSERT_EQ(rect.FillColors().size(), 1u);
    EXPECT_EQ(Raw(rect.FillColors()[0]), 0xFF00C000u);
    EXPECT_EQ(rect.BorderWidth(), 5.0);
    window.close();

    // Cancel changes nothing that is stored.
    const auto stored = FSettings;
    auto second = NewPage();
    TfrmSemioCreatorWorkSpace& again = Open(*second);
    {
        TScopedDialogRunner runner(ScriptedDialogRunner([](QDialog& dialog) {
            static_cast<TfrmSemioCreatorDefaultValues&>(dialog).SetBorderWidth(9);
            dialog.findChild<QPushButton*>(u"Cancel"_s)->click();
        }));
        EditCreatorDefaultValues(again);
    }
    EXPECT_EQ(FSettings, stored);
    const TDrawObjLayerBase& next = Draw(again, TAddAction::Rect);
    ASSERT_EQ(next.FillColors().size(), 1u);
    EXPECT_EQ(Raw(next.FillColors()[0]), 0xFF00C000u);
    EXPECT_EQ(next.BorderWidth(), 5.0);
    again.close();
}

TEST_F(CreatorInspectorTest, AppearanceCommandsChangeTheSelectedSemiosInOneUndoStep)
{
    auto page = NewPage();
    TfrmSemioCreatorWorkSpace& window = Open(*page);
    auto& semio = window.Layers().Add<TDrawObjectsSemio>();
    semio.SetSemioNr(4);
    auto& clock = window.Layers().Add<TDrawObjectsSemioClock>();
    window.StartSnapshot();
    window.SelectLayer(semio);
    window.SelectLayer(clock, true);

    auto trigger = [&](const char* menu, int code) {
        auto* submenu = window.PopupMenu().findChild<QMenu*>(QString::fromLatin1(menu));
        ASSERT_NE(submenu, nullptr) << menu;
        for (QAction* action : submenu->actions())
            if (!action->isSeparator() && action->data().toInt() == code) {
                action->trigger();
                return;
            }
        FAIL() << menu << " has no entry " << code;
    };
    trigger("mniPUColorize", pcGreen);
    EXPECT_TRUE(window.CanUndo());
    TColor32 color {};
    EXPECT_EQ(
        TSemioSheetItem::SemioGetColorize(semio.SemioExtraInfo(), semio.SemioExtraInfoEx(), color),
        pcGreen);
    window.Undo();
    EXPECT_FALSE(window.CanUndo());

    // The same code again changes nothing and takes no step; black is no background of clocks.
    window.DeselectAll();
    auto* restoredClock = dynamic_cast<TDrawObjectsSemioClock*>(window.DrawObjects().back());
    ASSERT_NE(restoredClock, nullptr);
    window.SelectLayer(*restoredClock);
    trigger("mniPUBackground", pcGood);
    EXPECT_FALSE(window.CanUndo());
    trigger("mniPUShowSemioTitles", pnBelowSymbol);
    EXPECT_TRUE(window.CanUndo());
    EXPECT_EQ(restoredClock->PrintSemioNames(), pnBelowSymbol);
    window.close();
}

TEST_F(CreatorInspectorTest, TheInspectorShowsAnObjectOnlyWhileItIsTheOnlyOneSelected)
{
    auto page = NewPage();
    TfrmSemioCreatorWorkSpace& window = Open(*page);
    TObjInspectorDO* inspector = CreatorInspector(window);
    ASSERT_NE(inspector, nullptr);
    TDrawObjLayerBase& star = Draw(window, TAddAction::Star);
    TDrawObjLayerBase& rectangle = Draw(window, TAddAction::Rect);

    window.DeselectAll();
    window.SelectLayer(star);
    EXPECT_EQ(inspector->DrawObj(), &star);
    window.SelectLayer(rectangle, true);
    EXPECT_EQ(window.SelectedObjects().size(), 2U);
    EXPECT_EQ(inspector->DrawObj(), nullptr);
    EXPECT_EQ(inspector->Model().RowCount(), 0);
    window.DeselectAll();
    window.SelectLayer(rectangle);
    EXPECT_EQ(inspector->DrawObj(), &rectangle);
    window.close();
}
