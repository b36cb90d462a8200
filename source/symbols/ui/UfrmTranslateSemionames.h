#pragma once

// The translation project editor: a volunteer translates the names of the library semios into
// one language, semio by semio, with the picture, the name in a reference language and the
// present translation (UTranslationEditor.h). Projects are saved as files and mailed to the
// maker. With the switch develop the maker's tools show: merging projects, looking names up
// through the reference language, machine translation of everything, symbol-set word lists,
// the language's catalogue file and the plan of translation batches.

#include "source/symbols/UTranslationEditor.h"

#include <QDialog>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The start dialog: start a new project, load one, or cancel.
enum class TTranslationStart
{
    Cancel,
    NewProject,
    LoadProject
};
[[nodiscard]] TTranslationStart AskTranslationStart(QWidget* parent);

class TfrmTranslateSemionames : public QDialog
{
public:
    // languages: the codes of the semio name catalogues.
    TfrmTranslateSemionames(TTranslationEditorContext context, const QStringList& languages,
        bool developer, QWidget* parent = nullptr);

    // What showing the window does: the start dialog, then a new or loaded project; false when
    // the window is to close (cancelled, no language).
    bool StartProject();
    // Shows the semio at the index (-1 only stores the edit in progress).
    void SetCurrentIndex(int value);
    [[nodiscard]] int CurrentIndex() const { return FCurrentIndex; }

    void First();
    void Previous();
    void Next();
    void Last();
    void NextUntranslated();
    void NextTranslated();
    // Machine translation of the present semio's reference (or of its Dutch file name).
    void TranslateReference(bool microsoft);
    void Reload();
    void Save();
    void Send();
    // Developer tools.
    void Merge();
    void LookupTranslations();
    void TranslateAll();
    void TranslateDutchFileName();
    void ApplyWordList(const QString& pattern);
    void CreatePoFile();
    void CreateTranslationSchedule();
    // Every known translation of the dumped symbol sets into DumpFile.
    void CreateMyMemoryDump();

    // The checked symbol sets as a mask; writing checks the sets of the mask.
    [[nodiscard]] std::int32_t SelectedSets() const;
    void SetSelectedSets(std::int32_t value);

    // Replaceable for tests; the defaults are the program's dialogs and services.
    std::function<TTranslationStart()> ChooseStart;
    std::function<QString()> ChooseLanguage; // a code, or empty
    std::function<QString(const QString& caption)> ChooseSaveFile;
    std::function<QString(const QString& caption)> ChooseOpenFile;
    std::function<void(const QString&)> Message;
    std::function<bool(const QString&)> Ask;
    // Machine translation: true with the result, false with the service's message.
    std::function<bool(bool microsoft, const QString& text, const QString& from, const QString& to,
        QString& result)>
        MachineTranslate;
    std::function<QString()> AskBatchSize;
    // Where the catalogue file of the target language goes, the batch list and mail.
    QString LocaleDir;
    QString BatchFile;
    QString DumpFile;
    // Scheme and host of the maker's site, for the picture addresses of the dump.
    QString SiteUrl = QStringLiteral("https://www.ordanix.org");
    std::function<void(const QString& attachment)> SendProject;

    [[nodiscard]] TTranslationEditor& Editor() { return FEditor; }
    [[nodiscard]] QLineEdit* TranslationEdit() const { return edtTranslation; }
    [[nodiscard]] QLineEdit* ReferenceEdit() const { return edtReference; }
    [[nodiscard]] QLabel* SemioNameLabel() const { return lblSemioname; }
    [[nodiscard]] QComboBox* ReferenceBox() const { return cmbReference; }
    [[nodiscard]] QListWidget* SymbolSets() const { return lbSymbolSets; }
    [[nodiscard]] TCleanupOnSave Cleanup() const;
    void SetCleanup(TCleanupOnSave cleanup);
    [[nodiscard]] QCheckBox* FilenameIsDutch() const { return chkFilenameIsDutch; }
    [[nodiscard]] QCheckBox* UseNewTranslation() const { return chkUseNewTranslation; }
    [[nodiscard]] QLabel* TotalLabel() const { return lblTotal; }
    [[nodiscard]] QLabel* TranslatedLabel() const { return lblTotalTranslated; }
    [[nodiscard]] QLabel* PoFileLabel() const { return Label3; }
    [[nodiscard]] QLabel* ErrorLabel() const { return lblErrorPreviewImage; }
    [[nodiscard]] QPushButton* CreatePoFileButton() const { return btnCreatePoFile; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void StoreEdit();
    void ShowPicture(int index);
    void UpdateCaption();
    bool SaveTranslation(const QString& fileName);
    [[nodiscard]] QString LanguageName(const QString& code) const;

    TTranslationEditor FEditor;
    QStringList FLanguageCodes;
    int FCurrentIndex = -1;
    bool FInSetCurrentIndex = false;
    bool FStarted = false;
    QComboBox* cmbReference;
    QLabel* Image1;
    QLabel* lblErrorPreviewImage;
    QLabel* lblSemioname;
    QLineEdit* edtReference;
    QLineEdit* edtTranslation;
    QLineEdit* edtIndex;
    QPushButton* btnFirst;
    QPushButton* btnPrevious;
    QPushButton* btnNext;
    QPushButton* btnLast;
    QLabel* lblTotal;
    QLabel* lblTotalTranslated;
    QLabel* Label3;
    QListWidget* lbSymbolSets;
    QCheckBox* chkFilenameIsDutch;
    QCheckBox* chkUseNewTranslation;
    QButtonGroup* rgCleanup;
    QPushButton* btnCreatePoFile;
};

// Opens the editor modally on the loaded library and the catalogues beside the program.
void ShowTranslateSemionamesWindow(QWidget* parent = nullptr);
