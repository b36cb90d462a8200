#pragma once

// "Icon Picker": one glyph of the registered icon fonts, chosen from a grid of 20 glyphs a
// row, filtered by category ("All" first). The glyph under the mouse shows enlarged with its
// readable name as the tooltip; a click selects a glyph, a second click on it within half a
// second takes it as with OK. Glyphs are named by their prefixed name ("fa-caret-down").

#include <QDialog>
#include <QStringList>

#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QScrollBar;
class TIconGrid;

class TfrmExtFontPicker : public QDialog
{
    Q_OBJECT

public:
    static constexpr int Columns = 20;
    static constexpr int DoubleClickMs = 500;

    explicit TfrmExtFontPicker(QWidget* parent = nullptr);

    // Shows the picker on the glyph name; on OK the chosen name (unchanged when none was
    // clicked). True on OK.
    static bool Execute(QWidget* parent, QString& glyphName);

    [[nodiscard]] QString GlyphName() const { return FIconText; }
    void SetGlyphName(const QString& name);

    // The categories offered ("All" first) and choosing one by its shown text.
    [[nodiscard]] QStringList Categories() const;
    void SelectCategory(const QString& text);
    // The glyphs of the chosen category, in registry order.
    [[nodiscard]] const QStringList& VisibleIcons() const noexcept { return FVisible; }
    // The number of scroll rows and the first row in view (1-based).
    [[nodiscard]] int ScrollRows() const;
    [[nodiscard]] int ScrollRow() const;
    void SetScrollRow(int row);
    // The glyph shown at a point of the grid, -1 for none.
    [[nodiscard]] int IndexAt(QPoint gridPoint) const;
    // The text the selected-glyph label shows (the glyph's character), empty for none.
    [[nodiscard]] QString SelectedGlyphText() const;
    // The enlarged tooltip of a glyph (rich text), empty for none.
    [[nodiscard]] QString HintOf(int index) const;
    [[nodiscard]] TIconGrid& Grid() const noexcept { return *FGrid; }

    // A left click on a visible glyph; a second click within DoubleClickMs takes it.
    void ClickGlyph(int index);

    // Milliseconds of a steady clock (tests set their own).
    std::function<qint64()> Clock;

protected:
    void showEvent(QShowEvent* event) override;

private:
    friend class TIconGrid;
    void FillVisible();
    void ShowSelected();

    QLabel* FSelected = nullptr;
    QComboBox* FCategory = nullptr;
    TIconGrid* FGrid = nullptr;
    QScrollBar* FScrollBar = nullptr;
    QStringList FRawCategories;
    QStringList FVisible;
    QString FIconText;
    int FLastClicked = -1;
    qint64 FLastClickTime = 0;
};

// The grid of glyph cells.
class TIconGrid : public QWidget
{
    Q_OBJECT
public:
    explicit TIconGrid(TfrmExtFontPicker& picker);
    [[nodiscard]] int ButtonSize() const;
    [[nodiscard]] int FocusedButtonIndex() const noexcept { return FFocused; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    TfrmExtFontPicker& FPicker;
    int FFocused = -1;
};
