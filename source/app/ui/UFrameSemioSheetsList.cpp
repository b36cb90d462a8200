/*
 * Builds the side panel that shows semio sheets in a tree and turns buttons, keys and context menu
 * entries into commands for a TSemioSheetsGUIHelper. Commands pass through Run, which handles
 * their exceptions and then refreshes the buttons. What is enabled or visible is worked out from
 * GetSelectionCounts: UpdateButtons does it when the selection changes, UpdatePopupMenu and
 * UpdateOrganiseItems when the menu opens. The tree borrows its model and selection model from the
 * list core, so the two must be parted before the core goes. FPreview doubles as the state of the
 * preview: null means not shown.
 */
#include "source/app/ui/UFrameSemioSheetsList.h"

#include "source/app/USemioSheetsGUI.h"

#include "platform/base/UException.h"
#include "platform/i18n/Gettext.h"
#include "platform/print/PageDocument.h"
#include "platform/print/ui/PrintPreview.h"
#include "source/foundation/graphics/UUtilsDPI.h"
#include "source/foundation/UDelphi.h"
#include "source/online/sharing/UOXWClasses.h"
#include "source/sheets/USheetList.h"
#include "source/db/UOXUserInfo.h"
#include "source/db/UOrdanixGlobals.h"
#include "source/db/USettings.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

#include <map>

namespace {

inline constexpr int SheetsColumnWidth = 150;
inline constexpr int OnlineColumnWidth = 70;
// The preview panel is as high as it is wide until it reaches this height; see FitPreviewPanel.
inline constexpr int PreviewMaxHeight = 283;

// A glyph without a file gives a null icon, so a missing picture leaves an empty place instead of
// an error.
QIcon GlyphIcon(const QString& name)
{
    const QString file = FindGlyphFile(name);
    return file.isEmpty() ? QIcon() : QIcon(file);
}

// The glyph of a picture of the sheet tree; nullptr for none.
const char* PictureGlyph(TSheetTreePicture picture)
{
    switch (picture) {
    case TSheetTreePicture::User:
        return "OXPNG_IML_CLOUD_USER";
    case TSheetTreePicture::DocumentNew:
        return "OXPNG_IML_CLOUD_DOCUMENT_NEW";
    case TSheetTreePicture::DocumentOnDisk:
        return "OXPNG_IML_CLOUD_DOCUMENT_ON_DISK";
    case TSheetTreePicture::DocumentSaved:
        return "OXPNG_IML_CLOUD_DOCUMENT_SAVED";
    case TSheetTreePicture::CloudNotOnline:
        return "OXPNG_IML_CLOUD_NOT_ONLINE";
    case TSheetTreePicture::CloudRemoved:
        return "OXPNG_IML_CLOUD_REMOVED";
    case TSheetTreePicture::CloudDifferent:
        return "OXPNG_IML_CLOUD_DIFFERENT";
    case TSheetTreePicture::CloudSame:
        return "OXPNG_IML_CLOUD_SAME";
    // None leaves the switch here rather than through a default label, so a compiler can still
    // warn when a new picture has no case.
    case TSheetTreePicture::None:
        break;
    }
    return nullptr;
}

} // namespace

// CreateControls has to run before CheckExpertMode and UpdateButtons, because both use the buttons
// and the search panel without testing for null.
TframeSemioSheetsList::TframeSemioSheetsList(
    TSheetTreeContext context, TSheetListFrameHooks hooks, QWidget* parent)
    : QWidget(parent)
    , TSheetListCore(std::move(context))
    , FHooks(std::move(hooks))
{
    setObjectName(QStringLiteral("frameSemioSheetsList"));
    // Each picture is read when the tree first shows it: the start shows the window first.
    Model().SetPictures([icons = std::map<TSheetTreePicture, QIcon>()](
                            TSheetTreePicture picture) mutable -> QVariant {
        const char* glyph = PictureGlyph(picture);
        // An invalid QVariant tells the view that the node has no picture.
        if (!glyph)
            return {};
        // try_emplace first puts in an empty icon and reports whether the picture was new. The
        // file is therefore looked up once per picture, and a glyph that was not found is
        // remembered as a null icon too. The lambda is mutable because it changes its own map.
        const auto [kept, added] = icons.try_emplace(picture);
        if (added)
            kept->second = GlyphIcon(QString::fromLatin1(glyph));
        return kept->second;
    });
    CreateControls();
    CreatePopupMenu();
    CheckExpertMode();
    UpdateButtons();
}

TframeSemioSheetsList::~TframeSemioSheetsList()
{
    // The view lets go of the model and the selection before the list frees them, and a
    // selection change on the way no longer reaches this half-destroyed frame.
    QObject::disconnect(&SelectionModel(), nullptr, this, nullptr);
    vtSheets->setModel(nullptr);
}

void TframeSemioSheetsList::CreateControls()
{
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(2, 2, 2, 2);
    // The column takes all the stretch, so the narrow strip added to this layout later stays at
    // the right edge with its fixed width.
    outer->addLayout(column, 1);

    btnShowSemios = new QPushButton(_("Show Semios"), this);
    btnShowSemios->setObjectName(QStringLiteral("btnShowSemios"));
    btnShowFavourites = new QPushButton(_("Show Favourite Semios"), this);
    btnShowFavourites->setObjectName(QStringLiteral("btnShowFavourites"));
    column->addWidget(btnShowSemios);
    column->addWidget(btnShowFavourites);
    connect(btnShowSemios, &QPushButton::clicked, this, [this] {
        if (FHooks.ShowSemios)
            FHooks.ShowSemios();
    });
    connect(btnShowFavourites, &QPushButton::clicked, this, [this] {
        if (FHooks.ShowFavourites)
            FHooks.ShowFavourites();
    });

    vtSheets = new QTreeView(this);
    vtSheets->setObjectName(QStringLiteral("vtSheets"));
    vtSheets->setModel(&Model());
    // This has to follow setModel, which gives the view a selection model of its own. The list
    // core's selection model replaces it, so that the core and the view work on the same
    // selection.
    vtSheets->setSelectionModel(&SelectionModel());
    vtSheets->setSelectionMode(QAbstractItemView::ExtendedSelection);
    vtSheets->setSelectionBehavior(QAbstractItemView::SelectRows);
    vtSheets->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The double click handler below opens sheets and toggles other nodes itself; with the
    // built-in expanding left on, such a node would be toggled twice.
    vtSheets->setExpandsOnDoubleClick(false);
    vtSheets->setContextMenuPolicy(Qt::CustomContextMenu);
    // The header has sections to resize only after the model is set.
    vtSheets->header()->resizeSection(0, SheetsColumnWidth);
    vtSheets->header()->resizeSection(1, OnlineColumnWidth);
    // Return, Enter, Delete and the release of a key are handled in eventFilter.
    vtSheets->installEventFilter(this);
    column->addWidget(vtSheets, 1);
    // clicked also comes for a row that is selected already, when selectionChanged stays silent,
    // so a click can bring its preview back.
    connect(vtSheets, &QTreeView::clicked, this, [this] { PreviewFirstSelected(); });
    connect(vtSheets, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        // A sheet is opened; another valid node is expanded or collapsed, and an index that is not
        // valid does nothing.
        const TSheetTreeModel::TNode* node = Model().NodeOf(index);
        if (node && node->Kind == TSheetTreeModel::nkSheet)
            Run([](TSemioSheetsGUIHelper& c) { c.DoSheetOpen(); });
        else if (index.isValid())
            vtSheets->setExpanded(index, !vtSheets->isExpanded(index));
    });
    // The sender belongs to the list core and not to this frame's widgets, which is why the
    // destructor cuts this connection by hand.
    connect(&SelectionModel(), &QItemSelectionModel::selectionChanged, this,
        [this] { UpdateButtons(); });
    connect(vtSheets, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex index = vtSheets->indexAt(at);
        // A right click selects what it is on, unless that is selected already.
        if (index.isValid() && !SelectionModel().isSelected(index))
            SelectionModel().select(
                index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        UpdatePopupMenu();
        // A scroll area reports the position in the coordinates of its viewport, so it is mapped
        // from there; mapping from vtSheets would shift the menu by the header's height.
        FPopup->popup(vtSheets->viewport()->mapToGlobal(at));
    });

    pnlSearch = new QWidget(this);
    pnlSearch->setObjectName(QStringLiteral("pnlSearch"));
    auto* search = new QHBoxLayout(pnlSearch);
    search->setContentsMargins(0, 0, 0, 0);
    edtFilter = new QLineEdit(pnlSearch);
    edtFilter->setObjectName(QStringLiteral("edtFilter"));
    edtFilter->setPlaceholderText(_("Search in sheets"));
    btnFilterClear = new QToolButton(pnlSearch);
    btnFilterClear->setObjectName(QStringLiteral("btnFilterClear"));
    btnFilterClear->setToolTip(_("Find Next"));
    btnFilterClear->setIcon(GlyphIcon(QStringLiteral("OXPNG_GO_NEXT_VIEW")));
    search->addWidget(edtFilter, 1);
    search->addWidget(btnFilterClear);
    column->addWidget(pnlSearch);
    // textEdited comes from typing and not from setText, so filling the field from code starts no
    // search. Typing passes false to FindNext, the button beside the field passes true.
    connect(edtFilter, &QLineEdit::textEdited, this,
        [this](const QString& text) { (void)FindNext(text, false); });
    connect(btnFilterClear, &QToolButton::clicked, this,
        [this] { (void)FindNext(edtFilter->text(), true); });

    btnNewSheet = new QPushButton(_("New Semio Sheet"), this);
    btnNewSheet->setObjectName(QStringLiteral("btnNewSheet"));
    btnNewSheet->setToolTip(
        _("Semio sheets can contain multiple pages with the same size for all semios"));
    btnNewPage = new QPushButton(_("New Semio Page"), this);
    btnNewPage->setObjectName(QStringLiteral("btnNewPage"));
    btnNewPage->setToolTip(_("Semio pages is one page and each semio can have their own size"));
    btnOpen = new QPushButton(_("Open"), this);
    btnOpen->setObjectName(QStringLiteral("btnOpen"));
    btnDelete = new QPushButton(_("Delete"), this);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    for (QPushButton* button : { btnNewSheet, btnNewPage, btnOpen, btnDelete })
        column->addWidget(button);
    connect(btnNewSheet, &QPushButton::clicked, this,
        [this] { Run([](TSemioSheetsGUIHelper& c) { c.DoSheetNew(); }); });
    connect(btnNewPage, &QPushButton::clicked, this,
        [this] { Run([](TSemioSheetsGUIHelper& c) { c.DoPageNew(); }); });
    // Without database saving the sheets are files: Open loads one.
    connect(btnOpen, &QPushButton::clicked, this, [this] {
        // Asked at the click and not when the button is made, so the choice between database and
        // file follows the present state.
        const bool database = DatabaseSave();
        Run([database](TSemioSheetsGUIHelper& c) {
            if (database)
                c.DoSheetOpen();
            else
                c.SemioSheetLoad();
        });
    });
    connect(btnDelete, &QPushButton::clicked, this,
        [this] { Run([](TSemioSheetsGUIHelper& c) { c.DoSheetDelete(); }); });

    pnlPreview = new QWidget(this);
    pnlPreview->setObjectName(QStringLiteral("pnlPreview"));
    // Without this a child widget does not paint its background, and the black set below would not
    // show.
    pnlPreview->setAutoFillBackground(true);
    QPalette black = pnlPreview->palette();
    black.setColor(QPalette::Window, Qt::black);
    pnlPreview->setPalette(black);
    auto* previewLayout = new QVBoxLayout(pnlPreview);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    // One pixel is the height of the panel without a preview, the same value FitPreviewPanel uses.
    // The layout stays empty until SetShowPrintPreview adds the preview.
    pnlPreview->setFixedHeight(1);
    column->addWidget(pnlPreview);

    lblHideList = new QLabel(this);
    lblHideList->setObjectName(QStringLiteral("lblHideList"));
    lblHideList->setAlignment(Qt::AlignCenter);
    // This is also the width of the whole frame when collapsed: SetCollapsed takes it from the
    // label, and resizeEvent compares with it.
    lblHideList->setFixedWidth(12);
    lblHideList->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so eventFilter watches for the release of the mouse button.
    lblHideList->installEventFilter(this);
    outer->addWidget(lblHideList);
    // Called here for the arrow and the tooltip, which SetCollapsed sets even when the state does
    // not change.
    SetCollapsed(false);
}

// Fills the menu from top to bottom. Most entries are appended, but CreateOrganiseItems and
// CreateShareItems insert theirs above an entry that must exist already, so they are called right
// after that entry is made.
void TframeSemioSheetsList::CreatePopupMenu()
{
    FPopup = new QMenu(this);
    FPopup->setObjectName(QStringLiteral("pmSheets"));
    mniOpen = FPopup->addAction(_("Open"));
    mniOpen->setObjectName(QStringLiteral("mniOpen"));
    mniOpen->setShortcut(QKeySequence(Qt::Key_Return));
    FPopup->setDefaultAction(mniOpen);
    // Going through the button keeps the choice between opening from the database and loading a
    // file in one place. click does nothing on a disabled button, but one sheet with no other
    // nodes, which enables this entry, also enables the button.
    connect(mniOpen, &QAction::triggered, this, [this] { btnOpen->click(); });
    mniSemioBoard = FPopup->addAction(_("Open Semio Board..."));
    mniSemioBoard->setObjectName(QStringLiteral("mniSemioBoard"));
    connect(mniSemioBoard, &QAction::triggered, this,
        [this] { Run([](TSemioSheetsGUIHelper& c) { c.SemioBoardOpen(true, EmptyGuoid); }); });
    mniSaveTemplate = FPopup->addAction(_("Save Template"));
    mniSaveTemplate->setObjectName(QStringLiteral("mniSaveTemplate"));
    connect(mniSaveTemplate, &QAction::triggered, this,
        [this] { Run([](TSemioSheetsGUIHelper& c) { c.DoSaveTemplate(); }); });
    FPopup->addSeparator();
    mniNew = FPopup->addAction(_("&New Semio Sheet"));
    mniNew->setObjectName(QStringLiteral("mniNew"));
    mniNew->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    connect(mniNew, &QAction::triggered, this,
        [this] { Run([](TSemioSheetsGUIHelper& c) { c.DoSheetNew(); }); });
    mniNewPage = FPopup->addAction(_("New Semio Page"));
    mniNewPage->setObjectName(QStringLiteral("mniNewPage"));
    connect(mniNewPage, &QAction::triggered, this,
        [this] { Run([](TSemioSheetsGUIHelper& c) { c.DoPageNew(); }); });
    mniCopy = FPopup->addAction(_("&Copy"));
    mniCopy->setObjectName(QStringLiteral("mniCopy"));
    mniCopy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    connect(mniCopy, &QAction::triggered, this,
        [this] { Run([](TSemioSheetsGUIHelper& c) { c.DoSheetCopy(); }); });
    mniDelete = FPopup->addAction(_("&Delete"));
    mniDelete->setObjectName(QStringLiteral("mniDelete"));
    mniDelete->setShortcut(QKeySequence(Qt::Key_Delete));
    connect(mniDelete, &QAction::triggered, this,
        [this] { Run([](TSemioSheetsGUIHelper& c) { c.DoSheetDelete(); }); });
    FPopup->addSeparator();
    using H = TSemioSheetsGUIHelper;
    mniNimbara = FPopup->addMenu(_("Nimbara"));
    // Puts the organising entries above the Nimbara submenu. The place is given by the submenu's
    // action, since a menu holds its submenus as actions.
    CreateOrganiseItems(mniNimbara->menuAction());
    mniNimbara->setObjectName(QStringLiteral("mniNimbara"));
    // The command is a plain function pointer, so the lambdas passed in cannot capture anything;
    // what they need has to come from the helper they are given.
    const auto addCloud = [this](const QString& caption, const char* name, void (*run)(H&)) {
        QAction* action = mniNimbara->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, [this, run] { Run(run); });
        return action;
    };
    mniNimbaraSync = addCloud(_("Synchronize new and newer sheets/pages "), "mniNimbaraSync",
        [](H& c) { c.DoNimbaraSyncNewAndNewer(); });
    mniNimbaraDownloadAll = addCloud(_("Download all online sheets/pages"), "mniNimbaraDownloadAll",
        [](H& c) { c.DoNimbaraDownloadAll(); });
    mniNimbaraDownload = addCloud(_("Download online version of this sheet/page"),
        "mniNimbaraDownload", [](H& c) { c.DoNimbaraDownloadOnline(); });
    mniNimbaraUpload = addCloud(_("Upload and overwrite online version of this sheet/page"),
        "mniNimbaraUpload", [](H& c) { c.DoNimbaraUploadAndOverwrite(); });
    mniNimbaraDelete
        = addCloud(_("Delete online"), "mniNimbaraDelete", [](H& c) { c.DoNimbaraDeleteOnline(); });
    FPopup->addSeparator();
    mniExport = FPopup->addAction(_("Export..."));
    // The sharing and mail entries go above Export, so the action has to exist before this call.
    CreateShareItems(mniExport);
    mniExport->setObjectName(QStringLiteral("mniExport"));
    mniExport->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    connect(mniExport, &QAction::triggered, this,
        [this] { Run([](TSemioSheetsGUIHelper& c) { c.ExportSheets(); }); });
    const auto addExport = [this](const QString& caption, const char* name, void (*run)(H&)) {
        QAction* action = FPopup->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, [this, run] { Run(run); });
        return action;
    };
    mniExportSemioView = addExport(
        _("Export to Semio View"), "mniExportSemioView", [](H& c) { c.DoExportToSemioView(); });
    mniExportAgenda = addExport(_("Export to Semiogram Agenda"), "mniExportAgenda",
        [](H& c) { c.DoExportToSemiogramAgenda(); });
    mniExportRTF
        = addExport(_("Export to RTF..."), "mniExportRTF", [](H& c) { c.DoExportToRTF(); });
    mniExportWord
        = addExport(_("Export to Word..."), "mniExportWord", [](H& c) { c.DoExportToWord(); });
    mniExportRibbon = addExport(
        _("Export to Ribbon..."), "mniExportRibbon", [](H& c) { c.DoExportToRibbon(); });
    mniImport = FPopup->addAction(_("Import..."));
    mniImport->setObjectName(QStringLiteral("mniImport"));
    mniImport->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    connect(mniImport, &QAction::triggered, this,
        [this] { Run([](TSemioSheetsGUIHelper& c) { c.ImportSheets(); }); });
    mniOXWSearch = FPopup->addAction(_("Semiosheets Online Search..."));
    mniOXWSearch->setObjectName(QStringLiteral("mniOXWSearch"));
    connect(mniOXWSearch, &QAction::triggered, this,
        [this] { Run([](TSemioSheetsGUIHelper& c) { c.DoOXWSearch(); }); });
    connect(FPopup, &QMenu::aboutToShow, this, [this] { UpdatePopupMenu(); });
}

// The common way for the commands of the buttons, the tree and the menu. Without a controller
// nothing happens. The buttons are refreshed after success, abort and error alike, because a
// command may have changed the list before it stopped.
void TframeSemioSheetsList::Run(const std::function<void(TSemioSheetsGUIHelper&)>& command)
{
    TSemioSheetsGUIHelper* controller = Controller();
    if (!controller)
        return;
    // Lives until the function returns, so it covers the command, the error message and the
    // refresh of the buttons.
    const TSemioSheetsGUIHelper::TCommandScope scope(controller);
    try {
        // Handlers are tried in order, so the one for EAbort must stay before the general one, or
        // an abort by the user could be shown as an error.
        command(*controller);
    } catch (const EAbort&) {
        // Stopped by the user: nothing to tell.
    } catch (const std::exception& e) {
        if (FHooks.ShowError)
            FHooks.ShowError(e);
    }
    UpdateButtons();
}

// Asked of the class and not of Controller(), so it also answers while there is no controller.
bool TframeSemioSheetsList::DatabaseSave() const
{
    return TSemioSheetsGUIHelper::AllowDatabaseSave();
}

// A hook that is not set counts as off.
bool TframeSemioSheetsList::CloudOn() const
{
    return FHooks.CloudOn && FHooks.CloudOn();
}

// The new page button and the search panel belong to expert mode. SetCollapsed repeats this test
// when it shows the children again, so a further expert control has to be added in both places.
void TframeSemioSheetsList::CheckExpertMode()
{
    const bool expert = FHooks.ExpertMode && FHooks.ExpertMode();
    btnNewPage->setVisible(expert);
    pnlSearch->setVisible(expert);
}

void TframeSemioSheetsList::UpdateButtons()
{
    // With database saving, one selected sheet enables Open and Delete, while two sheets leave
    // Delete alone enabled; a selected user node or empty node disables both. Without it Open
    // stays enabled, as it loads a file, and Delete is off. Tag nodes are not looked at here,
    // unlike in the popup menu.
    const TSelectionCounts c = GetSelectionCounts();
    const bool database = DatabaseSave();
    btnOpen->setEnabled(!database || (c.Sheets == 1 && c.EmptyNodes == 0 && c.UserNodes == 0));
    btnDelete->setEnabled(database && c.EmptyNodes == 0 && c.UserNodes == 0 && c.Sheets > 0);
}

void TframeSemioSheetsList::UpdatePopupMenu()
{
    bool canSave = false;
    bool canReload = false;
    SelectPrintSheet(canSave, canReload);
    const TSelectionCounts c = GetSelectionCounts();
    // Says that nothing but sheets is selected, not that there is a sheet: with all counts at zero
    // it is true. That is why the entries below test c.Sheets as well. Two sheets and one tag node
    // give false, and Copy, Delete and Export are off.
    const bool clean = c.EmptyNodes == 0 && c.UserNodes == 0 && c.TagNodes == 0;
    mniOpen->setEnabled(clean && c.Sheets == 1);
    mniSemioBoard->setEnabled(clean && c.Sheets == 1);
    mniCopy->setEnabled(clean && c.Sheets > 0);
    mniDelete->setVisible(DatabaseSave());
    mniDelete->setEnabled(clean && c.Sheets > 0);
    mniExport->setEnabled(clean && c.Sheets > 0);
    const bool expert = FHooks.ExpertMode && FHooks.ExpertMode();
    mniNewPage->setVisible(expert);
    mniExportSemioView->setVisible(expert && FHooks.DeveloperMode && FHooks.DeveloperMode());
    mniExportSemioView->setEnabled(clean && c.Sheets > 0);
    mniExportAgenda->setVisible(expert);
    mniExportAgenda->setEnabled(clean && c.Sheets > 0);
    // These exports take a single semio sheet. One semio sheet selected together with one page
    // gives SemioSheets 1 and Pages 1, so RTF, Word and Ribbon are disabled.
    const bool oneSemioSheet = clean && c.SemioSheets == 1 && c.Pages == 0;
    mniExportRTF->setVisible(expert);
    mniExportRTF->setEnabled(oneSemioSheet);
    mniExportWord->setVisible(expert);
    mniExportWord->setEnabled(oneSemioSheet);
    mniExportRibbon->setEnabled(oneSemioSheet);
    // A submenu's entry is hidden through its action; setVisible on the QMenu itself would act on
    // the popup window. The condition is the one ListBegins uses for the online column.
    mniNimbara->menuAction()->setVisible(CloudOn() && DatabaseSave());
    const bool ownSheets = clean && c.OwnSheets > 0;
    // The access key tells by its ending whether it may write, in upper or lower case. Uploading
    // and deleting online need such a key and an own sheet; downloading needs just the own sheet.
    const bool privateKey = FHooks.NimbaraAccessKey
        && FHooks.NimbaraAccessKey().endsWith(QLatin1String("_private"), Qt::CaseInsensitive);
    mniNimbaraDownload->setEnabled(ownSheets);
    mniNimbaraUpload->setEnabled(ownSheets && privateKey);
    mniNimbaraDelete->setEnabled(ownSheets && privateKey);
    // Without a controller the entry is hidden, as there is nobody to ask.
    mniOXWSearch->setVisible(Controller() && Controller()->CanOXWSearch());
    // Hands on the same counts, so both halves of the menu judge the same selection.
    UpdateOrganiseItems(c);
}

void TframeSemioSheetsList::SetCollapsed(bool value)
{
    // The width is touched only when the state changes; the arrow, the tooltip and the visibility
    // below are set at every call.
    if (value != FCollapsed) {
        // Changing the width can call resizeEvent while FCollapsed still has its old value. On
        // expanding from 12 to 200 pixels, resizeEvent would see a collapsed frame of the wrong
        // width and call this method again; the flag stops that.
        FCollapsing = true;
        if (value) {
            // Has to be read before setFixedWidth, which overwrites the width to come back to.
            FWidthBeforeCollapse = width();
            setFixedWidth(lblHideList->width());
        } else {
            // setFixedWidth set both the minimum and the maximum, so both are released before
            // resize; otherwise the frame would be held at the width of the strip.
            setMinimumWidth(0);
            setMaximumWidth(QWIDGETSIZE_MAX);
            // Without a remembered width the frame keeps the size it has and the surrounding
            // layout decides.
            if (FWidthBeforeCollapse > 0)
                resize(FWidthBeforeCollapse, height());
        }
        FCollapsed = value;
        FCollapsing = false;
    }
    // Icon-font glyphs where the font is installed; arrows otherwise.
    lblHideList->setText(FCollapsed ? QStringLiteral("\u203A") : QStringLiteral("\u2039"));
    lblHideList->setToolTip(FCollapsed ? _("Show panel") : _("Hide panel"));
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child != lblHideList)
            child->setVisible(!FCollapsed
                && (child != pnlSearch || (FHooks.ExpertMode && FHooks.ExpertMode()))
                && (child != btnNewPage || (FHooks.ExpertMode && FHooks.ExpertMode())));
}

bool TframeSemioSheetsList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lblHideList && event->type() == QEvent::MouseButtonRelease) {
        SetCollapsed(!FCollapsed);
        return true;
    }
    // The tree moves its selection when a key is pressed, so at the release the preview can follow
    // the new row. The event is not consumed and goes on below.
    if (watched == vtSheets && event->type() == QEvent::KeyRelease)
        PreviewFirstSelected();
    if (watched == vtSheets && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The button's state decides, so the key obeys the same rules as a click on Open.
            if (btnOpen->isEnabled())
                btnOpen->click();
            // Consumed even when Open is disabled, so the tree does not react to the key in its
            // own way. Delete below works alike.
            return true;
        }
        if (key == Qt::Key_Delete) {
            if (btnDelete->isEnabled())
                btnDelete->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TframeSemioSheetsList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A collapsed frame that is given another width, say 150 instead of 12, counts as expanded
    // again, so its controls come back. FCollapsing keeps out the resizes SetCollapsed makes
    // itself.
    if (FCollapsed && !FCollapsing && event->size().width() != lblHideList->width())
        SetCollapsed(false);
    // The height of the preview depends on the width, so it is worked out anew after each resize.
    FitPreviewPanel();
}

// ---- the tree -------------------------------------------------------------------------------

void TframeSemioSheetsList::ScrollTo(const QModelIndex& index)
{
    vtSheets->scrollTo(index);
}

void TframeSemioSheetsList::ExpandIndex(const QModelIndex& index)
{
    vtSheets->expand(index);
}

bool TframeSemioSheetsList::TreeHasFocus() const
{
    return vtSheets->hasFocus();
}

void TframeSemioSheetsList::UpdateView()
{
    // An item view paints its rows in the viewport, so that is what has to be updated, not the
    // tree widget.
    vtSheets->viewport()->update();
    UpdateButtons();
}

// Decides on the online column anew for each list, as the cloud and database saving may have been
// switched since the last one.
void TframeSemioSheetsList::ListBegins()
{
    // The online column only where sheets can be in the cloud.
    vtSheets->setColumnHidden(1, !(CloudOn() && DatabaseSave()));
}

// ---- the preview ----------------------------------------------------------------------------

void TframeSemioSheetsList::RenderPreview(TSheetBase* sheet)
{
    if (!FPreview)
        return;
    // Emptied before the sheet is tested, so passing nullptr leaves a blank preview and not the
    // previous sheet.
    FPreview->Clear();
    if (!sheet)
        return;
    TPageDocument& document = FPreview->Document();
    try {
        // The paper comes before the printing, so the pages are laid out on the sheet's own paper.
        // An exception from either call empties the document again, and no half-drawn sheet stays
        // visible.
        sheet->SetPrintPaper(document);
        sheet->Print(document, true);
    } catch (const Exception&) {
        // A sheet that cannot be read shows no preview; opening it tells why.
        FPreview->Clear();
    }
    // Reached after a failed sheet as well, so the emptied preview is repainted too.
    FPreview->SetCurrentPage(0);
    FPreview->viewport()->update();
}

// nullptr while no preview is shown. The document is reached through FPreview, so the pointer must
// not be kept beyond SetShowPrintPreview(false), which deletes the preview.
TPageDocument* TframeSemioSheetsList::GetPrintPreview()
{
    return FPreview ? &FPreview->Document() : nullptr;
}

void TframeSemioSheetsList::ClearPrintPreview()
{
    if (FPreview)
        FPreview->Clear();
}

bool TframeSemioSheetsList::GetShowPrintPreview()
{
    return FPreview != nullptr;
}

void TframeSemioSheetsList::SetShowPrintPreview(bool show)
{
    // Asking for the present state changes nothing, so a preview is not made twice or drawn again.
    if (show == (FPreview != nullptr))
        return;
    if (show) {
        FPreview = new TPrintPreview(pnlPreview);
        FPreview->setObjectName(QStringLiteral("PrintPreview"));
        // Set before the sheet is rendered below, so the preview already knows the resolution of
        // this screen.
        FPreview->SetPixelsPerInch(logicalDpiX());
        pnlPreview->layout()->addWidget(FPreview);
        // The sheet is drawn after FPreview is set, because RenderPreview returns at once without
        // it. No sheet to preview gives an empty one.
        TSheetBase* sheet = PreviewSheet();
        RenderPreview(sheet);
    } else {
        // Deleting the widget also takes it out of the panel's layout. The pointer is cleared
        // because the other preview methods test it.
        delete FPreview;
        FPreview = nullptr;
    }
    FitPreviewPanel();
}

void TframeSemioSheetsList::FitPreviewPanel()
{
    // A panel 200 pixels wide gets a height of 200, one 400 wide gets 283. Without a preview one
    // pixel remains.
    pnlPreview->setFixedHeight(FPreview ? std::min(pnlPreview->width(), PreviewMaxHeight) : 1);
}

// ---- organising, sharing and mail -----------------------------------------------------------

namespace {

// With nobody logged in no right is given; the test also comes first because GetLoggedinUser is
// asked for a user that must exist.
bool UserHas(TUserRight right)
{
    return IsLoggedinUserAssigned() && GetLoggedinUser().Rights().Contains(right);
}

// The host of the sharing site, for the captions that name it.
QString SharingSiteCaption()
{
    const QString host = QUrl(OXWConfig().BaseUrl).host();
    // An address written without its scheme has no host for QUrl, so the configured text is shown
    // as it stands.
    return host.isEmpty() ? OXWConfig().BaseUrl : host;
}

} // namespace

// Places the new action above before, or at the end of the menu when before is nullptr, as the
// entries of the submenus are. The menu is the parent and frees the action. The command is run
// through Run, like those of the other entries.
QAction* TframeSemioSheetsList::InsertItem(QMenu* menu, QAction* before, const QString& caption,
    const char* name, void (*run)(TSemioSheetsGUIHelper&))
{
    auto* action = new QAction(caption, menu);
    action->setObjectName(QString::fromLatin1(name));
    menu->insertAction(before, action);
    connect(action, &QAction::triggered, this, [this, run] { Run(run); });
    return action;
}

// Everything is inserted above the same action, so the entries appear in the order of the calls,
// with the separator last.
void TframeSemioSheetsList::CreateOrganiseItems(QAction* before)
{
    using H = TSemioSheetsGUIHelper;
    const auto add = [this](QMenu* menu, QAction* at, const QString& caption, const char* name,
                         void (*run)(H&)) { return InsertItem(menu, at, caption, name, run); };
    mniSettings = add(FPopup, before, _("Settings..."), "mniSettings",
        [](H& c) { c.DoShowSettingsSemiosheetOnSelection(); });
    mniTags = new QMenu(_("Tags"), FPopup);
    mniTags->setObjectName(QStringLiteral("mniTags"));
    // The menu and its action in the popup are two objects; both carry the name, so either can be
    // found by it.
    mniTags->menuAction()->setObjectName(QStringLiteral("mniTags"));
    FPopup->insertMenu(before, mniTags);
    add(mniTags, nullptr, _("Select..."), "mniTagsSelect", [](H& c) { c.DoTagsSelect(); });
    add(mniTags, nullptr, _("Add..."), "mniTagsAdd", [](H& c) { c.DoTagsAdd(); });
    add(mniTags, nullptr, _("Remove..."), "mniTagsRemove", [](H& c) { c.DoTagsRemove(); });
    mniTagDelete
        = add(FPopup, before, _("Delete Tag"), "mniTagDelete", [](H& c) { c.DoTagDelete(); });
    mniTagRename
        = add(FPopup, before, _("Rename Tag"), "mniTagRename", [](H& c) { c.DoTagRename(); });
    mniGiveTo = add(
        FPopup, before, _("Give Semio Sheet to..."), "mniGiveTo", [](H& c) { c.DoGiveSheetTo(); });
    mniGiveToWindowsUser = add(FPopup, before, _("Give to Windows user..."), "mniGiveToWindowsUser",
        [](H& c) { c.DoGiveSheetToWindowsUser(); });
    mniConvertToPage = add(FPopup, before, _("Convert To New Semio Page"), "mniConvertToPage",
        [](H& c) { c.DoConvertToFlexibleSheet(); });
    mniFavouritesAdd = add(FPopup, before, _("Add All Semios to Favourites"), "mniFavouritesAdd",
        [](H& c) { c.DoFavouritesAdd(); });
    FPopup->insertSeparator(before);
}

void TframeSemioSheetsList::CreateShareItems(QAction* before)
{
    using H = TSemioSheetsGUIHelper;
    // Read once, when the menu is built: the captions keep this site even if the configuration
    // changes later.
    const QString site = SharingSiteCaption();
    mniOrdanixCom = new QMenu(_("Share on") + u' ' + site, FPopup);
    mniOrdanixCom->setObjectName(QStringLiteral("mniOrdanixCom"));
    mniOrdanixCom->menuAction()->setObjectName(QStringLiteral("mniOrdanixCom"));
    FPopup->insertMenu(before, mniOrdanixCom);
    const auto add = [this](QMenu* menu, QAction* at, const QString& caption, const char* name,
                         void (*run)(H&)) { return InsertItem(menu, at, caption, name, run); };
    mniOrdanixComUpload = add(mniOrdanixCom, nullptr,
        Delphi::Format(_("Share the selected semiosheets on %s"), { site }), "mniOrdanixComUpload",
        [](H& c) { c.DoOrdanixComUpload(); });
    mniOrdanixComDelete = add(mniOrdanixCom, nullptr,
        Delphi::Format(_("Remove the selected semiosheets from %s"), { site }),
        "mniOrdanixComDelete", [](H& c) { c.DoOrdanixComDeleteSheets(); });
    mniOrdanixComDeleteAll
        = add(mniOrdanixCom, nullptr, Delphi::Format(_("Remove all semiosheets from %s"), { site }),
            "mniOrdanixComDeleteAll", [](H& c) { c.DoOrdanixComDeleteAllSheets(); });
    // The main window's own menu has Ctrl+M and Ctrl+P.
    mniSendEmail = add(
        FPopup, before, _("Send by Email..."), "mniSendEmail", [](H& c) { c.DoSheetSendEmail(); });
    mniSendEmail->setShortcut(QKeySequence(Qt::ALT | Qt::Key_M));
    mniSendEmailPDF = add(FPopup, before, _("Send by Email as PDF..."), "mniSendEmailPDF",
        [](H& c) { c.DoSendSheetByEmailAsPDF(); });
    mniSendEmailPDF->setShortcut(QKeySequence(Qt::ALT | Qt::Key_P));
    FPopup->insertSeparator(before);
}

// Sets the entries made by CreateOrganiseItems and CreateShareItems, and Save Template. Visibility
// mostly follows the mode, the settings and the user's rights, while enabling follows the
// selection.
void TframeSemioSheetsList::UpdateOrganiseItems(const TSelectionCounts& c)
{
    const bool clean = c.EmptyNodes == 0 && c.UserNodes == 0 && c.TagNodes == 0;
    const bool expert = FHooks.ExpertMode && FHooks.ExpertMode();
    const bool administrator = IsLoggedinUserAdministrator();
    const bool database = DatabaseSave();
    // Own sheets may be changed by their user, other sheets by an administrator. With two sheets
    // of somebody else selected, OwnSheets is 0 and Sheets is 2: true for an administrator, false
    // for others.
    const bool mayChange = c.OwnSheets > 0 || (administrator && c.Sheets > 0);
    TSemioSheetsGUIHelper* controller = Controller();

    mniSaveTemplate->setVisible(SettingsInstance().GetAllowEditingPageLayouts());
    // The controller is tested before it is asked, so without one the entry is disabled.
    mniSaveTemplate->setEnabled(
        clean && c.Sheets == 1 && c.Pages == 1 && controller && controller->CanSaveTemplate());
    mniSettings->setEnabled(
        clean && c.OwnSheets > 0 && c.SemioSheets + c.Pages > 0 && c.AllMaySave);
    // Selected tag nodes do not block this submenu, so clean is not used here.
    mniTags->menuAction()->setEnabled(c.EmptyNodes == 0 && c.UserNodes == 0 && mayChange);
    // Deleting and renaming a tag replace nothing else in the menu and appear when own tag nodes
    // are selected without sheets or users. With two own tags both entries show, but Rename is
    // disabled as it takes exactly one.
    const bool tagsOnly = c.Sheets == 0 && c.UserNodes == 0 && c.OwnTagNodes > 0;
    mniTagDelete->setVisible(tagsOnly);
    mniTagRename->setVisible(tagsOnly);
    mniTagRename->setEnabled(c.OwnTagNodes == 1);
    const bool groupMode = TOXUserInfoStrings::UseAsGroup();
    // Set at each opening, so the caption follows a change of the group mode.
    mniGiveTo->setText(groupMode ? _("Give Semio Sheet to group...") : _("Give Semio Sheet to..."));
    mniGiveTo->setVisible(database);
    mniGiveTo->setEnabled(clean && mayChange);
    mniGiveToWindowsUser->setVisible(database && groupMode);
    // The same rule as mayChange, widened: the right urIgnoreWindowsLoginUser does here for other
    // users' sheets what being an administrator does.
    mniGiveToWindowsUser->setEnabled(clean
        && (c.OwnSheets > 0
            || ((administrator || UserHas(urIgnoreWindowsLoginUser)) && c.Sheets > 0)));
    mniConvertToPage->setVisible(expert);
    mniConvertToPage->setEnabled(c.SemioSheets > 0);
    mniFavouritesAdd->setVisible(clean && c.Sheets > 0);

    const bool share = UserHas(urOrdanixComShare);
    const bool remove = UserHas(urOrdanixComDelete);
    // One of the two rights is enough to show the submenu; its entries then test the right they
    // need.
    mniOrdanixCom->menuAction()->setVisible(expert && (share || remove));
    mniOrdanixComUpload->setEnabled(c.AllMaySave && clean && c.Sheets > 0 && share);
    mniOrdanixComDelete->setEnabled(c.AllMaySave && clean && c.Sheets > 0 && remove);
    // Concerns everything shared and not the selection, so no sheet has to be selected for it.
    mniOrdanixComDeleteAll->setEnabled(c.AllMaySave && remove);
    mniSendEmail->setVisible(expert);
    mniSendEmail->setEnabled(clean && c.Sheets > 0);
    mniSendEmailPDF->setVisible(expert);
    // The PDF mail takes exactly one sheet, the plain mail above one or more.
    mniSendEmailPDF->setEnabled(clean && c.Sheets == 1);
}
