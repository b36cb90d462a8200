// The share dialog: every field it is given comes back as the user left it, the tags are
// shown joined and chosen among the service's tags of the language, and "Share" accepts.

#include "source/online/sharing/ui/UfrmOXWUpload.h"

#include "source/foundation/ui/UDialogRunner.h"
#include "tests/support/FakeSharingServices.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(ShareDialog, FieldsComeBackAndTagsAreChosenAmongTheLanguagesTags)
{
    TfrmOXWUpload dialog;
    EXPECT_EQ(dialog.windowTitle(), u"Share Semiosheet"_s);
    dialog.SetTitle(u"Morning <b>routine</b>"_s);
    dialog.SetDescription(u"Line one\nLine two"_s);
    dialog.SetPrivacy(ppPrivate);
    dialog.SetLanguageCode(u"nl"_s);
    dialog.SetCreator(u"Anna"_s);
    dialog.SetEmail(u"anna@example.org"_s);
    dialog.SetCreateSemiosheetQRCodes(true);
    dialog.SetPreviewImage(QString::fromStdString(FakeSharingSite::PreviewPng(3)));
    dialog.SetTagsAsCommaText(u"school,morning"_s);
    EXPECT_EQ(dialog.Title(), u"Morning <b>routine</b>"_s);
    EXPECT_EQ(dialog.Description(), u"Line one\nLine two"_s);
    EXPECT_EQ(dialog.Privacy(), ppPrivate);
    EXPECT_EQ(dialog.Creator(), u"Anna"_s);
    EXPECT_EQ(dialog.Email(), u"anna@example.org"_s);
    EXPECT_TRUE(dialog.CreateSemiosheetQRCodes());
    EXPECT_FALSE(dialog.PreviewImage().isEmpty());
    EXPECT_EQ(dialog.TagsLabel()->text(), u"school, morning"_s);
    // A language the list does not hold falls back to English.
    dialog.SetLanguageCode(u"xx"_s);
    EXPECT_EQ(dialog.LanguageCode(), u"en"_s);
    // A preview that does not decode is not kept.
    dialog.SetPreviewImage(u"not a picture"_s);
    EXPECT_TRUE(dialog.PreviewImage().isEmpty());

    dialog.SetExistingTags({ u"school"_s, u"food"_s, u"sport"_s });
    QStringList offered;
    dialog.ChooseTags = [&offered](const QStringList& available, QStringList& selected) {
        offered = available;
        selected = { u"food"_s, u"sport"_s };
        return true;
    };
    dialog.SelectTagsButton()->click();
    EXPECT_TRUE(offered.contains(u"food"_s));
    EXPECT_EQ(dialog.TagsAsCommaText(), u"food,sport"_s);
    EXPECT_EQ(dialog.TagsLabel()->text(), u"food, sport"_s);

    int result = -1;
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& shown) {
        auto* buttons = shown.findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        for (QAbstractButton* button : buttons->buttons())
            if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
                button->click();
    }));
    result = ExecDialog(dialog);
    EXPECT_EQ(result, int(QDialog::Accepted));
}
