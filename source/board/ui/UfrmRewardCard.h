#pragma once

// "Reward Cards": the front and back pages of the chosen layout side by side in two print
// previews, the layout list (ten predefined layouts and "Custom..."), and the commands to
// print the front, the back or both, to change the settings and to set up the printer.
//
// Copies are made by the program: the printer always gets one copy without collation, and
// "Print Fore and Backpage" sends the pages in the order the copies ask for (all fronts and
// then all backs when collated, else front and back for each copy) as one job.

#include "source/board/URewardCardInfo.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;
class TPageDocument;
class TPrintPreview;
class TRewardCardSettings;

class TfrmRewardCard : public QDialog
{
    Q_OBJECT

public:
    // settings: the user's reward card settings (stored when a layout is chosen).
    explicit TfrmRewardCard(QWidget* parent = nullptr);
    ~TfrmRewardCard() override;

    static void Execute(QWidget* owner);

    [[nodiscard]] const TRewardCartInfo& CurrentCard() const { return FCard; }
    // Chooses entry index of the layout list (the last one is "Custom...").
    void ChooseLayout(int index);
    // Draws both pages again.
    void RenderPages();

    // The pages for copies, collated or not, as one document.
    [[nodiscard]] std::unique_ptr<TPageDocument> ForeAndBackDocument(
        int copies, bool collate) const;
    // Prints on the printer: one copy at the printer, the program makes the copies.
    void PrintForeAndBack(QPrinter& printer, int copies, bool collate);
    void PrintPreviewPages(QPrinter& printer, const TPrintPreview& preview, int copies);

    TPrintPreview* FrontPreview = nullptr;
    TPrintPreview* BackPreview = nullptr;
    QComboBox* cmbCarts = nullptr;
    QPushButton* btnPrintForeAndBack = nullptr;
    QPushButton* btnPrintFore = nullptr;
    QPushButton* btnPrintBack = nullptr;
    QPushButton* btnSettings = nullptr;
    QPushButton* btnPrintSetup = nullptr;
    QPushButton* btnClose = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateButtons();
    void PlacePreviews();
    // The print dialog; false when cancelled. copies and collate receive what was asked.
    bool AskPrinter(QPrinter& printer, int& copies, bool& collate);
    void Print(int what);
    void PrinterSetup();
    void EditSettings();

    TRewardCartInfo FCard;
    QLabel* lblFront = nullptr;
    QLabel* lblBack = nullptr;
    bool FFilling = false;
};
