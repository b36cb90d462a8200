#pragma once

// Which commands of a creator window are enabled, and which entries of its pop-up menu show.
//
// Each command (found by its object name among the window's actions and menus) may have a
// mode rule (only in the edit mode, or in the edit and insert modes) and a selection rule
// (something selected, one picture selected, one line selected, a semio among the selection,
// ...). A command is enabled when both its rules allow it; commands without a rule keep what
// their owner set. The rules run at every idle moment of the window and when its menus open;
// when the pop-up opens, every top-level entry shows exactly when it is enabled, so the
// pop-up never shows an entry that would do nothing.

#include "source/creator/ui/UfrmSemioCreatorWorkSpace.h"

#include <string_view>

class QMenu;

// What the rules look at.
struct TCreatorCommandFacts
{
    TDesignMode Mode = dmEdit;
    int Selected = 0; // selected objects
    bool AnyObject = false; // the page holds a drawing object
    bool AnySemioSelected = false;
    // The one selected object's kind (all false unless exactly one is selected).
    bool SingleIsLine = false; // a line, a Bezier or a wide Bezier
    bool SingleIsPoint = false;
    bool SingleIsPicture = false;
    bool SingleIsSemio = false;
    bool CanUndo = false;
    bool CanRedo = false;
    bool ClipboardObjects = false; // drawing objects on the clipboard
    bool ClipartBrowser = false; // the program has a clip-art browser
    bool ActionsDialog = false; // the program has the item actions dialog
    bool BorderDialog = false; // the program has the border settings dialog
    bool Favourites = false; // the program keeps favourites
    // A menu of the window is open or opening. A menu offers Rotate for a semio object too;
    // outside menus (idle moments) Rotate rests for semio objects.
    bool MenuOpen = false;
};

enum class TCommandModeRule
{
    None,
    EditOnly,
    EditOrInsert
};

enum class TCommandSelectionRule
{
    None,
    AnyObject,
    AnySelected,
    SingleSelected,
    SingleLine,
    SingleTurnable, // one object, not a point; no semio object outside an open menu
    SinglePicture,
    SinglePictureWithClipart,
    AnySemioSelected,
    CanUndo,
    CanRedo,
    ClipboardObjects,
    Clipart
};

// A dialog or store of the program the command cannot work without.
enum class TCommandServiceRule
{
    None,
    ActionsDialog,
    BorderDialog,
    Favourites
};

struct TCommandRule
{
    std::string_view Name; // the action's or the submenu's object name
    TCommandModeRule Mode = TCommandModeRule::None;
    TCommandSelectionRule Selection = TCommandSelectionRule::None;
    TCommandServiceRule Service = TCommandServiceRule::None;
};

// The rule of a command; nullptr for a command without one.
[[nodiscard]] const TCommandRule* FindCommandRule(std::string_view name);
// Whether all its rules allow the command.
[[nodiscard]] bool CommandAllowed(const TCommandRule& rule, const TCreatorCommandFacts& facts);

// The facts of a window as it is now.
[[nodiscard]] TCreatorCommandFacts CreatorCommandFacts(const TfrmSemioCreatorWorkSpace& window);
// Sets the enabled state of every ruled command of the window; menuOpening (the pop-up opens)
// also shows the pop-up's top-level entries exactly when they are enabled, until it closes.
void UpdateCreatorCommands(TfrmSemioCreatorWorkSpace& window, bool menuOpening);
// Fills a menu with the window's "Action" commands in their order (Bring to Front, Send to
// Back; Select All, Delete; Copy Page Image to Clipboard; Duplicate, Copy, Paste Objects;
// Extend Line, Shrink Line, Rotate, Change Scale, Change Image, Change Clipart), found by
// name among the window's actions; the commands the window does not have are left out. Called
// as the menu opens: until it hides, its entries follow the rules of an open menu.
void FillCreatorActionMenu(TfrmSemioCreatorWorkSpace& window, QMenu& menu);
// Puts the pop-up's entries in their groups and order (New Object, New Semio; Undo, Redo; the
// clipboard commands; z-order, layout and favourites; the object commands; properties, actions
// and the appearance of semios). Entries it does not know follow at the end.
void OrderCreatorPopup(TfrmSemioCreatorWorkSpace& window);
// Orders the pop-up and runs the rules at every idle moment of the window and when its menus
// open.
void InstallCreatorCommandStates(TfrmSemioCreatorWorkSpace& window);
