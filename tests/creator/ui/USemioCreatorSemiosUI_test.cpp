// Semio objects entering a creator window: the "New Semio" kinds through their dialogs, AddSemio
// by the flow and into slots, and drops of semios, files, "data:" URLs and web pictures from a
// local server (one that answers, one that never does).

#include "source/creator/ui/USemioCreatorSemiosUI.h"

#include "platform/print/PageDocument.h"
#include "source/creator/UDrawObjGraphic.h"
#include "source/creator/UDrawObjects3.h"
#include "source/creator/UDrawObjectsSemio.h"
#include "source/creator/UDrawObjectsSemioKinds.h"
#include "source/creator/USemioCreatorClipboard.h"
#include "source/creator/USemioCreatorEditing.h"
#include "source/creator/ui/ULayerView.h"
#include "source/creator/ui/USemioCreatorEditingUI.h"
#include "source/creator/ui/USemioCreatorOpen.h"
#include "source/creator/ui/UfrmSemioCreatorWorkSpace.h"
#include "source/foundation/UGuoidFactory.h"
#include "source/foundation/graphics/UOXBitmapInfo.h"
#include "source/db/USettings.h"
#include "source/db/USettingsDBUser.h"
#include "source/db/USettingsUser.h"
#include "source/drawing/UShapes.h"
#include "source/sheets/output/UUtilsWordAutomation.h"
#include "source/sheets/ui/settings/UFrameSettingsUserInsertPictureInfo.h"
#include "source/online/UUtilsInternet.h"
#include "source/sheets/UExtraInfoEx.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/USemioSheetItem.h"
#include "source/symbols/USemioDragDrop.h"
#include "tests/creator/ui/CreatorWindowFixture.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/PagePixels.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QMenu>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <httplib.h>

#include <cstdlib>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Encodes a picture filled with one colour as a complete PNG in memory: the buffer writes straight
// into the returned array. The tests use the bytes in a "data:" URL, as a server's answer, as a
// file's content and as a raw stream.
QByteArray PngBytes(int width, int height, QColor color = Qt::blue)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Builds the mime data of a drag that comes from the semio list. The lines go in as given, even
// malformed ones, and each call draws a new sender token. With the default empty id the drag names
// no sheet, so there is no sheet to take fonts, colours or photos from.
std::unique_ptr<QMimeData> SemioDrop(
    const QStringList& lines, const TGuoidString& sheetId = EmptyGuoid)
{
    TSemioDataFormat format;
    format.SemioSheetID = sheetId;
    format.SenderName = QString::fromLatin1(SemioSenderList);
    format.SenderHandle = NewSemioSenderToken();
    format.Semios = lines;
    auto data = std::make_unique<QMimeData>();
    format.AssignTo(*data);
    return data;
}

// Encodes one semio as a line of the drag format. The encoder writes into its last argument, which
// is why the line is declared first. The extended extra info stays empty, so whatever look a test
// expects beyond the short extra info has to come from the window, the sheet or the settings.
QString SemioLine(int nr, const QString& name, const QString& extraInfo = u"0000000200"_s)
{
    QString line;
    EncodeSemioDragItem(nr, name, extraInfo, QString(), line);
    return line;
}

// Gives each test a creator window with the semios part installed. The hooks in
// CreatorSemioServices are shared by the whole process and many of them capture locals of a test
// body, so they must not last into the next test.
class CreatorSemiosTest : public CreatorWindowFixture
{
public:
    void SetUp() override
    {
        CreatorWindowFixture::SetUp();
        FSemios = &InstallCreatorSemios(*FWindow);
    }
    void TearDown() override
    {
        // The base takes its window down first and the hooks are emptied after that, so a window
        // on its way out still meets the hooks it worked with.
        CreatorWindowFixture::TearDown();
        CreatorSemioServices() = {};
    }

    // Taken by address from the reference that InstallCreatorSemios returns; the fixture does not
    // delete it. A test that closes the window must not use it afterwards.
    TSemioCreatorSemiosUI* FSemios = nullptr;
};

} // namespace

// Drives each kind through its menu action and a click, first with a cancelled dialog, then with a
// confirmed one, and at last fills an empty slot without a click. The parts build on each other:
// later checks rely on the objects and on the dialog number that earlier steps left behind.
TEST_F(CreatorSemiosTest, NewSemioKindsRunTheirDialogAndInsertWhereTheUserClicks)
{
    std::vector<int> shown;
    bool accept = false;
    // Stands in for the dialog. It records the number the dialog opens with before changing it,
    // and reads accept by reference, so one hook serves both the cancelled and the confirmed runs.
    // Only a number of zero or more becomes 42; the cases below expect 42 for the Semio kind alone
    // and the kind's own number for the other four.
    CreatorSemioServices().NewItemDialog = [&](QWidget*, TItemDialogValues& values) {
        shown.push_back(values.Nr);
        values.Title = u"Chosen"_s;
        if (values.Nr >= 0)
            values.Nr = 42;
        return accept;
    };
    // Cancel: nothing is added, no undo step.
    FSemios->KindAction(TNewSemioKind::Clock)->trigger();
    EXPECT_EQ(FWindow->DesignMode(), dmInsertObject);
    // The action only arms the insert mode; the click is what opens the dialog. After a cancel the
    // window has to be back in the edit mode, or the next click would insert again.
    QTest::mouseClick(&FWindow->View(), Qt::LeftButton, {}, View(QPointF(100, 100)).toPoint());
    EXPECT_EQ(FWindow->DesignMode(), dmEdit);
    EXPECT_TRUE(ObjectsOf<TDrawObjectsSemio>().empty());
    EXPECT_FALSE(FWindow->CanUndo());

    accept = true;
    QString rememberedClock;
    // The hook writes into a local, and this fixture's TearDown empties only CreatorSemioServices.
    // So it is taken off by hand further down, as soon as the inserts it listens to are done.
    DrawObjectsSemioServices().RememberClockColors
        = [&](const QString& colors) { rememberedClock = colors; };
    struct Case
    {
        TNewSemioKind Kind;
        int Nr;
    };
    // Semio stands last on purpose: after the loop shown.back() must be the number its dialog
    // opened with. Clock occurs once, so exactly one clock object is expected later.
    const Case cases[] = { { TNewSemioKind::Clock, SEMIONR_CLOCK },
        { TNewSemioKind::TimeTimer, SEMIONR_TIMETIMER }, { TNewSemioKind::Text, SEMIONR_HTML },
        { TNewSemioKind::QRCode, SEMIONR_QRCODE }, { TNewSemioKind::Semio, 42 } };
    for (const Case& c : cases) {
        FSemios->KindAction(c.Kind)->trigger();
        QTest::mouseClick(&FWindow->View(), Qt::LeftButton, {}, View(QPointF(100, 100)).toPoint());
        // A new object goes to the end of the list, so back() is the one just inserted although
        // all the kinds are clicked at the same point.
        const auto semios = ObjectsOf<TDrawObjectsSemio>();
        ASSERT_FALSE(semios.empty());
        EXPECT_EQ(semios.back()->SemioNr(), c.Nr);
        EXPECT_EQ(semios.back()->Text(), u"Chosen"_s);
        // Selected, with an undo step.
        ASSERT_EQ(FWindow->SelectedObjects().size(), 1u);
        EXPECT_EQ(FWindow->SelectedObjects().front(), semios.back());
    }
    EXPECT_TRUE(FWindow->CanUndo());
    // The clock's colours are remembered as the user's next default.
    DrawObjectsSemioServices().RememberClockColors = {};
    const auto clocks = ObjectsOf<TDrawObjectsSemioClock>();
    ASSERT_EQ(clocks.size(), 1u);
    EXPECT_FALSE(rememberedClock.isEmpty());
    EXPECT_EQ(rememberedClock, clocks.front()->SemioClockColors().AsString());
    // The semio dialog starts from the number confirmed last (3318 the first time).
    EXPECT_EQ(shown.back(), 3318);
    // The hook noted 3318 on opening and then confirmed 42, so this second run of the same kind
    // has to open with 42.
    FSemios->KindAction(TNewSemioKind::Semio)->trigger();
    QTest::mouseClick(&FWindow->View(), Qt::LeftButton, {}, View(QPointF(300, 300)).toPoint());
    // shown holds the number from before the hook overwrites it, so this is what the dialog
    // proposed and not what it returned.
    EXPECT_EQ(shown.back(), 42);

    // An empty slot needs no dialog; a fill order then fills it at once without a click.
    const std::size_t dialogs = shown.size();
    // The count of dialogs is kept before the slot is made, so a dialog that opens for it would
    // show as one entry more.
    FSemios->KindAction(TNewSemioKind::Empty)->trigger();
    QTest::mouseClick(&FWindow->View(), Qt::LeftButton, {}, View(QPointF(500, 500)).toPoint());
    EXPECT_EQ(shown.size(), dialogs);
    const auto slots = ObjectsOf<TDrawObjectsSemioEmpty>();
    ASSERT_EQ(slots.size(), 1u);
    // The slot gets a box and a turn of 30 degrees that no default would give, so the checks below
    // can only pass if the clock took both from the slot. The place is read after the move and
    // rounded, as the filled object's box is too.
    slots.front()->Position(QRectF(400, 400, 120, 90), 30);
    const QRect place = slots.front()->Location().toRect();
    // With this insert action the trigger itself inserts into the slot. The window therefore never
    // waits in the insert mode, and the mode is still dmEdit right after the trigger.
    FWindow->SetInsertAction(iaFillTopLeft);
    FSemios->KindAction(TNewSemioKind::Clock)->trigger();
    EXPECT_EQ(FWindow->DesignMode(), dmEdit);
    const auto semios = ObjectsOf<TDrawObjectsSemio>();
    TDrawObjectsSemio* filled = semios.back();
    EXPECT_EQ(filled->SemioNr(), SEMIONR_CLOCK);
    EXPECT_EQ(filled->Angle(), 30);
    EXPECT_EQ(filled->Location().toRect(), place);
    // The clock took the slot.
    EXPECT_TRUE(ObjectsOf<TDrawObjectsSemioEmpty>().empty());
}

// The toolbar's semio, a click into an empty place and the semio chosen in its dialog: the
// semio takes the place's box and the place is gone, from the editor and from the print.
// By the semio tool clicked into the place or by a semio dropped on it; on a page of places
// alone and on a template page, where a frame drawn before the places lies under them all.
TEST_F(CreatorSemiosTest, ASemioPutIntoAPlaceTakesIt)
{
    // The dialog always yields number 5000 and the same title that the dropped line carries, so
    // both roads must end with the same semio and can share their checks.
    CreatorSemioServices().NewItemDialog = [](QWidget*, TItemDialogValues& values) {
        values.Nr = 5000;
        values.Title = u"red apple"_s;
        return true;
    };
    enum class TRoad
    {
        Tool,
        Drop
    };
    struct TCase
    {
        TRoad Road;
        bool FrameUnder;
    };
    // Each road runs once on a bare page and once with a frame below. The frame matters because it
    // also lies under the click point, so the hit has to find the place and not the larger object
    // around it.
    for (const TCase c : { TCase { TRoad::Tool, false }, TCase { TRoad::Tool, true },
             TCase { TRoad::Drop, false }, TCase { TRoad::Drop, true } }) {
        SCOPED_TRACE(testing::Message()
            << (c.Road == TRoad::Tool ? "tool" : "drop") << (c.FrameUnder ? ", frame under" : ""));
        // The drawing starts empty in each round. The index is looked up anew for every object,
        // since a deletion shifts the ones behind it.
        for (TDrawObjLayerBase* object : FWindow->DrawObjects())
            FWindow->Layers().Delete(FWindow->Layers().IndexOf(*object));
        // The frame spans 20 to 820 across and 20 to 1020 down, so it encloses the place at 200 to
        // 350. It is added first and so lies below it.
        if (c.FrameUnder)
            (void)FWindow->AddFrame(QRectF(20, 20, 800, 1000));
        auto& slot = FWindow->Layers().Add<TDrawObjectsSemioEmpty>();
        slot.Position(QRectF(200, 200, 150, 150), 0);
        const QRectF place = slot.Location();
        // The slot was put straight into the layers, so its state is recorded by hand. This is the
        // state the Undo at the end of the round has to come back to.
        FWindow->TakeSnapshot();
        // A plain insert makes the tool wait for a click; a fill order would fill the slot on the
        // trigger already and the click would not be tested.
        FWindow->SetInsertAction(iaInsert);
        // A little off the centre, 20 to the right and 10 down, but still well inside the place:
        // the semio must take the place's box and not be laid out around the point that was hit.
        const QPoint inside = View(place.center() + QPointF(20, 10)).toPoint();
        if (c.Road == TRoad::Tool) {
            FSemios->KindAction(TNewSemioKind::Semio)->trigger();
            QTest::mouseClick(&FWindow->View(), Qt::LeftButton, {}, inside);
        } else {
            const auto apple = SemioDrop({ SemioLine(5000, u"red apple"_s) });
            ASSERT_TRUE(FSemios->Drop(apple.get(), inside, false));
        }
        std::vector<TDrawObjectsSemio*> semios;
        // An empty place is itself a kind of semio, so a search for semios finds it too. It is
        // left out here and looked for on its own below.
        for (TDrawObjectsSemio* semio : ObjectsOf<TDrawObjectsSemio>())
            if (!dynamic_cast<TDrawObjectsSemioEmpty*>(semio))
                semios.push_back(semio);
        ASSERT_EQ(semios.size(), 1u);
        EXPECT_EQ(semios.front()->SemioNr(), 5000);
        EXPECT_EQ(semios.front()->Location(), place);
        EXPECT_TRUE(ObjectsOf<TDrawObjectsSemioEmpty>().empty());
        // Nothing of the place prints behind the semio.
        FWindow->SaveToPage(*FPage, true);
        TPageDocument printed;
        FPage->Print(printed, false);
        ASSERT_EQ(printed.PageCount(), 1);
        EXPECT_EQ(pagepixels::RedPixels(printed.PageImage(0, 100)), 0);
        // Undo brings the place back.
        FWindow->Undo();
        EXPECT_EQ(ObjectsOf<TDrawObjectsSemioEmpty>().size(), 1u);
    }
}

// The order of the first two submenus is the point of the test. The asserts come before the checks
// because the entries are dereferenced: an entry without a submenu would otherwise crash the test
// instead of failing it.
TEST_F(CreatorSemiosTest, ThePopUpOffersTheKindsRightAfterNewObject)
{
    const QList<QAction*> entries = FWindow->PopupMenu().actions();
    ASSERT_GE(entries.size(), 2);
    ASSERT_NE(entries[0]->menu(), nullptr);
    ASSERT_NE(entries[1]->menu(), nullptr);
    EXPECT_EQ(entries[0]->menu()->objectName(), u"mniNewObject"_s);
    EXPECT_EQ(entries[1]->menu()->objectName(), u"mniNewSemio"_s);
    EXPECT_EQ(entries[1]->menu()->actions().size(), NewSemioKindCount);
}

// Covers two special ways in: a number for which the user has a picture file, and a semio
// stretched over the whole workspace.
TEST_F(CreatorSemiosTest, AUserSemioBecomesAPhotoAndAPageSemioCoversTheWorkspace)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"mine.png"_s);
    QImage(50, 40, QImage::Format_ARGB32).save(file);
    // Only 1500000 has a file; every other number gets an empty name.
    CreatorSemioServices().UserSemioImageFile
        = [&](int nr) { return nr == 1500000 ? file : QString(); };
    TDrawObjectsSemio& user
        = FSemios->AddSemio(1500000, u"Mine"_s, u"0000000200"_s, QString(), EmptyGuoid);
    EXPECT_NE(dynamic_cast<TDrawObjectsSemioPhoto*>(&user), nullptr);
    EXPECT_EQ(user.SemioNr(), SEMIONR_PHOTO);
    // The object no longer carries the number it was added with. It becomes a photo semio, the
    // first digit of its extra info turns from 0 to 2, and the picture's file name is kept in the
    // same text.
    EXPECT_TRUE(user.SemioExtraInfo().startsWith(u"2000000200"_s));
    EXPECT_EQ(TSemioSheetItem::SemioTextGetPhotoText(user.SemioExtraInfo()).FileName, file);

    TDrawObjectsSemio& whole = FSemios->PlaceSemioOverWorkspace(3318);
    EXPECT_EQ(whole.Location().toRect(),
        QRect(0, 0, FWindow->SemioPageHelper().WorkspaceSizeX(),
            FWindow->SemioPageHelper().WorkspaceSizeY()));
    EXPECT_EQ(whole.PrintSemioNames(), pnNone);
    // The two reference texts differ only in the border flag. The assert makes sure the getter
    // tells them apart; if it did not, the comparison with the placed semio would pass whatever
    // its border was.
    QString noBorder = u"0000000200"_s;
    TSemioSheetItem::SemioTextSetBorder(noBorder, false);
    QString withBorder = noBorder;
    TSemioSheetItem::SemioTextSetBorder(withBorder, true);
    ASSERT_NE(TSemioSheetItem::SemioTextGetBorder(noBorder),
        TSemioSheetItem::SemioTextGetBorder(withBorder));
    EXPECT_EQ(TSemioSheetItem::SemioTextGetBorder(whole.SemioExtraInfo()),
        TSemioSheetItem::SemioTextGetBorder(noBorder));
}

// Follows one drop through the flow, then replaces one of the dropped semios and undoes that. The
// list order is part of the checks: replacing appends the new semio at the end, undoing puts the
// old one back at index 1.
TEST_F(CreatorSemiosTest, DroppedSemiosFollowTheFlowFromTheDropPointAndAltReplacesInPlace)
{
    // Four lines, but the second cannot be decoded. It must be skipped without stopping the rest,
    // so three semios are expected.
    const auto data = SemioDrop({ SemioLine(10, u"a"_s), u"not a semio line"_s,
        SemioLine(11, u"b"_s), SemioLine(12, u"c"_s) });
    ASSERT_TRUE(FSemios->CanDrop(data.get()));
    EXPECT_TRUE(FSemios->Drop(data.get(), View(QPointF(60, 80)), false));
    auto semios = ObjectsOf<TDrawObjectsSemio>();
    ASSERT_EQ(semios.size(), 3u);
    // The first semio's corner sits exactly on the drop point; the flow places the later ones from
    // there.
    EXPECT_EQ(semios[0]->Location().topLeft().toPoint(), QPoint(60, 80));
    EXPECT_EQ(semios[0]->SemioNr(), 10);
    // One after the other, left to right, on one line.
    EXPECT_GT(semios[1]->Left(), semios[0]->Location().right());
    EXPECT_GT(semios[2]->Left(), semios[1]->Location().right());
    EXPECT_EQ(semios[1]->Top(), semios[0]->Top());

    // Alt over the middle one: the new semio takes its place, size, border and fade.
    QString look = u"0000000200"_s;
    QString lookEx;
    // The border is stored across both texts while the fade goes into the short one only, so both
    // have to be set on the semio. The values are unlike any default, so they can be recognised on
    // the replacement.
    TSemioSheetItem::SemioSetBorderInfo(look, lookEx, 7, 3, psDash, TColor32 { 0xFF112233u });
    TSemioSheetItem::SemioTextSetFade(look, pf2);
    semios[1]->SetSemioExtraInfo(look);
    semios[1]->SetSemioExtraInfoEx(lookEx);
    // The middle semio moves to a box of its own, and the drop aims at its centre, so the
    // replacement's place and size can be told from those the flow would give.
    semios[1]->Position(QRectF(200, 300, 150, 120), 0);
    const QRect box = semios[1]->Location().toRect();
    // The new semio brings a different extra info of its own. If its look were kept, width, colour
    // and fade below would not match.
    const auto one = SemioDrop({ SemioLine(99, u"new"_s, u"0000000000"_s) });
    EXPECT_TRUE(FSemios->Drop(one.get(), View(QPointF(box.center())), true));
    semios = ObjectsOf<TDrawObjectsSemio>();
    // Still three: one went and one came. The replacement is at the end of the list and not at the
    // index of the old one.
    ASSERT_EQ(semios.size(), 3u);
    TDrawObjectsSemio* replaced = semios.back();
    EXPECT_EQ(replaced->SemioNr(), 99);
    EXPECT_EQ(replaced->Location().toRect(), box);
    // The getter hands back all four values at once; rounding and style are fetched only for that
    // and are not checked.
    int width = 0;
    int round = 0;
    TSemioItemBorderStyle style {};
    TColor32 color {};
    TSemioSheetItem::SemioGetBorderInfo(
        replaced->SemioExtraInfo(), replaced->SemioExtraInfoEx(), width, round, style, color);
    EXPECT_EQ(width, 7);
    EXPECT_EQ(color, TColor32 { 0xFF112233u });
    EXPECT_EQ(TSemioSheetItem::SemioTextGetFade(replaced->SemioExtraInfo()), pf2);

    // Undo takes the replacement back as one step.
    FWindow->Undo();
    EXPECT_EQ(ObjectsOf<TDrawObjectsSemio>().size(), 3u);
    // Number 11 is back in the middle, so the undo restored the order of the objects as well as
    // their number.
    EXPECT_EQ(ObjectsOf<TDrawObjectsSemio>()[1]->SemioNr(), 11);

    // Outside the edit mode nothing is taken.
    FWindow->SetDesignMode(dmInsertObject);
    // The same data would be accepted in the edit mode, so it is the mode alone that decides here.
    EXPECT_FALSE(FSemios->CanDrop(one.get()));
}

// Sends pictures in by "data:" URL, clipboard, raw bytes and files under a limit of 64. The counts
// of pictures carry over from step to step: one after the first drop, two after the paste, one
// again after its undo and three at the end.
TEST_F(CreatorSemiosTest, PicturesFromFilesAndDataUrlsAreLimitedAndBadBytesIgnored)
{
    // The limit holds for the longer side and keeps the proportions: 200 x 100 is scaled by 64 /
    // 200 = 0.32 and becomes 64 x 32.
    CreatorSemioServices().PictureSizeLimit = [] { return 64; };
    const QByteArray png = PngBytes(200, 100);
    auto html = std::make_unique<QMimeData>();
    html->setHtml(u"<p><img alt=\"x\" src=\"data:image/png;base64,"_s
        + QString::fromLatin1(png.toBase64()) + u"\"></p>"_s);
    EXPECT_TRUE(FSemios->Drop(html.get(), View(QPointF(50, 50)), false));
    auto pictures = ObjectsOf<TDrawObjGraphic>();
    ASSERT_EQ(pictures.size(), 1u);
    const TDrawObjGraphic* dropped = pictures.back();
    FWindow->TakeSnapshot();
    ASSERT_NE(dropped->StorePicture(), nullptr);
    EXPECT_EQ(dropped->StorePicture()->Size(), QSize(64, 32));
    EXPECT_EQ(FWindow->SelectedObjects().size(), 1u);

    // A picture pasted from the clipboard is limited too.
    {
        // The source object lives in a collection of its own, so the page is untouched while the
        // clipboard text is made from it. The clipboard takes ownership of the mime data, hence
        // the release().
        TLayerCollection other;
        auto& big = other.Add<TDrawObjGraphic>();
        big.SetPicture(TBitmap32(300, 150, clWhite32));
        big.Position(QRectF(0, 0, 100, 50), 0);
        QGuiApplication::clipboard()->setMimeData(
            ObjectsMimeData(ObjectsStoreText({ &big })).release());
        InstallCreatorEditing(*FWindow).PasteObjects();
        pictures = ObjectsOf<TDrawObjGraphic>();
        ASSERT_EQ(pictures.size(), 2u);
        // 300 x 150 has the same proportions as the dropped picture, so it is cut down to the same
        // 64 x 32.
        EXPECT_EQ(pictures.back()->Pic().Size(), QSize(64, 32));
        FWindow->Undo();
        ASSERT_EQ(ObjectsOf<TDrawObjGraphic>().size(), 1u);
        // The undo may have rebuilt the page's objects, so the pointer is fetched again before its
        // location is used below.
        dropped = ObjectsOf<TDrawObjGraphic>().front();
    }

    // Not a picture: nothing changes.
    const QByteArray before = Stream();
    EXPECT_FALSE(
        FSemios->InsertGraphicFromStream(QByteArray(200, 'x'), View(QPointF(300, 300)), true));
    EXPECT_EQ(Stream(), before);

    // One file dropped on the picture replaces its picture; two files add two.
    QTemporaryDir dir;
    // The two files are told apart by their size alone, 30 x 30 and 20 x 20. Both are below the
    // limit of 64 and must come in unscaled.
    const QString red = dir.filePath(u"red.png"_s);
    const QString green = dir.filePath(u"green.png"_s);
    QImage(30, 30, QImage::Format_ARGB32).save(red);
    QImage(20, 20, QImage::Format_ARGB32).save(green);
    auto one = std::make_unique<QMimeData>();
    one->setUrls({ QUrl::fromLocalFile(red) });
    // The drop point is the centre of the picture already there, so the count stays at one and
    // only the stored picture changes, from 64 x 32 to 30 x 30.
    EXPECT_TRUE(FSemios->Drop(one.get(), View(dropped->Location().center()), false));
    pictures = ObjectsOf<TDrawObjGraphic>();
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures.back()->StorePicture()->Size(), QSize(30, 30));
    auto two = std::make_unique<QMimeData>();
    two->setUrls({ QUrl::fromLocalFile(red), QUrl::fromLocalFile(green) });
    EXPECT_TRUE(FSemios->Drop(two.get(), View(QPointF(400, 400)), false));
    EXPECT_EQ(ObjectsOf<TDrawObjGraphic>().size(), 3u);
}

// A web picture has to be downloaded first, so Drop returns true before there is anything to
// insert. The test follows a download that succeeds, one that runs out of time and one whose
// window goes away meanwhile.
TEST_F(CreatorSemiosTest, AWebPictureIsInsertedWhenItArrivesAndAStalledServerTimesOut)
{
    LocalHttpServer server;
    const std::string png = PngBytes(40, 30).toStdString();
    server.Http().Get("/pic.png", [&png](const httplib::Request&, httplib::Response& response) {
        response.set_content(png, "image/png");
    });
    server.Start();
    // The data holds only HTML with an image address, so the window has to fetch the bytes itself.
    auto drop = [&](const QString& url) {
        auto data = std::make_unique<QMimeData>();
        data->setHtml(u"<img src=\""_s + url + u"\">"_s);
        return data;
    };
    // The downloads are waited for by their end; the bound only stops a hang.
    QSignalSpy downloaded(FSemios, &TSemioCreatorSemiosUI::WebPictureDownloaded);
    const auto web = drop(server.Url(u"/pic.png"_s));
    EXPECT_TRUE(FSemios->Drop(web.get(), View(QPointF(80, 80)), false));
    // The signal may already have come when this line is reached, and wait() only sees signals
    // emitted after it starts. So the count is looked at first. The spy keeps counting, which is
    // why the second download waits for 2.
    ASSERT_TRUE(downloaded.count() == 1 || downloaded.wait(60000));
    ASSERT_EQ(ObjectsOf<TDrawObjGraphic>().size(), 1u);
    EXPECT_EQ(ObjectsOf<TDrawObjGraphic>().back()->StorePicture()->Size(), QSize(40, 30));

    // A server that accepts and never answers: the download ends empty, nothing is added.
    QTcpServer silent;
    // The system accepts the connection on behalf of the listening socket, but nothing in the test
    // reads or answers it. With no port given a free one is chosen, and serverPort() tells which.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    // Set only after the first download, so that one is not held to 300 ms. It makes the stalled
    // request end soon enough for the test.
    FSemios->Downloader().Options().TotalTimeoutMs = 300;
    const auto stalled = drop(u"http://127.0.0.1:%1/never.png"_s.arg(silent.serverPort()));
    EXPECT_TRUE(FSemios->Drop(stalled.get(), View(QPointF(200, 200)), false));
    ASSERT_TRUE(downloaded.count() == 2 || downloaded.wait(60000));
    // A download that timed out still counts as finished: the downloader is ready again, its
    // stream is empty and the picture count stays at one.
    ASSERT_TRUE(FSemios->Downloader().Ready());
    EXPECT_TRUE(FSemios->Downloader().Stream().isEmpty());
    EXPECT_EQ(ObjectsOf<TDrawObjGraphic>().size(), 1u);

    // A picture still on its way when the window goes is dropped with the window.
    const auto late = drop(server.Url(u"/pic.png?late"_s));
    EXPECT_TRUE(FSemios->Drop(late.get(), View(QPointF(80, 80)), false));
    // Closing is not enough to destroy the window: its deletion may be queued as a deferred
    // delete, so those events are sent by hand. The fixture's pointer is cleared so that nothing
    // goes on using the closed window.
    FWindow->close();
    FWindow = nullptr;
    FPage.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Whatever the server still sends finds no window.
    QCoreApplication::processEvents();
}

// Checks both ends of the path: the colours the dialog opens with and the colours the inserted
// object ends up with.
TEST_F(CreatorSemiosTest, ANewClockOrTimerStartsWithTheUsersLastColours)
{
    TSemioClockColors clockColors;
    clockColors.SetClockColorsFace(TColor(0x123456));
    TSemioTimeTimerColors timerColors;
    timerColors.SetTimeTimerColorsFace(TColor(0x654321));
    // The chosen colours must differ from the built-in ones, or a new object that ignored the
    // user's colours would pass as well.
    ASSERT_NE(clockColors.AsString(), TSemioClockColors().AsString());
    ASSERT_NE(timerColors.AsString(), TSemioTimeTimerColors().AsString());
    TDrawObjectsSemioServices& services = DrawObjectsSemioServices();
    services.ClockColors = [&] { return clockColors.AsString(); };
    services.TimeTimerColors = [&] { return timerColors.AsString(); };
    // The hooks refer to the two colour objects above. The guard is declared after them and so
    // runs before they are destroyed, also when an assert leaves the test early.
    const auto reset = qScopeGuard([&] {
        services.ClockColors = {};
        services.TimeTimerColors = {};
    });
    // The dialog opens on the user's colours and is confirmed unchanged.
    QString shownEx;
    // Only the extended extra info is noted, and each dialog overwrites the last one, so it has to
    // be checked right after each insert.
    CreatorSemioServices().NewItemDialog = [&](QWidget*, TItemDialogValues& values) {
        shownEx = values.ExtraInfoEx;
        return true;
    };
    // The kind is inserted directly, without action or click. The rectangle has no size and gives
    // only the corner.
    FSemios->InsertNewSemio(TNewSemioKind::Clock, QRectF(10, 10, 0, 0));
    EXPECT_EQ(CreateExtraInfoEx(shownEx)->GetClockColors(QString()), clockColors.AsString());
    FSemios->InsertNewSemio(TNewSemioKind::TimeTimer, QRectF(300, 10, 0, 0));
    EXPECT_EQ(CreateExtraInfoEx(shownEx)->GetTimeTimerColors(QString()), timerColors.AsString());
    const auto clocks = ObjectsOf<TDrawObjectsSemioClock>();
    const auto timers = ObjectsOf<TDrawObjectsSemioTimeTimer>();
    ASSERT_EQ(clocks.size(), 1u);
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_EQ(clocks.front()->SemioClockColors().AsString(), clockColors.AsString());
    EXPECT_EQ(timers.front()->SemioTimeTimerColors().AsString(), timerColors.AsString());
}

// Drops the same four lines three times and changes only the sheet id. Each comparison is checked
// against FromSheet in both directions: the sheet's look must arrive when the sheet is found and
// must not appear when it is not.
TEST_F(CreatorSemiosTest, SemiosDroppedFromASheetTakeItsFontColoursAndKeptPhotos)
{
    // The source sheet: its own text font, clock and timer colours and one kept photo.
    TSemioSheet sheet;
    sheet.SetID(TGuoidFactory::NewGuoidString());
    TFontData font;
    font.Name = u"DejaVu Serif"_s;
    font.Size = 23;
    sheet.SetPrintSemioTextFont(font);
    sheet.SemioClockColors().SetClockColorsFace(TColor(0x123456));
    sheet.SemioTimeTimerColors().SetTimeTimerColorsFace(TColor(0x654321));
    auto kept = std::make_unique<TOXBitmapInfo>();
    kept->SetID(TGuoidFactory::NewGuoidString());
    QImage picture(7, 5, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    kept->Bitmap().AssignImage(picture);
    // The id is copied before the bitmap info is moved into the sheet; after the move the pointer
    // is empty.
    const TGuoidString keptId = kept->ID();
    sheet.OXBitmapInfos().Add(std::move(kept));
    // Only the id of this one sheet is found. For the second case's new id the hook returns null,
    // which must not stop the drop.
    CreatorSemioServices().FindSemioSheet
        = [&](const TGuoidString& id) { return id == sheet.ID() ? &sheet : nullptr; };

    QString photoInfo = u"2000000200"_s;
    // The photo is named only by the id of the bitmap the sheet keeps, so without the sheet its 7
    // x 5 pixels cannot be found.
    TSemioSheetItem::SemioTextSetPhoto(
        photoInfo, QString(), TRect { 0, 0, 7, 5 }, keptId, QString(), true);
    const QStringList lines { SemioLine(SEMIONR_HTML, u"text"_s),
        SemioLine(SEMIONR_CLOCK, u"clock"_s), SemioLine(SEMIONR_TIMETIMER, u"timer"_s),
        SemioLine(SEMIONR_PHOTO, u"photo"_s, photoInfo) };
    struct Case
    {
        const char* Name;
        TGuoidString SheetId;
        bool FromSheet;
    };
    const Case cases[] = { { "from the sheet", sheet.ID(), true },
        { "from a sheet not in the list", TGuoidFactory::NewGuoidString(), false },
        { "from no sheet", EmptyGuoid, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        FWindow->DeselectAll();
        // The semios of the previous round are removed, so each kind must be there exactly once
        // and front() is the one just dropped.
        for (TDrawObjectsSemio* old : ObjectsOf<TDrawObjectsSemio>())
            FWindow->Layers().Delete(FWindow->Layers().IndexOf(*old));
        const auto data = SemioDrop(lines, c.SheetId);
        ASSERT_TRUE(FSemios->Drop(data.get(), View(QPointF(20, 20)), false));
        const auto texts = ObjectsOf<TDrawObjectsSemioHtml>();
        const auto clocks = ObjectsOf<TDrawObjectsSemioClock>();
        const auto timers = ObjectsOf<TDrawObjectsSemioTimeTimer>();
        const auto photos = ObjectsOf<TDrawObjectsSemioPhoto>();
        ASSERT_EQ(texts.size(), 1u);
        ASSERT_EQ(clocks.size(), 1u);
        ASSERT_EQ(timers.size(), 1u);
        ASSERT_EQ(photos.size(), 1u);
        EXPECT_EQ(texts.front()->Font().ToFontData().Name == font.Name, c.FromSheet);
        EXPECT_EQ(texts.front()->Font().ToFontData().Size == font.Size, c.FromSheet);
        EXPECT_EQ(
            clocks.front()->SemioClockColors().AsString() == sheet.SemioClockColors().AsString(),
            c.FromSheet);
        EXPECT_EQ(timers.front()->SemioTimeTimerColors().AsString()
                == sheet.SemioTimeTimerColors().AsString(),
            c.FromSheet);
        EXPECT_EQ(photos.front()->Photo().Size() == QSize(7, 5), c.FromSheet);
    }
}

namespace {

// How many pixels of the picture are close to the colour (each channel within 40).
int PixelsNear(const TBitmap32& picture, QColor color)
{
    int count = 0;
    const QImage& image = picture.Image();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Pixels that are largely transparent do not count. The distance must be below 40: for
            // pure red 220, 30, 30 is counted, while a red of 215 is 40 away and is not.
            if (pixel.alpha() > 200 && std::abs(pixel.red() - color.red()) < 40
                && std::abs(pixel.green() - color.green()) < 40
                && std::abs(pixel.blue() - color.blue()) < 40)
                ++count;
        }
    return count;
}

} // namespace

// With the insert mode set to bitmap a dropped semio becomes a picture object, so its look is
// already drawn in when it arrives. The test therefore searches the pixels for colours that only
// the source sheet can supply.
TEST_F(CreatorSemiosTest, SemiosDroppedAsPicturesAreDrawnAsTheirSheetDrawsThem)
{
    SettingsInstance().SetSemioInsertMode(TSemioInsertMode::piAsBitmap);
    // The setting is shared by the whole process; the guard puts it back so later tests get semios
    // again.
    const auto asSemios
        = qScopeGuard([] { SettingsInstance().SetSemioInsertMode(TSemioInsertMode::piAsSemio); });
    // The source sheet: a wide red border around its items and one kept (green) photo.
    TSemioSheet sheet;
    sheet.SetID(TGuoidFactory::NewGuoidString());
    sheet.SetBorderColor32(TColor32 { 0xFFFF0000u });
    sheet.SetBorderWidth(12);
    auto kept = std::make_unique<TOXBitmapInfo>();
    kept->SetID(TGuoidFactory::NewGuoidString());
    QImage photo(40, 40, QImage::Format_ARGB32);
    photo.fill(Qt::green);
    kept->Bitmap().AssignImage(photo);
    const TGuoidString keptId = kept->ID();
    sheet.OXBitmapInfos().Add(std::move(kept));
    CreatorSemioServices().FindSemioSheet
        = [&](const TGuoidString& id) { return id == sheet.ID() ? &sheet : nullptr; };

    QString framed = u"0000000200"_s;
    TSemioSheetItem::SemioTextSetText(framed, u"A"_s);
    // The line only says that there is a border. Its red colour and its width of 12 are set on the
    // sheet alone, so red pixels prove that the sheet took part in the drawing.
    TSemioSheetItem::SemioTextSetBorder(framed, true);
    QString photoInfo = u"2000000200"_s;
    TSemioSheetItem::SemioTextSetPhoto(
        photoInfo, QString(), TRect { 0, 0, 40, 40 }, keptId, QString(), true);
    struct Case
    {
        const char* Name;
        QString Line;
        QColor SheetColour;
    };
    const Case cases[] = {
        { "the sheet's border", SemioLine(SEMIONR_TEXT, QString(), framed), Qt::red },
        { "the sheet's kept photo", SemioLine(SEMIONR_PHOTO, QString(), photoInfo), Qt::green },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const bool fromSheet : { true, false }) {
            SCOPED_TRACE(fromSheet ? "from the sheet" : "from no sheet");
            FWindow->DeselectAll();
            // The meta data object is also a graphic object. It is left in the drawing here and
            // skipped in the search below, where it would be mistaken for the dropped picture.
            for (TDrawObjGraphic* old : ObjectsOf<TDrawObjGraphic>())
                if (!dynamic_cast<TDrawObjectMetaData*>(old))
                    FWindow->Layers().Delete(FWindow->Layers().IndexOf(*old));
            const auto data = SemioDrop({ c.Line }, fromSheet ? sheet.ID() : EmptyGuoid);
            ASSERT_TRUE(FSemios->Drop(data.get(), View(QPointF(300, 300)), false));
            EXPECT_TRUE(ObjectsOf<TDrawObjectsSemio>().empty()) << "a picture, not a semio";
            const TDrawObjGraphic* picture = nullptr;
            for (TDrawObjGraphic* object : ObjectsOf<TDrawObjGraphic>())
                if (!dynamic_cast<TDrawObjectMetaData*>(object))
                    picture = object;
            ASSERT_NE(picture, nullptr);
            // With the sheet more than 1000 pixels must have the colour, which a few stray ones at
            // an edge cannot reach; the kept photo alone has 40 x 40 = 1600. Without the sheet not
            // one may have it.
            const int near = PixelsNear(picture->Pic(), c.SheetColour);
            if (fromSheet)
                EXPECT_GT(near, 1000);
            else
                EXPECT_EQ(near, 0);
        }
    }
}

// No PictureSizeLimit hook is set here, so the limit comes from the user's setting itself.
TEST_F(CreatorSemiosTest, ThePictureSizeSettingLimitsEveryEnteringPicture)
{
    // The setting outlives the test, so the standard value is put back at the end.
    const auto standard = qScopeGuard([] { SettingsInstance().SetMaxPictureSize(2048); });
    const struct
    {
        int Setting;
        QSize Dropped;
        QSize Kept;
    } cases[] = {
        { 512, QSize(1000, 800), QSize(512, 410) }, { 512, QSize(300, 200), QSize(300, 200) },
        { 5, QSize(2100, 700), QSize(2048, 683) }, // no size: the standard 2048
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Setting);
        SettingsInstance().SetMaxPictureSize(c.Setting);
        EXPECT_TRUE(FSemios->InsertGraphicFromStream(
            PngBytes(c.Dropped.width(), c.Dropped.height()), View(QPointF(600, 600)), false));
        const auto pictures = ObjectsOf<TDrawObjGraphic>();
        ASSERT_FALSE(pictures.empty());
        // The pictures of earlier rounds stay in the drawing, so only the newest is measured.
        EXPECT_EQ(pictures.back()->Pic().Size(), c.Kept);
    }
}

// ---- the user's insert options ----------------------------------------------------------------

namespace {

// One page of the user's insert options ("Insert Semio in Semio Page" or "... in Semio
// Creator").
struct TInsertOptions
{
    // The tables below fill these members by position, so their order must not change. A shorter
    // list leaves the remaining members at the defaults given here.
    TWordSizeType Size = wstOriginal;
    double Width = 100;
    double Height = 100;
    TPrintSemioNames Names = pnNone;
    TColor Back = clWhite;
    QString FontName = u"DejaVu Sans"_s;
    int FontSize = 20;

    // Passes the values through the real settings class, so the text has the form in which the
    // settings store it.
    [[nodiscard]] QString Text() const
    {
        TWordApplicationInsertInfo info;
        info.SizeType = Size;
        info.Width = Width;
        info.Height = Height;
        info.PrintSemioNames = Names;
        info.SemioNamesBackColor = Back;
        info.SemioNamesFont.Name = FontName;
        info.SemioNamesFont.Size = FontSize;
        return info.AsString();
    }
};

// The logged-in user's settings, in memory for the test.
class TTestUserSettings
{
public:
    // The settings instance is shared by the process: it exists from here until the destructor
    // clears it. A test therefore creates this object before anything that reads the user's
    // settings.
    TTestUserSettings() { SetSettingsUserInstance(std::make_unique<TSettingsUser>()); }
    ~TTestUserSettings() { SetSettingsUserInstance(nullptr); }
    // A copy's destructor would take the settings away while the first object is still in use.
    TTestUserSettings(const TTestUserSettings&) = delete;
    TTestUserSettings& operator=(const TTestUserSettings&) = delete;

    // Always writes both pages, so no options of an earlier round are left in either of them.
    static void Set(const TInsertOptions& page, const TInsertOptions& creator)
    {
        SettingsUserInstance().SetSemioSheetApplicationInsertInfo(page.Text());
        SettingsUserInstance().SetSemioCreatorApplicationInsertInfo(creator.Text());
    }
};

// The size the options give a picture of this size placed at a point (the cases stay within
// the workspace).
QSizeF SizeByOptions(QSize picture, const TInsertOptions& options)
{
    if (options.Size != wstPixels)
        return QSizeF(picture);
    // The smaller ratio wins, so the picture fits inside both limits and keeps its proportions. A
    // 120 x 120 picture in 300 x 200 gets min(2.5, 1.67) and becomes 200 x 200: small pictures are
    // enlarged too.
    const double scale
        = std::min(options.Width / picture.width(), options.Height / picture.height());
    return QSizeF(picture) * scale;
}

// One unit of difference is allowed on each side, because placed boxes may be rounded while the
// expected size is computed exactly.
bool SameSize(QSizeF actual, QSizeF expected)
{
    return std::abs(actual.width() - expected.width()) <= 1
        && std::abs(actual.height() - expected.height()) <= 1;
}

// Collects the semios of any window, not only the fixture's. Empty places derive from the semio
// class and are left out, so the result counts only real semios.
std::vector<TDrawObjectsSemio*> PlacedSemios(TfrmSemioCreatorWorkSpace& window)
{
    std::vector<TDrawObjectsSemio*> found;
    for (TDrawObjLayerBase* object : window.DrawObjects())
        if (auto* semio = dynamic_cast<TDrawObjectsSemio*>(object);
            semio && !dynamic_cast<TDrawObjectsSemioEmpty*>(semio))
            found.push_back(semio);
    return found;
}

// Empties a window between rounds but keeps the meta data object. The selection is dropped first,
// so it does not hold objects that are about to be deleted.
void ClearDrawing(TfrmSemioCreatorWorkSpace& window)
{
    window.DeselectAll();
    for (TDrawObjLayerBase* object : window.DrawObjects())
        if (!dynamic_cast<TDrawObjectMetaData*>(object))
            window.Layers().Delete(window.Layers().IndexOf(*object));
}

// The user's own semio 1500000: a red square picture, which a semio object shows as a photo.
class TUserSemioPicture
{
public:
    static constexpr int Nr = 1500000;
    TUserSemioPicture()
    {
        FFile = FDir.filePath(u"mine.png"_s);
        QImage picture(120, 120, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        EXPECT_TRUE(picture.save(FFile));
        // The hook gets a copy of the file name, as it stays installed when this object goes; the
        // fixture's TearDown removes it.
        CreatorSemioServices().UserSemioImageFile
            = [file = FFile](int nr) { return nr == Nr ? file : QString(); };
    }

private:
    // The folder and the picture in it are deleted together with this member, so the object must
    // live as long as semios may still load the file.
    QTemporaryDir FDir;
    QString FFile;
};

// The name's look and the size the options give a semio placed at a point.
void ExpectSemioFollows(TDrawObjectsSemio& semio, const TInsertOptions& options)
{
    EXPECT_EQ(semio.PrintSemioNames(), options.Names);
    EXPECT_EQ(semio.Font().ToFontData().Name, options.FontName);
    EXPECT_EQ(semio.Font().ToFontData().Size, options.FontSize);
    // The options hold the colour in the other colour type, so it is converted before the
    // comparison.
    EXPECT_EQ(semio.GetFillColor(), ColorToColor32(options.Back));
    const TBitmap32& bitmap = semio.GetSemioBitmap();
    ASSERT_FALSE(bitmap.Empty());
    const QRectF picture = semio.PictureBox();
    const QRectF band = semio.NameBandBox();
    if (options.Names == pnBelowSymbol || options.Names == pnAboveSymbol) {
        ASSERT_FALSE(band.isEmpty());
        if (options.Names == pnBelowSymbol)
            EXPECT_GE(band.top(), picture.bottom() - 1) << "the name under the picture";
        else
            EXPECT_LE(band.bottom(), picture.top() + 1) << "the name over the picture";
        // The band's margin, left and right of the name, shows the options' colour.
        const int bandHeight = bitmap.Height() / 5;
        const int y
            = options.Names == pnBelowSymbol ? bitmap.Height() - bandHeight / 2 : bandHeight / 2;
        for (const int x : { 2, bitmap.Width() - 3 })
            EXPECT_TRUE(NearColor(bitmap.Pixel(x, y), ColorToColor32(options.Back), 8))
                << "band pixel " << x << "," << y << ": " << std::hex << Raw(bitmap.Pixel(x, y));
    } else {
        // Without names, or with names drawn inside the picture, there must be no band of its own.
        EXPECT_TRUE(band.isEmpty());
    }
    // The size is worked out from the semio's own image size, which is the size the options scale.
    EXPECT_TRUE(SameSize(semio.Location().size(), SizeByOptions(semio.ImageSize(), options)))
        << "placed at " << semio.Location().width() << " x " << semio.Location().height()
        << " for a picture of " << semio.ImageSize().width() << " x " << semio.ImageSize().height();
}

} // namespace

// A semio dropped from the semio list at a point takes the names font, the names position and
// band colour and the size of the user's insert options: a page those of "Insert Semio in
// Semio Page", a custom semio those of "Insert Semio in Semio Creator".
TEST_F(CreatorSemiosTest, ADroppedSemioFollowsTheUsersInsertOptionsOfPageOrCustomSemio)
{
    // Declared first and so destroyed last: the settings are still there while the guard below
    // closes the second window.
    const TTestUserSettings user;
    const TUserSemioPicture mine;
    TCustomSemio custom;
    custom.SetID(TGuoidFactory::NewGuoidString());
    custom.SetSemioName(u"Bike"_s);
    custom.MarkFullyLoaded();
    TfrmSemioCreatorWorkSpace& creator = EditCustomSemio(custom);
    // The guard is declared after the custom semio and so runs before it is destroyed. The
    // deferred delete is sent here too, so the window is gone while the semio it edits still
    // exists.
    const auto closeCreator = qScopeGuard([&creator, &custom] {
        custom.SetChanged(false);
        creator.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    ASSERT_EQ(creator.WorkspaceType(), wtSemio);
    ASSERT_EQ(FWindow->WorkspaceType(), wtSemioSheet);

    struct TCase
    {
        const char* Name;
        TWorkspaceType Where;
        TInsertOptions Options;
    };
    // TColor keeps red in the lowest byte and blue in the highest: 0x00FFFF is full red and green,
    // thus yellow, and 0xFFC080 is blue 255, green 192 and red 128.
    const TColor yellow { 0x00FFFF };
    const TColor lightBlue { 0xFFC080 };
    const TColor green { 0x00C000 };
    const TCase cases[] = {
        { "page, 100 pixels, names below on yellow", wtSemioSheet,
            { wstPixels, 100, 100, pnBelowSymbol, yellow, u"DejaVu Serif"_s, 14 } },
        { "page, own size, names above on light blue", wtSemioSheet,
            { wstOriginal, 100, 100, pnAboveSymbol, lightBlue, u"DejaVu Sans"_s, 22 } },
        { "page, 60 x 150 pixels, no names", wtSemioSheet,
            { wstPixels, 60, 150, pnNone, green, u"DejaVu Sans Mono"_s, 9 } },
        { "page, 300 x 200 pixels, names in the picture's top", wtSemioSheet,
            { wstPixels, 300, 200, pnInSymbolTop, yellow, u"DejaVu Serif"_s, 30 } },
        { "custom semio, 200 pixels, names below on green", wtSemio,
            { wstPixels, 200, 200, pnBelowSymbol, green, u"DejaVu Sans"_s, 12 } },
        { "custom semio, own size, names above on yellow", wtSemio,
            { wstOriginal, 50, 50, pnAboveSymbol, yellow, u"DejaVu Serif"_s, 40 } },
        { "custom semio, 120 x 80 pixels, no names", wtSemio,
            { wstPixels, 120, 80, pnNone, lightBlue, u"DejaVu Sans"_s, 8 } },
    };
    // The options of the other kind of workspace, to be left alone.
    const TInsertOptions other { wstPixels, 37, 37, pnInBorderBottom, TColor { 0x0000FF },
        u"DejaVu Sans Mono"_s, 48 };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const bool page = c.Where == wtSemioSheet;
        TTestUserSettings::Set(page ? c.Options : other, page ? other : c.Options);
        TfrmSemioCreatorWorkSpace& window = page ? *FWindow : creator;
        ClearDrawing(window);
        const auto data = SemioDrop({ SemioLine(TUserSemioPicture::Nr, u"red apple"_s) });
        // The point is converted by the window under test, since the rounds switch between the
        // page and the custom semio and each has its own view.
        ASSERT_TRUE(InstallCreatorSemios(window).Drop(
            data.get(), window.Layers().LayerToViewport(QPointF(40, 40)), false));
        const std::vector<TDrawObjectsSemio*> semios = PlacedSemios(window);
        ASSERT_EQ(semios.size(), 1u);
        EXPECT_EQ(semios.front()->Location().topLeft().toPoint(), QPoint(40, 40));
        ExpectSemioFollows(*semios.front(), c.Options);
    }
}

// Every way of placing a semio or a picture at a point sizes it by the page's insert options:
// the semio list's item, the "New Semio" tool clicked, a picture file dropped and the Graphic
// tool clicked; pixels fit it into the options' width and height, "Original" keeps its own
// size.
TEST_F(CreatorSemiosTest, EverySemioAndPicturePlacedAtAPointTakesTheOptionsSize)
{
    const TTestUserSettings user;
    const TUserSemioPicture mine;
    QTemporaryDir dir;
    const QString file = dir.filePath(u"wide.png"_s);
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(PngBytes(200, 100));
    }
    CreatorSemioServices().NewItemDialog = [](QWidget*, TItemDialogValues& values) {
        values.Nr = TUserSemioPicture::Nr;
        values.Title = u"red apple"_s;
        return true;
    };
    // The file name is captured by value, because this fixture's TearDown does not empty these
    // window services and the hook may outlast the local.
    SemioCreatorWindowServices().ChoosePictureFile = [file](QWidget*) { return file; };
    const QPointF at(300, 300);
    struct TRoute
    {
        const char* Name;
        std::function<void()> Insert;
    };
    const TRoute routes[] = {
        { "the semio list's item",
            [&] {
                // This route has no click and no drop point, so the flow is told beforehand where
                // the next semio goes.
                FWindow->Flow().SetNext(at.toPoint());
                FWindow->AddSemio(
                    TUserSemioPicture::Nr, u"red apple"_s, u"0000000200"_s, QString(), EmptyGuoid);
            } },
        { "the New Semio tool",
            [&] {
                FSemios->KindAction(TNewSemioKind::Semio)->trigger();
                QTest::mouseClick(&FWindow->View(), Qt::LeftButton, {}, View(at).toPoint());
            } },
        { "a picture file dropped",
            [&] {
                QMimeData data;
                data.setUrls({ QUrl::fromLocalFile(file) });
                // An assert inside a lambda only leaves the lambda; the count check after the
                // route then stops the test.
                ASSERT_TRUE(FSemios->Drop(&data, View(at), false));
            } },
        { "the Graphic tool",
            [&] {
                FWindow->AddAction(TAddAction::Graphic)->trigger();
                QTest::mouseClick(&FWindow->View(), Qt::LeftButton, {}, View(at).toPoint());
            } },
    };
    // For the 200 x 100 file these give 200 x 100, then 100 x 50, then 120 x 60, as 60 / 100 is
    // smaller than 150 / 200.
    const TInsertOptions sizes[] = {
        { wstOriginal, 100, 100 },
        { wstPixels, 100, 100 },
        { wstPixels, 150, 60 },
    };
    for (const TInsertOptions& options : sizes) {
        SCOPED_TRACE(testing::Message() << (options.Size == wstPixels ? "pixels " : "original ")
                                        << options.Width << " x " << options.Height);
        TTestUserSettings::Set(options, TInsertOptions {});
        for (const TRoute& route : routes) {
            SCOPED_TRACE(route.Name);
            ClearDrawing(*FWindow);
            route.Insert();
            // A tool may leave its insert mode on after the click; the next route must start from
            // the edit mode, as a drop is refused outside it.
            FWindow->SetDesignMode(dmEdit);
            std::vector<TDrawObjLayerBase*> added;
            for (TDrawObjLayerBase* object : FWindow->DrawObjects())
                if (!dynamic_cast<TDrawObjectMetaData*>(object))
                    added.push_back(object);
            ASSERT_EQ(added.size(), 1u);
            QSize picture;
            // Semios and graphics each have their own image size. An object of any other kind
            // leaves the size empty, which the assert below catches.
            if (auto* semio = dynamic_cast<TDrawObjectsSemio*>(added.front()))
                picture = semio->ImageSize();
            else if (auto* graphic = dynamic_cast<TDrawObjGraphic*>(added.front()))
                picture = graphic->ImageSize();
            ASSERT_FALSE(picture.isEmpty());
            // The object's own box, without the room its border takes.
            const QSizeF size = GetPointsBoundsFloatRect(added.front()->UnrotatedOutline()).size();
            EXPECT_TRUE(SameSize(size, SizeByOptions(picture, options)))
                << "placed at " << size.width() << " x " << size.height() << " for a picture of "
                << picture.width() << " x " << picture.height();
        }
    }
}

// What the user sets on the "Insert Semio in Semio Page" page of the user settings is what
// the next semio placed on a page shows.
TEST_F(CreatorSemiosTest, TheInsertPageOfTheUserSettingsShowsOnTheNextSemio)
{
    const TTestUserSettings user;
    const TUserSemioPicture mine;
    // The settings page is used without being shown. Its controls are found by object name, so
    // renaming one of them makes the lookup return null here.
    TFrameSettingsUserInsertPictureInfo frame(wiSemioSheet);
    frame.InitFrame();
    frame.SettingsToForm(SettingsUserInstance());
    frame.findChild<QRadioButton*>(u"rbSize1"_s)->click();
    frame.findChild<QLineEdit*>(u"edtWidth"_s)->setText(u"80"_s);
    frame.findChild<QLineEdit*>(u"edtHeight"_s)->setText(u"100"_s);
    // The name positions are chosen by list index, so the list must be in the order of the enum's
    // values.
    frame.findChild<QComboBox*>(u"cmbPrintSemioNames"_s)->setCurrentIndex(pnAboveSymbol);
    auto* background = frame.findChild<QComboBox*>(u"cmbBackground"_s);
    // A colour of the list that is neither white nor black.
    int chosen = -1;
    // The first entry that is opaque, well saturated and not dark is taken. Its item data is the
    // raw 32-bit colour, which is also what the semio's band is compared with.
    for (int i = 0; i < background->count() && chosen < 0; ++i) {
        const QColor colour = QColor::fromRgba(background->itemData(i).toUInt());
        if (colour.alpha() == 255 && colour.saturation() > 100 && colour.value() > 100)
            chosen = i;
    }
    ASSERT_GE(chosen, 0);
    background->setCurrentIndex(chosen);
    // Nothing the form shows reaches the settings before this call, so it has to come before the
    // semio is placed.
    frame.FormToSettings(SettingsUserInstance());
    const TColor32 band = Color32FromRaw(background->itemData(chosen).toUInt());

    CreatorSemioServices().NewItemDialog = [](QWidget*, TItemDialogValues& values) {
        values.Nr = TUserSemioPicture::Nr;
        values.Title = u"red apple"_s;
        return true;
    };
    FSemios->KindAction(TNewSemioKind::Semio)->trigger();
    QTest::mouseClick(&FWindow->View(), Qt::LeftButton, {}, View(QPointF(200, 200)).toPoint());
    const std::vector<TDrawObjectsSemio*> semios = PlacedSemios(*FWindow);
    ASSERT_EQ(semios.size(), 1u);
    TInsertOptions expected { wstPixels, 80, 100, pnAboveSymbol, Color32ToColor(band) };
    // The form's font was not changed, so the expected font is copied from the semio itself and
    // the helper's font checks cannot fail here. The real check is the comparison with the stored
    // options below.
    const TFontData font = semios.front()->Font().ToFontData();
    expected.FontName = font.Name;
    expected.FontSize = font.Size;
    TWordApplicationInsertInfo stored;
    stored.SetAsString(SettingsUserInstance().GetSemioSheetApplicationInsertInfo());
    EXPECT_EQ(font, stored.SemioNamesFont);
    ExpectSemioFollows(*semios.front(), expected);
}

// A semio that goes into a place of the page fills the place and takes the name look the page
// laid out there (font, position); a place without a band colour of its own leaves the
// options' colour. The options' size plays no part.
TEST_F(CreatorSemiosTest, ASemioInAPlaceKeepsThePlacesNameLookAndBox)
{
    const TTestUserSettings user;
    const TUserSemioPicture mine;
    // These options differ from the place in size, name position and font, so each value on the
    // semio shows where it came from.
    TTestUserSettings::Set(TInsertOptions { wstPixels, 50, 50, pnAboveSymbol, TColor { 0x00FFFF },
                               u"DejaVu Sans"_s, 30 },
        TInsertOptions {});
    const TColor32 yellow = ColorToColor32(TColor { 0x00FFFF });
    const TColor32 lightBlue = ColorToColor32(TColor { 0xFFC080 });
    for (const bool coloured : { false, true }) {
        SCOPED_TRACE(coloured ? "a place with a band colour" : "a place without one");
        ClearDrawing(*FWindow);
        auto& slot = FWindow->Layers().Add<TDrawObjectsSemioEmpty>();
        TFontData font;
        font.Name = u"DejaVu Serif"_s;
        font.Size = 18;
        slot.Font().AssignFontData(font);
        slot.SetPrintSemioNames(pnBelowSymbol);
        // A place that is given no colour leaves the band to the options, which is yellow here;
        // the other round must show the place's light blue.
        if (coloured)
            slot.SetFillColor(lightBlue);
        slot.Position(QRectF(200, 200, 160, 200), 0);
        const QRectF place = slot.Location();
        const auto data = SemioDrop({ SemioLine(TUserSemioPicture::Nr, u"red apple"_s) });
        ASSERT_TRUE(FSemios->Drop(data.get(), View(place.center()), false));
        const std::vector<TDrawObjectsSemio*> semios = PlacedSemios(*FWindow);
        ASSERT_EQ(semios.size(), 1u);
        TDrawObjectsSemio& semio = *semios.front();
        // Within the place, as tall or as wide as it (a name below makes it taller than wide).
        EXPECT_TRUE(place.adjusted(-1, -1, 1, 1).contains(semio.Location()));
        EXPECT_TRUE(std::abs(semio.Location().height() - place.height()) <= 1
            || std::abs(semio.Location().width() - place.width()) <= 1);
        EXPECT_EQ(semio.PrintSemioNames(), pnBelowSymbol);
        EXPECT_EQ(semio.Font().ToFontData().Name, font.Name);
        EXPECT_EQ(semio.Font().ToFontData().Size, font.Size);
        EXPECT_EQ(semio.GetFillColor(), coloured ? lightBlue : yellow);
    }
}

// The options are those of what the window edits; a window that edits nothing yet has none.
TEST(CreatorInsertOptions, TheWindowReadsTheOptionsOfItsWorkspaceType)
{
    const TTestUserSettings user;
    TTestUserSettings::Set(
        TInsertOptions { wstPixels, 40, 50 }, TInsertOptions { wstOriginal, 60, 70 });
    TfrmSemioCreatorWorkSpace window;
    // The failure line is reached only if nothing is thrown. The message is compared letter by
    // letter, so a change to its wording has to be made here too.
    try {
        (void)window.GetApplicationInsertInfo();
        ADD_FAILURE() << "no workspace type, no options";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"Workspace stype not yet set!"_s);
    }
    // The same window changes its type and must read the other page of options at once. The two
    // pages differ in size type, width and height, so 40 can only come from the page options and
    // 70 only from the custom semio's.
    window.SetWorkspaceType(wtSemioSheet);
    EXPECT_EQ(window.GetApplicationInsertInfo().SizeType, wstPixels);
    EXPECT_EQ(window.GetApplicationInsertInfo().Width, 40);
    window.SetWorkspaceType(wtSemio);
    EXPECT_EQ(window.GetApplicationInsertInfo().SizeType, wstOriginal);
    EXPECT_EQ(window.GetApplicationInsertInfo().Height, 70);
}
