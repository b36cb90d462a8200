// The creator window's object commands: property dialogs by double click, "Properties..." and
// after an insertion (one undo step when confirmed, nothing when cancelled), Rotate and Change
// Scale through their pop-ups (one undo step), Border Settings, favourites and actions.

#include "source/creator/ui/USemioCreatorObjectCommands.h"

#include "source/creator/UDrawObjGraphic.h"
#include "source/creator/UDrawObjIcon.h"
#include "source/creator/UDrawObjShapes.h"
#include "source/creator/UDrawObjectsSemio.h"
#include "source/creator/ui/UFrameDrawObjText.h"
#include "source/creator/ui/ULayerView.h"
#include "source/creator/ui/UfrmAngle.h"
#include "source/creator/ui/UfrmDrawObjGraphics.h"
#include "source/creator/ui/UfrmDrawObjText.h"
#include "source/creator/USemioCreatorEditing.h"
#include "source/creator/USemioPageHelper.h"
#include "source/foundation/UUtils.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/sheets/UExtraInfoEx.h"
#include "source/sheets/USemioSheetItem.h"
#include "tests/creator/ui/CreatorWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <limits>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Drives the creator window's object commands as a user would, by mouse, pop-up action or direct
// call, and answers the dialogs they open from a script. The commands reach the user's settings
// and some dialogs through tables of hooks shared by the whole program, so the fixture copies
// those tables before it changes them and puts the copies back afterwards. A typical test adds an
// object, starts a snapshot as the base for undo, installs a scripted dialog runner for a scope
// and triggers the command. It then checks the object and how many undo steps are left. Tests that
// look at enabling send the pop-up's signal again after each change of selection or hook.
class CreatorObjectCommands : public CreatorWindowFixture
{
public:
    void BeforeOpen(TSemioPage&) override
    {
        // Both tables come back by reference, and writing to them changes them for every later
        // test. The copies have to be taken before the two border hooks below are replaced.
        FSaved = CreatorObjectCommandServices();
        FSavedDialogs = DrawObjDialogServices();
        TCreatorObjectCommandServices& s = CreatorObjectCommandServices();
        // The user's border lives in FUser for the length of a test. Both hooks hold this, so they
        // must not stay in the table once the fixture is gone.
        s.ReadUserBorder = [this](TSemioBorderValues& b) { b = FUser; };
        s.WriteUserBorder = [this](const TSemioBorderValues& b) { FUser = b; };
    }
    void SetUp() override
    {
        // The base set-up comes first because FWindow is used right after it. The window is shown
        // only if there is one.
        CreatorWindowFixture::SetUp();
        if (FWindow)
            FWindow->show();
    }
    void TearDown() override
    {
        // The order matters: the window closes and its queued events run while the test's hooks
        // are still in place, then the pointer is cleared, the tables are restored, and the base
        // fixture comes last.
        if (FWindow)
            FWindow->close();
        QApplication::processEvents();
        FWindow = nullptr;
        CreatorObjectCommandServices() = FSaved;
        DrawObjDialogServices() = FSavedDialogs;
        CreatorWindowFixture::TearDown();
    }

    TfrmSemioCreatorWorkSpace& Window() { return *FWindow; }

    TDrawObjRectangle& Rectangle()
    {
        // The layers own the object and the caller gets a reference. The rectangle spans 50 to 250
        // across and 50 to 170 down, so its centre is (150, 110), the point the double click test
        // aims at.
        auto& rect = Window().Layers().Add<TDrawObjRectangle>();
        rect.Position(QRectF(50, 50, 200, 120), 0);
        rect.SetText(u"Start"_s);
        rect.RePaint();
        return rect;
    }

    QAction* Command(const char* name)
    {
        // Looks the action up by its object name. A missing one is reported as a failure with that
        // name, but the null pointer is still returned to the test.
        auto* action = Window().findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(action, nullptr) << name;
        return action;
    }

    // Opens the pop-up's enabling as the menu would.
    void PopupAboutToShow() { Q_EMIT Window().PopupMenu().aboutToShow(); }

    // Plays the text dialog: sets the text and presses OK or Cancel.
    static TDialogRunner TextDialog(const QString& text, bool ok, int* shown = nullptr)
    {
        // The script runs after this method has returned, so it captures by value. Of shown only
        // the pointer is copied, and the counter behind it must outlive the runner. A failed
        // ASSERT in here leaves the script, not the test.
        return ScriptedDialogRunner([=](QDialog& dialog) {
            auto* form = dynamic_cast<TfrmDrawObjText*>(&dialog);
            ASSERT_NE(form, nullptr);
            if (shown)
                ++*shown;
            // The text is typed before either button is pressed, so a cancelled run shows that
            // typed text is dropped, not merely that nothing was entered.
            form->FrameText->memText->setPlainText(text);
            dialog.findChild<QPushButton*>(ok ? u"btnOk"_s : u"btnCancel"_s)->click();
        });
    }

    TCreatorObjectCommandServices FSaved;
    TDrawObjDialogServices FSavedDialogs;
    // Values that differ from what the border test's dialog returns (off against on, width 3
    // against 6), so reading and writing the user's border can be told apart.
    TSemioBorderValues FUser { false, 3, 4, psDot, Color32FromRaw(0xFF112233u) };
};

} // namespace

TEST_F(CreatorObjectCommands, ADoubleClickOpensTheDialogAndOKIsOneUndoStep)
{
    TDrawObjRectangle& rect = Rectangle();
    // Undo counts from here, so adding the rectangle is not a step of its own and CanUndo answers
    // for the dialog alone.
    Window().StartSnapshot();
    const QPoint at = Window().Layers().LayerToViewport(QPointF(150, 110)).toPoint();
    {
        TScopedDialogRunner runner(TextDialog(u"Cancelled"_s, false));
        QTest::mouseDClick(&Window().View(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(&Window().View(), Qt::LeftButton, Qt::NoModifier, at);
        // Whatever the click left in the event queue has to run before the block ends, while the
        // scripted runner is still installed.
        QApplication::processEvents();
    }
    EXPECT_EQ(rect.Text(), u"Start"_s);
    EXPECT_FALSE(Window().CanUndo());
    // The object is selected once the dialog has closed.
    EXPECT_EQ(Window().SelectedObjects(), std::vector<TDrawObjLayerBase*> { &rect });

    {
        TScopedDialogRunner runner(TextDialog(u"Confirmed"_s, true));
        QTest::mouseDClick(&Window().View(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(&Window().View(), Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
    }
    EXPECT_EQ(rect.Text(), u"Confirmed"_s);
    ASSERT_TRUE(Window().CanUndo());
    // One Undo that leaves nothing more to undo shows that the confirmed dialog made exactly one
    // step.
    Window().Undo();
    EXPECT_FALSE(Window().CanUndo());
    // The object is fetched again as the last one on the page; after Undo the test no longer
    // relies on the reference rect.
    auto* restored = dynamic_cast<TDrawObjRectangle*>(Window().DrawObjects().back());
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->Text(), u"Start"_s);
}

TEST_F(CreatorObjectCommands, PropertiesOpensTheSelectedObjectsDialog)
{
    TDrawObjRectangle& rect = Rectangle();
    QAction* properties = Command("mniPUProperties");
    PopupAboutToShow();
    EXPECT_FALSE(properties->isEnabled());
    // The same action was disabled a moment ago with nothing selected. The signal is sent again
    // below because the enabling is brought up to date when the pop-up is about to show.
    Window().SelectLayer(rect);
    PopupAboutToShow();
    ASSERT_TRUE(properties->isEnabled());
    int shown = 0;
    TScopedDialogRunner runner(TextDialog(u"From the menu"_s, true, &shown));
    properties->trigger();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(rect.Text(), u"From the menu"_s);
}

TEST_F(CreatorObjectCommands, TheDialogFollowsAnInsertionOnlyWhereTheProgramAsksForIt)
{
    auto insertRectangle = [this] {
        // The action picks the tool, then a drag from (40, 40) to (200, 160) in page units draws
        // the rectangle. The points are converted to view pixels first, as the mouse events need
        // them.
        Window().AddAction(TAddAction::Rect)->trigger();
        TLayerView& view = Window().View();
        const QPoint a = view.Layers().LayerToViewport(QPointF(40, 40)).toPoint();
        const QPoint b = view.Layers().LayerToViewport(QPointF(200, 160)).toPoint();
        QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, a);
        QTest::mouseMove(&view, b);
        QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, b);
        QApplication::processEvents();
        // A second round takes up events that were posted while the first one ran.
        QApplication::processEvents();
    };
    int shown = 0;
    // One runner and one counter serve both insertions: the count stays 0 after the first and is 1
    // after the second.
    TScopedDialogRunner runner(TextDialog(u"Inserted"_s, true, &shown));
    insertRectangle();
    EXPECT_EQ(shown, 0);

    CreatorObjectCommandServices().PropertiesAfterInsert = true;
    // The first rectangle belongs to the base state. That is why two undos, one for the text and
    // one for the insertion, use up the whole history.
    Window().StartSnapshot();
    insertRectangle();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Window().DrawObjects().back()->Text(), u"Inserted"_s);
    // The insertion and the dialog are an undo step each.
    Window().Undo();
    // After the first Undo the new rectangle is still there, only without its text; the second one
    // takes back the insertion.
    EXPECT_EQ(Window().DrawObjects().back()->Text(), QString());
    Window().Undo();
    EXPECT_FALSE(Window().CanUndo());
}

TEST_F(CreatorObjectCommands, RotateIsOneUndoStepAndCancelPutsTheAngleBack)
{
    TDrawObjRectangle& rect = Rectangle();
    Window().StartSnapshot();
    Window().SelectLayer(rect);
    QAction* rotate = Command("actRotate");
    PopupAboutToShow();
    ASSERT_TRUE(rotate->isEnabled());
    auto play = [](bool ok) {
        return ScriptedDialogRunner([ok](QDialog& dialog) {
            auto* slider = dialog.findChild<QSlider*>();
            ASSERT_NE(slider, nullptr);
            // Several slider positions, with events handled between them, stand for a user
            // dragging the slider. They must end as one undo step and as the last value: 30, not
            // the sum 10 + 20 + 30 = 60.
            for (const int value : { 10, 20, 30 }) {
                slider->setValue(value);
                QApplication::processEvents();
            }
            dialog.findChild<QPushButton*>(ok ? u"OK"_s : u"Cancel"_s)->click();
        });
    };
    {
        TScopedDialogRunner runner(play(false));
        rotate->trigger();
    }
    // The slider stood at 30 when Cancel was pressed, so an angle of 0 means the turning was taken
    // back.
    EXPECT_EQ(rect.Angle(), 0);
    EXPECT_FALSE(Window().CanUndo());
    {
        TScopedDialogRunner runner(play(true));
        rotate->trigger();
    }
    EXPECT_EQ(rect.Angle(), 30);
    ASSERT_TRUE(Window().CanUndo());
    Window().Undo();
    EXPECT_FALSE(Window().CanUndo());
    auto* restored = dynamic_cast<TDrawObjRectangle*>(Window().DrawObjects().back());
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->Angle(), 0);
}

TEST_F(CreatorObjectCommands, ObjectsWithoutAnAngleTurnByTheDifference)
{
    auto& star = Window().Layers().Add<TDrawObjStar>();
    star.Position(QPointF(200, 200), 20, 80, 5, 0);
    // A copy of the first control point before turning. The star reports no angle, so the turn can
    // only be measured from where this point ends up.
    const QPointF tip = FloatPoint(star.ControlBtns()[0]);
    EXPECT_EQ(OwnAngle(star), std::nullopt);
    Window().SelectLayer(star);
    TScopedDialogRunner runner(ScriptedDialogRunner([](QDialog& dialog) {
        auto* slider = dialog.findChild<QSlider*>();
        // The slider gives the whole angle, while such an object can only be turned further. From
        // 0 to 45 and from 45 to 90 are 45 degrees each; applying the full values one after the
        // other would give 45 + 90 = 135.
        slider->setValue(45);
        QApplication::processEvents();
        slider->setValue(90);
        QApplication::processEvents();
        dialog.findChild<QPushButton*>(u"OK"_s)->click();
    }));
    Command("actRotate")->trigger();
    // Two steps of 45 degrees: a quarter turn about the centre in all.
    const QPointF turned = FloatPoint(star.ControlBtns()[0]);
    // The distance to the centre (200, 200) must not change: the star turns about its own centre
    // and is neither moved nor resized.
    EXPECT_NEAR(
        QLineF(QPointF(200, 200), turned).length(), QLineF(QPointF(200, 200), tip).length(), 0.1);
    // angleTo answers from 0 to 360, so a quarter turn reads as 90 or 270 depending on its
    // direction. Taking off 180 makes both 90 in absolute value, while no turn would give 180 and
    // a half turn 0.
    EXPECT_NEAR(
        std::abs(QLineF(QPointF(200, 200), tip).angleTo(QLineF(QPointF(200, 200), turned)) - 180),
        90, 0.5);
}

TEST_F(CreatorObjectCommands, ChangeScaleIsForPicturesOnly)
{
    TDrawObjRectangle& rect = Rectangle();
    Window().SelectLayer(rect);
    QAction* scale = Command("actChangeScale");
    PopupAboutToShow();
    EXPECT_FALSE(scale->isEnabled());

    auto& graphic = Window().Layers().Add<TDrawObjGraphic>();
    graphic.SetPicture(TBitmap32(100, 80, clWhite32));
    graphic.Position(QRectF(300, 300, 100, 80), 0);
    // Taken after the picture has been set and placed, so the undo step found at the end can only
    // come from the scale.
    Window().StartSnapshot();
    Window().SelectLayer(graphic);
    PopupAboutToShow();
    ASSERT_TRUE(scale->isEnabled());
    TScopedDialogRunner runner(ScriptedDialogRunner([](QDialog& dialog) {
        dialog.findChild<QSlider*>()->setValue(250);
        QApplication::processEvents();
        dialog.findChild<QPushButton*>(u"OK"_s)->click();
    }));
    scale->trigger();
    EXPECT_EQ(graphic.Scale(), 250);
    EXPECT_TRUE(Window().CanUndo());
}

TEST_F(CreatorObjectCommands, BorderSettingsWithoutSelectionSetTheDefaultsForEverySemio)
{
    auto& first = Window().Layers().Add<TDrawObjectsSemio>();
    // One catalogue number and, below, one negative number for a special item: the defaults must
    // reach both kinds.
    first.SetSemioNr(4);
    auto& second = Window().Layers().Add<TDrawObjectsSemio>();
    second.SetSemioNr(-3);
    Window().StartSnapshot();
    TSemioBorderValues shown;
    // Starts as true so that the false expected later proves that the command passed its own value
    // to the dialog.
    bool onlySelectionShown = true;
    CreatorObjectCommandServices().EditBorder
        = [&](QWidget*, TSemioBorderValues& border, bool& onlySelection) {
              // border is input and output at once: what the dialog was given must be copied
              // before the answer overwrites it. Returning true stands for OK.
              shown = border;
              onlySelectionShown = onlySelection;
              border = { true, 6, 2, psDash, Color32FromRaw(0xFF445566u) };
              return true;
          };
    // The pop-up offers the command only for a selection; the routine itself serves both.
    PopupAboutToShow();
    EXPECT_FALSE(Command("mniPUBorderSettings")->isEnabled());
    // Called directly, since the action is disabled while nothing is selected.
    EditCreatorBorderSettings(Window());
    // The dialog started from the user's settings, for every semio.
    EXPECT_EQ(shown.Width, 3);
    EXPECT_FALSE(shown.On);
    EXPECT_FALSE(onlySelectionShown);
    EXPECT_EQ(FUser.Width, 6);
    EXPECT_TRUE(FUser.On);
    for (const TDrawObjectsSemio* semio : { &first, &second }) {
        const TSemioBorderValues border = SemioBorderOf(*semio, {});
        EXPECT_TRUE(border.On);
        EXPECT_EQ(border.Width, 6);
        EXPECT_EQ(border.Style, psDash);
    }
    EXPECT_TRUE(Window().CanUndo());

    // With a selection: only the selected semio, shown with its own border.
    Window().SelectLayer(second);
    CreatorObjectCommandServices().EditBorder
        = [&](QWidget*, TSemioBorderValues& border, bool& onlySelection) {
              shown = border;
              onlySelectionShown = onlySelection;
              // Only the width is changed; the other values go back as the dialog received them.
              border.Width = 9;
              return true;
          };
    Command("mniPUBorderSettings")->trigger();
    EXPECT_TRUE(onlySelectionShown);
    EXPECT_EQ(shown.Width, 6);
    // 9 for the selected semio and still 6 for the other one: the second run left the unselected
    // semio alone.
    EXPECT_EQ(SemioBorderOf(second, {}).Width, 9);
    EXPECT_EQ(SemioBorderOf(first, {}).Width, 6);
}

TEST_F(CreatorObjectCommands, FavouritesTakeCatalogueNumbersOnly)
{
    auto& catalogue = Window().Layers().Add<TDrawObjectsSemio>();
    catalogue.SetSemioNr(12);
    auto& text = Window().Layers().Add<TDrawObjectsSemio>();
    text.SetSemioNr(-3);
    // The outer list counts the calls and the inner one holds the numbers passed in each, so a
    // call with an empty list would be noticed too.
    std::vector<std::vector<int>> added;
    CreatorObjectCommandServices().AddToFavourites = [&](const std::vector<int>& nrs) {
        added.push_back(nrs);
        return true;
    };
    QAction* favourites = Command("mniPUAddToFavourites");
    Window().SelectLayer(text);
    PopupAboutToShow();
    // Offered for any selected semio; special items are left out when adding.
    ASSERT_TRUE(favourites->isEnabled());
    favourites->trigger();
    // With only the special item selected the hook is not called at all, not even with an empty
    // list.
    EXPECT_TRUE(added.empty());
    Window().SelectLayer(catalogue, true);
    PopupAboutToShow();
    ASSERT_TRUE(favourites->isEnabled());
    Window().StartSnapshot();
    favourites->trigger();
    EXPECT_EQ(added, (std::vector<std::vector<int>> { { 12 } }));
    // Favourites are not part of the page, so adding to them leaves no undo step.
    EXPECT_FALSE(Window().CanUndo());
}

TEST_F(CreatorObjectCommands, ActionsNeedTheirDialogAndChangeTheObjectOnce)
{
    TDrawObjRectangle& rect = Rectangle();
    Window().SelectLayer(rect);
    QAction* actions = Command("mniPUActions");
    PopupAboutToShow();
    EXPECT_FALSE(actions->isEnabled()); // nothing fills the hook here

    // The hook gives the same text each time. The first run therefore changes the rectangle and
    // the second confirms what it already has.
    DrawObjDialogServices().EditActions = [](QWidget*, QString& text) {
        text = u"Sound=1"_s;
        return true;
    };
    PopupAboutToShow();
    ASSERT_TRUE(actions->isEnabled());
    Window().StartSnapshot();
    actions->trigger();
    EXPECT_EQ(rect.SemioExtraInfoEx(), u"Sound=1"_s);
    EXPECT_TRUE(Window().CanUndo());
    // A new base, so that the step made by the first run does not hide whether the second one
    // added another.
    Window().StartSnapshot();
    actions->trigger(); // the same text again
    EXPECT_FALSE(Window().CanUndo());
}

TEST_F(CreatorObjectCommands, ThePictureDialogKeepsItsValuesAndFitsTheNewPicture)
{
    auto& graphic = Window().Layers().Add<TDrawObjGraphic>();
    graphic.SetPicture(TBitmap32(100, 100, clWhite32));
    graphic.Position(QRectF(100, 100, 200, 200), 0);
    graphic.SetTransparent(false);
    Window().StartSnapshot();
    TScopedDialogRunner runner(ScriptedDialogRunner([](QDialog& dialog) {
        auto& form = dynamic_cast<TfrmDrawObjGraphics&>(dialog);
        // The dialog must open with the object's own picture, before the script swaps it for a
        // wider one.
        EXPECT_EQ(form.Bitmap().Size(), QSize(100, 100));
        TBitmap32 wide(400, 100, clBlack32);
        form.SetBitmap(wide);
        form.SetTransparent(true);
        form.findChild<QPushButton*>(u"btnCancel"_s)->click();
    }));
    // The result tells whether the dialog was confirmed. Both the new picture and the transparency
    // were set in the form, and Cancel must keep them from the object.
    EXPECT_FALSE(ShowObjectProperties(Window(), graphic));
    EXPECT_EQ(graphic.ImageSize(), QSize(100, 100));
    EXPECT_FALSE(Window().CanUndo());

    // Installed while the first runner is still in scope: the newer one answers from here on, and
    // at the end of the test they go in reverse order.
    TScopedDialogRunner ok(ScriptedDialogRunner([](QDialog& dialog) {
        auto& form = dynamic_cast<TfrmDrawObjGraphics&>(dialog);
        TBitmap32 wide(400, 100, clBlack32);
        form.SetBitmap(wide);
        form.SetTransparent(true);
        form.findChild<QPushButton*>(u"btnOk"_s)->click();
    }));
    EXPECT_TRUE(ShowObjectProperties(Window(), graphic));
    EXPECT_EQ(graphic.ImageSize(), QSize(400, 100));
    EXPECT_TRUE(graphic.Transparent());
    // Fitted into the 200 x 200 it had: 200 wide, 50 high.
    EXPECT_NEAR(graphic.Location().width(), 200, 4);
    EXPECT_TRUE(Window().CanUndo());
    // One dialog per window, kept.
    EXPECT_EQ(&CreatorGraphicDialog(Window()), &CreatorGraphicDialog(Window()));
}

TEST_F(CreatorObjectCommands, TheInspectorsFillRowOpensTheBackgroundPickerOnThePicture)
{
    // These layers belong to no window, and the picker is called without a parent: the function
    // needs only the object.
    TLayerCollection layers;
    auto& graphic = layers.Add<TDrawObjGraphic>();
    graphic.SetPicture(TBitmap32(60, 40, clWhite32));
    graphic.Position(QRectF(0, 0, 60, 40), 0);
    graphic.SetBackgroundColor32(Color32FromRaw(0xFF00FF00u));
    graphic.SetBackgroundReplaceTolerance(12);
    auto close = [](bool ok) {
        // Opening the picker blocks until it closes, so its closing is queued beforehand and runs
        // inside the dialog's own event loop. If no modal dialog is up at that moment, nothing
        // happens.
        QTimer::singleShot(0, [ok] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                ok ? dialog->accept() : dialog->reject();
        });
    };
    close(false);
    EXPECT_FALSE(EditGraphicBackground(nullptr, graphic));
    // The colour and tolerance were set above, but replacing is a switch of its own and Cancel
    // leaves it off.
    EXPECT_FALSE(graphic.BackgroundDoReplace());

    close(true);
    EXPECT_TRUE(EditGraphicBackground(nullptr, graphic));
    // OK turns the replacing on. The colour and the tolerance of 12 come through unchanged because
    // the script touches nothing in the dialog.
    EXPECT_TRUE(graphic.BackgroundDoReplace());
    EXPECT_EQ(Raw(graphic.BackgroundColor32()), 0xFF00FF00u);
    EXPECT_EQ(graphic.BackgroundReplaceTolerance(), 12);

    // Other objects have no background fill.
    TDrawObjRectangle& rect = Rectangle();
    // No closing is queued here: the call has to return false without opening a dialog, which
    // would otherwise wait for an answer.
    EXPECT_FALSE(EditGraphicBackground(nullptr, rect));
}

namespace {

// The rows of ink (dark pixels) of a picture inside part, from top to bottom: one rectangle per
// run of rows with ink.
std::vector<QRect> InkRows(const QImage& rgb, const QRect& part)
{
    std::vector<QRect> rows;
    // Clipped to the picture so that no pixel is read outside it. An area that misses the picture
    // gives an empty list.
    const QRect inside = part.intersected(rgb.rect());
    QRect row;
    // Runs one row past the bottom. That row counts as blank and closes a run reaching the last
    // row: with ink in rows 3 to 5 and a bottom of 5, the run is stored at y = 6.
    for (int y = inside.top(); y <= inside.bottom() + 1; ++y) {
        // No ink found yet: right stays at -1 for a blank row, which is what the test after the
        // scan looks for.
        int left = std::numeric_limits<int>::max();
        int right = -1;
        if (y <= inside.bottom())
            for (int x = inside.left(); x <= inside.right(); ++x) {
                const QRgb pixel = rgb.pixel(x, y);
                // Ink is both mostly opaque and dark. The bar's fill of 255, 255, 120 has a grey
                // value of 233 and so does not count.
                if (qAlpha(pixel) > 128 && qGray(pixel) < 128) {
                    left = std::min(left, x);
                    right = x;
                }
            }
        if (right >= 0) {
            // The first row of a run is united with a null rectangle, which gives the row itself;
            // later rows widen and lengthen it.
            row = row.united(QRect(QPoint(left, y), QPoint(right, y)));
        } else if (!row.isEmpty()) {
            // A blank row ends the run. The rectangle is reset so that the next run starts afresh
            // and further blank rows store nothing.
            rows.push_back(row);
            row = QRect();
        }
    }
    return rows;
}

} // namespace

// A converted text bar's line, double clicked on the page and given a shorter or a longer text
// in the text dialog, keeps its place, its side (flush left, centred or flush right as the bar
// prints its lines) and its size, and stays one line: a longer text is drawn smaller in the
// line's own room, over none of the bar's other lines. So does a bar printed on one line, whose
// words are its band's own.
TEST_F(CreatorObjectCommands, AnEditedLineOfATextBarKeepsItsSideAndSizeAndBreaksIntoNoOtherLine)
{
    struct TCase
    {
        TAlignment Alignment;
        const char16_t* Edit;
        bool Longer;
        bool OneLine; // the bar printed on one line, else on two
    };
    const char16_t* const longer = u"Today Tuesday Yesterday Sunday Friday Saturday Holiday";
    const TCase cases[] = {
        { taLeftJustify, u"Today", false, false },
        { taCenter, u"Today", false, false },
        { taRightJustify, u"Today", false, false },
        { taLeftJustify, longer, true, false },
        { taCenter, longer, true, false },
        { taRightJustify, longer, true, false },
        { taLeftJustify, u"Today", false, true },
        { taCenter, u"Today", false, true },
        { taRightJustify, u"Today", false, true },
        { taLeftJustify, longer, true, true },
        { taCenter, longer, true, true },
        { taRightJustify, longer, true, true },
    };
    // Ten pixels a millimetre.
    constexpr double scale = 2;
    const auto render = [&] {
        // Draws the objects themselves into a white picture of 1480 x 2100 pixels, so the
        // measurements do not depend on the view's zoom or on selection marks.
        TBitmap32 picture(int(740 * scale), int(1050 * scale), clWhite32);
        for (TDrawObjLayerBase* object : DrawObjectsOf(Window().Layers()))
            object->DrawTo(picture, QPointF(0, 0), scale);
        return picture.Image().convertToFormat(QImage::Format_ARGB32);
    };
    double top = 40;
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message()
            << "alignment " << int(c.Alignment) << ", " << (c.OneLine ? "one" : "two") << " lines, "
            << QString::fromUtf16(c.Edit).toStdString());
        // Each bar in a band of its own, under the ones before, all on the page.
        const QRectF band(50, top, 500, 80);
        // Bands are 80 high and 84 apart, leaving a gap of 4. The twelfth starts at 40 + 11 * 84 =
        // 964 and ends at 1044, just inside the page height of 1050.
        top += 84;
        // The band in picture pixels, less 3 on each side to keep its edge out of the measurement.
        // The first band becomes 1000 x 160 pixels at (100, 80), and 994 x 154 are searched.
        const QRect inside = QRectF(band.topLeft() * scale, band.size() * scale)
                                 .toAlignedRect()
                                 .adjusted(3, 3, -3, -3);
        // The bar as a conversion makes it: its band and a box for each printed line.
        TExtraInfoEx ex;
        ex.SetTextbarColumns(4);
        ex.SetTextbarAlignment(int(c.Alignment));
        ex.SetTextbarFont(FontToString({ u"Arial"_s, 1, 0, 12, 0 }));
        ex.SetBackgroundColor32(Color32(255, 255, 120, 255));
        const QString words
            = c.OneLine ? u"Week plan"_s : u"Thursday\r\nMusic lesson in the study"_s;
        const TSemioSheetItem item(
            SEMIONR_TEXTBAR, words, u"0000000000"_s + words, ex.GetAsString());
        TSemioPageHelper helper(Window().Layers(), wtSemio);
        std::vector<TSemioPageHelper::TTextBarLine> lines;
        // The boxes take 8 to 38 and 42 to 72 of the band's height and do not overlap. Both are as
        // wide as the band, so a line's side comes from the alignment alone. A bar on one line
        // passes no boxes.
        if (!c.OneLine)
            lines = { { u"Thursday"_s, QRectF(band.left(), band.top() + 8, band.width(), 30) },
                { u"Music lesson in the study"_s,
                    QRectF(band.left(), band.top() + 42, band.width(), 30) } };
        (void)helper.AddTextBarAtLocation(item, band, lines, 12);
        const QImage before = render();
        const std::vector<QRect> was = InkRows(before, inside);
        const std::size_t rows = c.OneLine ? 1 : 2;
        // Stops here if the bar was not drawn in the expected number of lines, as was[0] and
        // was[1] are used below.
        ASSERT_EQ(was.size(), rows);
        // The user double clicks the first line's words and types the new text.
        const QPointF middle = QPointF(was[0].center()) / scale;
        {
            TScopedDialogRunner runner(TextDialog(QString::fromUtf16(c.Edit), true));
            // The ink's centre was measured in picture pixels and divided by the scale to get page
            // units; the view needs it in its own pixels.
            const QPoint at = Window().Layers().LayerToViewport(middle).toPoint();
            QTest::mouseDClick(&Window().View(), Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseRelease(&Window().View(), Qt::LeftButton, Qt::NoModifier, at);
            QApplication::processEvents();
        }
        int edited = 0;
        // Earlier bars on the page were given the same text, so an object counts only if its
        // centre lies in this case's band. Exactly one must be found.
        for (TDrawObjLayerBase* object : DrawObjectsOf(Window().Layers()))
            if (object->GetText() == QString::fromUtf16(c.Edit)) {
                // Each outline point is given a small size because uniting ignores a rectangle
                // without width and height.
                QRectF box;
                for (const QPointF& point : object->GetOutline())
                    box = box.united(QRectF(point, QSizeF(0.1, 0.1)));
                edited += band.contains(box.center());
            }
        ASSERT_EQ(edited, 1);
        const QImage after = render();
        const std::vector<QRect> now = InkRows(after, inside);
        // One line more or fewer: the edited one broke, or ran into the other.
        ASSERT_EQ(now.size(), rows);
        if (!c.OneLine) {
            // The line that was not edited must cover exactly the same pixels as before, with no
            // tolerance.
            EXPECT_EQ(now[1], was[1]);
        }
        const QRect& line = now[0];
        const QRect& old = was[0];
        // Only the edge or centre that the alignment holds fast is compared, since the other side
        // moves with the length of the text. Three pixels are 1.5 page units.
        if (c.Alignment == taLeftJustify)
            EXPECT_NEAR(line.left(), old.left(), 3);
        else if (c.Alignment == taRightJustify)
            EXPECT_NEAR(line.right(), old.right(), 3);
        else
            EXPECT_NEAR(line.center().x(), old.center().x(), 3);
        EXPECT_GE(line.left(), inside.left());
        EXPECT_LE(line.right(), inside.right());
        if (!c.Longer) {
            // Old and new words alike have tall letters and letters reaching below the line, so at
            // the same font size their ink has nearly the same top and bottom.
            EXPECT_NEAR(line.top(), old.top(), 2);
            EXPECT_NEAR(line.bottom(), old.bottom(), 2);
        } else {
            // A longer text may shrink, so its ink need not fill the old height; it only has to
            // stay within the old rows, give or take 2 pixels.
            EXPECT_GE(line.top(), old.top() - 2);
            EXPECT_LE(line.bottom(), old.bottom() + 2);
        }
    }
}
