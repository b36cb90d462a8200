/*
 * Decides which creator commands are enabled, and which pop-up entries are visible, from one rule
 * table and one set of facts. CreatorCommandFacts collects the facts from the window, the
 * clipboard and the installed services; UpdateCreatorCommands matches actions to rules by object
 * name and applies them. It runs at idle, when the pop-up opens, when the action menu is filled
 * and just after either menu closes. Two dynamic properties remember between runs that a menu is
 * open. InstallCreatorCommandStates sorts the pop-up once, so commands should be added before it
 * is called.
 */
#include "source/creator/ui/USemioCreatorCommandStates.h"

#include "source/creator/UDrawObjGraphic.h"
#include "source/creator/UDrawObjLines.h"
#include "source/creator/UDrawObjectsSemio.h"
#include "source/creator/USemioCreatorClipboard.h"
#include "source/creator/ui/UFrameDrawObjBase.h"
#include "source/creator/ui/USemioCreatorObjectCommands.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

using M = TCommandModeRule;
using S = TCommandSelectionRule;
using N = TCommandServiceRule;

// Each row gives an object name, a mode rule, a selection rule and, where needed, a service rule;
// rows without the last take its default. The names must match the action's object name, or that
// of its submenu, exactly. A command without a row keeps whatever state its owner gave it.
constexpr TCommandRule Rules[] = {
    // Edit commands
    { "actBringToFront", M::EditOnly, S::AnySelected },
    { "actSendToBack", M::EditOnly, S::AnySelected },
    { "actCopyObjects", M::EditOnly, S::AnySelected },
    { "actDuplicateObjects", M::None, S::AnySelected },
    { "actDelete", M::EditOnly, S::AnySelected },
    { "actSelectAll", M::EditOnly, S::None },
    { "actPasteObjects", M::EditOnly, S::ClipboardObjects },
    { "mniCopyPageImage", M::EditOnly, S::AnyObject },
    { "actUndo", M::None, S::CanUndo },
    { "actRedo", M::None, S::CanRedo },
    // Object commands
    { "actExtendLine", M::EditOnly, S::SingleLine },
    { "actShrinkLine", M::EditOnly, S::SingleLine },
    { "actRotate", M::EditOnly, S::SingleTurnable },
    { "actChangeScale", M::EditOnly, S::SinglePicture },
    { "actChangeImage", M::EditOnly, S::SinglePicture },
    { "actChangeClipart", M::EditOnly, S::SinglePictureWithClipart },
    { "mniPUProperties", M::None, S::SingleSelected },
    { "mniPUActions", M::None, S::SingleSelected, N::ActionsDialog },
    { "mniPUFadeOut", M::None, S::AnySelected },
    { "mniPUBorderSettings", M::None, S::AnySelected, N::BorderDialog },
    { "actChangeLayoutSelection", M::None, S::AnySemioSelected },
    { "mniPUAddToFavourites", M::None, S::AnySemioSelected, N::Favourites },
    { "mniPUBackground", M::None, S::AnySemioSelected },
    { "mniPUBorder", M::None, S::AnySemioSelected },
    { "mniPUBeforeColorize", M::None, S::AnySemioSelected },
    { "mniPUColorize", M::None, S::AnySemioSelected },
    { "mniPUShowSemioTitles", M::None, S::AnySemioSelected },
    // Insertions (Icon, Curly Brace and the New Semio kinds Semio, Emoji, QR-Code and Empty
    // have no rule)
    { "mniNewObject", M::EditOrInsert, S::None },
    { "mniNewSemio", M::EditOrInsert, S::None },
    { "actAddRect", M::EditOrInsert, S::None },
    { "actAddDiamond", M::EditOrInsert, S::None },
    { "actAddEllipse", M::EditOrInsert, S::None },
    { "actAddArc", M::EditOrInsert, S::None },
    { "actAddPolygon", M::EditOrInsert, S::None },
    { "actAddStar", M::EditOrInsert, S::None },
    { "actAddArrow", M::EditOrInsert, S::None },
    { "actAddSimpleArrow", M::EditOrInsert, S::None },
    { "actAddWideBezier", M::EditOrInsert, S::None },
    { "actAddWBezier", M::EditOrInsert, S::None },
    { "actAddPoint", M::EditOrInsert, S::None },
    { "actAddPlainText", M::EditOrInsert, S::None },
    { "actAddGraphic", M::EditOrInsert, S::None },
    { "actAddClipart", M::EditOrInsert, S::Clipart },
    { "actAddTitle", M::EditOrInsert, S::None },
    { "actAddCopyright", M::EditOrInsert, S::None },
    { "actAddLine", M::EditOrInsert, S::None },
    { "actAddBezier", M::EditOrInsert, S::None },
    { "actNewSemioClock", M::EditOrInsert, S::None },
    { "actNewSemioTimeTimer", M::EditOrInsert, S::None },
    { "actNewSemioPhoto", M::EditOrInsert, S::None },
    { "actNewSemioText", M::EditOrInsert, S::None },
    { "actNewSemioCorvale", M::EditOrInsert, S::None },
};

bool ModeAllows(TCommandModeRule rule, TDesignMode mode)
{
    switch (rule) {
    case M::None:
        return true;
    case M::EditOnly:
        return mode == dmEdit;
    case M::EditOrInsert:
        return mode == dmEdit || mode == dmInsertObject;
    }
    // A rule value without a case above restricts nothing.
    return true;
}

// Tests one rule against the collected facts without asking the window again, so all commands of
// one update are judged by the same state.
bool SelectionAllows(TCommandSelectionRule rule, const TCreatorCommandFacts& f)
{
    const bool single = f.Selected == 1;
    switch (rule) {
    case S::None:
        return true;
    case S::AnyObject:
        // True from two draw objects up, since the meta data counts as one: an empty page has 1
        // and gives false, a page with one user object has 2 and gives true.
        return f.AnyObject;
    case S::AnySelected:
        return f.Selected > 0;
    case S::SingleSelected:
        return single;
    case S::SingleLine:
        return single && f.SingleIsLine;
    case S::SingleTurnable:
        // A point cannot be turned, and a semio object can only from an open menu. With one semio
        // selected and no menu open this is true && true && (false || false), so Rotate and its
        // shortcut are off; with MenuOpen set the last part is true and the entry is enabled.
        return single && !f.SingleIsPoint && (f.MenuOpen || !f.SingleIsSemio);
    case S::SinglePicture:
        return single && f.SingleIsPicture;
    case S::SinglePictureWithClipart:
        return single && f.SingleIsPicture && f.ClipartBrowser;
    case S::AnySemioSelected:
        return f.AnySemioSelected;
    case S::CanUndo:
        return f.CanUndo;
    case S::CanRedo:
        return f.CanRedo;
    case S::ClipboardObjects:
        return f.ClipboardObjects;
    case S::Clipart:
        return f.ClipartBrowser;
    }
    return true;
}

// Set on the pop-up from its opening until it closes: the idle moments meanwhile keep its
// entries as the opening decided.
constexpr const char* PopupOpenProperty = "creatorPopupOpen";
// Set on the window while the main window's menu with its commands is open.
constexpr const char* ActionMenuOpenProperty = "creatorActionMenuOpen";

// These facts tell whether a callback is installed, so a command whose dialog or target is not
// provided stays disabled.
bool ServiceAllows(TCommandServiceRule rule, const TCreatorCommandFacts& f)
{
    switch (rule) {
    case N::None:
        return true;
    case N::ActionsDialog:
        return f.ActionsDialog;
    case N::BorderDialog:
        return f.BorderDialog;
    case N::Favourites:
        return f.Favourites;
    }
    return true;
}

// An entry that opens a submenu is named through its menu, which is why the tables can list names
// such as "mniNewObject" beside those of plain actions.
QString NameOf(const QAction& action)
{
    if (const QMenu* menu = action.menu())
        return menu->objectName();
    return action.objectName();
}

void Apply(QAction& action, const TCreatorCommandFacts& facts)
{
    const TCommandRule* rule = FindCommandRule(NameOf(action).toStdString());
    // Without a rule the action is left alone, neither enabled nor disabled.
    if (rule)
        action.setEnabled(CommandAllowed(*rule, facts));
}

// The pop-up's entries in their order; empty names stand for the separators. Entries no group
// names (added later by another unit) follow at the end.
constexpr const char* PopupOrder[] = { "mniNewObject", "mniNewSemio", "", "actUndo", "actRedo", "",
    "actCopyObjects", "actDuplicateObjects", "actPasteObjects", "actDelete", "actSelectAll",
    "mniCopyPageImage", "", "actBringToFront", "actSendToBack", "actChangeLayoutSelection",
    "mniPUAddToFavourites", "", "actExtendLine", "actShrinkLine", "actRotate", "actChangeScale",
    "actChangeImage", "actChangeClipart", "", "mniPUProperties", "mniPUActions",
    "mniPUShowSemioTitles", "mniPUBackground", "mniPUBorder", "mniPUBeforeColorize",
    "mniPUColorize", "mniPUFadeOut", "mniPUBorderSettings" };

// A menu hides before it triggers the chosen entry: the rules of the closed menu wait until
// the entry has run, or they would disable it first (Rotate for a semio object).
void UpdateAfterMenu(TfrmSemioCreatorWorkSpace& window)
{
    // A zero timer fires once control is back in the event loop, after the chosen entry has been
    // triggered. With the window as context, the call is dropped if the window is destroyed first.
    QTimer::singleShot(0, &window, [w = &window] { UpdateCreatorCommands(*w, false); });
}

} // namespace

// Returns a pointer into the constant table, valid for the whole run of the program, or null for
// an unlisted name. If a name were listed twice, the first row would win.
const TCommandRule* FindCommandRule(std::string_view name)
{
    const auto it = std::find_if(std::begin(Rules), std::end(Rules),
        [name](const TCommandRule& rule) { return rule.Name == name; });
    return it == std::end(Rules) ? nullptr : &*it;
}

bool CommandAllowed(const TCommandRule& rule, const TCreatorCommandFacts& facts)
{
    // All three parts must agree. For "mniPUActions" with one object selected but no EditActions
    // service, mode and selection allow it and the service does not, so it is disabled.
    return ModeAllows(rule.Mode, facts.Mode) && SelectionAllows(rule.Selection, facts)
        && ServiceAllows(rule.Service, facts);
}

// Takes a fresh reading at each call and changes nothing. MenuOpen is not filled in here;
// UpdateCreatorCommands sets it from the two properties.
TCreatorCommandFacts CreatorCommandFacts(const TfrmSemioCreatorWorkSpace& window)
{
    TCreatorCommandFacts facts;
    facts.Mode = window.DesignMode();
    const std::vector<TDrawObjLayerBase*> selected = window.SelectedObjects();
    facts.Selected = int(selected.size());
    for (TDrawObjLayerBase* object : selected)
        if (dynamic_cast<TDrawObjectsSemio*>(object))
            facts.AnySemioSelected = true;
    // For none or several objects the Single facts keep their defaults, and the rules that read
    // them also require exactly one selected object.
    if (selected.size() == 1) {
        TDrawObjLayerBase* single = selected.front();
        facts.SingleIsLine = dynamic_cast<TDrawObjLine*>(single) != nullptr
            || dynamic_cast<TDrawObjWideBezier*>(single) != nullptr;
        facts.SingleIsPoint = dynamic_cast<TDrawObjPoint*>(single) != nullptr;
        facts.SingleIsPicture = dynamic_cast<TDrawObjGraphic*>(single) != nullptr;
        facts.SingleIsSemio = dynamic_cast<TDrawObjectsSemio*>(single) != nullptr;
    }
    // The meta data at the back is no object of the user's.
    facts.AnyObject = window.DrawObjects().size() > 1;
    facts.CanUndo = window.CanUndo();
    facts.CanRedo = window.CanRedo();
    // The clipboard may offer no data at all, so the pointer is tested before the content is
    // examined.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    facts.ClipboardObjects = data && ObjectsStoreTextOf(*data).has_value();
    // The conversions to bool ask whether a service is set and do not call it.
    facts.ClipartBrowser = bool(SemioCreatorWindowServices().ChooseClipart);
    facts.ActionsDialog = bool(DrawObjDialogServices().EditActions);
    facts.BorderDialog = bool(CreatorObjectCommandServices().EditBorder);
    facts.Favourites = bool(CreatorObjectCommandServices().AddToFavourites);
    return facts;
}

// Pass true for menuOpening from the pop-up's opening alone. Other callers pass false, and the
// stored property then tells whether the pop-up is still open.
void UpdateCreatorCommands(TfrmSemioCreatorWorkSpace& window, bool menuOpening)
{
    QMenu& popup = window.PopupMenu();
    if (menuOpening)
        popup.setProperty(PopupOpenProperty, true);
    // Read back from the property instead of the parameter, so an idle update during an open
    // pop-up judges and hides entries just as the opening did. A property that was not set yet
    // reads as false.
    const bool popupOpen = popup.property(PopupOpenProperty).toBool();
    // A hidden action is disabled too (its shortcut as well): every entry the pop-up hid
    // shows again before the rules decide.
    for (QAction* action : popup.actions())
        action->setVisible(true);
    TCreatorCommandFacts facts = CreatorCommandFacts(window);
    facts.MenuOpen = popupOpen || window.property(ActionMenuOpenProperty).toBool();
    // The window's own actions carry the shortcuts, and the menus may hold entries not registered
    // with the window, so both are walked. An action met twice gets the same result, as the facts
    // do not change in between.
    for (QAction* action : window.actions())
        Apply(*action, facts);
    for (QMenu* menu : { &window.PopupMenu(), &window.ActionMenu() }) {
        for (QAction* action : menu->actions()) {
            Apply(*action, facts);
            // Goes one level down, which reaches the entries of submenus such as "mniNewObject";
            // deeper menus are not visited.
            if (const QMenu* sub = action->menu())
                for (QAction* entry : sub->actions())
                    Apply(*entry, facts);
        }
    }
    // With the pop-up closed the entries stay visible, since hiding them would also switch off
    // their shortcuts.
    if (!popupOpen)
        return;
    // The pop-up shows no entry that would do nothing.
    for (QAction* action : popup.actions())
        if (!action->isSeparator())
            action->setVisible(action->isEnabled());
}

void FillCreatorActionMenu(TfrmSemioCreatorWorkSpace& window, QMenu& menu)
{
    // Empty names are the separators between the groups.
    static constexpr const char* Order[] = { "actBringToFront", "actSendToBack", "", "actSelectAll",
        "actDelete", "", "mniCopyPageImage", "", "actDuplicateObjects", "actCopyObjects",
        "actPasteObjects", "", "actExtendLine", "actShrinkLine", "actRotate", "actChangeScale",
        "actChangeImage", "actChangeClipart" };
    // The window's actions stay its own: clearing the menu only takes them out of it.
    menu.clear();
    // Has to be set before the update below, which reads it as MenuOpen; otherwise Rotate would be
    // disabled for a semio object in this menu.
    window.setProperty(ActionMenuOpenProperty, true);
    TfrmSemioCreatorWorkSpace* w = &window;
    // The connection removes itself after the first hide. The menu is filled again at later
    // openings, and lasting connections would pile up, one more for each.
    QObject::connect(
        &menu, &QMenu::aboutToHide, &window,
        [w] {
            w->setProperty(ActionMenuOpenProperty, false);
            // Runs after the property is cleared, so the delayed update judges by the rules of the
            // closed menu.
            UpdateAfterMenu(*w);
        },
        Qt::SingleShotConnection);
    UpdateCreatorCommands(window, false);
    for (const char* name : Order) {
        if (*name == 0) {
            menu.addSeparator();
            continue;
        }
        // A name the window does not have is passed over, so a command that was not installed
        // leaves no gap.
        if (auto* action = window.findChild<QAction*>(QString::fromLatin1(name)))
            menu.addAction(action);
    }
}

// Empties the pop-up into a list, then adds the entries back in the order of the table, followed
// by those the table does not name. The actions are the same objects throughout, so their
// connections and states are kept.
void OrderCreatorPopup(TfrmSemioCreatorWorkSpace& window)
{
    QMenu& popup = window.PopupMenu();
    std::vector<QAction*> entries;
    // actions() returns a copy of the list, so removing entries from the menu inside the loop does
    // not disturb it.
    for (QAction* action : popup.actions()) {
        popup.removeAction(action);
        // The old separators go; every entry stays its owner's and comes back below.
        if (!action->isSeparator())
            entries.push_back(action);
        else if (action->parent() == &popup)
            action->deleteLater();
    }
    // Runs parallel to entries and marks what is back in the menu, so nothing is added twice and
    // the leftovers can be found at the end.
    std::vector<bool> placed(entries.size(), false);
    bool group = false; // an entry since the last separator
    for (const char* name : PopupOrder) {
        if (*name == 0) {
            // A separator follows only a group that received an entry. If neither "actUndo" nor
            // "actRedo" exists, the separator before them is added and clears group, and the one
            // after them is skipped, so no two lines meet.
            if (group)
                popup.addSeparator();
            group = false;
            continue;
        }
        // The search does not stop at the first match, so entries sharing a name all land here, in
        // their former order.
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (!placed[i] && NameOf(*entries[i]) == QLatin1String(name)) {
                popup.addAction(entries[i]);
                placed[i] = true;
                group = true;
            }
    }
    // Sets the unnamed entries apart from the last group; with none left over, the menu does not
    // end in a separator.
    if (std::find(placed.begin(), placed.end(), false) != placed.end())
        popup.addSeparator();
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (!placed[i])
            popup.addAction(entries[i]);
}

// Call once for each window, after the other commands are installed. It keeps no mark of having
// run, so a second call would connect and chain the handlers again.
void InstallCreatorCommandStates(TfrmSemioCreatorWorkSpace& window)
{
    OrderCreatorPopup(window);
    TfrmSemioCreatorWorkSpace* w = &window;
    const auto opening = [w] { UpdateCreatorCommands(*w, true); };
    // Qt runs the slots of a signal in the order they were connected, so handlers attached earlier
    // have set their states before these rules decide.
    QObject::connect(&window.PopupMenu(), &QMenu::aboutToShow, &window, opening);
    QObject::connect(&window.PopupMenu(), &QMenu::aboutToHide, &window, [w] {
        // Cleared at once, while the update waits for the event loop; that later run then sees a
        // closed pop-up and makes its hidden entries visible again.
        w->PopupMenu().setProperty(PopupOpenProperty, false);
        UpdateAfterMenu(*w);
    });
    // The earlier handler is copied into the lambda before the assignment replaces it, and it runs
    // after the rules have been applied.
    window.OnIdle = [w, previous = window.OnIdle] {
        UpdateCreatorCommands(*w, false);
        if (previous)
            previous();
    };
    window.OnSelectionChanged = [w, previous = window.OnSelectionChanged] {
        // The rules are not applied here; the call leaves them to the OnIdle handler above.
        w->Messages().IdleDue();
        if (previous)
            previous();
    };
    // Gives the commands their first states, before any menu has opened or an idle moment has
    // come.
    UpdateCreatorCommands(window, false);
}
