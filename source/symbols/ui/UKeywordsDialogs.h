#pragma once

// Choosing categories in the program's list dialog (OK and Cancel, "," between names, window
// state kept under "KeyWordsList"). Each routine returns true on OK and gives the chosen
// display names as one comma-separated text.

#include "source/foundation/ui/UUtilsForms.h"

#include <QString>
#include <QStringList>

// One or several names from List. With stAllowNew or stMultiAllowNew the user may also type a
// new name. Keywords starts empty. List must be given.
bool SelectKeywordFromList(
    TSelectionType SelectionType, const QStringList* List, QString& Keywords);
// The same over the categories that are not hidden, without symbol-set and group names.
bool SelectKeyword(TSelectionType SelectionType, QString& Keywords);
// Several names from List; Keywords is the preselection. List must be given.
bool SelectKeywordsFromList(const QStringList* List, QString& Keywords);
// The same over the categories that are not hidden; without the set and group names when
// blnWithoutSets.
bool SelectKeywords(QString& Keywords, bool blnWithoutSets);
