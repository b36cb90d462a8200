#pragma once

// What the new-sheet wizard edits, apart from its controls: the layout choice and the template
// id each choice stands for, the form's values read from and written into a sheet, the example
// items the template tools' previews show on an empty sheet, and the border the wizard hands on
// to every item and to the user's defaults. The dialogs bind their controls to these values.

#include "source/foundation/graphics/UPrintSemioNames.h"
#include "source/foundation/graphics/USemioItemBorderStyle.h"
#include "platform/print/PaperTypes.h"
#include "platform/graphics/Color32.h"

#include <QString>

#include <memory>

class TSemioSheet;
class TSettingsUser;

// The layout choices of the wizard's "Layout" page; slNone when no choice is made (written as
// the fixed-size choice).
enum TSheetWizardLayout
{
    slDefault,
    slFlex,
    slSemioCard,
    slSelection,
    slNone
};

enum TSheetWizardPaper
{
    spA4,
    spLetter
};

// The built-in dynamic and card templates sheets name by these ids.
inline const QString LayoutIdA4PortraitDynamic
    = QStringLiteral("A112F25F-68B2-4206-9DBC-6111BC7E64DA");
inline const QString LayoutIdA4LandscapeDynamic
    = QStringLiteral("AC9291F5-43DF-4467-BE72-25C670859FA7");
inline const QString LayoutIdLetterPortraitDynamic
    = QStringLiteral("918ED410-7A49-4DD2-8C3E-740C33F0F936");
inline const QString LayoutIdLetterLandscapeDynamic
    = QStringLiteral("0323EE61-F8DB-4B24-B946-A027A40BB3A9");
inline const QString LayoutIdA4Semiocard = QStringLiteral("39259D4C-7A25-4FF0-B3EA-212C46DB8C4E");
inline const QString LayoutIdLetterSemiocard
    = QStringLiteral("5C99FCE4-BF71-433B-82E3-FF0F86797D4E");
inline const QString LayoutIdDefault = QStringLiteral("default");

// The border of the sheet and its items as the wizard's border page edits it.
struct TSheetWizardBorder
{
    TColor32 Color32 = Color32FromRaw(0xFF000000);
    int Round = 2;
    TSemioItemBorderStyle Style = psSolid;
    int Width = 2;
    bool OnOff = true;
    friend bool operator==(const TSheetWizardBorder&, const TSheetWizardBorder&) = default;
};

// The template id a layout choice writes into the sheet.
[[nodiscard]] QString WizardLayoutTemplateId(TSheetWizardLayout layout, TSheetWizardPaper paper,
    TPrinterOrientation orientation, const QString& selectedLayoutId);

// The display name of a template by id: the fixed list first, then the dynamic list; empty
// when neither holds it.
[[nodiscard]] QString LayoutTemplateDisplayName(const QString& id);

struct TSheetWizardForm
{
    QString Title;
    bool PrintTitle = false;
    bool PrintTitleAllPages = false;
    QString CustomCopyright;
    TSheetWizardLayout Layout = slDefault;
    TSheetWizardPaper Paper = spA4;
    TPrinterOrientation Orientation = poPortrait;
    QString SelectedLayoutId;
    int Rows = 5;
    int Columns = 3;
    TPrintSemioNames PrintSemioNames = pnNone;
    TSheetWizardBorder Border;

    // Reads the form from a sheet: the layout choice, paper and orientation follow the
    // sheet's template id (a listed template selects the list choice).
    void SheetToForm(TSemioSheet& sheet);
    // Writes the form into dest. Fonts, layout and card options come from the wizard's working
    // copy (they change only there); fonts are written only when their text form differs.
    void FormToSheet(TSemioSheet& dest, TSemioSheet& copy) const;
};

// Example items of the template tools' previews: yellow text items "Semio 1", "Semio 2"...
// named "Example Semio %d", removed from or added at the end until the sheet holds count
// items. With a border, each new item takes it.
void SetExampleSemioCount(
    TSemioSheet& sheet, int count, const TSheetWizardBorder* border = nullptr);

// The number of example items the wizard's preview shows for the copy's layout.
[[nodiscard]] int WizardExampleSemioCount(TSheetWizardLayout layout, TSemioSheet& copy);

// The sheet the template tools preview: title "Example Semio Sheet Title", 1 by 1, square solid
// border, item text in Arial 20 point black.
[[nodiscard]] std::unique_ptr<TSemioSheet> CreateExampleSemioSheet();

// Every item of the sheet takes the border (on/off, width, round, style, colour).
void SetBorderOfItems(TSemioSheet& sheet, const TSheetWizardBorder& border);
// The sheet's border becomes the user's default border for new sheets.
void StoreBorderAsUserDefault(TSemioSheet& sheet, TSettingsUser& settings);
