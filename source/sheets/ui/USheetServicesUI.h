#pragma once

// The windows and questions a sheet reaches through SheetServices(): the print-preview window
// (shown, or hidden for its save dialogs), the Yes/No/Cancel question, the database-save right
// and the logon name copies are stamped with. The sheet list and the main controller install
// the members they own themselves (repaint, open, reload, close, add and select).

class TSheetBase;
class TfrmPrintPreview;

struct TSheetServices;

// Fills the window and question members of SheetServices(); other members stay as they are.
void InstallSheetServicesUI();
// Fills only the Yes/No/Cancel question, the database-save right and the logon name; with
// onlyWhereMissing, members already installed stay.
void InstallSheetQuestions(TSheetServices& services, bool onlyWhereMissing);

// Prepares a preview window for the sheet: the printer settings' paper and the sheet's
// orientation, the sheet's title (the print job "Ordanix - " and the title), and a reprint
// that renders the sheet again through DoReprint; then renders it once. The window must not
// outlive the sheet.
void PrepareSheetPreview(TfrmPrintPreview& window, TSheetBase& sheet);

// The preview window shown modally; the printer settings keep the orientation chosen there.
void ShowSheetPrintPreview(TSheetBase& sheet);
// The hidden window's save dialogs: a picture of the first page, or all pages as PDF.
void SaveSheetAsFileUI(TSheetBase& sheet);
void SaveSheetAsPDFUI(TSheetBase& sheet);
