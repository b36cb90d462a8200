#include "source/db/ui/UDBWdwState.h"

#include "source/db/UDB_Settings.h"
#include "source/db/UDB_Synchronize.h"
#include "source/db/ULocalSettings.h"
#include "source/db/UOrdanixGlobals.h"
#include "tests/db/SettingsTestSupport.h"

#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using settingstest::TSettingsDatabase;

namespace {

class TfrmSample : public QDialog
{
    Q_OBJECT
public:
    TfrmSample() { resize(300, 200); }
};

class TfrmOther : public QDialog
{
    Q_OBJECT
public:
    TfrmOther() { resize(240, 160); }
};

class WdwStateTest : public ::testing::Test
{
protected:
    static QRect Area() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    // Shows a fresh form of the class with its window state, moves it, hides it.
    template <typename Form> QRect ShowMoveHide(const QString& section, const QRect& moveTo = {})
    {
        Form form;
        if (section.isEmpty())
            CreateFormWdwState(&form);
        else
            CreateWdwState(&form, section);
        form.show();
        const QRect shown = form.geometry();
        if (moveTo.isValid())
            form.setGeometry(moveTo);
        form.hide();
        return shown;
    }

    TSettingsDatabase Db;
    TOXUserInfo& Anna = Db.AddUser(u"AN"_s);
    TOXUserInfo& Bert = Db.AddUser(u"BE"_s);
};

} // namespace

TEST_F(WdwStateTest, FirstOpeningIsCentredThenTheStoredPlaceIsUsed)
{
    Db.Login(Anna);
    const QRect area = Area();
    const QRect first
        = ShowMoveHide<TfrmSample>({}, QRect(area.left() + 10, area.top() + 20, 320, 210));
    EXPECT_EQ(first.size(), QSize(300, 200)) << "designed size";
    EXPECT_EQ(first.left(), area.left() + (area.width() - 300) / 2);
    EXPECT_EQ(first.top(), area.top() + (area.height() - 200) / 2);

    const QRect second = ShowMoveHide<TfrmSample>({});
    EXPECT_EQ(second, QRect(area.left() + 10, area.top() + 20, 320, 210));
}

TEST_F(WdwStateTest, SectionsUsersAndTheKeyForm)
{
    Db.Login(Anna);
    const QRect area = Area();
    (void)ShowMoveHide<TfrmSample>({}, QRect(area.left() + 5, area.top() + 5, 300, 200));
    // A form with its own section name keeps its own place.
    const QRect own = ShowMoveHide<TfrmSample>(u"Special"_s);
    EXPECT_EQ(own.left(), area.left() + (area.width() - 300) / 2);
    // Another class has its own place too.
    const QRect other = ShowMoveHide<TfrmOther>({});
    EXPECT_EQ(other.top(), area.top() + (area.height() - 160) / 2);
    // Another user on this computer starts centred.
    Db.Login(Bert);
    const QRect bert = ShowMoveHide<TfrmSample>({});
    EXPECT_EQ(bert.left(), area.left() + (area.width() - 300) / 2);

    // The rows are the user's on this computer, under keys of at most 21 characters.
    TfrmSample probe;
    TDBWdwState* state = CreateFormWdwState(&probe);
    EXPECT_EQ(state->Section().size() + 7, 21);
    EXPECT_EQ(SettingsGetInteger(Db.DB(), state->Section() + u".Left"_s, Anna.ID(),
                  TLocalSettings::StorageID(), -1),
        area.left() + 5);
    EXPECT_EQ(
        SettingsGetID(Db.DB(), state->Section() + u".Left"_s, Anna.ID(), EmptyGuoid), EmptyGuoid);
}

TEST_F(WdwStateTest, StoredPlaceOutsideTheWorkAreaIsPulledBackIn)
{
    Db.Login(Anna);
    const QRect area = Area();
    (void)ShowMoveHide<TfrmSample>({}, QRect(area.right() + 500, area.bottom() + 500, 300, 200));
    const QRect back = ShowMoveHide<TfrmSample>({});
    EXPECT_TRUE(area.contains(back)) << back.x() << "," << back.y();
}

#include "UDBWdwState_test.moc"

// A program that ends without closing its window (the session or the display goes away) finds
// the place the window held a while before: a move is stored once it has settled, the window
// still open, and the settling is told.
TEST_F(WdwStateTest, APlaceThatHasSettledIsStoredWhileTheFormStaysOpen)
{
    Db.Login(Anna);
    const QRect area = Area();
    TfrmSample form;
    TDBWdwState* state = CreateFormWdwState(&form);
    form.show();
    QCoreApplication::processEvents();
    QSignalSpy settled(state, &TDBWdwState::PlaceSettled);
    form.setGeometry(QRect(area.left() + 30, area.top() + 40, 310, 205));
    QCoreApplication::processEvents();
    EXPECT_TRUE(state->SavePending());
    // Waited for by its signal; the bound only stops a hang.
    while (state->SavePending())
        ASSERT_TRUE(settled.wait(60000));
    ASSERT_GE(settled.count(), 1);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(SettingsGetInteger(Db.DB(), state->Section() + u".Left"_s, Anna.ID(),
                  TLocalSettings::StorageID(), -1),
        area.left() + 30);
    EXPECT_EQ(SettingsGetInteger(Db.DB(), state->Section() + u".Width"_s, Anna.ID(),
                  TLocalSettings::StorageID(), -1),
        310);
}
