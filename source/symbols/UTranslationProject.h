#pragma once

// Translation project files: the user's own names of semios per stored file name, as a
// key/value table (TFastKeyValuesSS: one "key=value" line per entry with a value, sorted by
// key, UTF-8 with a byte-order mark). The reserved keys say what a file is:
//   _type_     "translationfile" (a translation project) or "customtranslation" (the
//              custom translations of the semio browser)
//   _target_   the language code of the names
//   _date_     the date of the last save (short date format)
//   _version_  the program's version "%d.%d.%d.%d", or "unknown"
// The custom translations (TSemios::CustomTranslations) are kept and exchanged in the same
// form.

#include "source/foundation/UFastKeysSS.h"

#include <QDate>
#include <QString>

#include <functional>
#include <vector>

inline constexpr const char* TranslationFileType = "translationfile";
inline constexpr const char* CustomTranslationType = "customtranslation";

[[nodiscard]] bool IsReservedTranslationKey(const QString& key);

// Sets the four reserved keys.
void PrepareTranslationFile(TFastKeyValuesSS& table, const QString& type, const QString& language,
    const QDate& today = QDate::currentDate(), const QString& version = QString());

// Reads a file of names; raises Exception "File \"%s\" is not a Translation Project File for
// this language" when its "_target_" is not the language (compared without case).
[[nodiscard]] TFastKeyValuesSS LoadTranslationFileFor(
    const QString& fileName, const QString& language);

// One row of the custom translations window.
struct TCustomTranslationRow
{
    QString FileName;
    QString CatalogueName; // "<not yet translated>" when the catalogue has none
    QString Title;
};

// The rows of the custom translations, in key order. An entry whose title equals the
// catalogue's name is no custom translation: it is emptied and changed set. catalogueName
// gives the file name itself when the catalogue has no name for it.
[[nodiscard]] std::vector<TCustomTranslationRow> CustomTranslationRows(TFastKeyValuesSS& table,
    const std::function<QString(const QString&)>& catalogueName, bool& changed);

// Adds the entries of a file of the language to the table, replacing present ones.
void ImportCustomTranslations(
    TFastKeyValuesSS& table, const QString& fileName, const QString& language);

// Fills the project from another one: absent keys are added, empty entries filled; present
// translations stay.
void MergeTranslationProject(TFastKeyValuesSS& project, const TFastKeyValuesSS& other);
