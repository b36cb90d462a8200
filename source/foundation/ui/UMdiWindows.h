#pragma once

class QWidget;

// Brings a document window to the front: inside the main window's work area its frame is
// restored when minimised and made the active one; a window of its own is raised. The window
// then gets the keyboard.
void BringWindowToFront(QWidget& window);
