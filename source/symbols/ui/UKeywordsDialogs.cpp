/*
 * Lets the user pick categories in the shared list dialog. The routines that take no list fetch
 * the names from the process's keyword list and pass them to their FromList counterparts; these
 * add title and header, and ShowKeywordList turns the dialog's OK into true.
 */
#include "source/symbols/ui/UKeywordsDialogs.h"

#include "source/symbols/UKeywords.h"

#include "platform/i18n/Gettext.h"
#include "platform/base/UAssert.h"

namespace {

const QString StorageName = QStringLiteral("KeyWordsList");

bool ShowKeywordList(const QString& title, const QString& header, TSelectionType selectionType,
    const QStringList& list, QString& keywords)
{
    return ShowListBoxDlg(title, header, QString(), mdOKCancel, selectionType, list, StorageName,
               keywords, QLatin1Char(','))
        == mrOk;
}

} // namespace

bool SelectKeywordFromList(TSelectionType SelectionType, const QStringList* List, QString& Keywords)
{
    OX_ASSERT(List != nullptr, return false);
    QString header;
    if (SelectionType == stAllowNew || SelectionType == stMultiAllowNew)
        header = _("Select existing keyword or type a new keyword");
    // Emptied so that nothing is preselected; SelectKeywordsFromList instead passes on the
    // caller's text as the preselection.
    Keywords.clear();
    return ShowKeywordList(_("Select Keyword"), header, SelectionType, *List, Keywords);
}

bool SelectKeyword(TSelectionType SelectionType, QString& Keywords)
{
    // The list is local, which is enough because its pointer is used only during the call below.
    const QStringList list = KeywordsWithoutSets(KeyWordsInstance().GetList(false).Names());
    return SelectKeywordFromList(SelectionType, &list, Keywords);
}

bool SelectKeywordsFromList(const QStringList* List, QString& Keywords)
{
    OX_ASSERT(List != nullptr, return false);
    return ShowKeywordList(_("Select Keywords"), QString(), stMulti, *List, Keywords);
}

bool SelectKeywords(QString& Keywords, bool blnWithoutSets)
{
    QStringList list = KeyWordsInstance().GetList(false).Names();
    if (blnWithoutSets)
        list = KeywordsWithoutSets(list);
    return SelectKeywordsFromList(&list, Keywords);
}
