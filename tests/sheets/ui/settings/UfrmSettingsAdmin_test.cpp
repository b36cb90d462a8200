/*
 * Plays the administrator's settings dialog from opening to OK or cancel and checks what ends up
 * in the database. Edit hands each dialog to a script and records the messages that pop up on top.
 * FreshAdmin then discards the settings in memory, so that the checks read stored values. Category
 * names and the sound devices come from replaceable services shared by the whole program, which
 * have to be set before a dialog opens and put back afterwards. Some tests run with the large
 * network switch, which adds a page of its own.
 */
#include "source/sheets/ui/settings/UfrmSettingsAdmin.h"

#include "source/db/USettings.h"
#include "source/db/USettingsDBAdmin.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "source/sheets/ui/settings/UFrameSettingsAdminNetwork.h"
#include "source/sheets/ui/settings/UFrameSettings.h"
#include "source/sheets/ui/settings/UFrameSettingsAdminSemioBoardSounds.h"
#include "source/sheets/ui/settings/USettingsDialogServices.h"
#include "source/sheets/ui/settings/UfrmSettingsSemioDir.h"
#include "tests/sheets/ui/settings/SettingsDialogTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace settingsdialogtest;

namespace {

// Three categories, stored names in upper case, shown in lower case.
class TFakeKeywords : public ICategoryKeywords
{
public:
    QString DefaultDescription(int group) override { return u"Group %1"_s.arg(group); }
    QString GroupName(int group) override { return u"GROUP%1"_s.arg(group); }
    QString GroupNiceName(int group) override { return u"group%1"_s.arg(group); }
    // The raw names are what gets stored, while NiceKeyword supplies the text of the rows. A test
    // therefore looks for "places" in the list but expects PLACES in the settings.
    QStringList RawKeywords() override { return { u"ANIMALS"_s, u"FOOD"_s, u"PLACES"_s }; }
    QString NiceKeyword(const QString& raw) override { return raw.toLower(); }
    void ChangeName(const QString&, const QString&) override { }
    void SetNiceKeyword(const QString&, const QString&) override { }
};

class SettingsAdminDialogTest : public TSettingsDialogTest
{
protected:
    explicit SettingsAdminDialogTest(const QStringList& arguments = {})
        : TSettingsDialogTest(arguments)
    {
        // The address of a member is registered for the whole program, so the destructor has to
        // take it back before the fixture goes away.
        SetCategoryKeywords(&FKeywords);
    }
    ~SettingsAdminDialogTest() override { SetCategoryKeywords(nullptr); }

    // Plays the dialog on the administrator settings; messages shown on top of it are
    // recorded and closed.
    bool Edit(const std::function<void(QDialog&)>& act)
    {
        // The same runner receives every dialog opened during the call, including a message that
        // appears while act is still running on the settings dialog.
        TScopedDialogRunner runner(ScriptedDialogRunner([this, act](QDialog& dialog) {
            // The object name tells the settings dialog from a message. For a message the text of
            // its label is kept, or the window title when there is no such label, and returning at
            // once closes it.
            if (dialog.objectName() != u"frmSettingsAdmin"_s) {
                Messages.append(dialog.findChild<QLabel*>(u"Message"_s)
                        ? dialog.findChild<QLabel*>(u"Message"_s)->text()
                        : dialog.windowTitle());
                return;
            }
            act(dialog);
        }));
        return EditSettingsAdmin(nullptr, SettingsAdminInstance());
    }
    TSettingsAdmin& FreshAdmin()
    {
        // With the old instance gone, the next access has to read the values from the database
        // again.
        SetSettingsAdminInstance(nullptr);
        return SettingsAdminInstance();
    }

    TFakeKeywords FKeywords;
    QStringList Messages;
    // Removed together with its contents when the test ends, so files created in it need no
    // cleaning up.
    QTemporaryDir Library;
};

// The switch has to be passed on through the constructors, because the database support takes the
// program arguments when it is built.
class SettingsAdminLargeNetworkTest : public SettingsAdminDialogTest
{
protected:
    SettingsAdminLargeNetworkTest()
        : SettingsAdminDialogTest({ u"-largenetwork"_s })
    { }
};

// Looks for the whole text in its exact case, so callers must use the lower-case name that is
// displayed. The result is null when no row matches.
QListWidgetItem* Row(QListWidget& list, const QString& text)
{
    const auto found = list.findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace

TEST_F(SettingsAdminDialogTest, EveryPageIsStoredInTheDatabaseOnOk)
{
    ASSERT_TRUE(Library.isValid());
    const QString folder = Library.path();
    ASSERT_TRUE(Edit([folder](QDialog& dialog) {
        // The setting has the opposite sense of the box: clearing "check for updates" is stored as
        // never checking, hence the true expected below.
        Child<QCheckBox>(dialog, u"cbxCheckForUpdates"_s).setChecked(false);
        Child<QCheckBox>(dialog, u"cbxUseDefault"_s).setChecked(false);
        Child<QLineEdit>(dialog, u"edtServer"_s).setText(u"mail.example.org"_s);
        // Both port fields get text that is no number, because they fall back differently: 25 for
        // mail and 0 for the proxy.
        Child<QLineEdit>(dialog, u"edtPort"_s).setText(u"abc"_s);
        Child<QLineEdit>(dialog, u"edtAccountName"_s).setText(u"anna"_s);
        Child<QLineEdit>(dialog, u"edtPassword"_s).setText(u"pw-1"_s);
        Child<QLineEdit>(dialog, u"edtProxyServer"_s).setText(u"proxy.example.org"_s);
        Child<QLineEdit>(dialog, u"edtProxyPort"_s).setText(u"abc"_s);
        Child<QLineEdit>(dialog, u"edtProxyUsername"_s).setText(u"bert"_s);
        Child<QLineEdit>(dialog, u"edtProxyPassword"_s).setText(u"pw-2"_s);
        auto& categories = Child<QListWidget>(dialog, u"lstCategories"_s);
        // Ticked in the opposite order to the list. The stored text is still ANIMALS,PLACES, so it
        // follows the order of the list and not that of the clicks.
        Row(categories, u"places"_s)->setCheckState(Qt::Checked);
        Row(categories, u"animals"_s)->setCheckState(Qt::Checked);
        Child<QLineEdit>(dialog, u"edtGroup3"_s).setText(u"Verbs"_s);
        Child<QRadioButton>(dialog, u"rbCustom"_s).setChecked(true);
        Child<QLineEdit>(dialog, u"edtCustomFolder"_s).setText(folder);
        PressOk(dialog);
    }));
    // A recorded message would mean that a page had refused its values; its text is printed if
    // that happens.
    EXPECT_TRUE(Messages.isEmpty()) << qPrintable(Messages.join(u'\n'));

    TSettingsAdmin& stored = FreshAdmin();
    EXPECT_TRUE(stored.GetLastVersionNeverCheck());
    EXPECT_FALSE(stored.GetSMTPUseDefault());
    EXPECT_EQ(stored.GetSMTPServer(), u"mail.example.org"_s);
    EXPECT_EQ(stored.GetSMTPPort(), 25) << "a port that is no number is stored as 25";
    EXPECT_EQ(stored.GetSMTPAccountname(), u"anna"_s);
    EXPECT_EQ(stored.GetSMTPAccountpassword(), u"pw-1"_s);
    TIdProxyConnectionInfoEx& proxy = stored.GetProxyConnectionInfo();
    EXPECT_EQ(proxy.ProxyServer(), u"proxy.example.org"_s);
    EXPECT_EQ(proxy.ProxyPort(), 0) << "a proxy port that is no number is stored as 0";
    EXPECT_EQ(proxy.Username(), u"bert"_s);
    EXPECT_EQ(proxy.Password(), u"pw-2"_s);
    EXPECT_EQ(stored.GetHideCategories(), u"ANIMALS,PLACES"_s);
    EXPECT_EQ(stored.GetCategoryGroupDescriptions(3), u"Verbs"_s);
    EXPECT_TRUE(stored.GetUseCustomSemioDir());
    // The folder is stored as an absolute path with a slash at the end, whichever way it was
    // typed.
    EXPECT_EQ(stored.GetFullSemioDir(), QDir(folder).absolutePath() + u'/');
}

TEST_F(SettingsAdminDialogTest, CancelLeavesEverySettingsRowUnchanged)
{
    // Gives the server a stored value first, so the cancelled edit has an existing row that it
    // could have overwritten.
    SettingsAdminInstance().SetSMTPServer(u"old.example.org"_s);
    const auto before = Rows();
    EXPECT_FALSE(Edit([](QDialog& dialog) {
        Child<QLineEdit>(dialog, u"edtServer"_s).setText(u"new.example.org"_s);
        Row(Child<QListWidget>(dialog, u"lstCategories"_s), u"food"_s)->setCheckState(Qt::Checked);
        Child<QCheckBox>(dialog, u"cbxCheckForUpdates"_s).setChecked(false);
        dialog.reject();
    }));
    EXPECT_EQ(Rows(), before);
}

TEST_F(SettingsAdminDialogTest, UnreadableSemioFolderIsToldAndNothingIsStored)
{
    const auto before = Rows();
    // A path inside the temporary folder that is never created, so it is certain not to exist on
    // any machine.
    const QString missing = Library.filePath(u"no-such-folder"_s);
    EXPECT_FALSE(Edit([missing](QDialog& dialog) {
        Child<QLineEdit>(dialog, u"edtServer"_s).setText(u"new.example.org"_s);
        Child<QRadioButton>(dialog, u"rbCustom"_s).setChecked(true);
        Child<QLineEdit>(dialog, u"edtCustomFolder"_s).setText(missing);
        // The click on OK shows the message, which the runner records and closes, and then returns
        // here with the dialog still open. The script ends without accepting, so Edit answers
        // false.
        PressOk(dialog);
        EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
    }));
    ASSERT_EQ(Messages.size(), 1);
    // The message shows the path with the platform's own separators, so the expected text is
    // converted in the same way.
    EXPECT_TRUE(Messages.first().contains(QDir::toNativeSeparators(missing)))
        << qPrintable(Messages.first());
    // The mail server was valid, yet it must not be stored either: one bad page holds back the
    // whole dialog.
    EXPECT_EQ(Rows(), before);
}

TEST_F(SettingsAdminDialogTest, MailPasswordIsMaskedAndWrittenOnlyWhenChanged)
{
    TSettingsAdmin& admin = SettingsAdminInstance();
    // Stored before the snapshot, so the password row is among those compared after an OK without
    // changes.
    admin.SetSMTPAccountpassword(u"pw-1"_s);
    const auto before = Rows();
    ASSERT_TRUE(Edit([](QDialog& dialog) {
        EXPECT_EQ(Child<QLineEdit>(dialog, u"edtPassword"_s).echoMode(), QLineEdit::Password);
        EXPECT_EQ(Child<QLineEdit>(dialog, u"edtProxyPassword"_s).echoMode(), QLineEdit::Password);
        PressOk(dialog);
    }));
    const auto after = Rows();
    // Looks just at rows that existed before. The dialog may add rows on OK, but it must not
    // rewrite an existing one, the password included.
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_EQ(after.value(it.key()), it.value()) << "row " << qPrintable(it.key());

    // The second round changes the password, to show that the unchanged rows above were not simply
    // a dialog that stores nothing.
    ASSERT_TRUE(Edit([](QDialog& dialog) {
        Child<QLineEdit>(dialog, u"edtPassword"_s).setText(u"pw-2"_s);
        PressOk(dialog);
    }));
    EXPECT_EQ(FreshAdmin().GetSMTPAccountpassword(), u"pw-2"_s);
}

TEST_F(SettingsAdminDialogTest, NetworkPageOnlyForLargeNetworks)
{
    TfrmSettingsAdmin dialog;
    // The page is not created at all without the large network switch, so a search by type finds
    // nothing.
    EXPECT_EQ(dialog.findChild<TFrameSettingsAdminNetwork*>(), nullptr);
}

TEST_F(SettingsAdminLargeNetworkTest, NetworkPageStoresTheLogonKind)
{
    ASSERT_TRUE(Edit([](QDialog& dialog) {
        // The row index has to agree with the stored kind: index 2 is read back as
        // wlEnvironmentVar.
        Child<QComboBox>(dialog, u"cmbWindowsLogin"_s).setCurrentIndex(2);
        Child<QCheckBox>(dialog, u"cbxDisableSaveSymbolsets"_s).setChecked(true);
        PressOk(dialog);
    }));
    TSettingsAdmin& stored = FreshAdmin();
    EXPECT_EQ(stored.GetWindowsLoginUserType(), wlEnvironmentVar);
    EXPECT_TRUE(stored.GetLargeNetworkDisableSaveSymbolsets());
}

// Opened at the dialog's first size, the Network page shows its note whole: every line within
// the panel's view, none cut at its right edge, and the dialog within a 1366 x 768 screen.
TEST_F(SettingsAdminLargeNetworkTest, TheNetworkPagesNoteIsWholeAtTheDialogsFirstSize)
{
    ASSERT_TRUE(Edit([](QDialog& dialog) {
        auto* page = dialog.findChild<TFrameSettingsAdminNetwork*>();
        // Inside the script a failed ASSERT leaves just this function, so the lines below are not
        // run with a null pointer.
        ASSERT_NE(page, nullptr);
        auto* panel = qobject_cast<TCategoryPanel*>(page->parentWidget());
        ASSERT_NE(panel, nullptr);
        // The page sits in a panel that is opened by clicking its header. The events are processed
        // afterwards so that the layout has settled before anything is measured.
        panel->Header()->click();
        QApplication::processEvents();
        const auto& note = Child<QLabel>(dialog, u"lblOfficeApplicationNote"_s);
        const auto& box = Child<QCheckBox>(dialog, u"cbxEmptyPhotoDir"_s);
        const QWidget* view = dialog.findChild<QScrollArea*>()->viewport();
        for (const QWidget* shown :
            { static_cast<const QWidget*>(&note), static_cast<const QWidget*>(&box) }) {
            // Both rectangles must use the same coordinates, so the control is mapped into the
            // scroll area's viewport. A control that needs scrolling lies partly outside that view
            // and fails the check.
            const QRect inView(shown->mapTo(view, QPoint(0, 0)), shown->size());
            EXPECT_TRUE(view->rect().contains(inView))
                << shown->objectName().toStdString() << " at " << inView.x() << "," << inView.y()
                << " " << inView.width() << "x" << inView.height() << " in a view of "
                << view->width() << "x" << view->height();
        }
        // A wrapped label can lie inside the view and still cut off its last lines. heightForWidth
        // gives the height the text needs at the present width.
        EXPECT_GE(note.height(), note.heightForWidth(note.width()));
        EXPECT_LE(dialog.width(), 1366);
        EXPECT_LE(dialog.height(), 768);
        PressOk(dialog);
    }));
}

TEST_F(SettingsAdminDialogTest, SemioFolderDialogChangesTheFolderInUse)
{
    TSettingsAdmin& admin = SettingsAdminInstance();
    const QString before = admin.GetFullSemioDir();
    const QString folder = Library.path();
    {
        // The inner block ends this runner's life before the next one is installed. Cancelling
        // must leave the folder as it was.
        TScopedDialogRunner runner(ScriptedDialogRunner([](QDialog& dialog) { dialog.reject(); }));
        EXPECT_FALSE(ShowChangeSemioDir(admin));
    }
    EXPECT_EQ(admin.GetFullSemioDir(), before);
    {
        TScopedDialogRunner runner(ScriptedDialogRunner([folder](QDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), u"Select Semio Folder"_s);
            Child<QRadioButton>(dialog, u"rbCustom"_s).setChecked(true);
            Child<QLineEdit>(dialog, u"edtCustomFolder"_s).setText(folder);
            PressOk(dialog);
        }));
        EXPECT_TRUE(ShowChangeSemioDir(admin));
    }
    // Checked twice: first on the instance the dialog was given, which must use the new folder at
    // once, then on a new instance that reads the stored value.
    EXPECT_EQ(admin.GetFullSemioDir(), QDir(folder).absolutePath() + u'/');
    EXPECT_EQ(FreshAdmin().GetFullSemioDir(), QDir(folder).absolutePath() + u'/');
}

TEST_F(SettingsAdminDialogTest, BoardSoundsPageStoresFilesDeviceAndVoice)
{
    // A reference to the services shared by the program. The lists are supplied as functions, so
    // the page gets these made-up devices and voices instead of those of the machine.
    TSettingsDialogServices& services = SettingsDialogServices();
    services.MidiOutDevices = [] { return QStringList { u"Synth A"_s, u"Synth B"_s }; };
    services.Voices = [] { return QStringList { u"anna"_s, u"bert"_s }; };
    TSettingsAdmin& admin = SettingsAdminInstance();
    admin.SetSemioBoardMidiOutName(u"Synth B"_s);
    // A voice that is missing from the list above, as when it was removed after having been
    // chosen.
    admin.SetSemioBoardVoiceName(u"no longer installed"_s);
    admin.SetSemioSoundUserFileName(0, u"/sounds/one.wav"_s);
    ASSERT_TRUE(Edit([](QDialog& dialog) {
        // The controls count from 1 and the settings from 0, so edtUserSound1 shows file 0 and
        // edtUserSound2 is stored as file 1.
        EXPECT_EQ(Child<QLineEdit>(dialog, u"edtUserSound1"_s).text(), u"/sounds/one.wav"_s);
        EXPECT_EQ(Child<QComboBox>(dialog, u"cmbMidiOut"_s).currentText(), u"Synth B"_s);
        EXPECT_EQ(Child<QComboBox>(dialog, u"cmbVoice"_s).currentText(), u"anna"_s)
            << "a voice that is gone shows the first";
        Child<QLineEdit>(dialog, u"edtUserSound2"_s).setText(u"/sounds/two.wav"_s);
        // Index 1 is bert. The choice replaces the missing voice, while the midi device is left
        // alone and must keep its name.
        Child<QComboBox>(dialog, u"cmbVoice"_s).setCurrentIndex(1);
        PressOk(dialog);
    }));
    // Puts the default services back, so that the tests that follow do not see the made-up
    // devices.
    services = {};
    TSettingsAdmin& stored = FreshAdmin();
    EXPECT_EQ(stored.GetSemioSoundUserFileName(0), u"/sounds/one.wav"_s);
    EXPECT_EQ(stored.GetSemioSoundUserFileName(1), u"/sounds/two.wav"_s);
    EXPECT_EQ(stored.GetSemioBoardMidiOutName(), u"Synth B"_s);
    EXPECT_EQ(stored.GetSemioBoardVoiceName(), u"bert"_s);
}

// No lists are supplied here, so the stored names cannot be found among the entries. Pressing OK
// must not replace them with an empty choice.
TEST_F(SettingsAdminDialogTest, BoardSoundsWithoutDevicesKeepTheStoredNames)
{
    TSettingsAdmin& admin = SettingsAdminInstance();
    admin.SetSemioBoardMidiOutName(u"Synth B"_s);
    admin.SetSemioBoardVoiceName(u"anna"_s);
    ASSERT_TRUE(Edit([](QDialog& dialog) { PressOk(dialog); }));
    TSettingsAdmin& stored = FreshAdmin();
    EXPECT_EQ(stored.GetSemioBoardMidiOutName(), u"Synth B"_s);
    EXPECT_EQ(stored.GetSemioBoardVoiceName(), u"anna"_s);
}

TEST_F(SettingsAdminDialogTest, UserSoundFileIsChosenAndPlayedOnlyWhenItExists)
{
    QStringList played;
    // The function holds a reference to the local list, so the services have to be reset before
    // this test returns.
    SettingsDialogServices().PlaySound = [&played](const QString& file) { played.append(file); };
    const QString wav = Library.filePath(u"bell.wav"_s);
    {
        // The block closes the file, so its content is written before the page looks for it. The
        // few bytes need not be a playable sound, as PlaySound just records the name.
        QFile file(wav);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("RIFF");
    }
    TFrameSettingsAdminSemioBoardSounds page;
    {
        TScopedDialogRunner runner(ScriptedDialogRunner([&wav](QDialog& dialog) {
            // A cast to a reference throws if another kind of dialog was opened, which ends the
            // test instead of going on with the wrong one.
            auto& files = dynamic_cast<QFileDialog&>(dialog);
            EXPECT_EQ(files.windowTitle(), u"Select Sound File"_s);
            // The name is typed into the dialog's folder, as the user would.
            files.setDirectory(QFileInfo(wav).absolutePath());
            // This is the object name of the name field in Qt's own file dialog, so the test needs
            // that dialog and not the platform's native one.
            Child<QLineEdit>(files, u"fileNameEdit"_s).setText(QFileInfo(wav).fileName());
            dialog.accept();
        }));
        // The index counts from 0, so 2 fills the third field, edtUserSound3.
        page.BrowseSound(2);
    }
    EXPECT_EQ(Child<QLineEdit>(page, u"edtUserSound3"_s).text(), wav);
    // The path is typed in without a file behind it. Its play button must stay silent, so the list
    // of played files ends up holding just the existing one.
    Child<QLineEdit>(page, u"edtUserSound4"_s).setText(Library.filePath(u"missing.wav"_s));
    Child<QToolButton>(page, u"btnPlay3"_s).click();
    Child<QToolButton>(page, u"btnPlay4"_s).click();
    SettingsDialogServices() = {};
    EXPECT_EQ(played, QStringList { wav });
}
