#pragma once

// The creator window's commands on single objects: the property dialogs (a double click on an
// object, "Properties..." in the pop-up, and, in the program, right after an object was
// added), the picture object's "Graphic" dialog, Rotate and Change Scale through the angle and
// zoom pop-ups, "Border Settings..." for semio objects (the user's border settings written
// back), "Add to favourites" and "Actions...". Each accepted change is one undo step; a
// cancelled dialog changes nothing.

#include "source/creator/USemioAppearance.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class TDrawObjLayerBase;
class TDrawObjGraphic;
class TfrmDrawObjGraphics;
class TfrmSemioCreatorWorkSpace;

// What the commands need of the program; unset members do the default named.
struct TCreatorObjectCommandServices
{
    // The border dialog (default: the program's "Border Settings"); true on OK.
    std::function<bool(QWidget* owner, TSemioBorderValues& border, bool& onlySelection)> EditBorder;
    // The user's border settings (default: the user settings; none readable: the values
    // kept as they are).
    std::function<void(TSemioBorderValues& border)> ReadUserBorder;
    std::function<void(const TSemioBorderValues& border)> WriteUserBorder;
    // Adds semio numbers to the favourites; true when the favourites changed (default: the
    // program's categories, the browser windows refreshed).
    std::function<bool(const std::vector<int>& nrs)> AddToFavourites;
    // The property dialog opens after an add action made an object (the program sets it).
    bool PropertiesAfterInsert = false;
};
[[nodiscard]] TCreatorObjectCommandServices& CreatorObjectCommandServices();

// The program's pickers behind the dialogs (clip-art browser, photo folder) and the dialog
// after an insertion; called once by the program.
void InstallCreatorObjectDialogs();

// Adds the commands to a window (once).
void InstallCreatorObjectCommands(TfrmSemioCreatorWorkSpace& window);

// The object's own dialog by its class; true when the user confirmed it. The object is
// selected afterwards.
bool ShowObjectProperties(TfrmSemioCreatorWorkSpace& window, TDrawObjLayerBase& object);
// "Properties...": the first object of the selection (top layer first).
void ShowSelectionProperties(TfrmSemioCreatorWorkSpace& window);
// The window's own graphic dialog (made on first use, kept with the window).
[[nodiscard]] TfrmDrawObjGraphics& CreatorGraphicDialog(TfrmSemioCreatorWorkSpace& window);

// Rotate / Change Scale of the single selected object; one undo step when the value changed.
void RotateSelection(TfrmSemioCreatorWorkSpace& window);
void ScaleSelection(TfrmSemioCreatorWorkSpace& window);
// The angle an object turns by Rotate: its own, or nullopt for objects without one.
[[nodiscard]] std::optional<int> OwnAngle(const TDrawObjLayerBase& object);

// The background fill of a picture object (the inspector's fill positions row) through the
// background picker: on OK colour, tolerance and seed points are taken and the fill is switched
// on. False when cancelled or not a picture.
bool EditGraphicBackground(QWidget* owner, TDrawObjLayerBase& object);

void EditCreatorBorderSettings(TfrmSemioCreatorWorkSpace& window);
void AddSelectionToFavourites(TfrmSemioCreatorWorkSpace& window);
void EditSelectionActions(TfrmSemioCreatorWorkSpace& window);
