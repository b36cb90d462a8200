#include "source/app/UParamImports.h"

#include "platform/base/UException.h"
#include "platform/i18n/Gettext.h"
#include "source/app/UHandOverQueue.h"
#include "source/foundation/UDelphi.h"
#include "source/sheets/package/USemioExportImport.h"
#include "source/sheets/package/USheetImport.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

bool IsUserSemiosFile(const QString& fileName)
{
    return fileName.endsWith(u".OXSemios"_s, Qt::CaseInsensitive);
}

} // namespace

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

QString TParamImports::WhyNotOpened(const QString& fileName)
{
    const QFileInfo file(fileName);
    const QString name = QDir::toNativeSeparators(fileName);
    if (!file.exists())
        return Delphi::Format(_("Ordanix cannot open \"%s\": there is no such file."), { name });
    if (!file.isFile())
        return Delphi::Format(
            _("Ordanix cannot open \"%s\": it is a folder, not a file."), { name });
    if (IsUserSemiosFile(fileName) || TSemioExportImport::IsFileExportImportFile(fileName))
        return {};
    return Delphi::Format(_("Ordanix cannot open \"%s\": it is neither a semiosheet package "
                            "(.oxzip), a semio page package (.oxlt) nor a user semio archive "
                            "(.OXSemios)."),
        { name });
}

void TParamImports::ImportFile(const QString& fileName)
{
    try {
        if (const QString why = WhyNotOpened(fileName); !why.isEmpty()) {
            if (FHooks.ShowError)
                FHooks.ShowError(why);
            return;
        }
        if (IsUserSemiosFile(fileName)) {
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
