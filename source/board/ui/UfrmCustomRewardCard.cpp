/*
 * A click in one of the four lists goes to the model as a number, and all four lists are then
 * rebuilt from the model, since one choice can change what the others offer. FModel holds the
 * choices and the lists merely show them. SyncBoxes is the common path: it runs when the window is
 * shown and after a click, and ends by passing a valid layout to OnChangeCardInfo.
 */
#include "source/board/ui/UfrmCustomRewardCard.h"

#include "platform/i18n/Gettext.h"
#include "source/foundation/ui/UUtilsWindows.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Makes the entry whose number equals value the current one; without a match the cleared list
// stays without a current entry. The number is kept under Qt::UserRole, so Clicked reads it back
// without parsing the shown text.
void Fill(QListWidget& box, const TRewardCardChoices& choices, int value)
{
    box.clear();
    for (const TRewardCardChoice& choice : choices) {
        auto* item = new QListWidgetItem(choice.Text, &box);
        item->setData(Qt::UserRole, choice.Value);
        if (choice.Value == value)
            box.setCurrentItem(item);
    }
}

} // namespace

TfrmCustomRewardCard::TfrmCustomRewardCard(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(u"frmCustomRewardCard"_s);
    setWindowTitle(_("Custom Reward Card"));
    auto* grid = new QGridLayout(this);
    const auto box = [this, grid](const QString& name, const QString& caption, int column) {
        grid->addWidget(new QLabel(caption, this), 0, column);
        auto* list = new QListWidget(this);
        list->setObjectName(name);
        grid->addWidget(list, 1, column);
        connect(list, &QListWidget::itemClicked, this, [this, list] { Clicked(list); });
        return list;
    };
    lbPrintSides = box(u"lbPrintSides"_s, _("Print Sides"), 0);
    lbStampsCount = box(u"lbStampsCount"_s, _("Stamps Count"), 1);
    lbHeaderSize = box(u"lbHeaderSize"_s, _("Header Size"), 2);
    lbCardsCount = box(u"lbCardsCount"_s, _("Cards Count"), 3);
    lblDescription = new QLabel(_("No description"), this);
    lblDescription->setObjectName(u"lblDescription"_s);
    grid->addWidget(lblDescription, 2, 0, 1, 4);
    btnClose = new QPushButton(_("Close"), this);
    btnClose->setObjectName(u"btnClose"_s);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    grid->addLayout(buttons, 3, 0, 1, 4);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    ApplyBiDiMode(*this);
    FitButtonFonts(*this);
}

void TfrmCustomRewardCard::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Showing the window already reports a valid layout, before any click, so a caller must set
    // OnChangeCardInfo before running the dialog.
    SyncBoxes();
}

void TfrmCustomRewardCard::SyncBoxes()
{
    FFilling = true;
    // The model settles first, so that the offered values and the chosen ones read below belong to
    // the same state.
    FModel.Sync();
    Fill(*lbPrintSides, FModel.PossiblePrintSides(), FModel.PrintSide());
    Fill(*lbStampsCount, FModel.PossibleStampCounts(), FModel.StampCount());
    Fill(*lbHeaderSize, FModel.PossibleHeaderSizes(), FModel.HeaderSize());
    Fill(*lbCardsCount, FModel.PossibleCardsCounts(), FModel.CardsCount());
    FFilling = false;
    if (!FModel.IsValidRewardCard())
        return;
    const TRewardCartInfo card = FModel.GetRewardCard();
    lblDescription->setText(DescribeRewardCard(card));
    if (OnChangeCardInfo)
        OnChangeCardInfo(card);
}

void TfrmCustomRewardCard::Clicked(QListWidget* box)
{
    if (FFilling || !box->currentItem())
        return;
    const int value = box->currentItem()->data(Qt::UserRole).toInt();
    // The last branch takes whatever list is not one of the first three, so a fifth list would
    // need its own test before it.
    if (box == lbPrintSides)
        FModel.SetPrintSide(value);
    else if (box == lbStampsCount)
        FModel.SetStampCount(value);
    else if (box == lbHeaderSize)
        FModel.SetHeaderSize(value);
    else
        FModel.SetCardsCount(value);
    SyncBoxes();
}
