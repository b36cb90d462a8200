/*
 * Runs the editor window of one sheet: a toolbar for the sheet's settings above a list of its
 * items. While the window lives, the item model holds the items; the sheet holds the settings, and
 * the destructor puts the items back into it. Edits are wrapped in two TakeSnapshot calls, which
 * make them undo steps, and items then enter or leave the model through AddSemio, InsertAt and
 * FModel->Remove. Drag and drop and the clipboard share one encoded item format, made by
 * CreateDragData and read by DropSemios and PasteFromClipboard. A 100 ms timer brings button
 * states, the preview and the favourites up to date.
 */
#include "source/sheets/ui/UfrmSemioSheet.h"

#include "source/foundation/ui/UMdiWindows.h"
#include "source/sheets/layout/ULayoutTemplateEvents.h"
#include "source/sheets/UExtraInfoEx.h"
#include "source/sheets/USemioSheetDBStore.h"
#include "source/sheets/USheetListHelper.h"
#include "source/sheets/editor/USemioSheetInsertRules.h"
#include "source/sheets/editor/USemioSheetLayoutRules.h"
#include "source/sheets/output/USemioSheetRender.h"
#include "source/sheets/ui/USemioSheetItemMenu.h"
#include "source/sheets/ui/USemioSheetLayoutControls.h"
#include "source/sheets/ui/USemioSheetListView.h"
#include "source/sheets/ui/UfrmSemioSheetLayout.h"
#include "source/drawing/UExtFonts.h"
#include "source/symbols/UFavouritesNotifier.h"
#include "source/symbols/UKeywords.h"
#include "source/symbols/USemios.h"
#include "source/symbols/USymbolSets.h"
#include "source/symbols/ui/UfrmSemioDetails.h"
#include "source/symbols/ui/UfrmSemioList.h"
#include "source/db/UDB_Interface.h"
#include "source/online/UUtilsInternet.h"
#include "platform/files/SafeFile.h"
#include "source/foundation/UBase64.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/UGuoidFactory.h"
#include "source/foundation/graphics/UBitmap32Utils.h"
#include "source/foundation/graphics/UOXBitmapInfo.h"
#include "source/foundation/UUtils.h"
#include "source/foundation/graphics/UUtilsDPI.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUndoRedoKeys.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "platform/i18n/Gettext.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTemporaryFile>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <tuple>

namespace {

// The semio the Semio command proposes first, the last one confirmed afterwards.
int LastInsertedSemio = 3318;

// Every pixel has the colour of the first one.
bool IsPlainPicture(const QImage& image)
{
    // In ARGB32 a scan line can be read directly as QRgb values. The image must not be null,
    // because the first pixel is read without a check; the caller tests that.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb first = argb.pixel(0, 0);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        // Alpha takes part in the comparison, so a picture with one ink on a transparent ground is
        // not plain. The search ends at the first pixel that differs.
        if (std::any_of(line, line + argb.width(), [first](QRgb p) { return p != first; }))
            return false;
    }
    return true;
}

// Milliseconds since the first call, from a clock that a change of the system time does not move.
// UpdatePreview uses it for its interval when no Ticks hook is installed.
qint64 SteadyTicks()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

// Gives an empty name in two cases: the number is not in the catalogue, or its file cannot be
// found. Callers treat both alike, as a semio without a picture.
QString DefaultSemioFileName(int nr)
{
    TSemios* semios = GlobalSemios();
    const int index = TSemios::IndexOfId(semios, nr);
    if (index < 0)
        return QString();
    const QString fileName = semios->GetSemio(index).FullFileName();
    return FileExistsByFind(fileName) ? fileName : QString();
}

// A name of white space alone becomes a single space, so a stored caption is not empty. Any other
// name is kept as it is, with its outer spaces.
QString BlankCaption(const QString& name)
{
    return Delphi::Trim(name).isEmpty() ? QStringLiteral(" ") : name;
}

// The insert buttons of the kinds whose empty item draws nothing telling: a bar with "Aa" for
// a text bar, a dotted empty cell for an empty space. Null for other kinds.
QImage InsertKindPicture(int kind, int side)
{
    // A null result lets CreateInsertActions go on to its next way of getting a picture.
    if (kind != SEMIONR_TEXTBAR && kind != SEMIONR_SPACE)
        return {};
    QImage picture(side, side, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink(64, 64, 64);
    // The line width grows with the button but stays at one pixel or more: a side of 40 gives 2, a
    // side of 16 gives 1.
    const qreal pen = std::max(1.0, side / 20.0);
    if (kind == SEMIONR_TEXTBAR) {
        // The bar is inset by the line width so that its outline is not cut at the edge. A side of
        // 40 gives a bar 36 wide and 16 high, starting at (2, 12).
        const QRectF bar(pen, side * 0.3, side - 2 * pen, side * 0.4);
        painter.setPen(QPen(ink, pen));
        painter.setBrush(QColor(255, 255, 210));
        painter.drawRoundedRect(bar, pen * 2, pen * 2);
        QFont font(QStringLiteral("Arial"));
        font.setBold(true);
        // The text takes three quarters of the bar's height, 12 pixels in a bar of 16, and at
        // least 6, since a pixel size of zero is not valid for a font.
        font.setPixelSize(std::max(6, int(bar.height() * 0.75)));
        painter.setFont(font);
        painter.drawText(bar, Qt::AlignCenter, QStringLiteral("Aa"));
    } else {
        QPen dotted(ink, pen, Qt::DotLine);
        painter.setPen(dotted);
        painter.setBrush(Qt::NoBrush);
        const qreal inset = side * 0.15;
        painter.drawRect(QRectF(inset, inset, side - 2 * inset, side - 2 * inset));
    }
    return picture;
}

// "Do not print semio titles", "Below", ... in the order of TPrintSemioNames.
void FillComboPrintSemioNames(QComboBox& combo)
{
    // The entry's index is cast to TPrintSemioNames when the user picks one and back again in
    // SemioSheetToForm, so a new entry must have the place of its enum value.
    combo.addItems({ _("Do not print semio titles"), _("Below"), _("Above"), _("In symbol top"),
        _("In symbol bottom"), _("In border top"), _("In border bottom") });
}

} // namespace

// One set of hooks for the whole program, made at the first call and handed out by reference, so a
// hook set later is seen by windows already open. The hooks are optional: the code here tests them
// before use and has its own way without them.
TSemioSheetEditorServices& SemioSheetEditorServices()
{
    static TSemioSheetEditorServices services;
    return services;
}

// Registers the factory through which a sheet gets its editor. The host function is copied into it
// and runs after the window is built but before the sheet receives it, so it can place the window,
// for instance in a frame. Without a host the window stays a top-level one.
void InstallSemioSheetEditor(std::function<void(QWidget& editor)> host)
{
    SemioSheetServices().CreateEditor = [host](TSemioSheet& sheet) -> ISemioSheetEditor* {
        auto* form = new TfrmSemioSheet(sheet);
        // Closing deletes the window, and its destructor is what returns the items to the sheet.
        // Without this attribute a closed window would go on holding them.
        form->setAttribute(Qt::WA_DeleteOnClose);
        if (host)
            host(*form);
        return form;
    };
}

// ---- creation -------------------------------------------------------------------------------

TfrmSemioSheet::TfrmSemioSheet(TSemioSheet& sheet, QWidget* parent)
    : QWidget(parent, parent ? Qt::Widget : Qt::Window)
    , FSemioSheet(&sheet)
    , FSenderToken(NewSemioSenderToken())
    , FSnapshotList(std::make_unique<TSemioSheetHistory>(sheet))
    , FDropURLDownloader(std::make_unique<TDownloader>())
{
    setObjectName(QStringLiteral("frmSemioSheet"));
    setLayoutDirection(QApplication::layoutDirection());
    // The model comes first, since the list view made in CreateControls is built on it. Its
    // callbacks lead back here for whatever needs the sheet, the catalogue or an undo step.
    FModel = new TSemioSheetItemModel(this);
    FModel->PrepareJob = [this](TSemioSheetItemPictureJob& job) { PrepareJob(job); };
    FModel->OnRename = [this](int row, const QString& text) { RenameItem(row, text); };
    FModel->OnDragData = [this](const std::vector<int>& rows) { return CreateDragData(rows); };
    FModel->OnDrop = [this](const QMimeData& data, int row) { return DropData(data, row); };
    // The order matters: CreateInsertActions fills the menu that CreateControls makes, and
    // ConnectToolbar comes after both. A combo box selects its first entry while it is being
    // filled, and with the handlers already connected that would run as a command on the sheet.
    CreateControls();
    CreateInsertActions();
    FItemMenu = new TSemioSheetItemMenu(*this);
    ConnectToolbar();
    SetOverwrite(sheet.Overwrite());
    SetEditFavourites(false);
    InstallUndoRedoKeys(*this, *this);
    connect(&FavouritesNotifier(), &TFavouritesNotifier::RefreshFavourites, this, [this] {
        if (FEditFavourites)
            FModel->RefreshFavourites();
    });
    FIdleTimer = new QTimer(this);
    // Polling replaces notifications: the sheet's changed flag, the expert mode and the favourites
    // can change outside this window. IdleStep therefore runs ten times a second and has to stay
    // cheap.
    FIdleTimer->setInterval(100);
    connect(FIdleTimer, &QTimer::timeout, this, &TfrmSemioSheet::IdleStep);
    FIdleTimer->start();
    resize(900, 700);
}

TfrmSemioSheet::~TfrmSemioSheet()
{
    // No idle step may run while the parts it uses are being taken away.
    FIdleTimer->stop();
    // The controls lose the focus while the window is taken apart: a title being edited would
    // otherwise report its end to a window that is gone.
    QObject::disconnect(edtTitle, nullptr, this, nullptr);
    // Taking the model and view apart can change the selection, which would call UpdateActions and
    // ShowDetails on a half destroyed window.
    QObject::disconnect(elvSemios->selectionModel(), nullptr, this, nullptr);
    if (TSemioSheet* sheet = FSemioSheet) {
        // The items go back into the sheet, in list order.
        FSemioSheet = nullptr;
        // The sheet lets go of this window before it takes the items, so it holds no pointer to a
        // form that is being destroyed. After DetachSheet there is no sheet here, this block is
        // skipped and the items end with the model.
        sheet->SetForm(nullptr);
        for (int i = 0; i < FModel->Count(); ++i) {
            const TEasySemioSheetItem& item = FModel->Item(i);
            sheet->AddSemio(item.Tag, item.Caption, item.ExtraInfo, item.ExtraInfoEx, true, false);
        }
    }
}

// Builds the widgets and connects the list's own signals; the toolbar's handlers follow in
// ConnectToolbar. The values set here are just starting values, and SemioSheetToForm later shows
// those of the sheet.
void TfrmSemioSheet::CreateControls()
{
    auto* layout = new QVBoxLayout(this);
    // The editor never gets smaller than its rows of controls need, whatever size its window
    // is given (by the user or a stored window state): no text is ever cut.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    pnlToolbar = new QWidget(this);
    pnlToolbar->setObjectName(QStringLiteral("pnlToolbar"));
    auto* grid = new QGridLayout(pnlToolbar);
    grid->setContentsMargins(4, 4, 4, 4);

    auto* row1 = new QHBoxLayout;
    edtTitle = new QLineEdit(pnlToolbar);
    edtTitle->setObjectName(QStringLiteral("edtTitle"));
    edtTitle->setMaxLength(SheetTitleMaxLength);
    cbxPrintTitle = new QCheckBox(_("Print Title:"), pnlToolbar);
    cbxPrintTitle->setObjectName(QStringLiteral("cbxPrintTitle"));
    cmbPrintSemioNames = new QComboBox(pnlToolbar);
    cmbPrintSemioNames->setObjectName(QStringLiteral("cmbPrintSemioNames"));
    FillComboPrintSemioNames(*cmbPrintSemioNames);
    cmbColumnCount = new QComboBox(pnlToolbar);
    cmbColumnCount->setObjectName(QStringLiteral("cmbColumnCount"));
    cmbRowCount = new QComboBox(pnlToolbar);
    cmbRowCount->setObjectName(QStringLiteral("cmbRowCount"));
    // Both boxes start at 1, so an entry's index is the count less one: 4 columns is index 3. The
    // handlers and SemioSheetToForm rely on this.
    for (int i = 1; i <= SheetColumnCountMax; ++i) {
        cmbColumnCount->addItem(QString::number(i));
        cmbRowCount->addItem(QString::number(i));
    }
    lblColRowCnt = new QLabel(_("x"), pnlToolbar);
    lblXYPerPage = new QLabel(_("Per Page"), pnlToolbar);
    row1->addWidget(cbxPrintTitle);
    row1->addWidget(edtTitle, 1);
    row1->addWidget(cmbPrintSemioNames);
    row1->addWidget(cmbColumnCount);
    row1->addWidget(lblColRowCnt);
    row1->addWidget(cmbRowCount);
    row1->addWidget(lblXYPerPage);

    auto* row2 = new QHBoxLayout;
    cbxCenterOnRow = new QCheckBox(_("Center Semios on each row"), pnlToolbar);
    cbxCenterOnRow->setObjectName(QStringLiteral("cbxCenterOnRow"));
    lblAlignment = new QLabel(_("Alignment"), pnlToolbar);
    cmbAlignment = new QComboBox(pnlToolbar);
    cmbAlignment->setObjectName(QStringLiteral("cmbAlignment"));
    cmbAlignment->addItems({ _("Center"), _("Stretch") });
    cbxPrintCuttingEdges = new QCheckBox(_("Print Cutting Edges"), pnlToolbar);
    cbxPrintCuttingEdges->setObjectName(QStringLiteral("cbxPrintCuttingEdges"));
    btnColumnAdd = new QPushButton(_("Column Add"), pnlToolbar);
    btnColumnAdd->setObjectName(QStringLiteral("btnColumnAdd"));
    btnColumnDelete = new QPushButton(_("Column Remove"), pnlToolbar);
    btnColumnDelete->setObjectName(QStringLiteral("btnColumnDelete"));
    btnSave = new QPushButton(_("Save"), pnlToolbar);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnShowSemios = new QPushButton(_("Show Semios"), pnlToolbar);
    btnShowSemios->setObjectName(QStringLiteral("btnShowSemios"));
    btnOverWrite = new QToolButton(pnlToolbar);
    btnOverWrite->setObjectName(QStringLiteral("btnOverWrite"));
    btnOverWrite->setText(_("Overwrite"));
    btnEditFavourites = new QToolButton(pnlToolbar);
    btnEditFavourites->setObjectName(QStringLiteral("btnEditFavourites"));
    btnEditFavourites->setText(_("Edit Favourites"));
    // The star is optional: without its file the button keeps its text alone.
    const QString star = FindGlyphFile(QStringLiteral("OXPNG_ICON_STAR"));
    if (!star.isEmpty()) {
        btnEditFavourites->setIcon(QIcon(star));
        btnEditFavourites->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    // The options and buttons stand in short rows, each narrower than the editor at its
    // smallest in a main window on a 1366 x 768 screen, so that every control shows whole.
    row2->addWidget(cbxCenterOnRow);
    row2->addWidget(lblAlignment);
    row2->addWidget(cmbAlignment);
    row2->addWidget(cbxPrintCuttingEdges);
    row2->addStretch(1);
    row2->addWidget(btnShowSemios);
    row2->addWidget(btnSave);

    auto* row3 = new QHBoxLayout;
    btnSemioProperties = new QPushButton(_("Properties"), pnlToolbar);
    btnSemioProperties->setObjectName(QStringLiteral("btnSemioProperties"));
    // Off until UpdateActions finds exactly one selected item that has a dialog.
    btnSemioProperties->setEnabled(false);
    row3->addWidget(btnColumnAdd);
    row3->addWidget(btnColumnDelete);
    row3->addWidget(btnOverWrite);
    row3->addWidget(btnEditFavourites);
    row3->addWidget(btnSemioProperties);
    row3->addStretch(1);

    auto* row4 = new QHBoxLayout;
    pnlInsertButtons = new QWidget(pnlToolbar);
    pnlInsertButtons->setObjectName(QStringLiteral("pnlInsertButtons"));
    auto* insertRow = new QHBoxLayout(pnlInsertButtons);
    insertRow->setContentsMargins(0, 0, 0, 0);
    insertRow->setSpacing(3);
    row4->addWidget(pnlInsertButtons);
    row4->addStretch(1);

    auto* row5 = new QHBoxLayout;
    // Created before the stretch is added, so the controls it puts in the row stand together in
    // front of the free space.
    FLayoutControls = new TSemioSheetLayoutControls(*this, *row5);
    row5->addStretch(1);

    int line = 0;
    for (QLayout* row : { row1, row2, row3, row4, row5 })
        grid->addLayout(row, line++, 0);
    layout->addWidget(pnlToolbar);

    elvSemios = new TSemioSheetListView(*FModel, this);
    // 150 pixels at 96 dpi, scaled to the screen: 225 at 144 dpi.
    elvSemios->SetCellHeight(int(150 * logicalDpiY() / 96.0));
    // The exchange is posted rather than done at once, because the same mouse release may also end
    // a drag; DropData then cancels it.
    elvSemios->OnMoveArrow = [this](int from, int to) { PostExchangeItems(from, to); };
    elvSemios->OnFavouriteClick = [this](int row) { FModel->SwapFavourites(row); };
    elvSemios->OnDeleteKey = [this] { DeleteSelection(); };
    layout->addWidget(elvSemios, 1);
    // The delegate belongs to the list view. SetEditFavourites writes to it, so the view must
    // exist before that is called.
    FDelegate = &elvSemios->Delegate();
    connect(elvSemios->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        &TfrmSemioSheet::UpdateActions);
    // When nothing is current the index is invalid and its row is -1, which ShowDetails ignores.
    connect(elvSemios->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex& current) { ShowDetails(current.row()); });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    elvSemios->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this position in the coordinates of its viewport, so the viewport has
    // to do the mapping; the view itself would be off by its frame.
    connect(elvSemios, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& pos) { PopupMenu1->popup(elvSemios->viewport()->mapToGlobal(pos)); });
}

// One action per kind serves the shortcut, the menu entry and the toolbar button, so the three run
// the same InsertItem call and are enabled together.
void TfrmSemioSheet::CreateInsertActions()
{
    QMenu* insertMenu = PopupMenu1->addMenu(_("Insert"));
    // The kind is stored twice: in the handler, for InsertItem, and as the action's data, where
    // UpdateActions reads it to ask for the kind's dialog. Kind 0 stands for a semio chosen from
    // the catalogue.
    auto make = [&](QAction*& action, const char* name, const QString& caption,
                    const QKeySequence& shortcut, int kind) {
        action = new QAction(caption, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(shortcut);
        // The shortcut works while the focus is anywhere inside this editor, and two open editors
        // do not compete for the same key. It needs the addAction call below, which ties the
        // action to the window.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        action->setData(kind);
        connect(action, &QAction::triggered, this, [this, kind] { InsertItem(kind); });
        addAction(action);
        insertMenu->addAction(action);
    };
    make(actNewSemio, "actNewSemio", _("Semio"), QKeySequence(Qt::Key_Insert), 0);
    make(actNewSpace, "actNewSpace", _("Empty Space"), QKeySequence(Qt::ALT | Qt::Key_I),
        SEMIONR_SPACE);
    make(actNewTextSemio, "actNewTextSemio", _("Text Semio"), QKeySequence(Qt::ALT | Qt::Key_T),
        SEMIONR_HTML);
    make(actNewPhotoSemio, "actNewPhotoSemio", _("Photo Semio"), QKeySequence(Qt::ALT | Qt::Key_P),
        SEMIONR_PHOTO);
    make(actNewCorvaleSemio, "actNewCorvaleSemio", _("Corvale Semio"),
        QKeySequence(Qt::ALT | Qt::Key_S), SEMIONR_CORVALE);
    make(actNewEmojiSemio, "actNewEmojiSemio", _("Emoji"), QKeySequence(Qt::ALT | Qt::Key_E),
        SEMIONR_EMOJI);
    make(actNewClockSemio, "actNewClockSemio", _("Clock Semio"), QKeySequence(Qt::ALT | Qt::Key_O),
        SEMIONR_CLOCK);
    make(actNewTimeTimerSemio, "actNewTimeTimerSemio", _("Time Timer Semio"),
        QKeySequence(Qt::ALT | Qt::Key_R), SEMIONR_TIMETIMER);
    make(actNewQRCode, "actNewQRCode", _("QR-Code"), QKeySequence(Qt::ALT | Qt::Key_Q),
        SEMIONR_QRCODE);
    make(actNewTextbar, "actNewTextbar", _("Textbar"), QKeySequence(Qt::ALT | Qt::Key_B),
        SEMIONR_TEXTBAR);

    // The toolbar buttons show a small picture of their kind, in this order.
    // (the action, the semio shown, the kind drawn when that semio has no picture)
    const std::tuple<QAction*, int, int> buttons[] = { { actNewSemio, 3318, SEMIONR_HTML },
        { actNewClockSemio, SEMIONR_CLOCK, 0 }, { actNewTimeTimerSemio, SEMIONR_TIMETIMER, 0 },
        { actNewPhotoSemio, 6012, SEMIONR_PHOTO }, { actNewTextSemio, 7118, SEMIONR_HTML },
        { actNewCorvaleSemio, SEMIONR_CORVALE, 0 }, { actNewEmojiSemio, SEMIONR_EMOJI, 0 },
        { actNewQRCode, SEMIONR_QRCODE, 0 }, { actNewTextbar, SEMIONR_TEXTBAR, 0 },
        { actNewSpace, SEMIONR_SPACE, 0 } };
    // Kinds whose empty item shows nothing telling have an icon-font glyph.
    const std::pair<QAction*, const char*> glyphs[]
        = { { actNewPhotoSemio, "fa-camera" }, { actNewTextSemio, "fa-font" },
              { actNewCorvaleSemio, "fa-puzzle-piece" }, { actNewEmojiSemio, "fa-smile-o" } };
    // Null for an action without a glyph in the table and for a glyph the icon font cannot supply;
    // the loop below then tries the next source.
    auto KindGlyph = [&glyphs](QAction* action) {
        for (const auto& [owner, name] : glyphs)
            if (owner == action) {
                TExtFonts& fonts = ExtFontRegistry();
                const int index = fonts.GetImageList32Index(
                    QString::fromLatin1(name), ColorFromRGB(64, 64, 64));
                return index < 0 ? QImage() : fonts.ImageList32()[std::size_t(index)];
            }
        return QImage();
    };
    // 44 pixels at 96 dpi, 66 at 144 dpi. The icon is 4 pixels smaller, which leaves a margin of 2
    // on each side.
    const int side = int(44 * logicalDpiX() / 96.0);
    // The icon comes from the first source that gives one: the host's picture, the icon font, the
    // drawing for text bar or space, the painted empty item, and at last a white square. The later
    // sources are tried only while the icon is still null, so this order is also the order of
    // preference.
    for (const auto& [action, semio, fallback] : buttons) {
        auto* button = new QToolButton(pnlInsertButtons);
        button->setObjectName(QStringLiteral("btn") + action->objectName());
        // The button runs the action and follows its enabled state, so UpdateActions has to switch
        // only the action.
        button->setDefaultAction(action);
        button->setFixedSize(side, side);
        button->setToolTip(action->text());
        button->setCursor(Qt::PointingHandCursor);
        QImage icon;
        if (const auto& picture = SemioSheetEditorServices().InsertButtonPicture) {
            // A catalogue number without a picture is replaced by its fallback kind: 3318 without
            // a file asks for SEMIONR_HTML. Negative numbers are kinds, which have no file, and
            // stay as they are.
            const int nr = semio >= 0 && FileOfSemio(semio).isEmpty() ? fallback : semio;
            icon = picture(nr, action->text(), side - 4);
            // A picture of one colour shows nothing of its kind.
            if (!icon.isNull() && IsPlainPicture(icon))
                icon = QImage();
        }
        if (icon.isNull())
            icon = KindGlyph(action);
        if (icon.isNull())
            icon = InsertKindPicture(semio, side - 4);
        if (icon.isNull()) {
            // The job is filled by hand and not through PrepareJob, so the button's picture does
            // not take on the values of the sheet being edited.
            TSemioSheetItemPictureJob job;
            job.Nr = semio;
            job.Size = side - 4;
            job.FileName = FileOfSemio(semio);
            if (semio >= 0 && job.FileName.isEmpty())
                job.Nr = fallback;
            icon = PaintSemioSheetItem(job);
        }
        if (icon.isNull()) {
            icon = QImage(side - 4, side - 4, QImage::Format_ARGB32);
            icon.fill(Qt::white);
        }
        button->setIcon(QIcon(QPixmap::fromImage(icon)));
        button->setIconSize(QSize(side - 4, side - 4));
        pnlInsertButtons->layout()->addWidget(button);
    }

    PopupMenu1->addSeparator();
    // Works like make above, but for commands that are plain methods, and puts the entry in the
    // menu itself instead of the Insert submenu.
    auto item = [&](QAction*& action, const char* name, const QString& caption,
                    const QKeySequence& shortcut, void (TfrmSemioSheet::*slot)()) {
        action = new QAction(caption, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(action, &QAction::triggered, this, slot);
        addAction(action);
        PopupMenu1->addAction(action);
    };
    item(mniSemioCopy, "mniSemioCopy", _("&Copy"), QKeySequence(Qt::ALT | Qt::Key_C),
        &TfrmSemioSheet::DuplicateSelection);
    item(mniSemioCopyToClipboard, "mniSemioCopyToClipboard", _("Copy To Clip&board"),
        QKeySequence(Qt::CTRL | Qt::Key_C), &TfrmSemioSheet::CopyToClipboard);
    // Built by hand because its method takes an argument, while the helper accepts only methods
    // without one. True makes the paste take its own snapshots; Paste Special passes false.
    mniSemioPaste = new QAction(_("&Paste"), this);
    mniSemioPaste->setObjectName(QStringLiteral("mniSemioPaste"));
    mniSemioPaste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    mniSemioPaste->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(mniSemioPaste, &QAction::triggered, this, [this] { PasteFromClipboard(true); });
    addAction(mniSemioPaste);
    PopupMenu1->addAction(mniSemioPaste);
    item(mniSemioPasteSpecial, "mniSemioPasteSpecial", _("Paste Special..."),
        QKeySequence(Qt::ALT | Qt::Key_V), &TfrmSemioSheet::PasteSpecial);
    // Del in the title or an item's name edits the text: the line edits take the key first.
    item(mniSemioDelete, "mniSemioDelete", _("&Delete"), QKeySequence(Qt::Key_Delete),
        &TfrmSemioSheet::DeleteSelection);
    connect(PopupMenu1, &QMenu::aboutToShow, this,
        [this] { mniSemioDelete->setEnabled(!SelectedRows().empty()); });
}

// The signals are chosen with care: clicked and activated come from the user alone, while
// currentIndexChanged also comes when code sets the index. Code that sets the alignment, column or
// row box must therefore block its signals, as SemioSheetToForm, ColumnAdd and ColumnRemove do.
void TfrmSemioSheet::ConnectToolbar()
{
    // The sheet follows the title at each keystroke, so captions and the sheet list show it at
    // once. The comparison stops the handler when the text is already the sheet's own.
    connect(edtTitle, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!FSemioSheet || text == FSemioSheet->Title())
            return;
        FSemioSheet->SetTitle(text);
        UpdateCaption();
        if (SheetServices().RepaintSheetList)
            SheetServices().RepaintSheetList();
    });
    // Typing a title is one undo step: snapshots when the field is entered and left.
    connect(edtTitle, &QLineEdit::editingFinished, this, &TfrmSemioSheet::TakeSnapshot);
    connect(cbxPrintTitle, &QCheckBox::clicked, this,
        [this](bool on) { Command([on](TSemioSheet& sheet) { sheet.SetPrintTitle(on); }); });
    connect(cmbPrintSemioNames, &QComboBox::activated, this, [this](int index) {
        Command([index](TSemioSheet& sheet) { sheet.SetPrintSemioNames(TPrintSemioNames(index)); });
        // The captions move to the names' new place, and names in the border take room from
        // the pictures.
        ShowSheetLook();
    });
    connect(cbxCenterOnRow, &QCheckBox::clicked, this,
        [this](bool on) { Command([on](TSemioSheet& sheet) { sheet.SetCenterOnRows(on); }); });
    connect(cbxPrintCuttingEdges, &QCheckBox::clicked, this,
        [this](bool on) { Command([on](TSemioSheet& sheet) { sheet.SetPrintCuttingEdges(on); }); });
    // Index 1 is Stretch; any other index, even -1, counts as Center.
    connect(cmbAlignment, &QComboBox::currentIndexChanged, this, [this](int index) {
        Command([index](TSemioSheet& sheet) {
            sheet.SetSemioPrintLayout(index == 1 ? plStretch : plCenter);
        });
    });
    // The third entry has index 2 and sets 3 columns. The false argument leaves the items alone,
    // so they flow into the new number of columns, whereas Column Add and Column Remove put in or
    // take out cells.
    connect(cmbColumnCount, &QComboBox::currentIndexChanged, this, [this](int index) {
        Command([this, index](TSemioSheet& sheet) {
            sheet.SetColumnCount(index + 1);
            CreateAndDestroyColumns(sheet.ColumnCount(), false);
        });
    });
    connect(cmbRowCount, &QComboBox::currentIndexChanged, this, [this](int index) {
        Command([index](TSemioSheet& sheet) { sheet.SetRowCount(index + 1); });
    });
    connect(btnSemioProperties, &QPushButton::clicked, this, [this] {
        // Checked again at the click, because the button's state dates from the last UpdateActions
        // and a row may have gone since.
        const std::vector<int> rows = SelectedRows();
        if (rows.size() == 1 && CanShowProperties(rows.front()))
            FItemMenu->ShowProperties(rows.front());
    });
    connect(elvSemios, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (CanShowProperties(index.row()))
            FItemMenu->ShowProperties(index.row());
    });
    connect(btnColumnAdd, &QPushButton::clicked, this, &TfrmSemioSheet::ColumnAdd);
    connect(btnColumnDelete, &QPushButton::clicked, this, &TfrmSemioSheet::ColumnRemove);
    // A click on a checkable button has already switched its own state, so the new value is worked
    // out from FOverwrite, and SetOverwrite brings the button into line with it.
    connect(btnOverWrite, &QToolButton::clicked, this, [this] { SetOverwrite(!FOverwrite); });
    connect(btnEditFavourites, &QToolButton::clicked, this,
        [this] { SetEditFavourites(!FEditFavourites); });
    // With a SaveSheet hook the host decides how and where to save; otherwise the sheet saves
    // itself. The caption and buttons are refreshed at once so that the star and the Save button
    // show the result.
    connect(btnSave, &QPushButton::clicked, this, [this] {
        if (!FSemioSheet)
            return;
        if (SemioSheetEditorServices().SaveSheet)
            SemioSheetEditorServices().SaveSheet(*FSemioSheet);
        else
            FSemioSheet->Save(false);
        UpdateCaption();
        UpdateActions();
    });
    connect(btnShowSemios, &QPushButton::clicked, this, [] {
        if (SemioSheetEditorServices().ShowSemios)
            SemioSheetEditorServices().ShowSemios();
        else
            TfrmSemioList::ShowList();
    });
}

// ---- ISheetForm -----------------------------------------------------------------------------

void TfrmSemioSheet::CloseForm()
{
    // Inside the main window the frame closes, and closes this window with it.
    QWidget* window = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    // Queued, because the caller may still be working with this window: a close at once would
    // delete it, as it is deleted on close, before the call returns.
    QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
}

// Cuts the tie to the sheet while the window stays open. Commands that test for a sheet then do
// nothing, closing saves nothing, and the destructor returns no items.
void TfrmSemioSheet::DetachSheet()
{
    FSemioSheet = nullptr;
}

bool TfrmSemioSheet::event(QEvent* event)
{
    // The type is asked for by a function call, so it cannot be a case label. The pointer is
    // tested because events can reach a window before CreateControls has made its parts.
    if (event->type() == LayoutTemplatesChangedEventType()) {
        if (FLayoutControls)
            FLayoutControls->FillLayoutTemplateList();
        return true;
    }
    return QWidget::event(event);
}

void TfrmSemioSheet::closeEvent(QCloseEvent* event)
{
    // An unchanged sheet is not written again. The items need no copying first: they return to the
    // sheet in the destructor, after this handler.
    if (FSemioSheet && FSemioSheet->Changed()) {
        try {
            // Saved as the Save button saves: a sheet kept in no file yet asks where. When the
            // user cancels that, the window closes all the same and the sheet stays listed,
            // unsaved.
            if (SemioSheetEditorServices().SaveSheet)
                SemioSheetEditorServices().SaveSheet(*FSemioSheet);
            else
                FSemioSheet->Save(false);
        } catch (const EDBInterface& e) {
            // The window closes all the same: the items go back into the sheet.
            ShowMessageDlg(e.Message(), mtError, { mbOK }, 0);
        }
    }
    // Accepted in every case, also after a failed save. The window is then deleted, so the sheet
    // keeps the user's work in memory even when no file took it.
    event->accept();
}

void TfrmSemioSheet::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    UpdateCaption();
}

void TfrmSemioSheet::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    elvSemios->UpdateCells();
}

// ---- the item store -------------------------------------------------------------------------

QString TfrmSemioSheet::FileOfSemio(int nr) const
{
    // Negative numbers are item kinds and have no file. For the others an installed hook replaces
    // the catalogue: an empty answer from it is final and is not looked up a second time.
    if (nr < 0)
        return QString();
    const auto& hook = SemioSheetEditorServices().SemioFileName;
    return hook ? hook(nr) : DefaultSemioFileName(nr);
}

// Asked when the user inserts, drops or pastes. AddSemio does not ask it, so a loaded sheet keeps
// items whose picture is missing here.
bool TfrmSemioSheet::SemioAllowed(int nr) const
{
    // Item kinds are always allowed; a semio only when the catalogue has its picture.
    return nr != SEMIONR_NONE && (nr < 0 || !FileOfSemio(nr).isEmpty());
}

// The model calls this to complete a job with what it cannot know itself: the picture's file,
// whether the symbol counts as black, and the sheet's values. Without a sheet those values stay as
// the job came with them.
void TfrmSemioSheet::PrepareJob(TSemioSheetItemPictureJob& job) const
{
    job.FileName = FileOfSemio(job.Nr);
    job.Black = job.Nr >= 0 && IsUnOchaSymbol(job.Nr);
    if (FSemioSheet)
        FillSheetValues(*FSemioSheet, job);
}

// The position has two special values: -1 appends, and -2 inserts after the first selected item
// and then selects the new one. Others are places in the list. No snapshot is taken here, so a
// caller that wants an undo step must wrap the call.
void TfrmSemioSheet::AddSemio(int nr, const QString& name, const QString& extraInfo,
    const QString& extraInfoEx, int insertPosition, bool overwrite)
{
    if (nr == SEMIONR_NONE)
        return;
    const bool selectNew = insertPosition == -2;
    // GetListViewInsertIndex gives zero or more, so a position of -2 cannot turn into the -1 that
    // means append.
    int position = selectNew ? GetListViewInsertIndex() : insertPosition;
    if (position == -1) {
        // Appending comes before the overwrite test, so an item added with -1 does not replace
        // another.
        position = FModel->Count();
    } else if (overwrite && position > 0 && position <= FModel->Count()) {
        // The insert position is one past the selected row, so the item to replace is the one
        // before it. With row 2 selected the position is 3: row 2 is removed and the new item
        // takes its place. Position 0 has no item before it and replaces nothing.
        --position;
        FModel->Remove(position);
    }
    // A place outside the list is moved to its nearest end: 12 in a list of 5 items becomes 5.
    position = std::clamp(position, 0, FModel->Count());
    FModel->Insert(position, { nr, BlankCaption(name), extraInfo, extraInfoEx });
    MarkChanged();
    if (selectNew)
        SelectRows({ position });
    NeedPreviewUpdateNow();
}

// Copies one item out to the caller. The index is not checked here and must lie below
// SemioCount().
void TfrmSemioSheet::SemioInfo(
    int index, int& nr, QString& name, QString& extraInfo, QString& extraInfoEx)
{
    name.clear();
    extraInfo.clear();
    extraInfoEx.clear();
    const TEasySemioSheetItem& item = FModel->Item(index);
    nr = item.Tag;
    name = item.Caption;
    extraInfo = item.ExtraInfo;
    extraInfoEx = item.ExtraInfoEx;
}

// Replaces an item as it is given: a blank name is not filled in, the sheet is not marked changed
// and no snapshot is taken. A caller making a user's edit has to see to these, as RenameItem does.
void TfrmSemioSheet::SemioInfoSet(
    int index, int nr, const QString& name, const QString& extraInfo, const QString& extraInfoEx)
{
    FModel->SetItem(index, { nr, name, extraInfo, extraInfoEx }, false);
}

int TfrmSemioSheet::SemioCount()
{
    return FModel->Count();
}

// Empties the model without marking the sheet changed or taking a snapshot.
void TfrmSemioSheet::ClearList()
{
    FModel->Clear();
}

// Copies the settings one way, from the sheet to the controls; the items are not touched. It is
// safe to call again at any time the sheet's values have changed by other means than the controls.
void TfrmSemioSheet::SemioSheetToForm()
{
    if (!FSemioSheet)
        return;
    TSemioSheet& sheet = *FSemioSheet;
    // The controls show the sheet: none of their handlers may run.
    const QSignalBlocker b1(edtTitle), b2(cbxPrintTitle), b3(cmbPrintSemioNames),
        b4(cbxCenterOnRow), b5(cbxPrintCuttingEdges), b6(cmbColumnCount), b7(cmbRowCount),
        b8(cmbAlignment);
    // Setting the text moves the cursor to the end, so equal text is left alone and a user who is
    // typing keeps the place.
    if (edtTitle->text() != sheet.Title())
        edtTitle->setText(sheet.Title());
    cbxPrintTitle->setChecked(sheet.PrintTitle());
    cmbPrintSemioNames->setCurrentIndex(int(sheet.PrintSemioNames()));
    cbxCenterOnRow->setChecked(sheet.CenterOnRows());
    cbxPrintCuttingEdges->setChecked(sheet.PrintCuttingEdges());
    cmbColumnCount->setCurrentIndex(sheet.ColumnCount() - 1);
    cmbRowCount->setCurrentIndex(sheet.RowCount() - 1);
    // The enum value serves as the index, so Center and Stretch have to stand in the box in the
    // order of their values.
    cmbAlignment->setCurrentIndex(int(sheet.SemioPrintLayout()));
    FOverwrite = sheet.Overwrite();
    btnOverWrite->setChecked(FOverwrite);
    // With the column box's signals blocked its handler does not run, so the list has to be told
    // its number of columns here.
    elvSemios->SetColumns(sheet.ColumnCount());
    FLayoutControls->SetLayoutTemplate(sheet.LayoutTemplate(), false);
    FLayoutControls->SetInsertActionId(InsertActionName(sheet.LayoutTemplateFillOrder()), false);
    ShowSheetLook();
    UpdateCaption();
    UpdateActions();
}

namespace {

// A new sheet's names are printed at this size (the user settings' default); the captions show
// it at the list's own text size.
constexpr int UsualNameSize = 16;

// The sheet's print as its editor's list shows it: the names where they print, in their face,
// style and colour, larger or smaller than the list's text as they are than the usual size
// (within a range the caption rows hold), on the page's colour.
TSemioSheetListLook ListLook(TSemioSheet& sheet, const QFont& listFont)
{
    TSemioSheetListLook look;
    look.Names = sheet.PrintSemioNames();
    const TFontData names = sheet.PrintSemioNameFont();
    look.CaptionFont = names.ToQFont();
    // QFontInfo gives the size in pixels also for a font set in points, for which QFont itself
    // answers -1.
    const double listPixels = QFontInfo(listFont).pixelSize();
    // A name size of 16 gives 1, so names look like the list's text. 24 gives 1.5, which turns 12
    // pixels into 18; 32 would give 2 and is held at 1.75, and 8 is raised from 0.5 to 0.75.
    const double factor = std::clamp(double(names.Size) / UsualNameSize, 0.75, 1.75);
    look.CaptionFont.setPixelSize(std::max(6, int(std::lround(listPixels * factor))));
    look.CaptionInk = TSemioSheetRender::FontInk(names, sheet.SaveInks());
    look.PageInk = TSemioSheetRender::PageInk(sheet.PageColor32());
    return look;
}

} // namespace

// Two levels of work: the captions take the sheet's look at each call, which is cheap, while the
// thumbnails are made anew only if the room for names or the treatment of item borders has
// changed. A new name colour therefore does not redraw the pictures.
void TfrmSemioSheet::ShowSheetLook()
{
    if (!FSemioSheet)
        return;
    TSemioSheet& sheet = *FSemioSheet;
    elvSemios->SetLook(ListLook(sheet, elvSemios->font()));
    const std::pair<int, bool> look { TSemioSheetRender::NameRoom(sheet.PrintSemioNames()),
        TSemioSheetRender::IgnoresItemBorders(sheet) };
    if (look == FThumbnailLook)
        return;
    // Stored before the redraw, so the next call with the same look ends above.
    FThumbnailLook = look;
    ReInitializeSemios();
}

// Sets the list's columns and, if changeItems is true, also adds or takes out cells so that items
// stay in their columns. This second part handles a step of exactly one column; a larger change
// just lets the items flow.
void TfrmSemioSheet::CreateAndDestroyColumns(int columnCount, bool changeItems)
{
    columnCount = std::max(1, columnCount);
    // The old count comes from the list, not from the sheet, because the callers have already
    // given the sheet the new one.
    const int old = elvSemios->Columns();
    elvSemios->SetColumns(columnCount);
    if (!changeItems || std::abs(columnCount - old) != 1)
        return;
    if (columnCount < old) {
        // The positions are worked out for the old number of columns and applied one after
        // another. A removal moves the later items up, so the order in which they are returned
        // matters.
        for (int position : ColumnRemovePositions(FModel->Count(), old))
            FModel->Remove(position);
        MarkChanged();
    } else {
        // A space fills the new last cell of a row. From 2 to 3 columns, A B C D gets one at index
        // 2 and becomes A B space, C D. The count is read again in each pass because the list
        // grows; the last row gets no space when the list ends before its new cell.
        for (int i = 0; i < FModel->Count(); ++i)
            if ((i + 1) % columnCount == 0)
                AddSemio(SEMIONR_SPACE, QString(), QString(), QString(), i, false);
    }
}

void TfrmSemioSheet::ReInitializeSemios()
{
    FModel->ReInitialize();
}

// The undo history starts here, so the filling of the window beforehand is not a step the user
// could undo.
void TfrmSemioSheet::ShowAndStart()
{
    show();
    StartSnapshot();
    NeedPreviewUpdateNow();
}

// The thumbnails are made again each time the window is called to the front, so they show the
// present state of their pictures.
void TfrmSemioSheet::Activate()
{
    BringWindowToFront(*this);
    edtTitle->setFocus();
    ReInitializeSemios();
    NeedPreviewUpdateNow();
}

void TfrmSemioSheet::MarkChanged()
{
    if (FSemioSheet)
        FSemioSheet->SetChanged(true);
}

// ---- undo -----------------------------------------------------------------------------------

void TfrmSemioSheet::StartSnapshot()
{
    FSnapshotList->StartSnapshot();
}

// Called before and after a change. The call before keeps what is still unrecorded, such as a half
// typed title, as its own step; the call after records the change. The preview is asked for only
// if the history took a snapshot, while the caption is refreshed either way because its star
// depends on the changed flag.
void TfrmSemioSheet::TakeSnapshot()
{
    if (FSemioSheet && FSnapshotList->TakeSnapshot())
        NeedPreviewUpdateNow();
    UpdateCaption();
}

bool TfrmSemioSheet::CanUndo() const
{
    return FSemioSheet && FSnapshotList->HasUndo();
}

bool TfrmSemioSheet::CanRedo() const
{
    return FSemioSheet && FSnapshotList->HasRedo();
}

// The history changes the sheet itself; here just the preview and the caption follow. With nothing
// to undo, no new preview is asked for.
void TfrmSemioSheet::Undo()
{
    if (FSemioSheet && FSnapshotList->Undo())
        NeedPreviewUpdateNow();
    UpdateCaption();
}

void TfrmSemioSheet::Redo()
{
    if (FSemioSheet && FSnapshotList->Redo())
        NeedPreviewUpdateNow();
    UpdateCaption();
}

// The frame for a change of settings: it runs the function between two snapshots, so one use of a
// control is one undo step. The function runs before this returns, which makes it fine for it to
// capture local values by reference.
void TfrmSemioSheet::Command(const std::function<void(TSemioSheet&)>& change)
{
    if (!FSemioSheet)
        return;
    TakeSnapshot();
    change(*FSemioSheet);
    TakeSnapshot();
}

// ---- window state ---------------------------------------------------------------------------

void TfrmSemioSheet::UpdateCaption()
{
    if (!FSemioSheet)
        return;
    // An unsaved sheet titled Animals shows as "Animals* - Semio Sheet"; after saving the star is
    // gone.
    setWindowTitle(ShownSheetTitle(FSemioSheet->Title())
        + (FSemioSheet->Changed() ? QStringLiteral("*") : QString()) + QStringLiteral(" - ")
        + _("Semio Sheet"));
}

// True if the host can edit items and this one has a dialog. An empty space has nothing to edit,
// and without a HasItemDialog hook the other kinds are taken to have one.
bool TfrmSemioSheet::CanShowProperties(int row) const
{
    const TSemioSheetEditorServices& services = SemioSheetEditorServices();
    if (!services.EditItem || row < 0 || row >= FModel->Count())
        return false;
    // Every catalogue semio has the one semio dialog.
    const int tag = FModel->Item(row).Tag;
    // A catalogue number such as 3318 becomes kind 0, while a special kind keeps its own negative
    // number.
    const int kind = tag >= 0 ? 0 : tag;
    return kind != SEMIONR_SPACE && (!services.HasItemDialog || services.HasItemDialog(kind));
}

// Runs at each change of selection and at each idle step. The second is needed for the Save
// button, since the sheet's changed flag can switch without any signal reaching this window.
void TfrmSemioSheet::UpdateActions()
{
    const std::vector<int> rows = SelectedRows();
    btnSemioProperties->setEnabled(rows.size() == 1 && CanShowProperties(rows.front()));
    // The special kinds are made through their dialog.
    const auto& hasDialog = SemioSheetEditorServices().HasItemDialog;
    // Semio and Empty Space are left out of this list and stay enabled, because InsertItem adds
    // them without asking for an item dialog.
    for (QAction* insert :
        { actNewTextSemio, actNewPhotoSemio, actNewCorvaleSemio, actNewEmojiSemio, actNewClockSemio,
            actNewTimeTimerSemio, actNewQRCode, actNewTextbar })
        insert->setEnabled(!hasDialog || hasDialog(insert->data().toInt()));
    btnSave->setEnabled(FSemioSheet && FSemioSheet->Changed());
}

void TfrmSemioSheet::SetOverwrite(bool value)
{
    FOverwrite = value;
    // A button that is not checkable ignores setChecked, so this has to come first.
    btnOverWrite->setCheckable(true);
    btnOverWrite->setChecked(value);
    // Compared first, so that the constructor, which passes the sheet's own value, writes nothing
    // back.
    if (FSemioSheet && FSemioSheet->Overwrite() != value)
        FSemioSheet->SetOverwrite(value);
    // Off is shown by paler text. Only the button text colour is replaced, so the two colours it
    // is taken from are still there at the next switch.
    QPalette palette = btnOverWrite->palette();
    palette.setColor(QPalette::ButtonText,
        value ? palette.color(QPalette::WindowText) : palette.color(QPalette::PlaceholderText));
    btnOverWrite->setPalette(palette);
}

void TfrmSemioSheet::SetEditFavourites(bool value)
{
    FEditFavourites = value;
    btnEditFavourites->setCheckable(true);
    btnEditFavourites->setChecked(value);
    FDelegate->EditFavourites = value;
    QPalette palette = btnEditFavourites->palette();
    palette.setColor(QPalette::ButtonText,
        value ? palette.color(QPalette::WindowText) : palette.color(QPalette::PlaceholderText));
    btnEditFavourites->setPalette(palette);
    // The delegate reads its flag while painting and no item has changed, so without this call the
    // list would keep its old look until something else repaints it.
    elvSemios->viewport()->update();
}

QListView& TfrmSemioSheet::ListView() const
{
    return *elvSemios;
}

// Called from the idle step and leaves at once while the mode is unchanged. Without a Defaults
// hook the advanced mode applies.
void TfrmSemioSheet::ApplyExpertMode()
{
    const TSemioSheetServices& services = SemioSheetServices();
    const bool advanced = services.Defaults ? services.Defaults().ExpertModeAdvanced : true;
    if (advanced == FExpertModeAdvanced)
        return;
    FExpertModeAdvanced = advanced;
    const QString layout = FSemioSheet ? FSemioSheet->LayoutTemplate() : QString();
    // Overwriting is offered in the advanced mode and just for a sheet with no layout template or
    // with the one named "default", in any letter case.
    const bool columns = advanced
        && (layout.isEmpty() || layout.compare(QLatin1String("default"), Qt::CaseInsensitive) == 0);
    btnOverWrite->setVisible(columns);
    // A control shows if both the mode and the layout allow it. The layout's part was kept by
    // ApplyLayoutControls, so a switch of mode needs no new question to the layout.
    btnColumnAdd->setVisible(advanced && FLayoutColumnButtons);
    btnColumnDelete->setVisible(advanced && FLayoutColumnButtons);
    lblAlignment->setVisible(advanced && FLayoutAlignment && cmbAlignment->isEnabled());
    cmbAlignment->setVisible(advanced && FLayoutAlignment && cmbAlignment->isEnabled());
}

void TfrmSemioSheet::ChangeLayout()
{
    if (!FSemioSheet)
        return;
    // Both the state before the dialog and the one after it are recorded, so everything chosen in
    // it is undone in one step.
    TakeSnapshot();
    ChangeDynamicLayout(this, *FSemioSheet);
    TakeSnapshot();
    NeedPreviewUpdateNow();
}

// Shows the controls a layout has use for. Two of its answers are kept in fields, because
// ApplyExpertMode has to decide again when the mode changes later; the controls tied to the mode
// are shown here only when it is advanced.
void TfrmSemioSheet::ApplyLayoutControls(const TLayoutControls& controls)
{
    FLayoutColumnButtons = controls.ColumnButtons;
    FLayoutAlignment = controls.AlignmentEnabled;
    cbxCenterOnRow->setVisible(controls.CenterOnRow);
    cbxPrintCuttingEdges->setVisible(controls.PrintCuttingEdges);
    for (QWidget* widget :
        std::initializer_list<QWidget*> { lblXYPerPage, cmbColumnCount, lblColRowCnt, cmbRowCount })
        widget->setVisible(controls.ColumnRowCounts);
    btnColumnAdd->setVisible(FExpertModeAdvanced && controls.ColumnButtons);
    btnColumnDelete->setVisible(FExpertModeAdvanced && controls.ColumnButtons);
    cmbAlignment->setEnabled(controls.AlignmentEnabled);
    lblAlignment->setVisible(FExpertModeAdvanced && controls.Alignment);
    cmbAlignment->setVisible(FExpertModeAdvanced && controls.Alignment);
}

void TfrmSemioSheet::IdleStep()
{
    UpdateActions();
    ApplyExpertMode();
    if (FNeedPreviewUpdate)
        UpdatePreview();
    TKeyword& favourites = FModel->Favourites();
    if (favourites.Changed()) {
        // Cleared before the broadcast, so a change that a receiver makes in reply is noticed at
        // the next idle step and not wiped out.
        favourites.SetChanged(false);
        TfrmSemioList::BroadcastRefreshFavourites();
    }
}

// Limits how often the preview is made. A request that comes too early leaves the flag set, and a
// later idle step takes it up, so many quick edits end in one preview that shows the last of them.
// The first preview does not wait.
void TfrmSemioSheet::UpdatePreview()
{
    const auto& services = SemioSheetEditorServices();
    const qint64 now = services.Ticks ? services.Ticks() : SteadyTicks();
    if (FPreviewRendered && now - FPreviewUpdateLastTime <= PreviewInterval)
        return;
    // Cleared before the hook runs: a change made meanwhile sets it again and gets its own
    // preview.
    FNeedPreviewUpdate = false;
    if (services.UpdatePreview && FSemioSheet) {
        try {
            services.UpdatePreview(*FSemioSheet);
        } catch (...) {
            // A failed preview is tried again with the next change.
        }
    }
    FPreviewRendered = true;
    // The time was read before rendering, so the interval counts from start to start. It is kept
    // after a failure too, which stops a failing preview from being tried at each idle step.
    FPreviewUpdateLastTime = now;
}

// Follows the current item in the details window if that is already open; it does not open it.
void TfrmSemioSheet::ShowDetails(int row)
{
    if (row < 0 || row >= FModel->Count() || !SemioDetailsFormVisible())
        return;
    const TEasySemioSheetItem& item = FModel->Item(row);
    // A catalogue semio or a space is fully described by its number. The other kinds depend on
    // their own texts, so for them the picture is painted from the item.
    if (item.Tag >= 0 || item.Tag == SEMIONR_SPACE) {
        SemioDetailsForm().ShowSemio(item.Tag);
        return;
    }
    QString fileName;
    if (item.Tag == SEMIONR_PHOTO) {
        TRect selection;
        TGuoidString id;
        QString hash;
        bool keep = true;
        // Just the file name is wanted here; the other variables are there because the call fills
        // them as well.
        fileName = TSemioSheetItem::SemioTextGetPhoto(item.ExtraInfo, selection, id, hash, keep);
    }
    SemioDetailsForm().ShowSemio(
        FModel->Picture(row, TfrmSemioDetails::SemioBitmapSize), item.Caption, fileName);
}

// ---- selection and positions ----------------------------------------------------------------

std::vector<int> TfrmSemioSheet::SelectedRows() const
{
    std::vector<int> rows;
    for (const QModelIndex& index : elvSemios->selectionModel()->selectedIndexes())
        rows.push_back(index.row());
    // The selection model returns its indexes in no fixed order. Callers count on ascending rows:
    // front() is taken as the topmost selected item.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Replaces the selection. Rows outside the list are passed over, so a caller may hand in rows from
// before a removal.
void TfrmSemioSheet::SelectRows(const std::vector<int>& rows)
{
    QItemSelectionModel* selection = elvSemios->selectionModel();
    selection->clearSelection();
    for (int row : rows)
        if (row >= 0 && row < FModel->Count())
            selection->select(FModel->index(row), QItemSelectionModel::Select);
    // NoUpdate moves the current item without touching the selection just made; the default would
    // leave one item selected.
    if (!rows.empty() && rows.front() >= 0 && rows.front() < FModel->Count())
        selection->setCurrentIndex(FModel->index(rows.front()), QItemSelectionModel::NoUpdate);
}

// New items go after the first selected row, not the last: rows 2 and 5 give 3. With nothing
// selected they go to the end.
int TfrmSemioSheet::GetListViewInsertIndex() const
{
    const std::vector<int> rows = SelectedRows();
    return rows.empty() ? FModel->Count() : rows.front() + 1;
}

// Lists catalogue numbers and leaves out the special kinds, which are negative. A semio that
// occurs twice is listed twice.
IIntegerArrayRef TfrmSemioSheet::GetItemNrsAsArray(bool selection) const
{
    IIntegerArrayRef result = CreateIntegerArray();
    if (selection) {
        for (const QModelIndex& index : elvSemios->selectionModel()->selectedIndexes())
            if (FModel->Item(index.row()).Tag >= 0)
                result->Add(FModel->Item(index.row()).Tag);
    } else {
        for (int i = 0; i < FModel->Count(); ++i)
            if (FModel->Item(i).Tag >= 0)
                result->Add(FModel->Item(i).Tag);
    }
    return result;
}

// ---- commands -------------------------------------------------------------------------------

void TfrmSemioSheet::CompleteLastRow(bool keepSpaces)
{
    // Fills up or trims the end of the list according to a plan. Callers run it after their own
    // closing snapshot, so the padding is an undo step apart from the edit that led to it.
    if (!FSemioSheet)
        return;
    std::vector<int> tags;
    tags.reserve(std::size_t(FModel->Count()));
    for (int i = 0; i < FModel->Count(); ++i)
        tags.push_back(FModel->Item(i).Tag);
    // The plan is worked out from the numbers and the column count alone and changes nothing, so
    // it can be judged before any snapshot is taken.
    const TLastRowCompletion plan
        = PlanCompleteLastRow(tags, FSemioSheet->ColumnCount(), keepSpaces);
    // The row already fits: leaving here avoids an empty undo step.
    if (plan.AppendSpaces == 0 && plan.RemoveFrom < 0)
        return;
    TakeSnapshot();
    for (int i = 0; i < plan.AppendSpaces; ++i)
        AddSemio(SEMIONR_SPACE, QString(), QString(), QString(), -1, false);
    if (plan.RemoveFrom >= 0) {
        // From the end backwards, so the indexes still to come stay right: with 9 items and
        // RemoveFrom 6 the rows go in the order 8, 7, 6.
        for (int i = FModel->Count() - 1; i >= plan.RemoveFrom; --i)
            FModel->Remove(i);
        MarkChanged();
    }
    TakeSnapshot();
}

void TfrmSemioSheet::ColumnAdd()
{
    if (!FSemioSheet || FSemioSheet->ColumnCount() >= SheetColumnCountMax)
        return;
    // The sheet gets its new count first, since CreateAndDestroyColumns is given that value and
    // compares it with the list's old one.
    Command([this](TSemioSheet& sheet) {
        sheet.SetColumnCount(sheet.ColumnCount() + 1);
        CreateAndDestroyColumns(sheet.ColumnCount(), true);
    });
    // The box has to follow the sheet, but its handler would run the column change a second time
    // as a command of its own.
    const QSignalBlocker block(cmbColumnCount);
    cmbColumnCount->setCurrentIndex(FSemioSheet->ColumnCount() - 1);
}

void TfrmSemioSheet::ColumnRemove()
{
    // At the smallest column count the button does nothing and no undo step is made.
    if (!FSemioSheet || FSemioSheet->ColumnCount() <= SheetColumnCountMin)
        return;
    Command([this](TSemioSheet& sheet) {
        sheet.SetColumnCount(sheet.ColumnCount() - 1);
        CreateAndDestroyColumns(sheet.ColumnCount(), true);
    });
    const QSignalBlocker block(cmbColumnCount);
    cmbColumnCount->setCurrentIndex(FSemioSheet->ColumnCount() - 1);
}

void TfrmSemioSheet::ExchangeItems(int a, int b)
{
    // Pairs outside the list are ignored, so an arrow that points beyond the first or last item
    // has no effect.
    if (a < 0 || b < 0 || a >= FModel->Count() || b >= FModel->Count() || a == b)
        return;
    TakeSnapshot();
    FModel->Exchange(a, b);
    MarkChanged();
    TakeSnapshot();
}

// Puts an exchange off until the current mouse event is over. DropData empties the waiting list,
// so an arrow touched at the end of a drag does not move an item as well.
void TfrmSemioSheet::PostExchangeItems(int a, int b)
{
    FPendingExchanges.emplace_back(a, b);
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A drop in between took the pending exchanges away.
            const auto pending = std::move(FPendingExchanges);
            // The list is emptied before any exchange runs. Two requests made before the event
            // loop turns lead to two calls: the first carries out both in order and the second
            // finds nothing.
            FPendingExchanges.clear();
            for (const auto& [from, to] : pending)
                ExchangeItems(from, to);
        },
        Qt::QueuedConnection);
}

void TfrmSemioSheet::RenameItem(int row, const QString& text)
{
    if (row < 0 || row >= FModel->Count())
        return;
    // An item keeps a caption of at least one space. Blanks the user has typed are kept as typed,
    // unlike in BlankCaption.
    const QString caption = text.isEmpty() ? QStringLiteral(" ") : text;
    TEasySemioSheetItem item = FModel->Item(row);
    // Leaving the editor without a change makes no undo step.
    if (caption == item.Caption)
        return;
    TakeSnapshot();
    item.Caption = caption;
    FModel->SetItem(row, item, false);
    MarkChanged();
    TakeSnapshot();
}

void TfrmSemioSheet::DuplicateSelection()
{
    const std::vector<int> rows = SelectedRows();
    if (rows.empty())
        return;
    TakeSnapshot();
    int position = GetListViewInsertIndex();
    // The copies are made before anything is inserted, because inserting shifts the rows and would
    // make the collected numbers point at other items.
    std::vector<TSemioSheetItem> copies;
    for (int row : rows) {
        const TEasySemioSheetItem& item = FModel->Item(row);
        copies.emplace_back(item.Tag, item.Caption, item.ExtraInfo, item.ExtraInfoEx);
    }
    // The copies stand together after the first selected item: with B and D selected in A B C D
    // the result is A B B D C D. Overwrite is off here whatever the button says, as a copy should
    // not cost an item.
    for (const TSemioSheetItem& copy : copies)
        AddSemio(copy.nr, copy.Name, copy.GetExtraInfo(), copy.ExtraInfoEx(), position++, false);
    TakeSnapshot();
}

void TfrmSemioSheet::DeleteSelection()
{
    std::vector<int> rows = SelectedRows();
    if (rows.empty())
        return;
    TakeSnapshot();
    // From the bottom up, so a removal does not move the rows still to be removed: of rows 1 and
    // 3, row 3 goes first.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    for (const int row : rows)
        FModel->Remove(row);
    MarkChanged();
    TakeSnapshot();
    NeedPreviewUpdateNow();
}

// Three ways in: an empty space goes in at once, a catalogue semio is picked from the list, and a
// special kind gets starting values that its dialog may change. They share the position and the
// snapshots around them.
void TfrmSemioSheet::InsertItem(int kind)
{
    if (!FSemioSheet)
        return;
    TSemioSheet& sheet = *FSemioSheet;
    const TSemioSheetEditorServices& services = SemioSheetEditorServices();
    TakeSnapshot();
    // Taken before any dialog opens, so the item lands where the selection was when the command
    // was given.
    const int position = GetListViewInsertIndex();
    if (kind == SEMIONR_SPACE) {
        AddSemio(SEMIONR_SPACE, QString(), QString(), QString(), position, FOverwrite);
        TakeSnapshot();
        // Here keepSpaces is true: a space the user has just put at the end must not be taken out
        // again as unneeded filling.
        CompleteLastRow(true);
        return;
    }
    if (kind >= 0) {
        // A result below zero means that no semio was chosen; nothing is added then.
        const int nr = services.SelectSemio
            ? services.SelectSemio(this, LastInsertedSemio)
            : TfrmSemioList::SelectSemio(LastInsertedSemio, false, this);
        // A semio the catalogue has no picture for is refused here, never when loading.
        if (nr >= 0 && SemioAllowed(nr)) {
            LastInsertedSemio = nr;
            const int index = TSemios::IndexOfId(GlobalSemios(), nr);
            // A number known to the hook but not to the catalogue has no title; AddSemio then
            // stores a single space.
            const QString title = index >= 0 ? GlobalSemios()->GetSemio(index).Title : QString();
            AddSemio(nr, title, QString(), QString(), position, FOverwrite);
        }
        TakeSnapshot();
        return;
    }
    QString title = _("Title");
    QString extraInfo;
    QString extraInfoEx;
    // In these cases the extra info is first filled from the sheet and then given the value of its
    // kind. The order counts, since the SemioTextSet calls change a text that is already there.
    switch (kind) {
    case SEMIONR_HTML:
        CreateValidSemioExtraInfo(&sheet, extraInfo, extraInfoEx);
        break;
    case SEMIONR_PHOTO:
        extraInfo = SemioCodeDefault;
        CreateValidSemioExtraInfo(&sheet, extraInfo, extraInfoEx);
        break;
    case SEMIONR_CORVALE:
        CreateValidSemioExtraInfo(&sheet, extraInfo, extraInfoEx);
        TSemioSheetItem::SemioTextSetCorvaleSemioInfo(
            extraInfo, QStringLiteral("CorvaleSemio_human.v1.zip"), QString());
        break;
    case SEMIONR_EMOJI:
        CreateValidSemioExtraInfo(&sheet, extraInfo, extraInfoEx);
        TSemioSheetItem::SemioTextSetEmoji(extraInfo, QStringLiteral(":slight_smile:"));
        break;
    case SEMIONR_CLOCK:
        CreateValidSemioExtraInfo(&sheet, extraInfo, extraInfoEx);
        TSemioSheetItem::SemioTextSetClock(extraInfo, Delphi::Now());
        {
            // Times and texts live in extraInfo, but the colours belong to extraInfoEx. That one
            // is taken apart, given the sheet's clock colours and put together again.
            TExtraInfoEx ex(extraInfoEx);
            ex.SetClockColors(sheet.SemioClockColors().AsString());
            extraInfoEx = ex.GetAsString();
        }
        break;
    case SEMIONR_TIMETIMER:
        CreateValidSemioExtraInfo(&sheet, extraInfo, extraInfoEx);
        TSemioSheetItem::SemioTextSetTimer(extraInfo, 15);
        {
            TExtraInfoEx ex(extraInfoEx);
            ex.SetTimeTimerColors(sheet.SemioTimeTimerColors().AsString());
            extraInfoEx = ex.GetAsString();
        }
        break;
    case SEMIONR_QRCODE:
        // Starts with both texts empty; what they become is up to the dialog.
        break;
    case SEMIONR_TEXTBAR:
        // A text bar has no title of its own: after the dialog its name is taken from its text.
        title.clear();
        CreateValidSemioExtraInfo(&sheet, extraInfo, extraInfoEx);
        TSemioSheetItem::SemioTextSetText(extraInfo, _("New textbar"));
        break;
    default:
        break;
    }
    TSemioSheetItemEdit item;
    item.Nr = kind;
    item.Title = title;
    item.ExtraInfo = extraInfo;
    item.ExtraInfoEx = extraInfoEx;
    // A new text item starts in the font the sheet prints its text items in.
    item.Font = sheet.PrintSemioTextFont();
    // The dialog edits the item in place. Without a hook the starting values are accepted as they
    // are.
    const bool accepted = !services.EditNewItem || services.EditNewItem(this, item);
    if (accepted && (kind == SEMIONR_TEXT || kind == SEMIONR_HTML)
        && FontToString(item.Font) != FontToString(sheet.PrintSemioTextFont())) {
        // A font chosen for a new text item becomes the font of the sheet, which also affects text
        // items already there; that is why the pictures are made again. The fonts are compared as
        // text, so an unchanged font costs nothing.
        sheet.SetPrintSemioTextFont(item.Font);
        ReInitializeSemios();
    }
    if (accepted) {
        const QString name = kind == SEMIONR_TEXTBAR
            ? TSemioSheetItem::SemioTextGetText(item.ExtraInfo)
            : item.Title;
        // The picture goes into the sheet before the item that refers to it, so it can be found as
        // soon as the item is shown.
        if (kind == SEMIONR_PHOTO)
            KeepPicture(sheet, item.KeptPicture.get());
        AddSemio(kind, name, item.ExtraInfo, item.ExtraInfoEx, position, FOverwrite);
        // A new clock's or timer's colours become the sheet's and the user's, and beginners'
        // other clocks or timers take them.
        const TExtraInfoEx ex(item.ExtraInfoEx);
        if (kind == SEMIONR_CLOCK) {
            // An empty string is passed as the default, so an empty result means the item names no
            // colours, and the other clocks are then left alone.
            const QString colors = ex.GetClockColors(QString());
            FItemMenu->TakeOverFaceColors(false, colors, true);
            if (!colors.isEmpty())
                FItemMenu->ApplyClockColorsToAll(colors);
        } else if (kind == SEMIONR_TIMETIMER) {
            const QString colors = ex.GetTimeTimerColors(QString());
            FItemMenu->TakeOverFaceColors(true, colors, true);
            if (!colors.isEmpty())
                FItemMenu->ApplyTimeTimerColorsToAll(colors);
        }
    }
    // Reached after a cancelled dialog too; with no item added there is no change to record.
    TakeSnapshot();
    if (kind != SEMIONR_QRCODE)
        CompleteLastRow(false);
}

// ---- drag and drop --------------------------------------------------------------------------

QMimeData* TfrmSemioSheet::CreateDragData(const std::vector<int>& rows) const
{
    TSemioDataFormat format;
    format.SenderName = QString::fromLatin1(SemioSenderSheet);
    format.SenderHandle = FSenderToken;
    format.SemioSheetID = FSemioSheet ? FSemioSheet->ID() : EmptyGuoid;
    QList<QUrl> files;
    for (int row : rows) {
        const TEasySemioSheetItem& item = FModel->Item(row);
        QString line;
        EncodeSemioDragItem(item.Tag, item.Caption, item.ExtraInfo, item.ExtraInfoEx, line);
        format.Semios.append(line);
        // Files are added for programs that do not know the item format. Special kinds have no
        // file, so just catalogue semios appear among them.
        const QString file = FileOfSemio(item.Tag);
        if (!file.isEmpty())
            files.append(QUrl::fromLocalFile(file));
    }
    auto* data = new QMimeData;
    format.AssignTo(*data);
    if (!files.isEmpty())
        data->setUrls(files);
    return data;
}

void TfrmSemioSheet::RefuseTransfer(const QString& message) const
{
    ShowMessageDlg(message, mtWarning, { mbOK }, 0);
}

// Unlike AddSemio, overwrite here replaces the item at the position itself, because a drop names
// its target row directly. The position moves on, so repeated calls keep their order: two items
// dropped with overwrite on row 2 replace rows 2 and 3, and past the end they are appended.
void TfrmSemioSheet::InsertAt(int& position, bool overwrite, const TEasySemioSheetItem& item)
{
    position = std::clamp(position, 0, FModel->Count());
    if (overwrite && position < FModel->Count())
        FModel->Remove(position);
    FModel->Insert(position, item);
    ++position;
    MarkChanged();
}

bool TfrmSemioSheet::DropData(const QMimeData& data, int row)
{
    // The mouse release that ends a drag must not also move an item by its arrows.
    FPendingExchanges.clear();
    TDropSemioTarget target;
    if (!target.ReadMimeData(&data))
        return false;
    // Comes after the data has been read, so a drag of unknown content leaves no trace in the
    // history.
    TakeSnapshot();
    int position = std::clamp(row, 0, FModel->Count());
    // A drop behind the last item has nothing to replace and just adds.
    const bool overwrite = FOverwrite && position < FModel->Count();
    bool handled = false;
    // Items are tried before files, since a drag from a sheet carries both: taken as files, its
    // semios would come in as photos.
    if (!target.Semios().isEmpty())
        handled = DropSemios(target, position, overwrite);
    else if (!target.Files().isEmpty())
        handled = DropFiles(target.Files(), position, overwrite);
    else if (!target.HTML().isEmpty())
        handled = DropHtml(target.HTML(), position, overwrite);
    TakeSnapshot();
    CompleteLastRow(false);
    NeedPreviewUpdateNow();
    return handled;
}

bool TfrmSemioSheet::DropSemios(const TDropSemioTarget& target, int& position, bool overwrite)
{
    // Tested before anything is inserted, so a drop that is too large is refused as a whole and
    // not cut short.
    if (target.Semios().size() > MaxTransferItems) {
        RefuseTransfer(_("Too many items to insert at once."));
        return false;
    }
    const bool fromList = target.SenderName() == QLatin1String(SemioSenderList);
    // The token is needed as well as the name: items from another sheet window have the same name
    // but are copied, not moved.
    const bool fromSelf = target.SenderName() == QLatin1String(SemioSenderSheet)
        && target.SenderHandle() == FSenderToken;
    // The dragged items themselves, when they come from this window (a move).
    std::vector<QPersistentModelIndex> dragged;
    // Persistent indexes follow their items while the new ones are inserted. Dragging B before D
    // in A B C D first gives A B C B D, and then the old B at row 1 is removed, leaving A C B D.
    if (fromSelf)
        for (int row : SelectedRows())
            dragged.emplace_back(FModel->index(row));
    std::unique_ptr<TOXBitmapInfos> senderPictures;
    for (const QString& line : target.Semios()) {
        int nr = SEMIONR_NONE;
        QString name;
        QString extraInfo;
        QString extraInfoEx;
        // A line that cannot be read is passed over and the rest of the drop goes on.
        if (!DecodeSemioDragItem(line, nr, name, extraInfo, extraInfoEx))
            continue;
        // A semio without a picture is refused from outside but may still be moved within its own
        // window. Refused there, it would be lost, because the dragged originals are removed at
        // the end.
        if (!SemioAllowed(nr) && !(fromSelf && nr >= 0))
            continue;
        if (IsUserSemioNr(nr)) {
            // A user picture becomes a photo of its file, cropped to the whole picture.
            const QString file = FileOfSemio(nr);
            // The reader gives the size without the picture being decoded here. For an unreadable
            // file the size is -1 by -1, which the max calls below turn into 0; a picture of 640 x
            // 480 gives the crop 0, 0, 640, 480.
            const QSize size = QImageReader(file).size();
            extraInfo = SemioCodePhoto;
            TSemioSheetItem::SemioTextSetPhoto(extraInfo, file,
                { 0, 0, std::max(0, size.width()), std::max(0, size.height()) }, EmptyGuoid,
                THashFile::HashValueAsHex(file), true);
            nr = SEMIONR_PHOTO;
        } else {
            extraInfo = TSemioSheetItem(nr, name, extraInfo, extraInfoEx).GetExtraInfo();
        }
        // A photo moved inside this window already has its picture in this sheet, so just those
        // from elsewhere are looked at.
        if (nr == SEMIONR_PHOTO && !fromSelf)
            AdoptSenderPhoto(extraInfo, target.SemioSheetID(), senderPictures, true);
        // Items from the semio list are completed with this sheet's settings; those from a sheet
        // keep the ones they bring.
        if (fromList)
            CreateValidSemioExtraInfo(FSemioSheet, extraInfo, extraInfoEx);
        InsertAt(position, overwrite, { nr, BlankCaption(name), extraInfo, extraInfoEx });
    }
    if (fromSelf) {
        // With overwrite on, a dragged item may itself have been replaced by the drop. Its index
        // is then no longer valid and there is nothing left to remove.
        std::vector<int> rows;
        for (const QPersistentModelIndex& index : dragged)
            if (index.isValid())
                rows.push_back(index.row());
        // Highest row first, so the rows still to be removed keep their numbers.
        std::sort(rows.rbegin(), rows.rend());
        for (int row : rows)
            FModel->Remove(row);
    }
    return true;
}

// Gives this sheet its own copy of a photo that the sending sheet keeps in the database. The text
// stays unchanged if the file can be reached, if sender and receiver are the same sheet, or if the
// picture is not found. The loaded list is kept in the caller's pointer, so one drop or paste
// reads it once.
void TfrmSemioSheet::AdoptSenderPhoto(QString& extraInfo, const TGuoidString& senderSheet,
    std::unique_ptr<TOXBitmapInfos>& senderPictures, bool withPhotoDir)
{
    TRect selection;
    TGuoidString id;
    QString hash;
    bool keep = true;
    const QString stored = TSemioSheetItem::SemioTextGetPhoto(extraInfo, selection, id, hash, keep);
    QString file = stored;
    // A bare name such as cat.png is looked for in the photo folder, while one with a path is
    // taken as it is. Drops ask for this; pastes do not.
    if (withPhotoDir && !file.isEmpty() && QFileInfo(file).fileName() == file
        && SemioSheetServices().PhotoDir)
        file = SemioSheetServices().PhotoDir() + file;
    if ((!file.isEmpty() && QFileInfo::exists(file)) || !FSemioSheet || senderSheet == EmptyGuoid
        || senderSheet == FSemioSheet->ID())
        return;
    if (!senderPictures) {
        // Made before the store is asked, so after a failure, or with another kind of store, an
        // empty list remains and the next photo does not try again.
        senderPictures = std::make_unique<TOXBitmapInfos>();
        if (auto* store = dynamic_cast<TSemioSheetDBStore*>(SheetServices().Store)) {
            try {
                store->Storage().OXBitmapsFillList(senderSheet, *senderPictures);
            } catch (const Exception&) {
                // Without the sender's pictures the photo shows its placeholder.
            }
        }
    }
    const int index = senderPictures->IndexOfID(id);
    if (index < 0)
        return;
    auto copy = std::make_unique<TOXBitmapInfo>();
    copy->Assign(senderPictures->Items(index));
    // A new ID keeps the copy apart from the sender's picture, so the two sheets do not share an
    // entry.
    copy->SetID(TGuoidFactory::NewGuoidString());
    // Read before the copy is moved into the sheet, after which the pointer here is empty.
    const TGuoidString newId = copy->ID();
    FSemioSheet->OXBitmapInfos().Add(std::move(copy));
    // The text gets the file name as it was stored, not the full path tried above; besides the ID
    // nothing in it is changed.
    TSemioSheetItem::SemioTextSetPhoto(extraInfo, stored, selection, newId, hash, keep);
}

void TfrmSemioSheet::InsertPhotoFile(
    const QString& fileName, const QString& caption, int& position, bool overwrite)
{
    // The original path stays in use if there is no photo folder or the copy into it fails.
    QString stored = fileName;
    const QString photoDir
        = SemioSheetServices().PhotoDir ? SemioSheetServices().PhotoDir() : QString();
    if (!photoDir.isEmpty()) {
        // The photo folder keeps its own copy; an existing different file is not overwritten.
        QDir().mkpath(photoDir);
        const QFileInfo info(fileName);
        // For cat.png the names tried are cat.png, cat_1.png, cat_2.png and so on. The search
        // stops at a free name or at a file with the same contents, compared by hash.
        QString target = QDir(photoDir).filePath(info.fileName());
        for (int i = 1; QFileInfo::exists(target)
             && THashFile::HashValueAsHex(target) != THashFile::HashValueAsHex(fileName);
             ++i)
            target = QDir(photoDir).filePath(
                QStringLiteral("%1_%2.%3").arg(info.completeBaseName()).arg(i).arg(info.suffix()));
        // If the target exists now, it has the same contents and is used without copying. This
        // also covers a file that already lies in the photo folder, so it is not doubled.
        if (QFileInfo::exists(target) || QFile::copy(fileName, target))
            stored = target;
    }
    QString extraInfo = SemioCodeDefault;
    QString extraInfoEx;
    CreateValidSemioExtraInfo(FSemioSheet, extraInfo, extraInfoEx);
    // The picture is not measured here: a rectangle reaching to INT_MAX takes in the whole of it,
    // whatever its size.
    TSemioSheetItem::SemioTextSetPhoto(
        extraInfo, stored, { 0, 0, INT_MAX, INT_MAX }, EmptyGuoid, QString(), true);
    InsertAt(position, overwrite, { SEMIONR_PHOTO, BlankCaption(caption), extraInfo, extraInfoEx });
}

bool TfrmSemioSheet::DropFiles(const QStringList& files, int& position, bool overwrite)
{
    if (files.size() > MaxTransferItems) {
        RefuseTransfer(_("Too many items to insert at once."));
        return false;
    }
    // Files that fail are passed over one by one; the drop counts as handled once a single picture
    // has gone in.
    bool any = false;
    for (const QString& file : files) {
        const QFileInfo info(file);
        // Folders and paths that do not exist are passed over without a message.
        if (!info.isFile())
            continue;
        // The size is looked at before the file is decoded, so a huge one costs no memory.
        if (info.size() > MaxDroppedFileBytes) {
            RefuseTransfer(Delphi::Format(_("The file %s is too large."), { info.fileName() }));
            continue;
        }
        // Only what a photo item can show becomes one; anything else would print black.
        bool transparent = false;
        // A trial load whose bitmap is not used: what matters here is whether it succeeds.
        if (!LoadImageFileToBitmap32(
                info.absoluteFilePath(), true, clWhite32, false, false, transparent)) {
            RefuseTransfer(Delphi::Format(_("The file %s is not a picture."), { info.fileName() }));
            continue;
        }
        InsertPhotoFile(info.absoluteFilePath(), info.completeBaseName(), position, overwrite);
        // The position has moved on; once it stands behind the last item, the remaining pictures
        // are added.
        overwrite = overwrite && position < FModel->Count();
        any = true;
    }
    return any;
}

// Takes the picture out of a dropped piece of HTML, with its alt text as the name. A web link is
// downloaded first and inserted later, while a data link holds the picture itself and is inserted
// at once; other links are not handled.
bool TfrmSemioSheet::DropHtml(const QString& html, int position, bool overwrite)
{
    const QString text = Delphi::Trim(html);
    const QString name = ExtractAltAttribute(text);
    const QString link = ExtractSrcAttribute(text);
    if (link.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || link.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
        QString caption = name;
        // Without an alt text the file's name serves: the path /img/cat.png gives "cat". What
        // follows a question mark is not part of the path.
        if (caption.isEmpty())
            caption = QFileInfo(QUrl(link).path()).completeBaseName();
        TDownloader& downloader = *FDropURLDownloader;
        // The download can outlast the window; the guarded pointer turns null when the window is
        // destroyed.
        const QPointer<TfrmSemioSheet> self(this);
        // Runs long after DropData has taken its snapshots and completed the row, so it does both
        // itself. The values are captured by copy, and the position is the one of the drop, which
        // InsertAt fits to the list as it is by then.
        auto insert = [self, caption, position, overwrite] {
            if (!self)
                return;
            self->TakeSnapshot();
            self->InsertWebPicture(
                self->FDropURLDownloader->Stream(), caption, position, overwrite);
            self->TakeSnapshot();
            self->CompleteLastRow(false);
        };
        // The same link dropped again is served from the finished download. DropData is still
        // running in this case, so its snapshots cover the insertion.
        if (downloader.URL() == link && downloader.Ready()) {
            return InsertWebPicture(downloader.Stream(), caption, position, overwrite);
        }
        // Inserted when the download completes; the window stays responsive meanwhile.
        downloader.OnReady = insert;
        downloader.SetURL(link);
        // True means that the link was accepted; whether it holds a picture shows later.
        return true;
    }
    if (link.startsWith(QLatin1String("data:"), Qt::CaseInsensitive) && link.contains(u',')) {
        // The data begins after the first comma; what stands before it describes the format and is
        // not needed, as the reader finds out the format itself.
        const QStringView encoded = QStringView(link).mid(link.indexOf(u',') + 1);
        // Four Base64 characters carry three bytes: what is too large is refused undecoded.
        if (encoded.size() / 4 * 3 > MaxDroppedFileBytes)
            return false;
        return InsertWebPicture(DecodeBase64Bytes(encoded.toString()),
            name.isEmpty() ? _("from website") : name, position, overwrite);
    }
    return false;
}

// Checks and decodes the bytes, stores them as a PNG file, lets InsertPhotoFile make the item and
// then narrows its crop. False means that no item was inserted.
bool TfrmSemioSheet::InsertWebPicture(
    const QByteArray& bytes, const QString& name, int position, bool overwrite)
{
    if (bytes.isEmpty() || bytes.size() > MaxDroppedFileBytes)
        return false;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // A size that cannot be told in advance is invalid, counts as empty and is refused. The limit
    // is 67,108,864 pixels, so 8192 x 8192 still passes; the product is worked out in 64 bits
    // because two large sides would overflow an int.
    const QSize size = reader.size();
    // The picture's size is checked before any pixel memory is taken.
    if (!reader.canRead() || size.isEmpty()
        || qint64(size.width()) * size.height() > 64LL * 1024 * 1024)
        return false;
    // A file can have a good header and broken data; it then fails here.
    const QImage image = reader.read();
    if (image.isNull())
        return false;
    // Written anew as PNG, so the contents match the .png name whatever format the picture came
    // in.
    QByteArray png;
    QBuffer out(&png);
    if (!out.open(QIODevice::WriteOnly) || !image.save(&out, "PNG"))
        return false;
    // The picture goes straight to the photo folder (or, without one, the temporary folder)
    // under a free name: never over another file, never through a planted link.
    const QString photoDir
        = SemioSheetServices().PhotoDir ? SemioSheetServices().PhotoDir() : QString();
    // The name comes from a web page and may hold characters a file name cannot have. If nothing
    // usable is left, "picture" is used.
    QString baseName = MakeValidFileName(name).trimmed();
    if (baseName.isEmpty())
        baseName = QStringLiteral("picture");
    QString fileName;
    try {
        fileName = SaveBytesUnderFreeName(photoDir.isEmpty() ? GetTempDirectory() : photoDir,
            baseName + QStringLiteral(".png"), png);
    } catch (const EFileError& e) {
        RefuseTransfer(e.Message());
        return false;
    }
    // A local copy, which InsertPhotoFile moves past the new item; the item is therefore at row at
    // - 1. If the file is already in the photo folder, that call finds it there and makes no
    // second copy.
    int at = position;
    InsertPhotoFile(fileName, name, at, overwrite);
    // The crop rectangle is the decoded picture less its last pixels, as web pictures are
    // often framed by a thin border.
    TEasySemioSheetItem item = FModel->Item(at - 1);
    TRect selection;
    TGuoidString id;
    QString hash;
    bool keep = true;
    const QString stored
        = TSemioSheetItem::SemioTextGetPhoto(item.ExtraInfo, selection, id, hash, keep);
    // A picture of 640 x 480 gets the crop 0, 0, 637, 477. The file, ID, hash and keep flag are
    // read from the item first and written back unchanged.
    TSemioSheetItem::SemioTextSetPhoto(
        item.ExtraInfo, stored, { 0, 0, image.width() - 3, image.height() - 3 }, id, hash, keep);
    FModel->SetItem(at - 1, item, true);
    return true;
}

// ---- clipboard ------------------------------------------------------------------------------

void TfrmSemioSheet::CopyToClipboard()
{
    const std::vector<int> rows = SelectedRows();
    if (rows.empty())
        return;
    // Starts from the drag data, so the items themselves can be pasted into a sheet; the pictures
    // added below are for other programs.
    std::unique_ptr<QMimeData> data(CreateDragData(rows));
    QList<QUrl> files;
    QImage last;
    for (int row : rows) {
        const QImage picture = FModel->Picture(row, 283);
        if (picture.isNull())
            continue;
        QTemporaryFile file(
            QDir(GetTempDirectory()).filePath(QStringLiteral("ordanix_XXXXXX.png")));
        // The clipboard refers to the file by its path, so it has to remain after this method has
        // returned.
        file.setAutoRemove(false);
        if (file.open() && picture.save(&file, "PNG"))
            files.append(QUrl::fromLocalFile(file.fileName()));
        // The clipboard holds a single image, which is that of the last item that could be
        // painted; the files carry the others.
        last = picture;
    }
    // Replaces the catalogue files that CreateDragData listed, so other programs receive the items
    // as they look here, special kinds included.
    data->setUrls(files);
    if (!last.isNull())
        data->setImageData(last);
    // The clipboard takes over the data, hence the release.
    QApplication::clipboard()->setMimeData(data.release());
}

// Reads items in the sheet's own format and no other. False means that nothing could be pasted,
// which also ends the loop in PasteSpecial. With withSnapshots false the caller has to take the
// snapshots and complete the last row.
bool TfrmSemioSheet::PasteFromClipboard(bool withSnapshots)
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data || !data->hasFormat(QString::fromLatin1(SemioMimeType)))
        return false;
    TSemioDataFormat format;
    if (!format.Assign(data->data(QString::fromLatin1(SemioMimeType))))
        return false;
    if (format.Semios.size() > MaxTransferItems) {
        RefuseTransfer(_("Too many items to insert at once."));
        return false;
    }
    if (withSnapshots)
        TakeSnapshot();
    int position = GetListViewInsertIndex();
    std::unique_ptr<TOXBitmapInfos> senderPictures;
    for (const QString& line : format.Semios) {
        int nr = SEMIONR_NONE;
        QString name;
        QString extraInfo;
        QString extraInfoEx;
        // An item that cannot be read or is not allowed is left out without a message, and it does
        // not move the position on.
        if (!DecodeSemioDragItem(line, nr, name, extraInfo, extraInfoEx) || !SemioAllowed(nr))
            continue;
        if (nr == SEMIONR_PHOTO)
            AdoptSenderPhoto(extraInfo, format.SemioSheetID, senderPictures, false);
        // With overwrite on and row 2 selected the position is 3: the first item replaces row 2,
        // the next, at position 4, replaces row 3. With it off, they are inserted one behind the
        // other.
        AddSemio(nr, name, extraInfo, extraInfoEx, position, FOverwrite);
        ++position;
    }
    if (withSnapshots) {
        TakeSnapshot();
        CompleteLastRow(false);
    }
    return true;
}

void TfrmSemioSheet::PasteSpecial()
{
    QInputDialog dialog(this);
    dialog.setObjectName(QStringLiteral("PasteSpecial"));
    dialog.setWindowTitle(_("Paste Special"));
    dialog.setLabelText(_("Repeat paste multiple times:"));
    dialog.setTextValue(QStringLiteral("2"));
    if (ExecDialog(dialog) == QDialog::Accepted) {
        // Text that is not a number gives -1 and, like zero or less, pastes nothing.
        int count = Delphi::StrToIntDef(Delphi::Trim(dialog.textValue()), -1);
        if (count > 0) {
            // A huge answer would fill the sheet with thousands of copies: it is clamped.
            count = std::min(count, MaxPasteRepeat);
            // Read here only to learn how many items one copy has. Without usable data that number
            // is 0 and is counted as 1.
            TSemioDataFormat format;
            if (const QMimeData* data = QApplication::clipboard()->mimeData())
                format.Assign(data->data(QString::fromLatin1(SemioMimeType)));
            // Holds the total within MaxTransferItems, not just the number of repeats: if that
            // were 1000, a copy of 300 items could be pasted 3 times. One paste remains possible
            // in any case and is then judged by PasteFromClipboard itself.
            count = std::min(
                count, std::max(1, MaxTransferItems / std::max(1, int(format.Semios.size()))));
            // The snapshots stand around the whole loop, so all repeats are undone in one step.
            TakeSnapshot();
            for (int i = 0; i < count; ++i)
                if (!PasteFromClipboard(false))
                    break;
            TakeSnapshot();
        }
    }
    CompleteLastRow(false);
}
