// The semiosheet editor window, offscreen: the item store, undo steps, inserts, drops, the
// clipboard and closing with its automatic save.

#include "source/sheets/ui/UfrmSemioSheet.h"

#include "source/sheets/UExtraInfoEx.h"
#include "source/sheets/USemioSheetDBStore.h"
#include "source/sheets/editor/USemioSheetItemModel.h"
#include "source/sheets/ui/USemioSheetListView.h"
#include "source/db/UDB_Interface.h"
#include "source/db/UOXUserInfo.h"
#include "source/online/UUtilsInternet.h"
#include "source/foundation/UGuoidFactory.h"
#include "source/foundation/graphics/UOXBitmapInfo.h"
#include "source/foundation/threads/USyncQueue.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "tests/db/DBTestSupport.h"
#include "tests/sheets/SheetTestSupport.h"
#include "tests/support/LocalHttpServer.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QFile>
#include <QLabel>
#include <QToolButton>
#include <QListView>
#include <QMenu>
#include <QTest>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

using sheettest::TextOf;

// Catalogue semios 1 to 5 have pictures; 6 is known without a picture; others are unknown.
class SemioSheetEditorTest : public ::testing::Test
{
protected:
    // The service records are reached through global functions and so outlive a test. They are put
    // back to their defaults before this fixture fills in its own answers; the other way round,
    // the answers set below would be lost.
    void SetUp() override
    {
        sheettest::ResetServices();
        SemioSheetEditorServices() = TSemioSheetEditorServices();
        ASSERT_TRUE(FDir.isValid());
        for (int nr = 1; nr <= 5; ++nr) {
            // The hue is the number times 60, so semios 1 to 5 become 60, 120, 180, 240 and 300
            // degrees and no two pictures look alike.
            QImage picture(40, 40, QImage::Format_ARGB32);
            picture.fill(QColor::fromHsv(nr * 60, 200, 200));
            picture.save(FDir.filePath(u"%1.png"_s.arg(nr)));
        }
        const QString dir = FDir.path();
        // The closure holds its own copy of the folder's path. A number outside 1 to 5 gets an
        // empty string, which is how the editor learns that the catalogue has no picture for it.
        SemioSheetEditorServices().SemioFileName
            = [dir](int nr) { return nr >= 1 && nr <= 5 ? dir + u"/%1.png"_s.arg(nr) : QString(); };
        // The path ends in a slash because file names are put straight behind it. The folder is
        // not made here: a test that needs something in it beforehand makes it itself.
        SemioSheetServices().PhotoDir = [dir]() -> QString { return dir + u"/photos/"_s; };
        InstallSemioSheetEditor();
    }
    // Tests leave closures in the services that refer to their own local variables, and some leave
    // a pointer to a local store. Resetting here keeps the next test from calling into variables
    // that no longer exist.
    void TearDown() override
    {
        sheettest::ResetServices();
        SemioSheetEditorServices() = TSemioSheetEditorServices();
    }

    // A sheet with items named a, b, c, ... (semios 1, 2, 3, ...) opened in its editor.
    TfrmSemioSheet& Open(TSemioSheet& sheet, int items, int columns = 3)
    {
        // Items are appended to what the sheet already holds, so a test may add its own items
        // first and find them in the rows before a, b, c.
        sheet.SetColumnCount(columns);
        // The numbers go round after five: the sixth item, f, is semio 1 again. So the items added
        // here have a picture, however many a test asks for.
        for (int i = 0; i < items; ++i)
            sheet.AddSemio(i % 5 + 1, QString(QChar(u'a' + i)), QString(), QString(), true, false);
        // ShowForm() makes the editor, and the sheet then hands it out through Editor(). The tests
        // need the concrete window class, hence the cast.
        sheet.ShowForm();
        auto* form = dynamic_cast<TfrmSemioSheet*>(sheet.Editor());
        EXPECT_NE(form, nullptr);
        return *form;
    }

    // Reads the captions from the editor's model in row order. TextOf() is asked about the sheet
    // instead, so tests use the one to see what the window shows and the other to see what the
    // sheet holds.
    static QStringList Names(TfrmSemioSheet& form)
    {
        QStringList names;
        for (int i = 0; i < form.SemioCount(); ++i)
            names << form.Model().Item(i).Caption;
        return names;
    }
    // The tag is the semio number for a catalogue item and one of the SEMIONR_ constants for a
    // special kind, so one list of numbers describes a mixed sheet.
    static std::vector<int> Tags(TfrmSemioSheet& form)
    {
        std::vector<int> tags;
        for (int i = 0; i < form.SemioCount(); ++i)
            tags.push_back(form.Model().Item(i).Tag);
        return tags;
    }

    // The folder and its pictures are deleted with the fixture object, which happens after
    // TearDown() has taken the closures naming it out of the services.
    QTemporaryDir FDir;
};

// Serves the event loop and the synchronised queue until done() or 20 s have passed.
bool ServeUntil(const std::function<bool()>& done)
{
    // Both queues are served in each round, because the awaited state may depend on a Qt event as
    // well as on a call waiting in TSyncQueue. The 10 ms limit keeps one round short, so done() is
    // asked often.
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 20000) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        TSyncQueue::Instance().ProcessPending();
    }
    // Asked once more after the loop, so that a condition met in the very last round still counts
    // as success and a timeout gives false.
    return done();
}

// ---- the item store -------------------------------------------------------------------------

// Every insert button shows a picture: the text bar and the empty space, whose empty items draw
// nothing telling, too; and no two buttons look alike.
TEST_F(SemioSheetEditorTest, InsertButtonsAreNeverBlank)
{
    TSemioSheet sheet;
    TfrmSemioSheet& form = Open(sheet, 1);
    // Gives the button's icon as it is drawn at the button's own icon size. When the button is not
    // found the result is a null image of width 0, for which the ink checks below fail as well.
    const auto picture = [&](const char* name) {
        auto* button = form.findChild<QToolButton*>(QString::fromLatin1(name));
        EXPECT_NE(button, nullptr) << name;
        return button ? button->icon().pixmap(button->iconSize()).toImage() : QImage();
    };
    // Counts the pixels that are more than half opaque and clearly dark. Transparent and pale
    // pixels do not count, so an icon that is merely a white area has no ink.
    const auto inked = [](const QImage& image) {
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 128 && qGray(image.pixel(x, y)) < 160)
                    ++ink;
        return ink;
    };
    const QImage textbar = picture("btnactNewTextbar");
    const QImage space = picture("btnactNewSpace");
    // The bound is one row's worth of pixels: an icon 24 wide needs more than 24 dark ones, so a
    // few stray dots are not enough.
    EXPECT_GT(inked(textbar), textbar.width()) << "the text bar";
    EXPECT_GT(inked(space), space.width()) << "the empty space";
    EXPECT_NE(textbar, space);
    // Deleting the editor ends it at once, while its sheet still exists. If the sheet went first,
    // the window would close only when events are served, as TheEditorClosesWithItsSheet shows.
    delete &form;
}

// The fifth argument is the place: -2 means behind the selection, or at the end without one, and a
// number from 0 up is a position. The last argument asks for overwriting.
TEST_F(SemioSheetEditorTest, AddSemioPlacesOverwritesAndNamesAsTheRulesSay)
{
    TSemioSheet sheet;
    TfrmSemioSheet& form = Open(sheet, 6);
    // A stored sheet, so that Changed() tells what the editor did.
    sheet.SetVersion(0);
    // Cleared after Open(), since adding the items and opening the editor come before the part
    // under test.
    sheet.SetChanged(false);

    // The kind SEMIONR_NONE adds nothing, and the sheet does not count as changed by it.
    form.AddSemio(SEMIONR_NONE, u"x"_s, {}, {}, -1, false);
    EXPECT_EQ(form.SemioCount(), 6);
    EXPECT_FALSE(sheet.Changed());

    // With overwriting the position counts from 1: position 3 replaces c, which is row 2 of the
    // model. The name of two blanks is stored as a single one.
    form.AddSemio(SEMIONR_CLOCK, u"  "_s, {}, {}, 3, true);
    EXPECT_EQ(Names(form), QStringList({ "a", "b", " ", "d", "e", "f" }));
    EXPECT_TRUE(sheet.Changed());

    // No item stands at position 0, so nothing is replaced in spite of the overwrite flag. The
    // item goes in front and the count rises from 6 to 7.
    form.AddSemio(SEMIONR_CLOCK, u"z"_s, {}, {}, 0, true);
    EXPECT_EQ(Names(form).first(), u"z"_s);
    EXPECT_EQ(form.SemioCount(), 7);

    // Row 4 is selected, so the new item lands in row 5 and becomes the selection itself. That is
    // why the selection has to be emptied before the next item can go to the end.
    form.SelectRows({ 4 });
    form.AddSemio(2, u"sel"_s, {}, {}, -2, false);
    EXPECT_EQ(form.Model().Item(5).Caption, u"sel"_s);
    EXPECT_EQ(form.SelectedRows(), std::vector<int>({ 5 }));
    form.SelectRows({});
    form.AddSemio(2, u"end"_s, {}, {}, -2, false);
    EXPECT_EQ(Names(form).last(), u"end"_s);

    int nr = 0;
    QString name, extraInfo, extraInfoEx;
    // SemioInfo() counts rows from 0, unlike the overwriting position above. With 9 items by now,
    // row 9 is the first one outside and throws, while row 8 is the item named end.
    EXPECT_THROW(form.SemioInfo(form.SemioCount(), nr, name, extraInfo, extraInfoEx), Exception);
    form.SemioInfo(form.SemioCount() - 1, nr, name, extraInfo, extraInfoEx);
    EXPECT_EQ(name, u"end"_s);
    delete &form;
}

TEST_F(SemioSheetEditorTest, UnknownSemiosAndMissingPicturesSurviveOpeningUndoAndSaving)
{
    TSemioSheet sheet;
    sheet.AddSemio(1, u"known"_s, {}, {}, true, false);
    sheet.AddSemio(777, u"unknown"_s, {}, {}, true, false);
    sheet.AddSemio(6, u"no picture"_s, {}, {}, true, false);
    // Taken before the editor exists, so the later comparisons also cover what opening alone does
    // to the sheet.
    const QStringList text = TextOf(sheet);
    sheet.ShowForm();
    auto* form = dynamic_cast<TfrmSemioSheet*>(sheet.Editor());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Names(*form), QStringList({ "known", "unknown", "no picture" }));
    // The missing pictures show a placeholder mark, not an empty cell.
    form->ListView().resize(600, 600);
    (void)form->Model().data(form->Model().index(1), Qt::DecorationRole);
    // The first request for a picture only starts the making of the thumbnail. The wait lets it
    // finish, so that the second request has an image to return.
    ASSERT_TRUE(form->Model().WaitForThumbnails(10000));
    EXPECT_FALSE(
        form->Model().data(form->Model().index(1), Qt::DecorationRole).value<QImage>().isNull());

    // The rename is just a reason to undo. Undo has to bring back the whole list, including the
    // two items the catalogue has no picture for.
    form->RenameItem(0, u"renamed"_s);
    form->Undo();
    EXPECT_EQ(Names(*form), QStringList({ "known", "unknown", "no picture" }));
    EXPECT_EQ(TextOf(sheet), text);
    // Closing is the last moment at which the editor could write a shortened list back, so the
    // sheet is compared once more afterwards.
    delete form;
    EXPECT_EQ(TextOf(sheet), text);
    EXPECT_EQ(sheet.SemioSheetItemCount(), 3);
}

// Seven items in three columns stand as abc, def, g. A fourth column puts a space behind each full
// row, giving a b c _ / d e f _ / g: nine items with spaces in rows 3 and 7. Removing the column
// takes those spaces out again.
TEST_F(SemioSheetEditorTest, ColumnAddAndRemoveReflowTheRows)
{
    TSemioSheet sheet;
    TfrmSemioSheet& form = Open(sheet, 7);
    const QStringList before = Names(form);
    form.ColumnAdd();
    EXPECT_EQ(sheet.ColumnCount(), 4);
    ASSERT_EQ(form.SemioCount(), 9);
    EXPECT_EQ(form.Model().Item(3).Tag, SEMIONR_SPACE);
    EXPECT_EQ(form.Model().Item(7).Tag, SEMIONR_SPACE);
    form.ColumnRemove();
    EXPECT_EQ(sheet.ColumnCount(), 3);
    EXPECT_EQ(Names(form), before);

    // At the limits nothing happens.
    sheet.SetColumnCount(1);
    // One column is the least a sheet can have, so the command leaves the count as it is.
    form.ColumnRemove();
    EXPECT_EQ(sheet.ColumnCount(), 1);
    sheet.SetColumnCount(SheetColumnCountMax);
    // Counted after the sheet was set to its maximum, so the comparison sees the effect of
    // ColumnAdd() alone. A refused command must not leave filling spaces behind.
    const int count = form.SemioCount();
    form.ColumnAdd();
    EXPECT_EQ(sheet.ColumnCount(), SheetColumnCountMax);
    EXPECT_EQ(form.SemioCount(), count);
    delete &form;
}

TEST_F(SemioSheetEditorTest, EveryCommandIsOneUndoStepAndRedoRestoresIt)
{
    TSemioSheet sheet;
    TfrmSemioSheet& form = Open(sheet, 5);
    // The name goes into the failure message through SCOPED_TRACE; without it a failure in the
    // loop below would not tell which command it belongs to.
    struct TStep
    {
        const char* Name;
        std::function<void()> Do;
    };
    // The steps build on each other, because the loop ends each one with a redo. From 5 items the
    // clock makes 6, duplicating two rows makes 8 and deleting two makes 6 again, so the row
    // numbers used here stay within the list.
    const TStep steps[] = {
        { "insert clock", [&] { form.InsertItem(SEMIONR_CLOCK); } },
        { "move by arrow", [&] { form.ExchangeItems(0, 3); } },
        { "rename", [&] { form.RenameItem(1, u"new name"_s); } },
        { "duplicate",
            [&] {
                form.SelectRows({ 1, 2 });
                form.DuplicateSelection();
            } },
        { "delete",
            [&] {
                form.SelectRows({ 0, 2 });
                form.DeleteSelection();
            } },
        { "column add", [&] { form.ColumnAdd(); } },
        { "empty space", [&] { form.InsertItem(SEMIONR_SPACE); } },
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.Name);
        const QStringList before = TextOf(sheet);
        step.Do();
        const QStringList after = TextOf(sheet);
        // A command that changed nothing would pass the undo and redo checks without proving
        // anything, so the test stops here in that case.
        ASSERT_NE(after, before);
        ASSERT_TRUE(form.CanUndo());
        // A single call has to restore the whole sheet. A command recorded as two steps would
        // leave half of its work in place and fail the comparison.
        form.Undo();
        EXPECT_EQ(TextOf(sheet), before);
        ASSERT_TRUE(form.CanRedo());
        form.Redo();
        EXPECT_EQ(TextOf(sheet), after);
    }
    delete &form;
}

TEST_F(SemioSheetEditorTest, InsertButtonsTakeTheirPicturesFromTheServices)
{
    // Each kind in its own colour; the clock draws nothing telling.
    std::vector<std::pair<int, QString>> asked;
    // Set before the editor is opened, as the buttons have asked for their pictures by the time
    // Open() returns. Each request is noted in asked for the checks further down.
    SemioSheetEditorServices().InsertButtonPicture = [&](int nr, const QString& caption, int side) {
        asked.emplace_back(nr, caption);
        QImage picture(side, side, QImage::Format_ARGB32);
        picture.fill(nr == SEMIONR_CLOCK ? QColor(Qt::white) : QColor::fromHsv(-nr * 20, 255, 200));
        // One white corner pixel makes these pictures more than one plain colour. Without it the
        // editor would take them for empty and draw its own icons, as it does for the white clock.
        if (nr != SEMIONR_CLOCK)
            picture.setPixel(0, 0, qRgb(255, 255, 255));
        return picture;
    };
    TSemioSheet sheet;
    TfrmSemioSheet& form = Open(sheet, 1);
    const auto icon = [&](const char* name) {
        auto* button = form.findChild<QToolButton*>(QString::fromLatin1(name));
        EXPECT_NE(button, nullptr) << name;
        return button ? button->icon().pixmap(button->iconSize()).toImage() : QImage();
    };
    // The middle of the icon is compared, well away from the white corner pixel.
    const QImage qr = icon("btnactNewQRCode");
    EXPECT_EQ(qr.pixel(qr.width() / 2, qr.height() / 2),
        QColor::fromHsv(-SEMIONR_QRCODE * 20, 255, 200).rgb());
    // The text bar is drawn with its caption.
    EXPECT_TRUE(std::find(asked.begin(), asked.end(), std::pair { SEMIONR_TEXTBAR, u"Textbar"_s })
        != asked.end());
    // A semio the catalogue has no picture for is asked for as its kind.
    EXPECT_TRUE(std::find_if(asked.begin(), asked.end(), [](const auto& a) {
        return a.first == 3318;
    }) == asked.end());
    // A picture of one colour gives way to the editor's own clock face.
    const QImage clock = icon("btnactNewClockSemio");
    ASSERT_FALSE(clock.isNull());
    // The loops compare with the top left pixel and stop at the first one that differs. If plain
    // is still true at the end, the icon is a single colour.
    bool plain = true;
    for (int y = 0; y < clock.height() && plain; ++y)
        for (int x = 0; x < clock.width() && plain; ++x)
            plain = clock.pixel(x, y) == clock.pixel(0, 0);
    EXPECT_FALSE(plain);
}

// InsertItem() chooses its own place: the end without a selection, the row behind a selected one,
// or the selected row itself while overwriting.
TEST_F(SemioSheetEditorTest, InsertCommandsUseThePositionOverwriteAndTheDialog)
{
    TSemioSheet sheet;
    TfrmSemioSheet& form = Open(sheet, 5);
    form.InsertItem(SEMIONR_CLOCK);
    EXPECT_EQ(Tags(form).back(), SEMIONR_CLOCK);
    // Row 2 stays where it is and the clock goes to row 3. The count is 5 from Open(), 6 after the
    // first clock and 7 now.
    form.SelectRows({ 2 });
    form.InsertItem(SEMIONR_CLOCK);
    EXPECT_EQ(form.Model().Item(3).Tag, SEMIONR_CLOCK);
    EXPECT_EQ(form.SemioCount(), 7);
    // With overwriting on, the QR code replaces row 2 instead of following it, so the count stays
    // at 7.
    form.SetOverwrite(true);
    form.SelectRows({ 2 });
    form.InsertItem(SEMIONR_QRCODE);
    EXPECT_EQ(form.Model().Item(2).Tag, SEMIONR_QRCODE);
    EXPECT_EQ(form.SemioCount(), 7);
    form.SetOverwrite(false);

    // The dialog sees the starting values; cancelling inserts nothing and leaves no step.
    int seenKind = 0;
    QString seenTitle;
    TFontData seenFont;
    // The closure plays the dialog: it notes what the editor filled in beforehand and returns
    // false, which means cancelled.
    SemioSheetEditorServices().EditNewItem = [&](QWidget*, TSemioSheetItemEdit& item) {
        seenKind = item.Nr;
        seenTitle = item.Title;
        seenFont = item.Font;
        return false;
    };
    // The insertions above have already left undo steps. The check is therefore that CanUndo()
    // stays the same, not that it is false.
    const bool couldUndo = form.CanUndo();
    const QStringList before = TextOf(sheet);
    form.InsertItem(SEMIONR_HTML);
    EXPECT_EQ(seenKind, SEMIONR_HTML);
    EXPECT_EQ(seenTitle, u"Title"_s);
    // A new text item is edited in the font the sheet prints text items in, not a small
    // default.
    EXPECT_EQ(FontToString(seenFont), FontToString(sheet.PrintSemioTextFont()));
    EXPECT_EQ(TextOf(sheet), before);
    EXPECT_EQ(form.CanUndo(), couldUndo);

    // The Semio command refuses a number the catalogue cannot show.
    SemioSheetEditorServices().SelectSemio = [](QWidget*, int) { return 777; };
    // The number 0 stands for the Semio command, which asks SelectSemio for the number to insert.
    // For 777 the fixture has no picture file, so the sheet stays as it was.
    form.InsertItem(0);
    EXPECT_EQ(TextOf(sheet), before);
    SemioSheetEditorServices().SelectSemio = [](QWidget*, int) { return 4; };
    form.SelectRows({});
    form.InsertItem(0);
    // EditNewItem still answers false at this point. That semio 4 arrives all the same shows that
    // choosing a catalogue semio does not go through that dialog.
    EXPECT_EQ(Tags(form).back(), 4);
    delete &form;
}

// A font chosen in the dialog of a new text item becomes the sheet's text font, as for an
// item edited later.
TEST_F(SemioSheetEditorTest, ANewTextItemsFontIsTheSheetsTextFont)
{
    TSemioSheet sheet;
    TfrmSemioSheet& form = Open(sheet, 1);
    // The dialog changes the item it is given in place, and returning true accepts it. The size of
    // 30 serves as a mark that can be found again in the sheet.
    SemioSheetEditorServices().EditNewItem = [](QWidget*, TSemioSheetItemEdit& item) {
        item.Font.Size = 30;
        return true;
    };
    form.SelectRows({});
    form.InsertItem(SEMIONR_HTML);
    // The opened item is row 0, so the new one is row 1. Using at() makes an item that did not
    // arrive a clean test failure through its exception, rather than a read past the end.
    EXPECT_EQ(Tags(form).at(1), SEMIONR_HTML);
    EXPECT_EQ(sheet.PrintSemioTextFont().Size, 30);
    delete &form;
}

// A text bar has to end its row, so the editor fills the remaining places with spaces.
// CompleteLastRow(false) works the other way and drops a last row that holds nothing but spaces.
TEST_F(SemioSheetEditorTest, TextBarRowsAreCompletedAndSpaceRowsRemoved)
{
    TSemioSheet sheet;
    TfrmSemioSheet& form = Open(sheet, 4);
    form.SelectRows({});
    form.InsertItem(SEMIONR_TEXTBAR);
    // 3 columns, the bar at position 4 of 5: one space ends the row.
    EXPECT_EQ(Tags(form), std::vector<int>({ 1, 2, 3, 4, SEMIONR_TEXTBAR, SEMIONR_SPACE }));
    // An inserted item can become the selection, and the next one would then follow it. Emptying
    // the selection sends the space to the end.
    form.SelectRows({});
    form.InsertItem(SEMIONR_SPACE);
    EXPECT_EQ(form.SemioCount(), 7);
    // Of the 7 items the last one stands alone in the third row and is a space, so that row goes.
    // The space in the sixth place stays, because it shares its row with the text bar.
    form.CompleteLastRow(false);
    EXPECT_EQ(form.SemioCount(), 6);
    delete &form;
}

// The editor shows a text bar over the cells it prints on: over the empty places after it, up to
// the next item of its row that draws something.
TEST_F(SemioSheetEditorTest, ATextBarShowsOverTheCellsItPrintsOn)
{
    // Short names let the table below be read like the sheet itself, four cells to a line.
    constexpr int B = SEMIONR_TEXTBAR;
    constexpr int S = SEMIONR_SPACE;
    constexpr int Q = SEMIONR_QRCODE;
    // Four columns; true where the bar's band shows.
    const std::vector<std::pair<int, bool>> items = {
        { B, true }, { S, true }, { Q, false }, { 1, false }, // a QR code after a space
        { B, true }, { S, true }, { S, true }, { S, true }, // spaces to the row's end
        { 1, false }, { B, true }, { 2, false }, { S, false }, // a semio right after it
    };
    TSemioSheet sheet;
    sheet.SetColumnCount(4);
    QString bar = SemioCodeDefault;
    TSemioSheetItem::SemioTextSetText(bar, u"Week plan"_s);
    TExtraInfoEx barEx;
    barEx.SetTextbarAlignment(int(taCenter));
    // The band gets a colour of its own, so that a single pixel can tell whether it was painted in
    // a cell. The checks compare the lower 24 bits, 0x4080FF, and leave out the alpha byte.
    barEx.SetBackgroundColor32(Color32FromRaw(0xFF4080FF));
    QString qr = SemioCodeDefault;
    TSemioSheetItem::SemioTextSetQRCodeSemioInfo(qr, u"https://www.ordanix.org"_s, clBlack32);
    // The order of the table is the order of the rows in the model, so index i means the same cell
    // here and in the pixel checks. The bars are given their text and colour, the QR codes their
    // content, and the rest is plain.
    for (const auto& item : items) {
        const int kind = item.first;
        if (kind == B)
            sheet.AddSemio(B, QString(), bar, barEx.GetAsString(), true, false);
        else if (kind == Q)
            sheet.AddSemio(Q, u"QR code"_s, qr, QString(), true, false);
        else
            sheet.AddSemio(kind, u"item"_s, QString(), QString(), true, false);
    }
    sheet.ShowForm();
    auto* form = dynamic_cast<TfrmSemioSheet*>(sheet.Editor());
    ASSERT_NE(form, nullptr);
    // Several ASSERT lines below may leave the test early. The pointer deletes the window in that
    // case too, and as it is declared after the sheet the window goes first.
    const std::unique_ptr<TfrmSemioSheet> owned(form);
    // The window is large enough for three rows of four cells. The contains() check in the loop
    // stops the test if a cell lies outside the visible part after all.
    form->resize(1000, 900);
    form->show();
    auto& view = dynamic_cast<TSemioSheetListView&>(form->ListView());
    // The first paint asks for the thumbnails; the second shows them.
    (void)view.viewport()->grab();
    // Thumbnails are not ready at the first paint. After waiting for them, the view also has to
    // handle its pending events before the second picture is taken.
    ASSERT_TRUE(form->Model().WaitForThumbnails(10000));
    QApplication::processEvents();
    const QImage shot = view.viewport()->grab().toImage();
    for (std::size_t i = 0; i < items.size(); ++i) {
        // visualRect() gives the whole cell, while PictureRect() narrows it to the part where the
        // picture is drawn. Probing the cell itself could hit its margin or its title.
        const QRect picture
            = view.Delegate().PictureRect(view.visualRect(form->Model().index(int(i))));
        ASSERT_TRUE(shot.rect().contains(picture)) << i;
        // The point lies in the middle of the width and a quarter of the way down: for a picture
        // 100 high that is 25 below its top.
        const QPoint at(picture.center().x(), picture.top() + picture.height() / 4);
        EXPECT_EQ((shot.pixel(at) & 0xFFFFFF) == 0x4080FFu, items[i].second)
            << "cell " << i << ": " << std::hex << shot.pixel(at);
    }
    // A part painted alone still shows the band: the space after the first bar.
    const QRect space = view.visualRect(form->Model().index(1));
    // Just the space's cell is repainted, not the one with the bar item in front of it. The band
    // must therefore be drawn by painting the covered cell, not merely as a side effect of
    // painting the bar.
    view.viewport()->repaint(space);
    const QImage again = view.viewport()->grab(space).toImage();
    // The image grabbed for one cell starts at 0,0, whereas the cell's rectangle is in the
    // coordinates of the view. Moving it by the cell's top left corner makes the two agree.
    const QRect picture = view.Delegate().PictureRect(space).translated(-space.topLeft());
    EXPECT_EQ(again.pixel(picture.center().x(), picture.top() + picture.height() / 4) & 0xFFFFFF,
        0x4080FFu);
}

// The copies stay together and in order behind the first selected row. Rows 1, 5 and 6 are b, f
// and g, so b, f, g is put in after the first b and the list grows from 7 to 10.
TEST_F(SemioSheetEditorTest, DuplicatesFollowTheFirstSelectedItem)
{
    TSemioSheet sheet;
    TfrmSemioSheet& form = Open(sheet, 7);
    form.SelectRows({ 1, 5, 6 });
    form.DuplicateSelection();
    EXPECT_EQ(Names(form), QStringList({ "a", "b", "b", "f", "g", "c", "d", "e", "f", "g" }));
    delete &form;
}

TEST_F(SemioSheetEditorTest, TheDeleteKeyRemovesTheSelectedItems)
{
    TSemioSheet sheet;
    TfrmSemioSheet& form = Open(sheet, 5);
    sheet.SetChanged(false);
    // Both rows refer to the list as it is before the deletion: 4 is e and 1 is b. Giving them in
    // falling order shows that the order of selecting does not matter.
    form.SelectRows({ 4, 1 });
    // Backspace is pressed here; the Del key has its own test below because it is the shortcut of
    // a menu action.
    QTest::keyClick(form.findChild<TSemioSheetListView*>(), Qt::Key_Backspace);
    EXPECT_EQ(Names(form), QStringList({ "a", "c", "d" }));
    EXPECT_TRUE(sheet.Changed());
    // Nothing selected: nothing removed.
    form.SelectRows({});
    form.DeleteSelection();
    EXPECT_EQ(Names(form), QStringList({ "a", "c", "d" }));
    delete &form;
}

// The item menu's Delete and the Del key remove the selection as one undo step; while the
// title is being edited, Del edits the title.
TEST_F(SemioSheetEditorTest, DelDeletesTheSelectionUnlessATitleIsBeingEdited)
{
    TSemioSheet sheet;
    TfrmSemioSheet& form = Open(sheet, 4);
    ASSERT_NE(form.mniSemioDelete, nullptr);
    EXPECT_EQ(form.mniSemioDelete->shortcut(), QKeySequence(Qt::Key_Delete));
    EXPECT_TRUE(form.ItemMenu().actions().contains(form.mniSemioDelete));
    // Qt carries out a shortcut only in the active window, so the test has to wait for activation
    // before it presses Del.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    auto* list = form.findChild<TSemioSheetListView*>();
    list->setFocus();
    form.SelectRows({ 1, 2 });
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(Names(form), QStringList({ "a", "d" }));
    // One undo has to bring back both b and c. Two separate deletions would return just one of
    // them.
    form.Undo();
    EXPECT_EQ(Names(form), QStringList({ "a", "b", "c", "d" })) << "one undo step";

    // The title takes Del for itself.
    auto* title = form.findChild<QLineEdit*>(u"edtTitle"_s);
    title->setText(u"Shopping"_s);
    title->setFocus();
    title->setCursorPosition(0);
    // A row is selected on purpose: if the shortcut caught the key, that item would be deleted and
    // the count would drop to 3.
    form.SelectRows({ 0 });
    QTest::keyClick(title, Qt::Key_Delete);
    EXPECT_EQ(title->text(), u"hopping"_s);
    EXPECT_EQ(form.SemioCount(), 4);

    // The menu's entry follows the selection.
    form.SelectRows({});
    // The signal takes the place of opening the menu. The entry is enabled or disabled when the
    // menu is about to show, so the signal must be sent again after each change of the selection.
    Q_EMIT form.ItemMenu().aboutToShow();
    EXPECT_FALSE(form.mniSemioDelete->isEnabled());
    form.SelectRows({ 3 });
    Q_EMIT form.ItemMenu().aboutToShow();
    ASSERT_TRUE(form.mniSemioDelete->isEnabled());
    // Triggering a disabled action does nothing, which is why the line above asserts that it is
    // enabled.
    form.mniSemioDelete->trigger();
    EXPECT_EQ(Names(form), QStringList({ "a", "b", "c" }));
    delete &form;
}

// A special item is made and edited through its dialog: without one, its insert command and
// Properties are disabled (also double click).
TEST_F(SemioSheetEditorTest, KindsWithoutTheirDialogCannotBeInsertedOrEdited)
{
    // Counts how often the item dialog is asked for. The closure answers false, so the items stay
    // as they are and the rows can be reused in the loop.
    int edited = 0;
    SemioSheetEditorServices().EditItem = [&](QWidget*, TSemioSheetItemEdit&) {
        ++edited;
        return false;
    };
    // The editor asks this for each kind. Clock and photo are refused, and the time timer and text
    // checked below serve as the counterexamples.
    SemioSheetEditorServices().HasItemDialog
        = [](int kind) { return kind != SEMIONR_CLOCK && kind != SEMIONR_PHOTO; };
    // The clock is added before Open() appends its two items, so it is row 0 and the first
    // catalogue semio is row 1.
    TSemioSheet sheet;
    sheet.AddSemio(SEMIONR_CLOCK, u"clock"_s, QString(), QString(), true, false);
    TfrmSemioSheet& form = Open(sheet, 2);
    EXPECT_FALSE(form.actNewClockSemio->isEnabled());
    EXPECT_FALSE(form.actNewPhotoSemio->isEnabled());
    EXPECT_TRUE(form.actNewTimeTimerSemio->isEnabled());
    EXPECT_TRUE(form.actNewTextSemio->isEnabled());
    EXPECT_TRUE(form.actNewSemio->isEnabled());
    auto* properties = form.findChild<QPushButton*>(u"btnSemioProperties"_s);

    // The clock (row 0) has no dialog; the semio (row 1) has one.
    struct Case
    {
        int Row;
        bool Edits;
    };
    for (const Case c : { Case { 0, false }, Case { 1, true } }) {
        SCOPED_TRACE(c.Row);
        form.SelectRows({ c.Row });
        EXPECT_EQ(form.CanShowProperties(c.Row), c.Edits);
        EXPECT_EQ(properties->isEnabled(), c.Edits);
        // The count is compared before and after, since edited keeps growing over the cases: the
        // clock must leave it unchanged and the semio must raise it by one.
        const int before = edited;
        const QModelIndex index = form.ListView().model()->index(c.Row, 0);
        Q_EMIT form.ListView().doubleClicked(index);
        EXPECT_EQ(edited, before + (c.Edits ? 1 : 0));
    }
    delete &form;
}

TEST_F(SemioSheetEditorTest, ArrowsExchangeLaterUnlessADropComesFirst)
{
    TSemioSheet sheet;
    TfrmSemioSheet& form = Open(sheet, 4);
    // The exchange is only posted and takes place when events are next served, which is why the
    // names are read after processEvents().
    form.PostExchangeItems(0, 1);
    QApplication::processEvents();
    EXPECT_EQ(Names(form), QStringList({ "b", "a", "c", "d" }));

    form.PostExchangeItems(0, 1);
    QMimeData nothing;
    nothing.setText(u"plain"_s);
    // The drop carries plain text that gives no item, yet it still cancels the exchange posted
    // before it. If it did not, a and b would change places again.
    form.DropData(nothing, 0);
    QApplication::processEvents();
    EXPECT_EQ(Names(form), QStringList({ "b", "a", "c", "d" }));
    delete &form;
}

TEST_F(SemioSheetEditorTest, EmptyRenameGivesABlankAndEqualNamesChangeNothing)
{
    TSemioSheet sheet;
    TfrmSemioSheet& form = Open(sheet, 2);
    // An empty name is stored as one blank, the same result as the name of two blanks in the
    // AddSemio test.
    form.RenameItem(0, QString());
    EXPECT_EQ(form.Model().Item(0).Caption, u" "_s);
    sheet.SetVersion(0);
    sheet.SetChanged(false);
    // Row 1 is already called b. Renaming it to b must not mark the sheet as changed, or closing
    // would save it for no reason.
    form.RenameItem(1, u"b"_s);
    EXPECT_FALSE(sheet.Changed());
    delete &form;
}

TEST_F(SemioSheetEditorTest, BeginnersSeeNeitherColumnButtonsNorOverwriting)
{
    TSemioSheet sheet;
    TfrmSemioSheet& form = Open(sheet, 1);
    // The window itself need not be on the screen: isVisibleTo() tells whether the widget would
    // show if the window did.
    auto shown = [&](const char* name) {
        return form.findChild<QWidget*>(QString::fromLatin1(name))->isVisibleTo(&form);
    };
    form.IdleStep();
    EXPECT_TRUE(shown("btnColumnAdd"));
    // A freshly made TSemioSheetDefaults describes the beginner. The open editor takes the change
    // over at its next IdleStep(), so it need not be opened again.
    SemioSheetServices().Defaults = [] { return TSemioSheetDefaults(); };
    form.IdleStep();
    for (const char* name : { "btnColumnAdd", "btnColumnDelete", "btnOverWrite", "cmbAlignment" })
        EXPECT_FALSE(shown(name)) << name;
    EXPECT_TRUE(shown("btnSave"));
    delete &form;
}

// ---- drag and drop --------------------------------------------------------------------------

QMimeData* SemioData(const char* sender, TSemioSenderHandle handle,
    const std::vector<std::tuple<int, QString, QString>>& items)
{
    // Builds the data an editor or the semio browser would send. The sender's name tells the
    // receiver which kind of window it came from, and the handle tells which one.
    TSemioDataFormat format;
    format.SenderName = QString::fromLatin1(sender);
    format.SenderHandle = handle;
    for (const auto& [nr, name, extraInfo] : items) {
        QString line;
        EncodeSemioDragItem(nr, name, extraInfo, QString(), line);
        format.Semios << line;
    }
    // The caller becomes the owner: the drop tests keep the data in a unique_ptr, while the
    // clipboard takes over what is given to setMimeData().
    auto* data = new QMimeData;
    format.AssignTo(*data);
    return data;
}

TEST_F(SemioSheetEditorTest, DropsFromTheBrowserTakeTheSheetsBorderAndFromEditorsKeepTheirs)
{
    TSemioSheet sheet;
    // The sheet's border of 7 and the dropped item's own border of 3 differ, so the width found
    // afterwards tells where it came from.
    sheet.SetBorderWidth(7);
    TfrmSemioSheet& form = Open(sheet, 2);
    QString own = SemioCodeDefault;
    QString ownEx;
    TSemioSheetItem::SemioSetBorderInfo(own, ownEx, 3, 0, psSolid, Color32FromRaw(0xFFFF0000));

    std::unique_ptr<QMimeData> fromBrowser(
        SemioData(SemioSenderList, 99, { { 3, u"c"_s, {} }, { 777, u"unknown"_s, {} } }));
    // Position 1 means in front of the present row 1, so c comes between a and b. The result is
    // true although one of the two items was refused.
    EXPECT_TRUE(form.DropData(*fromBrowser, 1));
    std::unique_ptr<QMimeData> fromEditor(SemioData(SemioSenderSheet, 98, { { 4, u"d"_s, own } }));
    EXPECT_TRUE(form.DropData(*fromEditor, form.SemioCount()));

    // The unknown semio of the drop is refused; the others arrive in place.
    EXPECT_EQ(Names(form), QStringList({ "a", "c", "b", "d" }));
    // Reads the border back from both of the item's texts. Only the width matters here; the other
    // variables are there because the call fills them in as well.
    auto width = [&](int row) {
        int w = 0, r = 0;
        TSemioItemBorderStyle s = psSolid;
        TColor32 c = clBlack32;
        TSemioSheetItem::SemioGetBorderInfo(
            form.Model().Item(row).ExtraInfo, form.Model().Item(row).ExtraInfoEx, w, r, s, c);
        return w;
    };
    EXPECT_EQ(width(1), 7);
    EXPECT_EQ(width(3), 3);
    delete &form;
}

// The data made by CreateDragData() carries the handle of its editor. An editor that finds its own
// handle moves the items, and one that finds another handle copies them.
TEST_F(SemioSheetEditorTest, DragInsideOneEditorMovesAndBetweenEditorsCopies)
{
    TSemioSheet sheet;
    TfrmSemioSheet& form = Open(sheet, 4);
    TSemioSheet other;
    TfrmSemioSheet& second = Open(other, 1);

    form.SelectRows({ 0, 1 });
    std::unique_ptr<QMimeData> data(form.CreateDragData(form.SelectedRows()));
    ASSERT_TRUE(data->hasFormat(QString::fromLatin1(SemioMimeType)));
    EXPECT_EQ(data->urls().size(), 2);

    // The copy is tried first, while the source still has its original order. The same data then
    // serves for the move.
    EXPECT_TRUE(second.DropData(*data, 1));
    EXPECT_EQ(Names(second), QStringList({ "a", "a", "b" }));
    EXPECT_EQ(Names(form), QStringList({ "a", "b", "c", "d" }));

    // The position counts in the list before the move: 4 is the end of a, b, c, d. The moved rows
    // leave their old places, so the count stays at 4.
    EXPECT_TRUE(form.DropData(*data, form.SemioCount()));
    EXPECT_EQ(Names(form), QStringList({ "c", "d", "a", "b" }));
    delete &form;
    delete &second;
}

TEST_F(SemioSheetEditorTest, OverwritingDropReplacesTheTargetAndTheFollowingItems)
{
    TSemioSheet sheet;
    TfrmSemioSheet& form = Open(sheet, 4);
    form.SetOverwrite(true);
    std::unique_ptr<QMimeData> data(
        SemioData(SemioSenderList, 5, { { 5, u"x"_s, {} }, { 5, u"y"_s, {} } }));
    // Two items are dropped on row 1 and replace b and c. The item d behind them stays and the
    // count does not grow.
    form.DropData(*data, 1);
    EXPECT_EQ(Names(form), QStringList({ "a", "x", "y", "d" }));
    delete &form;
}

TEST_F(SemioSheetEditorTest, DroppedFilesBecomePhotoItemsInThePhotoFolder)
{
    TSemioSheet sheet;
    TfrmSemioSheet& form = Open(sheet, 1);
    QTemporaryDir source;
    QList<QUrl> urls;
    for (const char* name : { "cat", "dog", "bird" }) {
        QImage picture(20, 10, QImage::Format_ARGB32);
        picture.fill(Qt::darkGreen);
        const QString file = source.filePath(QString::fromLatin1(name) + u".png"_s);
        ASSERT_TRUE(picture.save(file));
        urls << QUrl::fromLocalFile(file);
    }
    // No file of this name was written. It has to be passed over without stopping the three
    // pictures in front of it.
    urls << QUrl::fromLocalFile(source.filePath(u"gone.png"_s));
    QMimeData data;
    data.setUrls(urls);
    sheet.SetVersion(0);
    sheet.SetChanged(false);
    EXPECT_TRUE(form.DropData(data, 1));
    EXPECT_EQ(Names(form), QStringList({ "a", "cat", "dog", "bird" }));
    EXPECT_TRUE(sheet.Changed());
    const TEasySemioSheetItem& photo = form.Model().Item(2);
    EXPECT_EQ(photo.Tag, SEMIONR_PHOTO);
    TRect selection;
    TGuoidString id;
    QString hash;
    bool keep = false;
    // The returned text is the path of the stored picture file; the other particulars come back
    // through the arguments.
    const QString file
        = TSemioSheetItem::SemioTextGetPhoto(photo.ExtraInfo, selection, id, hash, keep);
    // Both sides go through QFileInfo because the photo folder is configured with a slash at its
    // end and the stored path need not be written the same way.
    EXPECT_EQ(
        QFileInfo(file).absolutePath(), QFileInfo(FDir.filePath(u"photos"_s)).absoluteFilePath());
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_TRUE(keep);
    // The selection of a new photo is open to the right: its edge is INT_MAX and not the picture's
    // width of 20.
    EXPECT_EQ(selection.Right, INT_MAX);
    delete &form;
}

// A dropped file that is no picture would become a photo item that prints black: it is refused
// with a message naming it, and the pictures dropped with it still arrive.
TEST_F(SemioSheetEditorTest, DroppedFilesThatAreNoPicturesAreRefusedByName)
{
    TSemioSheet sheet;
    TfrmSemioSheet& form = Open(sheet, 1);
    QTemporaryDir source;
    // Writes a file with the given bytes and returns its link. No check of the content is made,
    // which is what the files below need.
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(source.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return QUrl::fromLocalFile(file.fileName());
    };
    QImage picture(20, 10, QImage::Format_ARGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(source.filePath(u"cat.png"_s)));
    // The three files fail in different ways: a text, a PNG name over 300 bytes that are no
    // picture, and a file of no length. The real picture comes last, so it arrives only if the
    // refusals do not end the drop.
    const QList<QUrl> urls
        = { write(u"notes.txt"_s, "shopping list\n"), write(u"fake.png"_s, QByteArray(300, 'x')),
              write(u"empty.jpg"_s, {}), QUrl::fromLocalFile(source.filePath(u"cat.png"_s)) };
    QMimeData data;
    data.setUrls(urls);
    QStringList messages;
    {
        // The scripted runner answers the message boxes in place of a user and collects the text
        // of their labels, one entry for each box. It is limited to this block, so the boxes of
        // the second drop are not counted.
        TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
            QString text;
            for (QLabel* label : dialog.findChildren<QLabel*>())
                text += label->text();
            messages << text;
        }));
        EXPECT_TRUE(form.DropData(data, 1));
    }
    EXPECT_EQ(Names(form), QStringList({ "a", "cat" }));
    // An ASSERT, because the lines below read three entries and must not run with fewer.
    ASSERT_EQ(messages.size(), 3);
    EXPECT_TRUE(messages[0].contains(u"notes.txt"_s)) << messages[0].toStdString();
    EXPECT_TRUE(messages[1].contains(u"fake.png"_s));
    EXPECT_TRUE(messages[2].contains(u"empty.jpg"_s));

    QMimeData nothing;
    nothing.setUrls({ urls[0] });
    TScopedDialogRunner quiet(ScriptedDialogRunner([](QDialog&) {}));
    // Nothing of this drop could be used, so the result is false. The earlier drop returned true
    // because of its one good picture.
    EXPECT_FALSE(form.DropData(nothing, 1));
    EXPECT_EQ(Names(form), QStringList({ "a", "cat" }));
    delete &form;
}

TEST_F(SemioSheetEditorTest, WebPicturesArriveWhenTheirDownloadCompletes)
{
    QImage picture(30, 20, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    LocalHttpServer server;
    // The handler keeps its own copy of the picture, as the server answers requests from its own
    // threads and not from this one.
    server.Http().Get("/pics/sun.png", [png](const httplib::Request&, httplib::Response& res) {
        res.set_content(png.toStdString(), "image/png");
    });
    server.Start();

    TSemioSheet sheet;
    TfrmSemioSheet& form = Open(sheet, 1);
    QMimeData web;
    web.setHtml(u"<img src=\"%1\">"_s.arg(server.Url(u"/pics/sun.png"_s)));
    // The drop counts as accepted once the download has been started. The item does not have to be
    // there yet, so its arrival is awaited on the next line.
    EXPECT_TRUE(form.DropData(web, 1));
    ASSERT_TRUE(ServeUntil([&] { return form.SemioCount() == 2; }));
    EXPECT_EQ(form.Model().Item(1).Tag, SEMIONR_PHOTO);
    EXPECT_EQ(form.Model().Item(1).Caption, u"sun"_s);

    // A data link needs no download; without alt text it is named "from website".
    QMimeData inline_;
    inline_.setHtml(
        u"<img src=\"data:image/png;base64,%1\">"_s.arg(QString::fromLatin1(png.toBase64())));
    // The item is read directly after the drop, without serving any events, because the picture is
    // contained in the link itself.
    EXPECT_TRUE(form.DropData(inline_, 0));
    EXPECT_EQ(form.Model().Item(0).Caption, u"from website"_s);
    delete &form;
}

TEST_F(SemioSheetEditorTest, DataPicturesGoToThePhotoFolderNeverThroughALink)
{
    QImage picture(30, 20, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    const QString photos = FDir.path() + u"/photos/"_s;
    // The folder has to exist before the link below can be put into it.
    QDir().mkpath(photos);
    const QString victim = FDir.filePath(u"victim.txt"_s);
    {
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    // The alt text of the dropped picture asks for the name planted.png, and this link already has
    // that name. Writing to it would follow the link and replace the text of victim.txt.
    ASSERT_TRUE(QFile::link(victim, photos + u"planted.png"_s));

    TSemioSheet sheet;
    TfrmSemioSheet& form = Open(sheet, 1);
    QMimeData data;
    data.setHtml(u"<img alt=\"planted\" src=\"data:image/png;base64,%1\">"_s.arg(
        QString::fromLatin1(png.toBase64())));
    ASSERT_TRUE(form.DropData(data, 1));
    ASSERT_EQ(form.SemioCount(), 2);
    QFile v(victim);
    ASSERT_TRUE(v.open(QIODevice::ReadOnly));
    EXPECT_EQ(v.readAll(), "keep me");
    TRect selection;
    TGuoidString id;
    QString hash;
    bool keep = true;
    const QString stored = TSemioSheetItem::SemioTextGetPhoto(
        form.Model().Item(1).ExtraInfo, selection, id, hash, keep);
    // The name is taken, so a number is added and the picture goes into a file of its own. Its
    // size of 30 by 20 is read back to show that it was written completely.
    EXPECT_EQ(QFileInfo(stored).fileName(), u"planted_1.png"_s);
    EXPECT_EQ(QImage(stored).size(), QSize(30, 20));
    EXPECT_FALSE(QFileInfo::exists(GetTempDirectory() + u"planted.png"_s));

    // A data text larger than a dropped file may be is refused before it is decoded.
    QMimeData huge;
    // Four base64 characters carry three bytes. With a limit of 300 bytes this makes 300 / 3 * 4 +
    // 8 = 408 characters, or 306 bytes, just over the limit. The 8 extra characters also make up
    // for what the division rounds off.
    huge.setHtml(u"<img src=\"data:image/png;base64,"_s
        + QString(int(TfrmSemioSheet::MaxDroppedFileBytes / 3 * 4 + 8), u'A') + u"\">"_s);
    TScopedDialogRunner quiet(ScriptedDialogRunner([](QDialog&) {}));
    EXPECT_FALSE(form.DropData(huge, 0));
    EXPECT_EQ(form.SemioCount(), 2);
    delete &form;
}

// ---- clipboard ------------------------------------------------------------------------------

TEST_F(SemioSheetEditorTest, CopyAndPasteSpecialRepeatTheItems)
{
    TSemioSheet sheet;
    TfrmSemioSheet& form = Open(sheet, 3);
    form.SelectRows({ 0, 2 });
    form.CopyToClipboard();
    const QMimeData* clip = QApplication::clipboard()->mimeData();
    ASSERT_NE(clip, nullptr);
    // The clipboard carries one link for each copied item and an image as well, so programs that
    // know nothing of the editor's own format can use it.
    EXPECT_EQ(clip->urls().size(), 2);
    EXPECT_TRUE(clip->hasImage());

    // Two items are on the clipboard, so the answer 3 adds 6. A text that is no number and the
    // number 0 add nothing, and 100000 is cut down to MaxPasteRepeat rounds.
    struct TCase
    {
        const char* Answer;
        int Added;
    };
    for (const TCase& c : { TCase { "3", 6 }, TCase { "zero", 0 }, TCase { "0", 0 },
             TCase { "100000", 2 * TfrmSemioSheet::MaxPasteRepeat } }) {
        SCOPED_TRACE(c.Answer);
        form.SelectRows({});
        // The sheet grows from case to case, so what counts is the difference and not the total.
        const int before = form.SemioCount();
        TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
            auto& input = dynamic_cast<QInputDialog&>(dialog);
            // PasteSpecial() asks for the number in an input dialog. The script types the answer
            // and accepts it, so even an unusable text comes to the editor as a confirmed one.
            input.setTextValue(QString::fromLatin1(c.Answer));
            input.accept();
        }));
        form.PasteSpecial();
        EXPECT_EQ(form.SemioCount() - before, c.Added);
    }
    delete &form;
}

TEST_F(SemioSheetEditorTest, HostileClipboardDataPastesNothingAndHugeDataIsRefused)
{
    TSemioSheet sheet;
    TfrmSemioSheet& form = Open(sheet, 1);
    const QStringList before = TextOf(sheet);
    // The first three are raw bytes that no encoder made. The last two are properly encoded lists
    // whose first line the editor does not accept as a header, so the item line behind it must not
    // be used either.
    const QByteArray garbage[] = { QByteArray(), QByteArray("\x01\x02\x03", 3),
        QByteArray(20, '\xFF'), EncodeSemioDropList({ u"no header"_s, u"1\bx\b\b"_s }),
        EncodeSemioDropList({ u"TfrmSemioList=0=x"_s, u"1\bx\b\b"_s }) };
    for (const QByteArray& bytes : garbage) {
        // The object is not deleted here because the clipboard becomes its owner.
        auto* data = new QMimeData;
        data->setData(QString::fromLatin1(SemioMimeType), bytes);
        QApplication::clipboard()->setMimeData(data);
        form.PasteFromClipboard(true);
        EXPECT_EQ(TextOf(sheet), before);
    }

    // One more than the limit is the smallest number that must be refused. The items use semio 1,
    // which the catalogue knows, so their number is the only reason for refusing them.
    std::vector<std::tuple<int, QString, QString>> many(
        TfrmSemioSheet::MaxTransferItems + 1, { 1, u"x"_s, QString() });
    QApplication::clipboard()->setMimeData(SemioData(SemioSenderSheet, 3, many));
    QString message;
    {
        TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
            for (QLabel* label : dialog.findChildren<QLabel*>())
                message += label->text();
        }));
        form.PasteFromClipboard(true);
        // The same items are then dropped as well, since the limit has to hold on both ways into
        // the sheet.
        std::unique_ptr<QMimeData> drop(SemioData(SemioSenderList, 3, many));
        form.DropData(*drop, 0);
    }
    EXPECT_TRUE(message.contains(u"Too many items"_s));
    EXPECT_EQ(TextOf(sheet), before);
    delete &form;
}

// ---- closing --------------------------------------------------------------------------------

// A sheet that goes (the list is read again) takes its editor with it: nothing typed into an
// editor without a sheet could be kept.
TEST_F(SemioSheetEditorTest, TheEditorClosesWithItsSheet)
{
    // The sheet is on the heap so that the test can destroy it while its editor is still open.
    auto sheet = std::make_unique<TSemioSheet>();
    // A QPointer becomes null when its window is destroyed, so the test can ask after the window
    // without touching freed memory.
    QPointer<TfrmSemioSheet> window(&Open(*sheet, 2));
    sheet.reset();
    ASSERT_FALSE(window.isNull());
    // The window is still there right after the sheet has gone, but it has already let go of it.
    // Whatever it does until it is deleted must allow for a null sheet.
    EXPECT_EQ(window->SemioSheet(), nullptr);
    QApplication::processEvents();
    // Qt's processEvents() does not carry out deferred deletions, so they are sent explicitly
    // here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(SemioSheetEditorTest, ClosingSavesAChangedSheetIntoTheDatabase)
{
    dbtest::TTempDatabase temp;
    TSemioSheetDBStore store(temp.DB());
    SheetServices().Store = &store;
    TOXUserInfo user;
    user.SetInitials(u"AB"_s);
    user.SetFullname(u"Anna Bakker"_s);
    ASSERT_TRUE(temp.DB().UsersAdd(user));
    // The sheet belongs to the user who is logged in, and that user must already be in the
    // database, as the test adds the user before the sheet is opened and saved.
    SheetServices().LoggedinUserID = [&] { return user.ID(); };

    TSemioSheet sheet;
    sheet.SetUSERID(user.ID());
    TfrmSemioSheet& form = Open(sheet, 3);
    form.RenameItem(1, u"kept"_s);
    QPointer<TfrmSemioSheet> window(&form);
    // The window is closed and not deleted, because the automatic save is part of closing.
    window->close();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_FALSE(sheet.Changed());
    // The sheet must forget the window, or it would keep a pointer to a deleted object.
    EXPECT_EQ(sheet.Editor(), nullptr);
    EXPECT_EQ(sheet.SemioSheetItemCount(), 3);

    TSemioSheet loaded;
    // A second sheet with the same identifier is filled from the database. The name found in it
    // therefore comes from what was saved and not from the sheet in memory.
    loaded.SetID(sheet.ID());
    loaded.SetVersion(0);
    store.LoadFull(loaded);
    ASSERT_EQ(loaded.SemioSheetItemCount(), 3);
    EXPECT_EQ(loaded.GetSemioSheetItem(1)->Name, u"kept"_s);
}

TEST_F(SemioSheetEditorTest, APhotoWhoseFileIsGoneTakesThePictureOfTheSendingSheet)
{
    dbtest::TTempDatabase temp;
    TSemioSheetDBStore store(temp.DB());
    SheetServices().Store = &store;
    TOXUserInfo user;
    user.SetInitials(u"CD"_s);
    user.SetFullname(u"Carla Dijk"_s);
    ASSERT_TRUE(temp.DB().UsersAdd(user));
    SheetServices().LoggedinUserID = [&] { return user.ID(); };

    // The sending sheet keeps the picture of a photo whose file no longer exists.
    TSemioSheet sender;
    sender.SetUSERID(user.ID());
    auto picture = std::make_unique<TOXBitmapInfo>();
    picture->SetID(TGuoidFactory::NewGuoidString());
    picture->Bitmap().SetSize(7, 5);
    // The identifier is copied before the picture is moved into the sheet; after the move the
    // pointer is null and can no longer be asked.
    const TGuoidString pictureId = picture->ID();
    sender.OXBitmapInfos().Add(std::move(picture));
    QString photo = SemioCodePhoto;
    // The photo's text names a file that was not created, and the identifier of the picture kept
    // in the sender's sheet. The identifier is what lets the receiver find the picture.
    TSemioSheetItem::SemioTextSetPhoto(
        photo, FDir.filePath(u"gone.png"_s), { 0, 0, 7, 5 }, pictureId, u"hash"_s, true);
    sender.AddSemio(SEMIONR_PHOTO, u"photo"_s, photo, QString(), true, false);
    // The sender must be in the database, because the dropped data carries just the sheet's
    // identifier and not the picture itself.
    ASSERT_TRUE(store.Add(sender));

    TSemioSheet sheet;
    TfrmSemioSheet& form = Open(sheet, 1);
    TSemioDataFormat format;
    format.SenderName = QString::fromLatin1(SemioSenderSheet);
    // A token of its own makes the data look as if another editor had sent it, so the receiver
    // copies and does not try to move rows.
    format.SenderHandle = NewSemioSenderToken();
    format.SemioSheetID = sender.ID();
    QString line;
    EncodeSemioDragItem(SEMIONR_PHOTO, u"photo"_s, photo, QString(), line);
    // The same photo is sent twice. Both items have to get a picture in the receiving sheet, hence
    // the two entries expected below.
    format.Semios << line << line;
    QMimeData data;
    format.AssignTo(data);
    ASSERT_TRUE(form.DropData(data, 1));

    ASSERT_EQ(form.SemioCount(), 3);
    ASSERT_EQ(sheet.OXBitmapInfos().Count(), 2);
    for (int row : { 1, 2 }) {
        TRect selection;
        TGuoidString id;
        QString hash;
        bool keep = false;
        const QString file = TSemioSheetItem::SemioTextGetPhoto(
            form.Model().Item(row).ExtraInfo, selection, id, hash, keep);
        // A new identifier, everything else as sent.
        EXPECT_NE(id, pictureId);
        // The pictures stand in the order of the photo items: row 1 belongs to picture 0 and row 2
        // to picture 1. The identifier in the item's text must match the one of its picture, or
        // the photo could not be found again.
        EXPECT_EQ(sheet.OXBitmapInfos().Items(row - 1).ID(), id);
        EXPECT_EQ(sheet.OXBitmapInfos().Items(row - 1).Bitmap().Width(), 7);
        EXPECT_EQ(file, FDir.filePath(u"gone.png"_s));
        EXPECT_EQ(hash, u"hash"_s);
        EXPECT_EQ(selection, (TRect { 0, 0, 7, 5 }));
        EXPECT_TRUE(keep);
    }
    delete &form;
}

// A store whose writing fails, both for a new sheet and for one stored before. Loading does
// nothing and does not fail, so the error can come only from saving.
class TFailingStore : public ISheetStore
{
public:
    void LoadFull(TSheetBase&) override { }
    bool Add(TSheetBase&) override { throw EDBInterface(u"The database is gone."_s); }
    bool Update(TSheetBase&) override { throw EDBInterface(u"The database is gone."_s); }
};

TEST_F(SemioSheetEditorTest, ADatabaseErrorOnCloseIsShownAndTheWindowStillCloses)
{
    TFailingStore store;
    SheetServices().Store = &store;
    TSemioSheet sheet;
    TfrmSemioSheet& form = Open(sheet, 2);
    // The change gives the closing window something to save; without one there would be no reason
    // to call the store.
    form.RenameItem(0, u"changed"_s);
    QString shown;
    // Installed before the window is closed, because the message appears during close() and would
    // otherwise wait for a user.
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
        for (QLabel* label : dialog.findChildren<QLabel*>())
            shown += label->text();
    }));
    QPointer<TfrmSemioSheet> window(&form);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(shown.contains(u"The database is gone."_s));
    // The failed save must not cost the user's work: the sheet still has both items and the new
    // name, although the window has gone.
    EXPECT_EQ(sheet.SemioSheetItemCount(), 2);
    EXPECT_EQ(sheet.GetSemioSheetItem(0)->Name, u"changed"_s);
}

} // namespace
