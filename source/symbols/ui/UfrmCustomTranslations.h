#pragma once

// The custom translations window: the user's own titles of library semios in the program's
// current language (TSemios::CustomTranslations), listed with the catalogue's name; rows can
// be deleted (the semio gets its catalogue name back), and the table exported, imported and
// mailed to the maker as a translation file.

#include <QDialog>

#include <functional>

class QLabel;
class QMenu;
class QPushButton;
class QTreeWidget;
class TSemios;

class TfrmCustomTranslations : public QDialog
{
public:
    TfrmCustomTranslations(TSemios& semios, QWidget* parent = nullptr);

    // Rebuilds the list.
    void FillList();
    void DeleteSelected();
    void ExportTranslations();
    void ImportTranslations();
    void SendTranslations();

    // Replaceable for tests; the defaults are the program's.
    // The catalogue's name of a stored file name; the name itself when it has none.
    std::function<QString(const QString&)> CatalogueName;
    std::function<QString()> ChooseImportFile;
    std::function<QString()> ChooseExportFile;
    // Stores unsaved custom translations (the controller's); called when the window shows.
    std::function<void()> StoreUnsavedCustomTranslations;
    // The folder the mailed attachment is written to.
    QString AttachmentFolder;

    [[nodiscard]] QTreeWidget* List() const { return lvTranslations; }
    [[nodiscard]] QLabel* InfoLabel() const { return lblCustomTranslationsInfo; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    [[nodiscard]] QString LanguageName() const;

    TSemios& FSemios;
    QString FNotYetTranslatedString;
    QLabel* lblCustomTranslationsInfo;
    QTreeWidget* lvTranslations;
    QMenu* pmTranslations;
};
