#pragma once

// The import chooser: the sheets of a package with a tick each and the preview of the one
// under the cursor. The caller passes the loaded sheets (the dialog does not own them), shows
// the dialog modally and reads back the ticked sheets and whether their titles are to be
// marked as imported; the import itself is the caller's.

#include "source/sheets/package/USheetImport.h"

#include <QDialog>
#include <QList>
#include <QPointer>

class QAction;
class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class TSheetBase;

class TfrmSemioImport : public QDialog
{
public:
    explicit TfrmSemioImport(QWidget* parent = nullptr);

    // One ticked entry per sheet, titled by the sheet, in list order; the first is selected
    // and its preview shown.
    void FillList(const QList<TSheetBase*>& sheets);
    // The ticked sheets in list order, filled when the dialog closes (by either button).
    [[nodiscard]] const QList<TSheetBase*>& CheckedSheets() const { return FCheckedSheets; }
    [[nodiscard]] bool AddImported() const;
    void SetAddImported(bool value);

    // Ticks or unticks every entry.
    void SetChecks(bool checked);

    // Shows the chooser modally (through the dialog runner); true on Import. checked and
    // addImported are filled in every case.
    static bool Execute(QWidget* owner, const QList<TSheetBase*>& sheets,
        QList<TSheetBase*>& checked, bool& addImported);

    void done(int result) override;

private:
    void ShowPreview(int row);

    QLabel* lblInfo;
    QListWidget* lbSheets;
    QLabel* imgPreview;
    QCheckBox* cbxAddImported;
    QPushButton* btnImport;
    QPushButton* btnCancel;
    QAction* actCheckAll;
    QAction* actUncheckAll;
    QList<TSheetBase*> FSheets;
    QList<TSheetBase*> FCheckedSheets;
};

// The import's chooser on screen: the dialog above the owner window.
class TSemioImportChooser : public ISheetImportChooser
{
public:
    explicit TSemioImportChooser(QWidget* owner = nullptr)
        : FOwner(owner)
    { }
    // The window in front when the chooser came (a semio board over the owner, say) is in
    // front again once it has gone, whichever way it was closed.
    bool Choose(
        const QList<TSheetBase*>& sheets, QList<TSheetBase*>& checked, bool& addImported) override;

private:
    QPointer<QWidget> FOwner;
};
