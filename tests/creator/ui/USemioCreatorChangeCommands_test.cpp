// The creator's object commands (line length, picture change, layout of a selection) and the
// side panel's background tab (picture, fill points, insertion options) on a real window.

#include "source/creator/ui/USemioCreatorChangeCommands.h"

#include "source/creator/UDrawObjGraphic.h"
#include "source/creator/UDrawObjLines.h"
#include "source/creator/UDrawObjShapes.h"
#include "source/creator/UDrawObjects3.h"
#include "source/creator/UDrawObjectsSemio.h"
#include "source/creator/UPictureBlockCache.h"
#include "source/creator/USemioPageHelper.h"
#include "source/creator/USemioPageSnapshot.h"
#include "source/creator/ui/ULayerView.h"
#include "source/creator/ui/USemioCreatorBackgroundPanel.h"
#include "source/creator/ui/USemioCreatorSemiosUI.h"
#include "source/db/USettings.h"
#include "source/sheets/layout/USemioSheetLayout.h"
#include "tests/creator/ui/CreatorWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Triggers the creator window's object commands and clicks its background panel, then checks the
// page's objects, its byte stream and its undo steps. File choice, clip-art choice, messages and
// the layout dialog are replaced by callbacks, most of which read local variables, so a test can
// change the next answer between two triggers. After an undo the tests fetch objects from the
// window again instead of relying on earlier references. The callbacks are global, and teardown
// clears the layout dialog and the semio services because they may refer to locals of a finished
// test.
class CreatorChangeCommandsTest : public CreatorWindowFixture
{
public:
    void TearDown() override
    {
        CreatorWindowFixture::TearDown();
        SelectionLayoutDialog() = {};
        CreatorSemioServices() = {};
    }
    // Actions are looked up by their object name among the window's descendants, so the name has
    // to match exactly.
    QAction& Command(const char* name)
    {
        auto* action = FWindow->findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(action, nullptr) << name;
        return *action;
    }
    // The size is part of the file name, so asking twice for the same size writes the same file
    // again. The single colour lets a test compare any sampled pixel, however the picture is
    // scaled.
    QString PictureFile(int width, int height)
    {
        const QString file = FDir.filePath(u"%1x%2.png"_s.arg(width).arg(height));
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(Qt::darkGreen);
        image.save(file);
        return file;
    }
    QTemporaryDir FDir;
};

} // namespace

TEST_F(CreatorChangeCommandsTest, LinesGrowAndShrinkByOnePointAndOnlyForOneSelectedLine)
{
    auto& line = FWindow->Layers().Add<TDrawObjLine>();
    const std::vector<QPointF> points { QPointF(50, 50), QPointF(150, 50) };
    line.Position(points);
    FWindow->AddFrame(QRectF(300, 300, 40, 40));
    FWindow->SelectLayer(line);
    // Records the two-point line as the starting state for the undo steps that the commands add.
    FWindow->TakeSnapshot();
    ASSERT_TRUE(Command("actExtendLine").isEnabled());
    Command("actExtendLine").trigger();
    ASSERT_EQ(line.ControlBtnCount(), 3);
    // 50 pixels on in the direction of the last segment.
    EXPECT_NEAR(line.ControlBtnsAsFloat().back().x(), 200, 1);
    Command("actShrinkLine").trigger();
    EXPECT_EQ(line.ControlBtnCount(), 2);
    EXPECT_TRUE(FWindow->CanUndo());
    // Extending and shrinking are separate steps: one undo takes back the shrinking only, which
    // leaves three points.
    FWindow->Undo();
    const auto lines = ObjectsOf<TDrawObjLine>();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.front()->ControlBtnCount(), 3);

    // A frame selected, or two objects: the commands are off and do nothing.
    FWindow->SelectLayer(*ObjectsOf<TDrawObjRectangle>().front());
    EXPECT_FALSE(Command("actExtendLine").isEnabled());
    // The second argument adds the line to the selection, so the frame and the line are now
    // selected together.
    FWindow->SelectLayer(*lines.front(), true);
    EXPECT_FALSE(Command("actExtendLine").isEnabled());
    const QByteArray before = Stream();
    // Calls the command directly, past its disabled action. The unchanged stream shows that the
    // command checks the selection itself and does not depend on the action being off.
    InstallCreatorChangeCommands(*FWindow).ExtendLine();
    EXPECT_EQ(Stream(), before);
}

TEST_F(CreatorChangeCommandsTest, ChangeImageAndClipartReplaceThePictureWithinTheLimit)
{
    // The limit applies to the longer side and the proportions are kept: 400 x 200 becomes 100 x
    // 50, and the 300 x 300 clip art becomes 100 x 100.
    CreatorSemioServices().PictureSizeLimit = [] { return 100; };
    auto& graphic = FWindow->Layers().Add<TDrawObjGraphic>();
    graphic.SetPicture(TBitmap32(20, 20, clWhite32));
    graphic.Position(QRectF(10, 10, 80, 80), 0);
    // Set to true so that the change can be seen: a picture from a file has to switch transparency
    // off, while clip art switches it on again.
    graphic.SetTransparent(true);
    FWindow->SelectLayer(graphic);
    QString chosen = PictureFile(400, 200);
    QStringList messages;
    // Holds the variable by reference, so assigning another path later changes what the next
    // trigger loads.
    SemioCreatorWindowServices().ChoosePictureFile = [&](QWidget*) { return chosen; };
    SemioCreatorWindowServices().ShowMessage = [&](const QString& text) { messages << text; };
    // Whether a command is enabled depends on the callbacks present, so the commands are updated
    // after these are set, and once more below when the clip-art callback is added.
    InstallCreatorChangeCommands(*FWindow).UpdateCommands();
    ASSERT_TRUE(Command("actChangeImage").isEnabled());
    EXPECT_FALSE(Command("actChangeClipart").isEnabled()); // no clip-art browser
    Command("actChangeImage").trigger();
    EXPECT_EQ(graphic.Pic().Size(), QSize(100, 50));
    EXPECT_FALSE(graphic.Transparent());

    // A file that is no picture: a message, the picture stays.
    chosen = FDir.filePath(u"not.png"_s);
    // The file exists and has a picture's extension, so loading fails on its contents and not on a
    // missing file.
    QFile bad(chosen);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("no picture at all");
    bad.close();
    Command("actChangeImage").trigger();
    // Exactly one message: the successful change before it must not have shown any.
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(graphic.Pic().Size(), QSize(100, 50));

    SemioCreatorWindowServices().ChooseClipart
        = [](QWidget*) { return std::optional<TBitmap32>(TBitmap32(300, 300, clBlack32)); };
    InstallCreatorChangeCommands(*FWindow).UpdateCommands();
    Command("actChangeClipart").trigger();
    EXPECT_EQ(graphic.Pic().Size(), QSize(100, 100));
    EXPECT_TRUE(graphic.Transparent());
}

TEST_F(CreatorChangeCommandsTest, ChangeLayoutSelectionArrangesTheSelectedSemiosOnOk)
{
    TSemioCreatorSemiosUI& semios = InstallCreatorSemios(*FWindow);
    std::vector<TDrawObjectsSemio*> placed;
    // The boxes differ in size and in top edge, so an arrangement that did nothing could not pass
    // for an aligned one.
    const QRectF boxes[]
        = { QRectF(20, 30, 100, 100), QRectF(200, 45, 60, 40), QRectF(320, 25, 150, 90) };
    for (const QRectF& box : boxes) {
        TDrawObjectsSemio& semio
            = semios.AddSemio(10, u"s"_s, u"0000000200"_s, QString(), EmptyGuoid);
        semio.Position(box, 0);
        placed.push_back(&semio);
    }
    FWindow->TakeSnapshot();
    // Copies of the places, kept for the comparison after the undo, when the objects themselves
    // may have been replaced.
    std::vector<QRect> locations;
    for (TDrawObjectsSemio* semio : placed)
        locations.push_back(semio->Location().toRect());
    for (TDrawObjectsSemio* semio : placed)
        FWindow->SelectLayer(*semio, true);
    const QByteArray before = Stream();
    bool accept = false;
    QSize shownWorkspace;
    // Takes the place of the dialog. It changes the alignment on both calls and returns the
    // current value of accept, so the first trigger also shows that options altered in a cancelled
    // dialog do not reach the page.
    SelectionLayoutDialog() = [&](QWidget*, TSemioSheetLayoutCalculations& calculations,
                                  QSize workspace) {
        shownWorkspace = workspace;
        calculations.SemioSheetLayoutCalcOptions().SetSemioAlignments({ paSemioSizeUpperLeft });
        return accept;
    };
    Command("actChangeLayoutSelection").trigger();
    EXPECT_EQ(shownWorkspace,
        QSize(FWindow->SemioPageHelper().WorkspaceSizeX(),
            FWindow->SemioPageHelper().WorkspaceSizeY()));
    EXPECT_EQ(Stream(), before); // cancelled

    accept = true;
    Command("actChangeLayoutSelection").trigger();
    // Every item takes the first one's size.
    for (TDrawObjectsSemio* semio : placed)
        EXPECT_EQ(semio->Location().size().toSize(), placed.front()->Location().size().toSize());
    // The second semio started at 60 x 40. Without this line the size comparison would not show
    // that it was really resized.
    EXPECT_NE(placed[1]->Location().size().toSize(), QSize(60, 40));
    FWindow->Undo();
    // The objects come back in the order they were added, so index i matches the saved location i.
    const auto restored = ObjectsOf<TDrawObjectsSemio>();
    ASSERT_EQ(restored.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(restored[i]->Location().toRect(), locations[i]) << i;
}

TEST_F(CreatorChangeCommandsTest, TheBackgroundTabLoadsPicturesAndTakesFillPointsFromClicks)
{
    TSemioCreatorBackgroundPanel& panel = InstallCreatorBackgroundPanel(*FWindow);
    FWindow->SetPaperType(pCustom); // the 500 x 500 semio workspace
    TDrawObjectMetaData& meta = FWindow->SemioPageHelper().GetDrawObjectMetaData();

    // Without a picture a click adds nothing and ends the selection.
    panel.btnAddPoint->click();
    EXPECT_EQ(FWindow->DesignMode(), dmSelectPosition);
    EXPECT_TRUE(panel.btnEndSelection->isVisibleTo(&panel));
    QTest::mouseClick(&FWindow->View(), Qt::LeftButton, {}, View(QPointF(250, 100)).toPoint());
    EXPECT_EQ(FWindow->DesignMode(), dmEdit);
    EXPECT_EQ(meta.BackgroundFillPositions().size(), 1u); // the corner

    // A file that cannot be loaded is reported by the return value; the test goes on to load a
    // real one into the same panel.
    ASSERT_FALSE(panel.LoadBackgroundFile(FDir.filePath(u"missing.png"_s)));
    ASSERT_TRUE(panel.LoadBackgroundFile(PictureFile(1000, 800)));
    EXPECT_EQ(meta.Pic().Size(), QSize(1000, 800));
    panel.btnAddPoint->click();
    QTest::mouseClick(&FWindow->View(), Qt::LeftButton, {}, View(QPointF(250, 100)).toPoint());
    ASSERT_EQ(meta.BackgroundFillPositions().size(), 2u);
    // Fill points are stored in the picture's pixels, not the page's. On the 500 x 500 page with a
    // 1000 x 800 picture, the click at (250, 100) becomes (250 * 1000 / 500, 100 * 800 / 500),
    // which is (500, 160).
    EXPECT_EQ(meta.BackgroundFillPositions().back(), QPoint(500, 160));
    ASSERT_EQ(panel.lstFillPositions->count(), 2);
    EXPECT_EQ(panel.lstFillPositions->item(1)->text(), u"(500,160)"_s);

    // "-" removes the chosen point, "R" leaves the corner only.
    panel.lstFillPositions->setCurrentRow(1);
    panel.btnDeletePoint->click();
    EXPECT_EQ(meta.BackgroundFillPositions().size(), 1u);
    panel.btnAddPoint->click();
    QTest::mouseClick(&FWindow->View(), Qt::LeftButton, {}, View(QPointF(100, 100)).toPoint());
    EXPECT_EQ(meta.BackgroundFillPositions().size(), 2u);
    panel.btnResetPoints->click();
    // The reset takes out the added point but keeps the corner (0, 0), so the list does not become
    // empty.
    EXPECT_EQ(meta.BackgroundFillPositions(), std::vector<QPoint> { QPoint(0, 0) });

    // Undo brings the point back.
    FWindow->Undo();
    EXPECT_EQ(
        FWindow->SemioPageHelper().GetDrawObjectMetaData().BackgroundFillPositions().size(), 2u);

    // The insertion options are the program settings.
    panel.ShowSettings();
    // The choice has to be in the program settings right after the click, with no further
    // confirmation.
    panel.rbInsertAsImage->click();
    EXPECT_EQ(SettingsInstance().GetSemioInsertMode(), TSemioInsertMode::piAsBitmap);
    panel.rbInsertAsSemio->click();
    EXPECT_EQ(SettingsInstance().GetSemioInsertMode(), TSemioInsertMode::piAsSemio);
}

TEST_F(CreatorChangeCommandsTest, UndoStepsOfAPageKeepPicturesOnceAndRestoreThem)
{
    auto& graphic = FWindow->Layers().Add<TDrawObjGraphic>();
    TBitmap32 picture(300, 200, clWhite32);
    // Fills the picture with values that differ strongly from pixel to pixel, so that it takes
    // real space in a snapshot. The top byte stays FF, which keeps each pixel opaque: pixel 0 is
    // FF000000, pixel 1 is FF9E3779.
    for (std::int64_t i = 0; i < picture.PixelCount(); ++i)
        picture.Bits()[i] = 0xFF000000u | std::uint32_t(i * 2654435761u >> 8);
    // The bitmap is moved into the object, so the local one must not be read afterwards.
    graphic.SetPicture(std::move(picture));
    graphic.Position(QRectF(10, 10, 300, 200), 0);
    FWindow->TakeSnapshot();
    const QByteArray withPicture = Stream();
    // Taken before the compact snapshot is made, to show that making it leaves the page's own
    // drawing data as it was.
    const QByteArray stored = FPage->PageMem();

    // Declared before the snapshot that uses it, so it is destroyed after it.
    TPictureBlockCache cache;
    TCompactPageSnapshot compact(*FPage, cache);
    // The page's drawing never holds reference lines.
    EXPECT_EQ(FPage->PageMem(), stored);
    // The full text is the one a plain page snapshot holds.
    TSnapshotSemioPage plain(*FPage);
    EXPECT_EQ(compact.GetAsString(), plain.GetAsString());
    // A second snapshot of the unchanged page, made with the same cache, has to count as equal.
    EXPECT_TRUE(compact.Equals(TCompactPageSnapshot(*FPage, cache)));
    // The compact form has to be smaller although it yields the same full text as the plain one.
    EXPECT_LT(compact.ByteSize(), plain.ByteSize());

    // Undo and redo through the window bring the picture back exactly.
    FWindow->AddFrame(QRectF(400, 400, 50, 50));
    FWindow->TakeSnapshot();
    FWindow->Undo();
    EXPECT_EQ(Stream(), withPicture);
    FWindow->Redo();
    EXPECT_EQ(ObjectsOf<TDrawObjRectangle>().size(), 1u);
    FWindow->Undo();
    EXPECT_EQ(Stream(), withPicture);
}

// "Load Background Image" stretches the picture over the page as it prints: the editor's page
// keeps its paper's size and orientation whatever the picture's shape, the picture covers all
// of it, and the side preview shows the same page.
TEST_F(CreatorChangeCommandsTest, ABackgroundPictureCoversThePageWhichKeepsItsShape)
{
    TSemioCreatorBackgroundPanel& panel = InstallCreatorBackgroundPanel(*FWindow);
    QString chosen;
    SemioCreatorWindowServices().ChoosePictureFile = [&](QWidget*) { return chosen; };
    // The window is shown so that the view gets its real size, which is compared and grabbed
    // below.
    FWindow->show();
    // Square, wide and tall pictures on both orientations: in each case the proportions differ
    // from those of the page, so the picture has to be stretched.
    for (const TPrinterOrientation orientation : { poLandscape, poPortrait })
        for (const QSize shape : { QSize(300, 300), QSize(600, 200), QSize(200, 600) }) {
            SCOPED_TRACE((orientation == poLandscape ? "landscape " : "portrait ")
                + std::to_string(shape.width()) + " x " + std::to_string(shape.height()));
            FWindow->SetPaperType(pA4);
            FWindow->SetPrinterOrientation(orientation);
            FWindow->AddFrame(QRectF(20, 20, 60, 40));
            QApplication::processEvents();
            const TSemioPageHelper& helper = FWindow->SemioPageHelper();
            // The size is copied before the picture is loaded. The helper is only a reference and
            // would show the new values afterwards.
            const QSize page(helper.WorkspaceSizeX(), helper.WorkspaceSizeY());
            // Makes sure that the page really turned; otherwise both orientations could test the
            // same shape.
            ASSERT_EQ(page.width() > page.height(), orientation == poLandscape);
            const QSize view = FWindow->View().size();

            chosen = PictureFile(shape.width(), shape.height());
            panel.btnLoad->click();
            QApplication::processEvents();

            TDrawObjectMetaData& meta = FWindow->SemioPageHelper().GetDrawObjectMetaData();
            // The picture keeps its own pixel size. Only its location on the page is stretched.
            EXPECT_EQ(meta.Pic().Size(), shape);
            EXPECT_EQ(QSize(helper.WorkspaceSizeX(), helper.WorkspaceSizeY()), page);
            const QRectF covered = meta.Location();
            // One pixel of leeway on each side allows for rounding between the picture's and the
            // page's size.
            EXPECT_NEAR(covered.left(), 0, 1);
            EXPECT_NEAR(covered.top(), 0, 1);
            EXPECT_NEAR(covered.right(), page.width(), 1);
            EXPECT_NEAR(covered.bottom(), page.height(), 1);
            EXPECT_EQ(FWindow->View().size(), view);
            // The picture shows at every corner of the editor's page and of the preview.
            const QImage shown = FWindow->View().grab().toImage();
            const TBitmap32 preview = FWindow->RenderWorkspace(1.0);
            ASSERT_EQ(QSize(preview.Width(), preview.Height()), page);
            // Fractions of the width and height, so that the same places can be sampled in the
            // view and in the preview although their sizes may differ. They lie 2 % inside the
            // edges. A picture fitted with its proportions kept would leave some corners bare: 200
            // x 600 on a landscape page would fill only a strip in the middle, where the centre
            // sample alone would still pass.
            for (const QPointF corner : { QPointF(0.02, 0.02), QPointF(0.98, 0.02),
                     QPointF(0.02, 0.98), QPointF(0.98, 0.98), QPointF(0.5, 0.5) }) {
                const QPoint onView(
                    int(corner.x() * shown.width()), int(corner.y() * shown.height()));
                EXPECT_EQ(shown.pixelColor(onView), QColor(Qt::darkGreen))
                    << "view at " << onView.x() << "," << onView.y();
                const QPoint onPage(
                    int(corner.x() * page.width()), int(corner.y() * page.height()));
                EXPECT_EQ(preview.Image().pixelColor(onPage), QColor(Qt::darkGreen))
                    << "preview at " << onPage.x() << "," << onPage.y();
            }
        }
}
