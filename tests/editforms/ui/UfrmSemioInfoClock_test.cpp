// The clock and countdown-timer item dialogs: the time and minutes set with the mouse on the
// preview (as the user drags), the minute limits of the timer faces, and the texts OK gives
// back.

#include "source/editforms/ui/UfrmSemioInfoClock.h"
#include "source/editforms/ui/UfrmSemioInfoTimeTimer.h"

#include "EditFormsTestSupport.h"

#include "source/editforms/ui/UItemDialogs.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/sheets/UExtraInfoEx.h"
#include "source/sheets/USemioSheetItem.h"
#include "source/sheets/ui/controls/UColorBoxColors.h"
#include "source/sheets/ui/controls/UFrameSemioClockColors.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>

#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace {

constexpr double Centre = 141.5;

// Where the pointer is on the preview label for a point of the face in drawing units.
QPointF OnLabel(const QLabel& label, QPointF face)
{
    const double scale = double(label.width()) / TFrameFaceColors::PreviewSize;
    // Half a unit on, so that the frame's rounding down finds the unit meant.
    return { (face.x() + 0.5) * scale, (face.y() + 0.5) * scale };
}

// The point of the face at a clock angle (degrees clockwise from the top).
QPointF AtAngle(double degrees, double radius = 100)
{
    const double a = degrees * std::numbers::pi / 180;
    return { std::round(Centre + radius * std::sin(a)), std::round(Centre - radius * std::cos(a)) };
}

void Mouse(QLabel& label, QEvent::Type type, Qt::MouseButton button,
    Qt::KeyboardModifiers modifiers, QPointF face)
{
    const QPointF at = OnLabel(label, face);
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
    QMouseEvent event(type, at, label.mapToGlobal(at),
        type == QEvent::MouseMove ? Qt::NoButton : button, held, modifiers);
    QCoreApplication::sendEvent(&label, &event);
}

// A drag with one button from the first point over the others, released on the last.
void Drag(QLabel& label, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
    const std::vector<QPointF>& points)
{
    Mouse(label, QEvent::MouseButtonPress, button, modifiers, points.front());
    for (std::size_t i = 1; i < points.size(); ++i)
        Mouse(label, QEvent::MouseMove, button, modifiers, points[i]);
    Mouse(label, QEvent::MouseButtonRelease, button, modifiers, points.back());
}

QString TimerText(int minutes)
{
    QString text = SemioCodeDefault;
    TSemioSheetItem::SemioTextSetTimer(text, minutes);
    return text;
}

QString ClockText(int hour, int minute)
{
    QString text = SemioCodeDefault;
    TSemioSheetItem::SemioTextSetClock(text, (hour * 60 + minute) / 1440.0);
    return text;
}

int ClockMinutes(TDateTime time)
{
    return int(std::lround((time - std::floor(time)) * 1440)) % 1440;
}

using ClockDialogTest = ItemDialogTest;

} // namespace

TEST_F(ClockDialogTest, DragsOnThePreviewSetTheTimeAndThePickerFollows)
{
    TfrmSemioInfoClock dialog;
    dialog.SetSemioTexts(ClockText(8, 0), QString());
    QLabel& preview = *dialog.Frame().PreviewLabel();
    auto* picker = dialog.findChild<QTimeEdit*>(u"dtpTime"_s);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->time(), QTime(8, 0));
    struct Case
    {
        const char* Name;
        Qt::MouseButton Button;
        Qt::KeyboardModifiers Modifiers;
        std::vector<QPointF> Points;
        QTime Expected;
    };
    const Case cases[] = {
        // The left button takes the hour hand (keeping the half of the day).
        { "hour: to six o'clock", Qt::LeftButton, {}, { AtAngle(90), AtAngle(180) }, { 6, 0 } },
        // The right button takes the minute hand in steps of five.
        { "minutes by five", Qt::RightButton, {}, { AtAngle(30), AtAngle(92) }, { 6, 15 } },
        { "57 minutes snaps to the hour", Qt::RightButton, {}, { AtAngle(342) }, { 6, 55 } },
        // With Ctrl single minutes.
        { "single minutes with Ctrl", Qt::RightButton, Qt::ControlModifier, { AtAngle(342) },
            { 6, 57 } },
        // Past twelve clockwise, the hour goes on.
        { "across twelve", Qt::RightButton, Qt::ControlModifier,
            { AtAngle(330), AtAngle(355), AtAngle(12) }, { 7, 2 } },
    };
    for (const Case& c : cases) {
        Drag(preview, c.Button, c.Modifiers, c.Points);
        EXPECT_EQ(picker->time().toString(), c.Expected.toString()) << c.Name;
        EXPECT_EQ(
            ClockMinutes(dialog.Frame().CurrentTime()), c.Expected.msecsSinceStartOfDay() / 60000)
            << c.Name;
    }
    // The picker sets the clock the other way round, and the texts carry the time.
    picker->setTime(QTime(14, 35));
    EXPECT_EQ(ClockMinutes(dialog.Frame().CurrentTime()), 14 * 60 + 35);
    QString extraInfo;
    QString extraInfoEx;
    dialog.GetSemioTexts(extraInfo, extraInfoEx);
    EXPECT_EQ(ClockMinutes(TSemioSheetItem::SemioTextGetClock(extraInfo)), 14 * 60 + 35);
}

TEST_F(ClockDialogTest, TheMouseSetsNothingOnAFrameOfTheColourSettings)
{
    // Outside the item dialogs (the colour settings) the preview only shows.
    TFrameSemioTimeTimerColors timer;
    timer.SetMinutes(25);
    timer.show();
    Drag(*timer.PreviewLabel(), Qt::RightButton, {}, { AtAngle(270), AtAngle(180) });
    EXPECT_EQ(timer.Minutes(), 25);
    TFrameSemioClockColors clock;
    clock.SetCurrentTime(8 / 24.0);
    Drag(*clock.PreviewLabel(), Qt::LeftButton, {}, { AtAngle(180) });
    EXPECT_EQ(ClockMinutes(clock.CurrentTime()), 8 * 60);
}

TEST_F(ClockDialogTest, TimerMinutesFollowTheFacesLimitAndTheMouse)
{
    TfrmSemioInfoTimeTimer dialog;
    // A new timer item shows 15 minutes.
    dialog.SetSemioTexts(SemioCodeDefault, QString());
    auto* minutes = dialog.findChild<QSpinBox*>(u"edtMinutes"_s);
    ASSERT_NE(minutes, nullptr);
    EXPECT_EQ(minutes->value(), 15);

    struct Limit
    {
        int Type;
        int Max;
    };
    // The digital faces count up to twelve hours; the clockwise dial has one hour.
    for (const Limit l : { Limit { 0, 60 }, Limit { 1, 120 }, Limit { 2, 720 }, Limit { 4, 60 },
             Limit { 3, 720 }, Limit { 0, 60 } }) {
        auto* type = dialog.findChild<QRadioButton*>(u"rbType%1"_s.arg(l.Type));
        ASSERT_NE(type, nullptr) << l.Type;
        type->click();
        EXPECT_EQ(minutes->maximum(), l.Max) << "face type " << l.Type;
        minutes->setValue(l.Max + 100);
        EXPECT_EQ(minutes->value(), l.Max);
        EXPECT_EQ(dialog.Frame().Minutes(), l.Max) << "face type " << l.Type;
    }

    // On the 60-minute face (running anticlockwise: 15 minutes lie at nine o'clock) the right
    // button sets steps of five, with Ctrl single minutes; the edit follows.
    dialog.findChild<QRadioButton*>(u"rbType0"_s)->click();
    QLabel& preview = *dialog.Frame().PreviewLabel();
    struct Case
    {
        Qt::KeyboardModifiers Modifiers;
        std::vector<QPointF> Points;
        int Expected;
    };
    const Case cases[] = {
        { {}, { AtAngle(270) }, 15 },
        { {}, { AtAngle(270), AtAngle(180) }, 30 },
        { {}, { AtAngle(180), AtAngle(118) }, 40 },
        { Qt::ControlModifier, { AtAngle(270), AtAngle(360 - 6 * 7) }, 7 },
    };
    for (const Case& c : cases) {
        Drag(preview, Qt::RightButton, c.Modifiers, c.Points);
        EXPECT_EQ(dialog.Frame().Minutes(), c.Expected);
        EXPECT_EQ(minutes->value(), c.Expected);
    }
    QString extraInfo;
    QString extraInfoEx;
    dialog.GetSemioTexts(extraInfo, extraInfoEx);
    EXPECT_EQ(TSemioSheetItem::SemioTextGetTimer(extraInfo), 7);
}

TEST_F(ClockDialogTest, OkGivesTheItemsColoursBackWithOnlyTheChosenOneChanged)
{
    // A colour the boxes cannot name stays as it was; the face colour chosen is taken.
    TSemioTimeTimerColors colors;
    colors.SetTimeTimerColorsFacePast(ColorFromRaw(0x123456));
    TExtraInfoEx ex((QString()));
    ex.SetTimeTimerColors(colors.AsString());
    for (const bool change : { false, true }) {
        SCOPED_TRACE(change);
        TItemDialogValues values;
        values.Nr = SEMIONR_TIMETIMER;
        values.Title = u"Timer"_s;
        values.ExtraInfo = TimerText(20);
        values.ExtraInfoEx = ex.GetAsString();
        TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
            if (change) {
                auto* face = d.findChild<QComboBox*>(u"cmbFace"_s);
                TColorBoxColors::SelectColor(*face, Color32(0xFF, 0, 0));
                Q_EMIT face->activated(face->currentIndex());
            }
            d.findChild<QPushButton*>("btnOk")->click();
        }));
        ASSERT_TRUE(ExecuteItemDialog(nullptr, values));
        TSemioTimeTimerColors expected;
        expected.SetAsString(colors.AsString());
        if (change)
            expected.SetTimeTimerColorsFace(clRed);
        EXPECT_EQ(
            TExtraInfoEx(values.ExtraInfoEx).GetTimeTimerColors(QString()), expected.AsString());
        EXPECT_EQ(TSemioSheetItem::SemioTextGetTimer(values.ExtraInfo), 20);
        EXPECT_EQ(values.Title, u"Timer"_s);
    }
}

TEST_F(ClockDialogTest, TheBackgroundMayBeTransparentWhereTheOwnerOffersIt)
{
    TfrmSemioInfoClock dialog;
    dialog.SetSemioTexts(ClockText(9, 30), QString());
    auto* background = dialog.findChild<QComboBox*>(u"cmbBackground"_s);
    ASSERT_NE(background, nullptr);
    EXPECT_NE(background->itemText(0), u"Transparent"_s);
    dialog.SetShowBackgroundColorNone(true);
    ASSERT_EQ(background->itemText(0), u"Transparent"_s);
    background->setCurrentIndex(0);
    Q_EMIT background->activated(0);
    TSemioClockColors set;
    set.SetAsString(dialog.SemioClockColors());
    EXPECT_EQ(set.ClockColorsBackground(), clNone);
    // "Custom..." still follows "Transparent" and shows a named colour again.
    TColorBoxColors::SelectColor(*background, Color32(0, 0, 0xFF));
    Q_EMIT background->activated(background->currentIndex());
    set.SetAsString(dialog.SemioClockColors());
    EXPECT_EQ(set.ClockColorsBackground(), clBlue);
}

TEST_F(ClockDialogTest, TheTimersLinkShowsOnlyAConfiguredHttpsAddress)
{
    struct Case
    {
        const char* Address;
        bool Shown;
    };
    const Case cases[] = { { "https://example.org/timer", true }, { "http://example.org", false },
        { "javascript:alert(1)", false }, { "file:///etc/passwd", false }, { "", false },
        { "https://", false } };
    for (const Case& c : cases) {
        TItemDialogServices services = ItemDialogServices();
        const QString address = QString::fromLatin1(c.Address);
        services.TimeTimerInfoUrl = [address] { return address; };
        SetItemDialogServices(services);
        TfrmSemioInfoTimeTimer dialog;
        EXPECT_EQ(!dialog.findChild<QLabel*>(u"lblInformation"_s)->isHidden(), c.Shown)
            << c.Address;
    }
    // The user is asked with the address before anything opens; No opens nothing.
    TItemDialogServices services = ItemDialogServices();
    services.TimeTimerInfoUrl = [] { return u"https://example.org/timer"_s; };
    SetItemDialogServices(services);
    TfrmSemioInfoTimeTimer dialog;
    QStringList asked;
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
        if (auto* message = d.findChild<QLabel*>(u"Message"_s))
            asked << message->text();
        d.reject();
    }));
    dialog.OpenInformation();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(u"https://example.org/timer"_s)) << asked[0].toStdString();
}
