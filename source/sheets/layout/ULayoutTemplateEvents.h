#pragma once

// The event an editor window receives when the layout template lists changed (a template was
// managed, a synchronisation brought others): it fills its template lists again.

#include <QEvent>

[[nodiscard]] QEvent::Type LayoutTemplatesChangedEventType();
