#include "source/app/UParamImports.h"

#include "platform/base/UException.h"
#include "platform/i18n/Gettext.h"
#include "source/app/UHandOverQueue.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/UUtilsStrings.h"
#include "source/sheets/package/USemioExportImport.h"
#include "source/sheets/package/USheetImport.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

bool IsUserSemiosFile(const QString& fileName)
{
    return fileName.endsWith(u".OXSemios"_s, Qt::CaseInsensitive);
}

bool IsPackageName(const QString& fileName)
{
    return fileName.endsWith(u".oxzip"_s, Qt::CaseInsensitive)
        || fileName.endsWith(u".oxlt"_s, Qt::CaseInsensitive);
}

} // namespace

TParamImports::TParamImports(THandOverQueue& queue, TParamImportHooks hooks, QObject* parent)
    : QObject(parent)
    , FQueue(queue)
    , FHooks(std::move(hooks))
{
    connect(&FQueue, &THandOverQueue::FilesQueued, this, [this] { ImportPending(); });
    // Files handed over before the import existed (while the login was open) are taken as
    // soon as the event loop runs again, that is once the window that made this has shown.
    if (!FQueue.PendingFiles().isEmpty())
        QMetaObject::invokeMethod(this, &TParamImports::ImportPending, Qt::QueuedConnection);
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
        for (QStringList files = FQueue.TakeFiles(); !files.isEmpty(); files = FQueue.TakeFiles()) {
            // Names that cannot be opened one after the other are told in one message, before
            // the next file that opens: the user hears of everything in the order it came.
            QStringList unopened;
            for (const QString& file : files) {
                if (QString why = WhyNotOpened(file); !why.isEmpty()) {
                    unopened.append(std::move(why));
                    continue;
                }
                ShowUnopened(std::exchange(unopened, {}));
                ImportFile(file);
            }
            ShowUnopened(unopened);
        }
    } catch (...) {
        FImporting = false;
        throw;
    }
    FImporting = false;
}

QString TParamImports::UnopenedText(const QStringList& reasons)
{
    if (reasons.size() <= 1)
        return reasons.value(0);
    const qsizetype named = std::min<qsizetype>(reasons.size(), MaxNamedUnopened);
    QString text = Delphi::Format(
        _("Ordanix cannot open %d of the files handed to it:"), { qint64(reasons.size()) });
    for (qsizetype i = 0; i < named; ++i)
        text += u'\n' + reasons[i];
    if (reasons.size() > named)
        text += u'\n' + Delphi::Format(_("and %d more."), { qint64(reasons.size() - named) });
    return text;
}

void TParamImports::ShowUnopened(const QStringList& reasons)
{
    if (!reasons.isEmpty() && FHooks.ShowError)
        FHooks.ShowError(UnopenedText(reasons));
}

QString TParamImports::WhyNotOpened(const QString& fileName)
{
    const QFileInfo file(fileName);
    const QString name = EscapeControlCharacters(QDir::toNativeSeparators(fileName));
    if (!file.exists())
        return Delphi::Format(_("Ordanix cannot open \"%s\": there is no such file."), { name });
    if (!file.isFile())
        return Delphi::Format(
            _("Ordanix cannot open \"%s\": it is a folder, not a file."), { name });
    if (IsUserSemiosFile(fileName) || TSemioExportImport::IsFileExportImportFile(fileName))
        return {};
    // A package cut off in a download or damaged on a disk is not "another kind of file".
    if (const QString damage = TSemioExportImport::PackageDamage(fileName);
        !damage.isEmpty() && IsPackageName(fileName))
        return DamagedPackageText(fileName, damage);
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
