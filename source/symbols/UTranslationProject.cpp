/*
 * Stamps, reads, lists and merges tables that map stored file names to the user's own names. The
 * reserved keys sit in the same table as the names, so code that lists entries has to skip them.
 * An import passes through LoadTranslationFileFor, which checks the language before the table is
 * touched, whereas MergeTranslationProject leaves that check to its caller.
 */
#include "source/symbols/UTranslationProject.h"

#include "platform/base/UException.h"
#include "platform/i18n/Gettext.h"
#include "source/foundation/UDelphi.h"

#include <QFileInfo>
#include <QLocale>

namespace {

const QString KeyType = QStringLiteral("_type_");
const QString KeyTarget = QStringLiteral("_target_");
const QString KeyDate = QStringLiteral("_date_");
const QString KeyVersion = QStringLiteral("_version_");

} // namespace

bool IsReservedTranslationKey(const QString& key)
{
    return key == KeyTarget || key == KeyType || key == KeyDate || key == KeyVersion;
}

void PrepareTranslationFile(TFastKeyValuesSS& table, const QString& type, const QString& language,
    const QDate& today, const QString& version)
{
    table.SetValues(KeyType, type);
    table.SetValues(KeyTarget, language);
    // The date follows the current default locale, so its form differs between machines.
    table.SetValues(KeyDate, QLocale().toString(today, QLocale::ShortFormat));
    table.SetValues(KeyVersion, version.isEmpty() ? QStringLiteral("unknown") : version);
}

TFastKeyValuesSS LoadTranslationFileFor(const QString& fileName, const QString& language)
{
    TFastKeyValuesSS file;
    file.LoadFromFile(fileName);
    if (file.GetValues(KeyTarget).compare(language, Qt::CaseInsensitive) != 0)
        throw Exception(Delphi::Format(
            _("File \"%s\" is not a Translation Project File for this language"), { fileName }));
    return file;
}

std::vector<TCustomTranslationRow> CustomTranslationRows(TFastKeyValuesSS& table,
    const std::function<QString(const QString&)>& catalogueName, bool& changed)
{
    std::vector<TCustomTranslationRow> rows;
    const QString notYet = _("<not yet translated>");
    for (int i = 0; i < table.Count(); ++i) {
        const QString key = table.GetKeyOfIndex(i);
        const QString title = table.GetValueOfIndex(i);
        if (IsReservedTranslationKey(key) || title.isEmpty())
            continue;
        QString name = catalogueName ? catalogueName(key) : key;
        // A name equal to the key means the catalogue has none. The placeholder is put in before
        // the comparison below, so a title that merely repeats the placeholder is emptied too.
        if (name == key)
            name = notYet;
        if (title == name) {
            // The flag is only ever raised here, never cleared, so the caller must set it to false
            // before the call.
            table.SetValueOfIndex(i, QString());
            changed = true;
            continue;
        }
        rows.push_back({ key, name, title });
    }
    return rows;
}

void ImportCustomTranslations(
    TFastKeyValuesSS& table, const QString& fileName, const QString& language)
{
    // A missing file is no error and leaves the table as it was. A file of another language raises
    // before the merge, so the table stays whole then too.
    if (!QFileInfo::exists(fileName))
        return;
    const TFastKeyValuesSS file = LoadTranslationFileFor(fileName, language);
    table.Merge(file, { moAdd, moUpdate });
}

void MergeTranslationProject(TFastKeyValuesSS& project, const TFastKeyValuesSS& other)
{
    // Reserved keys take part like any other, so the project's own non-empty ones stay. The index
    // is looked up afresh for each key because adding entries can shift positions.
    for (int i = 0; i < other.Count(); ++i) {
        const QString key = other.GetKeyOfIndex(i);
        const int index = project.IndexOfKey(key);
        if (index < 0)
            project.SetValues(key, other.GetValueOfIndex(i));
        else if (project.GetValueOfIndex(index).isEmpty())
            project.SetValueOfIndex(index, other.GetValueOfIndex(i));
    }
}
