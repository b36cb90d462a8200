/*
 * Shows a modal table of translation status, one row per language below two count rows, with
 * colours that reflect each row's state. The status is computed once, on first show, into FStatus;
 * FOrder holds row indexes into it, so sorting rearranges the indexes and refills the grid while
 * the rows stay put. The developer combo reads the same FStatus to list uncategorised semios or to
 * put an export on the clipboard. Semio list, clipboard and browser are reached through
 * replaceable function members, and an empty one turns its action off.
 */
#include "source/symbols/ui/UfrmTranslationStatus.h"

#include "platform/i18n/Gettext.h"
#include "source/db/USettings.h"
#include "source/foundation/UTempActions.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsWindows.h"
#include "source/symbols/UKeywords.h"
#include "source/symbols/USemios.h"
#include "source/symbols/ui/UfrmSemioList.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Unscaled widths, passed through ScaleToDpi when the header is set up. A column added without a
// width here would get 0 and be invisible, because missing array elements are zero.
constexpr int ColumnWidths[TranslationStatusColumns] = { 110, 65, 65, 65, 70, 70, 70, 70, 70, 70 };

// The maker's page that explains how to help; translated, so each language can point to its own.
constexpr const char* TranslatePage = "https://www.ordanix.org/translate/translate.html";

// Red is also the fallback: its case only breaks, so a value outside the three cases ends at the
// last return too.
QColor RowColour(int rowValue)
{
    switch (StatusRowColour(rowValue)) {
    case TStatusColour::Green:
        return QColor(Qt::darkGreen);
    case TStatusColour::Black:
        return QColor(Qt::black);
    case TStatusColour::Red:
        break;
    }
    return QColor(Qt::red);
}

} // namespace

// Builds the widgets and installs the default actions, but computes nothing; the grid has only its
// header until showEvent calls GetStatusAll.
TfrmTranslationStatus::TfrmTranslationStatus(
    TTranslationStatusInput input, bool developer, QWidget* parent)
    : QDialog(parent)
    , FInput(std::move(input))
    , FLanguageGrid(new QTreeWidget(this))
    , cmbDeveloper(new QComboBox(this))
    , lblHelp(new QLabel(this))
{
    setObjectName(QStringLiteral("frmTranslationStatus"));
    setWindowTitle(_("Translations Status"));
    ShowSemios = [](const std::vector<std::int32_t>& ids) {
        (void)TfrmSemioList::ShowListIds(CreateIntegerArrayOf(std::span<const std::int32_t>(ids)));
    };
    SetClipboardText = [](const QString& text) { QApplication::clipboard()->setText(text); };
    OpenAddress = [](const QString& address) { QDesktopServices::openUrl(QUrl(address)); };

    FLanguageGrid->setObjectName(QStringLiteral("LanguageGrid"));
    FLanguageGrid->setRootIsDecorated(false);
    FLanguageGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FLanguageGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FLanguageGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FLanguageGrid->setAllColumnsShowFocus(true);
    QFont small = FLanguageGrid->font();
    small.setPointSize(8);
    FLanguageGrid->setFont(small);
    FLanguageGrid->setHeaderLabels(TranslationStatusCaptions());
    for (int column = 0; column < TranslationStatusColumns; ++column)
        FLanguageGrid->header()->resizeSection(column, ScaleToDpi(ColumnWidths[column]));
    // The header emits sectionClicked only for clickable sections, so SortByColumn depends on
    // this.
    FLanguageGrid->header()->setSectionsClickable(true);
    connect(FLanguageGrid->header(), &QHeaderView::sectionClicked, this,
        [this](int column) { SortByColumn(column); });

    cmbDeveloper->setObjectName(QStringLiteral("cmbDeveloper"));
    cmbDeveloper->addItems({ QStringLiteral("Show Corvale symbols without catagory"),
        QStringLiteral("Show Mulberry symbols without catagory"),
        QStringLiteral("Show Arasaac symbols without catagory"),
        QStringLiteral("Show Arasaac BW symbols without catagory"),
        QStringLiteral("Export to HTML"), QStringLiteral("Export black and green to HTML"),
        QStringLiteral("Export black and green to CSV") });
    // Starts with nothing selected, so that no command looks as if it had already run. The
    // activated signal comes from the user's choice alone, and also when the same entry is picked
    // again, so a command can be repeated.
    cmbDeveloper->setCurrentIndex(-1);
    cmbDeveloper->setVisible(developer);
    connect(cmbDeveloper, &QComboBox::activated, this,
        [this](int index) { RunDeveloperCommand(index); });

    lblHelp->setObjectName(QStringLiteral("lblHelp"));
    // The href is only a token that makes the label emit linkActivated; the handler ignores it and
    // opens the translated TranslatePage. The caption is escaped because a translation may contain
    // characters that are special in HTML.
    lblHelp->setText(QStringLiteral("<a href=\"help\">%1</a>")
                         .arg(_("How can I help with the translation process?").toHtmlEscaped()));
    lblHelp->setCursor(Qt::PointingHandCursor);
    connect(lblHelp, &QLabel::linkActivated, this, [this] {
        if (OpenAddress)
            OpenAddress(_(TranslatePage));
    });

    auto* btnClose = new QPushButton(_("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(cmbDeveloper);
    bottom->addWidget(lblHelp);
    bottom->addStretch();
    bottom->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    const int margin = ScaleToDpi(7);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(FLanguageGrid);
    layout->addLayout(bottom);
    resize(ScaleToDpi(760), ScaleToDpi(360));

    ApplyBiDiMode(*this);
    FitButtonFonts(*this);
}

// Fills the grid before the window appears. The FFilled test keeps a later show from recomputing
// the status and resetting the user's sort order.
void TfrmTranslationStatus::showEvent(QShowEvent* event)
{
    if (!FFilled)
        GetStatusAll();
    QDialog::showEvent(event);
}

void TfrmTranslationStatus::GetStatusAll()
{
    const auto wait = CreateWaitCursor();
    FStatus = ComputeTranslationStatus(FInput);
    // Starts with the identity order, 0, 1, 2 and so on, which is the order of the computed rows.
    // SortByColumn permutes this list afterwards.
    FOrder.resize(FStatus.Rows.size());
    for (std::size_t i = 0; i < FOrder.size(); ++i)
        FOrder[i] = int(i);
    FFilled = true;
    FillGrid();
}

// Rebuilds all items from FStatus in the order of FOrder. Clearing deletes the old items, so a
// selection does not survive a sort.
void TfrmTranslationStatus::FillGrid()
{
    FLanguageGrid->clear();
    for (int index : FOrder) {
        const TTranslationStatusRow& row = FStatus.Rows[std::size_t(index)];
        // Passing the grid as parent appends the item and gives the grid ownership. The name takes
        // column 0 and the cells follow from column 1.
        auto* item = new QTreeWidgetItem(FLanguageGrid, QStringList(row.Name) + row.Cells);
        const QColor colour = RowColour(row.RowValue);
        for (int column = 0; column < TranslationStatusColumns; ++column) {
            item->setForeground(column, colour);
            if (column > 0)
                item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        }
    }
}

void TfrmTranslationStatus::SortByColumn(int column)
{
    // A click on another column sorts with 1; repeated clicks on the same column alternate the
    // sign, giving 1, -1, 1.
    FInverseColumn = column == FLastColumnClick ? -FInverseColumn : 1;
    FLastColumnClick = column;
    // The two count rows stay first; the languages are ordered among themselves.
    std::stable_sort(FOrder.begin(), FOrder.end(), [this, column](int a, int b) {
        // Compares original row indexes, not screen positions. With a = 1 and b = 5 the result is
        // true, with a = 5 and b = 1 false, and 0 comes before 1, so the count rows keep their
        // places whatever the column or direction.
        if (a < 2 || b < 2)
            return a < b && a < 2;
        return CompareTranslationStatusRows(FStatus.Rows[std::size_t(a)], a,
                   FStatus.Rows[std::size_t(b)], b, column, FInverseColumn)
            < 0;
    });
    FillGrid();
}

// The index is the position in cmbDeveloper, so the order of the entries added in the constructor
// must match the branches here: 0 to 3 list semios, 4 and 5 copy HTML, 6 copies a table. Other
// values do nothing.
void TfrmTranslationStatus::RunDeveloperCommand(int index)
{
    if (index >= 0 && index <= 3) {
        // Corvale, Mulberry, Arasaac and Arasaac B/W are the first four set columns.
        if (ShowSemios && std::size_t(index) < FStatus.Uncategorised.size())
            ShowSemios(FStatus.Uncategorised[std::size_t(index)]);
        return;
    }
    const QStringList captions = TranslationStatusCaptions();
    if (!SetClipboardText)
        return;
    // Entries 4 and 5 differ only in the last argument, which is true for the black and green
    // export. The exports take FStatus.Rows directly, so they follow the computed order and not
    // the sorting on screen.
    if (index == 4 || index == 5)
        SetClipboardText(TranslationStatusHtml(captions, FStatus.Rows, index == 5));
    else if (index == 6)
        SetClipboardText(TranslationStatusTable(captions, FStatus.Rows, QDate::currentDate())
                             .join(QStringLiteral("\r\n")));
}

// Returns without opening a window when no semio library is loaded. Otherwise the form lives on
// the stack until the modal dialog closes, and its result is ignored because the window only
// displays.
void ShowTranslationStatusWindow(QWidget* parent)
{
    TSemios* semios = GlobalSemios();
    if (!semios)
        return;
    TfrmTranslationStatus form(
        TranslationStatusInputFromLocale(GetLocaleDirectory(), *semios, KeyWordsInstance()),
        SettingsInstance().IsDeveloper(), parent);
    (void)ExecDialog(form);
}
