/*
 * Holds the behaviour sheets have in common: loading on first use, change tracking, text and file
 * storage, permission to save, printing and previews. Light sheets carry a few list fields;
 * accessors for the rest call CheckFullLoad, which fetches the record through the store. The
 * store, dialogs, user queries and packing are reached through the single SheetServices object,
 * whose hooks may be unset and are tested before use. A write batch remembers sheet fields ahead
 * of each write and puts them back unless Commit was reached.
 */
#include "source/sheets/USheetList.h"

#include "platform/i18n/Gettext.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/UGuoidFactory.h"
#include "platform/base/UException.h"
#include "platform/files/SafeFile.h"
#include "source/foundation/UTextFiles.h"
#include "source/foundation/UUtils.h"
#include "source/foundation/UUtilsStrings.h"
#include "platform/print/PageDocument.h"
#include "platform/print/PageOutput.h"
#include "platform/print/PrinterSettings.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>

namespace {

// Counted in UTF-16 units. The setters cut longer text silently instead of raising an error.
constexpr int TagsMax = 120;
constexpr int WindowsLoginUserMax = 80;

// Indexed by the numeric value of TInsertAction, so the order must follow the enum and
// InsertActionMax must be the last index.
const char* const InsertActionNames[] = { "iaInsert", "iaOverwrite", "iaFillTopLeft",
    "iaFillTopRight", "iaFillBottomLeft", "iaFillBottomRight", "iaFillLeftTop", "iaFillLeftBottom",
    "iaFillRightTop", "iaFillRightBottom" };

} // namespace

// ------------------------------------------------------------------------------- save inks

QString SaveInksToStr(TSaveInks inks)
{
    // The names come out in a fixed order, and an empty set gives an empty string, which
    // StrToSaveInks reads back as an empty set.
    QStringList names;
    if (inks.Contains(siBlackWhiteNegative))
        names.append(QStringLiteral("BlackWhiteNegative"));
    if (inks.Contains(siGreyscale))
        names.append(QStringLiteral("Greyscale"));
    return names.join(u',');
}

TSaveInks StrToSaveInks(const QString& text)
{
    TSaveInks result;
    // Needed before the split: QString::split turns "" into one empty piece, which the loop would
    // count as BlackWhiteNegative.
    if (text.isEmpty())
        return result;
    const QStringList pieces = text.split(u',');
    for (const QString& piece : pieces) {
        // The match is exact, and every other piece counts as the negative ink: "Greyscale,Other"
        // yields both inks.
        if (piece == u"Greyscale")
            result.Include(siGreyscale);
        else
            result.Include(siBlackWhiteNegative);
    }
    return result;
}

QString InsertActionName(TInsertAction action)
{
    const int i = int(action);
    // Guards the array access; a value outside the enum gives a null string.
    if (i < 0 || i > InsertActionMax)
        return QString();
    return QString::fromLatin1(InsertActionNames[i]);
}

// ------------------------------------------------------------------------------------ tags

QStringList SplitTags(const QString& text)
{
    QStringList tags = SplitToArrayOfString(text, u';');
    // There is at least one entry in the result, so a sheet without tags still counts as having
    // the empty tag and can be listed under it.
    if (tags.isEmpty())
        tags.append(QString());
    return tags;
}

void ConvertNoTagText(QString& tags, bool toDisplay)
{
    QStringList pieces = SplitToArrayOfString(tags, u';');
    if (pieces.isEmpty())
        return;
    // The marker is translated, so converting back works only with the language that was active
    // when the text was made for display.
    const QString noTag = _("<no tag>");
    const QString search = toDisplay ? QString() : noTag;
    const QString replacement = toDisplay ? noTag : QString();
    // Whole pieces are compared, never parts of one. For display the pieces "a" and "" become "a"
    // and "<no tag>"; the other direction reverses this.
    for (QString& piece : pieces)
        if (piece == search)
            piece = replacement;
    tags = JoinArrayOfString(pieces, u";");
}

// -------------------------------------------------------------------------------- services

TSheetServices& SheetServices()
{
    // Built on the first call and shared from then on, so a hook set through the returned
    // reference is seen by all callers.
    static TSheetServices services;
    return services;
}

bool IsSameFile(const QString& a, const QString& b)
{
    // Sheets without a file have an empty location; two of them must not pass for the same file.
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QFileInfo first(a);
    const QFileInfo second(b);
    if (first.absoluteFilePath() == second.absoluteFilePath())
        return true;
    // Resolves symbolic links, so two paths to one file match. It is empty for a file that does
    // not exist, hence the check: otherwise two different missing files would compare equal.
    const QString canonical = first.canonicalFilePath();
    return !canonical.isEmpty() && canonical == second.canonicalFilePath();
}

TSheetBase* SheetKeptIn(
    const QList<TSheetBase*>& sheets, const QString& fileName, const TSheetBase* except)
{
    // Null entries are skipped, the first match wins, and a null except leaves no sheet out.
    for (TSheetBase* sheet : sheets)
        if (sheet && sheet != except && IsSameFile(sheet->FileSystemLocation(), fileName))
            return sheet;
    return nullptr;
}

ISheetStore& GetSheetStore()
{
    ISheetStore* store = SheetServices().Store;
    if (!store)
        throw Exception(QStringLiteral("No sheet store is set"));
    return *store;
}

// ------------------------------------------------------------------------------ TSheetBase

TSheetBase::TSheetBase()
{
    // No printer is asked here: a new sheet starts in portrait, and the print preview hands
    // the printer's orientation back to the sheet.
    const TScopeGuardRef mask = CreateChangeExceptionMask();
    (void)mask;
}

TSheetBase::~TSheetBase() = default;

void TSheetBase::SetStoredTitle(const QString& value)
{
    // SetTitle would turn blank text into a single space. A blank stored title is kept as an empty
    // one instead, and marks a change only if there was a title before.
    if (!Delphi::Trim(value).isEmpty()) {
        SetTitle(value);
        return;
    }
    if (FTitle.isEmpty())
        return;
    FTitle.clear();
    SetChanged(true);
}

QString SheetTitleWithSuffix(const QString& title, const QString& suffix)
{
    const qsizetype room = SheetTitleMaxLength - suffix.size();
    if (title.size() <= room)
        return title + suffix;
    // With a limit of 10, "Long title" and the suffix " 2" leave room for 8, giving "Long tit 2".
    // If the suffix alone exceeds the limit, room is negative, the cut becomes 0 and just the
    // suffix is returned uncut.
    qsizetype cut = std::max<qsizetype>(room, 0);
    // A character outside the basic plane is never cut in half.
    if (cut > 0 && title[cut - 1].isHighSurrogate())
        --cut;
    return title.left(cut).trimmed() + suffix;
}

void TSheetBase::SetTitle(const QString& value)
{
    // Trimming and the substitute space come before the comparison, so setting " A " on a sheet
    // titled "A" is no change.
    QString title = Delphi::Trim(value);
    if (title.isEmpty())
        title = QStringLiteral(" ");
    if (title == FTitle)
        return;
    FTitle = title;
    SetChanged(true);
}

void TSheetBase::SetChanged(bool value)
{
    if (FChanged == value)
        return;
    FChanged = value;
    // While FUpdated is not zero the flag still changes but the notification is held back. Setting
    // the value it already has notifies nobody.
    if (FUpdated == 0)
        DoChanged();
}

void TSheetBase::SetWindowsLoginUser(const QString& value)
{
    // Unlike SetTags this leaves the changed flag alone, so a new login name by itself does not
    // make the sheet count as changed.
    FWindowsLoginUser = value.left(WindowsLoginUserMax);
}

void TSheetBase::SetTags(const QString& value)
{
    // Cut before comparing; otherwise setting the same overlong text again would mark a change
    // each time.
    const QString tags = value.left(TagsMax);
    if (tags == FTags)
        return;
    FTags = tags;
    SetChanged(true);
}

TPrinterOrientation TSheetBase::GetOrientation()
{
    // May read from the store, and so may throw, on a light sheet. The other accessors that begin
    // with CheckFullLoad behave the same way.
    CheckFullLoad();
    return FOrientation;
}

void TSheetBase::SetOrientation(TPrinterOrientation value)
{
    // Setters load first too: a later load could overwrite the new value, and the comparison needs
    // the stored one.
    CheckFullLoad();
    if (value == FOrientation)
        return;
    FOrientation = value;
    SetChanged(true);
}

QString TSheetBase::GetCustomCopyright()
{
    CheckFullLoad();
    return FCustomCopyright;
}

void TSheetBase::SetCustomCopyright(const QString& value)
{
    CheckFullLoad();
    if (value == FCustomCopyright)
        return;
    FCustomCopyright = value;
    SetChanged(true);
}

TSaveInks TSheetBase::SaveInks()
{
    CheckFullLoad();
    return FSaveInks;
}

void TSheetBase::SetSaveInks(TSaveInks value)
{
    CheckFullLoad();
    if (value == FSaveInks)
        return;
    FSaveInks = value;
    SetChanged(true);
}

void TSheetBase::SilentSetSaveInks(TSaveInks value)
{
    CheckFullLoad();
    // Leaves the changed flag untouched, which is the difference from SetSaveInks.
    FSaveInks = value;
}

QString TSheetBase::OXWTags()
{
    CheckFullLoad();
    return FOXWTags;
}

void TSheetBase::SetOXWTags(const QString& value)
{
    CheckFullLoad();
    if (value == FOXWTags)
        return;
    FOXWTags = value;
    SetChanged(true);
}

QString TSheetBase::OXWDescription()
{
    CheckFullLoad();
    return FOXWDescription;
}

void TSheetBase::SetOXWDescription(const QString& value)
{
    CheckFullLoad();
    if (value == FOXWDescription)
        return;
    FOXWDescription = value;
    SetChanged(true);
}

int TSheetBase::OXWUploadDate()
{
    CheckFullLoad();
    return FOXWUploadDate;
}

void TSheetBase::SetOXWUploadDate(int value)
{
    CheckFullLoad();
    if (value == FOXWUploadDate)
        return;
    FOXWUploadDate = value;
    SetChanged(true);
}

const QImage& TSheetBase::PreviewPng()
{
    CheckFullLoad();
    return FPreviewPng;
}

void TSheetBase::SetPreviewPng(const QImage& image)
{
    CheckFullLoad();
    // A new preview does not mark the sheet changed, so rendering one causes no unsaved state.
    FPreviewPng = image;
}

void TSheetBase::DoChanged()
{
    if (SheetServices().RepaintSheetList)
        SheetServices().RepaintSheetList();
}

void TSheetBase::CheckFullLoad()
{
    if (FullLoad())
        return;
    if (Version() < 0) {
        // Never stored (or kept in a file): there is nothing to load.
        SetFullLoad(true);
        return;
    }
    // Reached only with a version of zero or above, so the exception for an unset store cannot hit
    // a new or file-only sheet here.
    CheckFullLoad(GetSheetStore());
}

void TSheetBase::CheckFullLoad(ISheetStore& store)
{
    if (FullLoad())
        return;
    // Set before loading because LoadFull may use accessors that call CheckFullLoad themselves;
    // with the flag still false they would start the load again without end.
    SetFullLoad(true);
    try {
        store.LoadFull(*this);
    } catch (...) {
        // After a failed load the sheet is light again, so the next access retries instead of
        // showing empty fields as if they were the content.
        SetFullLoad(false);
        throw;
    }
}

void TSheetBase::Reload()
{
    // Cleared first, so that the hook and the closing form meet a sheet without unsaved changes.
    // The full-load state is reset last, after the form is gone, so that fields read while it
    // closes do not start a load.
    SetChanged(false);
    if (SheetServices().PostOpenSheet)
        SheetServices().PostOpenSheet(*this);
    if (FForm)
        FForm->CloseForm();
    ResetFullLoad();
}

void TSheetBase::SaveToStream(QIODevice& stream)
{
    const QByteArray bytes = SaveToBytes();
    // A partial write counts as a failure, as does the -1 that QIODevice returns on error.
    if (stream.write(bytes) != bytes.size())
        throw EFileError(QStringLiteral("Could not write the sheet: ") + stream.errorString());
}

void TSheetBase::SaveToText(QString& text)
{
    QStringList lines;
    SaveToStrings(lines);
    text = JoinTextLines(lines);
}

QByteArray TSheetBase::SaveToBytes()
{
    QString text;
    SaveToText(text);
    // The byte order mark written here lets LoadFromBytes recognise the encoding; text without a
    // mark is decoded there as ANSI.
    return EncodeTextBytes(text, TTextEncoding::Utf16LeBom);
}

void TSheetBase::LoadFromStream(QIODevice& stream)
{
    LoadFromBytes(stream.readAll());
}

void TSheetBase::LoadFromBytes(const QByteArray& bytes)
{
    const QString text = DecodeTextBytes(bytes, TNoBomEncoding::Ansi);
    // The views point into text, so they are valid only during this call. An override of
    // LoadFromLines must copy what it wants to keep.
    LoadFromLines(SplitTextLineViews(text));
}

void TSheetBase::LoadFromLines(std::span<const QStringView> lines)
{
    QStringList list;
    list.reserve(qsizetype(lines.size()));
    for (const QStringView line : lines)
        list.append(line.toString());
    LoadFromStrings(list);
}

bool TSheetBase::IsAllowedToSave(bool blnIgnoreOwner) const
{
    // The tests run from widest to narrowest: owner ignored or sheet new, then administrator, then
    // owner, then Windows login. Without a LoggedinUserID hook, a stored sheet is refused to
    // anyone not already let through.
    if (blnIgnoreOwner || Version() == DBVersionNew)
        return true;
    const TSheetServices& services = SheetServices();
    if (services.IsLoggedinUserAdministrator && services.IsLoggedinUserAdministrator())
        return true;
    if (!services.LoggedinUserID || USERID() != services.LoggedinUserID())
        return false;
    // When this hook is set it alone decides about the login name, and the comparison below is not
    // used.
    if (services.AllowWindowsLoginUser)
        return services.AllowWindowsLoginUser(FWindowsLoginUser);
    // A sheet without a login name is open to any Windows user of the owning account. Otherwise
    // case is ignored, so "ANNA" matches "anna".
    return FWindowsLoginUser.isEmpty()
        || FWindowsLoginUser.compare(GetWindowsUserName(), Qt::CaseInsensitive) == 0;
}

void TSheetBase::RaiseEmptyFileSystemLocationException() const
{
    throw Exception(_("Select file location for sheet and try again to save."));
}

bool TSheetBase::SaveToFileLocation()
{
    if (FFileSystemLocation.isEmpty())
        RaiseEmptyFileSystemLocationException();
    if (!SheetServices().PackSheet)
        return false;
    // Packed before any file is touched: an empty package returns false with both the sheet file
    // and its backup as they were.
    const QByteArray package = SheetServices().PackSheet(*this);
    if (package.isEmpty())
        return false;
    // The old file is copied to the backup, not moved: until the new file is completely
    // written the sheet stays where it was. The copy takes the backup's name in one step, so
    // that the old backup stays until the new one is whole: a kill at any moment leaves one.
    const QFileInfo info(FFileSystemLocation);
    if (info.exists()) {
        // completeBaseName drops only the last extension, so "plan.v2.ext" is backed up as
        // "plan.v2.bak" in the same folder.
        const QString backup
            = info.path() + u'/' + info.completeBaseName() + QStringLiteral(".bak");
        // CopyFileSafely answers with the reason for a failure, empty on success. Throwing here
        // keeps the sheet file from being replaced without a backup.
        if (const QString reason = CopyFileSafely(FFileSystemLocation, backup); !reason.isEmpty())
            throw EFileError(Delphi::Format(
                _("Could not write the backup file \"%s\": %s The sheet file was not changed."),
                { backup, reason }));
    }
    WriteFileAtomically(FFileSystemLocation, package);
    return QFile::exists(FFileSystemLocation);
}

void TSheetBase::AssignTo(TPersistent& dest) const
{
    TDBOwnedObject::AssignTo(dest);
    auto* d = dynamic_cast<TSheetBase*>(&dest);
    if (!d)
        return;
    // The fields are copied directly, since the setters would load the target and mark it changed.
    // The full-load flag goes along, so a copy of a light sheet is light too. The preview picture
    // and the form are not copied.
    d->FFullLoad = FFullLoad;
    d->FTitle = FTitle;
    d->FCustomCopyright = FCustomCopyright;
    d->FOrientation = FOrientation;
    d->FSaveInks = FSaveInks;
    d->FWindowsLoginUser = FWindowsLoginUser;
    d->FTags = FTags;
    d->FFileSystemLocation = FFileSystemLocation;
    d->FOXWTags = FOXWTags;
    d->FOXWDescription = FOXWDescription;
    d->FOXWUploadDate = FOXWUploadDate;
    d->FChanged = FChanged;
}

// ------------------------------------------------------------------------------ TSheetList

void TSheetList::GetTags(QStringList& aTags) const
{
    for (TSheetBase* sheet : *this) {
        if (!sheet)
            continue;
        // Tags are added to what aTags already holds, in order of first appearance and without
        // duplicates; the caller clears the list if it wants a fresh one.
        const QStringList tags = SplitTags(sheet->Tags());
        for (const QString& tag : tags)
            if (!aTags.contains(tag))
                aTags.append(tag);
    }
}

QString TSheetList::GetTitles() const
{
    QStringList titles;
    for (TSheetBase* sheet : *this)
        if (sheet)
            titles.append(sheet->Title());
    return titles.join(QStringLiteral(", "));
}

// ---- output ------------------------------------------------------------------------------

void TSheetBase::Print(TPageDocument&, bool)
{ }

void TSheetBase::DoReprint(TPageDocument& preview)
{
    // The old pages must go first, or the reprint would be added behind them.
    preview.Clear();
    Print(preview, false);
}

void TSheetBase::SetPrintPaper(TPageDocument& document)
{
    // The paper type is the printer's, while the orientation belongs to the sheet.
    document.SetPaperType(PrinterSettingsInstance().PaperType());
    document.SetOrientation(GetOrientation());
}

std::unique_ptr<TPageDocument> TSheetBase::CreatePrintDocument(bool forPreview)
{
    CheckFullLoad();
    auto document = std::make_unique<TPageDocument>();
    // Paper and orientation are set before Print so that the sheet is laid out for them.
    SetPrintPaper(*document);
    document->SetTitle(QStringLiteral("Ordanix - ") + Title());
    Print(*document, forPreview);
    return document;
}

void TSheetBase::CreatePDF(const QString& strFileName)
{
    const std::unique_ptr<TPageDocument> document = CreatePrintDocument(false);
    SaveAsPDF(*document, strFileName);
}

void TSheetBase::PrintPreview()
{
    CheckFullLoad();
    if (const auto& show = SheetServices().ShowPrintPreview) {
        // The orientation travels through the shared printer settings: the sheet's goes in, and
        // what is set there when the hook returns comes back. SetOrientation marks the sheet
        // changed only if it differs.
        PrinterSettingsInstance().SetOrientation(GetOrientation());
        show(*this);
        SetOrientation(PrinterSettingsInstance().Orientation());
    }
}

void TSheetBase::SaveSheetAsFile()
{
    CheckFullLoad();
    if (const auto& save = SheetServices().SaveSheetAsFile)
        save(*this);
}

void TSheetBase::SaveSheetAsPDF()
{
    CheckFullLoad();
    if (const auto& save = SheetServices().SaveSheetAsPDF)
        save(*this);
}

void TSheetBase::CreatePreviewBitmap()
{
    const std::unique_ptr<TPageDocument> document = CreatePrintDocument(true);
    // The picture has the shape of the first page as it was printed: a layout prints on its own
    // paper, whatever the sheet's orientation says.
    bool landscape = GetOrientation() == poLandscape;
    // Without pages the sheet's own orientation stands and the picture stays plain white. With
    // paper 297 wide and 210 high the picture is 280 x 200; square paper counts as portrait.
    if (document->PageCount() > 0) {
        const QSize paper = document->PagePaperSize(0);
        landscape = paper.width() > paper.height();
    }
    QImage picture(landscape ? 280 : 200, landscape ? 200 : 280, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    if (document->PageCount() > 0) {
        // The painter lives in this block so that it has finished before the picture is handed to
        // SetPreviewPng.
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        document->PaintPage(0, painter, QRectF(0, 0, picture.width(), picture.height()));
    }
    SetPreviewPng(picture);
}

// ---- TSheetWriteBatch

TSheetWriteBatch::TSheetWriteBatch()
{
    // With no store FWrites stays null, and the batch then records nothing and undoes nothing.
    if (ISheetStore* store = SheetServices().Store)
        FWrites = store->BeginWrites();
}

TSheetWriteBatch::~TSheetWriteBatch()
{
    if (FCommitted || !FWrites)
        return;
    FWrites.reset(); // undoes the stored writes first
    // Last written first, so a sheet written twice ends as it was before the first write.
    for (auto it = FBefore.rbegin(); it != FBefore.rend(); ++it) {
        TSheetBase& sheet = *it->Sheet;
        sheet.SetVersion(it->Version);
        sheet.SetUSERID(it->Owner);
        sheet.SetWindowsLoginUser(it->WindowsLoginUser);
        sheet.SetTags(it->Tags);
        sheet.SetModifyDate(it->ModifyDate);
        // Comes last because SetTags may itself mark the sheet changed.
        sheet.SetChanged(it->Changed);
    }
}

void TSheetWriteBatch::Write(TSheetBase& sheet, const std::function<void(TSheetBase&)>& change)
{
    sheet.CheckFullLoad();
    // Recorded before the change, so a write that throws is also undone. The entry holds a
    // pointer, so the sheet must outlive the batch. Only these fields are restored; anything else
    // that change alters stays altered.
    if (FWrites)
        FBefore.push_back({ &sheet, sheet.Version(), sheet.Changed(), sheet.USERID(),
            sheet.WindowsLoginUser(), sheet.Tags(), sheet.ModifyDate() });
    change(sheet);
    sheet.Save(true);
}

void TSheetWriteBatch::Commit()
{
    if (FWrites)
        FWrites->Commit();
    // Set only once the store's commit has returned. If that throws, the destructor still puts the
    // sheets back.
    FCommitted = true;
}

void StoreNewSheet(
    TSheetBase& sheet, const TGuoidString& owner, const QString& windowsLoginUser, bool database)
{
    // Made in full: nothing of it is to be read from the database.
    sheet.SetFullLoad(true);
    sheet.SetID(TGuoidFactory::NewGuoidString());
    sheet.SetWindowsLoginUser(windowsLoginUser);
    sheet.SetVersion(database ? DBVersionNew : DBVersionFileOnly);
    sheet.SetUSERID(owner);
    // Rendering needs no store here, because the full-load flag was set at the start. It precedes
    // the save so that the preview exists by then.
    sheet.CreatePreviewBitmap();
    if (database)
        sheet.Save(false);
    else
        sheet.SetChanged(true);
}
