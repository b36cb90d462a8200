#pragma once

// The creator window's appearance commands on the selected semio objects (its pop-up menu):
// Colorize, Background, Fade Out, Before Colorize, Border On/Off and Show Semio Titles. A
// command that changed an object ends with one undo step and a fresh inspector.

#include "source/creator/USemioAppearance.h"

class TfrmSemioCreatorWorkSpace;

void InstallCreatorAppearanceCommands(TfrmSemioCreatorWorkSpace& window);

// The selected semio objects of the window.
[[nodiscard]] TSemioObjects SelectedSemios(const TfrmSemioCreatorWorkSpace& window);
