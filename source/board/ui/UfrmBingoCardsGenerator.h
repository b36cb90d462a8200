#pragma once

// "Bingo Cards Generator": the user picks a semiosheet whose semios go on the cards and a page
// template that shapes each card, says how many cards to make and how many semios a card
// takes over from the card before it, and then prints the cards or saves them as semio pages.
// The seed of the cards is fixed while the dialog is open, so printing and then saving (or
// printing again) gives the same cards.
//
// Cards are pages of the template, made by the page editor's part of the program
// (BoardPageServices); while it is missing, layouts cannot be chosen and nothing is printed
// or saved.

#include "source/foundation/UGuoid.h"
#include "source/foundation/threads/UClock.h"
#include "source/sheets/USheetListHelper.h"

#include <QDialog>
#include <QList>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TPageDocument;
class TLayoutTemplatePage;
class TSemioSheet;
class TSheetBase;
struct TBingoCard;

struct TBingoEnvironment
{
    // The main window's sheet list: a listed sheet by id, adding a sheet (the list owns it
    // then) and selecting one.
    std::function<TSheetBase*(const TGuoidString& id)> FindSheet;
    std::function<void(std::unique_ptr<TSheetBase> sheet)> AddSheet;
    std::function<void(const TGuoidString& id)> SelectSheet;
    // The sheets open in the main window. A user who keeps sheets in files picks the cards'
    // semiosheet among these, as the database holds none of his.
    std::function<QList<TSheetBase*>()> OpenSheets;
    // The sheet selection dialog; unset: ShowSheetSelectDialog.
    std::function<bool(TGuoidString& id, QString& title, TLookupSemioContents contents)> Select;
    // Shows the cards' print preview (modal); unset: the program's preview window.
    std::function<void(TPageDocument& document)> ShowPreview;
    // The clock of the progress window of long card runs; unset: the system's.
    std::shared_ptr<IClock> ProgressClock;
};

class TfrmBingoCardsGenerator : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmBingoCardsGenerator(TBingoEnvironment environment, QWidget* parent = nullptr);
    ~TfrmBingoCardsGenerator() override;

    static void ShowBingoGenerator(TBingoEnvironment environment, QWidget* owner = nullptr);

    [[nodiscard]] int RandomSeed() const { return FRandomSeed; }
    void SetRandomSeed(int seed) { FRandomSeed = seed; }
    // The sheet and the layout chosen (as the select buttons set them).
    void SetSemioSheet(const TGuoidString& id, const QString& title);
    void SetLayout(const TGuoidString& id, const QString& title);

    // Makes the cards and prints them through the preview (print) or saves them as pages.
    // Raises EBingoCards with the user's text when the cards cannot be made. Long runs show
    // their progress with "Cancel": a cancelled print shows nothing, a cancelled save keeps
    // the pages saved before.
    void Generate(bool print);

    QLabel* lblSelectedSemiosheet = nullptr;
    QPushButton* btnSelectSemiosheet = nullptr;
    QLabel* lblLayout = nullptr;
    QPushButton* btnSelectLayout = nullptr;
    QSpinBox* edtCardsWanted = nullptr;
    QSpinBox* edtRepeatPrevious = nullptr;
    QLineEdit* edtPageTags = nullptr;
    QLabel* lblExplanation = nullptr;
    QLabel* lblPagesMissing = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnSavePages = nullptr;
    QPushButton* btnClose = nullptr;

private:
    void UpdateButtons();
    void Run(bool print);
    [[nodiscard]] bool Select(TGuoidString& id, QString& title, TLookupSemioContents contents);
    // The cards' semiosheet: from the database, or among the open sheets while the user keeps
    // sheets in files (told when none is open).
    [[nodiscard]] bool SelectSemioSheet(TGuoidString& id, QString& title);
    // Makes each card's sheet in turn and hands it to make; false when the user cancelled.
    [[nodiscard]] bool ForEachCard(TSemioSheet& source, const std::vector<TBingoCard>& cards,
        const std::function<void(TSemioSheet& card)>& make);
    void PrintCards(
        TSemioSheet& source, TLayoutTemplatePage& layout, const std::vector<TBingoCard>& cards);
    void SaveCards(
        TSemioSheet& source, TLayoutTemplatePage& layout, const std::vector<TBingoCard>& cards);

    TBingoEnvironment FEnvironment;
    TGuoidString FSelectedsheetGUID = EmptyGuoid;
    QString FSelectedsheetTitle;
    TGuoidString FSelectedLayoutGUID = EmptyGuoid;
    QString FSelectedLayoutTitle;
    int FRandomSeed = 0;
};
