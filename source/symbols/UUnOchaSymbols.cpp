/*
 * Looks for the first symbol set with the UN OCHA id and tests its number list; without such a set
 * the answer is false.
 */
#include "source/symbols/UUnOchaSymbols.h"

#include "source/symbols/USymbolSets.h"
#include "source/foundation/UIntegerArray.h"

bool IsUnOchaSymbol(std::int32_t nr)
{
    TSymbolSets& sets = TSymbolSets::Instance();
    for (int i = 0; i < sets.Count(); ++i)
        if (TSymbolSet* set = sets.GetSymbolSet(i); set && set->SymbolSetId() == UnOchaSymbolSetId)
            return set->GetIds()->Operation_Membership(nr);
    return false;
}
