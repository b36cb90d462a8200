#pragma once

// The printer setup of the preview window: the printer (the system's printers and the PDF
// file printer), the paper and its orientation for the pages drawn next and for PDF files.

#include "platform/print/PaperTypes.h"

#include <QDialog>

class QComboBox;
class QRadioButton;

class TfrmPaperSetup : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmPaperSetup(QWidget* parent = nullptr);

    // The printers offered and the one chosen at first (the first when it is not among them).
    void SetPrinters(const QStringList& names, const QString& chosen);
    [[nodiscard]] QString PrinterName() const;
    [[nodiscard]] TPaperType PaperType() const;
    void SetPaperType(TPaperType paper);
    [[nodiscard]] TPrinterOrientation Orientation() const;
    void SetOrientation(TPrinterOrientation orientation);

private:
    QComboBox* cbxPrinter = nullptr;
    QComboBox* cbxPaper = nullptr;
    QRadioButton* rbPortrait = nullptr;
    QRadioButton* rbLandscape = nullptr;
};
