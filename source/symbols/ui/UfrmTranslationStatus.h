#pragma once

// The translation status window: per language of the semio name catalogues, how much of the
// program's own texts and of the names of eight library symbol sets is translated, and per set
// how many semios it holds and how many are in a category (UTranslationStatus.h). A link
// invites users to help; with the switch develop a box of commands copies the table to the
// clipboard or lists a set's uncategorised semios in the browser.

#include "source/symbols/UTranslationStatus.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QTreeWidget;

class TfrmTranslationStatus : public QDialog
{
public:
    TfrmTranslationStatus(TTranslationStatusInput input, bool developer, QWidget* parent = nullptr);

    // Computes the figures and fills the table.
    void GetStatusAll();
    // A click on a column header: sorts by it, a second click reverses the direction.
    void SortByColumn(int column);
    // One of the developer commands, by its index in the box.
    void RunDeveloperCommand(int index);

    // Replaceable for tests: the browser on a list of numbers, the clipboard's text, opening
    // the translation page.
    std::function<void(const std::vector<std::int32_t>&)> ShowSemios;
    std::function<void(const QString&)> SetClipboardText;
    std::function<void(const QString&)> OpenAddress;

    [[nodiscard]] QTreeWidget* Grid() const { return FLanguageGrid; }
    [[nodiscard]] QComboBox* DeveloperCommands() const { return cmbDeveloper; }
    [[nodiscard]] const TTranslationStatus& Status() const { return FStatus; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FillGrid();

    TTranslationStatusInput FInput;
    TTranslationStatus FStatus;
    std::vector<int> FOrder; // row indexes in display order
    QTreeWidget* FLanguageGrid;
    QComboBox* cmbDeveloper;
    QLabel* lblHelp;
    int FLastColumnClick = 2147483647;
    int FInverseColumn = 1;
    bool FFilled = false;
};

// Opens the window modally on the catalogues beside the program and the loaded library.
void ShowTranslationStatusWindow(QWidget* parent = nullptr);
