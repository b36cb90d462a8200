/*
 * Answers questions about paper from one constant table indexed by the paper type's ordinal: size
 * and name are read at that index, and the reverse lookup scans the rows from the front. The rows
 * therefore have to stay in the order of the enum, and a type added before pCustom needs its row
 * at the same place. pCustom is the ordinal just past the last row, so a lookup by type deals with
 * it before indexing.
 */
#include "platform/print/PaperTypes.h"

#include <array>
#include <cstdlib>

namespace {

// The array takes its length from the enum, not from the rows: with a row too few it would still
// compile, and the last entry would have a zero size and a null name.
struct TPaperEntry
{
    int Width; // 0.1 mm, portrait
    int Height;
    const char* Name;
};

// Inch sizes are converted exactly (25.4 mm) and rounded to the nearest tenth of a millimetre.
constexpr std::array<TPaperEntry, PaperTypeCount> Papers = { {
    { 2159, 2794, "Letter" },
    { 2159, 2794, "Letter Small" },
    { 2794, 4318, "Tabloid" },
    { 4318, 2794, "Ledger" },
    { 2159, 3556, "Legal" },
    { 1397, 2159, "Statement" },
    { 1842, 2667, "Executive" },
    { 2970, 4200, "A3" },
    { 2100, 2970, "A4" },
    { 2100, 2970, "A4 Small" },
    { 1480, 2100, "A5" },
    { 2500, 3540, "B4 (JIS)" },
    { 1820, 2570, "B5 (JIS)" },
    { 2159, 3302, "Folio" },
    { 2150, 2750, "Quarto" },
    { 2540, 3556, "10x14 in" },
    { 2794, 4318, "11x17 in" },
    { 2159, 2794, "Note" },
    { 984, 2254, "Envelope #9" },
    { 1048, 2413, "Envelope #10" },
    { 1143, 2635, "Envelope #11" },
    { 1207, 2794, "Envelope #12" },
    { 1270, 2921, "Envelope #14" },
    { 4318, 5588, "C size sheet" },
    { 5588, 8636, "D size sheet" },
    { 8636, 11176, "E size sheet" },
    { 1100, 2200, "Envelope DL" },
    { 1620, 2290, "Envelope C5" },
    { 3240, 4580, "Envelope C3" },
    { 2290, 3240, "Envelope C4" },
    { 1140, 1620, "Envelope C6" },
    { 1140, 2290, "Envelope C65" },
    { 2500, 3530, "Envelope B4" },
    { 1760, 2500, "Envelope B5" },
    { 1760, 1250, "Envelope B6" },
    { 1100, 2300, "Envelope Italy" },
    { 984, 1905, "Envelope Monarch" },
    { 921, 1651, "6 3/4 Envelope" },
    { 3778, 2794, "US Std Fanfold" },
    { 2159, 3048, "German Std Fanfold" },
    { 2159, 3302, "German Legal Fanfold" },
    { 2500, 3530, "B4 (ISO)" },
    { 1000, 1480, "Japanese Postcard" },
    { 2286, 2794, "9x11 in" },
    { 2540, 2794, "10x11 in" },
    { 3810, 2794, "15x11 in" },
    { 2200, 2200, "Envelope Invite" },
    { 2413, 3048, "Letter Extra" },
    { 2413, 3810, "Legal Extra" },
    { 2969, 4572, "Tabloid Extra" },
    { 2355, 3223, "A4 Extra" },
    { 2159, 2794, "Letter Transverse" },
    { 2100, 2970, "A4 Transverse" },
    { 2356, 3048, "Letter Extra Transverse" },
    { 2270, 3560, "A Plus" },
    { 3050, 4870, "B Plus" },
    { 2159, 3223, "Letter Plus" },
    { 2100, 3300, "A4 Plus" },
    { 1480, 2100, "A5 Transverse" },
    { 1820, 2570, "B5 Transverse" },
    { 3220, 4450, "A3 Extra" },
    { 1740, 2350, "A5 Extra" },
    { 2010, 2760, "B5 Extra" },
    { 4200, 5940, "A2" },
    { 2970, 4200, "A3 Transverse" },
    { 3220, 4450, "A3 Extra Transverse" },
} };

} // namespace

QSize PaperSize(TPaperType paper)
{
    // The enum's base type is unsigned, so only the upper end needs a check.
    const int index = int(paper) < PaperTypeCount ? int(paper) : int(pA4);
    return { Papers[index].Width, Papers[index].Height };
}

QSize PaperSize(TPaperType paper, TPrinterOrientation orientation)
{
    // Landscape swaps the sides whatever their shape: Ledger, stored as 4318 x 2794, comes out as
    // 2794 x 4318.
    const QSize size = PaperSize(paper);
    return orientation == poLandscape ? size.transposed() : size;
}

TPaperType PaperTypeFromOrdinal(int ordinal, TPaperType fallback)
{
    // Checked before the cast, which keeps only 8 bits: 256 would turn into pLetter. 66 passes as
    // pCustom, while -1 and 67 give the fallback.
    if (ordinal < 0 || ordinal > int(pCustom))
        return fallback;
    return TPaperType(ordinal);
}

TPaperType PaperTypeOfSize(QSize tenthsMillimetre)
{
    // The limit is inclusive: 2110 still matches 2100, 2111 does not.
    const auto near = [](int a, int b) { return std::abs(a - b) <= 10; };
    // The first matching row wins, so a type need not survive a trip through its size. 2159 x 2794
    // gives pLetter, never pLetterSmall or pNote, and 4318 x 2794 gives pTabloid turned on its
    // side, as that row comes before pLedger.
    for (int i = 0; i < PaperTypeCount; ++i) {
        const TPaperEntry& e = Papers[i];
        if ((near(e.Width, tenthsMillimetre.width()) && near(e.Height, tenthsMillimetre.height()))
            || (near(e.Width, tenthsMillimetre.height())
                && near(e.Height, tenthsMillimetre.width())))
            return TPaperType(i);
    }
    return pCustom;
}

QString PaperTypeName(TPaperType paper)
{
    if (int(paper) >= PaperTypeCount)
        return QStringLiteral("Custom");
    return QString::fromLatin1(Papers[int(paper)].Name);
}
