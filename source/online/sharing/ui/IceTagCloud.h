#pragma once

// A cloud of words: each word is drawn in a font size that grows with its value, words flow
// in centred lines standing on a common base line, the word under the mouse is drawn in the
// hover font, and a click toggles a word's selection. The online search shows the sharing
// service's tags in it (value: the tag's sheet count, data: the tag number).
//
// Everything is drawn into an off-screen picture of the client size whenever a property or
// the items change (Invalidate) and copied to the screen when painted. Words that do not fit
// below each other keep an empty area: they are not drawn and cannot be hovered or clicked.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct TIceTagCloudItem
{
    QString Caption;
    QString Hint;
    std::int64_t Value = 0;
    std::intptr_t Data = 0;
    // Size and colour computed by the cloud.
    QFont Font;
    QColor FontColor;
    bool Selected = false;
    // The word's rectangle in the control (empty until laid out, or when it did not fit).
    QRect Area;
};

enum TScaleMethods
{
    smLinear,
    smLogarithm,
    smInvLogarithm
};

class TIceTagCloud : public QWidget
{
public:
    explicit TIceTagCloud(QWidget* parent = nullptr);
    ~TIceTagCloud() override;

    // Appends a word with a copy of the base font; does not redraw.
    void AddItem(
        const QString& caption, const QString& hint, std::int64_t value, std::intptr_t data);
    void ClearItems();
    // Caption order without regard to case.
    void SortByCaption();
    void DeSelectAll();
    // Font sizes and colours from the values; areas reset.
    void Rebuild();
    // The height the words need at the current width.
    [[nodiscard]] int CalcHeight();
    // The first word whose area holds the point (left and top edges inside, right and bottom
    // outside); nullptr when there is none.
    [[nodiscard]] TIceTagCloudItem* GetItemAt(int x, int y);
    [[nodiscard]] TIceTagCloudItem& GetItems(int index);
    [[nodiscard]] int GetItemsCount() const { return int(FItems.size()); }
    [[nodiscard]] TIceTagCloudItem* HoverItem() const { return FHover; }

    // Lays the words out, draws them off-screen and schedules a repaint.
    void Invalidate();

    // ---- properties (every setter but SetHoverFont redraws) --------------------------------
    // The base font; every word gets a copy of it.
    void SetBaseFont(const QFont& font);
    [[nodiscard]] const QFont& BaseFont() const { return FBaseFont; }
    [[nodiscard]] QColor BaseColor() const { return FBaseColor; }
    void SetBaseColor(const QColor& color);
    void SetHoverFont(const QFont& font) { FHoverFont = font; }
    [[nodiscard]] const QFont& HoverFont() const { return FHoverFont; }
    void SetHoverColor(const QColor& color);
    void SetMaxFontSize(int size);
    [[nodiscard]] int MaxFontSize() const { return FMaxFontSize; }
    void SetMaxSizeColor(const QColor& color);
    void SetSelectedColor(const QColor& color);
    void SetSelectedColorBackground(const QColor& color);
    // No colour: no box behind the words.
    void SetBackgroundColor(const std::optional<QColor>& color);
    void SetColor(const QColor& color);
    void SetHorSpace(int space);
    void SetVertSpace(int space);
    void SetTransparent(bool transparent);
    void SetScaleMethod(TScaleMethods method);
    [[nodiscard]] TScaleMethods ScaleMethod() const { return FScaleMethod; }

    std::function<void(TIceTagCloudItem& item)> OnItemClick;
    std::function<void(TIceTagCloudItem& item)> OnItemHover;

    // The off-screen picture (tests look at it).
    [[nodiscard]] const QImage& Picture() const { return FPicture; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct TLine
    {
        int Count = 0;
        int Width = 0;
        int Height = 0;
    };
    [[nodiscard]] QSize Measure(const TIceTagCloudItem& item) const;
    [[nodiscard]] TLine MeasureLine(int first) const;
    // Lays out (and draws when asked); the height the words need.
    int Layout(bool draw);
    void DrawItem(QPainter& painter, const TIceTagCloudItem& item) const;
    void SetHover(TIceTagCloudItem* item);

    std::vector<std::unique_ptr<TIceTagCloudItem>> FItems;
    QFont FBaseFont;
    QColor FBaseColor;
    QFont FHoverFont;
    QColor FHoverColor;
    int FMaxFontSize = 40;
    QColor FMaxSizeColor;
    QColor FSelectedColor = Qt::white;
    QColor FSelectedColorBackground = Qt::blue;
    std::optional<QColor> FBackgroundColor;
    QColor FColor;
    int FHorSpace = 8;
    int FVertSpace = 8;
    bool FTransparent = false;
    TScaleMethods FScaleMethod = smLinear;
    TIceTagCloudItem* FHover = nullptr;
    QImage FPicture;
};
