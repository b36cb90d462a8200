/*
 * Turns item numbers into source flags and a mask of symbol sets, which GetSymbolSetsCopyright
 * then words as one credit line.
 */
#include "source/symbols/USymbolCredits.h"

#include "source/symbols/USemios.h"
#include "source/symbols/USymbolSets.h"

namespace {

// The item numbers of photos and emoji.
constexpr std::int32_t PhotoNr = -4;
constexpr std::int32_t EmojiNr = -12;

} // namespace

void TUsedSymbolSets::Add(std::int32_t nr)
{
    if (FAdded.contains(nr))
        return;
    FAdded.insert(nr);
    if (nr == EmojiNr) {
        FEmoji = true;
    } else if (nr == PhotoNr) {
        FPhotos = true;
    } else if (IsOpenMojiSemio(GlobalSemios(), nr)) {
        // The shipped library is credited as itself, never as a set.
        FOpenMoji = true;
    } else if (nr >= 0) {
        // The search stops at the first set in list order that holds the number, so one item adds
        // one flag: items from sets 2 and 4 give FSets 6.
        TSymbolSets& sets = TSymbolSets::Instance();
        for (int s = 0; s < sets.Count(); ++s) {
            TSymbolSet* set = sets.GetSymbolSet(s);
            if (set && set->GetIds()->Search(nr) >= 0) {
                FSets |= set->SymbolSetId();
                break;
            }
        }
    }
}

QString TUsedSymbolSets::Credits() const
{
    QString credits;
    GetSymbolSetsCopyright(FSets, FPhotos, FEmoji, FOpenMoji, credits);
    return credits;
}
