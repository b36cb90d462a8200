#pragma once

// Work that may take long without freezing the program: it runs on a thread of its own. Work
// that ends within a moment (ShowAfterMs) shows nothing and handles no events meanwhile, as a
// call in place would; longer work shows a small window with the text, a busy bar and
// "Cancel", and the calling (window) thread keeps handling events behind it.

#include <QString>

#include <atomic>
#include <functional>

class QWidget;

// Cancel (Escape, closing the window) sets the flag the work is given; the work should end
// soon after. Returns when the work has ended; an exception of the work is raised again on the
// calling thread. The work must not touch widgets.
void RunWithCancel(QWidget* owner, const QString& text,
    const std::function<void(const std::atomic<bool>& cancel)>& work, int showAfterMs = 400);
