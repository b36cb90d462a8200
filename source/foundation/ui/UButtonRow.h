#pragma once

// The button row shared by the memo and list dialogs: which buttons a TMemoDlgBtn set shows
// and where they stand, left to right or, in right-to-left mode, right to left.

#include "source/foundation/ui/UUtilsForms.h"

#include <QDialog>
#include <QList>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

struct TButtonRowButtons
{
    QPushButton* Yes;
    QPushButton* No;
    QPushButton* Ok;
    QPushButton* Cancel;
};

// Shows exactly the buttons of the set (Yes, No / OK / OK, Cancel), each 75 design pixels
// wide, stepping by Step design pixels in a row RowExtra pixels narrower than count x Step,
// centred on RowWidth (the width the row is centred on). Returns the visible buttons in set order.
QList<QPushButton*> LayoutButtonRow(const TButtonRowButtons& buttons, TMemoDlgBtn set, int step,
    int rowExtra, int rowWidth, bool rightToLeft);

// The caption of the program's own dialogs: the application's display name, or "Ordanix".
[[nodiscard]] QString DialogApplicationTitle();

// A full-width band of Height design pixels. With a label pointer, the band holds one centred,
// word-wrapped plain-text label (named LabelName) that fills it.
QWidget* MakeDialogBand(QWidget* parent, const char* name, int height, QLabel** label = nullptr,
    const char* labelName = nullptr);

// One button of a button row band (75 x 25 design pixels, 6 from the top).
QPushButton* MakeDialogButton(QWidget* band, const char* name, const QString& caption);

// The Yes, No, Ok and Cancel buttons ("btnYes" ...) on the band, each ending the dialog with
// its modal result.
TButtonRowButtons MakeDialogButtons(QDialog& dialog, QWidget* band);

// What the memo and list dialogs share: a title, a header and a footer band around their own
// content, and a row of Yes/No/OK/Cancel buttons of which the TMemoDlgBtn set shows some. The
// dialogs make the bands and buttons themselves and lay the row out on every resize.
class TBandDialog : public QDialog
{
public:
    [[nodiscard]] QString Title() const { return FTitle; }
    void SetTitle(const QString& title);
    [[nodiscard]] QString Header() const { return FHeader; }
    [[nodiscard]] QString Footer() const { return FFooter; }
    void SetFooter(const QString& footer);
    [[nodiscard]] TMemoDlgBtn Buttons() const { return FButtons; }

    // Escape and closing the window give mrCancel.
    void reject() override;

protected:
    using QDialog::QDialog;

    void resizeEvent(QResizeEvent* event) override;
    virtual void LayoutButtons() = 0;

    QString FHeader;
    QString FTitle;
    QString FFooter;
    TMemoDlgBtn FButtons = mdOK;

    QWidget* pnlHeaderMessage = nullptr;
    QLabel* lblHeader = nullptr;
    QWidget* pnlFooterMessage = nullptr;
    QLabel* lblFooter = nullptr;
    QWidget* pnlButtons = nullptr;
    TButtonRowButtons FButtonRow {};
};
