#pragma once

// What the translation project editor works on: a project (the volunteer's own names of the
// library semios in one language, UTranslationProject.h), the semio catalogue walked by index,
// and the name catalogues of the reference and the target language. The editor window shows
// one semio at a time; this class decides what it shows, where the navigation goes, what a
// save writes and what the maker's tools fill in.

#include "source/foundation/UFastKeysSS.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

class TSemios;

enum TCleanupOnSave
{
    cosDoNothing,
    cosAddPoTranslations,
    cosRemovePoTranslations
};

struct TTranslationEditorContext
{
    const TSemios* Semios = nullptr;
    // The name catalogue's name of a stored file name in a language; the file name itself when
    // the catalogue has none.
    std::function<QString(const QString& language, const QString& fileName)> CatalogueName;
    // The numbers of the symbol sets of a mask (their union).
    std::function<std::vector<std::int32_t>(std::int32_t mask)> SetIds;
    // "%d.%d.%d.%d", or empty when the program file has none ("unknown" is written).
    QString ProgramVersion;
};

// What the translation edit shows for a semio.
struct TShownTranslation
{
    QString Text;
    bool ReadOnly = false; // the target catalogue's own translation
};

class TTranslationEditor
{
public:
    explicit TTranslationEditor(TTranslationEditorContext context);

    // A new, empty project for the language, to be written to the file at the first save.
    void NewProject(const QString& fileName, const QString& targetLanguage);
    // Reads the project; false (the project emptied) when the file does not exist.
    bool LoadTranslation(const QString& fileName);
    // Cleans up as asked, sets the reserved keys and writes the project; the file becomes the
    // project's file. Raises EFileError when it cannot be written.
    void SaveTranslation(
        const QString& fileName, TCleanupOnSave cleanup, const QDate& today = QDate::currentDate());
    // Writes a copy of the project (as SaveTranslation) without changing the project's file.
    void SaveCopy(
        const QString& fileName, TCleanupOnSave cleanup, const QDate& today = QDate::currentDate());
    // Copies the translations of another project of the same language to absent or empty
    // entries. Raises Exception for a file of another language; false when it is missing.
    bool MergeTranslation(const QString& fileName);

    [[nodiscard]] const QString& FileName() const { return FFileName; }
    [[nodiscard]] const QString& TargetLanguage() const { return FTargetLanguage; }
    [[nodiscard]] const TFastKeyValuesSS& Project() const { return FProject; }
    [[nodiscard]] const QString& ReferenceLanguage() const { return FReferenceLanguage; }
    // Another reference language drops the lookup table.
    void SetReferenceLanguage(const QString& language);

    [[nodiscard]] const TSemios& Semios() const { return *FContext.Semios; }
    [[nodiscard]] const TTranslationEditorContext& Context() const { return FContext; }
    [[nodiscard]] int Count() const;
    [[nodiscard]] QString FileNameOf(int index) const;
    // The semios read from the catalogue file, and how many of them the target catalogue
    // already names (counted once after a load or merge).
    [[nodiscard]] int Translatable();
    [[nodiscard]] int TranslatedAlreadyInPoFile();
    // The project's entries less the target key.
    [[nodiscard]] int TranslatedInProject() const;

    // The reference catalogue's name, or empty when it has none.
    [[nodiscard]] QString ReferenceOf(int index) const;
    // The target catalogue's name read-only, unless the project holds another non-empty one.
    [[nodiscard]] TShownTranslation TranslationOf(int index) const;
    // Stores the edit's text for the semio (an empty text is not written).
    void StoreTranslation(int index, const QString& text);

    // From the index after from: the first semio without a non-empty project translation
    // that the target catalogue does not name either (Untranslated), or the first one with a
    // project entry (Translated), among the numbers of the checked sets (any semio when the
    // mask is 0 or its sets hold no numbers); -1 when there is none.
    [[nodiscard]] int NextUntranslated(int from, std::int32_t setMask);
    [[nodiscard]] int NextTranslated(int from, std::int32_t setMask);
    // The highest index of a semio read from the catalogue file; 0 when there is none.
    [[nodiscard]] int LastCatalogueIndex() const;

    // The target names of semios whose reference name is the text (several joined by ", ").
    [[nodiscard]] QString LookupTranslation(const QString& referenceText);
    // The bare file name (no folders, no extension) without blanks and digits at its end.
    [[nodiscard]] QString FileNameText(int index) const;
    // The catalogue file of the target language: every semio read from the catalogue file
    // with the catalogue's or the project's translation.
    [[nodiscard]] QStringList PoFileLines(bool useNewTranslation) const;
    // Fills the project from a symbol-set word list: the picture names are formatted from the
    // pattern with each number ("ARASAAC Symbol Set\\%d.png"). Returns the pictures named.
    int ApplyWordList(const QStringList& lines, const QString& pattern);

private:
    [[nodiscard]] bool InSets(int index, std::int32_t setMask);
    [[nodiscard]] QString Target(const QString& fileName) const;
    void Prepare(TCleanupOnSave cleanup, const QDate& today);

    TTranslationEditorContext FContext;
    TFastKeyValuesSS FProject;
    QString FFileName;
    QString FTargetLanguage;
    QString FReferenceLanguage = QStringLiteral("en");
    int FTranslatable = -1;
    int FTranslatedAlreadyInPoFile = -1;
    std::int32_t FLastSelectedSets = 0;
    std::vector<std::int32_t> FSelectedSetsIds; // sorted
    TFastKeyValuesSS FLookupTranslations;
    bool FLookupBuilt = false;
};
