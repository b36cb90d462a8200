/*
 * Edits a translation project: texts for semio file names, held next to the catalogue's own names
 * for the same files. A project is started by NewProject or LoadTranslation; rows are then read
 * and stored by semio index, searched with the Next methods and written by SaveTranslation or
 * SaveCopy, both through Prepare. Target returns the file name itself when the catalogue has no
 * translation, and the counts, the searches and the shown texts rely on that comparison. The
 * counts and the lookup table are worked out on first request and reset when a project is opened.
 */
#include "source/symbols/UTranslationEditor.h"

#include "platform/base/UException.h"
#include "platform/i18n/Gettext.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/UFileLookup.h"
#include "source/symbols/USemios.h"
#include "source/symbols/UTranslationLogic.h"
#include "source/symbols/UTranslationProject.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// Shares the key space with the semio file names, which is why TranslatedInProject takes one off
// the count.
const QString KeyTarget = QStringLiteral("_target_");

} // namespace

TTranslationEditor::TTranslationEditor(TTranslationEditorContext context)
    : FContext(std::move(context))
{ }

void TTranslationEditor::NewProject(const QString& fileName, const QString& targetLanguage)
{
    FProject.Clear();
    FFileName = fileName;
    FTargetLanguage = targetLanguage;
    FProject.SetValues(KeyTarget, targetLanguage);
    FTranslatable = -1;
    FTranslatedAlreadyInPoFile = -1;
    FLookupBuilt = false;
}

bool TTranslationEditor::LoadTranslation(const QString& fileName)
{
    FTranslatable = -1;
    FTranslatedAlreadyInPoFile = -1;
    FLookupBuilt = false;
    // Cleared before the file is looked for, so a false result leaves an empty project.
    FProject.Clear();
    if (!QFileInfo::exists(fileName))
        return false;
    FFileName = fileName;
    FProject.LoadFromFile(fileName);
    FTargetLanguage = FProject.GetValues(KeyTarget);
    return true;
}

void TTranslationEditor::Prepare(TCleanupOnSave cleanup, const QDate& today)
{
    if (cleanup != cosDoNothing && FContext.Semios) {
        for (int i = 0; i < Count(); ++i) {
            const TSemio& semio = (*FContext.Semios)[i];
            if (!semio.PoFileTranslation)
                continue;
            const QString fileName = semio.FileName;
            const QString present = Target(fileName);
            const QString own = FProject.GetValues(fileName);
            // Adding copies a catalogue name only where the project has none; removing blanks a
            // project text only when it equals the catalogue's. With catalogue name "maison", an
            // own text "villa" survives both.
            if (cleanup == cosAddPoTranslations && own.isEmpty() && present != fileName)
                FProject.SetValues(fileName, present);
            else if (cleanup == cosRemovePoTranslations && !own.isEmpty() && own == present)
                FProject.SetValues(fileName, QString());
        }
    }
    PrepareTranslationFile(FProject, QString::fromLatin1(TranslationFileType), FTargetLanguage,
        today, FContext.ProgramVersion);
}

void TTranslationEditor::SaveTranslation(
    const QString& fileName, TCleanupOnSave cleanup, const QDate& today)
{
    Prepare(cleanup, today);
    FProject.SaveToFile(fileName);
    FFileName = fileName;
}

void TTranslationEditor::SaveCopy(
    const QString& fileName, TCleanupOnSave cleanup, const QDate& today)
{
    // Prepare changes the open project as well as the copy; only FFileName stays with the earlier
    // file.
    Prepare(cleanup, today);
    FProject.SaveToFile(fileName);
}

bool TTranslationEditor::MergeTranslation(const QString& fileName)
{
    FTranslatable = -1;
    FTranslatedAlreadyInPoFile = -1;
    if (!QFileInfo::exists(fileName))
        return false;
    const TFastKeyValuesSS other = LoadTranslationFileFor(fileName, FTargetLanguage);
    MergeTranslationProject(FProject, other);
    return true;
}

void TTranslationEditor::SetReferenceLanguage(const QString& language)
{
    if (language == FReferenceLanguage)
        return;
    FReferenceLanguage = language;
    FLookupTranslations.Clear();
    FLookupBuilt = false;
}

int TTranslationEditor::Count() const
{
    return FContext.Semios ? FContext.Semios->Count() : 0;
}

QString TTranslationEditor::FileNameOf(int index) const
{
    return (*FContext.Semios)[index].FileName;
}

QString TTranslationEditor::Target(const QString& fileName) const
{
    return FContext.CatalogueName ? FContext.CatalogueName(FTargetLanguage, fileName) : fileName;
}

int TTranslationEditor::Translatable()
{
    if (FTranslatable < 0) {
        FTranslatable = 0;
        FTranslatedAlreadyInPoFile = 0;
        for (int i = 0; i < Count(); ++i) {
            const TSemio& semio = (*FContext.Semios)[i];
            if (!semio.PoFileTranslation)
                continue;
            ++FTranslatable;
            if (Target(semio.FileName) != semio.FileName)
                ++FTranslatedAlreadyInPoFile;
        }
    }
    return FTranslatable;
}

int TTranslationEditor::TranslatedAlreadyInPoFile()
{
    (void)Translatable();
    return FTranslatedAlreadyInPoFile;
}

int TTranslationEditor::TranslatedInProject() const
{
    return std::max(0, FProject.Count() - 1);
}

QString TTranslationEditor::ReferenceOf(int index) const
{
    const QString fileName = FileNameOf(index);
    const QString reference
        = FContext.CatalogueName ? FContext.CatalogueName(FReferenceLanguage, fileName) : fileName;
    return reference == fileName ? QString() : reference;
}

TShownTranslation TTranslationEditor::TranslationOf(int index) const
{
    const QString fileName = FileNameOf(index);
    const QString present = Target(fileName);
    const QString own = FProject.GetValues(fileName);
    // With catalogue name "maison", an empty or equal own text gives "maison" read-only, while
    // "villa" gives "villa" editable. Without a catalogue name the own text is editable, even when
    // empty.
    if (present != fileName && (own.isEmpty() || own == present))
        return { present, true };
    return { own, false };
}

void TTranslationEditor::StoreTranslation(int index, const QString& text)
{
    if (index < 0 || index >= Count())
        return;
    const QString fileName = FileNameOf(index);
    // The catalogue's own name shown read-only is no translation of the project.
    if (FProject.IndexOfKey(fileName) < 0 && text.isEmpty())
        return;
    if (TranslationOf(index).ReadOnly && text == Target(fileName))
        return;
    // Reached with an empty text too when the key exists, so a translation can be cleared.
    FProject.SetValues(fileName, text);
}

bool TTranslationEditor::InSets(int index, std::int32_t setMask)
{
    // The numbers are fetched and sorted only when the mask changes, since the Next methods ask
    // this for one row after another.
    if (setMask != FLastSelectedSets) {
        FLastSelectedSets = setMask;
        FSelectedSetsIds = setMask != 0 && FContext.SetIds ? FContext.SetIds(setMask)
                                                           : std::vector<std::int32_t>();
        std::sort(FSelectedSetsIds.begin(), FSelectedSetsIds.end());
    }
    // No numbers means no restriction: this holds for mask 0, and also when the chosen sets yield
    // nothing.
    if (FSelectedSetsIds.empty())
        return true;
    return std::binary_search(
        FSelectedSetsIds.begin(), FSelectedSetsIds.end(), (*FContext.Semios)[index].Id);
}

int TTranslationEditor::NextUntranslated(int from, std::int32_t setMask)
{
    // Starts after from, so passing -1 searches from the first row. The search does not wrap
    // round.
    for (int i = std::max(0, from + 1); i < Count(); ++i) {
        const QString fileName = FileNameOf(i);
        if (!FProject.GetValues(fileName).isEmpty() || Target(fileName) != fileName)
            continue;
        if (InSets(i, setMask))
            return i;
    }
    return -1;
}

int TTranslationEditor::NextTranslated(int from, std::int32_t setMask)
{
    // Looks for a key in the project, not a catalogue name, so rows shown read-only from the
    // catalogue alone are passed over.
    for (int i = std::max(0, from + 1); i < Count(); ++i)
        if (FProject.IndexOfKey(FileNameOf(i)) >= 0 && InSets(i, setMask))
            return i;
    return -1;
}

int TTranslationEditor::LastCatalogueIndex() const
{
    for (int i = Count() - 1; i >= 0; --i)
        if ((*FContext.Semios)[i].PoFileTranslation)
            return i;
    // 0 also when no semio qualifies, so the result alone does not tell that case from the first
    // row.
    return 0;
}

QString TTranslationEditor::LookupTranslation(const QString& referenceText)
{
    if (!FLookupBuilt) {
        FLookupBuilt = true;
        FLookupTranslations.Clear();
        for (int i = 0; i < Count(); ++i) {
            const QString fileName = FileNameOf(i);
            const QString target = Target(fileName);
            const QString reference = FContext.CatalogueName
                ? FContext.CatalogueName(FReferenceLanguage, fileName)
                : fileName;
            if (target.isEmpty() || reference.isEmpty() || target == fileName
                || reference == fileName)
                continue;
            const QString present = FLookupTranslations.GetValues(reference);
            // Several files can share one reference text: targets "maison" and "villa" become
            // "maison, villa". A target already found inside the joined text, whatever its case,
            // is not added again.
            if (present.isEmpty())
                FLookupTranslations.SetValues(reference, target);
            else if (!present.contains(target, Qt::CaseInsensitive))
                FLookupTranslations.SetValues(reference, present + QStringLiteral(", ") + target);
        }
    }
    return FLookupTranslations.GetValues(referenceText);
}

QString TTranslationEditor::FileNameText(int index) const
{
    QString text = QFileInfo(StoredNameToPath(FileNameOf(index))).completeBaseName();
    // Drops a number at the end, so "house 12.png" gives "house"; a name of digits only ends up
    // empty.
    while (!text.isEmpty() && (text.back().isDigit() || text.back() == u' '))
        text.chop(1);
    return text;
}

QStringList TTranslationEditor::PoFileLines(bool useNewTranslation) const
{
    return CreatePoFileLines(
        *FContext.Semios, [this](const QString& fileName) { return Target(fileName); }, FProject,
        useNewTranslation);
}

int TTranslationEditor::ApplyWordList(const QStringList& lines, const QString& pattern)
{
    int named = 0;
    for (const auto& [picture, text] : WordListTranslations(ParseSymbolSetWordList(lines))) {
        // The pattern turns the list's picture into the file name used as key. An existing text is
        // replaced, and the count covers entries stored, whether or not a semio has that name.
        FProject.SetValues(Delphi::Format(pattern, { picture }), text.trimmed());
        ++named;
    }
    return named;
}
