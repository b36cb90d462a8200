/*
 * Plays the user of the send-by-email dialog and checks what it lets through. A scripted runner
 * takes the place of the modal loop, so a lambda fills in fields and clicks while the dialog
 * counts as open. The mail sender and the stored sender address are shared by all the tests, so
 * the fixture sets them back after each one.
 */
#include "source/symbols/ui/UfrmSendTranslation.h"

#include "platform/base/UException.h"
#include "source/db/USettings.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/online/UMailSender.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class SendTranslationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FSavedFrom = SettingsInstance().GetEmailFrom();
        SettingsInstance().SetEmailFrom(u"old@example.org"_s);
    }
    void TearDown() override
    {
        // An empty sender means "not configured", the state the first test starts from without
        // setting it.
        SetMailSender({});
        SettingsInstance().SetEmailFrom(FSavedFrom);
    }

    // Shows the dialog, lets act play the user and returns the result.
    int Show(TfrmSendTranslation& form, const std::function<void(TfrmSendTranslation&)>& act)
    {
        // The runner is in force until this function returns, so act runs inside ExecDialog. If
        // act's clicks do not get the dialog accepted, the result is Rejected.
        TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog&) { act(form); }));
        return ExecDialog(form);
    }

    QString FSavedFrom;
};

} // namespace

TEST_F(SendTranslationTest, WithoutAMailSenderTheDialogSaysSoAndCannotSend)
{
    TfrmSendTranslation form;
    form.Init(u"translation_nl.txt"_s);
    EXPECT_EQ(form.windowTitle(), u"Send \"translation_nl.txt\" by Email");
    const int result = Show(form, [](TfrmSendTranslation& f) {
        EXPECT_FALSE(f.findChild<QLabel*>(u"lblNotConfigured"_s)->isHidden());
        EXPECT_FALSE(f.SendButton()->isEnabled());
        f.SendButton()->click();
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_THROW(SendMailMessage({}), Exception);
}

TEST_F(SendTranslationTest, SenderSubjectAndMessageAreChecked)
{
    // This sender reports success every time, so a dialog that stays open was stopped by its own
    // checks.
    SetMailSender([](const TMailMessage&) { return true; });
    TfrmSendTranslation form;
    form.InitAskForhelp();
    EXPECT_EQ(form.GetSubject(), u"Ask for Help about:");

    // A sender without an at sign keeps the dialog open and the stored address.
    int result = Show(form, [](TfrmSendTranslation& f) {
        EXPECT_EQ(f.GetFrom(), u"old@example.org");
        EXPECT_TRUE(f.findChild<QLabel*>(u"lblNotConfigured"_s)->isHidden());
        f.From()->setText(u"no-at-sign"_s);
        f.SendButton()->click();
        EXPECT_TRUE(f.isVisible());
        f.From()->setText(u"new@example.org"_s);
        // The address is valid by now, which leaves the empty subject as the one reason to refuse.
        f.Subject()->clear();
        f.SendButton()->click();
        EXPECT_TRUE(f.isVisible());
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(SettingsInstance().GetEmailFrom(), u"old@example.org");

    // "<No Message>" left as it is counts as a message; the new sender is kept.
    TfrmSendTranslation second;
    second.InitProposeImprovement();
    result = Show(second, [](TfrmSendTranslation& f) {
        EXPECT_EQ(f.GetMessage(), u"<No Message>");
        f.From()->setText(u"new@example.org"_s);
        f.SendButton()->click();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(SettingsInstance().GetEmailFrom(), u"new@example.org");
    TfrmSendTranslation third;
    Show(third, [](TfrmSendTranslation& f) { EXPECT_EQ(f.GetFrom(), u"new@example.org"); });
}
