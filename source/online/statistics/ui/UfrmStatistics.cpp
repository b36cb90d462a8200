/*
 * Shows gathered statistics in two sortable lists and reports the user's choice through the dialog
 * result; sending and saving are left to the caller. Each list is a table owned by the dialog, a
 * model that refers to it and a view on that model. FillSemioUse lets an exporter write both
 * tables and then resets the models. The internal-use flag is read during that fill, so
 * SetInternalUse belongs before it. The statistics are kept by pointer for the HTML button and
 * must outlive its use.
 */
#include "source/online/statistics/ui/UfrmStatistics.h"

#include "platform/i18n/Gettext.h"
#include "source/foundation/UTempActions.h"
#include "source/foundation/ui/UUtilsWindows.h"
#include "source/sheets/export/USemioSheetExport.h"

#include <QDir>
#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// A date of 0 stands for a start that was never recorded and gives an empty text instead of a
// calendar day.
QString ShortDate(TDateTime date)
{
    if (date <= 0)
        return QString();
    return QLocale().toString(Delphi::DoubleToDateTime(date).date(), QLocale::ShortFormat);
}

QLabel* ValueLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    // By default QLabel guesses whether a text is rich text; database and file names must appear
    // literally even when they contain markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The view does not take ownership of the model. Both get the dialog as parent, which deletes
// them.
QTableView* ListView(QWidget* parent, QAbstractItemModel* model)
{
    auto* view = new QTableView(parent);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    // Sorting hangs on the sectionClicked signal, which a header sends only when its sections are
    // clickable.
    view->horizontalHeader()->setSectionsClickable(true);
    return view;
}

} // namespace

// ---- TOwnerDataModel --------------------------------------------------------------------------

TOwnerDataModel::TOwnerDataModel(TOwnerData& table, QStringList headers,
    std::function<bool(int group)> isHeader, bool countOnHeaders, QObject* parent)
    : QAbstractTableModel(parent)
    , FTable(table)
    , FHeaders(std::move(headers))
    , FIsHeader(std::move(isHeader))
    , FCountOnHeaders(countOnHeaders)
{ }

// For use after the table was filled directly, behind the model's back: the views drop what they
// know and read rows and counts again.
void TOwnerDataModel::Reset()
{
    beginResetModel();
    endResetModel();
}

// Reorders the table itself rather than a sorted copy, so row numbers mean something else
// afterwards. The reset also clears the view's selection.
void TOwnerDataModel::SortBy(int column)
{
    beginResetModel();
    FTable.Sort(column);
    endResetModel();
}

int TOwnerDataModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the invisible root has rows, a cell has none.
    return parent.isValid() ? 0 : FTable.GetRowCount();
}

int TOwnerDataModel::columnCount(const QModelIndex& parent) const
{
    // The captions decide the width. With two captions, the file and id columns of the semio table
    // stay out of sight.
    return parent.isValid() ? 0 : int(FHeaders.size());
}

QVariant TOwnerDataModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= FTable.GetRowCount())
        return {};
    // Without a predicate no row is a header. The test uses the row's group, not its position, so
    // it still holds after sorting.
    const bool header = FIsHeader && FIsHeader(FTable.GetRowGroup(index.row()));
    if (role == Qt::FontRole && header) {
        QFont font;
        font.setBold(true);
        return font;
    }
    if (role == Qt::TextAlignmentRole && index.column() == 1)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    // A header's count is blanked here only for display; the value stays in the table and still
    // takes part in sorting.
    if (index.column() == 1 && header && !FCountOnHeaders)
        return QString();
    // Column 1 is handed out as an integer, every other column as text, matching the column types
    // of both tables.
    const TFastVariant& value = FTable.GetColumnData(index.row(), index.column());
    return index.column() == 1 ? QVariant(value.AsInteger()) : QVariant(value.AsString());
}

QVariant TOwnerDataModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // A section beyond the captions yields an empty text, because value() checks the range.
    return FHeaders.value(section);
}

// ---- TfrmStatistics ---------------------------------------------------------------------------

TfrmStatistics::TfrmStatistics(QWidget* parent, TStatisticsLookups lookups)
    : QDialog(parent)
    , FLookups(std::move(lookups))
    , FUserTable(TStatisticsExport::NewUserTable())
    , FSemioTable(TStatisticsExport::NewSemioTable())
    , FUserModel(new TOwnerDataModel(
          FUserTable, { _("Name"), _("Count") }, [](int group) { return group % 2 == 0; }, true,
          this))
    , FSemioModel(new TOwnerDataModel(
          FSemioTable, { _("Name"), _("Count") },
          [](int group) { return group == -1 || group == 1 || group == 3; }, false, this))
    , FUsers(ListView(this, FUserModel))
    , FSemios(ListView(this, FSemioModel))
    , lblUsers(ValueLabel(this))
    , lblSheets(ValueLabel(this))
    , lblDatabase(ValueLabel(this))
    , lblFirst(ValueLabel(this))
    , lblLast(ValueLabel(this))
    , lblStarts(ValueLabel(this))
    , lblFiles(ValueLabel(this))
    , btnSave(new QPushButton(this))
    , btnHtml(new QPushButton(this))
    , btnSend(new QPushButton(_("Send"), this))
    , btnClose(new QPushButton(_("Do not Send"), this))
{
    // The members above are initialised in the order the class declares them: tables, then models,
    // then views. Each refers to the one before, so that order must be kept in the header.
    setWindowTitle(_("Statistics"));
    btnSave->setToolTip(_("Save to File"));
    btnSave->setIcon(QIcon::fromTheme(QStringLiteral("document-save")));
    btnSave->setText(_("Save to File"));
    btnHtml->setToolTip(_("Show Information as HTML in browser"));
    btnHtml->setText(_("HTML"));
    btnSend->setIcon(QIcon::fromTheme(QStringLiteral("mail-send")));

    auto* explanation = new QLabel(
        _("The information shows which symbols are used most and how many people use the program "
          "and how often. No personal information is sent."),
        this);
    explanation->setWordWrap(true);
    auto* counts = new QFormLayout;
    counts->addRow(_("Number of users:"), lblUsers);
    counts->addRow(_("Number of semiosheets:"), lblSheets);
    counts->addRow(_("Database Name:"), lblDatabase);
    counts->addRow(_("First Time Started:"), lblFirst);
    counts->addRow(_("Last Time Started:"), lblLast);
    counts->addRow(_("Number of times Started:"), lblStarts);
    counts->addRow(_("Files sent:"), lblFiles);
    auto* users = new QVBoxLayout;
    users->addWidget(new QLabel(_("Semiosheets created by users:"), this));
    users->addWidget(FUsers);
    auto* semios = new QVBoxLayout;
    semios->addWidget(new QLabel(_("Symbols used in semiosheets:"), this));
    semios->addWidget(FSemios);
    auto* lists = new QHBoxLayout;
    lists->addLayout(users);
    lists->addLayout(semios);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnSave);
    buttons->addWidget(btnHtml);
    buttons->addStretch();
    buttons->addWidget(btnSend);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(explanation);
    layout->addLayout(counts);
    // The stretch of 1 gives the lists the extra height when the dialog grows; the other rows have
    // no stretch.
    layout->addLayout(lists, 1);
    layout->addLayout(buttons);

    connect(FUsers->horizontalHeader(), &QHeaderView::sectionClicked, this,
        [this](int column) { FUserModel->SortBy(column); });
    connect(FSemios->horizontalHeader(), &QHeaderView::sectionClicked, this,
        [this](int column) { FSemioModel->SortBy(column); });
    // Closes with 14, which differs from both Accepted and Rejected, so the caller can tell saving
    // from sending and from closing.
    connect(btnSave, &QPushButton::clicked, this, [this] { done(SaveResult); });
    connect(btnSend, &QPushButton::clicked, this, [this] { done(SendResult); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // Unlike the other buttons this one leaves the dialog open, so the pages can be viewed before
    // deciding.
    connect(btnHtml, &QPushButton::clicked, this, [this] { ShowHtml(); });
    ApplyBiDiMode(*this);
    resize(760, 560);
}

TfrmStatistics::~TfrmStatistics() = default;

void TfrmStatistics::SetInternalUse(bool internalUse)
{
    // Only stored here: lists that are already filled keep their rows until the next FillSemioUse.
    FInternalUse = internalUse;
    btnSend->setVisible(!internalUse);
    btnSave->setVisible(!internalUse);
    lblFiles->setVisible(!internalUse);
    // Just the caption changes; in both modes the button rejects the dialog.
    btnClose->setText(internalUse ? _("Close") : _("Do not Send"));
}

void TfrmStatistics::FillSemioUse(const TStatistics& statistics)
{
    // No copy is made, so the caller's object has to live as long as ShowHtml may run.
    FStatistics = &statistics;
    lblUsers->setText(QString::number(statistics.UserCount));
    lblSheets->setText(QString::number(statistics.SemioSheetCount));
    // Both tables are emptied so that a second fill does not keep rows of the first.
    FUserTable.Clear();
    FSemioTable.Clear();
    // The exporter is needed only while writing. User statistics are asked for exactly when the
    // dialog is not for internal use.
    const TStatisticsExport exporter(statistics, FInternalUse, !FInternalUse, FLookups);
    exporter.WriteUserInfo(FUserTable);
    exporter.WriteSemioInfo(FSemioTable);
    // The models learn of the new rows only through these resets, so they follow the writing.
    FUserModel->Reset();
    FSemioModel->Reset();
    lblDatabase->setText(statistics.DatabaseName);
    lblFirst->setText(ShortDate(statistics.UseLoggingFirst));
    lblLast->setText(ShortDate(statistics.UseLoggingLast));
    lblStarts->setText(QString::number(statistics.UseLoggingTotal));
}

void TfrmStatistics::SetSentFiles(const QStringList& files)
{
    lblFiles->setText(files.join(QStringLiteral(", ")));
}

void TfrmStatistics::ShowHtml()
{
    // Before the first FillSemioUse there is nothing to report, and the button does nothing.
    if (!FStatistics)
        return;
    const auto wait = CreateWaitCursor();
    // With HtmlFolder empty, a new folder is requested on each click; otherwise the pages go to
    // the same place every time.
    const QString folder = HtmlFolder.isEmpty() ? NewPrivateExportFolder() : HtmlFolder;
    // Here user statistics are off in both modes, unlike in the lists.
    const TStatisticsExportHTML html(*FStatistics, FInternalUse, false, FLookups);
    const QString page = html.CreateHTMLFiles(folder);
    // The exporter returns a bare file name, hence the join with the folder. Without a hook the
    // pages are written but not opened.
    if (OpenFile)
        OpenFile(QDir(folder).filePath(page));
}
