/*
 * Runs the online search dialog: it sends the criteria from the search frame to the service, lists
 * the sheets found in a table, and downloads, deletes, uploads or changes the privacy of the
 * selected ones. FSheets owns the results, while the table model only borrows the list and caches
 * previews by sheet address, so the model must be detached before the list is cleared. Actions
 * change the sheets in place and then have the model repaint its rows. The menu's state doubles as
 * the permission check, and each action refreshes it before acting. Messages, confirmation, import
 * and opening a URL go through the caller's hooks.
 */
#include "source/online/sharing/ui/UfrmOXWSearch.h"

#include "platform/i18n/Gettext.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsWindows.h"
#include "source/online/UUtilsInternet.h"
#include "source/online/sharing/ui/UfrmOXWUpload.h"
#include "source/sheets/export/USemioSheetExport.h"
#include "source/sheets/package/USemioExportImport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QBuffer>
#include <QCheckBox>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The values are the column positions in the table, so colCount has to stay last to give their
// number.
enum TColumn
{
    colTitle,
    colCreator,
    colEmail,
    colDate,
    colDownloads,
    colState,
    colPrivacy,
    colCount
};

// The title column is as wide as the longest title found (after its preview), within these
// bounds: a long title does not push the other columns out of sight.
constexpr int MinTitleWidth = 220;
constexpr int MaxTitleWidth = 420;
constexpr int TitlePadding = 24;

// Gives the day in the short format of the user's locale, without the time. Zero or a negative
// value counts as no date and gives an empty text.
QString ShortDate(TDateTime date)
{
    if (date <= 0)
        return QString();
    return QLocale().toString(Delphi::DoubleToDateTime(date).date(), QLocale::ShortFormat);
}

// A preview from the service: Base64 PNG, decoded under a size limit; a null image when it
// does not decode.
QImage DecodePreview(const QString& base64)
{
    if (base64.isEmpty())
        return QImage();
    QByteArray bytes = QByteArray::fromBase64(base64.toLatin1());
    // The buffer reads from bytes without a copy of its own, so bytes must outlive the reader.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "PNG");
    // The limit is in megabytes of decoded picture. At 4 bytes a pixel, 4000 x 4000 needs about 61
    // and is read, while 5000 x 5000 needs about 95 and gives a null image.
    reader.setAllocationLimit(64);
    return reader.read();
}

// Makes a label for text that comes from the service. With the plain format, markup in a title or
// name is shown as typed instead of being rendered, and the user can select the text to copy it.
QLabel* PlainLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

// ---- TOXWResultsModel -------------------------------------------------------------------------

TOXWResultsModel::TOXWResultsModel(const TGuoidString& databaseId, QObject* parent)
    : QAbstractTableModel(parent)
    , FDatabaseId(databaseId)
{ }

// Borrows the list, which must stay alive and unchanged in length until the next call; nullptr
// detaches it. The previews are dropped because they are keyed by sheet address, and a later sheet
// may get the address of a freed one. The reset makes the view forget its rows and selection.
void TOXWResultsModel::SetSheets(TOXWSemiosheetList* sheets)
{
    beginResetModel();
    FSheets = sheets;
    FPreviews.clear();
    endResetModel();
}

// Gives nullptr without a list or for a row outside it, which also covers the row -1 of an invalid
// index. The sheet stays owned by the list.
TOXWSemiosheet* TOXWResultsModel::Sheet(int row) const
{
    if (!FSheets || row < 0 || row >= int(FSheets->size()))
        return nullptr;
    return (*FSheets)[std::size_t(row)].get();
}

// Repaints after sheets were changed in place. Unlike a reset this keeps the selection, so it fits
// only while the number of rows is unchanged. An empty table has no last row to name and emits
// nothing.
void TOXWResultsModel::RowsChanged()
{
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, colCount - 1));
}

bool TOXWResultsModel::IsMine(const TOXWSemiosheet& sheet) const
{
    return sheet.DatabaseId == FDatabaseId;
}

// Decodes a row's picture on first use and keeps it at full size for both the table and the
// details. A null image is kept too, so a preview that does not decode is not tried again at each
// repaint.
QImage TOXWResultsModel::Preview(int row) const
{
    const TOXWSemiosheet* sheet = Sheet(row);
    if (!sheet)
        return QImage();
    const auto it = FPreviews.constFind(sheet);
    if (it != FPreviews.constEnd())
        return *it;
    const QImage image = DecodePreview(sheet->PreviewImage);
    FPreviews.insert(sheet, image);
    return image;
}

int TOXWResultsModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells in a flat table have no children.
    return parent.isValid() || !FSheets ? 0 : int(FSheets->size());
}

int TOXWResultsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : colCount;
}

QVariant TOXWResultsModel::data(const QModelIndex& index, int role) const
{
    const TOXWSemiosheet* sheet = Sheet(index.row());
    if (!sheet)
        return {};
    if (role == Qt::DecorationRole && index.column() == colTitle) {
        const QImage preview = Preview(index.row());
        if (preview.isNull())
            return {};
        // Scaled to the view's icon size with its proportions kept: 160 x 120 becomes 48 x 36.
        return preview.scaled(48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    if (role != Qt::DisplayRole)
        return {};
    const bool deleted = sheet->Status == psDeleted;
    switch (index.column()) {
    case colTitle:
        // The mark is added for display only; the sheet's own title stays as it is for the details
        // and messages.
        return deleted ? _("<deleted>") + u' ' + sheet->Title : sheet->Title;
    case colCreator:
        return sheet->Creator;
    case colEmail:
        return sheet->Email;
    case colDate:
        return ShortDate(sheet->UploadDate);
    case colDownloads:
        return sheet->Downloads;
    case colState:
        // Deleted takes precedence, so an own sheet that was deleted no longer reads as mine.
        return deleted ? _("Deleted") : (IsMine(*sheet) ? _("Mine") : QString());
    case colPrivacy:
        return sheet->Privacy == ppPublic ? _("Public") : _("Private");
    default:
        return {};
    }
}

QVariant TOXWResultsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case colTitle:
        return _("Title");
    case colCreator:
        return _("Creator");
    case colEmail:
        return _("Email");
    case colDate:
        return _("Date");
    case colDownloads:
        return _("Downloads");
    case colState:
        return _("State");
    case colPrivacy:
        return _("Privacy");
    default:
        return {};
    }
}

// ---- TfrmOXWSearch ----------------------------------------------------------------------------

TfrmOXWSearch::TfrmOXWSearch(
    const TGuoidString& databaseId, bool developer, TOXWSearchHooks hooks, QWidget* parent)
    : QDialog(parent)
    , FDatabaseId(databaseId)
    , FDeveloper(developer)
    , FActForOthers(developer && OXWDeveloperBuild())
    , FHooks(std::move(hooks))
    , FClient(std::make_unique<TOrdanixComOnline>(databaseId))
    , FFrame(new TFrameOXWSearch(databaseId, developer, this))
    , FPages(new QTabWidget(this))
    , FResultsPage(new QWidget(this))
    , FResults(new QTableView(this))
    , FModel(new TOXWResultsModel(databaseId, this))
    , lblInfo(PlainLabel(this))
    , lblTitle(PlainLabel(this))
    , lblCreator(PlainLabel(this))
    , lblEmail(PlainLabel(this))
    , lblDate(PlainLabel(this))
    , lblDownloads(PlainLabel(this))
    , lblTags(PlainLabel(this))
    , lblPreview(new QLabel(this))
    , mmoDescription(new QPlainTextEdit(this))
    , btnDownload(new QPushButton(_("Download"), this))
    , btnSlideshow(new QPushButton(_("Show Slideshow"), this))
    , FMenu(new QMenu(this))
{
    setWindowTitle(_("Semiosheets Online"));
    // The frame was built without an owner, so from here on its language changes reach
    // FrameUpdate.
    FFrame->SetOwner(this);
    FFrame->OnlyMine()->setText(_("Only my semiosheets"));

    FResults->setModel(FModel);
    FResults->setSelectionBehavior(QAbstractItemView::SelectRows);
    FResults->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Leaves a few pixels around the 48 pixel preview.
    FResults->verticalHeader()->setDefaultSectionSize(52);
    FResults->setIconSize(QSize(48, 48));
    FResults->horizontalHeader()->setStretchLastSection(true);
    FResults->setColumnWidth(colTitle, MinTitleWidth);
    FResults->setContextMenuPolicy(Qt::CustomContextMenu);
    mmoDescription->setReadOnly(true);
    lblPreview->setMinimumSize(160, 120);
    lblPreview->setAlignment(Qt::AlignCenter);

    auto* details = new QFormLayout;
    details->addRow(_("Title"), lblTitle);
    details->addRow(_("Creator"), lblCreator);
    details->addRow(_("Email"), lblEmail);
    details->addRow(_("Date"), lblDate);
    details->addRow(_("Downloads"), lblDownloads);
    details->addRow(_("Tags"), lblTags);
    details->addRow(_("Description"), mmoDescription);
    auto* detailColumn = new QVBoxLayout;
    detailColumn->addWidget(lblPreview);
    detailColumn->addLayout(details);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnDownload);
    buttons->addWidget(btnSlideshow);
    buttons->addWidget(lblInfo, 1);
    auto* body = new QHBoxLayout;
    body->addWidget(FResults, 2);
    body->addLayout(detailColumn, 1);
    auto* resultsLayout = new QVBoxLayout(FResultsPage);
    resultsLayout->addLayout(body, 1);
    resultsLayout->addLayout(buttons);

    FPages->addTab(FFrame, _("Search"));
    FPages->addTab(FResultsPage, _("Results"));
    auto* close = new QPushButton(_("Close"), this);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FPages, 1);
    layout->addLayout(bottom);

    actUpload = FMenu->addAction(_("Upload"));
    actUploadSelected = FMenu->addAction(_("Upload Selected"));
    actDelete = FMenu->addAction(_("Delete"));
    QMenu* privacy = FMenu->addMenu(_("Change Privacy"));
    // The submenu's own action lets UpdateMenu enable or disable both privacy choices at once.
    actPrivacy = privacy->menuAction();
    QAction* actPrivate = privacy->addAction(_("Private"));
    QAction* actPublic = privacy->addAction(_("Public"));

    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(FFrame->SearchButton(), &QPushButton::clicked, this, [this] { Search(); });
    connect(btnDownload, &QPushButton::clicked, this, [this] { DownloadSelected(); });
    connect(btnSlideshow, &QPushButton::clicked, this, [this] { ShowSlideshow(); });
    connect(actDelete, &QAction::triggered, this, [this] { DeleteSelected(); });
    connect(actUpload, &QAction::triggered, this, [this] { UploadSelected(true); });
    connect(actUploadSelected, &QAction::triggered, this, [this] { UploadSelected(false); });
    connect(actPrivate, &QAction::triggered, this, [this] { SetPrivacyOfSelected(ppPrivate); });
    connect(actPublic, &QAction::triggered, this, [this] { SetPrivacyOfSelected(ppPublic); });
    connect(FResults, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // The state depends on the selection, so it is worked out just before the menu opens.
        UpdateMenu();
        FMenu->popup(FResults->viewport()->mapToGlobal(pos));
    });
    // The selection model exists only once setModel has run, so this connection has to come after
    // it.
    connect(FResults->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        ShowDetails();
        UpdateButtons();
    });
    ApplyBiDiMode(*this);
    UpdateButtons();
    resize(900, 600);
}

TfrmOXWSearch::~TfrmOXWSearch()
{
    // The list is a member and is destroyed before the child widgets, so the model must let go of
    // it first.
    FModel->SetSheets(nullptr);
}

// Each showing starts afresh on the search page. Translate leads back to FrameUpdate, so the tags
// are fetched here too, and the results page stays hidden until a search is made.
void TfrmOXWSearch::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FFrame->Translate();
    FPages->setCurrentIndex(0);
    // Detach first, then clear: the model would otherwise point at sheets that are gone.
    FModel->SetSheets(nullptr);
    FSheets.clear();
    FPages->setTabVisible(1, false);
}

void TfrmOXWSearch::Tell(const QString& message) const
{
    if (FHooks.ShowMessage)
        FHooks.ShowMessage(message);
}

void TfrmOXWSearch::Tell(const Exception& failure) const
{
    // A request the user cancelled needs no word.
    if (!dynamic_cast<const EAbort*>(&failure))
        Tell(failure.Message());
}

void TfrmOXWSearch::SetLanguage(const QString& code)
{
    FFrame->SetLanguage(code);
}

// Called by the search frame when the tags have to be fetched for its language. After a failure
// the cloud is still refilled with whatever arrived, so tags of the previous language do not
// remain.
void TfrmOXWSearch::FrameUpdate()
{
    TOXWTags tags;
    try {
        FClient->GetTags(FFrame->Language(), tags);
    } catch (const Exception& e) {
        Tell(e);
    }
    FFrame->SetTags(tags);
}

// Replaces the results with those of a new search. A failure is told and the rest still runs, so
// the table, the details and the count line always match what FSheets holds.
void TfrmOXWSearch::Search()
{
    FPages->setTabVisible(1, true);
    FPages->setCurrentIndex(1);
    FModel->SetSheets(nullptr);
    FSheets.clear();
    FTotalCount = 0;
    const TOXWSearchInfo info = FFrame->GetSearchInfo();
    try {
        FClient->Search(info, FSheets, FTotalCount);
    } catch (const Exception& e) {
        Tell(e);
    }
    // Attached only after the search, since the model does not announce sheets added to a list it
    // already shows.
    FModel->SetSheets(&FSheets);
    SizeTitleColumn();
    // Selecting the first row fills the details through the selection signal. An empty result
    // emits none, as a model reset clears the selection silently, so the old details are cleared
    // directly.
    if (FSheets.empty())
        ShowDetails();
    else
        FResults->selectRow(0);
    // Reads for example "50 of max 50 found of a total of 340 semiosheets" when the limit cut the
    // result short.
    lblInfo->setText(Delphi::Format(_("%d of max %d found of a total of %d semiosheets"),
        { int(FSheets.size()), info.Limit, FTotalCount }));
    UpdateButtons();
}

// Measures the texts as displayed, including the mark of deleted sheets, so the model must be
// attached already. With 48 for the icon and 24 for padding, a longest text of 100 gives 172 and
// is raised to 220, 300 gives 372, and 500 gives 572 and is cut to 420.
void TfrmOXWSearch::SizeTitleColumn()
{
    const QFontMetrics metrics(FResults->font());
    int widest = metrics.horizontalAdvance(_("Title"));
    for (int row = 0; row < FModel->rowCount(); ++row)
        widest = std::max(widest,
            metrics.horizontalAdvance(
                FModel->data(FModel->index(row, colTitle), Qt::DisplayRole).toString()));
    const int width = FResults->iconSize().width() + widest + TitlePadding;
    FResults->setColumnWidth(colTitle, std::clamp(width, MinTitleWidth, MaxTitleWidth));
}

std::vector<int> TfrmOXWSearch::SelectedRows() const
{
    std::vector<int> rows;
    if (!FResults->selectionModel())
        return rows;
    for (const QModelIndex& index : FResults->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // The selection model gives the rows in no promised order; sorted, the front one is the
    // topmost, which ShowDetails displays.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Shows the topmost selected sheet, or empties all fields when nothing is selected. It has to be
// called by hand after sheets are edited in place, because the selection does not change then.
void TfrmOXWSearch::ShowDetails()
{
    const std::vector<int> rows = SelectedRows();
    const TOXWSemiosheet* sheet = rows.empty() ? nullptr : FModel->Sheet(rows.front());
    lblTitle->setText(sheet ? sheet->Title : QString());
    lblCreator->setText(sheet ? sheet->Creator : QString());
    lblEmail->setText(sheet ? sheet->Email : QString());
    lblDate->setText(sheet ? ShortDate(sheet->UploadDate) : QString());
    lblDownloads->setText(sheet ? QString::number(sheet->Downloads) : QString());
    lblTags->setText(sheet ? sheet->TagsAsString : QString());
    mmoDescription->setPlainText(sheet ? sheet->Description : QString());
    const QImage preview = sheet ? FModel->Preview(rows.front()) : QImage();
    if (preview.isNull())
        lblPreview->clear();
    else
        lblPreview->setPixmap(QPixmap::fromImage(preview.scaled(
            lblPreview->minimumSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TfrmOXWSearch::UpdateButtons()
{
    // Download and slideshow work on a single sheet, so a multiple selection disables both.
    const bool one = SelectedRows().size() == 1;
    btnDownload->setEnabled(one && FHooks.ImportPackage != nullptr);
    btnSlideshow->setEnabled(one);
}

// Fetches the selected sheet's package into a folder of its own, checks that it is one, and passes
// it to the import hook. The guard deletes the file on every way out, so the hook must be done
// with it when it returns.
void TfrmOXWSearch::DownloadSelected()
{
    const std::vector<int> rows = SelectedRows();
    if (rows.size() != 1 || !FHooks.ImportPackage)
        return;
    const TOXWSemiosheet* sheet = FModel->Sheet(rows.front());
    if (!sheet)
        return;
    // The last argument picks what the URL leads to: -1 here for the package, 0 in ShowSlideshow.
    const QString url = TOrdanixComOnline::CreateURL(sheet->DatabaseId, sheet->SemiosheetId, -1);
    const QString folder = NewPrivateExportFolder();
    const QString file = QDir(folder).filePath(QStringLiteral("download.oxzip"));
    // The download is read into the list and then of no more use: it goes with its folder,
    // which the program made for it alone.
    const auto removeDownload = qScopeGuard([&folder, &file] {
        // The file goes first, because rmdir removes only an empty folder.
        QFile::remove(file);
        QDir().rmdir(folder);
    });
    TTransferOptions options;
    options.CaFile = OXWConfig().CaFile;
    try {
        DownloadToFile(url, file, options);
    } catch (const EAbort&) {
        return; // cancelled by the user
    } catch (const Exception& e) {
        Tell(Delphi::Format(
            _("The semiosheet \"%s\" could not be downloaded: %s"), { sheet->Title, e.Message() }));
        return;
    }
    // The site may answer with something else than the package (an error page, nothing at
    // all): the import would pass over it without a word.
    if (!TSemioExportImport::IsFileExportImportFile(file)) {
        Tell(Delphi::Format(
            _("The download of the semiosheet \"%s\" holds no semiosheet. It may have been "
              "removed from the site; please try again later."),
            { sheet->Title }));
        return;
    }
    // The file's name is the download's, not the sheet's: the site's title names a sheet that
    // was shared without a title of its own.
    FHooks.ImportPackage(file, sheet->Title);
}

void TfrmOXWSearch::ShowSlideshow()
{
    const std::vector<int> rows = SelectedRows();
    if (rows.size() != 1 || !FHooks.OpenUrl)
        return;
    if (const TOXWSemiosheet* sheet = FModel->Sheet(rows.front()))
        FHooks.OpenUrl(TOrdanixComOnline::CreateURL(sheet->DatabaseId, sheet->SemiosheetId, 0));
}

bool TfrmOXWSearch::AllSelectedMine() const
{
    const std::vector<int> rows = SelectedRows();
    // all_of is true for an empty range, so no selection has to be ruled out separately.
    return !rows.empty() && std::all_of(rows.begin(), rows.end(), [this](int row) {
        const TOXWSemiosheet* sheet = FModel->Sheet(row);
        return sheet && FModel->IsMine(*sheet);
    });
}

// Sets the menu to what the current selection permits. The actions call it again and then test the
// action's state, so the rule stands in this one place. One foreign sheet among the selected ones
// is enough to block deletion, unless the user may act for others.
void TfrmOXWSearch::UpdateMenu()
{
    const bool allowed = AllSelectedMine() || (FActForOthers && !SelectedRows().empty());
    actDelete->setEnabled(allowed);
    actPrivacy->setEnabled(allowed);
    // Sending the descriptions of this database's own sheets again is a developer's tool; it
    // acts for no other database, so developer mode is enough.
    const bool upload = FDeveloper && AllSelectedMine();
    actUpload->setVisible(upload);
    actUploadSelected->setVisible(upload);
}

// Sends the descriptions of the selected sheets again, with withDialog after letting the user edit
// each one. If the tags cannot be fetched, the dialogs still open, but without suggestions.
void TfrmOXWSearch::UploadSelected(bool withDialog)
{
    UpdateMenu();
    if (!actUpload->isVisible())
        return;
    TOXWTags tags;
    QStringList existing;
    if (withDialog) {
        try {
            FClient->GetTags(FFrame->Language(), tags);
        } catch (const Exception& e) {
            Tell(e);
        }
        for (const TOXWTag& tag : tags)
            existing.append(tag.Text);
    }
    // The description goes without a package: an empty file stands for it.
    const QString dummy = QDir(NewPrivateExportFolder()).filePath(QStringLiteral("Dummy.oxzip"));
    {
        // Opening for writing creates the empty file, and the block closes it before it is
        // uploaded.
        QFile file(dummy);
        if (!file.open(QIODevice::WriteOnly)) {
            Tell(Delphi::Format(_("Could not write the file %s"), { dummy }));
            return;
        }
    }
    for (const int row : SelectedRows()) {
        TOXWSemiosheet* sheet = FModel->Sheet(row);
        if (!sheet)
            continue;
        // Cancelling one dialog skips only that sheet; the next one is still offered.
        if (withDialog && !EditUpload(*sheet, existing))
            continue;
        try {
            (void)ClientFor(*sheet)->UploadOxZip(dummy, sheet->SemiosheetId, *sheet);
        } catch (const EAbort&) {
            break; // cancelled, or the connection problem was told already
        } catch (const Exception& e) {
            Tell(_("upload error on sheet: ") + sheet->Title + u'\r' + e.Message());
        }
    }
    QFile::remove(dummy);
    // Edits made in the dialog change neither the rows nor the selection, so the table and the
    // details are both refreshed explicitly.
    FModel->RowsChanged();
    ShowDetails();
}

// Copies the sheet into an upload dialog and back only when it is accepted; otherwise the sheet is
// untouched and the result is false. The preview is shown but not taken back.
bool TfrmOXWSearch::EditUpload(TOXWSemiosheet& sheet, const QStringList& existingTags)
{
    TfrmOXWUpload dialog(this);
    dialog.SetCreator(sheet.Creator);
    dialog.SetDescription(sheet.Description);
    dialog.SetEmail(sheet.Email);
    dialog.SetPreviewImage(sheet.PreviewImage);
    dialog.SetPrivacy(sheet.Privacy);
    dialog.SetTitle(sheet.Title);
    dialog.SetTagsAsCommaText(sheet.TagsAsString);
    dialog.SetExistingTags(existingTags);
    dialog.SetOrdanixComOnline(FClient.get());
    // Without a language code of its own, the sheet leaves the dialog's initial language in place.
    if (!sheet.LanguageCode.isEmpty())
        dialog.SetLanguageCode(sheet.LanguageCode);
    if (ExecDialog(dialog) != QDialog::Accepted)
        return false;
    sheet.Creator = dialog.Creator();
    sheet.Description = dialog.Description();
    sheet.Email = dialog.Email();
    sheet.Privacy = dialog.Privacy();
    sheet.Title = dialog.Title();
    sheet.TagsAsString = dialog.TagsAsCommaText();
    sheet.LanguageCode = dialog.LanguageCode();
    return true;
}

// Makes a client for a single sheet, since the database identifier a client is built with is fixed
// by its constructor call. FClient, built for this database, serves the searches and tags.
std::unique_ptr<TOrdanixComOnline> TfrmOXWSearch::ClientFor(const TOXWSemiosheet& sheet) const
{
    // Only a developer build in developer mode acts for another database.
    return std::make_unique<TOrdanixComOnline>(FActForOthers ? sheet.DatabaseId : FDatabaseId);
}

// Deletes the selected sheets at the service after a confirmation; without a Confirm hook no
// question is asked. A sheet that fails is reported and the loop goes on, while an EAbort ends it.
void TfrmOXWSearch::DeleteSelected()
{
    UpdateMenu();
    if (!actDelete->isEnabled())
        return;
    const QString question
        = Delphi::Format(_("Are you sure you want to delete selected semiosheets from %s?"),
            { OXWConfig().BaseUrl });
    if (FHooks.Confirm && !FHooks.Confirm(question))
        return;
    for (const int row : SelectedRows()) {
        TOXWSemiosheet* sheet = FModel->Sheet(row);
        if (!sheet)
            continue;
        try {
            // The row stays in the list and is only marked, so row numbers remain valid during the
            // loop. A false result leaves the sheet unmarked.
            if (ClientFor(*sheet)->RemoveSheet(sheet->SemiosheetId))
                sheet->Status = psDeleted;
        } catch (const EAbort&) {
            break; // cancelled, or the connection problem was told already
        } catch (const Exception& e) {
            Tell(_("remove error on sheet: ") + sheet->Title + u'\r' + e.Message());
        }
    }
    FModel->RowsChanged();
}

// Changes the selected sheets one by one and stops at the first failure, unlike deleting. If the
// second of three fails, the first keeps its new privacy and the third is not tried.
void TfrmOXWSearch::SetPrivacyOfSelected(TOXWSemiosheetPrivacy privacy)
{
    UpdateMenu();
    if (!actPrivacy->isEnabled())
        return;
    for (const int row : SelectedRows()) {
        TOXWSemiosheet* sheet = FModel->Sheet(row);
        if (!sheet)
            continue;
        try {
            // The local copy follows only when the service reports success, so the table keeps the
            // old value otherwise.
            if (ClientFor(*sheet)->ChangePrivacy(sheet->SemiosheetId, privacy))
                sheet->Privacy = privacy;
        } catch (const Exception& e) {
            Tell(e);
            break;
        }
    }
    FModel->RowsChanged();
}
