#include "source/creator/ui/UfrmSemioCreatorWorkSpace.h"

#include "source/creator/UDrawObjArrowBrace.h"
#include "source/creator/UDrawObjGraphic.h"
#include "source/creator/UDrawObjIcon.h"
#include "source/creator/UDrawObjLines.h"
#include "source/creator/UDrawObjShapes.h"
#include "source/creator/UDrawObjects3.h"
#include "source/creator/UDrawObjectsSemioKinds.h"
#include "source/creator/UPictureBlockCache.h"
#include "source/creator/ui/ULayerView.h"
#include "source/foundation/UGuoidFactory.h"
#include "source/foundation/UUtils.h"
#include "source/creator/USemioCreatorDefaultValues.h"
#include "source/creator/USemioPageHelper.h"
#include "source/creator/USemioCreatorWorkspace.h"
#include "source/creator/ui/USemioCreatorEditingUI.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/sheets/package/USemioExportImport.h"
#include "source/sheets/package/USheetImport.h"
#include "tests/creator/ui/CreatorWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFontComboBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <typeinfo>

using namespace Qt::StringLiterals;

namespace {

// The class names of the drawing objects of a window, back to front.
QStringList ClassesOf(const TfrmSemioCreatorWorkSpace& window)
{
    QStringList names;
    for (TDrawObjLayerBase* object : window.DrawObjects())
        names.append(object->ClassInfo().Name());
    return names;
}

class SemioCreatorWindowTest : public CreatorFixture
{
public:
    void SetUp() override
    {
        CreatorFixture::SetUp();
        FPage = NewPage(u"Morning"_s);
    }
    void TearDown() override
    {
        FPage.reset();
        CreatorFixture::TearDown();
    }

    // Press, move and release on the view between two page points.
    static void Drag(TfrmSemioCreatorWorkSpace& window, QPointF from, QPointF to,
        Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        TLayerView& view = window.View();
        const QPoint a = view.Layers().LayerToViewport(from).toPoint();
        const QPoint b = view.Layers().LayerToViewport(to).toPoint();
        QTest::mousePress(&view, Qt::LeftButton, modifiers, a);
        QTest::mouseMove(&view, (a + b) / 2);
        QTest::mouseMove(&view, b);
        QTest::mouseRelease(&view, Qt::LeftButton, modifiers, b);
    }

    std::unique_ptr<TSemioPage> FPage;
};

TEST_F(SemioCreatorWindowTest, APageOpensOnItsPaperWithItsTitleAndUnchanged)
{
    TfrmSemioCreatorWorkSpace& window = Open(*FPage);
    EXPECT_EQ(window.WorkspaceType(), wtSemioSheet);
    EXPECT_EQ(window.SemioPage(), FPage.get());
    // A5 at 0.2 mm per pixel.
    EXPECT_EQ(window.SemioPageHelper().WorkspaceSizeX(), 740);
    EXPECT_EQ(window.SemioPageHelper().WorkspaceSizeY(), 1050);
    EXPECT_EQ(window.SemioName(), u"Morning"_s);
    EXPECT_FALSE(FPage->Changed());
    EXPECT_EQ(window.windowTitle(), u"Morning - Semio Page"_s);
    window.close();
    EXPECT_EQ(FPage->Form(), nullptr);
}

TEST_F(SemioCreatorWindowTest, EachAddActionMakesItsClassByPressDragAndRelease)
{
    struct TCase
    {
        TAddAction Action;
        const char* ClassName;
    };
    const TCase cases[] = {
        { TAddAction::Rect, "TDrawObjRectangle" },
        { TAddAction::Diamond, "TDrawObjDiamond" },
        { TAddAction::Ellipse, "TDrawObjEllipse" },
        { TAddAction::Arc, "TDrawObjArc" },
        { TAddAction::Polygon, "TDrawObjPolygon" },
        { TAddAction::Star, "TDrawObjStar" },
        { TAddAction::Arrow, "TDrawObjArrow" },
        { TAddAction::SimpleArrow, "TDrawObjSimpleArrow" },
        { TAddAction::WideBezier, "TDrawObjWideBezier" },
        { TAddAction::Point, "TDrawObjPoint" },
        { TAddAction::PlainText, "TDrawObjTextEx" },
        { TAddAction::Icon, "TDrawObjIcon" },
        { TAddAction::Title, "TDrawObjTextTitle" },
        { TAddAction::Copyright, "TDrawObjTextCopyright" },
        { TAddAction::Line, "TDrawObjLine" },
        { TAddAction::Bezier, "TDrawObjBezier" },
        { TAddAction::CurlyBrace, "TDrawObjCurlyBrace" },
    };
    TfrmSemioCreatorWorkSpace& window = Open(*FPage);
    window.show();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.ClassName);
        window.AddAction(c.Action)->trigger();
        EXPECT_EQ(window.DesignMode(), dmInsertObject);
        const qsizetype before = window.DrawObjects().size();
        Drag(window, QPointF(100, 120), QPointF(300, 260));
        ASSERT_EQ(qsizetype(window.DrawObjects().size()), before + 1);
        EXPECT_EQ(
            window.DrawObjects().back()->ClassInfo().Name(), QString::fromLatin1(c.ClassName));
        EXPECT_EQ(window.DesignMode(), dmEdit);
    }
    EXPECT_TRUE(FPage->Changed());
    EXPECT_EQ(window.windowTitle(), u"Morning* - Semio Page"_s);
    window.close();
}

TEST_F(SemioCreatorWindowTest, TheDragDirectionAndTheStarsGeometryFollowTheRectangle)
{
    TfrmSemioCreatorWorkSpace& window = Open(*FPage);
    window.show();
    window.AddAction(TAddAction::Line)->trigger();
    Drag(window, QPointF(400, 300), QPointF(100, 100));
    const auto points = window.DrawObjects().back()->ControlBtnsAsFloat();
    ASSERT_EQ(points.size(), 2u);
    // A line dragged from bottom-right to top-left starts at the press point.
    EXPECT_NEAR(points[0].x(), 400, 1);
    EXPECT_NEAR(points[0].y(), 300, 1);

    window.AddAction(TAddAction::Star)->trigger();
    Drag(window, QPointF(10, 10), QPointF(110, 70));
    auto* star = dynamic_cast<TDrawObjStar*>(window.DrawObjects().back());
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->PointCount(), 7);
    // Over a 100 x 60 rectangle: outer radius 30, inner 7.5, around its middle.
    double outer = 0;
    double inner = 1e9;
    for (const QPointF& p : star->ControlBtnsAsFloat()) {
        const double r = std::hypot(p.x() - 60, p.y() - 40);
        outer = std::max(outer, r);
        inner = std::min(inner, r);
    }
    EXPECT_NEAR(outer, 30, 0.5);
    EXPECT_NEAR(inner, 7.5, 0.5);
    window.close();
}

TEST_F(SemioCreatorWindowTest, CtrlKeepsTheInsertModeAndEscapeEndsIt)
{
    TfrmSemioCreatorWorkSpace& window = Open(*FPage);
    window.show();
    window.AddAction(TAddAction::Ellipse)->trigger();
    Drag(window, QPointF(10, 10), QPointF(60, 60), Qt::ControlModifier);
    Drag(window, QPointF(100, 10), QPointF(160, 60), Qt::ControlModifier);
    EXPECT_EQ(window.DesignMode(), dmInsertObject);
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(window.DesignMode(), dmEdit);
    EXPECT_EQ(ClassesOf(window).count(u"TDrawObjEllipse"_s), 2);
    window.close();
}

TEST_F(SemioCreatorWindowTest, SavingAndReopeningGiveTheSameObjects)
{
    QByteArray written;
    {
        TfrmSemioCreatorWorkSpace& window = Open(*FPage);
        window.show();
        for (const TAddAction action :
            { TAddAction::Rect, TAddAction::Star, TAddAction::PlainText }) {
            window.AddAction(action)->trigger();
            Drag(window, QPointF(50, 50), QPointF(250, 200));
        }
        bool saved = false;
        SemioCreatorWindowServices().SavePage = [&](TSemioPage& page) {
            saved = true;
            page.FlushEditor(true);
            page.SetChanged(false);
        };
        window.SaveButton();
        EXPECT_TRUE(saved);
        written = FPage->PageMem();
        EXPECT_FALSE(FPage->PrintPNG().isNull());
        EXPECT_EQ(FPage->PrintPNG().size(), QSize(740, 1050));
        window.close();
    }
    EXPECT_EQ(FPage->Form(), nullptr);
    TfrmSemioCreatorWorkSpace& again = Open(*FPage);
    EXPECT_EQ(ClassesOf(again),
        (QStringList { u"TDrawObjectMetaData"_s, u"TDrawObjRectangle"_s, u"TDrawObjStar"_s,
            u"TDrawObjTextEx"_s }));
    QByteArray reread;
    again.SaveToStream(reread);
    // The store keeps coordinates on its 0.01 grid: the reopened page writes what reading
    // the saved one gives.
    EXPECT_EQ(reread, Rewritten(written));
    again.close();
}

TEST_F(SemioCreatorWindowTest, UndoAndRedoStepThroughTheAddedObjects)
{
    TfrmSemioCreatorWorkSpace& window = Open(*FPage);
    window.show();
    window.AddAction(TAddAction::Rect)->trigger();
    Drag(window, QPointF(10, 10), QPointF(60, 60));
    window.AddAction(TAddAction::Ellipse)->trigger();
    Drag(window, QPointF(100, 10), QPointF(160, 60));
    ASSERT_TRUE(window.CanUndo());
    window.Undo();
    EXPECT_EQ(
        ClassesOf(window), (QStringList { u"TDrawObjectMetaData"_s, u"TDrawObjRectangle"_s }));
    window.Undo();
    EXPECT_EQ(ClassesOf(window), QStringList { u"TDrawObjectMetaData"_s });
    EXPECT_FALSE(window.CanUndo());
    window.Redo();
    window.Redo();
    EXPECT_EQ(ClassesOf(window).size(), 3);
    window.close();
}

TEST_F(SemioCreatorWindowTest, ADrawingFileRoundTripsAndReplacesEveryObject)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"drawing.oximage"_s);
    TfrmSemioCreatorWorkSpace& window = Open(*FPage);
    window.show();
    window.AddAction(TAddAction::Diamond)->trigger();
    Drag(window, QPointF(10, 10), QPointF(60, 60));
    window.AddAction(TAddAction::Bezier)->trigger();
    Drag(window, QPointF(100, 10), QPointF(160, 60));
    QByteArray before;
    window.SaveToStream(before);
    window.ExportToFile(file);
    window.SemioCreatorClear();
    EXPECT_EQ(ClassesOf(window), QStringList { u"TDrawObjectMetaData"_s });
    window.ImportFromFile(file);
    QByteArray after;
    window.SaveToStream(after);
    EXPECT_EQ(after, before);
    EXPECT_THROW(window.ImportFromFile(dir.filePath(u"missing.oximage"_s)), Exception);
    window.close();
}

TEST_F(SemioCreatorWindowTest, ACancelledPictureAddsNothingAndTakesNoSnapshot)
{
    SemioCreatorWindowServices().ChoosePictureFile = [](QWidget*) { return QString(); };
    TfrmSemioCreatorWorkSpace& window = Open(*FPage);
    window.show();
    window.AddAction(TAddAction::Graphic)->trigger();
    Drag(window, QPointF(10, 10), QPointF(60, 60));
    EXPECT_EQ(ClassesOf(window), QStringList { u"TDrawObjectMetaData"_s });
    EXPECT_FALSE(window.CanUndo());
    EXPECT_FALSE(FPage->Changed());
    window.close();
}

} // namespace

namespace {

TEST_F(SemioCreatorWindowTest, ACustomSemioOpensSquareAndStoresItsPictureAndHash)
{
    TCustomSemio semio;
    semio.SetID(TGuoidFactory::NewGuoidString());
    semio.SetSemioName(u"Bike"_s);
    semio.SetSemioCategories(u"Transport"_s);
    semio.MarkFullyLoaded();
    auto* window = new TfrmSemioCreatorWorkSpace;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->SetWorkspaceType(wtSemio);
    window->LoadFromCustomSemio(semio);
    window->show();
    window->StartSnapshot();
    EXPECT_EQ(semio.Creator(), window);
    EXPECT_EQ(window->PaperType(), pCustom);
    EXPECT_EQ(window->SemioPageHelper().WorkspaceSizeX(), 500);
    EXPECT_EQ(window->SemioName(), u"Bike"_s);
    EXPECT_EQ(window->windowTitle(), u"Bike - Semio Creator"_s);

    window->AddAction(TAddAction::Ellipse)->trigger();
    Drag(*window, QPointF(50, 50), QPointF(450, 450));
    EXPECT_TRUE(semio.Changed());
    EXPECT_EQ(window->windowTitle(), u"Bike* - Semio Creator"_s);
    window->SaveToCustomSemio(semio);
    // The picture is the workspace fitted into 283 x 283; the hash is that of its PNG file.
    EXPECT_EQ(semio.SemioPNG().size(), QSize(283, 283));
    EXPECT_EQ(semio.SemioHash(), ElfHash(window->GetPreviewPNG()));
    EXPECT_NE(semio.SemioHash(), 0u);
    EXPECT_EQ(semio.SemioCategories(), u"Transport"_s);
    const QByteArray drawing = semio.PageMem();
    EXPECT_TRUE(drawing.contains("[TDrawObjEllipse]"));

    // Undo brings the empty drawing back into the semio's page.
    window->Undo();
    EXPECT_FALSE(semio.PageMem().contains("[TDrawObjEllipse]"));
    // Closing stores a changed semio; this one has no database.
    semio.SetChanged(false);
    window->close();
    EXPECT_EQ(semio.Creator(), nullptr);
}

} // namespace

namespace {

TEST_F(SemioCreatorWindowTest, AFillOrderPutsObjectsIntoTheNextFreeSlotWithoutAClick)
{
    TfrmSemioCreatorWorkSpace& window = Open(*FPage);
    window.show();
    // Three by two empty slots.
    std::vector<QRectF> slots;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) {
            auto& slot = window.Layers().Add<TDrawObjectsSemioEmpty>();
            slot.Position(QRectF(50 + 150 * c, 50 + 150 * r, 100, 100), 0);
            slots.push_back(slot.Location());
        }
    window.SetInsertAction(iaFillTopRight);
    // The insertion waits as the window's message: nothing is made before it is handled.
    EXPECT_EQ(window.AddObjectOfAction(TAddAction::Rect), nullptr);
    EXPECT_EQ(window.DesignMode(), dmInsertObject);
    EXPECT_TRUE(window.Messages().Pending(TCreatorMessage::PerformInsert));
    EXPECT_EQ(window.DrawObjects().size(), 7u);
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.Messages().Pending(TCreatorMessage::PerformInsert));
    ASSERT_EQ(window.DrawObjects().size(), 7u);
    TDrawObjLayerBase* rectangle = window.DrawObjects().back();
    EXPECT_EQ(window.DesignMode(), dmEdit);
    // Into the top-right slot, which it takes: the slot is gone.
    EXPECT_EQ(rectangle->ClassInfo().Name(), u"TDrawObjRectangle"_s);
    EXPECT_NEAR(rectangle->Location().center().x(), slots[2].center().x(), 1);
    EXPECT_NEAR(rectangle->Location().center().y(), slots[2].center().y(), 1);
    EXPECT_EQ(ClassesOf(window).count(u"TDrawObjectsSemioEmpty"_s), 5);
    // A semio the page adds goes into the next slot of the order.
    // Choosing another order in the drop-down marks its slot, passing over the current one.
    window.SetInsertAction(iaFillBottomLeft);
    window.MarkNextEmptySemio(true);
    FPage->AddSemio(5000, u"Tree"_s, QString(), QString(), true, true);
    const TDrawObjectsSemio* tree = nullptr;
    for (TDrawObjLayerBase* object : window.DrawObjects())
        if (auto* semio = dynamic_cast<TDrawObjectsSemio*>(object);
            semio && semio->SemioNr() == 5000)
            tree = semio;
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->Location(), slots[3]);
    EXPECT_EQ(ClassesOf(window).count(u"TDrawObjectsSemioEmpty"_s), 4);
    window.SetInsertAction(iaInsert);
    EXPECT_EQ(window.FindEmptySemioLayer(false), nullptr);
    window.close();
}

// Where the user chose no fill order, a semio added from the semio list (through the page)
// still goes into the next free place, from the top left, and takes it; on a page without
// free places it joins the flow.
TEST_F(SemioCreatorWindowTest, ASemioFromTheListTakesTheNextFreePlace)
{
    TfrmSemioCreatorWorkSpace& window = Open(*FPage);
    window.show();
    std::vector<QRectF> places;
    for (int c = 0; c < 2; ++c) {
        auto& slot = window.Layers().Add<TDrawObjectsSemioEmpty>();
        slot.Position(QRectF(300 + 150 * c, 200, 100, 100), 0);
        places.push_back(slot.Location());
    }
    const auto semioNumbered = [&window](int nr) -> const TDrawObjectsSemio* {
        for (TDrawObjLayerBase* object : window.DrawObjects())
            if (auto* semio = dynamic_cast<TDrawObjectsSemio*>(object);
                semio && semio->SemioNr() == nr)
                return semio;
        return nullptr;
    };
    const TInsertAction actions[] = { iaInsert, iaOverwrite };
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(int(actions[i]));
        window.SetInsertAction(actions[i]);
        const std::size_t before = window.DrawObjects().size();
        FPage->AddSemio(5001 + int(i), u"Apple"_s, QString(), QString(), true, true);
        // One object more, one slot less.
        EXPECT_EQ(window.DrawObjects().size(), before);
        const TDrawObjectsSemio* apple = semioNumbered(5001 + int(i));
        ASSERT_NE(apple, nullptr);
        EXPECT_EQ(apple->Location(), places[i]);
        EXPECT_EQ(ClassesOf(window).count(u"TDrawObjectsSemioEmpty"_s), 1 - int(i));
    }
    // No free place left: the next one joins the flow at the top left.
    window.SetInsertAction(iaInsert);
    FPage->AddSemio(5010, u"Pear"_s, QString(), QString(), true, true);
    const TDrawObjectsSemio* pear = semioNumbered(5010);
    ASSERT_NE(pear, nullptr);
    EXPECT_EQ(ClassesOf(window).count(u"TDrawObjectsSemioEmpty"_s), 0);
    window.close();
}

// Messages name objects by their id: of two selections posted one after the other only the
// last waits, and a message for an object deleted meanwhile does nothing.
TEST_F(SemioCreatorWindowTest, MessagesNameObjectsByIdAndOnlyTheLastOfAKindWaits)
{
    TfrmSemioCreatorWorkSpace& window = Open(*FPage);
    TDrawObjLayerBase& first = window.AddFrame(QRectF(10, 10, 50, 50));
    TDrawObjLayerBase& second = window.AddFrame(QRectF(100, 10, 50, 50));
    TDrawObjLayerBase& third = window.AddFrame(QRectF(200, 10, 50, 50));
    EXPECT_NE(first.ObjectId(), second.ObjectId());
    window.PostSelectLayer(first);
    window.PostSelectLayer(second);
    EXPECT_TRUE(window.SelectedObjects().empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(window.SelectedObjects(), std::vector<TDrawObjLayerBase*> { &second });
    window.PostSelectLayer(third);
    window.Layers().Delete(window.Layers().IndexOf(third));
    QCoreApplication::processEvents();
    EXPECT_EQ(window.SelectedObjects(), std::vector<TDrawObjLayerBase*> { &second });
    window.close();
}

// "Overwrite": the new object takes the place and the angle of the object under the pointer,
// which goes; with "Insert" the object under the pointer stays.
TEST_F(SemioCreatorWindowTest, OverwriteReplacesTheObjectUnderThePointer)
{
    TfrmSemioCreatorWorkSpace& window = Open(*FPage);
    window.show();
    auto& ellipse = window.Layers().Add<TDrawObjEllipse>();
    ellipse.Position(QRectF(100, 100, 200, 100), 30);
    window.StartSnapshot();
    window.SetInsertAction(iaOverwrite);
    window.AddAction(TAddAction::Rect)->trigger();
    Drag(window, QPointF(200, 150), QPointF(200, 150));
    EXPECT_EQ(window.DesignMode(), dmEdit);
    ASSERT_EQ(
        ClassesOf(window), (QStringList { u"TDrawObjectMetaData"_s, u"TDrawObjRectangle"_s }));
    auto* rectangle = dynamic_cast<TDrawObjRectangle*>(window.DrawObjects().back());
    ASSERT_NE(rectangle, nullptr);
    EXPECT_EQ(rectangle->Angle(), 30);
    EXPECT_NEAR(rectangle->Location().center().x(), 200, 1);
    EXPECT_NEAR(rectangle->Location().center().y(), 150, 1);
    // One step undoes the replacement.
    window.Undo();
    EXPECT_EQ(ClassesOf(window), (QStringList { u"TDrawObjectMetaData"_s, u"TDrawObjEllipse"_s }));

    window.SetInsertAction(iaInsert);
    window.AddAction(TAddAction::Rect)->trigger();
    Drag(window, QPointF(200, 150), QPointF(260, 190));
    EXPECT_EQ(ClassesOf(window),
        (QStringList { u"TDrawObjectMetaData"_s, u"TDrawObjEllipse"_s, u"TDrawObjRectangle"_s }));
    window.close();
}

// An opened page stays unchanged while it is shown and painted; a changed picture of one of
// its objects marks it changed.
TEST_F(SemioCreatorWindowTest, AChangedObjectPictureMarksThePageAndOpeningDoesNot)
{
    {
        TfrmSemioCreatorWorkSpace& window = Open(*FPage);
        window.AddFrame(QRectF(20, 20, 120, 80));
        window.SaveToPage(*FPage, false);
        window.close();
    }
    FPage->SetChanged(false);
    TfrmSemioCreatorWorkSpace& window = Open(*FPage);
    window.show();
    QCoreApplication::processEvents();
    (void)window.grab();
    QCoreApplication::processEvents();
    EXPECT_FALSE(FPage->Changed());
    auto* frame = dynamic_cast<TDrawObjRectangle*>(window.DrawObjects().back());
    ASSERT_NE(frame, nullptr);
    window.BeginUpdate();
    frame->SetFillColors(TArrayOfColor32 { clRed32 });
    frame->RePaint();
    window.EndUpdate();
    EXPECT_FALSE(FPage->Changed());
    frame->SetFillColors(TArrayOfColor32 { clBlack32 });
    frame->RePaint();
    EXPECT_TRUE(FPage->Changed());
    window.close();
}

// Every toolbar button shows a sample of its object, the text-like ones their word.
TEST_F(SemioCreatorWindowTest, EachToolbarButtonShowsASampleOfItsObject)
{
    TfrmSemioCreatorWorkSpace& window = Open(*FPage);
    for (int i = 0; i < AddActionCount; ++i) {
        const auto action = TAddAction(i);
        SCOPED_TRACE(AddActionInfo(action).Name);
        const QImage picture = window.AddAction(action)->icon().pixmap(40, 40).toImage();
        int marked = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (picture.pixelColor(x, y) != QColor(Qt::white))
                    ++marked;
        EXPECT_GT(marked, 10);
    }
    window.close();
}

// In a work area narrower than the toolbar rows the rows scroll: the side panel stays inside
// the window, its right edge visible.
TEST_F(SemioCreatorWindowTest, ANarrowWindowKeepsItsSidePanelInside)
{
    TfrmSemioCreatorWorkSpace& window = Open(*FPage);
    window.show();
    window.resize(800, 600);
    QApplication::processEvents();
    EXPECT_EQ(window.width(), 800);
    QWidget& panel = window.SidePanel();
    EXPECT_TRUE(panel.isVisible());
    const QRect inWindow(panel.mapTo(&window, QPoint(0, 0)), panel.size());
    EXPECT_LE(inWindow.right(), window.width()) << inWindow.right();
    EXPECT_GE(panel.width(), panel.minimumWidth());
    window.close();
}

// The eight fill orders share the caption "Fill Empty": only their pictures tell them apart.
TEST_F(SemioCreatorWindowTest, TheFillOrdersShowDifferentPictures)
{
    TfrmSemioCreatorWorkSpace& window = Open(*FPage);
    auto* box = window.findChild<QComboBox*>(u"pnlInsertAction"_s);
    ASSERT_NE(box, nullptr);
    QSet<QString> pictures;
    int fillOrders = 0;
    for (int i = 0; i < box->count(); ++i) {
        const auto action = TInsertAction(box->itemData(i).toInt());
        if (action == iaInsert || action == iaOverwrite)
            continue;
        ++fillOrders;
        const QImage picture = box->itemIcon(i).pixmap(24, 24).toImage();
        ASSERT_FALSE(picture.isNull()) << i;
        pictures.insert(QString::fromLatin1(
            QByteArray(reinterpret_cast<const char*>(picture.constBits()), picture.sizeInBytes())
                .toBase64()));
    }
    EXPECT_EQ(fillOrders, 8);
    EXPECT_EQ(pictures.size(), 8);
    window.close();
}

} // namespace

// "Full page" fits the whole page into the view and "Page width" its width, and both follow
// the window's size; a percentage stays when the window changes.
TEST_F(SemioCreatorWindowTest, FittedZoomsFitThePageAndFollowTheWindow)
{
    TfrmSemioCreatorWorkSpace& window = Open(*FPage);
    window.show();
    window.resize(640, 480);
    QApplication::processEvents();
    auto* zoom = window.findChild<QComboBox*>(u"cbZoom"_s);
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->currentText(), u"100%"_s);
    EXPECT_EQ(zoom->itemText(0), u"Full page"_s);
    EXPECT_EQ(zoom->itemText(1), u"Page width"_s);
    auto* scroll = window.findChild<QScrollArea*>(u"pnlMain"_s);
    ASSERT_NE(scroll, nullptr);
    const QSize workspace(
        window.SemioPageHelper().WorkspaceSizeX(), window.SemioPageHelper().WorkspaceSizeY());

    window.SetZoomChoice(TfrmSemioCreatorWorkSpace::ZoomFullPage);
    QApplication::processEvents();
    const auto fits = [&] {
        const QSize client = scroll->viewport()->size();
        return window.View().width() <= client.width() && window.View().height() <= client.height();
    };
    EXPECT_TRUE(fits());
    EXPECT_LT(window.Zoom(), 1.0);
    const double small = window.Zoom();
    window.resize(790, 590);
    QApplication::processEvents();
    EXPECT_GT(window.Zoom(), small) << scroll->viewport()->height();
    EXPECT_TRUE(fits());

    window.SetZoomChoice(TfrmSemioCreatorWorkSpace::ZoomPageWidth);
    QApplication::processEvents();
    EXPECT_NEAR(window.View().width(), scroll->maximumViewportSize().width() - 30, 1);
    EXPECT_NEAR(window.Zoom(), double(window.View().width()) / workspace.width(), 0.01);

    window.SetZoomChoice(50);
    window.resize(700, 500);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(window.Zoom(), 0.5);
    window.close();
}

// A drawing with a block this program cannot read opens with a message naming what was
// skipped, once (an undo step reads it again silently), and a save writes the block back as
// it was read.
TEST_F(SemioCreatorWindowTest, UnreadBlocksAreReportedOnceAndKeptThroughASave)
{
    const QByteArray unknown = "[TDrawObjFromLater]\nAlpha=1\nBeta=two words\n\n";
    {
        TLayerCollection layers;
        layers.Add<TDrawObjRectangle>();
        FPage->SetPageMem(StoreOf(layers) + unknown);
    }
    QStringList messages;
    SemioCreatorWindowServices().ShowMessage = [&](const QString& text) { messages.append(text); };
    TfrmSemioCreatorWorkSpace& window = Open(*FPage);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(u"Morning"_s)) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(u"TDrawObjFromLater"_s)) << messages[0].toStdString();
    EXPECT_TRUE(ClassesOf(window).contains(u"TDrawObjRectangle"_s));

    window.show();
    window.StartSnapshot();
    window.AddAction(TAddAction::Star)->trigger();
    Drag(window, QPointF(50, 50), QPointF(250, 200));
    window.Undo();
    window.Redo();
    EXPECT_EQ(messages.size(), 1);

    window.SaveToPage(*FPage, false);
    EXPECT_TRUE(FPage->PageMem().contains(unknown));
    EXPECT_TRUE(ClassesOf(window).contains(u"TDrawObjStar"_s));
    window.close();
    TfrmSemioCreatorWorkSpace& again = Open(*FPage);
    QByteArray reread;
    again.SaveToStream(reread);
    EXPECT_TRUE(reread.contains(unknown));
    again.close();
}

// The shape buttons show the look a new shape gets: the default fill, also after the
// defaults changed.
TEST_F(SemioCreatorWindowTest, ShapeButtonsShowTheDefaultLookOfNewShapes)
{
    TfrmSemioCreatorWorkSpace& window = Open(*FPage);
    window.show();
    const auto buttonCentre = [&window] {
        return window.AddAction(TAddAction::Rect)->icon().pixmap(40, 40).toImage().pixel(20, 20);
    };
    window.AddAction(TAddAction::Rect)->trigger();
    Drag(window, QPointF(50, 50), QPointF(250, 200));
    TDrawObjLayerBase* rectangle = window.DrawObjects().back();
    ASSERT_NE(rectangle, nullptr);
    const TBitmap32& drawn = rectangle->Bitmap();
    const TColor32 inside = drawn.Pixel(drawn.Width() / 2, drawn.Height() / 2);
    EXPECT_TRUE(NearColor(TColor32 { buttonCentre() }, inside, 8))
        << std::hex << buttonCentre() << " " << Raw(inside);

    window.DefaultValues().SetFillColors(TArrayOfColor32 { TColor32 { 0xFF00A000u } });
    window.SaveDefaults();
    EXPECT_TRUE(NearColor(TColor32 { buttonCentre() }, TColor32 { 0xFF00A000u }, 8))
        << std::hex << buttonCentre();
    window.close();
}

// A page opens by painting the objects that show; an object further down keeps no picture
// until it comes into view, and is then painted and seen where the view shows it.
TEST_F(SemioCreatorWindowTest, ObjectsArePaintedWhenTheyComeIntoView)
{
    // The side panel's preview keeps its pace by a clock that has always moved on a whole
    // interval: it renders at the next idle moment, however slowly the machine runs.
    std::int64_t previewNow = 0;
    SemioCreatorWindowServices().PreviewClock
        = [&previewNow] { return previewNow += TPreviewPace::IntervalMs; };
    const auto realClock = qScopeGuard([] { SemioCreatorWindowServices().PreviewClock = {}; });
    const struct
    {
        const char* how;
        std::function<void(TfrmSemioCreatorWorkSpace&, QScrollArea&)> bringIntoView;
    } cases[] = {
        { "scrolled to the bottom",
            [](TfrmSemioCreatorWorkSpace&, QScrollArea& scroll) {
                scroll.verticalScrollBar()->setValue(scroll.verticalScrollBar()->maximum());
            } },
        { "the whole page zoomed into the window",
            [](TfrmSemioCreatorWorkSpace& window, QScrollArea&) {
                window.SetZoomChoice(TfrmSemioCreatorWorkSpace::ZoomFullPage);
            } },
    };
    // A page of two frames as the store gives it: a red one at the top, a blue one near the
    // bottom of the A5 paper (1050 pixels high).
    const auto twoFrames = [] {
        auto page = NewPage();
        TSemioPageHelperImage helper;
        const std::pair<QRectF, TColor32> frames[] = { { QRectF(20, 20, 120, 80), clRed32 },
            { QRectF(20, 900, 120, 80), TColor32 { 0xFF0000FFu } } };
        for (const auto& [rect, colour] : frames) {
            auto& frame = helper.Layers().Add<TDrawObjRectangle>();
            frame.Position(rect, 0);
            frame.SetFillColors({ colour });
        }
        helper.SaveSemioPageFromImage(*page);
        page->SetChanged(false);
        return page;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        FPage = twoFrames();
        TfrmSemioCreatorWorkSpace& window = Open(*FPage);
        window.SetZoomChoice(100);
        window.resize(640, 480);
        window.show();
        // The view's own pass before painting; the side panel's preview, which renders the
        // whole page at its own size, waits for the event loop.
        window.View().PrepareToPaint();
        auto* scroll = window.findChild<QScrollArea*>(u"pnlMain"_s);
        ASSERT_NE(scroll, nullptr);
        const std::vector<TDrawObjLayerBase*> objects = window.DrawObjects();
        ASSERT_GE(objects.size(), 2u); // the two frames last
        TDrawObjLayerBase& top = *objects[objects.size() - 2];
        TDrawObjLayerBase& low = *objects.back();
        const auto shownColour = [&](const TDrawObjLayerBase& object) {
            const QImage shot = scroll->viewport()->grab().toImage();
            const QPoint centre = window.View().mapTo(scroll->viewport(),
                window.Layers().LayerToViewport(object.Location().center()).toPoint());
            return shot.rect().contains(centre) ? shot.pixelColor(centre) : QColor();
        };

        EXPECT_EQ(shownColour(top).name(), u"#ff0000"_s);
        EXPECT_GT(top.PictureBytes(), 0);
        EXPECT_FALSE(shownColour(low).isValid()); // out of the window
        EXPECT_EQ(low.PictureBytes(), 0);
        // The side panel's preview draws the whole page at its own small size; the frame out
        // of view is in it, yet still keeps no picture of its own.
        TSemioCreatorSidePanel& panel = InstallCreatorEditing(window).SidePanel();
        const int before = panel.PreviewRenderings();
        panel.PreviewDue();
        for (int round = 0; round < 10 && panel.PreviewRenderings() == before; ++round)
            QCoreApplication::processEvents();
        ASSERT_GT(panel.PreviewRenderings(), before);
        const QImage preview = panel.imgPreview->pixmap().toImage();
        int blue = 0;
        for (int y = 0; y < preview.height(); ++y)
            for (int x = 0; x < preview.width(); ++x)
                blue += preview.pixelColor(x, y).name() == u"#0000ff"_s ? 1 : 0;
        EXPECT_GT(blue, 0);
        EXPECT_EQ(low.PictureBytes(), 0);

        c.bringIntoView(window, *scroll);
        EXPECT_EQ(shownColour(low).name(), u"#0000ff"_s);
        EXPECT_GT(low.PictureBytes(), 0);
        window.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

namespace {

// An undo step gives the page back exactly, pictures included, and takes every picture whose
// data did not change as the step kept it instead of decoding it again.
TEST_F(SemioCreatorWindowTest, UndoAndRedoGiveBackUnchangedPicturesWithoutDecodingThem)
{
    TfrmSemioCreatorWorkSpace& window = Open(*FPage);
    window.show();
    for (const std::uint32_t seed : { 1u, 2u }) {
        auto& graphic = window.Layers().Add<TDrawObjGraphic>();
        graphic.SetPicture(Noise(64, seed));
        graphic.Position(QRectF(100 * seed, 100, 80, 80), 0);
        window.SetObjectEvents(graphic);
    }
    window.TakeSnapshot();
    QByteArray withPictures;
    window.SaveToStream(withPictures);
    window.AddFrame(QRectF(300, 300, 50, 50));
    window.TakeSnapshot();
    QByteArray withFrame;
    window.SaveToStream(withFrame);
    const auto pictures = [&window] {
        std::vector<QImage> images;
        for (TDrawObjLayerBase* object : window.DrawObjects())
            if (auto* graphic = dynamic_cast<TDrawObjGraphic*>(object);
                graphic && !dynamic_cast<TDrawObjectMetaData*>(object))
                images.push_back(graphic->Pic().Image());
        return images;
    };
    const std::vector<QImage> expected { Noise(64, 1).Image(), Noise(64, 2).Image() };

    const int reuses = window.PictureBlocks().PictureReuses();
    window.Undo();
    QByteArray undone;
    window.SaveToStream(undone);
    EXPECT_EQ(undone, withPictures);
    EXPECT_EQ(pictures(), expected);
    EXPECT_EQ(window.PictureBlocks().PictureReuses(), reuses + 2);
    // The page itself holds the whole drawing, pictures written out.
    EXPECT_EQ(FPage->PageMem(), withPictures);

    window.Redo();
    QByteArray redone;
    window.SaveToStream(redone);
    EXPECT_EQ(redone, withFrame);
    EXPECT_EQ(pictures(), expected);
    EXPECT_EQ(window.PictureBlocks().PictureReuses(), reuses + 4);
    FPage->SetChanged(false);
    window.close();
}

} // namespace

namespace {

// Typing a page name and leaving the edit (Tab, Return) keeps the toolbar where it is: its first
// buttons stay in sight, also in a window too narrow for the whole toolbar.
TEST_F(SemioCreatorWindowTest, TypingAPageNameKeepsTheFirstToolbarButtonsInSight)
{
    TfrmSemioCreatorWorkSpace& window = Open(*FPage);
    window.show();
    window.resize(900, 650);
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
    auto* area = window.findChild<QScrollArea*>(u"pnlToolbarArea"_s);
    ASSERT_NE(area, nullptr);
    auto* name = window.findChild<QLineEdit*>(u"edtSemioName"_s);
    ASSERT_NE(name, nullptr);
    QWidget* first = window.findChild<QWidget*>(u"btnactAddRect"_s);
    ASSERT_NE(first, nullptr);
    const auto firstInSight = [&] {
        const QRect shown(first->mapTo(area->viewport(), QPoint(0, 0)), first->size());
        return area->viewport()->rect().contains(shown);
    };
    ASSERT_TRUE(firstInSight());
    for (const Qt::Key leave : { Qt::Key_Tab, Qt::Key_Return }) {
        SCOPED_TRACE(int(leave));
        QTest::mouseClick(name, Qt::LeftButton);
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, u"A morning walk to the farm"_s);
        QTest::keyClick(name, leave);
        QApplication::processEvents();
        EXPECT_TRUE(firstInSight()) << area->horizontalScrollBar()->value();
    }
    EXPECT_EQ(window.SemioName(), u"A morning walk to the farm"_s);
    FPage->SetChanged(false);
    window.close();
}

} // namespace

namespace {

// Without database saving an imported page is kept in its package file and opens in the
// creator at once: unchanged, since nothing of it was edited after the import.
TEST_F(SemioCreatorWindowTest, AnImportedPageOpensUnchanged)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"walk.oxzip"_s);
    SetSheetPackagePageFactory(SemioPageFactory());
    {
        TfrmSemioCreatorWorkSpace& window = Open(*FPage);
        window.show();
        window.AddAction(TAddAction::Rect)->trigger();
        Drag(window, QPointF(50, 50), QPointF(250, 200));
        auto& graphic = window.Layers().Add<TDrawObjGraphic>();
        graphic.SetPicture(Noise(32, 7));
        graphic.Position(QRectF(300, 300, 64, 64), 0);
        window.SetObjectEvents(graphic);
        window.TakeSnapshot();
        FPage->FlushEditor(true);
        TSemioExportImport package;
        package.Add(*FPage);
        package.Save(file, false);
        FPage->SetChanged(false);
        window.close();
    }
    SheetServices().AllowDatabaseSave = [] { return false; };
    std::vector<std::unique_ptr<TSheetBase>> added;
    SheetServices().AddSheet
        = [&added](std::unique_ptr<TSheetBase> sheet) { added.push_back(std::move(sheet)); };
    const auto restore = qScopeGuard([] {
        SheetServices().AllowDatabaseSave = {};
        SheetServices().AddSheet = {};
        SetSheetPackagePageFactory({});
    });
    ASSERT_EQ(ImportSheets(file, nullptr), 1);
    ASSERT_EQ(added.size(), 1u);
    auto* page = dynamic_cast<TSemioPage*>(added.front().get());
    ASSERT_NE(page, nullptr);
    auto* window = dynamic_cast<TfrmSemioCreatorWorkSpace*>(page->Editor());
    ASSERT_NE(window, nullptr);
    QApplication::processEvents();
    (void)window->grab();
    QApplication::processEvents();
    EXPECT_FALSE(page->Changed());
    EXPECT_FALSE(window->windowTitle().contains(u'*')) << window->windowTitle().toStdString();
    // An edit marks it.
    window->AddFrame(QRectF(400, 50, 40, 40));
    window->TakeSnapshot();
    EXPECT_TRUE(page->Changed());
    page->SetChanged(false);
    window->close();
}

} // namespace

namespace {

// A picture whose data cannot be read stays in the page through every opening and saving in
// the creator, and its object does not move.
TEST_F(SemioCreatorWindowTest, AnUnreadablePictureStaysWhereItIsThroughSaves)
{
    const QByteArray block = "  789C4B4C4A0600024D0127\n";
    QByteArray drawing;
    {
        TLayerCollection layers;
        auto& graphic = layers.Add<TDrawObjGraphic>();
        graphic.SetPicture(TBitmap32(50, 30, clRed32));
        graphic.Position(QRectF(98, 98, 101, 61), 0);
        SaveDrawObjectsToStream(layers, drawing);
        const qsizetype from = drawing.indexOf("PictureData={\n") + 14;
        drawing.replace(from, drawing.indexOf("}\n", from) - from, block);
    }
    FPage->SetPageMem(drawing);
    std::optional<TArrayOfFloatPoint> place;
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        TfrmSemioCreatorWorkSpace& window = Open(*FPage);
        window.show();
        QApplication::processEvents();
        (void)window.grab();
        TDrawObjGraphic* graphic = nullptr;
        for (TDrawObjLayerBase* object : window.DrawObjects())
            if (!dynamic_cast<TDrawObjectMetaData*>(object))
                graphic = dynamic_cast<TDrawObjGraphic*>(object);
        ASSERT_NE(graphic, nullptr);
        if (!place)
            place = graphic->ControlBtnsAsFloat();
        EXPECT_EQ(graphic->ControlBtnsAsFloat(), *place);
        window.SaveToPage(*FPage, true);
        const QByteArray kept = QByteArray("PictureData={\n") + block + "}\n";
        EXPECT_TRUE(FPage->PageMem().contains(kept));
        FPage->SetChanged(false);
        window.close();
    }
}

// Picture data this program cannot read, and blocks it does not know, come back as they were
// read after an undo and a redo, whatever their lines look like: an undo step names the
// pictures it keeps by lines of its own, and no kept line passes for one of them.
TEST_F(SemioCreatorWindowTest, KeptLinesComeBackAsTheyWereReadAfterUndoAndRedo)
{
    struct TCase
    {
        const char* Name;
        QByteArray Kept;
    };
    const TCase cases[] = {
        { "the form of a step's first picture", "  *0\n" },
        { "the form of a picture the step does not hold", "  *7\n" },
        { "a star doubled", "  **0\n" },
        { "a star alone", "  *\n" },
        { "that form among picture lines", "  789C4B\n  *0\n" },
    };
    QStringList messages;
    SemioCreatorWindowServices().ShowMessage = [&](const QString& text) { messages.append(text); };
    const QImage picture = Noise(24, 5).Image();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray drawing;
        {
            TLayerCollection layers;
            auto& shown = layers.Add<TDrawObjGraphic>();
            shown.SetPicture(Noise(24, 5));
            shown.Position(QRectF(20, 20, 60, 60), 0);
            layers.Add<TDrawObjGraphic>().Position(QRectF(120, 20, 60, 60), 0);
            SaveDrawObjectsToStream(layers, drawing);
            const qsizetype at = drawing.indexOf("PictureData=\n");
            ASSERT_GE(at, 0);
            drawing.replace(at, 13, QByteArray("PictureData={\n" + c.Kept + "}\n"));
        }
        const QByteArray unknown = QByteArray("[TDrawObjFromLater]\nAlpha=1\n" + c.Kept + "\n");
        FPage->SetPageMem(drawing + unknown);
        TfrmSemioCreatorWorkSpace& window = Open(*FPage);
        window.show();
        window.StartSnapshot();
        window.AddAction(TAddAction::Star)->trigger();
        Drag(window, QPointF(50, 100), QPointF(150, 180));
        const auto expectKept = [&](const char* when) {
            SCOPED_TRACE(when);
            std::vector<TDrawObjGraphic*> graphics;
            for (TDrawObjLayerBase* object : window.DrawObjects())
                if (!dynamic_cast<TDrawObjectMetaData*>(object))
                    if (auto* graphic = dynamic_cast<TDrawObjGraphic*>(object))
                        graphics.push_back(graphic);
            ASSERT_EQ(graphics.size(), 2U);
            EXPECT_EQ(graphics[0]->StorePicture()->Image(), picture);
            EXPECT_TRUE(graphics[1]->StorePicture()->Empty());
            EXPECT_EQ(graphics[1]->UnreadPictureData(), c.Kept);
            window.SaveToPage(*FPage, false);
            const QByteArray saved = FPage->PageMem();
            EXPECT_TRUE(saved.contains(QByteArray("PictureData={\n" + c.Kept + "}\n")))
                << saved.toStdString();
            EXPECT_TRUE(saved.contains(unknown)) << saved.toStdString();
        };
        window.Undo();
        expectKept("undone");
        EXPECT_FALSE(ClassesOf(window).contains(u"TDrawObjStar"_s));
        window.Redo();
        expectKept("redone");
        EXPECT_TRUE(ClassesOf(window).contains(u"TDrawObjStar"_s));
        FPage->SetChanged(false);
        window.close();
        QApplication::processEvents();
    }
}

} // namespace

namespace {

// The pixels of a picture that carry ink: opaque and not near white.
bool IsInk(const QColor& c)
{
    return c.alpha() > 128 && (255 - c.red()) + (255 - c.green()) + (255 - c.blue()) > 90;
}

// The runs of rows inside box that hold ink, top down: the printed lines of a text.
std::vector<std::pair<int, int>> InkBands(const QImage& picture, const QRect& box)
{
    std::vector<std::pair<int, int>> bands;
    const QRect r = box.intersected(picture.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        bool ink = false;
        for (int x = r.left(); x <= r.right() && !ink; ++x)
            ink = IsInk(picture.pixelColor(x, y));
        if (!ink)
            continue;
        if (!bands.empty() && bands.back().second == y - 1)
            bands.back().second = y;
        else
            bands.emplace_back(y, y);
    }
    return bands;
}

// The bounds of the ink inside box.
QRect InkBounds(const QImage& picture, const QRect& box)
{
    QRect bounds;
    const QRect r = box.intersected(picture.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (IsInk(picture.pixelColor(x, y)))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

QImage PageImage(TfrmSemioCreatorWorkSpace& window)
{
    return QImage::fromData(window.GetWorkspacePNG()).convertToFormat(QImage::Format_ARGB32);
}

// The page as its print draws it: read from the stored page.
QImage PrintedPage(TSemioPage& page)
{
    TSemioPageHelperImage helper;
    EXPECT_TRUE(helper.LoadSemioPageIntoImage(page));
    return QImage::fromData(helper.GetAsPNG()).convertToFormat(QImage::Format_ARGB32);
}

// Clicks the page at a point, as the user places an object of the chosen tool.
void ClickAt(TfrmSemioCreatorWorkSpace& window, QPointF at)
{
    TLayerView& view = window.View();
    const QPoint p = view.Layers().LayerToViewport(at).toPoint();
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, p);
}

// The pixels in which two pictures of a page differ clearly (all of them when their sizes do).
int DifferingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    int differ = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differ += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 64;
    return differ;
}

// The line objects of a window (title and copyright), back to front.
std::vector<TDrawObjTextCopyright*> PageLines(const TfrmSemioCreatorWorkSpace& window)
{
    std::vector<TDrawObjTextCopyright*> lines;
    for (TDrawObjLayerBase* object : window.DrawObjects())
        if (auto* line = dynamic_cast<TDrawObjTextCopyright*>(object))
            lines.push_back(line);
    return lines;
}

} // namespace

// The face chosen in the Properties dialog of a Title or Copyright object stays: in the editor,
// through Undo and Redo, in the stored page, on reopening and in print.
TEST_F(SemioCreatorWindowTest, TitleAndCopyrightKeepTheFontChosenInTheirDialog)
{
    const QString serif = u"DejaVu Serif"_s;
    for (const TAddAction action : { TAddAction::Title, TAddAction::Copyright }) {
        SCOPED_TRACE(AddActionInfo(action).Caption);
        std::unique_ptr<TSemioPage> page = NewPage(u"Week plan"_s);
        TfrmSemioCreatorWorkSpace& window = Open(*page);
        window.show();
        window.StartSnapshot();
        window.AddAction(action)->trigger();
        Drag(window, QPointF(60, 60), QPointF(680, 160));
        ASSERT_EQ(PageLines(window).size(), 1U);
        TDrawObjTextCopyright& line = *PageLines(window).front();
        EXPECT_TRUE(line.FontName().isEmpty());
        const QImage plain = PageImage(window);
        // Without a chosen face none is written, and the line reads back in its font, as
        // pages stored before faces were kept do.
        QByteArray unchosen;
        window.SaveToStream(unchosen);
        EXPECT_FALSE(unchosen.contains("FontName"));

        window.SelectLayer(line);
        Q_EMIT window.PopupMenu().aboutToShow();
        int shown = 0;
        {
            TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
                ++shown;
                auto* font = dialog.findChild<QFontComboBox*>(u"cbFont"_s);
                ASSERT_NE(font, nullptr);
                font->setCurrentFont(QFont(serif));
                dialog.findChild<QPushButton*>(u"btnOk"_s)->click();
            }));
            window.findChild<QAction*>(u"mniPUProperties"_s)->trigger();
        }
        ASSERT_EQ(shown, 1);
        ASSERT_EQ(PageLines(window).size(), 1U);
        EXPECT_EQ(PageLines(window).front()->FontName(), serif);
        const QImage chosen = PageImage(window);
        EXPECT_NE(chosen, plain) << "the editor shows the chosen face";

        // The choice is one undo step.
        window.Undo();
        ASSERT_EQ(PageLines(window).size(), 1U);
        EXPECT_TRUE(PageLines(window).front()->FontName().isEmpty());
        EXPECT_EQ(PageImage(window), plain);
        window.Redo();
        ASSERT_EQ(PageLines(window).size(), 1U);
        EXPECT_EQ(PageLines(window).front()->FontName(), serif) << "after Undo and Redo";
        EXPECT_EQ(PageImage(window), chosen);

        window.SaveToPage(*page, true);
        window.close();
        EXPECT_EQ(PrintedPage(*page), chosen) << "the print draws the chosen face";
        TfrmSemioCreatorWorkSpace& again = Open(*page);
        ASSERT_EQ(PageLines(again).size(), 1U);
        EXPECT_EQ(PageLines(again).front()->FontName(), serif) << "after reopening";
        EXPECT_EQ(PageImage(again), chosen);
        again.close();
    }
}

// A Copyright object placed with a click is as wide as its line with the letters of a sheet's
// credit, within the page; a credit longer than the page breaks between words into lines of
// those letters, never inside an address.
TEST_F(SemioCreatorWindowTest, ANewCopyrightIsReadableAtTheSheetsCreditSize)
{
    const QString address = u"https://www.ordanix.org)"_s;
    struct Case
    {
        const char* Name;
        QString Custom;
        QPointF Click;
        int Lines;
    };
    const Case cases[] = {
        { "the program's credit", QString(), QPointF(100, 400), 1 },
        { "near the page's right edge", QString(), QPointF(700, 400), 1 },
        { "longer than the page",
            u"Semios: OpenMoji (CC BY-SA 4.0, https://openmoji.org), ARASAAC (CC BY-NC-SA 4.0, "
            "https://arasaac.org), Mulberry (CC BY-SA 2.0 UK, https://mulberrysymbols.org), "
            "photos by Anna Berg and class 3b"_s,
            QPointF(100, 400), 2 },
    };
    const double em = PageCreditPoints * PageWorkspacePixelsPerPoint;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TSemioPage> page = NewPage();
        TfrmSemioCreatorWorkSpace& window = Open(*page);
        window.show();
        window.SetCustomCopyright(c.Custom);
        window.AddAction(TAddAction::Copyright)->trigger();
        ClickAt(window, c.Click);
        ASSERT_EQ(PageLines(window).size(), 1U);
        const TDrawObjTextCopyright& credit = *PageLines(window).front();
        const QRectF box = credit.Location();
        const QSize paper(
            window.SemioPageHelper().WorkspaceSizeX(), window.SemioPageHelper().WorkspaceSizeY());
        EXPECT_TRUE(QRectF(QPointF(0, 0), QSizeF(paper)).contains(box))
            << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();

        window.SaveToPage(*page, true);
        const QImage printed = PrintedPage(*page);
        const std::vector<std::pair<int, int>> bands = InkBands(printed, box.toAlignedRect());
        ASSERT_EQ(int(bands.size()), c.Lines);
        for (const auto& [top, bottom] : bands) {
            // A line's ink, from the capitals' tops to the parentheses' feet, is about an em.
            const int height = bottom - top + 1;
            EXPECT_GE(height, 0.75 * em) << "letters of a sheet's credit";
            EXPECT_LE(height, 1.5 * em);
        }
        const QRect ink = InkBounds(printed, box.toAlignedRect());
        EXPECT_GE(ink.width(), 0.6 * box.width()) << "the box is as wide as its line";
        window.close();
    }
}

// A Copyright box narrower than its line breaks it between words, never inside an address,
// into the lines that show its letters largest.
TEST_F(SemioCreatorWindowTest, ANarrowCopyrightBreaksBetweenWordsOnly)
{
    struct Case
    {
        const char* Name;
        QPointF From;
        QPointF To;
    };
    const Case cases[] = {
        { "a square box", QPointF(100, 100), QPointF(200, 200) },
        { "a tall narrow box", QPointF(100, 100), QPointF(220, 500) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TSemioPage> page = NewPage();
        TfrmSemioCreatorWorkSpace& window = Open(*page);
        window.show();
        window.SetCustomCopyright(u"Semios: OpenMoji (CC BY-SA 4.0, https://openmoji.org)"_s);
        window.AddAction(TAddAction::Copyright)->trigger();
        Drag(window, c.From, c.To);
        ASSERT_EQ(PageLines(window).size(), 1U);
        const QRect box = PageLines(window).front()->Location().toAlignedRect();
        const QImage printed = PageImage(window);
        const auto bands = InkBands(printed, box);
        ASSERT_GE(bands.size(), 2U);
        // The printed lines are the credit's words in order, broken at blanks only, and an
        // address stands whole on one line.
        const TDrawObjTextCopyright& credit = *PageLines(window).front();
        const QStringList lines = credit.Lines();
        // (Lines whose ink touches print as one band.)
        EXPECT_GE(int(lines.size()), int(bands.size()));
        EXPECT_EQ(lines.join(u' '), credit.GetText());
        for (const QString& address :
            { u"https://openmoji.org)"_s, u"(https://www.ordanix.org)"_s })
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                [&](const QString& line) { return line.contains(address); }))
                << address.toStdString() << " in " << lines.join(u'|').toStdString();
        // The letters are larger than one unbroken line would show them in the box.
        QFont face(credit.Font().Name());
        face.setPixelSize(100);
        const QRectF unbroken = QFontMetricsF(face).tightBoundingRect(credit.GetText());
        const double oneLine = box.width() * unbroken.height() / unbroken.width();
        EXPECT_GT(bands.front().second - bands.front().first + 1, 1.5 * oneLine);
        window.close();
    }
}

// However many words a credit has (a long custom line and the libraries' credits), a new
// Copyright object holds every one of them within the page, each word free to start a line; a
// small box shows it in lines of about its shape, never in one unbroken line.
TEST_F(SemioCreatorWindowTest, ACreditOfAnyLengthBreaksBetweenAllItsWordsWithinThePage)
{
    for (const int count : { 130, 200, 400, 2000 }) {
        SCOPED_TRACE(count);
        QStringList words;
        for (int i = 0; i < count; ++i)
            words << (i % 7 == 3 ? u"(CC-BY-%1)"_s.arg(i) : u"credit%1"_s.arg(i));
        std::unique_ptr<TSemioPage> page = NewPage();
        TfrmSemioCreatorWorkSpace& window = Open(*page);
        window.show();
        window.SetCustomCopyright(words.join(u' '));
        window.AddAction(TAddAction::Copyright)->trigger();
        ClickAt(window, QPointF(100, 400));
        ASSERT_EQ(PageLines(window).size(), 1U);
        TDrawObjTextCopyright& credit = *PageLines(window).front();
        const QRectF box = credit.Location();
        const QRectF paper(QPointF(0, 0),
            QSizeF(window.SemioPageHelper().WorkspaceSizeX(),
                window.SemioPageHelper().WorkspaceSizeY()));
        EXPECT_TRUE(paper.contains(box))
            << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
        // Every word is there, in order, and the words of the custom line start lines too.
        QStringList lines = credit.Lines();
        EXPECT_EQ(lines.join(u' '), credit.GetText().simplified());
        EXPECT_TRUE(credit.GetText().contains(words.join(u' ')));
        EXPECT_GT(lines.size(), 2);
        // Printed, the ink stays inside the box.
        window.SaveToPage(*page, true);
        const QImage printed = PrintedPage(*page);
        const QRect around = box.toAlignedRect().adjusted(-30, -30, 30, 30);
        const QRect ink = InkBounds(printed, around);
        EXPECT_TRUE(box.toAlignedRect().adjusted(-2, -2, 2, 2).contains(ink))
            << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();

        // A 300 x 100 box: lines of about its shape, the longest far shorter than the whole.
        credit.Position(QRectF(100, 100, 300, 100), 0);
        lines = credit.Lines();
        EXPECT_EQ(lines.join(u' '), credit.GetText().simplified());
        qsizetype longest = 0;
        for (const QString& line : lines)
            longest = std::max(longest, line.size());
        EXPECT_LT(longest, credit.GetText().size() / 4) << "one unbroken line";
        window.close();
    }
}

// A converted page prints its sheet's title ("Morning") under a list title of its own
// ("Morning - (Copy page 1)"). Opened in the window and saved without a change, it prints as
// before and keeps its list title; a name typed in the window renames both.
TEST_F(SemioCreatorWindowTest, OpeningAndSavingAPageKeepsTheTitleItPrints)
{
    const QString listTitle = u"Morning - (Copy page 1)"_s;
    std::unique_ptr<TSemioPage> page = NewPage(listTitle);
    {
        TSemioPageHelperImage helper;
        TDrawObjectMetaData& meta = helper.GetDrawObjectMetaData();
        meta.SetPaperType(pA5);
        meta.SetDisplayName(u"Morning"_s);
        helper.UpdateWorkspaceSize();
        auto& title = helper.Layers().Add<TDrawObjTextTitle>();
        title.Position(QRectF(40, 40, 600, 100), 0);
        helper.SaveSemioPageFromImage(*page);
        page->SetTitle(listTitle);
        page->SetChanged(false);
    }
    const QImage before = PrintedPage(*page);
    ASSERT_FALSE(before.isNull());
    {
        TfrmSemioCreatorWorkSpace& window = Open(*page);
        window.show();
        QApplication::processEvents();
        // The window shows the title the page prints.
        EXPECT_EQ(DifferingPixels(PageImage(window), before), 0);
        window.SaveToPage(*page, true);
        window.close();
        QApplication::processEvents();
    }
    EXPECT_EQ(page->Title(), listTitle);
    const QImage after = PrintedPage(*page);
    EXPECT_EQ(DifferingPixels(after, before), 0) << "the printed title changed";
    if (const QString keep = qEnvironmentVariable("ORDANIX_KEEP_OUTPUT"); !keep.isEmpty()) {
        before.save(keep + u"/title-before.png"_s);
        after.save(keep + u"/title-after.png"_s);
    }

    // Renamed in the window: the list and the print take the new name.
    TfrmSemioCreatorWorkSpace& window = Open(*page);
    window.show();
    auto* name = window.findChild<QLineEdit*>(u"edtSemioName"_s);
    ASSERT_NE(name, nullptr);
    name->selectAll();
    QTest::keyClicks(name, u"Evening"_s);
    window.SaveToPage(*page, true);
    window.close();
    QApplication::processEvents();
    EXPECT_EQ(page->Title(), u"Evening"_s);
    EXPECT_GT(DifferingPixels(PrintedPage(*page), before), 100);
}

// A graphic placed with "Proportional Sizing" ticked keeps its picture's own ratio in any box
// the user drags, on the page and in print; unticked, it fills the dragged box.
TEST_F(SemioCreatorWindowTest, AProportionalGraphicPrintsWithItsPicturesRatio)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(u"circle.png"_s);
    {
        QImage picture(400, 300, QImage::Format_ARGB32);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawEllipse(QPointF(200, 150), 120, 120);
        painter.end();
        ASSERT_TRUE(picture.save(file));
    }
    SemioCreatorWindowServices().ChoosePictureFile = [file](QWidget*) { return file; };
    for (const bool proportional : { true, false }) {
        SCOPED_TRACE(proportional);
        SemioCreatorWindowServices().DefaultProportionalSizing
            = [proportional] { return proportional; };
        std::unique_ptr<TSemioPage> page = NewPage();
        TfrmSemioCreatorWorkSpace& window = Open(*page);
        window.show();
        window.AddAction(TAddAction::Graphic)->trigger();
        // 127 x 142.5 pixels: 25.4 x 28.5 mm.
        Drag(window, QPointF(100, 100), QPointF(227, 242.5));
        auto* graphic = dynamic_cast<TDrawObjGraphic*>(window.DrawObjects().back());
        ASSERT_NE(graphic, nullptr);
        EXPECT_EQ(graphic->ProportionalSizing(), proportional);
        const QRectF box = graphic->Location();
        window.SaveToPage(*page, true);
        window.close();
        const QImage printed = PrintedPage(*page);
        const QRect circle = InkBounds(printed, box.toAlignedRect().adjusted(-2, -2, 2, 2));
        ASSERT_FALSE(circle.isEmpty());
        const double ratio = double(circle.width()) / circle.height();
        if (proportional) {
            EXPECT_NEAR(box.width() / box.height(), 4.0 / 3.0, 0.02) << "the box";
            EXPECT_NEAR(ratio, 1.0, 0.05) << "the printed circle stays round";
            // Within the dragged box, its scale rounded to a whole percent.
            EXPECT_TRUE(QRectF(100, 100, 127, 142.5).adjusted(-4, -4, 4, 4).contains(box))
                << "inside the dragged box: " << box.x() << "," << box.y() << " " << box.width()
                << "x" << box.height();
        } else {
            EXPECT_NEAR(box.width() / box.height(), 127 / 142.5, 0.02);
            EXPECT_LT(ratio, 0.8) << "stretched as the user asked";
        }
    }
}
