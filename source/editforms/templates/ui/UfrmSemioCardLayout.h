#pragma once

// The card layout dialog: the margins round the symbol of a card, the symbol's size and the
// icon-font glyph on each side, with a preview of how many cards fit on the printable area.
// Measures are shown in millimetres or tenths of an inch (the user's "Units" setting, kept
// when the dialog closes).

#include "source/sheets/layout/USemioCard.h"
#include "platform/print/Units.h"

#include <QDialog>

#include <array>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Shows the dialog on the options text; on OK writes the edited text back.
bool ExecuteSemioCardLayout(QWidget* parent, QString& semioCardOptions, int workspaceSizeX,
    int workspaceSizeY, bool semioTextExternal);

class TfrmSemioCardLayout : public QDialog
{
    Q_OBJECT

public:
    // The sides in the order of the glyph buttons.
    enum TSide
    {
        sdTop,
        sdLeft,
        sdRight,
        sdBottom
    };

    explicit TfrmSemioCardLayout(QWidget* parent = nullptr);

    void SetWorkspace(int iWorkspaceSizeX, int iWorkspaceSizeY);
    void SetSemioTextExternal(bool value);
    [[nodiscard]] QString SemioCardOptions() const;
    void SetSemioCardOptions(const QString& value);

    [[nodiscard]] TUnits Units() const;
    void SetUnits(TUnits units);
    void CreatePreview();
    // Whether the preview is turned (the area's height and width swapped).
    [[nodiscard]] bool PreviewTurned() const { return FTurned; }
    [[nodiscard]] const QImage& PreviewImage() const { return FPreview; }
    [[nodiscard]] const TSemioCardCalculations& Calculations() const
    {
        return FSemioCardCalculations;
    }
    void ChooseGlyph(TSide side);

    // What a glyph button runs (default: the icon picker).
    using TGlyphPicker = std::function<bool(QWidget* parent, QString& glyphName)>;
    void SetGlyphPicker(TGlyphPicker picker) { FGlyphPicker = std::move(picker); }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void FillEdits();
    void ShowGlyph(TSide side);
    [[nodiscard]] QString& Glyph(TSide side);

    TSemioCardOptions FSemioCardOptions;
    TSemioCardCalculations FSemioCardCalculations;
    bool FInCreatePreview = true;
    int FWorkspaceSizeX = 0;
    int FWorkspaceSizeY = 0;
    bool FTurned = false;
    QImage FPreview;
    TGlyphPicker FGlyphPicker;

    QLineEdit* FTop = nullptr;
    QLineEdit* FLeft = nullptr;
    QLineEdit* FRight = nullptr;
    QLineEdit* FBottom = nullptr;
    QLineEdit* FSemioSize = nullptr;
    std::array<QLabel*, 5> FUnitLabels {};
    QComboBox* FUnits = nullptr;
    std::array<QPushButton*, 4> FGlyphButtons {};
    QLabel* FPreviewLabel = nullptr;
};
