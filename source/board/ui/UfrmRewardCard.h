#pragma once

// "Reward Cards": the front and back pages of the chosen layout side by side in two print
// previews, the layout list (ten predefined layouts and "Custom..."), and the commands to
// print the front, the back or both, to change the settings and to set up the printer.
//
// Every print goes through the program's print preview, which prints on the program's printer
// (the PDF-file printer when there is none) and makes copies: "Print Fore and Backpage" shows
// the front and then the back page, the other two one page.

#include "source/board/URewardCardInfo.h"

#include <QDialog>

class QComboBox;
class QLabel;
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

    // What the print buttons print.
    enum TPrintWhat
    {
        pwForeAndBack,
        pwFore,
        pwBack
    };
    // Draws the pages into the document (its paper and units set here).
    void DrawPages(TPageDocument& document, TPrintWhat what) const;
    // Shows the pages in the program's print preview, from where the user prints them.
    void Print(TPrintWhat what);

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
    void PrinterSetup();
    void EditSettings();

    TRewardCartInfo FCard;
    QLabel* lblFront = nullptr;
    QLabel* lblBack = nullptr;
    bool FFilling = false;
};
