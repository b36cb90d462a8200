/*
 * Shows a modal chooser over a list of sheets and hands back the ticked ones. Execute keeps the
 * order the dialog needs: set the option, fill the list, run the dialog, then read the results.
 * Row i of the list widget stands for entry i of FSheets, which both the preview and the
 * collecting of ticks depend on. The sheets are held as plain pointers and must outlive the
 * dialog. TSemioImportChooser wraps this for the import and brings the formerly active window back
 * to the front.
 */
#include "source/sheets/package/ui/UfrmSemioImport.h"

#include "platform/i18n/Gettext.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "source/foundation/ui/UUtilsWindows.h"
#include "source/sheets/USheetList.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The preview keeps the picture's proportions inside this box.
constexpr int PreviewWidth = 200;
constexpr int PreviewHeight = 280;

} // namespace

TfrmSemioImport::TfrmSemioImport(QWidget* parent)
    : QDialog(parent)
    , lblInfo(new QLabel(_("Check sheets you want to add to you're own list."), this))
    , lbSheets(new QListWidget(this))
    , imgPreview(new QLabel(this))
    , cbxAddImported(new QCheckBox(_("Add Imported to the sheet name"), this))
    , btnImport(new QPushButton(_("Import"), this))
    , btnCancel(new QPushButton(_("Cancel"), this))
    , actCheckAll(new QAction(_("Check All"), this))
    , actUncheckAll(new QAction(_("Uncheck All"), this))
{
    setObjectName(u"frmSemioImport"_s);
    setWindowTitle(_("Semio Import"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    lblInfo->setObjectName(u"lblInfo"_s);
    lbSheets->setObjectName(u"lbSheets"_s);
    imgPreview->setObjectName(u"imgPreview"_s);
    imgPreview->setFixedSize(PreviewWidth, PreviewHeight);
    imgPreview->setAlignment(Qt::AlignCenter);
    cbxAddImported->setObjectName(u"cbxAddImported"_s);
    btnImport->setObjectName(u"btnImport"_s);
    btnImport->setDefault(true);
    btnCancel->setObjectName(u"btnCancel"_s);
    actCheckAll->setObjectName(u"actCheckAll"_s);
    actUncheckAll->setObjectName(u"actUncheckAll"_s);
    // With this policy the list offers its own actions as the context menu, so the two actions
    // need no menu object.
    lbSheets->setContextMenuPolicy(Qt::ActionsContextMenu);
    lbSheets->addAction(actCheckAll);
    lbSheets->addAction(actUncheckAll);

    auto* lists = new QHBoxLayout;
    lists->addWidget(lbSheets, 1);
    lists->addWidget(imgPreview);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cbxAddImported);
    buttons->addStretch();
    buttons->addWidget(btnImport);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblInfo);
    layout->addLayout(lists);
    layout->addLayout(buttons);

    // Connected before the list is filled, so selecting the first row in FillList already draws
    // its preview.
    connect(lbSheets, &QListWidget::currentRowChanged, this, [this](int row) { ShowPreview(row); });
    connect(actCheckAll, &QAction::triggered, this, [this] { SetChecks(true); });
    connect(actUncheckAll, &QAction::triggered, this, [this] { SetChecks(false); });
    connect(btnImport, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    ApplyBiDiMode(*this);
    FitButtonFonts(*this);
}

void TfrmSemioImport::FillList(const QList<TSheetBase*>& sheets)
{
    // The sheets are replaced before the list is cleared, because clearing can change the current
    // row and so call ShowPreview, which reads FSheets.
    FSheets = sheets;
    lbSheets->clear();
    for (TSheetBase* sheet : sheets) {
        auto* item = new QListWidgetItem(sheet ? sheet->Title() : QString(), lbSheets);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    // An empty list has no row to select, so the preview of an earlier filling is cleared
    // directly.
    if (!sheets.isEmpty())
        lbSheets->setCurrentRow(0);
    else
        ShowPreview(-1);
}

bool TfrmSemioImport::AddImported() const
{
    return cbxAddImported->isChecked();
}

void TfrmSemioImport::SetAddImported(bool value)
{
    cbxAddImported->setChecked(value);
}

void TfrmSemioImport::SetChecks(bool checked)
{
    for (int i = 0; i < lbSheets->count(); ++i)
        lbSheets->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TfrmSemioImport::ShowPreview(int row)
{
    // The row is -1 when nothing is selected. That and a null entry both end in an empty image.
    TSheetBase* sheet = row >= 0 && row < FSheets.size() ? FSheets[row] : nullptr;
    const QImage preview = sheet ? sheet->PreviewPng() : QImage();
    if (preview.isNull()) {
        imgPreview->clear();
        return;
    }
    // The label has a fixed size of 200 by 280, so a picture of 200 by 560 is shown at 100 by 280,
    // and a smaller one is enlarged to fit.
    imgPreview->setPixmap(QPixmap::fromImage(
        preview.scaled(imgPreview->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TfrmSemioImport::done(int result)
{
    // QDialog leads accepting, rejecting and Esc through done as well, so the ticks are collected
    // however the dialog closes. Clearing first keeps a second close from listing sheets twice.
    FCheckedSheets.clear();
    for (int i = 0; i < lbSheets->count() && i < FSheets.size(); ++i)
        if (lbSheets->item(i)->checkState() == Qt::Checked)
            FCheckedSheets.append(FSheets[i]);
    QDialog::done(result);
}

bool TfrmSemioImport::Execute(QWidget* owner, const QList<TSheetBase*>& sheets,
    QList<TSheetBase*>& checked, bool& addImported)
{
    TfrmSemioImport dialog(owner);
    dialog.SetAddImported(addImported);
    dialog.FillList(sheets);
    const int result = ExecDialog(dialog);
    // The ticks are read after a cancel too, so a caller has to look at the returned value before
    // using them.
    checked = dialog.CheckedSheets();
    addImported = dialog.AddImported();
    return result == mrOk;
}

bool TSemioImportChooser::Choose(
    const QList<TSheetBase*>& sheets, QList<TSheetBase*>& checked, bool& addImported)
{
    // The guarded pointer turns null if this window is destroyed while the dialog runs, and the
    // restoring below is then skipped.
    const QPointer<QWidget> front = QApplication::activeWindow();
    const bool chosen = TfrmSemioImport::Execute(FOwner, sheets, checked, addImported);
    if (front && front->isVisible()) {
        front->raise();
        front->activateWindow();
    }
    return chosen;
}
