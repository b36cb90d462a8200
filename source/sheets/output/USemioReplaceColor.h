#pragma once

// Colour-replacement rules of an item whose image operation is "replace colours": flood-fill a
// region from a seed pixel, or paint a rectangle, an ellipse or a dot, in list order, over the
// item's 283 x 283 picture. The rules travel as text in the item's extended extra info: one
// rule a line (line feeds), each "X;Y;Tolerance;$AARRGGBB;Type;SizeX;SizeY".
//
// Rule texts come with stored sheets and packages: a list holds at most MaxReplaceColorRules
// rules, reading looks at no more than MaxReplaceColorRulesText characters, and locations and
// sizes read are held within -ReplaceColorRuleExtent..ReplaceColorRuleExtent, so that a hostile
// text can neither overflow a computation nor make one picture take minutes to draw.

#include "platform/graphics/Bitmap32.h"
#include "platform/graphics/Color32.h"

#include <QPoint>
#include <QString>

#include <memory>
#include <vector>

inline constexpr int MaxReplaceColorRules = 1000;
inline constexpr int MaxReplaceColorRulesText = 64 * 1024;
inline constexpr int ReplaceColorRuleExtent = 10000;

enum TSemioReplaceType
{
    prColor,
    prRect,
    prEllipse,
    prPoint
};

class TSemioReplaceColorInfoItem
{
public:
    // A flood-fill rule (size 0 x 0).
    TSemioReplaceColorInfoItem(QPoint location, int tolerance, TColor32 color);
    // A shape rule with tolerance 90; a point takes width as its radius.
    TSemioReplaceColorInfoItem(
        QPoint location, TColor32 color, int width, int height, TSemioReplaceType type);
    // From a rule's text; see the .cpp for the defaults of missing fields.
    explicit TSemioReplaceColorInfoItem(const QString& text);

    [[nodiscard]] QString AsString() const;
    // The list's display text: "C FF00FF00, 90 (10,20)" and the like.
    [[nodiscard]] QString ToString() const;
    // Whether (x, y) lies on the rule's area (a flood fill covers 3 x 3 pixels).
    [[nodiscard]] bool AtPos(int x, int y) const;

    QPoint FLocation;
    int FTolerance = 90;
    TColor32 FColor32 = Color32FromRaw(0xFF00FF00);
    TSemioReplaceType FSemioReplaceType = prColor;
    QPoint FSize;
};

class TSemioReplaceColorInfoItems
{
public:
    [[nodiscard]] int Count() const { return int(FItems.size()); }
    [[nodiscard]] TSemioReplaceColorInfoItem& GetItem(int index) { return *FItems.at(index); }
    void SetItem(int index, std::unique_ptr<TSemioReplaceColorInfoItem> item);
    // Appends the rule; a full list (MaxReplaceColorRules) takes no more.
    void Add(std::unique_ptr<TSemioReplaceColorInfoItem> item);
    void Delete(int index);
    void Clear() { FItems.clear(); }
    // A point rule (tolerance 90, size (radius, 0)) unless one with the same X, Y, colour and
    // radius exists.
    void AddPoint(QPoint location, TColor32 color, int radius);

    // Rules joined by line feeds; reading clears the list and keeps only rules whose X and Y
    // are both not -1, up to the caps above.
    [[nodiscard]] QString AsString() const;
    void SetAsString(const QString& text);

private:
    std::vector<std::unique_ptr<TSemioReplaceColorInfoItem>> FItems;
};

// Applies the rules of the text to the bitmap in place, in list order. The bitmap's draw mode
// is restored afterwards.
void ApplyReplaceColorInfo(TBitmap32& bitmap, const QString& rules);
