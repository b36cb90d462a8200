#include "source/app/UParamImports.h"

#include "platform/base/UException.h"
#include "platform/i18n/Gettext.h"
#include "source/app/UHandOverQueue.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/UUtilsStrings.h"
#include "source/sheets/package/USemioExportImport.h"
#include "source/sheets/package/USheetImport.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <optional>
#include <utility>

#include <sys/stat.h>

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
    // Files handed over before the import existed (while the login was open) are taken as
    // soon as the event loop runs again, that is once the window that made this has shown.
    if (!FQueue.PendingFiles().isEmpty())
        QMetaObject::invokeMethod(this, &TParamImports::ImportPending, Qt::QueuedConnection);
}

TParamImports::THold::THold(TParamImports& imports)
    : FImports(imports)
{
    ++FImports.FHolds;
}

TParamImports::THold::~THold()
{
    if (--FImports.FHolds == 0 && !FImports.FQueue.PendingFiles().isEmpty())
        QMetaObject::invokeMethod(&FImports, &TParamImports::ImportPending, Qt::QueuedConnection);
}

void TParamImports::HandleParam(const QString& param)
{
    (void)FQueue.AddParam(param);
}

void TParamImports::ImportPending()
{
    // A second start may hand files over while the chooser of an earlier file is open: they
    // wait in the queue and this loop takes them.
    if (FImporting || FHolds > 0)
        return;
    FImporting = true;
    try {
        for (QStringList files = FQueue.TakeFiles(); !files.isEmpty(); files = FQueue.TakeFiles()) {
            // Names that cannot be opened one after the other are told in one message, before
            // the next file that opens: the user hears of everything in the order it came.
            QList<TUnopened> unopened;
            for (const QString& file : files) {
                if (std::optional<TUnopened> why = Unopened(file)) {
                    unopened.append(std::move(*why));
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

QString TParamImports::UnopenedText(const QList<TUnopened>& files)
{
    if (files.isEmpty())
        return {};
    if (files.size() == 1)
        return Sentence(files.front());
    // The heading says "cannot open" once; each line names a file and its reason.
    const qsizetype named = std::min<qsizetype>(files.size(), MaxNamedUnopened);
    QString text = Delphi::Format(
        _("Ordanix cannot open %d of the files handed to it:"), { qint64(files.size()) });
    for (qsizetype i = 0; i < named; ++i)
        text += u'\n' + Line(files[i]);
    if (files.size() > named)
        text += u'\n' + Delphi::Format(_("and %d more."), { qint64(files.size() - named) });
    return text;
}

void TParamImports::ShowUnopened(const QList<TUnopened>& files)
{
    if (!files.isEmpty() && FHooks.ShowError)
        FHooks.ShowError(UnopenedText(files));
}

QString TParamImports::Sentence(const TUnopened& file)
{
    if (file.DamagedPackage)
        return DamagedPackageText(file.FileName, file.Reason);
    return Delphi::Format(_("Ordanix cannot open \"%s\": %s."), { ShownName(file), file.Reason });
}

QString TParamImports::Line(const TUnopened& file)
{
    return Delphi::Format(
        file.DamagedPackage ? _("\"%s\": the package is damaged: %s.") : _("\"%s\": %s."),
        { ShownName(file), file.Reason });
}

QString TParamImports::ShownName(const TUnopened& file)
{
    return EscapeControlCharacters(QDir::toNativeSeparators(file.FileName));
}

std::optional<TParamImports::TUnopened> TParamImports::Unopened(const QString& fileName)
{
    const QByteArray native = QFile::encodeName(fileName);
    struct stat info
    {
    };
    if (::stat(native.constData(), &info) != 0)
        return TUnopened { fileName, _("there is no such file"), false };
    if (S_ISDIR(info.st_mode))
        return TUnopened { fileName, _("it is a folder, not a file"), false };
    if (S_ISFIFO(info.st_mode))
        return TUnopened { fileName, _("it is a named pipe (FIFO), not a file"), false };
    if (S_ISSOCK(info.st_mode))
        return TUnopened { fileName, _("it is a socket, not a file"), false };
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        return TUnopened { fileName, _("it is a device, not a file"), false };
    if (!S_ISREG(info.st_mode))
        return TUnopened { fileName, _("it is not a file"), false };
    if (IsUserSemiosFile(fileName))
        return std::nullopt;
    // A package cut off in a download or damaged on a disk is not "another kind of file".
    const TSheetPackageProblem problem = SheetPackageProblem(fileName);
    switch (problem.Kind) {
    case TSheetPackageProblem::None:
        return std::nullopt;
    case TSheetPackageProblem::Damaged:
        return TUnopened { fileName, problem.Damage, true };
    case TSheetPackageProblem::OtherKind:
        break;
    }
    return TUnopened { fileName,
        _("it is neither a semiosheet package (.oxzip), a semio page package (.oxlt) nor a user "
          "semio archive (.OXSemios)"),
        false };
}

QString TParamImports::WhyNotOpened(const QString& fileName)
{
    const std::optional<TUnopened> file = Unopened(fileName);
    return file ? Sentence(*file) : QString();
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
