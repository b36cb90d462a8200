#pragma once

// Named messages between the program's windows and named clipboard formats.
//
// A window message is a custom event type: the first registration of a name reserves a type
// with QEvent::registerEventType, every later registration of the same name (from any unit or
// thread) gets the same type, so units that never see each other agree on the number by the
// name alone. Clipboard formats are numbered the same way, from 0xC000 up, and carry their
// name as the MIME type of the data. Both last for the life of the process.

#include <QEvent>
#include <QString>

[[nodiscard]] QEvent::Type RegisterWindowMessage(const QString& name);
// The type of a registered name; QEvent::None when the name was never registered.
[[nodiscard]] QEvent::Type FindWindowMessage(const QString& name);

inline constexpr int FirstClipboardFormat = 0xC000;
[[nodiscard]] int RegisterClipboardFormat(const QString& name);
// The name of a registered format number; empty when there is none.
[[nodiscard]] QString ClipboardFormatName(int format);
