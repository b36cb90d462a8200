#pragma once

// Paper of printed pages: the paper types by their stored ordinals (pLetter = 0, pA4 = 8,
// ...), their sizes in portrait orientation in tenths of a millimetre, and the orientation.

#include <QSize>
#include <QString>

#include <cstdint>

enum TPrinterOrientation : std::uint8_t
{
    poPortrait,
    poLandscape
};

enum TPaperType : std::uint8_t
{
    pLetter,
    pLetterSmall,
    pTabloid,
    pLedger,
    pLegal,
    pStatement,
    pExecutive,
    pA3,
    pA4,
    pA4Small,
    pA5,
    pB4,
    pB5,
    pFolio,
    pQuarto,
    p10x14,
    p11x17,
    pNote,
    pEnv9,
    pEnv10,
    pEnv11,
    pEnv12,
    pEnv14,
    pCSheet,
    pDSheet,
    pESheet,
    pEnvDL,
    pEnvC5,
    pEnvC3,
    pEnvC4,
    pEnvC6,
    pEnvC65,
    pEnvB4,
    pEnvB5,
    pEnvB6,
    pEnvItaly,
    pEnvMonarch,
    pEnvPersonal,
    pFanfoldUS,
    pFanfoldStdGerman,
    pFanfoldLglGerman,
    pB4ISO,
    pJapanesePostcard,
    p9x11,
    p10x11,
    p15x11,
    pEnvInvite,
    pLetterExtra,
    pLegalExtra,
    pTabloidExtra,
    pA4Extra,
    pLetterTransverse,
    pA4Transverse,
    pLetterExtraTransverse,
    pAPlus,
    pBPlus,
    pLetterPlus,
    pA4Plus,
    pA5Transverse,
    pB5Transverse,
    pA3Extra,
    pA5Extra,
    pB5Extra,
    pA2,
    pA3Transverse,
    pA3ExtraTransverse,
    pCustom // 66, a size of its own (the square semio page); has no entry in the table
};

inline constexpr int PaperTypeCount = int(pCustom);

// Portrait width and height in tenths of a millimetre; pCustom and unknown ordinals give A4.
[[nodiscard]] QSize PaperSize(TPaperType paper);
// The same for the orientation (landscape exchanges width and height).
[[nodiscard]] QSize PaperSize(TPaperType paper, TPrinterOrientation orientation);
// The paper type of a stored ordinal; out-of-range values give fallback.
[[nodiscard]] TPaperType PaperTypeFromOrdinal(int ordinal, TPaperType fallback = pA4);
// The table paper whose size matches (either orientation) within a millimetre; pCustom if none.
[[nodiscard]] TPaperType PaperTypeOfSize(QSize tenthsMillimetre);
// The English name shown in the paper lists ("A4", "Letter", ...).
[[nodiscard]] QString PaperTypeName(TPaperType paper);
