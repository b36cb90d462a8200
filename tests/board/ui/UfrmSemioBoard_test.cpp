/*
 * Drives a board window with clicks, mouse events and clock ticks, and checks what it does from
 * widget geometry, pixmaps, messages and recorded sounds. The fixture gives each board an
 * environment of callbacks that read and fill the fixture's own containers, plus a clock the test
 * moves by hand. Each board event has a tone of its own length on disk, so a recorded play can be
 * turned back into the event that caused it. A typical test builds a sheet, makes a board, shows
 * the sheet, acts, waits until the board is idle and then checks. Two groups at the end work
 * without the fixture: one reads sheets through the program's own environment and a temporary
 * database, the other checks edge snapping as plain arithmetic.
 */
#include "source/board/ui/UfrmSemioBoard.h"

#include "platform/audio/AudioOut.h"
#include "platform/audio/WavFile.h"
#include "platform/i18n/BiDi.h"
#include "source/board/UBoardAudio.h"
#include "source/board/USemioSounds.h"
#include "source/board/UUtilsMidi.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/UGuoidFactory.h"
#include "source/foundation/UTempActions.h"
#include "source/foundation/ui/UUtilsWindows.h"
#include "source/sheets/UExtraInfoEx.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/USemioSheetDBStore.h"
#include "tests/board/BoardTestSupport.h"
#include "tests/db/DBTestSupport.h"
#include "tests/sheets/SheetTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <map>

namespace {

// One fixed day for every test, so that times differ only in hour, minute and second.
QDateTime At(int h, int m, int s)
{
    return QDateTime(QDate(2024, 3, 14), QTime(h, m, s));
}

// The board events' sounds are tones of 11, 22, 33, 44 and 55 ms: a recorded play tells which.
double SoundSeconds(TSemioBoardSounds event)
{
    // Event 0 gives 0.011 s and event 4 gives 0.055 s. The step of 11 ms must stay well above
    // twice the 2 ms tolerance of EventsPlayed, or one play would match two events.
    return 0.011 * (int(event) + 1);
}

// Each sheet gets a fresh ID, because the store, the way back and the links tell sheets apart by
// ID and not by title.
std::unique_ptr<TSemioSheet> NewSheet(const QString& title, int columns)
{
    auto sheet = std::make_unique<TSemioSheet>();
    sheet->SetID(TGuoidFactory::NewGuoidString());
    sheet->SetTitle(title);
    sheet->SetColumnCount(columns);
    sheet->SetPrintSemioNames(pnBelowSymbol);
    // Every board event needs a sound here, and it has to be the default one: the fixture writes
    // tone files for just those, and a sheet with other sounds could not be traced back to events.
    for (int event = 0; event < SemioBoardSoundsCount; ++event)
        sheet->SetSemioSoundID(
            TSemioBoardSounds(event), DefaultSemioSoundIDOf(TSemioBoardSounds(event)));
    return sheet;
}

void AddText(TSemioSheet& sheet, const QString& name, const QString& extraInfoEx = {})
{
    // The name is used twice: as the text drawn in the picture and as the item's name, which the
    // board shows in the label.
    QString info;
    TSemioSheetItem::SemioTextSetText(info, name);
    sheet.AddSemio(SEMIONR_TEXT, name, info, extraInfoEx, true, false);
}

// An empty space: a cell without picture (quick to lay out).
void AddSpace(TSemioSheet& sheet, const QString& extraInfoEx = {})
{
    sheet.AddSemio(SEMIONR_SPACE, QStringLiteral("space"), QString(), extraInfoEx, true, false);
}

void AddTimer(TSemioSheet& sheet, int minutes)
{
    QString info;
    TSemioSheetItem::SemioTextSetTimer(info, minutes);
    sheet.AddSemio(SEMIONR_TIMETIMER, QStringLiteral("timer"), info, QString(), true, false);
}

void AddClock(TSemioSheet& sheet, int h, int m)
{
    QString info;
    // A clock time is stored as a fraction of a day: 10:15 is 615 minutes, and 615 / 1440 is about
    // 0.427.
    TSemioSheetItem::SemioTextSetClock(info, (h * 60 + m) / 1440.0);
    sheet.AddSemio(SEMIONR_CLOCK, QStringLiteral("clock"), info, QString(), true, false);
}

// Builds the action string of an item that opens another sheet. The title travels with the ID, so
// a board can still name the sheet in a message when the ID no longer leads to one.
QString LinkTo(const TSheetBase& sheet, TOpenSemioSheetTarget target)
{
    TExtraInfoEx info;
    info.SetSemioAction_OpenSemioSheetGUID(sheet.ID());
    info.SetSemioAction_OpenSemioSheetTitle(sheet.Title());
    info.SetSemioAction_OpenSemioSheetTarget(target);
    return info.GetAsString();
}

void Send(QWidget* widget, QEvent::Type type, QPoint local, Qt::MouseButton button)
{
    // Worked out from where the widget is at this moment. If the widget moves between two sends,
    // the same local point gives another global one, which is why the header drag test has its own
    // sender with fixed global points.
    const QPoint global = widget->mapToGlobal(local);
    // A release reports no buttons as still held, as Qt does, while a press or a move reports the
    // button as down.
    QMouseEvent event(type, QPointF(local), QPointF(global), button,
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button),
        Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// Fixture for the tests that need a board with sounds. The boards hold callbacks that capture the
// fixture, so a board must not outlive the test that made it.
class SemioBoardTest : public ::testing::Test
{
protected:
    // Writes one tone file per board event under the temporary folder, at the place where the
    // sound list expects that event's default sound. The events need different default sounds:
    // with a shared one, the later tone would overwrite the earlier.
    SemioBoardTest()
    {
        SetSemioSoundsDir(Dir.path());
        const TSemioSounds& sounds = SemioSoundsInstance();
        for (int event = 0; event < SemioBoardSoundsCount; ++event) {
            const TSemioSound* sound
                = sounds.GetByID(DefaultSemioSoundIDOf(TSemioBoardSounds(event)));
            // The file name may lie in a subfolder of the sounds folder, and writing a file does
            // not create folders, so the path is made first.
            const QString file = sound->FullFileName(Dir.path());
            (void)QDir().mkpath(QFileInfo(file).path());
            TAudioBuffer tone;
            tone.Format = { 22050, 1 };
            // The count is cut to whole samples: 0.011 * 22050 is 242.55, so 242 samples or 10.98
            // ms are written. That loss of less than one sample is far inside the tolerance of
            // EventsPlayed. The level is constant because only the length matters.
            tone.Samples.assign(std::size_t(SoundSeconds(TSemioBoardSounds(event)) * 22050), 800);
            EXPECT_TRUE(WriteWavFile(file, tone));
        }
    }
    // The body runs before the members are destroyed, so the program stops using the folder before
    // Dir removes it.
    ~SemioBoardTest() override { SetSemioSoundsDir(QString()); }

    // A board of the size given, or of its own opening size for an invalid size.
    std::unique_ptr<TfrmSemioBoard> NewBoard(QSize size = QSize(640, 720))
    {
        TSemioBoardEnvironment env;
        // The board shares this clock object with the test, so Advance is seen by a board already
        // open. Putting another object in Clock affects only boards made afterwards.
        env.Clock = Clock;
        // An ID that was never stored, or was erased since, gives null. The tests use this to
        // stand for a deleted sheet.
        env.LoadSheet = [this](const TGuoidString& id) -> std::unique_ptr<TSheetBase> {
            const auto found = Stored.find(id.ToString());
            if (found == Stored.end())
                return nullptr;
            // The caller owns what it gets, so it receives a copy and the stored sheet stays
            // available for the next link to it.
            auto copy = std::make_unique<TSemioSheet>();
            copy->Assign(*found->second);
            return copy;
        };
        // Only the title is noted and no second board is opened, so a test can tell that the link
        // left its own board.
        env.OpenInNewBoard = [this](TSheetBase& sheet) { OpenedInNewBoard.append(sheet.Title()); };
        env.ShowMessage = [this](const QString& text) { Messages.append(text); };
        env.MidiOutName = [] { return QString(); };
        auto board = std::make_unique<TfrmSemioBoard>(std::move(env));
        // Deleted by the test, never by its close.
        board->setAttribute(Qt::WA_DeleteOnClose, false);
        // Scrolling and the pauses between sounds take real time that the test clock does not
        // govern, so both are set to nothing.
        board->SetScrollDuration(0);
        board->SetSoundPause(0);
        if (size.isValid())
            board->resize(size);
        // The board is shown while it has no sheet yet; a test that needs one calls ShowSheetBase
        // itself.
        board->show();
        return board;
    }
    // Hands the sheet to the fixture and returns a reference to it. The reference survives later
    // additions, since the map holds pointers and the sheet itself does not move. It ends when the
    // entry is erased or replaced.
    TSemioSheet& Store(std::unique_ptr<TSemioSheet> sheet)
    {
        TSemioSheet& kept = *sheet;
        Stored[kept.ID().ToString()] = std::move(sheet);
        return kept;
    }
    // Runs the event loop until the board is no longer busy, and gives false if that takes more
    // than 10 seconds. Tests call it between two actions, so that the second does not meet a board
    // still at work on the first.
    static bool WaitIdle(const TfrmSemioBoard& board)
    {
        return QTest::qWaitFor([&board] { return !board.IsBusy(); }, 10000);
    }
    // The board events whose sounds were recorded, in order.
    static std::vector<TSemioBoardSounds> EventsPlayed()
    {
        // Compares each play on the sounds output with the length of every event. A play of 10.98
        // ms lies within 2 ms of event 0 (11 ms) and far from event 1 (22 ms), so it gives exactly
        // one entry. Speech, and sounds of another length, add nothing.
        std::vector<TSemioBoardSounds> events;
        for (const TRecordedPlay& play : RecordedPlays())
            for (int event = 0; event < SemioBoardSoundsCount; ++event)
                if (play.Output == u"sounds"
                    && std::abs(play.Sound.Seconds() - SoundSeconds(TSemioBoardSounds(event)))
                        < 0.002)
                    events.push_back(TSemioBoardSounds(event));
        return events;
    }
    static void Click(QToolButton* button)
    {
        // Clicking a disabled Qt button does nothing and says nothing, so the state is asserted
        // first. A failed assertion leaves only this helper; the test itself runs on.
        ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        button->click();
    }

    // Declared first, so it is set up before the other members and torn down after them.
    TBoardAudioTestScope Scope;
    QTemporaryDir Dir;
    // The start is 40 seconds into a minute, which lets tests see that countdowns are reckoned
    // from the full minute, 10:15:00, and not from the click.
    std::shared_ptr<TTestBoardClock> Clock = std::make_shared<TTestBoardClock>(At(10, 15, 40));
    std::map<QString, std::unique_ptr<TSemioSheet>> Stored;
    QStringList OpenedInNewBoard;
    QStringList Messages;
};

// A sheet saved without a title is captioned as the sheet list names it, not by an empty title.
TEST_F(SemioBoardTest, ASheetWithoutATitleIsCaptionedAsTheListNamesIt)
{
    auto sheet = NewSheet(QString(), 3);
    AddText(*sheet, QStringLiteral("item"));
    const auto board = NewBoard();
    // The second argument is the sheet that the Back button returns to; EmptyGuoid stands for
    // none.
    board->ShowSheetBase(*sheet, EmptyGuoid);
    EXPECT_EQ(board->windowTitle().toStdString(), "<no title> - Semio Board");
}

// Checks that the widgets sit where LayoutBoardSheet puts them. The expected layout comes from the
// same function, fed with the board's measured width and name height, so a difference means the
// board passed other input or placed its widgets otherwise.
TEST_F(SemioBoardTest, RowsFollowTheLayoutWithTheMeasuredNameHeight)
{
    auto sheet = NewSheet(QStringLiteral("Morning"), 3);
    for (int i = 0; i < 7; ++i)
        AddText(*sheet, QStringLiteral("item %1").arg(i));
    const auto board = NewBoard();
    board->ShowSheetBase(*sheet, EmptyGuoid);
    // With a name height of zero the pitch check at the end would hold even if the names took no
    // room at all.
    ASSERT_GT(board->TextHeight(), 0);
    EXPECT_EQ(board->windowTitle(), QStringLiteral("Morning - Semio Board"));
    EXPECT_EQ(board->lblSemioSheetName->text(), QStringLiteral("Morning"));

    TBoardLayoutInput input;
    input.ViewWidth = board->View()->viewport()->width();
    input.Columns = 3;
    input.Names = pnBelowSymbol;
    input.TextHeight = board->TextHeight();
    input.Dpi = ScreenPixelsPerInch();
    input.Items.resize(7);
    const TBoardLayout expected = LayoutBoardSheet(input);
    // Seven items in three columns fill two rows and start a third.
    EXPECT_EQ(board->Layout().RowCount, 3);
    ASSERT_EQ(board->ItemCount(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(board->ItemPicture(i)->geometry(), expected.Items[std::size_t(i)].Picture) << i;
        EXPECT_EQ(board->ItemLabel(i)->geometry(), expected.Items[std::size_t(i)].Label) << i;
        EXPECT_EQ(board->ItemLabel(i)->text(), QStringLiteral("item %1").arg(i));
        EXPECT_FALSE(board->ItemPicture(i)->pixmap().isNull()) << i;
    }
    const double c = expected.Cell;
    // The frame around the current row covers three cells with a gap for each. At a scale of one,
    // a cell of 160 gives a width of (25 + 160) * 3 = 555; with a name height of 20 the pitch is
    // 160 + 60 = 220 and the frame is 245 high.
    EXPECT_EQ(board->RowShape()->geometry(),
        QRect(ScaleToDpi(12), ScaleToDpi(12), int(Delphi::Round((ScaleToDpi(25) + c) * 3)),
            ScaleToDpi(25) + expected.Pitch));
    // The names' line adds three name heights to the pitch.
    EXPECT_EQ(expected.Pitch, int(Delphi::Round(c)) + 3 * board->TextHeight());
    EXPECT_EQ(board->CurrentRow(), 0);
}

// The colour most of a picture has.
QRgb Background(const QImage& image)
{
    // The image must have at least one pixel, since max_element on an empty map gives end(), which
    // cannot be read. On a tie the lowest colour value wins, because the map is sorted and the
    // first maximum is kept.
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    return std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
        return a.second < b.second;
    })->first;
}

// How much of a picture differs from its background.
double Ink(const QImage& image, QRgb background)
{
    // The sum is in units of fully changed pixels: a black pixel on white adds 1, a mid grey one
    // of smoothed text about 0.5. Two drawings of the same text can thus be compared even where
    // their edges are soft.
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            sum += (std::abs(qRed(p) - qRed(background)) + std::abs(qGreen(p) - qGreen(background))
                       + std::abs(qBlue(p) - qBlue(background)))
                / (3 * 255.0);
        }
    return sum;
}

// The ink of a label's name as the label draws it, and as it would be drawn where nothing cuts
// it off (the same font, colours and wrapping width, room on every side).
std::pair<double, double> InkDrawnAndWhole(QLabel& label)
{
    // Both images use the same format, and the background is taken from the drawn one, so the two
    // sums are measured against the same colour.
    const QImage drawn = label.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb background = Background(drawn);
    QImage whole(label.width() + 400, label.height() * 4, QImage::Format_RGB32);
    whole.fill(background);
    QPainter painter(&whole);
    painter.setFont(label.font());
    painter.setPen(label.palette().color(label.foregroundRole()));
    // The text rectangle has the label's size but lies 200 pixels in from either side, with one
    // label height free above and two below. TextDontClip lets text that overflows be painted
    // there, so ink that the label cuts off shows up in the second sum only.
    painter.drawText(QRect(200, label.height(), label.width(), label.height()),
        int(label.alignment()) | Qt::TextWordWrap | Qt::TextDontClip, label.text());
    // The painter has to let go of the image before its pixels are counted.
    painter.end();
    return { Ink(drawn, background), Ink(whole, background) };
}

// Drags a size grip by delta as a user does, and waits until the rows follow the new size.
void DragGrip(TfrmSemioBoard& board, QLabel* grip, QPoint delta)
{
    const QPoint at(grip->width() / 2, grip->height() / 2);
    const QSize before = board.size();
    // Whatever the window system does with the new size is laid out at its next event.
    board.SetLayoutDelay(0);
    Send(grip, QEvent::MouseButtonPress, at, Qt::LeftButton);
    Send(grip, QEvent::MouseMove, at + delta, Qt::LeftButton);
    Send(grip, QEvent::MouseButtonRelease, at + delta, Qt::LeftButton);
    // If the drag changed nothing, the old layout would still match and the wait below would
    // succeed at once.
    ASSERT_NE(board.size(), before);
    // Works out where the first picture belongs at the view's present width and compares it with
    // where it is.
    const auto laidOut = [&board] {
        TBoardLayoutInput input;
        input.ViewWidth = board.View()->viewport()->width();
        // Fixed to the four columns and the names below of the one sheet this helper is used with;
        // another sheet would need its own values here.
        input.Columns = 4;
        input.Names = pnBelowSymbol;
        input.TextHeight = board.TextHeight();
        input.Dpi = ScreenPixelsPerInch();
        input.Items.resize(std::size_t(board.ItemCount()));
        return LayoutBoardSheet(input).Items[0].Picture == board.ItemPicture(0)->geometry();
    };
    // The new size reaches the view through the event queue; the rows follow at once.
    for (int round = 0; round < 10 && !laidOut(); ++round) {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    }
    ASSERT_TRUE(laidOut());
}

// A name wider than its picture, or wrapping into more lines than its label's two, is shown
// whole in a smaller size, each word inside the picture's width and every line inside the
// label, on a board of any size; a name that fits keeps the sheet's name font.
TEST_F(SemioBoardTest, EveryWordOfANameIsShownWholeWithinItsPicture)
{
    auto sheet = NewSheet(QStringLiteral("Week"), 4);
    TFontData font; // the user's name font of a new sheet
    font.Size = 16;
    sheet->SetPrintSemioNameFont(font);
    const QStringList names = { QStringLiteral("Monday"), QStringLiteral("Tuesday"),
        QStringLiteral("Swimming"), QStringLiteral("Keyboard"), QStringLiteral("Go"),
        QStringLiteral("Wednesday afternoon"), QStringLiteral("Ice-skating"), QStringLiteral("Bed"),
        QStringLiteral("Walk to the park with the dog"),
        QStringLiteral("Lunch at home with grandma and grandpa") };
    for (const QString& name : names)
        sheet->AddSemio(SEMIONR_SPACE, name, QString(), QString(), true, false);
    // The invalid size keeps NewBoard from resizing, so the board has the size it opens with.
    const auto board = NewBoard(QSize());
    ASSERT_EQ(board->size(), QSize(ScaleToDpi(400) + 6, ScaleToDpi(500) + 6));
    board->ShowSheetBase(*sheet, EmptyGuoid);
    // Rebuilds the unreduced name font from the label of "Go", which is short enough to keep it.
    // The assertion on the height confirms this: the board's name height is measured with the
    // sheet's font.
    QFont full = board->ItemLabel(0)->font();
    full.setPixelSize(QFontInfo(board->ItemLabel(4)->font()).pixelSize());
    ASSERT_EQ(QFontMetrics(full).height(), board->TextHeight());
    // The words at the sheet's name font are wider than the pictures of the opening size.
    ASSERT_GT(QFontMetrics(full).horizontalAdvance(names[0]), board->ItemPicture(0)->width());

    // Repeats all checks for every name at the present board size; the trace texts put the size
    // and the name into a failure message.
    const auto expectWhole = [&](const char* size) {
        SCOPED_TRACE(size);
        for (int i = 0; i < int(names.size()); ++i) {
            SCOPED_TRACE(names[i].toStdString());
            QLabel* label = board->ItemLabel(i);
            const QRect picture = board->ItemPicture(i)->geometry();
            ASSERT_EQ(label->text(), names[i]);
            EXPECT_GE(label->x(), picture.left());
            EXPECT_LE(label->geometry().right(), picture.right());
            const QFontMetrics metrics(label->font());
            // Splits where a line may break, at blanks and hyphens: "Ice-skating" is measured as
            // "Ice" and "skating", as the two may stand on separate lines.
            for (const QString& word : names[i].split(QRegularExpression(QStringLiteral("[ -]")))) {
                const QRect ink = metrics.boundingRect(word);
                // Letters can reach outside their advance on either side. With an advance of 50
                // and ink from -2 to 51, the width needed is max(50, 52) + 2 = 54. The +1 is there
                // because right() is the last pixel inside the rectangle.
                EXPECT_LE(std::max(metrics.horizontalAdvance(word), ink.right() + 1)
                        - std::min(0, ink.left()),
                    label->contentsRect().width())
                    << word.toStdString();
            }
            // Every line of the wrapped name within the label's height.
            EXPECT_LE(metrics
                          .boundingRect(QRect(0, 0, label->contentsRect().width(), 10000),
                              Qt::AlignHCenter | Qt::TextWordWrap, names[i])
                          .height(),
                label->contentsRect().height());
            const auto [drawn, whole] = InkDrawnAndWhole(*label);
            // Guards the comparison below, which two empty drawings would also pass.
            EXPECT_GT(whole, 3);
            EXPECT_NEAR(drawn, whole, whole * 0.02);
            // Smaller only where a word is wider than the picture.
            if (QFontMetrics(full).horizontalAdvance(names[i]) <= label->width()) {
                EXPECT_EQ(QFontInfo(label->font()).pixelSize(), QFontInfo(full).pixelSize());
            }
        }
    };
    expectWhole("opening size");
    // Makes the board 500 pixels wider. The check on "Monday" after it shows that the size is
    // worked out afresh from the sheet's font and does not stay reduced.
    DragGrip(*board, board->imgSizeGripRight, QPoint(500, 100));
    expectWhole("wider");
    EXPECT_EQ(QFontInfo(board->ItemLabel(0)->font()).pixelSize(), QFontInfo(full).pixelSize());
    // Pulling the left edge 650 pixels to the right takes back the 500 gained and 150 more, so the
    // names must shrink again.
    DragGrip(*board, board->imgSizeGripLeft, QPoint(650, 0));
    expectWhole("narrower than at the opening");
}

// Drawing is put off for rows far from the view; an empty pixmap marks a picture not drawn yet.
TEST_F(SemioBoardTest, PicturesAreDrawnWhenTheirRowsComeNearTheView)
{
    // One column: every row is about a view high.
    auto sheet = NewSheet(QStringLiteral("Long"), 1);
    for (int i = 0; i < 12; ++i)
        AddText(*sheet, QStringLiteral("item %1").arg(i));
    const auto board = NewBoard();
    board->ShowSheetBase(*sheet, EmptyGuoid);
    const auto drawn = [&board](int i) { return !board->ItemPicture(i)->pixmap().isNull(); };
    EXPECT_TRUE(drawn(0));
    EXPECT_TRUE(drawn(1));
    EXPECT_FALSE(drawn(6));
    EXPECT_FALSE(drawn(11));

    // The jump draws the last row and its neighbour but not the rows it leaps over, so row 6 stays
    // empty.
    board->SetCurrentRow(11);
    EXPECT_TRUE(drawn(11));
    EXPECT_TRUE(drawn(10));
    EXPECT_FALSE(drawn(6));
    // Dragging the view back up draws what it passes.
    board->View()->verticalScrollBar()->setValue(board->Layout().RowsY[6]);
    EXPECT_TRUE(drawn(6));
    // A new layout (the sheet shown again) starts over.
    board->ShowSheetBase(*sheet, EmptyGuoid);
    EXPECT_TRUE(drawn(0));
    EXPECT_FALSE(drawn(11));
}

// The two texts take the first two of four cells, so the bar gets the other two and the gap
// between them: cells of 130 make it 25 + 260 = 285 wide at a scale of one. Its label stays empty
// although the item has a name.
TEST_F(SemioBoardTest, ATextBarSpansItsCellsWithoutName)
{
    auto sheet = NewSheet(QStringLiteral("Bars"), 4);
    AddText(*sheet, QStringLiteral("a"));
    AddText(*sheet, QStringLiteral("b"));
    sheet->AddSemio(SEMIONR_TEXTBAR, QStringLiteral("bar"), QString(), QString(), true, false);
    const auto board = NewBoard();
    board->ShowSheetBase(*sheet, EmptyGuoid);
    const int cell = board->ItemPicture(0)->width();
    EXPECT_EQ(board->ItemPicture(2)->width(), ScaleToDpi(25) + 2 * cell);
    EXPECT_TRUE(board->ItemLabel(2)->text().isEmpty());
    EXPECT_FALSE(board->ItemPicture(2)->pixmap().isNull());
}

// Resizing can ask for many layouts in a row, so an unforced request is dropped when the last
// layout was too recent. The test clock makes this exact: 100 ms after the last layout is too
// soon, 250 ms is late enough.
TEST_F(SemioBoardTest, ALayoutRequestSoonAfterTheLastIsSkippedUnlessForced)
{
    auto sheet = NewSheet(QStringLiteral("Resize"), 2);
    for (int i = 0; i < 4; ++i)
        AddText(*sheet, QString::number(i));
    const auto board = NewBoard();
    // Only the layouts the test asks for: the delayed one after a resize never comes.
    board->SetLayoutDelay(std::numeric_limits<int>::max());
    board->ShowSheetBase(*sheet, EmptyGuoid);
    // Item 1 stands in the second column, so its left edge moves whenever the column width
    // changes.
    const QRect before = board->ItemPicture(1)->geometry();
    board->resize(900, 720);
    QCoreApplication::processEvents();
    Clock->Advance(100);
    board->SheetToForm(true, false);
    EXPECT_EQ(board->ItemPicture(1)->geometry(), before);
    Clock->Advance(150);
    board->SheetToForm(true, false);
    const QRect wider = board->ItemPicture(1)->geometry();
    EXPECT_GT(wider.left(), before.left());
    // A grip's release lays out at once.
    board->resize(700, 720);
    QCoreApplication::processEvents();
    // The clock has not moved since the last layout, so it is the second argument alone that lets
    // this request through.
    board->SheetToForm(true, true);
    EXPECT_LT(board->ItemPicture(1)->geometry().left(), wider.left());
}

TEST_F(SemioBoardTest, AnItemRunsItsActionsOnlyWhenThePressDidNotMoveMoreThanFivePixels)
{
    TExtraInfoEx action;
    action.SetSemioAction_PlayStdAudioGUID(DefaultSemioSoundIDOf(pbsTimerEnd));
    auto sheet = NewSheet(QStringLiteral("Clicks"), 2);
    AddSpace(*sheet, action.GetAsString());
    AddSpace(*sheet);
    const auto board = NewBoard();
    board->ShowSheetBase(*sheet, EmptyGuoid);
    // The pointing hand tells the user that an item does something; the open hand marks a picture
    // that can only be dragged.
    EXPECT_EQ(board->ItemPicture(0)->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(board->ItemPicture(1)->cursor().shape(), Qt::OpenHandCursor);
    QWidget* picture = board->ItemPicture(0);
    const auto pressMoveRelease = [picture](QPoint to) {
        Send(picture, QEvent::MouseButtonPress, QPoint(20, 20), Qt::LeftButton);
        Send(picture, QEvent::MouseMove, to, Qt::LeftButton);
        Send(picture, QEvent::MouseButtonRelease, to, Qt::LeftButton);
    };
    ClearRecordedPlays();
    // Six pixels to the right of the press counts as a drag, and a drag must not set off the item.
    pressMoveRelease(QPoint(26, 20));
    // A click's actions run from the event queue: once it has been emptied, an action that
    // ran would have its sound playing or played.
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(BoardSoundOut().IsPlaying());
    EXPECT_TRUE(EventsPlayed().empty());
    // Three across and four down is a distance of exactly five, which still counts as a click.
    // Adding the two offsets would give seven and wrongly refuse it.
    pressMoveRelease(QPoint(23, 24));
    EXPECT_TRUE(QTest::qWaitFor([] { return !EventsPlayed().empty(); }, 5000));
    EXPECT_EQ(EventsPlayed(), (std::vector<TSemioBoardSounds> { pbsTimerEnd }));
}

// Steps a two-minute countdown through start, pause, resume and end with ticks given by hand. The
// timer is in the first of three rows, so its end has a row to move on to.
TEST_F(SemioBoardTest, PlayAndPauseAcrossALedTimerSoundInOrder)
{
    auto sheet = NewSheet(QStringLiteral("Timer"), 2);
    sheet->SemioTimeTimerColors().SetTimeTimerType(ttLedClock);
    AddSpace(*sheet);
    AddTimer(*sheet, 2);
    for (int i = 0; i < 4; ++i)
        AddSpace(*sheet);
    const auto board = NewBoard();
    board->ShowSheetBase(*sheet, EmptyGuoid);
    EXPECT_FALSE(board->btnPlayPauze->isEnabled());
    ClearRecordedPlays();
    // Taken before Play as the picture of an unstarted timer; later checks compare with it to see
    // whether the timer runs or has been reset.
    const QImage fullMinutes = board->ItemPicture(1)->pixmap().toImage();

    Click(board->btnPlayStart);
    ASSERT_TRUE(WaitIdle(*board));
    EXPECT_TRUE(board->Play());
    EXPECT_TRUE(board->btnPlayPauze->isEnabled());
    EXPECT_FALSE(board->btnPlayStart->isEnabled());
    // 10:15:42: the countdown started at 10:15:00 and ends at 10:17:00.
    Clock->Advance(2000);
    // This tick finds the countdown running and sounds its start; the click before it only sounded
    // Play.
    board->ClocksAndTimerTick();
    ASSERT_TRUE(WaitIdle(*board));
    Click(board->btnPlayPauze);
    ASSERT_TRUE(WaitIdle(*board));
    EXPECT_FALSE(board->Play());
    Clock->Advance(2000);
    // A tick during the pause must stay silent, and the list of sounds at the end would show it if
    // it did not.
    board->ClocksAndTimerTick();
    Click(board->btnPlayStart);
    ASSERT_TRUE(WaitIdle(*board));
    // 10:15:44: 78 seconds were left at the pause, so it now ends at 10:16:00.
    Clock->Advance(16000);
    board->ClocksAndTimerTick();
    ASSERT_TRUE(WaitIdle(*board));
    // The clock stands at exactly 10:16:00, 16 seconds after 10:15:44. Reaching the end time is
    // not yet enough to leave the row; the tick at 10:16:02 does it.
    EXPECT_EQ(board->CurrentRow(), 0);
    EXPECT_NE(board->ItemPicture(1)->pixmap().toImage(), fullMinutes);
    Clock->Advance(2000);
    board->ClocksAndTimerTick();
    ASSERT_TRUE(WaitIdle(*board));
    EXPECT_EQ(board->CurrentRow(), 1);
    // Nothing ahead moves the board on: Play is off again, and the timer shows its minutes.
    EXPECT_FALSE(board->Play());
    EXPECT_EQ(board->ItemPicture(1)->pixmap().toImage(), fullMinutes);
    // Resuming sounds Play a second time but not the timer's start, since the countdown goes on
    // and does not begin anew.
    EXPECT_EQ(EventsPlayed(),
        (std::vector<TSemioBoardSounds> {
            pbsPlayStart, pbsTimerStart, pbsPlayPause, pbsPlayStart, pbsTimerEnd }));
}

// Play over a whole sheet, moved on by the board's own timer: a countdown in the first row
// counts down and ends, the board goes to the next row after it, waits there for the clock of
// the last row, goes on at its time and counts down that row's timer; after that nothing
// is ahead and Play goes off. Every timer face runs down, the analog one new sheets get too.
TEST_F(SemioBoardTest, PlayRunsAWholeSheetByItself)
{
    for (const TTimeTimerType type : { ctAnalog60, ttLedClock }) {
        SCOPED_TRACE(int(type));
        // Each face needs a fresh clock, as a full run advances it by 321 seconds, to 10:21:01.
        Clock = std::make_shared<TTestBoardClock>(At(10, 15, 40));
        auto sheet = NewSheet(QStringLiteral("Board test"), 2);
        sheet->SemioTimeTimerColors().SetTimeTimerType(type);
        AddTimer(*sheet, 2);
        AddText(*sheet, QStringLiteral("one"));
        AddText(*sheet, QStringLiteral("two"));
        AddText(*sheet, QStringLiteral("three"));
        AddClock(*sheet, 10, 20);
        AddTimer(*sheet, 1);
        const auto board = NewBoard();
        // Real ticks come every 5 ms but read the test clock, so minutes of play pass in moments
        // and the waits below only need a tick to notice each leap.
        board->SetTickInterval(5);
        board->ShowSheetBase(*sheet, EmptyGuoid);
        const QImage fullMinutes = board->ItemPicture(0)->pixmap().toImage();
        ClearRecordedPlays();
        const auto played = [](std::size_t count) {
            return QTest::qWaitFor([count] { return EventsPlayed().size() >= count; }, 10000);
        };

        Click(board->btnPlayStart);
        // The first tick after Play: the countdown (10:15:00 to 10:17:00) sounds its start.
        ASSERT_TRUE(played(2));
        EXPECT_TRUE(board->Play());
        EXPECT_EQ(board->CurrentRow(), 0);
        // 10:16:10: 50 seconds left, the timer shows one minute.
        Clock->Advance(30000);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return board->ItemPicture(0)->pixmap().toImage() != fullMinutes; }, 10000));
        // 10:17:01: the end sounds, then the board goes to the next row by itself.
        Clock->Advance(51000);
        ASSERT_TRUE(QTest::qWaitFor([&] { return board->CurrentRow() == 1; }, 10000));
        EXPECT_TRUE(board->Play());
        EXPECT_EQ(board->ItemPicture(0)->pixmap().toImage(), fullMinutes);
        // Waiting for 10:20 until it has passed.
        Clock->Advance(178000);
        // A tick that sees 10:19:59 (none runs meanwhile: its timer needs the event loop).
        ASSERT_TRUE(WaitIdle(*board));
        board->ClocksAndTimerTick();
        ASSERT_TRUE(WaitIdle(*board));
        EXPECT_EQ(board->CurrentRow(), 1);
        Clock->Advance(2000);
        ASSERT_TRUE(QTest::qWaitFor([&] { return board->CurrentRow() == 2; }, 10000));
        // The last row's countdown (10:20 to 10:21) runs, ends, and Play goes off there.
        ASSERT_TRUE(played(5));
        Clock->Advance(60000);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !board->Play(); }, 10000));
        ASSERT_TRUE(WaitIdle(*board));
        EXPECT_EQ(board->CurrentRow(), 2);
        EXPECT_TRUE(board->btnPlayStart->isEnabled());
        // The button must also come out of its pressed state, not just become clickable again.
        EXPECT_FALSE(board->btnPlayStart->isChecked());
        EXPECT_EQ(EventsPlayed(),
            (std::vector<TSemioBoardSounds> { pbsPlayStart, pbsTimerStart, pbsTimerEnd,
                pbsClockTime, pbsTimerStart, pbsTimerEnd }));
    }
}

// Enabled, disabled and pressed header buttons look clearly different.
TEST_F(SemioBoardTest, HeaderButtonsShowWhetherTheyCanBeClickedAndWhetherPlayIsOn)
{
    auto sheet = NewSheet(QStringLiteral("Clock"), 1);
    AddSpace(*sheet);
    // 11:00 is still ahead of the test clock, so Play has something to wait for and stays on while
    // its button is pictured.
    AddClock(*sheet, 11, 0);
    const auto board = NewBoard();
    board->ShowSheetBase(*sheet, EmptyGuoid);
    const auto look = [](QToolButton* button) { return button->grab().toImage(); };
    // The average difference of two pictures of the same size, 0..255.
    const auto difference = [](const QImage& a, const QImage& b) {
        // The loop reads both images at the same coordinates, so they must match in size. It is an
        // EXPECT because a gtest ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(a.size(), b.size());
        double sum = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y);
                const QRgb q = b.pixel(x, y);
                sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q))
                    + std::abs(qBlue(p) - qBlue(q));
            }
        // The average is per pixel and colour channel. The limit of 15 used below is about 6 % of
        // the full range.
        return sum / (3.0 * a.width() * a.height());
    };
    ASSERT_TRUE(board->btnPlayStart->isEnabled());
    const QImage enabled = look(board->btnPlayStart);
    Click(board->btnPlayStart);
    ASSERT_TRUE(WaitIdle(*board));
    ASSERT_TRUE(board->Play());
    ASSERT_FALSE(board->btnPlayStart->isEnabled());
    const QImage pressed = look(board->btnPlayStart);
    board->btnPlayPauze->click();
    ASSERT_TRUE(WaitIdle(*board));
    ASSERT_FALSE(board->Play());
    // After a pause the button must look exactly, pixel for pixel, as it did before Play.
    EXPECT_EQ(look(board->btnPlayStart), enabled);
    // A sheet without clocks and timers has nothing to play.
    auto still = NewSheet(QStringLiteral("Still"), 1);
    AddSpace(*still);
    board->ShowSheetBase(*still, EmptyGuoid);
    ASSERT_FALSE(board->btnPlayStart->isEnabled());
    const QImage disabled = look(board->btnPlayStart);
    EXPECT_GT(difference(enabled, pressed), 15.0);
    EXPECT_GT(difference(enabled, disabled), 15.0);
    EXPECT_GT(difference(pressed, disabled), 15.0);
}

// A clock item in the next row pulls the board to it when its time comes. From 10:14:56 the first
// tick comes at 10:14:58 and changes nothing, the second at 10:15:02 moves the board on.
TEST_F(SemioBoardTest, TheNextRowsClockMovesOnAndSoundsAfterTheRowChanged)
{
    Clock->SetWallClock(At(10, 14, 56));
    auto sheet = NewSheet(QStringLiteral("Clock"), 1);
    AddSpace(*sheet);
    AddClock(*sheet, 10, 15);
    AddSpace(*sheet);
    const auto board = NewBoard();
    board->ShowSheetBase(*sheet, EmptyGuoid);
    ClearRecordedPlays();
    Click(board->btnPlayStart);
    ASSERT_TRUE(WaitIdle(*board));
    Clock->Advance(2000);
    board->ClocksAndTimerTick();
    ASSERT_TRUE(WaitIdle(*board));
    EXPECT_EQ(board->CurrentRow(), 0);
    Clock->Advance(4000);
    board->ClocksAndTimerTick();
    ASSERT_TRUE(WaitIdle(*board));
    EXPECT_EQ(board->CurrentRow(), 1);
    EXPECT_EQ(EventsPlayed(), (std::vector<TSemioBoardSounds> { pbsPlayStart, pbsClockTime }));
    // The view scrolls to the top of the row unless it reaches its end first: a row at 700 with a
    // scroll maximum of 500 leaves it at 500.
    EXPECT_EQ(board->View()->verticalScrollBar()->value(),
        std::min(board->Layout().RowsY[1], board->View()->verticalScrollBar()->maximum()));
    // The frame lies in the scrolled content, so its place follows the row and not the scroll
    // position.
    EXPECT_EQ(board->RowShape()->y(), ScaleToDpi(12) + board->Layout().RowsY[1]);
}

TEST_F(SemioBoardTest, RowButtonsMoveAndAreDroppedWhileTheProgramIsBusy)
{
    auto sheet = NewSheet(QStringLiteral("Rows"), 1);
    for (int i = 0; i < 3; ++i)
        AddSpace(*sheet);
    const auto board = NewBoard();
    board->ShowSheetBase(*sheet, EmptyGuoid);
    EXPECT_FALSE(board->btnFirst->isEnabled());
    {
        // While this guard lives the program counts as busy. The button is still enabled then, but
        // its click is thrown away and not kept for later; the braces end the guard before the
        // next click.
        const TScopeGuardRef busy = CreateDisableActions();
        Click(board->btnNext);
        EXPECT_EQ(board->CurrentRow(), 0);
    }
    Click(board->btnNext);
    EXPECT_EQ(board->CurrentRow(), 1);
    Click(board->btnLast);
    EXPECT_EQ(board->CurrentRow(), 2);
    EXPECT_FALSE(board->btnNext->isEnabled());
    // Goes back from row 2 to row 1, where the First button must be enabled for the click after it
    // to pass.
    Click(board->btnPrevious);
    Click(board->btnFirst);
    EXPECT_EQ(board->CurrentRow(), 0);
}

TEST_F(SemioBoardTest, LinksOpenInTheSameOrANewBoardAndBackReturns)
{
    // The second sheet is made first because the first one's link needs its ID.
    TSemioSheet& b = Store(NewSheet(QStringLiteral("Second"), 2));
    AddSpace(b);
    TSemioSheet& a = Store(NewSheet(QStringLiteral("First"), 2));
    AddSpace(a, LinkTo(b, otSame));
    const auto board = NewBoard();
    board->ShowSheetBase(a, EmptyGuoid);
    EXPECT_FALSE(board->btnBack->isEnabled());

    board->ExecuteItemActions(LinkTo(b, otSame));
    EXPECT_EQ(board->ShownId(), b.ID());
    // Following a link in the same board adds the sheet it leaves to the way back.
    EXPECT_EQ(board->BackToSheetHistory(), (std::vector<TGuoidString> { a.ID() }));
    EXPECT_TRUE(board->btnBack->isEnabled());
    // A link to a new board goes to the OpenInNewBoard callback; this board keeps its sheet and
    // its way back.
    board->ExecuteItemActions(LinkTo(a, otNew));
    EXPECT_EQ(OpenedInNewBoard, QStringList { QStringLiteral("First") });
    EXPECT_EQ(board->ShownId(), b.ID());

    Click(board->btnBack);
    EXPECT_EQ(board->ShownId(), a.ID());
    // Going back uses up the entry and does not record the sheet just left, so Back cannot swing
    // between two sheets.
    EXPECT_TRUE(board->BackToSheetHistory().empty());
    EXPECT_FALSE(board->btnBack->isEnabled());
    // A link to the sheet shown adds no way back to itself.
    board->ShowSheetBase(a, a.ID());
    EXPECT_TRUE(board->BackToSheetHistory().empty());
    EXPECT_TRUE(Messages.isEmpty());
}

TEST_F(SemioBoardTest, ALinkOrBackToADeletedSheetIsToldAndTheBoardGoesOn)
{
    TSemioSheet& a = Store(NewSheet(QStringLiteral("First"), 2));
    AddSpace(a);
    TSemioSheet& b = Store(NewSheet(QStringLiteral("Second"), 2));
    AddSpace(b);
    const auto board = NewBoard();
    board->ShowSheetBase(a, EmptyGuoid);
    // Never put into Stored, so loading it gives null. The title in the message can only come from
    // the link.
    auto gone = NewSheet(QStringLiteral("Gone"), 1);
    board->ExecuteItemActions(LinkTo(*gone, otSame));
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].contains(QStringLiteral("\"Gone\""))) << Messages[0].toStdString();
    EXPECT_EQ(board->ShownId(), a.ID());

    board->ExecuteItemActions(LinkTo(b, otSame));
    // This destroys the first sheet while the board's way back still holds its ID. The reference a
    // is dead from here on, so the checks below use only b.
    Stored.erase(a.ID().ToString());
    board->Back();
    EXPECT_EQ(Messages.size(), 2);
    EXPECT_EQ(board->ShownId(), b.ID());
    // The entry is dropped even though its sheet could not be opened; otherwise Back would lead to
    // the same message each time.
    EXPECT_TRUE(board->BackToSheetHistory().empty());
    EXPECT_EQ(board->ItemCount(), 1);
}

TEST_F(SemioBoardTest, HeaderButtonsStartFromTheOtherSideRightToLeft)
{
    auto sheet = NewSheet(QStringLiteral("Buttons"), 1);
    AddSpace(*sheet);
    const auto S = [](int v) { return ScaleToDpi(v); };
    for (const bool rightToLeft : { false, true }) {
        SetApplicationRightToLeft(rightToLeft);
        const auto board = NewBoard();
        board->ShowSheetBase(*sheet, EmptyGuoid);
        const int width = board->pnlHeader->width();
        // A button of 32 and a gap of 5 make a step of 37. In a header 640 wide, left to right,
        // First is at 5, Previous at 42, Last at 116, Play at 158, Pause at 195, Back at 237 and
        // Stop music at 274. Each new group adds 5 more. Right to left, First starts at 603 and
        // the steps are subtracted.
        const int step = S(5) + S(32);
        const int d = rightToLeft ? -1 : 1;
        const int start = rightToLeft ? width - S(37) : S(5);
        EXPECT_EQ(board->btnClose->x(), rightToLeft ? S(5) : width - S(37));
        EXPECT_EQ(board->btnFirst->x(), start);
        EXPECT_EQ(board->btnPrevious->x(), start + d * step);
        EXPECT_EQ(board->btnLast->x(), start + 3 * d * step);
        EXPECT_EQ(board->btnPlayStart->x(), start + 4 * d * step + d * S(5));
        EXPECT_EQ(board->btnPlayPauze->x(), start + 5 * d * step + d * S(5));
        EXPECT_EQ(board->btnBack->x(), start + 6 * d * step + 2 * d * S(5));
        EXPECT_EQ(board->btnStopMusic->x(), start + 7 * d * step + 2 * d * S(5));
        for (QToolButton* b : { board->btnClose, board->btnFirst, board->btnStopMusic })
            EXPECT_EQ(b->y(), S(5));
    }
    // The direction holds for the whole program, so it is put back for the tests that follow.
    SetApplicationRightToLeft(false);
}

// A page's drawing objects as a test draws them: one object with actions in the top left
// quarter.
class TQuarterPageView : public IBoardPageView
{
public:
    TColor32 Background() const override { return Color32FromRaw(0xFF336699u); }
    void Paint(QPainter& painter) const override
    {
        painter.fillRect(QRectF(0, 0, 100, 100), Qt::red);
    }
    QString ActionAt(QPointF point) const override
    {
        // The point is in page units, before any scaling: 50, 50 hits the object, while 100 is
        // already outside. An empty answer means there is nothing to run.
        return point.x() < 100 && point.y() < 100 ? Actions : QString();
    }
    QString Actions;
};

TEST_F(SemioBoardTest, APageHidesTheRowButtonsAndRunsTheActionsOfItsObjects)
{
    TExtraInfoEx action;
    action.SetSemioAction_PlayStdAudioGUID(DefaultSemioSoundIDOf(pbsPlayPause));
    QSize viewSize;
    // The factory is shared by the whole program and this one refers to local variables, so it
    // must be removed before the test ends.
    BoardPageServices().CreateView = [&](IStoredSemioPage&, QSize size, QString&) {
        viewSize = size;
        auto view = std::make_unique<TQuarterPageView>();
        view->Actions = action.GetAsString();
        return std::unique_ptr<IBoardPageView>(std::move(view));
    };
    sheettest::TTestPage page;
    page.SetID(TGuoidFactory::NewGuoidString());
    page.SetTitle(QStringLiteral("Page"));
    page.FPaperType = 8;
    page.FOrientation = poLandscape;
    auto sheet = NewSheet(QStringLiteral("Sheet"), 1);
    AddSpace(*sheet);
    const auto board = NewBoard();
    board->ShowSheetBase(*sheet, EmptyGuoid);
    // Passing the sheet's ID as the origin gives the page a way back, so the Back button has a
    // use.
    board->ShowSheetBase(page, sheet->ID());
    EXPECT_TRUE(board->ShowsPage());
    EXPECT_EQ(viewSize, QSize(1052, 744));
    EXPECT_FALSE(board->btnFirst->isVisible());
    EXPECT_FALSE(board->btnPlayStart->isVisible());
    EXPECT_FALSE(board->btnPlayStart->isEnabled());
    EXPECT_TRUE(board->btnBack->isVisible());
    // With the row and play buttons hidden, Back moves up to the first place.
    EXPECT_EQ(board->btnBack->x(), ScaleToDpi(5));
    EXPECT_EQ(board->ItemCount(), 0);

    ClearRecordedPlays();
    QWidget* view = board->PageView();
    // The page is shrunk to fit but never enlarged. In a view of 640 x 700 the scale is 640 /
    // 1052, about 0.608, which makes the page about 640 x 452; centred, it starts 124 pixels from
    // the top.
    const double scale
        = std::min(1.0, std::min(double(view->width()) / 1052, double(view->height()) / 744));
    const QPoint pageTopLeft(
        (view->width() - int(1052 * scale)) / 2, (view->height() - int(744 * scale)) / 2);
    // Outside the object: nothing; on it: its sound.
    Send(view, QEvent::MouseButtonRelease, pageTopLeft + QPoint(int(150 * scale), int(150 * scale)),
        Qt::LeftButton);
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(BoardSoundOut().IsPlaying());
    EXPECT_TRUE(EventsPlayed().empty());
    Send(view, QEvent::MouseButtonRelease, pageTopLeft + QPoint(int(50 * scale), int(50 * scale)),
        Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([] { return !EventsPlayed().empty(); }, 5000));
    EXPECT_EQ(EventsPlayed(), (std::vector<TSemioBoardSounds> { pbsPlayPause }));
    BoardPageServices().CreateView = {};

    // Without the page editor's part a page is not shown.
    const auto other = NewBoard();
    // With no factory set the board tells the user and does not switch to the page.
    other->ShowSheetBase(page, EmptyGuoid);
    EXPECT_FALSE(other->ShowsPage());
    EXPECT_EQ(Messages.size(), 1);
}

TEST_F(SemioBoardTest, APageWhoseObjectsFailToLoadIsToldAndShowsWhatWasRead)
{
    TExtraInfoEx action;
    action.SetSemioAction_PlayStdAudioGUID(DefaultSemioSoundIDOf(pbsPlayPause));
    // Returns a view and an error text together: the board has to pass on the message and still
    // show the view.
    BoardPageServices().CreateView = [&](IStoredSemioPage&, QSize, QString& error) {
        error = QStringLiteral("object 3 is damaged");
        auto view = std::make_unique<TQuarterPageView>();
        view->Actions = action.GetAsString();
        return std::unique_ptr<IBoardPageView>(std::move(view));
    };
    sheettest::TTestPage page;
    page.SetID(TGuoidFactory::NewGuoidString());
    page.SetTitle(QStringLiteral("Damaged"));
    // A paper of its own size: a 500 x 500 picture.
    page.FPaperType = -1;
    const auto board = NewBoard();
    board->ShowSheetBase(page, EmptyGuoid);
    // The factory is needed only while the page is being opened; the view already made carries its
    // own copy of the actions.
    BoardPageServices().CreateView = {};
    EXPECT_TRUE(board->ShowsPage());
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].contains(QStringLiteral("object 3 is damaged")))
        << Messages[0].toStdString();

    // The object that was read still runs its actions.
    ClearRecordedPlays();
    QWidget* view = board->PageView();
    const double scale
        = std::min(1.0, std::min(double(view->width()) / 500, double(view->height()) / 500));
    const QPoint pageTopLeft(
        (view->width() - int(500 * scale)) / 2, (view->height() - int(500 * scale)) / 2);
    Send(view, QEvent::MouseButtonRelease, pageTopLeft + QPoint(int(20 * scale), int(20 * scale)),
        Qt::LeftButton);
    // Twenty page units in from the corner is inside the object, so its sound must come.
    EXPECT_TRUE(QTest::qWaitFor([] { return !EventsPlayed().empty(); }, 5000));
}

TEST_F(SemioBoardTest, MusicAndSpeechFromASharedSheetPassTheirCaps)
{
    const auto board = NewBoard();
    TExtraInfoEx info;
    // Far more notes than one play may queue.
    info.SetSemioAction_MMLMusic(QString(300000, QLatin1Char('C')));
    // The text holds a control character on purpose; the speech must still be heard, whatever
    // becomes of that character.
    info.SetSemioAction_SpeechText(QStringLiteral("hi\u0007 there"));
    board->ExecuteItemActions(info.GetAsString());
    TMMLPlayer& player = MMLPlayerInstance();
    EXPECT_TRUE(player.IsPlaying());
    // The queue may exceed the cap by at most 16 commands, however many notes the sheet asks for.
    EXPECT_LE(player.PlayerThread().GetTotalCommandCount(), MMLMaxCommands + 16);
    // Drops the music still queued, so that the wait for the speech below is not spent on it.
    player.SkipAll();
    EXPECT_TRUE(QTest::qWaitFor(
        [] {
            for (const TRecordedPlay& play : RecordedPlays())
                if (play.Output == u"speech")
                    return true;
            return false;
        },
        20000));
}

// Uses the program's real environment in place of the fixture's callbacks, so the links go through
// an actual database.
TEST(SemioBoardProgram, LinkedSheetsAreReadFromTheDatabaseAndAGoneOneGivesNothing)
{
    TBoardAudioTestScope scope;
    dbtest::TTempDatabase temp;
    TSemioSheetDBStore store(temp.DB());
    // The services only point at this local store, so the pointer is cleared again before the
    // store goes.
    SheetServices().Store = &store;
    auto sheet = NewSheet(QStringLiteral("Stored"), 2);
    AddText(*sheet, QStringLiteral("x"));
    sheet->SetVersion(DBVersionNew);
    ASSERT_TRUE(store.Add(*sheet));
    const TSemioBoardEnvironment env = ProgramSemioBoardEnvironment();
    const std::unique_ptr<TSheetBase> read = env.LoadSheet(sheet->ID());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Title(), QStringLiteral("Stored"));
    // The result is handed over as the base type; the cast checks that a full semio sheet was
    // built behind it.
    EXPECT_TRUE(dynamic_cast<TSemioSheet*>(read.get()));
    EXPECT_FALSE(env.LoadSheet(TGuoidFactory::NewGuoidString()));
    TGuoidString id = TGuoidFactory::NewGuoidString();
    QString title = QStringLiteral("Stored");
    // The ID passed in is unknown, so the sheet is found by its title, and the ID found is written
    // back into the argument.
    EXPECT_TRUE(env.FindSheet(id, title));
    EXPECT_EQ(id, sheet->ID());
    SheetServices().Store = nullptr;
}

TEST_F(SemioBoardTest, WithoutAWindowManagerTheHeaderDragsTheWindowItself)
{
    auto sheet = NewSheet(QStringLiteral("Moved"), 1);
    AddSpace(*sheet);
    const auto board = NewBoard();
    board->ShowSheetBase(*sheet, EmptyGuoid);
    board->move(100, 80);
    const QPoint start = board->pos();
    QWidget* header = board->pnlHeader;
    const QPoint local(header->width() / 2, 4);
    // Taken once, before anything moves. The window travels with the mouse here, so points worked
    // out afresh from the header would shift along with it.
    const QPoint global = header->mapToGlobal(local);
    const auto send = [header, local](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(
            type, QPointF(local), QPointF(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(header, &event);
    };
    send(QEvent::MouseButtonPress, global, Qt::LeftButton);
    send(QEvent::MouseMove, global + QPoint(15, 10), Qt::LeftButton);
    send(QEvent::MouseMove, global + QPoint(40, 30), Qt::LeftButton);
    // The window moves by the distance from the press, not by the sum of the moves: after 15, 10
    // and then 40, 30 it is 40, 30 away and not 55, 40.
    EXPECT_EQ(board->pos(), start + QPoint(40, 30));
    send(QEvent::MouseButtonRelease, global + QPoint(40, 30), Qt::NoButton);
    // Moves after the release leave the window where it is.
    send(QEvent::MouseMove, global + QPoint(90, 90), Qt::NoButton);
    EXPECT_EQ(board->pos(), start + QPoint(40, 30));
}

TEST(SemioBoardWindow, SnapsToAScreenEdgeWithinTheDistance)
{
    const QRect area(0, 0, 1280, 800);
    // The left edge is 8 from the screen's, within 10, so x becomes 0. The bottom edge is at 300 +
    // 500 = 800 and already touches, so y stays.
    EXPECT_EQ(SnapToEdges(QRect(8, 300, 400, 500), area, 10), QPoint(0, 300));
    EXPECT_EQ(SnapToEdges(QRect(11, 300, 400, 500), area, 10), QPoint(11, 300));
    // Both far edges snap: the right one is at 875 + 400 = 1275, 5 short of 1280, which gives x
    // 880; the bottom one is at 795, 5 short of 800, which gives y 300.
    EXPECT_EQ(SnapToEdges(QRect(875, 295, 400, 500), area, 10), QPoint(880, 300));
    // A window partly off the screen is pulled in by the same rule: 6 above the top becomes 0,
    // while x is far from either side and stays.
    EXPECT_EQ(SnapToEdges(QRect(500, -6, 400, 500), area, 10), QPoint(500, 0));
}

} // namespace
