/*
 * Offers symbol sets and category groups as one check list and turns the ticks into two results.
 * The constructor takes its rows from the installed filler, or from the default list when there is
 * none, and keeps each row's number in the item. The sign of that number then steers everything: 0
 * or above goes into an OR of flags, below 0 into a string of groups. ExecuteSelectSymbolsSets
 * loads the caller's choice, runs the dialog and reads the choice back only after OK.
 */
#include "source/symbols/ui/UfrmSelectSymbolsSets.h"

#include "platform/i18n/Gettext.h"
#include "source/symbols/USymbolSets.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "source/foundation/ui/UUtilsWindows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int NumberRole = Qt::UserRole + 1;

// The filler lives in a function static, so it is constructed on first use and can be installed
// even while other globals are still being initialised.
TSymbolSetListFiller& Filler()
{
    static TSymbolSetListFiller filler;
    return filler;
}

} // namespace

// Hands back the filler that was active, so a caller can put it back later. An empty filler brings
// back DefaultSymbolSetRows. Dialogs that are already built keep their rows, since only the
// constructor asks for them.
TSymbolSetListFiller SetSymbolSetListFiller(TSymbolSetListFiller filler)
{
    TSymbolSetListFiller previous = std::move(Filler());
    Filler() = std::move(filler);
    return previous;
}

QList<TSymbolSetRow> DefaultSymbolSetRows()
{
    QList<TSymbolSetRow> rows;
    TSymbolSets& sets = TSymbolSets::Instance();
    for (int i = 0; i < sets.Count(); ++i)
        if (const TSymbolSet* set = sets.GetSymbolSet(i))
            rows.append({ set->GetNiceSymbolSetName(), set->SymbolSetId() });
    // Groups are counted from 1 up to and including CategoryGroupCount, and a group without a
    // display name gets no row.
    for (int g = 1; g <= CategoryGroupCount; ++g) {
        const QString name = TCategoryGroups::GetNiceName(g);
        if (!name.isEmpty())
            rows.append({ name, CategoryGroupSetNumber(g) });
    }
    return rows;
}

TfrmSelectSymbolsSets::TfrmSelectSymbolsSets(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelectSymbolsSets"));
    setWindowTitle(_("Select Symbol Sets"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(_("Check the symbols sets you want to use in the semiolist"), this);
    label->setWordWrap(true);
    layout->addWidget(label);
    lbSymbolsSets = new QListWidget(this);
    lbSymbolsSets->setObjectName(QStringLiteral("lbSymbolsSets"));
    layout->addWidget(lbSymbolsSets, 1);

    auto* buttons = new QHBoxLayout;
    auto makeButton = [this, buttons](const QString& name, const QString& text) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(name);
        buttons->addWidget(button);
        return button;
    };
    btnAll = makeButton(QStringLiteral("btnAll"), _("All"));
    btnNone = makeButton(QStringLiteral("btnNone"), _("None"));
    buttons->addStretch(1);
    btnOK = makeButton(QStringLiteral("btnOK"), _("OK"));
    btnCancel = makeButton(QStringLiteral("btnCancel"), _("Cancel"));
    btnOK->setDefault(true);
    layout->addLayout(buttons);

    // The rows go in before itemChanged is connected, so UpdateButtons does not run for every
    // flag, tick and number set here; the constructor calls it once at the end.
    const QList<TSymbolSetRow> rows = Filler() ? Filler()() : DefaultSymbolSetRows();
    for (const TSymbolSetRow& row : rows) {
        auto* item = new QListWidgetItem(row.Name, lbSymbolsSets);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setData(NumberRole, row.Number);
    }

    connect(btnAll, &QPushButton::clicked, this, [this] { SetAll(true); });
    connect(btnNone, &QPushButton::clicked, this, [this] { SetAll(false); });
    connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(lbSymbolsSets, &QListWidget::itemChanged, this, [this] { UpdateButtons(); });

    ApplyBiDiMode(*this);
    FitButtonFonts(*this);
    UpdateButtons();
}

std::int32_t TfrmSelectSymbolsSets::RowNumber(const QListWidgetItem* item)
{
    return item->data(NumberRole).toInt();
}

void TfrmSelectSymbolsSets::SetAll(bool blnChecked)
{
    for (int i = 0; i < lbSymbolsSets->count(); ++i)
        lbSymbolsSets->item(i)->setCheckState(blnChecked ? Qt::Checked : Qt::Unchecked);
    UpdateButtons();
}

// OK is enabled only while at least one row is ticked, whether a set or a group; with an empty
// list it stays disabled.
void TfrmSelectSymbolsSets::UpdateButtons()
{
    bool any = false;
    for (int i = 0; i < lbSymbolsSets->count() && !any; ++i)
        any = lbSymbolsSets->item(i)->checkState() == Qt::Checked;
    btnOK->setEnabled(any);
}

std::int32_t TfrmSelectSymbolsSets::GetSelectedSets() const
{
    std::int32_t result = 0;
    for (int i = 0; i < lbSymbolsSets->count(); ++i) {
        const QListWidgetItem* item = lbSymbolsSets->item(i);
        // Group numbers are negative and would put the sign bit into the result, so they are left
        // out. Ticked rows with flags 1 and 4 give 5.
        if (item->checkState() == Qt::Checked && RowNumber(item) >= 0)
            result |= RowNumber(item);
    }
    return result;
}

QString TfrmSelectSymbolsSets::GetSelectedCategorySets() const
{
    QString result;
    for (int i = 0; i < lbSymbolsSets->count(); ++i) {
        const QListWidgetItem* item = lbSymbolsSets->item(i);
        // The same string is passed on from row to row, so each ticked group contributes to it in
        // turn.
        if (item->checkState() == Qt::Checked && RowNumber(item) < 0)
            CategoryGroupsInstance().GetCategoryGroupStringFromSet(RowNumber(item), result);
    }
    return result;
}

void TfrmSelectSymbolsSets::SetSelectedSets(std::int32_t Value)
{
    for (int i = 0; i < lbSymbolsSets->count(); ++i) {
        QListWidgetItem* item = lbSymbolsSets->item(i);
        const std::int32_t number = RowNumber(item);
        // The number is not negative here, so the AND cannot be either, and above 0 means a shared
        // bit. With Value 5, rows 1 and 4 are ticked and row 2 is unticked; a row numbered 0
        // always ends up unticked.
        if (number >= 0)
            item->setCheckState((number & Value) > 0 ? Qt::Checked : Qt::Unchecked);
    }
    UpdateButtons();
}

void TfrmSelectSymbolsSets::SetSelectedCategorySets(const QString& Value)
{
    for (int i = 0; i < lbSymbolsSets->count(); ++i) {
        QListWidgetItem* item = lbSymbolsSets->item(i);
        // Rows that are already ticked are passed over, so ticks made by SetSelectedSets survive
        // this call.
        if (item->checkState() != Qt::Checked
            && CategoryGroupsInstance().IsSetInCategoryGroupString(RowNumber(item), Value))
            item->setCheckState(Qt::Checked);
    }
    UpdateButtons();
}

bool ExecuteSelectSymbolsSets(
    std::int32_t& SelectedSets, QString& SelectedCategorySets, QWidget* parent)
{
    TfrmSelectSymbolsSets dialog(parent);
    // The sets go first, because SetSelectedSets also unticks set rows, while the second call only
    // adds ticks.
    dialog.SetSelectedSets(SelectedSets);
    dialog.SetSelectedCategorySets(SelectedCategorySets);
    // Any result other than mrOk leaves both of the caller's values as they were.
    if (ExecDialog(dialog) != mrOk)
        return false;
    SelectedSets = dialog.GetSelectedSets();
    SelectedCategorySets = dialog.GetSelectedCategorySets();
    return true;
}
