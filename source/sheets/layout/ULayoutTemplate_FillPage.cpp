/*
 * Turns the stored template pages of the root user into page templates of the given list. The
 * pages are first listed as records; then each is loaded in full, its page is taken out of the
 * record and wrapped in a template that takes over its title, ID, orientation and paper type.
 */
#include "source/sheets/layout/ULayoutTemplate_FillPage.h"

#include "source/sheets/layout/ULayoutTemplateDynamic.h"
#include "source/sheets/layout/ULayoutTemplates.h"

#include "platform/i18n/Gettext.h"
#include "source/db/UDB_Storage.h"
#include "source/sheets/USheetDBRecords.h"

#include <QDebug>

void FillPageLayoutTemplates(TLayoutTemplates& list, TDB_Storage& storage)
{
    TDBRecordList pages;
    storage.SemioPagesFillList(RootGuoid, QString(), pages, false, tvNotZero);
    for (auto& entry : pages) {
        auto* record = dynamic_cast<TSemioPageRecord*>(entry.Object.get());
        if (!record)
            continue;
        // A page that raises an Exception while loading is logged and passed over, so the
        // remaining pages still become templates.
        try {
            storage.SemioPagesLoadFull(*record);
        } catch (const Exception& e) {
            qWarning().noquote() << "Page template" << record->Record().ID().ToString()
                                 << "cannot be loaded:" << e.Message();
            continue;
        }
        std::shared_ptr<IStoredSemioPage> page = record->ReleasePage();
        if (!page)
            continue;
        auto t = std::make_unique<TLayoutTemplatePage>(page);
        t->SetOriginal(true);
        t->SetDisplayName(_(page->Sheet().Title()));
        t->SetID(page->Sheet().ID());
        t->SetOrientation(page->StoredOrientation());
        t->SetPaperType(page->PaperType());
        (void)list.Add(std::move(t));
    }
}
