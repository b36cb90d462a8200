/*
 * Drives the editor of translation projects through a small set of semios and a stand-alone
 * context. For a file name the editor weighs two sources: the catalogue, reached through a
 * callback, and the project that StoreTranslation fills and SaveTranslation writes as key=value
 * lines. Semios are addressed by their index, 0 to 5 for those of the catalogue file and 6 for the
 * custom one. A project needs NewProject or LoadTranslation first, as that gives it the target
 * language against which names are looked up and merges are checked.
 */
#include "source/symbols/UTranslationEditor.h"

#include "platform/base/UException.h"
#include "source/foundation/UTextFiles.h"
#include "source/symbols/USemios.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <map>

using namespace Qt::StringLiterals;

namespace {

// Six semios read from the catalogue file (numbers 10 to 15; 10 and 11 in set 1, the others
// in set 2) and one custom semio. The German catalogue names dog.png and cat.png, the English
// one every file by its bare name.
class TranslationEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* files[] = { "dog.png", "cat.png", "cow.png", "hen.png", "pig.png", "fox.png" };
        // Index, number and file name run in step: index 2 is number 12, cow.png. The fourth
        // argument marks a semio as coming from the catalogue file, and the custom semio below
        // passes false.
        for (int i = 0; i < 6; ++i)
            FSemios.AddSemio(10 + i, QString(), QString::fromLatin1(files[i]), true, 0);
        FSemios.AddSemio(3000000, u"own"_s, u"own.png"_s, false, 0);
        FContext.Semios = &FSemios;
        // Returning the file name unchanged means that the catalogue has no translation. German is
        // read at each call, so a test can still add names after SetUp.
        FContext.CatalogueName = [this](const QString& language, const QString& fileName) {
            if (language == u"en")
                return fileName.chopped(4);
            const auto it = German.find(fileName);
            return language == u"de" && it != German.end() ? it->second : fileName;
        };
        // The mask can join both sets; any other flag, such as 4, gives an empty list.
        FContext.SetIds = [](std::int32_t mask) {
            std::vector<std::int32_t> ids;
            if (mask & 1)
                ids.insert(ids.end(), { 10, 11 });
            if (mask & 2)
                ids.insert(ids.end(), { 12, 13, 14, 15 });
            return ids;
        };
        FContext.ProgramVersion = u"1.2.3.4"_s;
    }
    QString Path(const QString& name) const { return FDir.path() + u'/' + name; }
    QStringList FileLines(const QString& name) const { return ReadTextFileLines(Path(name)); }

    // Only indexes 0 and 1 are translated by the catalogue; the tests count on the others having
    // no German name.
    std::map<QString, QString> German { { u"dog.png"_s, u"Hund"_s }, { u"cat.png"_s, u"Katze"_s } };
    QTemporaryDir FDir;
    TSemios FSemios;
    TTranslationEditorContext FContext;
};

} // namespace

TEST_F(TranslationEditorTest, ANewProjectSavedAtOnceHoldsTheReservedKeysOnly)
{
    TTranslationEditor editor(FContext);
    editor.NewProject(Path(u"de.txt"_s), u"de"_s);
    editor.SaveTranslation(editor.FileName(), cosRemovePoTranslations, QDate(2026, 3, 4));
    const QStringList lines = FileLines(u"de.txt"_s);
    ASSERT_EQ(lines.size(), 4);
    // Only the key is compared, which keeps the test free of the format in which the date is
    // written.
    EXPECT_TRUE(lines[0].startsWith(u"_date_="_s));
    EXPECT_EQ(lines.mid(1),
        QStringList({ u"_target_=de"_s, u"_type_=translationfile"_s, u"_version_=1.2.3.4"_s }));

    TTranslationEditor loaded(FContext);
    EXPECT_TRUE(loaded.LoadTranslation(Path(u"de.txt"_s)));
    EXPECT_EQ(loaded.TargetLanguage(), u"de");
    // A missing file is reported by false, not by an exception, and leaves an empty project
    // instead of the one loaded before.
    EXPECT_FALSE(loaded.LoadTranslation(Path(u"missing.txt"_s)));
    EXPECT_EQ(loaded.Project().Count(), 0);
}

TEST_F(TranslationEditorTest, WhatTheTranslationEditShows)
{
    TTranslationEditor editor(FContext);
    editor.NewProject(Path(u"de.txt"_s), u"de"_s);
    EXPECT_EQ(editor.ReferenceOf(0), u"dog");
    // The catalogue's translation read-only; a different one of the project editable.
    EXPECT_EQ(editor.TranslationOf(0).Text, u"Hund");
    EXPECT_TRUE(editor.TranslationOf(0).ReadOnly);
    editor.StoreTranslation(0, u"Hündchen"_s);
    EXPECT_EQ(editor.TranslationOf(0).Text, u"Hündchen");
    EXPECT_FALSE(editor.TranslationOf(0).ReadOnly);
    // The catalogue callback gives back "cow.png" here, which counts as no translation, so the
    // edit is empty and open for typing.
    EXPECT_EQ(editor.TranslationOf(2).Text, QString());
    EXPECT_FALSE(editor.TranslationOf(2).ReadOnly);

    EXPECT_EQ(editor.Translatable(), 6);
    // Counts dog and cat by the catalogue alone; the project's own word for dog does not lower the
    // number.
    EXPECT_EQ(editor.TranslatedAlreadyInPoFile(), 2);
    EXPECT_EQ(editor.TranslatedInProject(), 1);
    // The custom semio at index 6 comes after this one and is not counted as translatable either.
    EXPECT_EQ(editor.LastCatalogueIndex(), 5);
    EXPECT_EQ(editor.FileNameText(6), u"own");
}

// The three modes differ only in how they treat names the catalogue already has. Katze equals the
// catalogue's name, so it is dropped, kept, or kept and joined by the untouched dog.png=Hund. Kuh
// is written in each mode and the empty entry in none.
TEST_F(TranslationEditorTest, CleanupOnSave)
{
    struct TCase
    {
        TCleanupOnSave Cleanup;
        QStringList Lines;
    };
    const TCase cases[] = {
        { cosRemovePoTranslations, { u"cow.png=Kuh"_s } },
        { cosDoNothing, { u"cat.png=Katze"_s, u"cow.png=Kuh"_s } },
        { cosAddPoTranslations, { u"cat.png=Katze"_s, u"cow.png=Kuh"_s, u"dog.png=Hund"_s } },
    };
    for (const TCase& test : cases) {
        // Each case starts from its own editor, so no case depends on what an earlier save did to
        // the project.
        TTranslationEditor editor(FContext);
        editor.NewProject(Path(u"de.txt"_s), u"de"_s);
        editor.StoreTranslation(1, u"Kätzchen"_s);
        editor.StoreTranslation(1, u"Katze"_s); // changed to the catalogue's name
        editor.StoreTranslation(2, u"Kuh"_s);
        editor.StoreTranslation(3, QString()); // visited, left empty
        editor.SaveTranslation(Path(u"de.txt"_s), test.Cleanup);
        QStringList lines = FileLines(u"de.txt"_s);
        // Drops the reserved keys, which start with an underscore, so that only the translations
        // are compared.
        lines.removeIf([](const QString& line) { return line.startsWith(u'_'); });
        EXPECT_EQ(lines, test.Lines) << int(test.Cleanup);
    }
}

// The search starts after the given index, so -1 includes the first semio, and -1 as the result
// means nothing was found. A mask of 0 searches all semios.
TEST_F(TranslationEditorTest, NavigationFollowsTheCheckedSets)
{
    TTranslationEditor editor(FContext);
    editor.NewProject(Path(u"de.txt"_s), u"de"_s);
    editor.StoreTranslation(2, u"Kuh"_s);
    // dog and cat are named by the catalogue, cow by the project.
    EXPECT_EQ(editor.NextUntranslated(-1, 0), 3);
    EXPECT_EQ(editor.NextUntranslated(3, 0), 4);
    EXPECT_EQ(editor.NextUntranslated(5, 0), 6); // the custom semio too
    EXPECT_EQ(editor.NextUntranslated(-1, 1), -1); // set 1 is done
    EXPECT_EQ(editor.NextUntranslated(-1, 2), 3);
    EXPECT_EQ(editor.NextUntranslated(-1, 4), 3); // a set without numbers filters nothing
    // Only entries of the project count as translated here: dog and cat, named by the catalogue,
    // are passed over.
    EXPECT_EQ(editor.NextTranslated(-1, 0), 2);
    EXPECT_EQ(editor.NextTranslated(2, 0), -1);
    EXPECT_EQ(editor.NextTranslated(-1, 1), -1);
}

// The file's target language decides whether it may be merged. A word already in the project wins,
// so Kuh stays and Rind is ignored, while the empty hen entry takes Huhn.
TEST_F(TranslationEditorTest, MergingFillsOnlyEmptyEntriesOfTheSameLanguage)
{
    TTranslationEditor other(FContext);
    other.NewProject(Path(u"other.txt"_s), u"de"_s);
    other.StoreTranslation(2, u"Rind"_s);
    other.StoreTranslation(3, u"Huhn"_s);
    other.SaveTranslation(other.FileName(), cosDoNothing);
    TTranslationEditor french(FContext);
    french.NewProject(Path(u"fr.txt"_s), u"fr"_s);
    // Holds no translations, but the saved target language is enough for the merge to be refused.
    french.SaveTranslation(french.FileName(), cosDoNothing);

    TTranslationEditor editor(FContext);
    editor.NewProject(Path(u"de.txt"_s), u"de"_s);
    editor.StoreTranslation(2, u"Kuh"_s);
    EXPECT_TRUE(editor.MergeTranslation(Path(u"other.txt"_s)));
    EXPECT_EQ(editor.TranslationOf(2).Text, u"Kuh");
    EXPECT_EQ(editor.TranslationOf(3).Text, u"Huhn");
    EXPECT_THROW(editor.MergeTranslation(Path(u"fr.txt"_s)), Exception);
    EXPECT_FALSE(editor.MergeTranslation(Path(u"missing.txt"_s)));
}

TEST_F(TranslationEditorTest, LookupJoinsDifferentTargetNamesOfOneReferenceName)
{
    FSemios.AddSemio(16, QString(), u"dog2.png"_s, true, 0);
    FSemios.AddSemio(17, QString(), u"dog3.png"_s, true, 0);
    FSemios.AddSemio(18, QString(), u"dog4.png"_s, true, 0);
    German[u"dog2.png"_s] = u"hund"_s; // differs in case only: kept out
    German[u"dog3.png"_s] = u"Köter"_s;
    // Gives the four dog files one reference name, so that one lookup meets several German names.
    // It is replaced before the editor is made from FContext.
    FContext.CatalogueName = [this](const QString& language, const QString& fileName) {
        if (language == u"en")
            return fileName.startsWith(u"dog"_s) ? u"dog"_s : fileName;
        const auto it = German.find(fileName);
        return it != German.end() ? it->second : fileName;
    };
    TTranslationEditor editor(FContext);
    editor.NewProject(Path(u"de.txt"_s), u"de"_s);
    // The first spelling found is kept and the names are joined in index order; dog4.png has no
    // German name and adds nothing.
    EXPECT_EQ(editor.LookupTranslation(u"dog"_s), u"Hund, Köter");
    // With this callback the reference name of the cat is "cat.png", so plain "cat" matches no
    // semio.
    EXPECT_EQ(editor.LookupTranslation(u"cat"_s), QString());
}

TEST_F(TranslationEditorTest, WordListsNameTheirPictures)
{
    TTranslationEditor editor(FContext);
    editor.NewProject(Path(u"es.txt"_s), u"es"_s);
    // The result counts pictures, not pairs: three pairs name the two pictures 12 and 13. The
    // number replaces %d in the pattern to form the key.
    EXPECT_EQ(editor.ApplyWordList({ u"12.png=cat;12.png=kitten"_s, u"13.png=cat"_s },
                  u"ARASAAC Symbol Set\\%d.png"_s),
        2);
    // Words for the same picture are joined with the later one in front.
    EXPECT_EQ(editor.Project().GetValues(u"ARASAAC Symbol Set\\12.png"_s), u"kitten, cat");
    EXPECT_EQ(editor.Project().GetValues(u"ARASAAC Symbol Set\\13.png"_s), u"cat");
}

TEST_F(TranslationEditorTest, PoFileOfTheTarget)
{
    TTranslationEditor editor(FContext);
    editor.NewProject(Path(u"de.txt"_s), u"de"_s);
    editor.StoreTranslation(0, u"Hündchen"_s);
    editor.StoreTranslation(2, u"Kuh"_s);
    // With false the catalogue's name wins, so dog stays Hund and the project only fills the gap
    // at cow; with true the project's Hündchen replaces it.
    const QStringList kept = editor.PoFileLines(false);
    EXPECT_TRUE(kept.contains(u"msgstr \"Hund\""_s));
    EXPECT_TRUE(kept.contains(u"msgstr \"Kuh\""_s));
    EXPECT_FALSE(kept.contains(u"msgid \"own.png\""_s)); // not from the catalogue file
    EXPECT_TRUE(editor.PoFileLines(true).contains(u"msgstr \"Hündchen\""_s));
}
