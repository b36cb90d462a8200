#pragma once

// The one program-wide notice that the favourites category changed: every semio browser and
// every sheet editor listens and shows its favourite marks anew. GUI thread only.

#include <QObject>

class TFavouritesNotifier : public QObject
{
    Q_OBJECT
public:
    // Queued: the listeners refresh once the event loop gets to it.
    void Broadcast();

Q_SIGNALS:
    void RefreshFavourites();
};

[[nodiscard]] TFavouritesNotifier& FavouritesNotifier();
