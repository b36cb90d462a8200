/*
 * Delivers the favourites notice through the event loop, so Broadcast returns before any listener
 * runs.
 */
#include "source/symbols/UFavouritesNotifier.h"

void TFavouritesNotifier::Broadcast()
{
    QMetaObject::invokeMethod(
        this, [this] { Q_EMIT RefreshFavourites(); }, Qt::QueuedConnection);
}

TFavouritesNotifier& FavouritesNotifier()
{
    static TFavouritesNotifier notifier;
    return notifier;
}
