#pragma once

// The credit line of what a sheet or a page shows: which libraries, symbol sets, user photos
// and emoji its items come from. A sheet and a page of the same items credit them alike.

#include <QSet>
#include <QString>

#include <cstdint>

// Collects where items come from, one item number at a time.
class TUsedSymbolSets
{
public:
    // One item by its number: the shipped library's semios, the built-in sets' semios, photos
    // (-4) and emoji (-12); other numbers need no credit.
    void Add(std::int32_t nr);
    // "Semios: ..." naming each source once, followed by a blank; empty when nothing needs a
    // credit.
    [[nodiscard]] QString Credits() const;

private:
    // The numbers seen: a page shows the same semio many times, and each is looked up once.
    QSet<std::int32_t> FAdded;
    std::int32_t FSets = 0;
    bool FOpenMoji = false;
    bool FPhotos = false;
    bool FEmoji = false;
};
