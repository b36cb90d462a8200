#pragma once

// Language codes of the translation catalogues ("nl", "pt_BR") as names a user can read, the
// languages the program's own texts are translated into, and which languages are written
// right to left.

#include <QString>
#include <QStringList>

// The English name of a code: the table entry for the code (any letter case), else for a code
// of exactly five characters the entry of its first two; "" otherwise. "pt_BR" "Brazilian
// Portuguese", "es_MX" "Spanish", "cu" and "x" "".
[[nodiscard]] QString LanguageCodeToName(const QString& code);

// Codes: every language the "default" catalogues exist for (cut to two letters when
// TwoLetterCodes; duplicates stay); Names: for each code its name translated in the
// "languages" domain. Both lists are cleared first.
void FillTranslationLanguages(QStringList& names, QStringList& codes, bool twoLetterCodes);

// True for exactly "he", "ur" and "ar", or for any code while right-to-left is forced.
[[nodiscard]] bool IsRightToLeftLanguage(const QString& code);

// The program-wide switch that runs the whole program right to left whatever the language
// (the setting ForceBiDiRightToLeft, switch "bidiforcertol"); set once at start-up.
void SetForceBiDiRightToLeft(bool force);
[[nodiscard]] bool ForceBiDiRightToLeft();

// Runs the whole application right to left when the language is (IsRightToLeftLanguage),
// left to right otherwise. True when the direction changed, so that open windows can be
// mirrored again (ApplyBiDiMode).
bool ApplyLanguageDirection(const QString& code);
