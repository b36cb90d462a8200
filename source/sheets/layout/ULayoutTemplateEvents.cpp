#include "source/sheets/layout/ULayoutTemplateEvents.h"

QEvent::Type LayoutTemplatesChangedEventType()
{
    // The program's message numbers start at User + 0x400; this one is the twentieth.
    return QEvent::Type(QEvent::User + 0x400 + 20);
}
