#pragma once

// The page setup of the preview window when no printer is installed: the paper and its
// orientation for the pages drawn next and for PDF files.

#include "platform/print/PaperTypes.h"

#include <QDialog>

class QComboBox;
class QRadioButton;

class TfrmPaperSetup : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmPaperSetup(QWidget* parent = nullptr);

    [[nodiscard]] TPaperType PaperType() const;
    void SetPaperType(TPaperType paper);
    [[nodiscard]] TPrinterOrientation Orientation() const;
    void SetOrientation(TPrinterOrientation orientation);

private:
    QComboBox* cbxPaper = nullptr;
    QRadioButton* rbPortrait = nullptr;
    QRadioButton* rbLandscape = nullptr;
};
