#pragma once

// The dialog in which the user ticks the symbol sets and category groups the semio browser
// shows. Each row of the check list carries a number: a set's flag (0 or above) or a category
// group's set number (the group with the sign bit set).

#include <QDialog>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>

class QListWidget;
class QListWidgetItem;
class QPushButton;

// One row of the list: its display name and its number.
struct TSymbolSetRow
{
    QString Name;
    std::int32_t Number = 0;
};

// Where the rows come from. The default lists the fourteen sets and the nine category groups
// by their display names; the catalogue installs a filler that leaves out sets without images
// on this computer and adds the sets of the user's own semios.
using TSymbolSetListFiller = std::function<QList<TSymbolSetRow>()>;
TSymbolSetListFiller SetSymbolSetListFiller(TSymbolSetListFiller filler);
[[nodiscard]] QList<TSymbolSetRow> DefaultSymbolSetRows();

class TfrmSelectSymbolsSets : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSelectSymbolsSets(QWidget* parent = nullptr);

    // The OR of the flags of the ticked set rows.
    [[nodiscard]] std::int32_t GetSelectedSets() const;
    // The group strings of the ticked group rows, in row order.
    [[nodiscard]] QString GetSelectedCategorySets() const;
    // Ticks every set row whose flag is in Value, unticks the other set rows; group rows stay.
    void SetSelectedSets(std::int32_t Value);
    // Ticks, in addition, every group row whose group string occurs in Value; unticks nothing.
    void SetSelectedCategorySets(const QString& Value);

    QListWidget* lbSymbolsSets = nullptr;
    QPushButton* btnAll = nullptr;
    QPushButton* btnNone = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    void SetAll(bool blnChecked);
    void UpdateButtons();
    [[nodiscard]] static std::int32_t RowNumber(const QListWidgetItem* item);
};

// Shows the dialog with the given choice; on OK both take the dialog's values and true is
// returned.
bool ExecuteSelectSymbolsSets(
    std::int32_t& SelectedSets, QString& SelectedCategorySets, QWidget* parent = nullptr);
