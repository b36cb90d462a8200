#pragma once

// The list dialog: a header, a list to choose one or several entries from, an edit box that
// filters the list or takes a new entry (see TSelectionType), a footer and one of three button
// sets. Shown through ShowListBoxDlg / ShowListBoxDlgEx (UUtilsForms.h).

#include "source/foundation/ui/UButtonRow.h"
#include "source/foundation/ui/UUtilsForms.h"

#include <QStringList>

class QLineEdit;
class QListWidget;

class TfrmListBoxDlg : public TBandDialog
{
public:
    explicit TfrmListBoxDlg(QWidget* parent = nullptr);
    // As above, remembering the window's position and size under StorageName (none when empty).
    TfrmListBoxDlg(QWidget* parent, const QString& storageName);

    [[nodiscard]] QString StorageName() const { return FStorageName; }
    [[nodiscard]] TSelectionType SelectionType() const { return FSelectionType; }
    void SetSelectionType(TSelectionType selectionType);
    void SetHeader(const QString& header);
    void SetButtons(TMemoDlgBtn buttons);
    [[nodiscard]] QChar DelimeterChar() const { return FDelimeterChar; }
    void SetDelimeterChar(QChar delimiter) { FDelimeterChar = delimiter; }

    // The full list of entries; setting it shows them all and empties the edit box.
    [[nodiscard]] const QStringList& MessageText() const { return FMessageText; }
    void SetMessageText(const QStringList& entries);

    // Writing preselects (before showing); reading gives the choice (after closing).
    [[nodiscard]] QString SelectedItem() const;
    void SetSelectedItem(const QString& selected);

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void LayoutButtons() override;

private:
    void FilterList();
    void UpdateButtonStates();
    [[nodiscard]] bool IsMultiple() const
    {
        return FSelectionType == stMulti || FSelectionType == stMultiAllowNew;
    }
    [[nodiscard]] int FindEntry(const QString& text) const; // row in the list box, -1 when absent

    TSelectionType FSelectionType = stSingle;
    QString FStorageName;
    QStringList FMessageText;
    QChar FDelimeterChar = QLatin1Char(',');
    bool FEditHadFocus = false; // when the dialog closed

    QListWidget* lbItems = nullptr;
    QWidget* pnlEdit = nullptr;
    QLineEdit* edtItem = nullptr;
    QPushButton* FCancelButton = nullptr;
};
