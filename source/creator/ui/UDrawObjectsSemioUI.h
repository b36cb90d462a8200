#pragma once

// What semio objects and the toolbars that picture item kinds use in the running program:
// fills DrawObjectsSemioServices() (the item dialogs of ExecuteItemDialog, "Select a Color",
// the logged-in user's border and print text font, the user's default clock and timer colours)
// and the sheet editor's insert-button pictures. Called once at start-up.

#include <functional>

class QWidget;

// dialogOwner gives the window the dialogs open over; unset: the active window.
void InstallDrawObjectsSemioUI(std::function<QWidget*()> dialogOwner = {});
