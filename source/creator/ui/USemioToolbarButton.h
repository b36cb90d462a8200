#pragma once

// Picture buttons for item kinds on a toolbar panel: each shows the item drawn by a semio
// object (the picture of CreateSemioToolbarPicture), runs an action, has the action's caption
// as tooltip and the hand pointer.

#include "source/creator/UDrawObjectsSemioKinds.h"

class QAction;
class QToolButton;
class QWidget;

// The button's and the picture's side in unscaled pixels.
inline constexpr int SemioToolbarButtonSide = 44;
inline constexpr int SemioToolbarPictureSide = 40;

// A 44 x 44 button (scaled to the panel's screen) at (left, top) of panel; with a negative
// step it keeps its distance from the panel's right edge instead of the left one. left
// advances by step. When the picture cannot be drawn no button is made (nullptr).
QToolButton* AddSemioToolbarButton(TSemioObjectClass semioClass, int semioNr, QAction* action,
    QWidget* panel, int step, int top, int& left);
