/*
 * Gives a semio browser window its pop-up menu, shortcuts, renaming in place and the handling of
 * dropped archives. The constructor builds the menu once and installs event filters; UpdateMenu
 * then adapts it to roles, selection and open sheets before it pops up. Actions made by NewAction
 * work through Run, which shows a failure as a message. The commands pass the selected numbers to
 * catalogue or keyword routines and then refresh what the window shows. Sheets, the Word document
 * and imports are reached through services and a hook, which may be unset.
 */
#include "source/symbols/ui/USemioListCommands.h"

#include "platform/i18n/Gettext.h"
#include "source/symbols/UKeywords.h"
#include "source/symbols/ui/UKeywordsDialogs.h"
#include "source/db/UOrdanixGlobals.h"
#include "source/symbols/USemios.h"
#include "source/db/USettings.h"
#include "source/db/USettingsDBUser.h"
#include "source/db/USettingsUser.h"
#include "source/symbols/ISemioListSheet.h"
#include "source/symbols/ui/UfrmSemioDetails.h"
#include "source/symbols/ui/UfrmSemioList.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "platform/base/UException.h"
#include "source/foundation/ui/UUtilsFeedback.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "source/foundation/ui/UUtilsWindows.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QShortcut>
#include <QUrl>

namespace {

// Created on first use. An empty hook means that no import is installed.
TImportSymbolSetPackage& ImportHook()
{
    static TImportSymbolSetPackage hook;
    return hook;
}

// The sizes of the "Size" submenu and the colours of the "Background" submenu.
constexpr int SemioSizes[] = { 72, 96, 128, 256, 290 };
struct TBackgroundItem
{
    // Kept untranslated; N_ only marks the text for the translators, and BuildMenu translates it
    // when it makes the action.
    const char* Caption;
    TSemioItemColorize Value;
};
// Black and white are chosen through pcGood and pcWrong, so go by the caption rather than the
// constant's name.
constexpr TBackgroundItem BackgroundItems[] = {
    { N_("None"), pcNone },
    { N_("Black"), pcGood },
    { N_("White"), pcWrong },
    { N_("Red"), pcRed },
    { N_("Green"), pcGreen },
    { N_("Purple"), pcPurple },
    { N_("Maroon"), pcMaroon },
    { N_("Olive"), pcOlive },
    { N_("Navy"), pcNavy },
    { N_("Teal"), pcTeal },
    { N_("Gray"), pcGray },
    { N_("Silver"), pcSilver },
    { N_("Lime"), pcLime },
    { N_("Yellow"), pcYellow },
    { N_("Blue"), pcBlue },
    { N_("Fuchsia"), pcFuchsia },
    { N_("Aqua"), pcAqua },
    { N_("Light Gray"), pcLtGray },
    { N_("Dark Gray"), pcDkGray },
    { N_("Orange"), pcOrange },
};

} // namespace

// ---- services and hooks ---------------------------------------------------------------------

TSemioListSheetServices& SemioListSheetServices()
{
    // One set for the process. Each function in it may be empty, so the callers test it before the
    // call.
    static TSemioListSheetServices services;
    return services;
}

TSemioListRoles CurrentSemioListRoles()
{
    TSemioListRoles roles;
    TSettings& settings = SettingsInstance();
    roles.Developer = settings.IsDeveloper();
    // The write right counts only for a developer.
    roles.WriteCategoryFile = roles.Developer && settings.WriteRightsCategoryFile();
    roles.Administrator = IsLoggedinUserAdministrator();
    // Read last and guarded separately, so that a failure here keeps the roles found above.
    try {
        TSettingsUser& user = SettingsUserInstance();
        roles.Expert = user.GetExpertMode() == emAdvanced;
        roles.DoubleClickToWord = user.GetSemioListDoubleClickTarget() == dcWord;
    } catch (const Exception&) {
        // without readable user settings: a beginner who double-clicks onto the sheet
    }
    return roles;
}

void SetImportSymbolSetPackage(TImportSymbolSetPackage hook)
{
    // Replaces the earlier hook; an empty one makes ImportSymbolSetPackage show its message again.
    ImportHook() = std::move(hook);
}

void ImportSymbolSetPackage(const QString& fileName)
{
    // An installed hook takes over completely, its own messages included.
    if (ImportHook()) {
        ImportHook()(fileName);
        return;
    }
    ShowMessageDlg(
        Delphi::Format(_("Importing symbol set archives is not available in this version (%s)."),
            { fileName }),
        mtInformation, { mbOK }, 0);
}

// ---- the command set ------------------------------------------------------------------------

TSemioListCommands::TSemioListCommands(TfrmSemioList& form, TSemios* semios, TKeyWords* keyWords)
    : QObject(&form)
    , FForm(form)
    , FSemios(semios)
    , FKeyWords(keyWords)
{
    setObjectName(QStringLiteral("SemioListCommands"));
    // ChooseFolder and CurrentLanguage are replaceable functions with these defaults.
    // CurrentLanguage is called without a test, so it must not be left empty.
    ChooseFolder = [this](const QString& caption) { return SelectFolderDialog(&FForm, caption); };
    CurrentLanguage = [] { return GetCurrentLanguage(); };
    // Has to come before the connections below, which look up actions by name and use them without
    // a null test.
    BuildMenu();

    // The list must already have its model: the connections below belong to its current selection
    // model, and a later setModel would give the list a new one.
    QListView* list = FForm.lvSemios;
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint& pos) {
        // Roles, sheets and selection may have changed since the last opening, so the menu is
        // brought up to date before it appears.
        UpdateMenu();
        FMenu->popup(list->viewport()->mapToGlobal(pos));
    });
    FList = list;
    FListObject = list;
    FViewport = list->viewport();
    FWindow = &FForm;
    // Three objects are watched: the list for keys, its viewport for mouse and drop events, and
    // the window for closing and hiding.
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
    // Archives may be dropped on the list, although items are only dragged out of it.
    list->setAcceptDrops(true);
    list->viewport()->setAcceptDrops(true);
    FForm.installEventFilter(this);

    // WidgetShortcut limits F2 to the list, so the key stays free for the window's other controls.
    auto* rename
        = new QShortcut(QKeySequence(Qt::Key_F2), list, nullptr, nullptr, Qt::WidgetShortcut);
    connect(rename, &QShortcut::activated, this, [this] { StartRename(); });

    // Items with a shortcut follow the selection at once, not only when the menu opens.
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // A disabled action ignores its key, so Del and Alt+C do nothing while no item is
        // selected.
        const bool selected = SelectionCount() > 0;
        Action(QStringLiteral("mniFavouritesRemove"))->setEnabled(selected);
        Action(QStringLiteral("mniCopyTransparentPNGFiletoClipboard"))->setEnabled(selected);
    });
    // The details window follows the focused item while it is shown.
    connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex& current) {
            // Visibility is tested first, so that moving through the list does not fill a details
            // window nobody sees.
            if (current.isValid() && SemioDetailsFormVisible())
                Run([&] { SemioDetailsForm().ShowSemio(FForm.Model->NrAt(current.row())); });
        });
}

TSemioListCommands::~TSemioListCommands() = default;

// True when the flag is set here or the browser is registered as the favourites window. UpdateMenu
// then offers removing instead of adding and editing.
bool TSemioListCommands::IsFavouritesWindow() const
{
    return FavouritesWindow || TfrmSemioList::FavouritesWindow() == &FForm;
}

// EAbort ends a command silently and so needs its own handler; another Exception becomes an error
// box. Other exception types pass through to the caller.
template <typename F> void TSemioListCommands::Run(F&& command)
{
    try {
        command();
    } catch (const EAbort&) {
    } catch (const Exception& e) {
        ShowMessageDlg(e.Message(), mtError, { mbOK }, 0);
    }
}

// Looked up afresh on each call, so a replaced global catalogue is picked up. The result can be
// null, which is why the commands test it.
TSemios* TSemioListCommands::Semios() const
{
    return FSemios ? FSemios : GlobalSemios();
}

// Uses the list given at construction, otherwise the process's own, so callers always get a usable
// reference.
TKeyWords& TSemioListCommands::KeyWords() const
{
    return FKeyWords ? *FKeyWords : KeyWordsInstance();
}

IIntegerArrayRef TSemioListCommands::Selection() const
{
    return FForm.GetItemNrsAsArray(true);
}

void TSemioListCommands::AddSelectionToWordDocument()
{
    // HandleDoubleClick comes here without passing the menu's enabled state, so service and
    // selection are tested again.
    const auto& add = SemioListSheetServices().AddToWordDocument;
    const IIntegerArrayRef selection = Selection();
    if (!add || !selection || selection->GetCount() == 0)
        return;
    // The service takes a plain vector, so the numbers are copied out of the integer array in
    // their order.
    std::vector<std::int32_t> nrs;
    for (int i = 0; i < selection->GetCount(); ++i)
        nrs.push_back(selection->GetItem(i));
    add(nrs);
}

int TSemioListCommands::SelectionCount() const
{
    // Counts the selected indexes; the list shows a single column, so this equals the number of
    // selected semios.
    return int(FForm.lvSemios->selectionModel()->selectedIndexes().size());
}

// Actions made by NewAction are children of this object, while those of the submenus belong to the
// menu, so both are searched. An unknown name gives null, and most callers use the result
// untested, so names must match those in BuildMenu.
QAction* TSemioListCommands::Action(const QString& objectName) const
{
    if (QAction* action = findChild<QAction*>(objectName))
        return action;
    return FMenu ? FMenu->findChild<QAction*>(objectName) : nullptr;
}

QAction* TSemioListCommands::NewAction(const char* name, const char* caption, const char* shortcut)
{
    auto* action = new QAction(_(caption), this);
    action->setObjectName(QString::fromLatin1(name));
    // Adding the action to the list is what makes the key work: with WidgetShortcut it reacts only
    // while a widget holding the action has the focus.
    if (shortcut) {
        action->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
        action->setShortcutContext(Qt::WidgetShortcut);
        FForm.lvSemios->addAction(action);
    }
    return action;
}

void TSemioListCommands::BuildMenu()
{
    // The window's own early menu items give way to these.
    for (QAction* old : FForm.lvSemios->actions()) {
        // actions() returned a copy, so removing while looping is allowed. This has to run before
        // NewAction puts its own "mni" actions on the same list.
        if (old->objectName().startsWith(QStringLiteral("mni"))) {
            FForm.lvSemios->removeAction(old);
            old->deleteLater();
        }
    }

    FMenu = new QMenu(&FForm);
    FMenu->setObjectName(QStringLiteral("pmSemioList"));
    // For commands without an argument. Those that need one, such as a sheet or a hide flag, are
    // connected with their own lambda.
    const auto on = [this](QAction* action, auto command) {
        connect(action, &QAction::triggered, this,
            [this, command] { Run([&] { (this->*command)(); }); });
    };

    // The target is not fixed here: the lambda reads FCurrentTarget when triggered, and UpdateMenu
    // sets it shortly before the menu opens.
    QAction* addToCurrent = NewAction("mniAddToCurrentSemioSheet", "Add To Current Semio Sheet");
    connect(addToCurrent, &QAction::triggered, this,
        [this] { Run([&] { SendSelectionToSemioSheet(FCurrentTarget); }); });
    FMenu->addAction(addToCurrent);
    QAction* word = NewAction("mniAddToWordDocument", "Add To Word Document");
    on(word, &TSemioListCommands::AddSelectionToWordDocument);
    FMenu->addAction(word);
    QAction* newSheet = NewAction("mniCreateNewSemioSheet", "Create New Semio Sheet");
    on(newSheet, &TSemioListCommands::CreateNewSemioSheet);
    FMenu->addAction(newSheet);
    QAction* addToSheet = NewAction("mniAddToSemioSheet", "Add To Semio Sheet");
    connect(addToSheet, &QAction::triggered, this,
        [this] { Run([&] { SendSelectionToSemioSheet(FSheetTarget); }); });
    FMenu->addAction(addToSheet);
    // Stands beside the plain item of the same caption. UpdateMenu shows the plain item for up to
    // one sheet and this submenu for several.
    FSheetsMenu = new QMenu(_("Add To Semio Sheet"), FMenu);
    FSheetsMenu->setObjectName(QStringLiteral("mniAddToSemioSheetMenu"));
    FSheetsMenu->menuAction()->setObjectName(QStringLiteral("mniAddToSemioSheetSub"));
    FMenu->addMenu(FSheetsMenu);
    on(NewAction("mniCopyToClipboard", "Copy To Clipboard", "Ctrl+C"),
        &TSemioListCommands::CopyToClipboard);
    FMenu->addAction(Action(QStringLiteral("mniCopyToClipboard")));
    QAction* customSemio = NewAction("mniCreateNewCustomSemio", "Create New Custom Semio");
    on(customSemio, &TSemioListCommands::CreateNewCustomSemio);
    FMenu->addAction(customSemio);
    FMenu->addSeparator();

    FHiddenMenu = FMenu->addMenu(_("Hidden Semios"));
    FHiddenMenu->menuAction()->setObjectName(QStringLiteral("mniHiddenSemios"));
    QAction* showHidden = NewAction("mniShowHiddenSemios", "Show Hidden Semios");
    // Qt flips the mark of a checkable action before it sends triggered, so the command sets it
    // again from the window's real state.
    showHidden->setCheckable(true);
    on(showHidden, &TSemioListCommands::ToggleShowHiddenSemios);
    FHiddenMenu->addAction(showHidden);
    QAction* unhideAll = NewAction("mniUnhideAllSemios", "Unhide All Semios");
    on(unhideAll, &TSemioListCommands::UnhideAllSemios);
    FHiddenMenu->addAction(unhideAll);
    QAction* unhideSelected = NewAction("mniUnhideSelectedSemios", "Unhide Selected Semios");
    connect(unhideSelected, &QAction::triggered, this,
        [this] { Run([&] { HideOrShowSelectedSemios(false); }); });
    FHiddenMenu->addAction(unhideSelected);
    QAction* hideSelected = NewAction("mniHideSelectedSemios", "Hide Selected Semios");
    connect(hideSelected, &QAction::triggered, this,
        [this] { Run([&] { HideOrShowSelectedSemios(true); }); });
    FHiddenMenu->addAction(hideSelected);

    QAction* editFavourites = NewAction("mniFavouritesEdit", "Edit Favourites");
    editFavourites->setCheckable(true);
    on(editFavourites, &TSemioListCommands::ToggleEditFavourites);
    FMenu->addAction(editFavourites);
    QAction* addFavourites = NewAction("mniFavouritesAdd", "Add To Favourites", "Ins");
    on(addFavourites, &TSemioListCommands::AddSelectionToFavourites);
    FMenu->addAction(addFavourites);
    QAction* removeFavourites = NewAction("mniFavouritesRemove", "Remove From Favourites", "Del");
    on(removeFavourites, &TSemioListCommands::RemoveSelectionFromFavourites);
    FMenu->addAction(removeFavourites);
    FMenu->addSeparator();

    QAction* setCategory = NewAction("mniSetCategory", "Set Category");
    on(setCategory, &TSemioListCommands::SetCategory);
    FMenu->addAction(setCategory);
    QAction* removeCategory = NewAction("mniRemoveCategory", "Remove Category");
    on(removeCategory, &TSemioListCommands::RemoveCategory);
    FMenu->addAction(removeCategory);
    FMenu->addSeparator();

    FAdvancedMenu = FMenu->addMenu(_("Advanced"));
    FAdvancedMenu->menuAction()->setObjectName(QStringLiteral("mniAdvanced"));
    QAction* details = NewAction("mniShowSemioDetails", "Show Semio Details");
    on(details, &TSemioListCommands::ShowSemioDetails);
    FAdvancedMenu->addAction(details);
    FBackgroundMenu = FAdvancedMenu->addMenu(_("Background"));
    FBackgroundMenu->menuAction()->setObjectName(QStringLiteral("mniBackGround"));
    for (const TBackgroundItem& item : BackgroundItems) {
        auto* action = new QAction(_(item.Caption), this);
        // The colour's number makes the object name unique, as in "mniBackGround%1" filled with
        // the value, whatever the caption's translation.
        action->setObjectName(QStringLiteral("mniBackGround%1").arg(int(item.Value)));
        action->setData(int(item.Value));
        const TSemioItemColorize value = item.Value;
        connect(
            action, &QAction::triggered, this, [this, value] { FForm.SetBackGroundColor(value); });
        FBackgroundMenu->addAction(action);
    }
    QAction* png = NewAction(
        "mniCopyTransparentPNGFiletoClipboard", "Copy Transparent PNG File to Clipboard", "Alt+C");
    on(png, &TSemioListCommands::CopyTransparentPngFilesToClipboard);
    FAdvancedMenu->addAction(png);
    FAdvancedMenu->addSeparator();
    QAction* restore = NewAction("mniRestoreOriginalName", "Restore Original Name");
    on(restore, &TSemioListCommands::RestoreOriginalName);
    FAdvancedMenu->addAction(restore);
    QAction* translate = NewAction("mniGoogleTranslate", "Bing Translate");
    on(translate, &TSemioListCommands::MachineTranslateNames);
    FAdvancedMenu->addAction(translate);
    QAction* saveSelection = NewAction("mniSaveSelectionToFolder", "Save Selection To Folder...");
    on(saveSelection, &TSemioListCommands::SaveSelectionToFolder);
    FAdvancedMenu->addAction(saveSelection);
    QAction* saveAll = NewAction("mniSaveAlltoFolder", "Save All to Folder...");
    on(saveAll, &TSemioListCommands::SaveAllToFolder);
    FAdvancedMenu->addAction(saveAll);
    FMenu->addSeparator();

    FSizeMenu = FMenu->addMenu(_("Size"));
    FSizeMenu->menuAction()->setObjectName(QStringLiteral("mniSize"));
    auto* sizes = new QActionGroup(this);
    // Exclusive, so that choosing one size clears the mark of the former one.
    sizes->setExclusive(true);
    for (const int size : SemioSizes) {
        auto* action = new QAction(QStringLiteral("%1x%1").arg(size), this);
        action->setObjectName(QStringLiteral("mniSize%1").arg(size));
        // Caption and object name keep the nominal size, while data and window use the scaled one.
        // If ScaleToDpi turns 96 into 144, the item reads 96x96 and sets 144.
        const int pixels = ScaleToDpi(size);
        action->setData(pixels);
        action->setCheckable(true);
        action->setChecked(pixels == FForm.SemioSize());
        sizes->addAction(action);
        connect(action, &QAction::triggered, this, [this, pixels] { FForm.SetSemioSize(pixels); });
        FSizeMenu->addAction(action);
    }
    FMenu->setDefaultAction(addToCurrent);
}

void TSemioListCommands::UpdateMenu()
{
    // Without a Roles function the default roles apply.
    const TSemioListRoles roles = Roles ? Roles() : TSemioListRoles();
    const int count = SelectionCount();
    const bool selected = count > 0;
    const TSemioListSheetServices& services = SemioListSheetServices();
    ISemioListSheet* current = services.CurrentSemioSheet ? services.CurrentSemioSheet() : nullptr;

    QAction* addToCurrent = Action(QStringLiteral("mniAddToCurrentSemioSheet"));
    QAction* addToSheet = Action(QStringLiteral("mniAddToSemioSheet"));
    QAction* sheetsSub = FSheetsMenu->menuAction();
    Action(QStringLiteral("mniCreateNewSemioSheet"))->setEnabled(selected);
    Action(QStringLiteral("mniSaveSelectionToFolder"))->setEnabled(selected);
    addToSheet->setEnabled(selected);
    addToCurrent->setEnabled(current != nullptr);
    Action(QStringLiteral("mniAddToWordDocument"))
        ->setEnabled(selected && services.AddToWordDocument != nullptr);
    // Both targets are set anew at each opening, so a sheet from an earlier opening is not used
    // again.
    FCurrentTarget = current;
    FSheetTarget = nullptr;
    FBackgroundMenu->menuAction()->setVisible(roles.Developer);
    FBackgroundMenu->menuAction()->setEnabled(selected);
    // The creator makes custom semios: without it there is nothing to start.
    Action(QStringLiteral("mniCreateNewCustomSemio"))
        ->setEnabled(count == 1 && services.CreateNewCustomSemio != nullptr);

    // The user's own sheets as targets.
    FSheetsMenu->clear();
    // Back to the single plain item first; the branches below depart from this state according to
    // the number of sheets.
    addToSheet->setText(_("Add To Semio Sheet"));
    addToSheet->setVisible(true);
    sheetsSub->setVisible(false);
    if (selected) {
        QList<ISemioListSheet*> sheets;
        if (services.FillOwnSheetList)
            services.FillOwnSheetList(sheets);
        // With nothing to add to, both items are switched off, which overrides the state that
        // addToCurrent got above.
        if (sheets.isEmpty()) {
            addToSheet->setEnabled(false);
            addToCurrent->setEnabled(false);
        } else if (sheets.size() == 1) {
            // A single sheet needs no submenu; its title goes into the item's caption instead.
            FSheetTarget = sheets.constFirst();
            addToSheet->setText(
                Delphi::Format(_("Add To Semio Sheet \"%s\""), { FSheetTarget->Title() }));
        } else {
            // Two or more sheets get an item each. The items keep plain sheet pointers, which is
            // why the submenu is cleared and refilled at every opening.
            addToSheet->setVisible(false);
            sheetsSub->setVisible(true);
            for (ISemioListSheet* sheet : sheets) {
                QAction* item = FSheetsMenu->addAction(sheet->Title());
                connect(item, &QAction::triggered, this,
                    [this, sheet] { Run([&] { SendSelectionToSemioSheet(sheet); }); });
            }
        }
    }

    // The default item, which Qt shows in bold, follows the same role that HandleDoubleClick uses,
    // so the menu shows what a double click does.
    FMenu->setDefaultAction(
        roles.DoubleClickToWord ? Action(QStringLiteral("mniAddToWordDocument")) : addToCurrent);

    // Roles is a replaceable function, so the developer role is tested here too and not taken as
    // implied by the write right.
    const bool categories = roles.Developer && roles.WriteCategoryFile;
    for (const char* name : { "mniSetCategory", "mniRemoveCategory" }) {
        Action(QString::fromLatin1(name))->setVisible(categories);
        Action(QString::fromLatin1(name))->setEnabled(selected);
    }

    QAction* showHidden = Action(QStringLiteral("mniShowHiddenSemios"));
    // The mark has to be set before the next item's visibility is worked out from it: unhiding a
    // selection is offered only while hidden semios are listed.
    showHidden->setChecked(FForm.GetShowHiddenSemios());
    showHidden->setVisible(roles.Expert || roles.Administrator);
    Action(QStringLiteral("mniUnhideSelectedSemios"))
        ->setVisible(showHidden->isChecked() && roles.Administrator);
    Action(QStringLiteral("mniUnhideAllSemios"))->setVisible(roles.Administrator);
    Action(QStringLiteral("mniHideSelectedSemios"))->setVisible(roles.Administrator);
    // An empty submenu is not offered.
    bool anyHiddenItem = false;
    // isVisible gives the action's own flag, so this works while the menu is closed. An expert who
    // is no administrator keeps Show Hidden Semios alone; a user with neither role loses the whole
    // submenu.
    for (QAction* item : FHiddenMenu->actions())
        anyHiddenItem = anyHiddenItem || item->isVisible();
    FHiddenMenu->menuAction()->setVisible(anyHiddenItem);

    QAction* png = Action(QStringLiteral("mniCopyTransparentPNGFiletoClipboard"));
    png->setVisible(roles.Expert);
    png->setEnabled(selected);

    const bool favourites = IsFavouritesWindow();
    QAction* editFavourites = Action(QStringLiteral("mniFavouritesEdit"));
    editFavourites->setChecked(FForm.EditFavourites());
    editFavourites->setVisible(!favourites);
    Action(QStringLiteral("mniFavouritesAdd"))->setVisible(!favourites);
    QAction* removeFavourites = Action(QStringLiteral("mniFavouritesRemove"));
    removeFavourites->setVisible(favourites);
    removeFavourites->setEnabled(selected);

    // The data holds scaled pixels, the same unit as SemioSize, so the two can be compared
    // directly.
    for (QAction* size : FSizeMenu->actions())
        size->setChecked(size->data().toInt() == FForm.SemioSize());
}

// ---- sheets ---------------------------------------------------------------------------------

void TSemioListCommands::SendSelectionToSemioSheet(ISemioListSheet* sheet)
{
    // The stored targets are null when UpdateMenu found no sheet for them, and the command then
    // does nothing.
    if (!sheet)
        return;
    // Worked out once for the target sheet and shared by all semios added below; without the
    // service both texts stay empty.
    QString extraInfo;
    QString extraInfoEx;
    if (SemioListSheetServices().CreateValidSemioExtraInfo)
        SemioListSheetServices().CreateValidSemioExtraInfo(*sheet, extraInfo, extraInfoEx);
    // The caption is taken from the list's display text, so the sheet receives the name the user
    // sees there.
    for (const QModelIndex& index : FForm.lvSemios->selectionModel()->selectedIndexes())
        sheet->AddSemio(FForm.Model->NrAt(index.row()), index.data(Qt::DisplayRole).toString(),
            extraInfo, extraInfoEx, false, true);
}

void TSemioListCommands::CreateNewSemioSheet()
{
    const TSemioListSheetServices& services = SemioListSheetServices();
    ISemioListSheet* sheet
        = services.CreateNewSemioSheet ? services.CreateNewSemioSheet() : nullptr;
    // Null when there is no service or it made no sheet.
    if (!sheet)
        return;
    sheet->ShowForm();
    SendSelectionToSemioSheet(sheet);
    // Set even when no semio was selected, so a new empty sheet also counts as changed.
    sheet->SetChanged(true);
}

void TSemioListCommands::CreateNewCustomSemio()
{
    const IIntegerArrayRef selection = Selection();
    // The same conditions that enable the menu item: exactly one semio and a service that takes
    // it.
    if (selection->GetCount() != 1 || !SemioListSheetServices().CreateNewCustomSemio)
        return;
    SemioListSheetServices().CreateNewCustomSemio(selection->GetItem(0));
}

// ---- clipboard ------------------------------------------------------------------------------

void TSemioListCommands::CopyToClipboard()
{
    const QModelIndexList selection = FForm.lvSemios->selectionModel()->selectedIndexes();
    if (selection.isEmpty())
        return;
    // Belongs to this method until setMimeData at the end hands it to the clipboard.
    QMimeData* data = FForm.Model->mimeData(selection);
    // The picture files of the semios travel with the program's own format.
    if (TSemios* semios = Semios(); semios && data->urls().isEmpty()) {
        // Only semios found in the catalogue whose file exists contribute an address. If none
        // does, the address format is left out instead of being set empty.
        QList<QUrl> urls;
        for (const QModelIndex& index : selection) {
            const int at = semios->IndexOfId(FForm.Model->NrAt(index.row()));
            if (at >= 0 && semios->GetSemio(at).FileExists())
                urls.append(QUrl::fromLocalFile(semios->GetSemio(at).FullFileName()));
        }
        if (!urls.isEmpty())
            data->setUrls(urls);
    }
    // Programs that take pictures get the last selected semio's.
    if (TSemios* semios = Semios()) {
        const int last = semios->IndexOfId(FForm.Model->NrAt(selection.constLast().row()));
        if (last >= 0 && semios->GetSemio(last).FileExists()) {
            const QImage picture(semios->GetSemio(last).FullFileName());
            // A file that Qt cannot decode gives a null image, and the data then goes without a
            // picture.
            if (!picture.isNull())
                data->setImageData(picture);
        }
    }
    QApplication::clipboard()->setMimeData(data);
}

void TSemioListCommands::CopyTransparentPngFilesToClipboard()
{
    TSemios* semios = Semios();
    if (!semios)
        return;
    const QStringList files = MakeTransparentPngFiles(*semios, Selection());
    // Without files the clipboard keeps its present content.
    if (files.isEmpty())
        return;
    // The clipboard takes ownership of the data, hence the release.
    QApplication::clipboard()->setMimeData(CreateFileListMimeData(files).release());
}

// ---- hidden semios --------------------------------------------------------------------------

void TSemioListCommands::ToggleShowHiddenSemios()
{
    FForm.SetShowHiddenSemios(!FForm.GetShowHiddenSemios());
    // Read back from the window, so the mark is right however the command was started.
    Action(QStringLiteral("mniShowHiddenSemios"))->setChecked(FForm.GetShowHiddenSemios());
    // The list is refiltered directly below, so the flag is cleared first.
    FForm.SetDoRefilter(false);
    FForm.Refilter();
}

void TSemioListCommands::UnhideAllSemios()
{
    // The call below needs its leading "::" to reach the free function; inside this class the
    // plain name means this method, which takes no argument.
    TSemios* semios = Semios();
    if (!semios
        || !AskYesNo(_("Are you sure you want to remove the hide information for all(!) semios?")))
        return;
    ::UnhideAllSemios(*semios);
    FForm.Refilter();
}

void TSemioListCommands::HideOrShowSelectedSemios(bool hide)
{
    if (TSemios* semios = Semios())
        HideOrShowSemios(*semios, Selection(), hide);
    FForm.Refilter();
}

// ---- favourites -----------------------------------------------------------------------------

void TSemioListCommands::ToggleEditFavourites()
{
    FForm.SetEditFavourites(!FForm.EditFavourites());
    Action(QStringLiteral("mniFavouritesEdit"))->setChecked(FForm.EditFavourites());
    // Only the drawing of the stars changes, so a repaint is enough and the list need not be
    // refiltered.
    FForm.lvSemios->viewport()->update();
}

void TSemioListCommands::AddSelectionToFavourites()
{
    // Refreshes all browser windows, not just this one, because the favourites are shared; a false
    // result leaves them as they are.
    if (AddToFavourites(KeyWords(), Selection()))
        TfrmSemioList::BroadcastRefreshFavourites();
}

void TSemioListCommands::RemoveSelectionFromFavourites()
{
    if (RemoveFromFavourites(KeyWords(), Selection()))
        TfrmSemioList::BroadcastRefreshFavourites();
}

// ---- categories -----------------------------------------------------------------------------

void TSemioListCommands::CategoriesChanged()
{
    FForm.RefillCategoryCombo();
    // The list depends on categories only while both a type and a name are chosen. In that case
    // the refilter is only flagged here, not carried out.
    if (FForm.cmbCategoryType->currentData().toInt() != TfrmSemioList::ctNone
        && !FForm.cmbCategory->currentText().isEmpty())
        FForm.SetDoRefilter(true);
}

void TSemioListCommands::SetCategory()
{
    const IIntegerArrayRef selection = Selection();
    if (selection->GetCount() == 0)
        return;
    QString names;
    // Cancel returns false and leaves the categories untouched. New names may be typed, and
    // several are returned in one comma-separated text.
    if (!SelectKeyword(stMultiAllowNew, names))
        return;
    AddSemiosToCategories(KeyWords(), names, selection);
    CategoriesChanged();
}

void TSemioListCommands::RemoveCategory()
{
    const IIntegerArrayRef selection = Selection();
    if (selection->GetCount() == 0)
        return;
    // Only categories that the selected semios belong to are offered for removal.
    const QStringList found = CategoriesOfSemios(KeyWords(), selection);
    if (found.isEmpty()) {
        ShowMessageDlg(_("No Categories found for these semios."), mtInformation, { mbOK }, 0);
        return;
    }
    QString names;
    if (!SelectKeywordFromList(stMulti, &found, names))
        return;
    RemoveSemiosFromCategories(KeyWords(), names, selection);
    CategoriesChanged();
}

// ---- details and names ----------------------------------------------------------------------

void TSemioListCommands::ShowSemioDetails()
{
    const QModelIndex current = FForm.lvSemios->currentIndex();
    TSemios* semios = Semios();
    if (!current.isValid() || !semios)
        return;
    // The details window shows the catalogue the browser lists; it is bound to it anew when
    // the catalogue was replaced.
    static std::unique_ptr<TSemiosDetailsCatalogue> catalogue;
    // Static like the catalogue, so all browser windows share one binding. This pointer is only
    // compared, never followed.
    static TSemios* boundTo = nullptr;
    if (!catalogue || boundTo != semios) {
        // The window goes first, because it may still use the old catalogue object, which the next
        // line destroys.
        FreeSemioDetailsForm();
        catalogue = std::make_unique<TSemiosDetailsCatalogue>(*semios);
        boundTo = semios;
        SetSemioDetailsCatalogue(catalogue.get());
    }
    TfrmSemioDetails& details = SemioDetailsForm();
    details.ShowSemio(FForm.Model->NrAt(current.row()));
    details.show();
}

void TSemioListCommands::CaptionsChanged(const std::vector<std::int32_t>& nrs)
{
    // Reports each number separately, so only the renamed items are updated and the list keeps its
    // filter and selection handling.
    for (const std::int32_t nr : nrs)
        FForm.ChangeEvent(nr);
}

void TSemioListCommands::RestoreOriginalName()
{
    TSemios* semios = Semios();
    if (!semios)
        return;
    // The numbers are collected while the names change, and the window is told once the whole run
    // is over.
    std::vector<std::int32_t> changed;
    RestoreOriginalNames(*semios, Selection(), [&](std::int32_t nr) { changed.push_back(nr); });
    CaptionsChanged(changed);
}

void TSemioListCommands::MachineTranslateNames()
{
    TSemios* semios = Semios();
    if (!semios)
        return;
    std::vector<std::int32_t> changed;
    try {
        MachineTranslateSemioNames(*semios, Selection(), CurrentLanguage(), Translate,
            [&](std::int32_t nr) { changed.push_back(nr); });
    } catch (...) {
        // Names changed before the failure stay changed, so they are shown before the exception
        // goes on to Run. If the third of five fails, the two already reported are still
        // refreshed.
        CaptionsChanged(changed);
        throw;
    }
    CaptionsChanged(changed);
}

void TSemioListCommands::StartRename()
{
    // An editor still open is closed first and its text stored, so there is never more than one.
    EndRename(true);
    QListView* list = FForm.lvSemios;
    const QModelIndex current = list->currentIndex();
    if (!current.isValid())
        return;
    // The semio's number is kept rather than its row, since rows can shift while the editor is
    // open.
    FRenameNr = FForm.Model->NrAt(current.row());
    auto* editor = new QLineEdit(list->viewport());
    editor->setObjectName(QStringLiteral("edtRename"));
    editor->setText(current.data(Qt::DisplayRole).toString());
    const QRect item = list->visualRect(current);
    const int height = editor->sizeHint().height();
    // Placed at the bottom of the item, over its caption: with top 0, bottom 133 and height 22 it
    // starts at 111. An item lower than the editor gets it at its top.
    editor->setGeometry(
        item.left(), std::max(item.top(), item.bottom() - height), item.width(), height);
    editor->selectAll();
    // Lets eventFilter catch Escape before the editor handles it.
    editor->installEventFilter(this);
    // Qt sends this on Enter and also when the editor loses the focus, so clicking elsewhere
    // stores the text as well.
    connect(editor, &QLineEdit::editingFinished, this, [this] { EndRename(true); });
    FRenameEditor = editor;
    editor->show();
    editor->setFocus();
}

void TSemioListCommands::EndRename(bool store)
{
    if (!FRenameEditor)
        return;
    QLineEdit* editor = FRenameEditor;
    // Cleared before the editor is hidden: losing the focus can send editingFinished, which calls
    // EndRename(true) again. That nested call now returns at once; otherwise the title would be
    // stored twice, or stored after Escape.
    FRenameEditor = nullptr;
    const QString text = editor->text();
    editor->hide();
    // Deleted later, because this may be running inside one of the editor's own signals or events.
    editor->deleteLater();
    if (FList)
        FList->setFocus();
    TSemios* semios = Semios();
    // Tested only after the editor has been closed, so Escape removes it without storing.
    if (!store || !semios)
        return;
    // The catalogue tells its listeners, the window among them, of the new title.
    Run([&] { RenameSemio(*semios, FRenameNr, text); });
}

// ---- saving files ---------------------------------------------------------------------------

void TSemioListCommands::SaveSemiosToFolder(const IIntegerArrayRef& nrs, const QString& question)
{
    TSemios* semios = Semios();
    if (!semios || !nrs || nrs->GetCount() == 0)
        return;
    const QString folder
        = ChooseFolder ? ChooseFolder(_("Select Folder to save images")) : QString();
    // An empty folder means that none was chosen, and the command ends without a message.
    if (folder.isEmpty())
        return;
    // The question must contain one %s, which receives the chosen folder.
    if (!AskYesNo(Delphi::Format(question, { folder })))
        return;
    // Lives on the stack, so the window also goes away when saving ends with an exception.
    TFeedbackForm progress(&FForm);
    progress.SetMessageString(_("Saving images..."));
    progress.SetPB_Max(nrs->GetCount());
    progress.show();
    SaveSemiosToFolderFiles(
        *semios, nrs, folder, [&](int position) { progress.SetPB_Position(position); });
    progress.hide();
}

void TSemioListCommands::SaveSelectionToFolder()
{
    SaveSemiosToFolder(
        Selection(), _("Are you sure that you want all the selected semios to folder \"%s\"?"));
}

IIntegerArrayRef TSemioListCommands::AllNumbersOfChosenSets() const
{
    // With every set chosen, the numbers come straight from the catalogue. Only the chosen sets
    // are consulted, so the result can hold more semios than the list shows under its other
    // filters.
    if (AllSymbolSetsChosen(FForm.SelectedSets())) {
        IIntegerArrayRef all = CreateIntegerArray();
        if (TSemios* semios = Semios())
            for (int i = 0; i < semios->Count(); ++i)
                all->Add(semios->GetSemio(i).Id);
        return all;
    }
    return KeyWords().FindValuesFromMultiUnion(FForm.SelectedSetsString());
}

void TSemioListCommands::SaveAllToFolder()
{
    SaveSemiosToFolder(
        AllNumbersOfChosenSets(), _("Are you sure that you want all the semios to folder \"%s\"?"));
}

// ---- mouse, keys and drops ------------------------------------------------------------------

bool TSemioListCommands::HandleDoubleClick(Qt::MouseButton button)
{
    // The result tells eventFilter whether the event is used up: true keeps it from the list,
    // false lets the list handle it.
    const TSemioListRoles roles = Roles ? Roles() : TSemioListRoles();
    if (roles.DoubleClickToWord) {
        Run([&] { AddSelectionToWordDocument(); });
        return true;
    }
    const TSemioListSheetServices& services = SemioListSheetServices();
    ISemioListSheet* current = services.CurrentSemioSheet ? services.CurrentSemioSheet() : nullptr;
    // Without a current sheet, or with another button, the double click is left to the list.
    if (!current || button != Qt::LeftButton)
        return false;
    Run([&] { SendSelectionToSemioSheet(current); });
    return true;
}

bool TSemioListCommands::HandleKey(const QKeyEvent& key)
{
    // Enter on the numeric keypad carries KeypadModifier, which would fail the comparison with
    // NoModifier.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    // Enter does what a double click does, to the selected items.
    if ((key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && modifiers == Qt::NoModifier
        && SelectionCount() > 0)
        return HandleDoubleClick(Qt::LeftButton);
    // Shift+F10 opens the pop-up menu where the menu key opens it: at the current item.
    if (key.key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier) {
        // An item view answers this query with the current item's rectangle. The event sent from
        // it passes through the list's custom menu policy, so UpdateMenu runs as it does for the
        // mouse.
        const QPoint at = FList->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, FList->mapToGlobal(at));
        QCoreApplication::sendEvent(FList, &menu);
        return true;
    }
    return false;
}

bool TSemioListCommands::HandleDrop(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return false;
    QStringList files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    // Keeps the entries that count as symbol set packages; other dropped files are ignored.
    const QStringList archives = SymbolSetPackageFiles(files);
    // Each archive has its own Run, so one that fails shows its message and the next is still
    // imported.
    for (const QString& archive : archives)
        Run([&] { ImportSymbolSetPackage(archive); });
    // True as soon as there was an archive, even if its import failed, because the drop has been
    // dealt with.
    return !archives.isEmpty();
}

bool TSemioListCommands::eventFilter(QObject* watched, QEvent* event)
{
    // Only the pointers kept at installation are used here: the window may be in the middle
    // of its destruction when it is hidden.
    if (watched == FViewport) {
        switch (event->type()) {
        case QEvent::MouseButtonDblClick:
            return HandleDoubleClick(static_cast<QMouseEvent*>(event)->button());
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            const QMimeData* data = drag->mimeData();
            // The same test that HandleDrop applies, so the pointer shows a drop as possible only
            // when at least one archive would be taken.
            bool archive = false;
            if (data && data->hasUrls())
                for (const QUrl& url : data->urls())
                    archive = archive
                        || (url.isLocalFile()
                            && !SymbolSetPackageFiles({ url.toLocalFile() }).isEmpty());
            if (!archive)
                return false;
            drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            // A drop without archives goes on to the list.
            if (!HandleDrop(drop->mimeData()))
                return false;
            drop->acceptProposedAction();
            return true;
        }
        default:
            return false;
        }
    }
    if (watched == FListObject && event->type() == QEvent::KeyPress)
        return HandleKey(*static_cast<QKeyEvent*>(event));
    if (watched == FWindow && (event->type() == QEvent::Close || event->type() == QEvent::Hide)) {
        // A title being edited is stored when the window closes or hides; false then lets the
        // window carry on with it.
        EndRename(true);
        return false;
    }
    if (FRenameEditor && watched == FRenameEditor.data() && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Discards the text. Returning true keeps Escape from the editor and the window.
        EndRename(false);
        return true;
    }
    return false;
}

// The form becomes the parent of the new object and deletes it, so the caller must not.
TSemioListCommands* InstallSemioListCommands(
    TfrmSemioList& form, TSemios* semios, TKeyWords* keyWords)
{
    return new TSemioListCommands(form, semios, keyWords);
}
