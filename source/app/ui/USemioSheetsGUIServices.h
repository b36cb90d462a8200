#pragma once

// Connects the main window's controller and sheet list to the rest of the program: the sheet
// services (list repaint, reopening a sheet, adding and selecting sheets), the browser's
// sheet services (current sheet, own sheets, new sheet) and the editor's services (save,
// show semios, live preview); sheet editors open in the window's MDI area. Uninstall empties
// what Install filled (editors open as windows of their own again).

class TfrmSemioSheets;

void InstallSemioSheetsGUIServices(TfrmSemioSheets& window);
void UninstallSemioSheetsGUIServices();
