/*
 * Checks translation projects: tables of picture names and translated titles that also carry
 * reserved keys for date, target language, type and version. The file tests fill a table, let
 * PrepareTranslationFile stamp the reserved keys, save it in a temporary folder, and then read the
 * raw bytes or feed the file to the import. Row listing and merging work on tables in memory, and
 * both change the table passed first.
 */
#include "source/symbols/UTranslationProject.h"

#include "platform/base/UException.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

TEST(TranslationProject, NewProjectHoldsOnlyTheReservedKeys)
{
    QTemporaryDir dir;
    TFastKeyValuesSS project;
    project.SetValues(u"animals\\dog.png"_s, QString()); // typed, then emptied: not written
    PrepareTranslationFile(
        project, QString::fromLatin1(TranslationFileType), u"de"_s, QDate(2026, 12, 13), QString());
    project.SaveToFile(dir.path() + u"/de.txt"_s);
    QFile file(dir.path() + u"/de.txt"_s);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file opens with the UTF-8 byte order mark. The underscore ends the last hex escape,
    // which would otherwise take in any hex digits that follow it.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF_date_="));
    // The empty version argument of PrepareTranslationFile comes out as "unknown", and lines end
    // in CR LF.
    EXPECT_TRUE(
        bytes.contains("\r\n_target_=de\r\n_type_=translationfile\r\n_version_=unknown\r\n"));
    EXPECT_FALSE(bytes.contains("dog"));
}

TEST(TranslationProject, CustomTranslationsExportAndImportOnlyInTheirLanguage)
{
    QTemporaryDir dir;
    TFastKeyValuesSS custom;
    custom.SetValues(u"animals\\dog.png"_s, u"Mijn hond"_s);
    PrepareTranslationFile(custom, QString::fromLatin1(CustomTranslationType), u"nl"_s);
    const QString file = dir.path() + u"/custom.txt"_s;
    custom.SaveToFile(file);

    TFastKeyValuesSS table;
    table.SetValues(u"animals\\dog.png"_s, u"Hond"_s);
    table.SetValues(u"animals\\cat.png"_s, u"Poes"_s);
    try {
        // The file's target is nl, so an import for de must throw and leave the table as it was:
        // the dog is still "Hond" afterwards.
        ImportCustomTranslations(table, file, u"de"_s);
        ADD_FAILURE() << "a Dutch file was taken for German";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(),
            u"File \"%1\" is not a Translation Project File for this language"_s.arg(file));
    }
    EXPECT_EQ(table.GetValues(u"animals\\dog.png"_s), u"Hond");
    ImportCustomTranslations(table, dir.path() + u"/missing.txt"_s, u"nl"_s); // nothing happens
    // Case does not matter in the language: NL matches the file's nl. The import overwrites the
    // dog, leaves the cat, which the file lacks, and brings the reserved _target_ key along.
    ImportCustomTranslations(table, file, u"NL"_s);
    EXPECT_EQ(table.GetValues(u"animals\\dog.png"_s), u"Mijn hond");
    EXPECT_EQ(table.GetValues(u"animals\\cat.png"_s), u"Poes");
    EXPECT_EQ(table.GetValues(u"_target_"_s), u"nl");
}

TEST(TranslationProject, RowsDropTitlesEqualToTheCatalogue)
{
    TFastKeyValuesSS table;
    table.SetValues(u"a.png"_s, u"Apple"_s); // the catalogue says Apple too
    table.SetValues(u"b.png"_s, u"Banana!"_s);
    table.SetValues(u"c.png"_s, u"Cherry"_s); // the catalogue has no name
    table.SetValues(u"_target_"_s, u"en"_s);
    const auto catalogue = [](const QString& key) {
        if (key == u"a.png")
            return u"Apple"_s;
        if (key == u"b.png")
            return u"Banana"_s;
        // Returning the key itself means that the catalogue has no name, so c.png is listed as not
        // yet translated.
        return key;
    };
    bool changed = false;
    const auto rows = CustomTranslationRows(table, catalogue, changed);
    // Two of the four entries remain: a.png repeats the catalogue's name, and _target_ is a
    // reserved key that gives no row.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].FileName, u"b.png");
    EXPECT_EQ(rows[0].CatalogueName, u"Banana");
    EXPECT_EQ(rows[1].CatalogueName, u"<not yet translated>");
    EXPECT_EQ(rows[1].Title, u"Cherry");
    // Listing the rows also edits the table: a.png is taken out, and the flag reports that the
    // table is no longer what it was.
    EXPECT_TRUE(changed);
    EXPECT_TRUE(table.GetValues(u"a.png"_s).isEmpty());
    QStringList lines;
    table.SaveToStrings(lines);
    EXPECT_FALSE(lines.join(u'\n').contains(u"a.png"_s));
}

TEST(TranslationProject, MergeFillsOnlyEmptyEntries)
{
    TFastKeyValuesSS project;
    project.SetValues(u"a.png"_s, u"mine"_s);
    // A key with an empty value counts as unfilled, so it takes the other table's text just as the
    // absent c.png does.
    project.SetValues(u"b.png"_s, QString());
    TFastKeyValuesSS other;
    other.SetValues(u"a.png"_s, u"theirs"_s);
    other.SetValues(u"b.png"_s, u"filled"_s);
    other.SetValues(u"c.png"_s, u"added"_s);
    MergeTranslationProject(project, other);
    EXPECT_EQ(project.GetValues(u"a.png"_s), u"mine");
    EXPECT_EQ(project.GetValues(u"b.png"_s), u"filled");
    EXPECT_EQ(project.GetValues(u"c.png"_s), u"added");
}
