/*
 * Tests the window for a user's own semio titles: listing, deleting, exporting, importing and
 * sending them. The form works on the TSemios object it is given, so the checks read results both
 * from the list and from that object. File choosers and dialogs are replaced by callbacks and
 * scripted runners, which must be in place before the action that needs them.
 */
#include "source/symbols/ui/UfrmCustomTranslations.h"

#include "platform/base/UException.h"
#include "platform/i18n/Gettext.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/symbols/USemios.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Keeps the ids in the order they are reported, so a test can check both which semios were
// notified and how often.
class TListener : public ISemioChange
{
public:
    void SemioChanged(std::int32_t iId) override { Changed.push_back(iId); }
    std::vector<std::int32_t> Changed;
};

class CustomTranslationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FSemios.AddSemio(1, u"dog"_s, u"animals\\dog.png"_s, true, 0);
        FSemios.AddSemio(2, u"cat"_s, u"animals\\cat.png"_s, true, 0);
        // Rex differs from the catalogue name and is a real translation, while cat equals it and
        // is to be dropped. The "_target_" key holds the language and must not appear as a row.
        FSemios.CustomTranslations.SetValues(u"animals\\dog.png"_s, u"Rex"_s);
        FSemios.CustomTranslations.SetValues(u"animals\\cat.png"_s, u"cat"_s); // as the catalogue
        FSemios.CustomTranslations.SetValues(u"_target_"_s, u"en"_s);
        FSemios.ChangeCustomTranslationTitle(1, u"Rex"_s);
        // Clears the flag after the set-up changes, so that finding it true later shows that
        // FillList itself changed the translations.
        FSemios.CustomTranslationsChanged = false;
    }
    // The catalogue names the two semios by their bare names.
    void Prepare(TfrmCustomTranslations& form)
    {
        // File names other than these two come back unchanged.
        form.CatalogueName = [](const QString& fileName) {
            return fileName == u"animals\\dog.png" ? u"dog"_s
                : fileName == u"animals\\cat.png"  ? u"cat"_s
                                                   : fileName;
        };
    }

    QTemporaryDir FDir;
    TSemios FSemios;
};

} // namespace

TEST_F(CustomTranslationsTest, ListsOwnTitlesAndDropsThoseEqualToTheCatalogue)
{
    TfrmCustomTranslations form(FSemios);
    Prepare(form);
    form.FillList();
    // Three entries leave one row: cat is dropped as equal to the catalogue, and "_target_" is no
    // semio.
    ASSERT_EQ(form.List()->topLevelItemCount(), 1);
    EXPECT_EQ(form.List()->topLevelItem(0)->text(0), u"animals\\dog.png");
    EXPECT_EQ(form.List()->topLevelItem(0)->text(1), u"dog");
    EXPECT_EQ(form.List()->topLevelItem(0)->text(2), u"Rex");
    EXPECT_TRUE(form.InfoLabel()->text().startsWith(u"There are 1 custom translations for "_s));
    EXPECT_TRUE(FSemios.CustomTranslationsChanged);
    EXPECT_TRUE(FSemios.CustomTranslations.GetValues(u"animals\\cat.png"_s).isEmpty());
}

TEST_F(CustomTranslationsTest, DeletingARowGivesTheSemioItsNameBack)
{
    TListener listener;
    FSemios.AddSemioChangeListener(&listener);
    TfrmCustomTranslations form(FSemios);
    Prepare(form);
    form.FillList();
    form.List()->topLevelItem(0)->setSelected(true);
    form.DeleteSelected();
    EXPECT_EQ(form.List()->topLevelItemCount(), 0);
    EXPECT_TRUE(FSemios.CustomTranslations.GetValues(u"animals\\dog.png"_s).isEmpty());
    EXPECT_EQ(FSemios[FSemios.IndexOfId(1)].Title, u"dog"); // the bare name: no name catalogue here
    // Exactly one notification, for the dog's id 1.
    EXPECT_EQ(listener.Changed, std::vector<std::int32_t> { 1 });
    // The listener is a local object registered by address, so it is removed before it goes out of
    // scope.
    FSemios.RemoveSemioChangeListener(&listener);
}

TEST_F(CustomTranslationsTest, ExportedFileImportsOnlyInItsLanguage)
{
    const QString file = FDir.path() + u"/custom.txt"_s;
    TfrmCustomTranslations form(FSemios);
    Prepare(form);
    form.ChooseExportFile = [&] { return file; };
    form.ExportTranslations();
    TFastKeyValuesSS written;
    written.LoadFromFile(file);
    // The export stores the current language under "_target_", the key by which an import decides
    // whether the file fits.
    EXPECT_EQ(written.GetValues(u"_target_"_s), GetCurrentLanguage());
    EXPECT_EQ(written.GetValues(u"_type_"_s), u"customtranslation");

    // Another language's file is refused before anything changes.
    TFastKeyValuesSS dutch;
    dutch.SetValues(u"_target_"_s, u"xx"_s);
    dutch.SetValues(u"animals\\cat.png"_s, u"Poes"_s);
    dutch.SaveToFile(FDir.path() + u"/xx.txt"_s);
    form.ChooseImportFile = [&]() -> QString { return FDir.path() + u"/xx.txt"_s; };
    EXPECT_THROW(form.ImportTranslations(), Exception);

    // A file of this language is merged after the question.
    dutch.SetValues(u"_target_"_s, GetCurrentLanguage());
    dutch.SaveToFile(FDir.path() + u"/xx.txt"_s);
    // Answers the question by pressing Yes. The runner works through its scope, so it is created
    // before the import and lives until the test ends.
    TScopedDialogRunner runner(ScriptedDialogRunner(
        [](QDialog& dialog) { dialog.findChild<QPushButton*>(u"Yes"_s)->click(); }));
    form.ImportTranslations();
    EXPECT_EQ(FSemios.CustomTranslations.GetValues(u"animals\\cat.png"_s), u"Poes");
    // Merging keeps what was there: Rex for the dog stays, and Poes for the cat makes the second
    // row.
    EXPECT_EQ(form.List()->topLevelItemCount(), 2);
}

TEST_F(CustomTranslationsTest, SendingWithoutMailConfiguredSendsNothing)
{
    TfrmCustomTranslations form(FSemios);
    // Points the attachment into the temporary folder, where the last check looks for it.
    form.AttachmentFolder = FDir.path() + u"/Temp"_s;
    TScopedDialogRunner runner(ScriptedDialogRunner([](QDialog& dialog) {
        auto* send = dialog.findChild<QPushButton*>(u"btnSend"_s);
        // A failed ASSERT leaves only this lambda, not the test, but it does prevent the null
        // button from being used on the next line.
        ASSERT_NE(send, nullptr);
        EXPECT_FALSE(send->isEnabled());
    }));
    form.SendTranslations();
    // With the send button disabled, the dialog ends without sending, and no attachment file may
    // be left in the folder.
    EXPECT_FALSE(
        QFile::exists(FDir.path() + u"/Temp/translation_"_s + GetCurrentLanguage() + u".txt"_s));
}
