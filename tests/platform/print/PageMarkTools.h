#pragma once

// Reading a printed page's layout from its recorded geometry (TPageRecording::Marks): which
// name lines belong to which picture, where the cutting lines and frames run, how far apart
// two boxes are.

#include "platform/print/PageRecording.h"

#include <QRectF>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace pagemarks {

// The distance between two boxes (0 where they touch or overlap).
inline double Gap(const QRectF& a, const QRectF& b)
{
    const double dx = std::max({ 0.0, a.left() - b.right(), b.left() - a.right() });
    const double dy = std::max({ 0.0, a.top() - b.bottom(), b.top() - a.bottom() });
    return std::hypot(dx, dy);
}

// One printed item: its picture and the lines of its name.
struct TPrintedPair
{
    QRectF Picture;
    QRectF Name;
    int Lines = 0;
    double LineHeight = 0;
    // The name's lines as printed, and where.
    QStringList Texts;
    std::vector<QRectF> Boxes;
};

// The pictures of a recorded page in the order they were drawn, each with the name lines drawn
// after it that are part of its name (names[i] for the i-th picture): titles, footers and
// scissors are part of no name.
inline std::vector<TPrintedPair> PrintedPairs(const TPageRecording& page, const QStringList& names)
{
    std::vector<TPrintedPair> pairs;
    for (const TPageMark& mark : page.Marks()) {
        if (mark.Kind == TPageMark::mkPicture) {
            pairs.push_back({ mark.Box, QRectF(), 0, 0, {}, {} });
        } else if (mark.Kind == TPageMark::mkText && !pairs.empty()
            && pairs.size() <= std::size_t(names.size()) && !mark.Text.trimmed().isEmpty()
            && names[qsizetype(pairs.size() - 1)].contains(mark.Text.trimmed())) {
            TPrintedPair& pair = pairs.back();
            pair.Name = pair.Lines == 0 ? mark.Box : pair.Name.united(mark.Box);
            pair.LineHeight = std::max(pair.LineHeight, mark.Box.height());
            pair.Texts.append(mark.Text.trimmed());
            pair.Boxes.push_back(mark.Box);
            ++pair.Lines;
        }
    }
    return pairs;
}

// The cutting lines across (horizontal: their heights) or down the page, each once.
inline std::vector<double> RecordedCuttingLines(const TPageRecording& page, bool horizontal)
{
    std::set<double> at;
    for (const TPageMark& mark : page.Marks()) {
        if (mark.Kind != TPageMark::mkLine)
            continue;
        const QRectF& b = mark.Box;
        if (horizontal && b.height() == 0 && b.width() > 0)
            at.insert(b.top());
        else if (!horizontal && b.width() == 0 && b.height() > 0)
            at.insert(b.left());
    }
    return { at.begin(), at.end() };
}

// The frames of a recorded page: four lines drawn one after the other that close a rectangle.
inline std::vector<QRectF> RecordedFrames(const std::vector<TPageMark>& marks)
{
    std::vector<QRectF> frames;
    for (std::size_t i = 0; i + 3 < marks.size(); ++i) {
        QRectF box;
        int across = 0;
        int down = 0;
        for (std::size_t k = i; k < i + 4; ++k) {
            if (marks[k].Kind != TPageMark::mkLine)
                break;
            const QRectF& b = marks[k].Box;
            across += b.height() == 0 && b.width() > 0;
            down += b.width() == 0 && b.height() > 0;
            box = box.isNull() ? b : box.united(b);
        }
        if (across == 2 && down == 2) {
            frames.push_back(box);
            i += 3;
        }
    }
    return frames;
}

// The smallest of the frames around point; an empty box when none is.
inline QRectF FrameAround(const std::vector<QRectF>& frames, const QPointF& point)
{
    QRectF around;
    for (const QRectF& frame : frames)
        if (frame.contains(point)
            && (around.isNull()
                || frame.width() * frame.height() < around.width() * around.height()))
            around = frame;
    return around;
}

// Whether a line mark (a level or an upright line) runs through the inside of box.
inline bool Crosses(const QRectF& line, const QRectF& box)
{
    if (line.height() == 0)
        return line.top() > box.top() && line.top() < box.bottom() && line.left() < box.right()
            && line.right() > box.left();
    return line.left() > box.left() && line.left() < box.right() && line.top() < box.bottom()
        && line.bottom() > box.top();
}

} // namespace pagemarks
