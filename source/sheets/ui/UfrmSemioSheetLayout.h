#pragma once

// "Change Layout": how the layout engine arranges a set of items (item size, horizontal
// placement with column alignment, vertical placement, fixed spacings and a custom size in
// millimetres or tenths of an inch), with previews before and after the change.
//
// ChangeDynamicLayout is the sheet editor's Change Layout command on a sheet whose template is
// a dynamic one: it lays out the sheet's first page, shows the dialog and stores the options
// as the sheet's LayoutCalcOptions. A card template instead gets the card layout dialog the
// program installs (SemioSheetEditorServices().EditSemioCardLayout), which edits the sheet's
// SemioCardOptions.

#include "source/sheets/layout/USemioSheetLayout.h"
#include "platform/print/Units.h"

#include <QDialog>
#include <QString>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;
class TSemioSheet;

class TfrmSemioSheetLayout : public QDialog
{
public:
    explicit TfrmSemioSheetLayout(QWidget* parent = nullptr);

    void SetWorkspace(int sizeX, int sizeY);
    // Keeps the engine (not owned), clears its alignments, column alignment left; the
    // original options text becomes the engine's.
    void SetSemioSheetLayoutCalculations(TSemioSheetLayoutCalculations* calculations);
    [[nodiscard]] const QString& SemioSheetLayoutCalcOptionsOriginal() const
    {
        return FOptionsOriginal;
    }
    void SetSemioSheetLayoutCalcOptionsOriginal(const QString& text) { FOptionsOriginal = text; }
    [[nodiscard]] const QString& SemioSheetLayoutCalcOptionsNew() const { return FOptionsNew; }
    // Applies the text to the engine and the controls.
    void SetSemioSheetLayoutCalcOptionsNew(const QString& text);
    // A dynamic template always sizes and places: the "Do not change" choices go.
    void InitForDynamicLayout();

    [[nodiscard]] TSemioAlignments GetFormAlignments() const;
    [[nodiscard]] TAlignment GetFormColAlignment() const;
    [[nodiscard]] TUnits GetFormUnits() const;
    // The previews as last drawn (left: original, right: with the new layout).
    [[nodiscard]] QImage PreviewOriginal() const { return FPreviewOriginal; }
    [[nodiscard]] QImage PreviewNew() const { return FPreviewNew; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreatePreview();
    void FillEdits();
    void UpdateUnitLabels();
    void DrawPreview(QImage& image, QLabel& label);

    TSemioSheetLayoutCalculations* FCalculations = nullptr;
    int FWorkspaceSizeX = 0;
    int FWorkspaceSizeY = 0;
    bool FInCreatePreview = false;
    QString FOptionsOriginal;
    QString FOptionsNew;
    QImage FPreviewOriginal;
    QImage FPreviewNew;

    QLabel* Image321;
    QLabel* Image322;
    QRadioButton* rbSemioSizeNoChange;
    QRadioButton* rbSemioSizeUpperLeft;
    QRadioButton* rbSemioSizeCustom;
    QLineEdit* edtSemioSizeCustomWidth;
    QLabel* lblSemioSizeCustomWidthMM;
    QRadioButton* rbAlignmenHorizontalNone;
    QRadioButton* rbAlignmenHorizontalNormal;
    QRadioButton* rbAlignmenHorizontalFixed;
    QLineEdit* edtFixedSpacingHorizontal;
    QLabel* lblFixedSpacingHorizontalMM;
    QToolButton* btnAlignLeft;
    QToolButton* btnAlignCenter;
    QToolButton* btnAlignRight;
    QRadioButton* rbAlignmenVerticalNone;
    QRadioButton* rbAlignmenVerticalNormal;
    QRadioButton* rbAlignmenVerticalFixed;
    QLineEdit* edtFixedSpacingVertical;
    QLabel* lblFixedSpacingVerticalMM;
    QComboBox* cbxMetrics;
};

// The alignments after the dialog: each of the three choices (horizontal, vertical, size) is
// kept; one the edited set lacks is taken from the set before editing (its fixed or custom
// form if that held it, else the calculated form).
[[nodiscard]] TSemioAlignments CompleteLayoutAlignments(
    TSemioAlignments before, TSemioAlignments edited);

// The first stored options of a sheet on a dynamic template, from its computed layout:
// vertical spacing between the first items of rows 1 and 2 (else 5), horizontal spacing
// between the first two items of row 1 (else 5), custom size the width of the first item.
void DeriveLayoutCalcOptions(TSemioSheetLayoutCalculations& calculations);

// Change Layout of the sheet; nothing for a sheet whose template is not a dynamic one (card
// templates have their own dialog, not built yet). True when the options were stored.
bool ChangeDynamicLayout(QWidget* owner, TSemioSheet& sheet);
