#pragma once

// "Select a Color": the one dialog in which the user picks an ARGB colour, or edits a list of
// them (the stops of a gradient). A hue/saturation/lightness picker with previews of the
// selected colour and of the colour under the cursor, optional opacity bars, the pick list of
// named colours, the user's colour history and, when asked for, the administrator's colour
// list. Every colour the dialog shows or reads enters the user's colour history.
//
// List entries are shown and kept as the eight upper-case hex digits AARRGGBB; an entry that
// is not hex reads as opaque red.

#include "platform/graphics/Color32.h"

#include <QDialog>
#include <QWidget>

#include <functional>
#include <vector>

class QBoxLayout;
class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSlider;

using TArrayOfColor32 = std::vector<TColor32>;

// The administrator's "Colors List" selection: shows the list with the colour preselected and
// on OK writes the chosen colour; the program installs it.
using TColorListSelection = std::function<bool(QWidget* owner, TColor32& color)>;
void SetColorListSelection(TColorListSelection selection);
// Shows the installed "Colors List" selection; false (colour unchanged) when the user
// cancelled or none is installed.
[[nodiscard]] bool SelectFromColorList(QWidget* owner, TColor32& color);

// "OK" (btnOk, the default) and "Cancel" (btnCancel) at the end of a dialog's layout.
void AddOkCancelButtons(QDialog& dialog, QBoxLayout& layout);

// The eight hex digits of an entry, and back (not hex: opaque red).
[[nodiscard]] QString Color32ToHex(TColor32 color);
[[nodiscard]] TColor32 HexToColor32(const QString& text, TColor32 fallback = clRed32);

// A hue/saturation plane with a lightness bar. It keeps the RGB colour it was given until the
// user picks another one; OnChange reports picks, OnCursorColor the colour under the pointer.
class TSLHColorPicker : public QWidget
{
public:
    explicit TSLHColorPicker(QWidget* parent = nullptr);

    [[nodiscard]] QColor SelectedColor() const { return FColor; }
    void SetSelectedColor(const QColor& color);
    // The colour at a point of the widget.
    [[nodiscard]] QColor ColorAt(QPoint point) const;
    void PickAt(QPoint point);

    std::function<void()> OnChange;
    std::function<void(QColor)> OnCursorColor;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    [[nodiscard]] QRect PlaneRect() const;
    [[nodiscard]] QRect BarRect() const;

    QColor FColor = Qt::black;
    double FHue = 0;
    double FSaturation = 0;
    double FLightness = 0;
};

// A colour swatch drawn over a checkerboard at an opacity in per cent.
class TColorPreview : public QWidget
{
public:
    explicit TColorPreview(QWidget* parent = nullptr);
    [[nodiscard]] QColor Color() const { return FColor; }
    void SetColor(const QColor& color);
    [[nodiscard]] int Opacity() const { return FOpacity; }
    void SetOpacity(int percent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor FColor = Qt::black;
    int FOpacity = 100;
};

class TfrmColor32Picker : public QDialog
{
public:
    explicit TfrmColor32Picker(QWidget* parent = nullptr);

    static bool Execute(
        QWidget* parent, TColor32& color, bool showTransparency, bool showColorListButton);
    static bool Execute(
        QWidget* parent, TArrayOfColor32& colors, bool showTransparency, bool showColorListButton);

    void SetSelectedColor(TColor32 color);
    [[nodiscard]] TColor32 GetSelectedColor();
    void SetSelectedColors(const TArrayOfColor32& colors);
    [[nodiscard]] TArrayOfColor32 GetSelectedColors() const;
    void ShowColorList(bool show);
    void ShowTransparency(bool show);
    void ShowColorListButton(bool show);
    void SelectListIndex(int index);
    [[nodiscard]] int SelectedIndex() const { return FSelectedIndex; }

    std::function<void()> FOnChangeList;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void PickerChanged();
    void OpacityChanged(int position);
    void CursorOpacityChanged(int position);
    void PickListSelected(int index);
    void HistorySelected(int index);
    void SelectFromColorList();
    void AddEntry();
    void DeleteEntry();
    void EntryEdited(QListWidgetItem* item);
    void ListSelectionChanged();
    void UpdateSelectedEntry();
    void FillHistory();
    void UpdateButtons();
    void ChangeList();
    void SetCaption(int index, const QString& caption);

    int FSelectedIndex = -1;
    bool FUpdatingNow = false;
    bool FShowTransparency = true;
    bool FShowColorList = false;

    TSLHColorPicker* pkrColor;
    TColorPreview* prvSelected;
    TColorPreview* prvCursor;
    QSlider* tbOpacity;
    QSlider* tbOpacityCursor;
    QWidget* pnlOpacity;
    QComboBox* cbxColors;
    QComboBox* cbxHistory;
    QPushButton* btnSelect;
    QWidget* pnlColorList;
    QListWidget* lvColors;
    QPushButton* btnAdd;
    QPushButton* btnDelete;
};
