/*
 * Walks the translation window through a whole project: starting, stepping between semios, saving,
 * reloading, machine translation and writing a po file. The fixture replaces the window's choices,
 * messages and questions with callbacks, so no real dialog opens and the texts can be compared
 * afterwards. Three semios and a tiny catalogue give known counts, and files go into a temporary
 * folder that is new for each test. StartProject comes first and must succeed before the other
 * commands are used.
 */
#include "source/symbols/ui/UfrmTranslateSemionames.h"

#include "platform/base/UException.h"
#include "source/foundation/UTextFiles.h"
#include "source/symbols/USemios.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class TranslateWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < 3; ++i)
            FSemios.AddSemio(10 + i, QString(), u"pic%1.png"_s.arg(i), true, 0);
        FContext.Semios = &FSemios;
        // Getting the file name back means there is no translation. English drops the four
        // characters of ".png", so "pic0.png" gives the reference "pic0". German knows pic0 alone,
        // hence 3 semios to translate and 1 translated.
        FContext.CatalogueName = [](const QString& language, const QString& fileName) {
            if (language == u"en")
                return fileName.chopped(4);
            return language == u"de" && fileName == u"pic0.png" ? u"Bild"_s : fileName;
        };
    }
    QString Path(const QString& name) const { return FDir.path() + u'/' + name; }

    // The callbacks hold the fixture's this pointer, so a form must not outlive its test. Save and
    // open use the same path, which lets Reload read what Save wrote. Answer is read at the time
    // of the question, so a test can change it after the form is made.
    std::unique_ptr<TfrmTranslateSemionames> Form(TTranslationStart start)
    {
        auto form = std::make_unique<TfrmTranslateSemionames>(
            FContext, QStringList({ u"de"_s, u"en"_s }), false);
        form->ChooseStart = [start] { return start; };
        form->ChooseLanguage = [] { return u"de"_s; };
        form->ChooseSaveFile = [this](const QString&) { return Path(u"de.txt"_s); };
        form->ChooseOpenFile = [this](const QString&) { return Path(u"de.txt"_s); };
        form->Message = [this](const QString& text) { Messages << text; };
        form->Ask = [this](const QString& question) {
            Questions << question;
            return Answer;
        };
        form->LocaleDir = Path(u"locale"_s);
        return form;
    }

    QTemporaryDir FDir;
    TSemios FSemios;
    TTranslationEditorContext FContext;
    QStringList Messages;
    QStringList Questions;
    bool Answer = true;
};

} // namespace

TEST_F(TranslateWindowTest, CancelOrNoLanguageCloses)
{
    EXPECT_FALSE(Form(TTranslationStart::Cancel)->StartProject());
    EXPECT_TRUE(Messages.isEmpty()); // cancelling says nothing
    auto form = Form(TTranslationStart::NewProject);
    form->ChooseLanguage = [] { return QString(); };
    EXPECT_FALSE(form->StartProject());
    EXPECT_EQ(Messages,
        QStringList({ u"No language selected, or selected file did not contain language"_s }));
    // Nothing has saved de.txt in this test's folder, so loading finds no file.
    auto missing = Form(TTranslationStart::LoadProject);
    EXPECT_FALSE(missing->StartProject());
    EXPECT_EQ(Messages.last(), u"File not found.");
}

TEST_F(TranslateWindowTest, TranslateNavigateSaveAndReload)
{
    auto form = Form(TTranslationStart::NewProject);
    ASSERT_TRUE(form->StartProject());
    EXPECT_EQ(form->windowTitle(), u"Translate Semionames German");
    EXPECT_EQ(form->CurrentIndex(), 0);
    EXPECT_EQ(form->SemioNameLabel()->text(), u"pic0.png");
    EXPECT_EQ(form->ReferenceEdit()->text(), u"pic0");
    EXPECT_EQ(form->TranslationEdit()->text(), u"Bild");
    EXPECT_TRUE(form->TranslationEdit()->isReadOnly());
    EXPECT_EQ(form->TotalLabel()->text(), u"Total Semios that needs translation in po file: 3");
    EXPECT_EQ(form->PoFileLabel()->text(), u"Total Semios that are translated in po file: 1");
    // The picture files are missing: the error text stands in their place.
    EXPECT_TRUE(form->ErrorLabel()->text().startsWith(u"File "_s));

    // Row 0 has "Bild" from the catalogue, so the first row without a translation is 1.
    form->NextUntranslated();
    EXPECT_EQ(form->CurrentIndex(), 1);
    form->TranslationEdit()->setText(u"Eins"_s);
    form->Next();
    EXPECT_EQ(form->CurrentIndex(), 2);
    // Index 2 is the last of three, so the window stays there and reports it instead of wrapping
    // round.
    form->Next();
    EXPECT_EQ(form->CurrentIndex(), 2);
    EXPECT_EQ(Messages, QStringList({ u"Reached last translatable semio"_s }));
    EXPECT_EQ(form->TranslatedLabel()->text(), u"Total Semios translated in this project: 1");
    form->Save();
    EXPECT_EQ(Messages.last(), u"Saved to \"%1\""_s.arg(Path(u"de.txt"_s)));
    EXPECT_TRUE(ReadTextFileLines(Path(u"de.txt"_s)).contains(u"pic1.png=Eins"_s));

    // This edit comes after Save, so de.txt holds "Eins" for pic1 but not "Zwei".
    form->TranslationEdit()->setText(u"Zwei"_s);
    form->Reload();
    EXPECT_EQ(form->CurrentIndex(), 0);
    // Reload went back to row 0, and row 1 counts as translated because of the "Eins" read from
    // the file.
    form->NextTranslated();
    EXPECT_EQ(form->CurrentIndex(), 1);
    EXPECT_EQ(form->TranslationEdit()->text(), u"Eins");

    // Machine translation fills the edit from the reference; a failure raises the service's
    // text and leaves the edit as it was.
    bool works = true;
    // The flag is captured by reference, so changing it below turns the same callback into a
    // failing one. The result parameter carries the translation on success and the error text on
    // failure.
    form->MachineTranslate = [&works](bool, const QString& text, const QString& from,
                                 const QString& to, QString& result) {
        result = works ? text + u':' + from + u'>' + to : u"quota exceeded"_s;
        return works;
    };
    form->TranslateReference(true);
    EXPECT_EQ(form->TranslationEdit()->text(), u"pic1:en>de");
    works = false;
    EXPECT_THROW(form->TranslateReference(false), Exception);
    EXPECT_EQ(form->TranslationEdit()->text(), u"pic1:en>de");
}

TEST_F(TranslateWindowTest, ClosingAsksToSaveAndThePoFileGoesBelowTheLocaleFolder)
{
    // The catalogue's folder must be writable.
    auto readOnly = Form(TTranslationStart::NewProject);
    // The locale folder does not exist yet. The second form is made after mkpath, so its button
    // reflects the new folder.
    ASSERT_TRUE(readOnly->StartProject());
    EXPECT_FALSE(readOnly->CreatePoFileButton()->isEnabled()); // no such folder
    QDir().mkpath(Path(u"locale/de/LC_MESSAGES"_s));
    auto form = Form(TTranslationStart::NewProject);
    ASSERT_TRUE(form->StartProject());
    EXPECT_TRUE(form->CreatePoFileButton()->isEnabled());
    form->SetCurrentIndex(2);
    form->TranslationEdit()->setText(u"Zwei"_s);
    form->CreatePoFile();
    const QStringList po = ReadTextFileLines(Path(u"locale/de/LC_MESSAGES/semionames.po"_s));
    // "Bild" comes from the catalogue and "Zwei" from the edit, so the po file joins both sources.
    EXPECT_TRUE(po.contains(u"msgstr \"Bild\""_s));
    EXPECT_TRUE(po.contains(u"msgstr \"Zwei\""_s));
    // A second one asks before it overwrites.
    Answer = false;
    form->CreatePoFile();
    EXPECT_TRUE(Questions.last().startsWith(u"Are you sure you want to overwrite"_s));

    Answer = true;
    // Writing the po file did not count as saving the project, so closing still asks. The Yes
    // answer writes de.txt through ChooseSaveFile.
    form->close();
    EXPECT_EQ(Questions.last(), u"Do you want to save changes?");
    EXPECT_TRUE(ReadTextFileLines(Path(u"de.txt"_s)).contains(u"pic2.png=Zwei"_s));
}
