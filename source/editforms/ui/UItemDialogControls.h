#pragma once

// What the item dialogs share: their drop-downs set up alike (190 pixels wide, the faces and
// documents of THTMLContent), the glyphs of the image operations, the 283 x 283 preview and the
// services through which they render items, choose semios and edit colour replacements.

#include "source/foundation/UUtils.h"
#include "source/sheets/UHTMLContent.h"

#include <QImage>
#include <QString>

#include <functional>

class QBoxLayout;
class QCheckBox;
class QDialog;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class THtDropdownColor;
class THtDropdownList;
class THtElement;
class TItemAppearance;
class TPngImageList;

inline constexpr int ItemPreviewSize = 283;
inline constexpr int ItemDropdownWidth = 190;

struct TItemDialogServices
{
    // The item as it will print (nr, extra info, extended extra info, item-text font); a null
    // image when it cannot be drawn.
    std::function<QImage(
        int nr, const QString& extraInfo, const QString& extraInfoEx, const TFontData& font)>
        RenderItem;
    // The catalogue: whether it has the semio, and its title.
    std::function<bool(int nr)> InCatalogue;
    std::function<QString(int nr)> SemioTitle;
    // The semio selection dialog on a number; true with the chosen number.
    std::function<bool(QWidget* owner, int& nr)> SelectSemio;
    // The colour replacement dialog on the item's texts; true with the edited texts.
    std::function<bool(QWidget* owner, int nr, QString& extraInfo, QString& extraInfoEx,
        bool showTransparency, const QString& title)>
        EditReplaceColors;
    // The board's actions dialog on an item's extended extra info; true with the edited text.
    // Unset: the "Actions" buttons stay hidden.
    std::function<bool(QWidget* owner, QString& extraInfoEx)> EditActions;
    // The clip-art browser: true on OK with the picture chosen and the name the site gives it
    // (a file name, checked again before it is used). Unset: "Browse Open Clipart" stays
    // disabled.
    std::function<bool(QWidget* owner, QString& fileName, QImage& picture)> BrowseClipart;
    // "Create Custom Semio" of "Adjust Semio": a new custom semio from the picture as shown,
    // named and filed like the item, opened in the creator. Unset: the button is hidden.
    std::function<void(
        QWidget* owner, const QImage& picture, const QString& title, const QString& categories)>
        NewCustomSemioFromBitmap;
    // The page about the countdown timer that the timer dialog's link opens: an https address
    // of the program's settings. Unset or anything else: the link is hidden.
    std::function<QString()> TimeTimerInfoUrl;
};
// Services left empty draw items with the sheet renderer (TSemioSheetRender) and open the
// colour replacement dialog on the item's own picture (before its image operation and
// colouring).
void SetItemDialogServices(TItemDialogServices services);
[[nodiscard]] const TItemDialogServices& ItemDialogServices();

// The image list of the image operations (BeforeColorizeGlyphs), loaded once.
[[nodiscard]] const TPngImageList& BeforeColorizeImages();

// "Before colorize": list face with the operation's glyph, a 12-pixel box and, with the
// "Adjust Semio" entry, the cog button.
[[nodiscard]] THtDropdownList* CreateBeforeColorizeList(
    QWidget* parent, const char* name, bool withAdjustSemio);
// A colour face with caption and a 12-pixel swatch over the standard colour sections.
[[nodiscard]] THtDropdownColor* CreateColorDropdown(
    QWidget* parent, const char* name, TIncludeColorSections includes);

// The appearance rows of an item dialog bound to its appearance choices: "Colorize" (none,
// good, wrong and the colour sections), "Before colorize" (the image operations, with or
// without "Adjust Semio") and, where the item has one, "Background". A choice updates the
// appearance; OnAdjustSemio follows "Adjust Semio" and its cog button, OnChanged every choice
// (after OnAdjustSemio).
class TItemAppearanceControls
{
public:
    struct TOptions
    {
        bool AdjustSemio = true;
        bool Background = true;
    };
    TItemAppearanceControls(
        QDialog& dialog, QFormLayout& form, TItemAppearance& appearance, TOptions options);
    TItemAppearanceControls(const TItemAppearanceControls&) = delete;
    TItemAppearanceControls& operator=(const TItemAppearanceControls&) = delete;

    // The appearance's choices into the drop-downs (no notices).
    void Show();

    std::function<void()> OnChanged;
    std::function<void()> OnAdjustSemio;

    THtDropdownColor* hddColorize;
    THtDropdownList* hddBeforeColorize;
    THtDropdownColor* hddBackground = nullptr;

private:
    void ColorizeClicked(THtElement& element);
    void BackgroundClicked(THtElement& element);
    void OperationSelected(const QString& id);

    TItemAppearance& FAppearance;
};

// The column every item dialog ends with: the 283 x 283 preview (imgPreview), the "Actions"
// button (btnActions, hidden until ConnectActionsButton shows it), and OK / Cancel.
struct TItemDialogColumn
{
    QLabel* Preview;
    QPushButton* Actions;
};
[[nodiscard]] TItemDialogColumn AddItemDialogColumn(QDialog& dialog, QBoxLayout& layout);
// The "Title" edit (edtTitle) and the "Border" check box (chkBorder, ticked) of a form.
[[nodiscard]] QLineEdit* AddTitleRow(QDialog& dialog, QFormLayout& form);
[[nodiscard]] QCheckBox* AddBorderRow(QDialog& dialog, QFormLayout& form);

// The "Actions" button of an item dialog: shown when the actions dialog is installed and the
// user works in expert mode. A click edits the extended extra info of the texts the dialog
// builds now (texts) and loads the dialog again with the edited ones (setTexts).
void ConnectActionsButton(QPushButton& button, QWidget& dialog,
    std::function<void(QString& extraInfo, QString& extraInfoEx)> texts,
    std::function<void(const QString& extraInfo, const QString& extraInfoEx)> setTexts);

// Shows the picture on an opaque white 283 x 283 preview (scaled to fit, proportions kept).
void ShowItemPreview(QLabel& preview, const QImage& picture);
