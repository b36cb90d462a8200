#pragma once

// "Custom Reward Card": the user builds a reward card layout from four lists (print sides,
// stamps, header rows, cards per page), each offering what the other choices allow. Every
// complete choice is described and handed to OnChangeCardInfo at once.

#include "source/board/UCustomRewardCard.h"

#include <QDialog>

#include <functional>

class QLabel;
class QListWidget;
class QPushButton;

class TfrmCustomRewardCard : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmCustomRewardCard(QWidget* parent = nullptr);

    [[nodiscard]] TCustomRewardCard& Model() { return FModel; }
    // Called with every complete layout the choices make.
    std::function<void(const TRewardCartInfo&)> OnChangeCardInfo;

    // Fills the four lists from the model (keeping what is still allowed) and describes the
    // layout.
    void SyncBoxes();

    QListWidget* lbPrintSides = nullptr;
    QListWidget* lbStampsCount = nullptr;
    QListWidget* lbHeaderSize = nullptr;
    QListWidget* lbCardsCount = nullptr;
    QLabel* lblDescription = nullptr;
    QPushButton* btnClose = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Clicked(QListWidget* box);

    TCustomRewardCard FModel;
    bool FFilling = false;
};
