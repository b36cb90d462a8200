#pragma once

// Our own page setup: paper from the print library's paper table, orientation and, when
// asked for, the four margins in hundredths of a millimetre or thousandths of an inch.

#include "platform/print/PaperTypes.h"

#include <QDialog>

#include <array>

class QComboBox;
class QDoubleSpinBox;
class QRadioButton;

struct TPageSetup
{
    TPaperType Paper = pA4;
    TPrinterOrientation Orientation = poPortrait;
    bool Inches = false;
    // Left, top, right, bottom: hundredths of a millimetre, or thousandths of an inch.
    std::array<int, 4> Margins { 2500, 2500, 2500, 2500 };
    bool ShowMargins = true;
};

class TfrmPageSetup : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmPageSetup(QWidget* parent = nullptr);

    void SetPageSetup(const TPageSetup& setup);
    [[nodiscard]] TPageSetup PageSetup() const;

private:
    TPageSetup FSetup;
    QComboBox* FPaper = nullptr;
    QRadioButton* FPortrait = nullptr;
    QRadioButton* FLandscape = nullptr;
    std::array<QDoubleSpinBox*, 4> FMargins {};
};

// Shows the dialog on the setup; on OK writes the choice back.
bool ExecutePageSetup(QWidget* parent, TPageSetup& setup);
