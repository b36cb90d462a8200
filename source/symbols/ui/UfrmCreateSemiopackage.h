#pragma once

// The package builder: a maintenance window that finds the pictures of the administrator's
// semio folder that the catalogue file does not list, numbers them for the chosen symbol set,
// lets the maintainer name and categorise them per language and stores the library package
// (USemioPackageBuilder.h).

#include "source/symbols/USemioPackageBuilder.h"

#include <QDialog>

#include <array>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabBar;

class TfrmCreateSemiopackage : public QDialog
{
public:
    TfrmCreateSemiopackage(ISemioSettingStore* store, QString semioListFile, QString semioDir,
        QWidget* parent = nullptr);

    void OpenPackage();
    void ClearPackage();
    void FindNewSemios();
    void SavePackage();
    void SetCategory();
    void RemoveCategory();
    // The name (or the categories) of the current tab copied to every language.
    void CopyNameToAllLanguages();
    void CopyCategoriesToAllLanguages();
    void SelectRow(int row);

    // Replaceable for tests: the input box of "Set Category" / "Remove Category" and messages.
    std::function<bool(const QString& title, const QString& prompt, QString& value)> InputQuery;
    std::function<void(const QString&)> Message;

    [[nodiscard]] TSemioPackageBuilder& Builder() { return FBuilder; }
    [[nodiscard]] QListWidget* List() const { return lbSemios; }
    [[nodiscard]] QComboBox* SymbolSetBox() const { return cmbSymbolSet; }
    [[nodiscard]] QLineEdit* NameEdit() const { return edtName; }
    [[nodiscard]] QLineEdit* CategoriesEdit() const { return edtCategories; }
    [[nodiscard]] QLineEdit* VersionEdit(int part) const
    {
        return FVersionEdits.at(std::size_t(part));
    }
    [[nodiscard]] QLabel* CountLabel() const { return lblCount; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void WriteBack();
    void ShowRow(int row);
    void FillList();
    void UpdateControls();
    void CopyToAllLanguages(QLineEdit* edit);
    [[nodiscard]] QString Language() const;
    [[nodiscard]] QList<int> SelectedRows() const;

    TSemioPackageBuilder FBuilder;
    int FOldItemIndex = -1;
    bool FShownOnce = false;
    QLineEdit* edtBaseSemioList;
    QLineEdit* edtSemioDir;
    QLabel* lblVersion;
    QLabel* lblCount;
    std::array<QLineEdit*, 4> FVersionEdits {};
    QComboBox* cmbSymbolSet;
    QListWidget* lbSemios;
    QLineEdit* edtSemioNr;
    QLineEdit* edtSemioFileName;
    QTabBar* tcTranslations;
    QLineEdit* edtName;
    QLineEdit* edtCategories;
    QPushButton* btnFind;
    QPushButton* btnSave;
    QList<QWidget*> FActiveOnly;
};
