/*
 * Keeps the full list of entries in FMessageText while the list box holds just the rows that pass
 * the text in the edit box. The selection type decides whether typing filters the list, whether it
 * counts as a new entry, and when Yes and OK may be pressed. Setting the entries rebuilds the rows
 * and drops the selection, so a preselection has to follow it. On closing, done notes whether the
 * edit box had the focus, which SelectedItem needs to choose between the typed text and the
 * selected row.
 */
#include "source/foundation/ui/UfrmListBoxDlg.h"

#include "source/foundation/ui/UButtonRow.h"
#include "source/foundation/ui/UUtilsWindows.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TfrmListBoxDlg::TfrmListBoxDlg(QWidget* parent)
    : TfrmListBoxDlg(parent, QString())
{ }

TfrmListBoxDlg::TfrmListBoxDlg(QWidget* parent, const QString& storageName)
    : TBandDialog(parent)
    , FStorageName(storageName)
{
    setObjectName(QStringLiteral("frmListBoxDlg"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFont(QFont(QStringLiteral("Tahoma"), 9));
    resize(ScaleToDpi(284), ScaleToDpi(435));
    setMinimumSize(ScaleToDpi(292), ScaleToDpi(320));

    auto* layout = new QVBoxLayout(this);
    const int margin = ScaleToDpi(7);
    layout->setContentsMargins(margin, 0, margin, 0);
    layout->setSpacing(0);
    pnlHeaderMessage = MakeDialogBand(this, "pnlHeaderMessage", 41, &lblHeader, "lblHeader");
    lbItems = new QListWidget(this);
    lbItems->setObjectName(QStringLiteral("lbItems"));
    pnlEdit = MakeDialogBand(this, "pnlEdit", 31);
    auto* editLayout = new QVBoxLayout(pnlEdit);
    editLayout->setContentsMargins(0, 0, 0, 0);
    edtItem = new QLineEdit(pnlEdit);
    edtItem->setObjectName(QStringLiteral("edtItem"));
    editLayout->addWidget(edtItem);
    pnlFooterMessage = MakeDialogBand(this, "pnlFooterMessage", 41, &lblFooter, "lblFooter");
    pnlButtons = MakeDialogBand(this, "pnlButtons", 41);
    layout->addWidget(pnlHeaderMessage);
    layout->addWidget(lbItems, 1);
    layout->addWidget(pnlEdit);
    layout->addWidget(pnlFooterMessage);
    layout->addWidget(pnlButtons);

    // The buttons must exist before SetSelectionType and SetButtons below, since both go on to
    // LayoutButtons and UpdateButtonStates, which use FButtonRow.
    FButtonRow = MakeDialogButtons(*this, pnlButtons);

    // FilterList rebuilds the rows with the list's signals blocked, so the button states have to
    // be refreshed here by hand.
    connect(edtItem, &QLineEdit::textChanged, this, [this] {
        FilterList();
        UpdateButtonStates();
    });
    connect(lbItems, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtonStates(); });
    // A double-click answers as the confirming button would: mrYes in a Yes/No dialog, mrOk with
    // the other sets.
    connect(lbItems, &QListWidget::itemDoubleClicked, this,
        [this] { done(FButtons == mdYesNo ? mrYes : mrOk); });
    edtItem->installEventFilter(this);

    ApplyBiDiMode(*this);
    FitButtonFonts(*this);
    SetTitle(DialogApplicationTitle());
    SetSelectionType(stSingle);
    SetButtons(mdOK);
    // Each storage name gets its own saved state: "Colors" is kept under "TfrmListBoxDlgColors".
    if (!FStorageName.isEmpty())
        CreateWdwState(*this, QStringLiteral("TfrmListBoxDlg") + FStorageName);
}

void TfrmListBoxDlg::SetSelectionType(TSelectionType selectionType)
{
    FSelectionType = selectionType;
    lbItems->setSelectionMode(
        IsMultiple() ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    LayoutButtons();
    UpdateButtonStates();
}

void TfrmListBoxDlg::SetHeader(const QString& header)
{
    if (header == FHeader)
        return;
    FHeader = header;
    lblHeader->setText(header);
    // A long header makes its band taller, never lower.
    const QFontMetrics metrics(lblHeader->font());
    // The text is wrapped at the dialog's minimum width, the narrowest it can get, so the height
    // found is also enough for a wider window.
    const QRect measured = metrics.boundingRect(QRect(0, 0, minimumWidth(), 0),
        Qt::TextWordWrap | Qt::TextExpandTabs | Qt::AlignHCenter, header);
    // Ten pixels are added around the text: one 60 pixels high needs a band of 70.
    if (pnlHeaderMessage->height() < measured.height() + 10)
        pnlHeaderMessage->setFixedHeight(measured.height() + 10);
}

void TfrmListBoxDlg::SetButtons(TMemoDlgBtn buttons)
{
    FButtons = buttons;
    LayoutButtons();
    UpdateButtonStates();
}

// Rows go in unfiltered. If the edit box held text, clearing it fires textChanged and FilterList
// builds the rows once more, now with an empty filter.
void TfrmListBoxDlg::SetMessageText(const QStringList& entries)
{
    FMessageText = entries;
    lbItems->clear();
    lbItems->addItems(FMessageText);
    edtItem->clear();
}

// Searches the rows now in the list box, so an entry hidden by the filter is not found. Case is
// ignored, and of duplicates the first row wins.
int TfrmListBoxDlg::FindEntry(const QString& text) const
{
    for (int row = 0; row < lbItems->count(); ++row)
        if (lbItems->item(row)->text().compare(text, Qt::CaseInsensitive) == 0)
            return row;
    return -1;
}

// In the multiple types the text is split at the delimiter: "Red,Blue" selects both rows, and
// parts without a row are skipped. The delimiter must therefore be set before this call.
void TfrmListBoxDlg::SetSelectedItem(const QString& selected)
{
    lbItems->clearSelection();
    if (IsMultiple()) {
        bool first = true;
        for (const QString& part : selected.split(FDelimeterChar)) {
            const int row = FindEntry(part);
            if (row < 0)
                continue;
            lbItems->item(row)->setSelected(true);
            if (first) {
                // NoUpdate moves the current row to the first match without touching the
                // selection; the default command would alter what the loop has selected.
                lbItems->setCurrentRow(row, QItemSelectionModel::NoUpdate);
                first = false;
            }
        }
        return;
    }
    const int row = FindEntry(selected);
    // With stAllowNew an unknown text becomes the typed entry, which also filters the list through
    // textChanged. The other single types ignore it.
    if (row >= 0)
        lbItems->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    else if (FSelectionType == stAllowNew)
        edtItem->setText(selected);
}

// Multiple choices come back in list order, not in the order they were clicked, joined by the
// delimiter.
QString TfrmListBoxDlg::SelectedItem() const
{
    const QList<QListWidgetItem*> selectedItems = lbItems->selectedItems();
    if (IsMultiple()) {
        QStringList parts;
        for (int row = 0; row < lbItems->count(); ++row)
            if (lbItems->item(row)->isSelected())
                parts.append(lbItems->item(row)->text());
        // A typed text is added only when it is new. With the entries Red and Blue and Red
        // selected, typing "Green" gives "Red,Green", while typing "blue" gives "Red".
        const QString typed = edtItem->text();
        if (FSelectionType == stMultiAllowNew && !typed.isEmpty()
            && !FMessageText.contains(typed, Qt::CaseInsensitive))
            parts.append(typed);
        return parts.join(FDelimeterChar);
    }
    // The typed text wins over a selected row when the user closed the dialog from the edit box,
    // for instance with Enter after typing part of an existing entry.
    if (FSelectionType == stAllowNew
        && (FEditHadFocus || edtItem->hasFocus() || selectedItems.isEmpty()))
        return edtItem->text();
    return selectedItems.isEmpty() ? QString() : selectedItems.first()->text();
}

void TfrmListBoxDlg::done(int result)
{
    // Must be read before QDialog::done hides the window, because the edit box loses the focus
    // with it.
    FEditHadFocus = edtItem->hasFocus();
    QDialog::done(result);
}

void TfrmListBoxDlg::showEvent(QShowEvent* event)
{
    pnlHeaderMessage->setVisible(!FHeader.isEmpty());
    pnlFooterMessage->setVisible(!FFooter.isEmpty());
    // stSimple and stMulti offer the bare list, so they have no edit box.
    const bool editShown = FSelectionType == stSingle || FSelectionType == stAllowNew
        || FSelectionType == stMultiAllowNew;
    pnlEdit->setVisible(editShown);
    LayoutButtons();
    QDialog::showEvent(event);
    if (editShown)
        edtItem->setFocus();
    else
        lbItems->setFocus();
}

// Escape presses the second button of a two-button row. With a lone button it is swallowed, so
// that QDialog does not close the dialog by its own rule.
void TfrmListBoxDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (FCancelButton != nullptr)
            FCancelButton->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TfrmListBoxDlg::eventFilter(QObject* watched, QEvent* event)
{
    // The delimiter separates entries in the result, so it cannot be typed into one.
    if (watched == edtItem && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!key->text().isEmpty() && key->text().contains(FDelimeterChar))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmListBoxDlg::LayoutButtons()
{
    const QList<QPushButton*> row = LayoutButtonRow(
        FButtonRow, FButtons, 80, 5, width(), layoutDirection() == Qt::RightToLeft);
    // All four buttons are visited, so a button that was the default in an earlier set loses that
    // role.
    for (QPushButton* b : { FButtonRow.Yes, FButtonRow.No, FButtonRow.Ok, FButtonRow.Cancel })
        b->setDefault(b == row.first());
    FCancelButton = row.size() == 2 ? row[1] : nullptr;
}

// Rebuilds the rows from FMessageText and brings back one selected text. The multiple types return
// at once, as a rebuild would lose their further selections.
void TfrmListBoxDlg::FilterList()
{
    if (FSelectionType != stSimple && FSelectionType != stSingle && FSelectionType != stAllowNew)
        return;
    // The text has to be copied before clear, which deletes the items.
    const QList<QListWidgetItem*> selected = lbItems->selectedItems();
    const QString remembered = selected.isEmpty() ? QString() : selected.first()->text();
    const QString filter = edtItem->text();
    const QSignalBlocker blocker(lbItems);
    lbItems->clear();
    // Matching is by part of the text: "re" keeps both "Red" and "Green".
    for (const QString& entry : FMessageText)
        if (filter.isEmpty() || entry.contains(filter, Qt::CaseInsensitive))
            lbItems->addItem(entry);
    lbItems->clearSelection();
    // A remembered entry that the filter hides is left unselected, and removing the filter later
    // does not select it again.
    if (!remembered.isEmpty())
        for (int row = 0; row < lbItems->count(); ++row)
            if (lbItems->item(row)->text() == remembered) {
                lbItems->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
                break;
            }
}

void TfrmListBoxDlg::UpdateButtonStates()
{
    bool enabled = true;
    const bool anySelected = !lbItems->selectedItems().isEmpty();
    switch (FSelectionType) {
    case stSimple:
    case stSingle:
        enabled = anySelected;
        break;
    case stAllowNew:
        enabled = anySelected || !edtItem->text().isEmpty();
        break;
    case stMulti:
    case stMultiAllowNew:
        break; // any choice, even none, may be confirmed
    }
    // Yes and Ok are set together, whichever of them the current set shows; No and Cancel are left
    // alone, so the user can still back out.
    FButtonRow.Yes->setEnabled(enabled);
    FButtonRow.Ok->setEnabled(enabled);
}
