/*
 * Takes an undo step only after the subject's type, both callbacks and the record id check out.
 */
#include "source/creator/USemioCreatorUndo.h"

void TSnapshotRequests::ObserverUpdate(ISubject& subject)
{
    auto* request = dynamic_cast<ISubjectAddSnapshot*>(&subject);
    if (!request || !RecordID || !TakeSnapshot)
        return;
    const std::optional<TGuoidString> id = RecordID();
    if (id && request->GetSheetID() == *id)
        TakeSnapshot();
}
