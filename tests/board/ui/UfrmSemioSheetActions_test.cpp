/*
 * Exercises the semio sheet actions dialog, and the board services around it, without a user. A
 * scripted runner takes the place of the modal loop: it fills in the form's frames and presses OK
 * or Cancel. The packed text, passed in by reference, is then parsed with TExtraInfoEx to see what
 * was stored. Sheet lookups go to lambdas in the fixture, and sound is observed through recorded
 * plays. Two tests replace shared service tables, and they clear those entries again before the
 * locals they depend on go out of scope.
 */
#include "source/board/ui/UfrmSemioSheetActions.h"

#include "platform/audio/AudioOut.h"
#include "platform/audio/WavFile.h"
#include "source/board/ui/UBoardServices.h"
#include "source/db/USettingsUser.h"
#include "source/sheets/ui/UfrmSemioSheet.h"
#include "source/sheets/ui/settings/USettingsDialogServices.h"

#include "source/board/USemioSounds.h"
#include "source/board/UUtilsMidi.h"
#include "source/board/ui/UFrameMMLPlayer.h"
#include "source/board/ui/UfrmTextToSpeechTest.h"
#include "source/board/UUtilsSpeech.h"
#include "source/editforms/ui/UItemDialogControls.h"
#include "source/foundation/UGuoidFactory.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/sheets/UExtraInfoEx.h"
#include "source/sheets/USemioSheet.h"
#include "tests/board/BoardTestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture for each test, so LinkedID is a fresh id and Finds starts at 0
// every time. The lambdas in Links capture this and read the members when called, so a test sees
// the same id and title as the dialog does.
class SemioSheetActionsTest : public ::testing::Test
{
protected:
    SemioSheetActionsTest()
    {
        // True means "title was corrected", not "sheet exists": a link whose title is already
        // current gives false, just like an id that is not LinkedID. In both of those cases the
        // arguments are left untouched.
        Links.Find = [this](TGuoidString& id, QString& title) {
            ++Finds;
            // The linked sheet was renamed since the link was made.
            if (id == LinkedID && title != LinkedTitle) {
                title = LinkedTitle;
                return true;
            }
            return false;
        };
        // Plays a sheet picker in which the user always chooses the linked sheet; both results go
        // out through the reference parameters.
        Links.Select = [this](TGuoidString& id, QString& title) {
            id = LinkedID;
            title = LinkedTitle;
            return true;
        };
    }

    // Runs the dialog on the text; act plays the user, then OK (or Cancel) is pressed.
    bool Run(QString& text, const std::function<void(TfrmSemioSheetActions&)>& act, bool ok = true)
    {
        // The script is handed over before Execute, because Execute only returns once the dialog
        // has been answered. The cast is to a reference, so a dialog of another class throws
        // std::bad_cast instead of passing unnoticed.
        TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
            auto& form = dynamic_cast<TfrmSemioSheetActions&>(dialog);
            // Tests pass {} when the user only presses the button; calling an empty std::function
            // would throw.
            if (act)
                act(form);
            form.findChild<QPushButton*>(ok ? QStringLiteral("btnOk") : QStringLiteral("btnCancel"))
                ->click();
        }));
        return TfrmSemioSheetActions::Execute(nullptr, text, Links);
    }

    // Text holding two values the actions dialog has no control for in these tests, a made-up key
    // and a background colour. They show whether OK rewrites the whole text or only its own
    // values.
    static QString WithUnknownKey()
    {
        TExtraInfoEx info;
        info.SetValueString(QStringLiteral("somethingelse"), QStringLiteral("kept as it was"));
        info.SetBackgroundColor32(Color32FromRaw(0x80112233u));
        return info.GetAsString();
    }

    TBoardAudioTestScope Scope;
    TSheetLinkServices Links;
    TGuoidString LinkedID = TGuoidFactory::NewGuoidString();
    QString LinkedTitle = QStringLiteral("Morning Routine");
    int Finds = 0;
};

TEST_F(SemioSheetActionsTest, SevenValuesSurviveOkAndReopening)
{
    QString text = WithUnknownKey();
    const TSemioSounds& sounds = SemioSoundsInstance();
    // The sound is named by its fixed GUID and its row is looked up, so the test does not depend
    // on where the catalogue lists it. The row is then used as the combo index, which requires the
    // combo to keep the catalogue's order.
    const TGuoidString cowbell
        = sounds.GetByGUIDString(QStringLiteral("{730F8F01-24E9-4412-A35A-6116A728A7E5}"))->ID();
    int cowbellRow = -1;
    (void)sounds.GetByID(cowbell, cowbellRow);
    ASSERT_TRUE(Run(text, [&](TfrmSemioSheetActions& form) {
        form.FrameSemioSheetActions->cmbSoundsPlayStandard->setCurrentIndex(cowbellRow);
        // This click ends in Links.Select, which is where the LinkedID and LinkedTitle expected
        // below come from.
        form.FrameSemioSheetActions->btnSelectSemioSheet->click();
        form.FrameSemioSheetActions->rbNewSemioboard->setChecked(true);
        form.FrameSemioSheetActions->edtSpeechText->setText(QStringLiteral("Good morning"));
        TFrameMMLPlayer& mml = *form.FrameMMLPlayer;
        // The enum constants serve directly as row numbers here, so the order of both enums has to
        // match the order in which the frame fills its combos.
        mml.cmbInstrument->setCurrentIndex(midiViolin);
        mml.cmbPercussion->setCurrentIndex(percCowbell);
        mml.edtVolume->setValue(90);
        mml.edtTempo->setValue(120);
        mml.edtNoteLength->setValue(8);
        mml.edtNoteOctave->setValue(5);
        mml.mmoMusic->setPlainText(QStringLiteral("CDE|FGA"));
    }));

    const TExtraInfoEx info(text);
    EXPECT_EQ(info.GetSemioAction_OpenSemioSheetGUID(), LinkedID);
    EXPECT_EQ(info.GetSemioAction_OpenSemioSheetTitle(), LinkedTitle);
    // The argument is the fallback for a missing value. It is chosen to differ from the expected
    // otNew, so the check cannot pass when nothing was stored; the black fallback for the
    // background colour below works the same way.
    EXPECT_EQ(info.GetSemioAction_OpenSemioSheetTarget(otSame), otNew);
    EXPECT_EQ(info.GetSemioAction_PlayStdAudioGUID(), cowbell);
    EXPECT_EQ(info.GetSemioAction_SpeechText(), QStringLiteral("Good morning"));
    EXPECT_EQ(info.GetSemioAction_MMLMusic(), QStringLiteral("CDE|FGA"));
    TMMLDefaults expected;
    expected.MML_Instrument = midiViolin;
    expected.MML_Percussion = percCowbell;
    expected.MML_Volume = 90;
    expected.MML_Tempo = 120;
    expected.MML_Length = 8;
    expected.MML_Octave = 5;
    // Compares the parsed defaults, not their text, so the check holds whatever order or spelling
    // the string form uses.
    EXPECT_EQ(StringToMMLDefaults(info.GetSemioAction_MMLDefaults()), expected);
    EXPECT_EQ(info.GetValueString(QStringLiteral("somethingelse"), QString()),
        QStringLiteral("kept as it was"));
    EXPECT_EQ(info.GetBackgroundColor32(clBlack32), Color32FromRaw(0x80112233u));

    // Reopened, the dialog shows what was stored; Cancel then changes nothing.
    const QString stored = text;
    EXPECT_FALSE(Run(
        text,
        [&](TfrmSemioSheetActions& form) {
            EXPECT_EQ(
                form.FrameSemioSheetActions->cmbSoundsPlayStandard->currentIndex(), cowbellRow);
            EXPECT_EQ(form.FrameSemioSheetActions->lblOpenSemioSheet->text(), LinkedTitle);
            EXPECT_TRUE(form.FrameSemioSheetActions->rbNewSemioboard->isChecked());
            EXPECT_EQ(
                form.FrameSemioSheetActions->edtSpeechText->text(), QStringLiteral("Good morning"));
            EXPECT_EQ(form.FrameMMLPlayer->MMLDefaults(), expected);
            EXPECT_EQ(form.FrameMMLPlayer->mmoMusic->toPlainText(), QStringLiteral("CDE|FGA"));
            // Gives Cancel something to discard; without an edit the comparison with stored would
            // prove little.
            form.FrameSemioSheetActions->edtSpeechText->setText(QStringLiteral("changed"));
        },
        false));
    EXPECT_EQ(text, stored);
}

TEST_F(SemioSheetActionsTest, OkOnAnItemWithoutActionsWritesTheDefaults)
{
    QString text;
    ASSERT_TRUE(Run(text, {}));
    const TExtraInfoEx info(text);
    EXPECT_EQ(info.GetSemioAction_OpenSemioSheetGUID(), EmptyGuoid);
    EXPECT_EQ(info.GetSemioAction_PlayStdAudioGUID(), EmptyGuoid);
    // Here the fallback is otNew, so otSame can only come from a value that OK really wrote.
    EXPECT_EQ(info.GetSemioAction_OpenSemioSheetTarget(otNew), otSame);
    EXPECT_TRUE(info.GetSemioAction_SpeechText().isEmpty());
    EXPECT_EQ(info.GetSemioAction_MMLDefaults(), MMLDefaultsToString(TMMLDefaults {}));
    EXPECT_TRUE(info.GetSemioAction_MMLMusic().isEmpty());
    // The music defaults have been written by now, yet they do not count as an action: with no
    // sheet, sound, speech or music the item still has nothing to perform.
    EXPECT_FALSE(info.HasActionDefined());
    EXPECT_EQ(Finds, 0) << "no link, nothing to look for";
}

TEST_F(SemioSheetActionsTest, CancelLeavesTheTextExactlyAsItWas)
{
    QString text = WithUnknownKey();
    // The whole string is compared, so even a rewrite with equal values in another order would
    // fail.
    const QString before = text;
    EXPECT_FALSE(Run(
        text,
        [](TfrmSemioSheetActions& form) {
            form.FrameSemioSheetActions->edtSpeechText->setText(QStringLiteral("x"));
            form.FrameMMLPlayer->mmoMusic->setPlainText(QStringLiteral("CDE"));
        },
        false));
    EXPECT_EQ(text, before);
}

TEST_F(SemioSheetActionsTest, UnknownSoundShowsNoSoundAndIsWrittenBackAsNone)
{
    TExtraInfoEx info;
    // A newly made GUID is in no catalogue, like the id of a sound that no longer exists. The
    // combo falls back to row 0, and OK then stores EmptyGuoid, so the unknown id is not kept.
    info.SetSemioAction_PlayStdAudioGUID(TGuoidFactory::NewGuoidString());
    QString text = info.GetAsString();
    ASSERT_TRUE(Run(text, [](TfrmSemioSheetActions& form) {
        EXPECT_EQ(form.FrameSemioSheetActions->cmbSoundsPlayStandard->currentIndex(), 0);
    }));
    EXPECT_EQ(TExtraInfoEx(text).GetSemioAction_PlayStdAudioGUID(), EmptyGuoid);
}

TEST_F(SemioSheetActionsTest, LinkedSheetIsFoundAgainUnderItsNewTitle)
{
    TExtraInfoEx info;
    info.SetSemioAction_OpenSemioSheetGUID(LinkedID);
    // The stale title makes Find return true and replace it. The label shows the new title at
    // once, and OK stores it.
    info.SetSemioAction_OpenSemioSheetTitle(QStringLiteral("Old Title"));
    QString text = info.GetAsString();
    ASSERT_TRUE(Run(text, [this](TfrmSemioSheetActions& form) {
        EXPECT_EQ(form.FrameSemioSheetActions->lblOpenSemioSheet->text(), LinkedTitle);
    }));
    EXPECT_EQ(TExtraInfoEx(text).GetSemioAction_OpenSemioSheetTitle(), LinkedTitle);

    // A link that cannot be found keeps its id and title.
    TExtraInfoEx gone;
    // This id differs from LinkedID, so Find returns false and changes nothing. OK must then write
    // back the link as it was read, unlike an unknown sound, which is dropped.
    const TGuoidString goneID = TGuoidFactory::NewGuoidString();
    gone.SetSemioAction_OpenSemioSheetGUID(goneID);
    gone.SetSemioAction_OpenSemioSheetTitle(QStringLiteral("Deleted Sheet"));
    text = gone.GetAsString();
    ASSERT_TRUE(Run(text, {}));
    EXPECT_EQ(TExtraInfoEx(text).GetSemioAction_OpenSemioSheetGUID(), goneID);
    EXPECT_EQ(
        TExtraInfoEx(text).GetSemioAction_OpenSemioSheetTitle(), QStringLiteral("Deleted Sheet"));
}

TEST_F(SemioSheetActionsTest, MusicFrameLists128InstrumentsAnd47PercussionSounds)
{
    // The form is built directly and never executed, so no runner is needed to look at its
    // controls.
    TfrmSemioSheetActions form(Links);
    TFrameMMLPlayer& mml = *form.FrameMMLPlayer;
    ASSERT_EQ(mml.cmbInstrument->count(), 128);
    EXPECT_EQ(mml.cmbInstrument->itemText(0), QStringLiteral("0 Acoustic Grand Piano"));
    ASSERT_EQ(mml.cmbPercussion->count(), 47);
    EXPECT_EQ(mml.cmbPercussion->itemText(0), QStringLiteral("35 Acoustic Bass Drum"));
    // Item data holds the note number, not the row: the list starts at 35, so its last row, 46, is
    // 35 + 46 = 81.
    EXPECT_EQ(mml.cmbPercussion->itemData(46).toInt(), 81);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Semio Sheet Actions"));
}

TEST_F(SemioSheetActionsTest, ActionsButtonOfItemDialogsEditsTheExtendedExtraInfo)
{
    TItemDialogServices services = ItemDialogServices();
    QString seen;
    // The lambda refers to the local seen, so it must not stay installed after this test;
    // EditActions is emptied and set again near the end.
    services.EditActions = [&seen](QWidget*, QString& extraInfoEx) {
        seen = extraInfoEx;
        extraInfoEx = QStringLiteral("edited");
        return true;
    };
    SetItemDialogServices(services);
    TSemioSheetServices& sheets = SemioSheetServices();
    // Defaults belongs to a shared table that is changed in the loop. Only EXPECT checks stand
    // between here and the restore, so a failed check does not skip it.
    const auto savedDefaults = sheets.Defaults;
    QDialog dialog;
    QString extraInfo = QStringLiteral("info");
    QString extraInfoEx = QStringLiteral("ex");
    for (const bool advanced : { false, true }) {
        sheets.Defaults = [advanced] {
            TSemioSheetDefaults d;
            d.ExpertModeAdvanced = advanced;
            return d;
        };
        // Made anew in each pass, because the visibility is decided when the button is connected.
        // It is destroyed before its parent dialog, and Qt then takes it off the parent's list of
        // children, so it is not deleted twice.
        QPushButton shown(&dialog);
        ConnectActionsButton(
            shown, dialog,
            [&](QString& x, QString& ex) {
                x = extraInfo;
                ex = extraInfoEx;
            },
            [&](const QString& x, const QString& ex) {
                extraInfo = x;
                extraInfoEx = ex;
            });
        // The dialog itself is never shown, so isVisible would be false in both passes; isHidden
        // tells whether the button was hidden explicitly.
        EXPECT_EQ(!shown.isHidden(), advanced);
        if (advanced) {
            // One click runs the whole chain: the first callback reads both strings, EditActions
            // changes the extended one, and the second callback stores both. The plain extra info
            // has to come through unchanged.
            shown.click();
            EXPECT_EQ(seen, QStringLiteral("ex"));
            EXPECT_EQ(extraInfoEx, QStringLiteral("edited"));
            EXPECT_EQ(extraInfo, QStringLiteral("info"));
        }
    }
    sheets.Defaults = savedDefaults;
    services.EditActions = {};
    SetItemDialogServices(services);
    QPushButton hidden(&dialog);
    ConnectActionsButton(
        hidden, dialog, [](QString&, QString&) {}, [](const QString&, const QString&) {});
    EXPECT_TRUE(hidden.isHidden()) << "without the board's dialog the button stays hidden";
}

TEST_F(SemioSheetActionsTest, SpeechTestListsTheVoicesAndSpeaks)
{
    TScopedDialogRunner runner(ScriptedDialogRunner([](QDialog& dialog) {
        auto& form = dynamic_cast<TfrmTextToSpeechTest&>(dialog);
        EXPECT_EQ(form.windowTitle(), QStringLiteral("frmTextToSpeechTest"));
        EXPECT_EQ(form.cbVoices->count(), SpeechInstance().Voices().size());
        EXPECT_GT(form.cbVoices->count(), 0);
        form.cbVoices->setCurrentIndex(1);
        // Choosing a row sets the voice of the shared speech object at once, before anything is
        // spoken.
        EXPECT_EQ(SpeechInstance().VoiceName(), form.cbVoices->currentText());
        form.edtText->setText(QStringLiteral("testing"));
        form.btnSpeak->click();
    }));
    EXPECT_TRUE(TfrmTextToSpeechTest::Execute(nullptr));
    // Synthesis has to finish before there is sound to play; after that events are processed until
    // a play has been recorded.
    SpeechInstance().WaitSynthesized();
    EXPECT_TRUE(TBoardAudioTestScope::ProcessUntil([] { return !RecordedPlays().empty(); }));
}

TEST_F(SemioSheetActionsTest, BoardServicesReachTheSettingsDialogsEditorAndNewUsers)
{
    InstallBoardServices();
    const TSettingsDialogServices& services = SettingsDialogServices();
    const std::vector<TSettingsSound> sounds = SettingsSounds();
    // Must hold before the fixed rows below are indexed. Row 0 means no sound, and the last five
    // rows, 119 to 123, carry the user sounds 0 to 4; a catalogue sound such as row 52 has -1
    // there.
    ASSERT_EQ(sounds.size(), 124u);
    EXPECT_EQ(sounds[0].ID, EmptyGuoid);
    EXPECT_EQ(sounds[52].Name, QStringLiteral("mechanical: clock"));
    EXPECT_EQ(sounds[52].UserSound, -1);
    EXPECT_EQ(sounds[119].UserSound, 0);
    EXPECT_EQ(sounds[123].UserSound, 4);
    EXPECT_EQ(services.DefaultSoundID(pbsClockTime), sounds[52].ID);
    EXPECT_EQ(services.MidiOutDevices(), QStringList(TMidiOutDevices()));
    EXPECT_EQ(services.Voices(), SpeechInstance().Voices());
    EXPECT_TRUE(ItemDialogServices().EditActions);
    EXPECT_TRUE(SemioSheetEditorServices().EditActions);

    // New user settings start from the events' default sounds.
    TSettingsUser user;
    // The user settings are created after InstallBoardServices, since the default sound ids reach
    // them through a hook that the installation sets.
    for (int event = 0; event < SemioBoardSoundsCount; ++event)
        EXPECT_EQ(user.GetSemioSoundLastUsedId(event),
            SemioSoundsInstance().GetDefaultSemioSoundID(TSemioBoardSounds(event)));

    // A catalogue file name plays from the sounds folder.
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("animals")));
    TAudioBuffer tone;
    tone.Format = { 22050, 1 };
    tone.Samples.assign(1100, 2000);
    ASSERT_TRUE(WriteWavFile(dir.filePath(QStringLiteral("animals/cat.wav")), tone));
    SetSemioSoundsDir(dir.path());
    // The catalogue writes its names with a backslash while the file was created with a forward
    // slash, so the service has to translate the separator where the platform does not accept
    // both.
    services.PlaySound(QStringLiteral("animals\\cat.wav"));
    EXPECT_TRUE(TBoardAudioTestScope::ProcessUntil([] { return !RecordedPlays().empty(); }));
    // The sounds folder is a global setting and QTemporaryDir deletes its directory at the end of
    // the test, so the setting is changed before the path goes stale.
    SetSemioSoundsDir(QString());

    UninstallBoardServices();
    // An empty std::function converts to false, so these checks show that uninstalling cleared the
    // entries that were filled above.
    EXPECT_FALSE(SettingsDialogServices().Sounds);
    EXPECT_FALSE(ItemDialogServices().EditActions);
    EXPECT_FALSE(SemioSheetEditorServices().EditActions);
    EXPECT_FALSE(SettingsUserHooks().DefaultSemioSoundID);
}

} // namespace
