/*
 * Drives the email dialog through scripted dialog runs and checks what it accepts, what it returns
 * and what it stores. The fixture installs a settings object that counts writes, and Show runs a
 * form while a callback types and clicks in place of the user. Forms set up with InitMessage carry
 * a prepared mail, while Init starts one for a sheet and works with the remembered addresses.
 * Tests that seed the settings and then count must set the counter back to zero first, because
 * seeding is counted too.
 */
#include "source/online/ui/UfrmSendToEmail.h"

#include "source/db/USettings.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UfrmListBoxDlg.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A settings object that counts what is written.
class TCountingSettings : public TSettings
{
public:
    using TSettings::TSettings;
    // Each override counts the call even if the value is the same as before, then hands it to the
    // base class, so the getters still return what was set.
    void SetEmailFrom(const QString& value) override
    {
        ++Writes;
        TSettings::SetEmailFrom(value);
    }
    void SetEmailTo(const QString& value) override
    {
        ++Writes;
        TSettings::SetEmailTo(value);
    }
    void SetEmailToHistory(const QString& value) override
    {
        ++Writes;
        TSettings::SetEmailToHistory(value);
    }
    int Writes = 0;
};

class SendToEmailTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The raw pointer is taken before ownership moves to the settings instance. It serves the
        // tests until TearDown replaces that instance.
        auto settings = std::make_unique<TCountingSettings>(TProgramEnvironment());
        Settings = settings.get();
        SetSettingsInstance(std::move(settings));
    }
    void TearDown() override { SetSettingsInstance(nullptr); }

    int Show(TfrmSendToEmail& form, const std::function<void(TfrmSendToEmail&)>& act)
    {
        // The runner is in place only until Show returns. The callback acts on the tested form
        // alone, so another dialog that opens meanwhile is left to the scripted runner without any
        // input.
        TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& shown) {
            if (&shown == &form)
                act(form);
        }));
        return ExecDialog(form);
    }

    TCountingSettings* Settings = nullptr;
};

TEST(SendToEmailReceivers, EveryPartMustBeAnAddress)
{
    const struct
    {
        const char* To;
        bool Valid;
    } cases[] = {
        { "a@b.cd", true },
        { "a@b.cd;e@f.gh", true },
        { "a@b.cd;", false }, // the empty last part
        { ";a@b.cd", false },
        { "a@b.cd;bad", false },
        { "a@b.cd,e@f.gh", false },
        { "", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(TfrmSendToEmail::ValidReceivers(QString::fromLatin1(c.To)), c.Valid) << c.To;
}

TEST_F(SendToEmailTest, EachFieldIsCheckedInTurnAndTheFirstWrongOneGetsTheFocus)
{
    TfrmSendToEmail form;
    // The receivers end in a semicolon, so the last part is empty and the first click on Send has
    // to stop at that field.
    form.InitMessage(u"me@example.org"_s, u"you@example.org;"_s, u"Hello"_s, u"Text"_s);
    EXPECT_EQ(form.windowTitle(), u"Send Email \"Hello\""_s);
    const int result = Show(form, [](TfrmSendToEmail& f) {
        EXPECT_FALSE(f.HistoryButton()->isVisible());
        f.SendButton()->click();
        EXPECT_TRUE(f.isVisible());
        EXPECT_TRUE(f.To()->hasFocus());
        f.To()->setText(u"you@example.org"_s);
        // The receivers are right by now, so the next click gets past them and stops at the
        // emptied subject. The message follows in the same way, and only the fourth click closes
        // the form.
        f.Subject()->clear();
        f.SendButton()->click();
        EXPECT_TRUE(f.Subject()->hasFocus());
        f.Subject()->setText(u"Hello"_s);
        f.MessageMemo()->clear();
        f.SendButton()->click();
        EXPECT_TRUE(f.MessageMemo()->hasFocus());
        f.MessageMemo()->setPlainText(u"Text"_s);
        f.SendButton()->click();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    // A prepared mail stores nothing.
    EXPECT_EQ(Settings->Writes, 0);
}

TEST_F(SendToEmailTest, ASheetsMailRemembersTheAddressesInASortedHistory)
{
    Settings->SetEmailFrom(u"me@example.org"_s);
    Settings->SetEmailTo(u"old@example.org"_s);
    Settings->SetEmailToHistory(u"old@example.org\r\n"_s);
    // The three calls above have already been counted.
    Settings->Writes = 0;
    {
        TfrmSendToEmail form;
        form.Init(u"Week plan"_s);
        EXPECT_EQ(form.windowTitle(), u"Send \"Week plan\" by Email"_s);
        ASSERT_EQ(Show(form,
                      [](TfrmSendToEmail& f) {
                          EXPECT_EQ(f.GetTo(), u"old@example.org"_s);
                          EXPECT_EQ(f.GetSubject(), u"Week plan"_s);
                          // The typed order differs from the sorted one, and one address is in the
                          // history already. The history must hold it once and be sorted, while
                          // the last receivers are stored as typed.
                          f.To()->setText(u"zed@example.org;bob@example.org;old@example.org"_s);
                          f.SendButton()->click();
                      }),
            QDialog::Accepted);
        EXPECT_EQ(form.History(),
            QStringList({ u"bob@example.org"_s, u"old@example.org"_s, u"zed@example.org"_s }));
    }
    EXPECT_EQ(Settings->GetEmailTo(), u"zed@example.org;bob@example.org;old@example.org"_s);
    // Each address ends in CR LF, the last one included, which is also the form the history is
    // read back from.
    EXPECT_EQ(Settings->GetEmailToHistory(),
        u"bob@example.org\r\nold@example.org\r\nzed@example.org\r\n"_s);

    // Sending again without a change writes nothing.
    Settings->Writes = 0;
    // This form starts from the addresses just stored, so sending finds nothing that differs.
    TfrmSendToEmail again;
    again.Init(u"Week plan"_s);
    ASSERT_EQ(Show(again, [](TfrmSendToEmail& f) { f.SendButton()->click(); }), QDialog::Accepted);
    EXPECT_EQ(Settings->Writes, 0);
}

TEST_F(SendToEmailTest, TheHistoryButtonPicksReceivers)
{
    Settings->SetEmailFrom(u"me@example.org"_s);
    Settings->SetEmailToHistory(u"a@example.org\r\nb@example.org\r\nc@example.org\r\n"_s);
    TfrmSendToEmail form;
    form.Init(u"Sheet"_s);
    // This runner is set up by hand because two dialogs need a script. The click on the history
    // button opens the list inside the form's own callback, so the lambda is entered a second
    // time; click() returns once the list is closed, and the receivers can be read at once.
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& shown) {
        if (&shown == &form) {
            EXPECT_TRUE(form.HistoryButton()->isVisible());
            form.HistoryButton()->click();
            EXPECT_EQ(form.GetTo(), u"a@example.org;c@example.org"_s);
            return;
        }
        // The list of addresses: two of them chosen.
        auto* list = shown.findChild<QListWidget*>();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->count(), 3);
        // Clearing first makes the choice exactly rows 0 and 2, whatever was selected when the
        // list opened.
        list->clearSelection();
        list->item(0)->setSelected(true);
        list->item(2)->setSelected(true);
        shown.accept();
    }));
    (void)ExecDialog(form);
}

TEST_F(SendToEmailTest, ACopyIsSentOnlyWhenTheUserTicksIt)
{
    TfrmSendToEmail form;
    form.InitMessage(u"me@example.org"_s, u"you@example.org"_s, u"Hello"_s, u"Text"_s);
    EXPECT_TRUE(form.GetCopy().isEmpty());
    form.SetCopyAddress(u"info@example.org"_s);
    (void)Show(form, [](TfrmSendToEmail& f) {
        EXPECT_TRUE(f.CopyBox()->isVisible());
        EXPECT_TRUE(f.CopyBox()->text().contains(u"info@example.org"_s));
        // The address is offered but not used: GetCopy stays empty until the box is ticked.
        EXPECT_FALSE(f.CopyBox()->isChecked());
        EXPECT_TRUE(f.GetCopy().isEmpty());
        f.CopyBox()->setChecked(true);
        f.SendButton()->click();
    });
    EXPECT_EQ(form.GetCopy(), u"info@example.org"_s);
}

// What the user does not write is not sent: the message box only shows a hint. The note names
// the route the mail really takes.
TEST_F(SendToEmailTest, AnUntouchedMessageIsEmptyAndTheNoteNamesTheRoute)
{
    TfrmSendToEmail form;
    form.Init(u"Week"_s);
    auto* message = form.findChild<QPlainTextEdit*>(u"mmoMessage"_s);
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(form.GetMessage().isEmpty());
    // A placeholder is not part of the edit's text, so the hint cannot end up in the mail.
    EXPECT_EQ(message->placeholderText(), u"<No Message>"_s);

    auto* note = form.findChild<QLabel*>(u"lblNote"_s);
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->text().contains(u"server of Ordanix"_s));
    form.SetSentThroughMakerServer(false);
    // The same label is rewritten in place, so the pointer found earlier shows the new text.
    EXPECT_FALSE(note->text().contains(u"server of Ordanix"_s));
    EXPECT_TRUE(note->text().contains(u"administrator settings"_s));
}

} // namespace
