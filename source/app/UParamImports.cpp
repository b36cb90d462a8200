#include "source/app/UParamImports.h"

#include "platform/base/UException.h"
#include "source/app/UHandOverQueue.h"
#include "source/sheets/package/USheetImport.h"

using namespace Qt::StringLiterals;

TParamImports::TParamImports(THandOverQueue& queue, TParamImportHooks hooks, QObject* parent)
    : QObject(parent)
    , FQueue(queue)
    , FHooks(std::move(hooks))
{
    connect(&FQueue, &THandOverQueue::FilesQueued, this, [this] { ImportPending(); });
}

void TParamImports::HandleParam(const QString& param)
{
    (void)FQueue.AddParam(param);
}

void TParamImports::ImportPending()
{
    // A second start may hand files over while the chooser of an earlier file is open: they
    // wait in the queue and this loop takes them.
    if (FImporting)
        return;
    FImporting = true;
    try {
        for (QStringList files = FQueue.TakeFiles(); !files.isEmpty(); files = FQueue.TakeFiles())
            for (const QString& file : files)
                ImportFile(file);
    } catch (...) {
        FImporting = false;
        throw;
    }
    FImporting = false;
}

void TParamImports::ImportFile(const QString& fileName)
{
    try {
        if (fileName.endsWith(u".OXSemios"_s, Qt::CaseInsensitive)) {
            if (FHooks.ImportUserSemiosFile)
                FHooks.ImportUserSemiosFile(fileName);
            return;
        }
        ISheetImportChooser* chooser = FHooks.Chooser ? FHooks.Chooser() : nullptr;
        // Without a chooser nothing is imported: a file never enters the list unseen.
        if (chooser)
            (void)ImportSheets(fileName, chooser);
    } catch (const Exception& e) {
        if (FHooks.ShowError)
            FHooks.ShowError(e.Message());
    }
}
