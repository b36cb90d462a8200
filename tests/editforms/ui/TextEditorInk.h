#pragma once

// What a user sees of the text in a text dialog's editor.

#include <QImage>
#include <QTextEdit>

#include <cstdlib>

// The pixels of the editor's page that stand out from its background: the text a user sees.
inline int VisibleInk(QTextEdit& editor)
{
    const QImage page = editor.viewport()->grab().toImage();
    const QColor base = editor.palette().color(QPalette::Base);
    int ink = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            if (std::abs(c.red() - base.red()) + std::abs(c.green() - base.green())
                    + std::abs(c.blue() - base.blue())
                > 120)
                ++ink;
        }
    return ink;
}
