#pragma once

// The program-wide printer settings: which printer prints (empty: the system's default), and
// the orientation and paper that new print jobs and previews start from. Sheets take the
// orientation from here when they are made and give theirs back after a preview. GUI thread.

#include "platform/print/PaperTypes.h"

#include <QString>

class TPrinterSettings
{
public:
    [[nodiscard]] const QString& PrinterName() const { return FPrinterName; }
    void SetPrinterName(const QString& name) { FPrinterName = name; }
    [[nodiscard]] TPrinterOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TPrinterOrientation orientation) { FOrientation = orientation; }
    [[nodiscard]] TPaperType PaperType() const { return FPaperType; }
    void SetPaperType(TPaperType paper) { FPaperType = paper; }

private:
    QString FPrinterName;
    TPrinterOrientation FOrientation = poPortrait;
    TPaperType FPaperType = pA4;
};

[[nodiscard]] TPrinterSettings& PrinterSettingsInstance();
