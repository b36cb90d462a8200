// The clock and timer colour dialogs: what the frames show and give back, and "Apply to all"
// storing the user's default colours in the database, key by key.

#include "source/sheets/ui/controls/UfrmSemioClockColorSettings.h"

#include "source/db/UDB_Settings.h"
#include "source/db/UDB_Synchronize.h"
#include "source/db/USettings.h"
#include "source/db/USettingsDB.h"
#include "source/drawing/UClockColorSettings.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/sheets/ui/controls/UColorBoxColors.h"
#include "source/sheets/ui/controls/UFrameSemioClockColors.h"
#include "tests/db/SettingsTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Finds a combo box at any depth below the parent. A missing name throws, which ends the test with
// that name in the message instead of going on with a null pointer.
QComboBox& Box(QWidget& parent, const QString& name)
{
    auto* box = parent.findChild<QComboBox*>(name);
    if (!box)
        throw std::runtime_error("no box " + name.toStdString());
    return *box;
}

// Chooses a colour the way the user does: the row, then the activation.
void Choose(QComboBox& box, TColor32 color)
{
    // Qt emits activated for a user's choice but not when code sets the index, so the signal is
    // sent by hand after the row is selected. Without it, handlers connected to activated would
    // not run.
    TColorBoxColors::SelectColor(box, color);
    box.activated(box.currentIndex());
}

} // namespace

TEST(FrameSemioClockColors, FaceTypeDecidesWhichColoursShow)
{
    TFrameSemioClockColors clock;
    // The first field is the face type, here 1; colours are written as decimal numbers, so
    // 16777215 is 0xFFFFFF and 65280 is 0x00FF00.
    clock.SetAsString(u"1;0;16777215;16777215;0;0;0;0;255;65280"_s);
    EXPECT_TRUE(clock.findChild<QRadioButton*>(u"rbType1"_s)->isChecked());
    // isHidden tells whether the control itself was hidden, so it works although the frame is
    // never shown on screen; isVisible would be false for both boxes.
    EXPECT_TRUE(Box(clock, u"cmbFace"_s).isHidden());
    EXPECT_FALSE(Box(clock, u"cmbDigits"_s).isHidden());
    clock.findChild<QRadioButton*>(u"rbType0"_s)->click();
    EXPECT_FALSE(Box(clock, u"cmbFace"_s).isHidden());
    EXPECT_TRUE(Box(clock, u"cmbDigits"_s).isHidden());
    EXPECT_TRUE(clock.AsString().startsWith(u"0;"_s));

    TFrameSemioTimeTimerColors timer;
    struct Case
    {
        int Type;
        bool Digital;
    };
    // Of the five timer types, 2 and 3 are digital. Each case expects exactly one of the two boxes
    // to show, so a type sorted into the wrong group fails both checks.
    for (const Case c : { Case { 0, false }, Case { 1, false }, Case { 2, true }, Case { 3, true },
             Case { 4, false } }) {
        timer.findChild<QRadioButton*>(u"rbType%1"_s.arg(c.Type))->click();
        EXPECT_EQ(Box(timer, u"cmbFacePassed"_s).isHidden(), c.Digital) << c.Type;
        EXPECT_EQ(Box(timer, u"cmbDigitalBackground"_s).isHidden(), !c.Digital) << c.Type;
        EXPECT_TRUE(timer.AsString().startsWith(QString::number(c.Type) + u';')) << c.Type;
    }
}

TEST(FrameSemioClockColors, ColoursTheBoxesCannotNameAreKept)
{
    // A colour outside the named ones, and the "no colour" value a drawing object may carry.
    TSemioClockColors set;
    // Both values must survive the trip through the frame unchanged, even though no named row
    // stands for them.
    set.SetClockColorsFace(ColorFromRaw(0x123456));
    set.SetClockColorsBackground(clNone);
    TFrameSemioClockColors frame;
    frame.SetAsString(set.AsString());
    EXPECT_EQ(frame.AsString(), set.AsString());
    EXPECT_EQ(Box(frame, u"cmbFace"_s).currentText(), u"Custom..."_s);

    // Changing one box must leave the others alone: the odd face colour and clNone still have to
    // be in the string afterwards, with the numbers now blue.
    Choose(Box(frame, u"cmbNumbers"_s), Color32(0, 0, 0xFF));
    set.SetClockColorsNumbers(clBlue);
    EXPECT_EQ(frame.AsString(), set.AsString());

    frame.UseDefaultColors();
    TSemioClockColors defaults;
    EXPECT_EQ(frame.AsString(), defaults.AsString());
}

TEST(FrameSemioClockColors, PreviewFollowsTheColours)
{
    TFrameSemioTimeTimerColors frame;
    // The deep copy keeps the old pixels, so that a repaint of the preview cannot alter the
    // picture it is compared with.
    const QImage before = frame.Preview().Image().copy();
    ASSERT_FALSE(before.isNull());
    Choose(Box(frame, u"cmbFace"_s), Color32(0, 0x80, 0));
    EXPECT_NE(frame.Preview().Image(), before);
}

// Plays the colour dialog against a temporary database with a logged-in user, and reads back
// single settings of that user.
class ClockColorSettingsTest : public ::testing::Test
{
protected:
    ClockColorSettingsTest()
        : Anna(Db.AddUser(u"AN"_s))
    {
        Db.Login(Anna);
    }

    // Plays the dialog: the face red, applyToAll as given, then OK.
    bool Play(bool timer, bool applyToAll, QString& colors)
    {
        // The runner stands in for the real dialog loop while it is in scope:
        // EditClockColorSettings hands its dialog to this function instead of waiting for a user.
        TScopedDialogRunner runner(ScriptedDialogRunner([applyToAll](QDialog& dialog) {
            Choose(Box(dialog, u"cmbFace"_s), Color32(0xFF, 0, 0));
            dialog.findChild<QCheckBox*>(u"cbxApplyToAll"_s)->setChecked(applyToAll);
            dialog.findChild<QPushButton*>(u"btnOk"_s)->click();
        }));
        bool all = false;
        // True needs two things: the dialog was confirmed, and the tick came back as it was set.
        // The changed colours return through the colors parameter.
        return EditClockColorSettings(nullptr, timer, colors, all, true) && all == applyToAll;
    }
    int Stored(const char* key)
    {
        // The fallback of -1 marks a key without a stored value. The tests rely on it to show that
        // nothing was written.
        return SettingsGetInteger(Db.DB(), QString::fromLatin1(key), Anna.ID(), EmptyGuoid, -1);
    }

    // Declared before Anna because members are initialised in this order, and Anna refers to a
    // user that Db creates.
    settingstest::TSettingsDatabase Db;
    TOXUserInfo& Anna;
};

TEST_F(ClockColorSettingsTest, ApplyToAllStoresTheUsersDefaultsKeyByKey)
{
    TSemioClockColors start;
    // A colour that the dialog script does not touch, to show later that the whole set is stored
    // and not just the changed face.
    start.SetClockColorsNumbers(ColorFromRaw(0x00FF00));
    QString colors = start.AsString();
    ASSERT_TRUE(Play(false, false, colors));
    EXPECT_EQ(Stored("PCCFace"), -1) << "only applying to all stores the defaults";

    ASSERT_TRUE(Play(false, true, colors));
    // The script picks Color32(0xFF, 0, 0), and the raw value holds red in the lowest byte, so the
    // stored number is 0x0000FF.
    EXPECT_EQ(Stored("PCCFace"), 0x0000FF);
    EXPECT_EQ(Stored("PCCNumbers"), 0x00FF00);
    EXPECT_EQ(Stored("PCCBackground"), Raw(start.ClockColorsBackground()));
    EXPECT_EQ(Stored("ClockType"), 0);

    TSemioTimeTimerColors timer;
    timer.SetTimeTimerType(ctAnalog120);
    colors = timer.AsString();
    ASSERT_TRUE(Play(true, true, colors));
    // The expected value is brought up to date after the dialog has run: the face became red,
    // while the type and the other colours must have come back as they went in.
    timer.SetTimeTimerColorsFace(clRed);
    EXPECT_EQ(colors, timer.AsString());
    // Keys and values are matched by index, so the two lists must keep the same order. A swapped
    // pair shows up here under the name of its key.
    const TSettingsTimeTimerColorValues values = TimeTimerColorsToSettings(timer);
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(Stored(TimeTimerColorKeys()[i]), values[i]) << TimeTimerColorKeys()[i];
    EXPECT_EQ(Stored("TimeTimerType"), 1);
    EXPECT_EQ(Stored("TTCFace"), 0x0000FF);
}

TEST_F(ClockColorSettingsTest, CancelGivesNothingBack)
{
    const QString start = TSemioClockColors().AsString();
    QString colors = start;
    bool all = false;
    // The script changes both the colour and the tick before it rejects, so each of the checks
    // below would notice a value that leaked out on cancel.
    TScopedDialogRunner runner(ScriptedDialogRunner([](QDialog& dialog) {
        Choose(Box(dialog, u"cmbFace"_s), Color32(0xFF, 0, 0));
        dialog.findChild<QCheckBox*>(u"cbxApplyToAll"_s)->setChecked(true);
        dialog.reject();
    }));
    EXPECT_FALSE(EditClockColorSettings(nullptr, false, colors, all, true));
    EXPECT_EQ(colors, start);
    EXPECT_FALSE(all);
    EXPECT_EQ(Stored("PCCFace"), -1);
}
