/*
 * Moves the content of one page between memory, its text form, the sheet store, an open editor,
 * printed documents and picture files. While an editor is open it holds the newest state, so the
 * methods that save, copy, write out or print call FlushEditor before they read the fields, and
 * CheckFullLoad brings in a record that was read only in part. The drawing is held either as plain
 * text or as text with separate picture blocks, and ExpandPageMem turns the second form into the
 * first before it leaves the page. TEditorFlushed suspends the flushing, and snapshots reuse the
 * text form.
 */
#include "source/creator/USemioPage.h"

#include "platform/base/UException.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/i18n/Gettext.h"
#include "platform/print/PageDocument.h"
#include "platform/print/PageOutput.h"
#include "platform/print/PrinterSettings.h"
#include "source/creator/UDrawObjStore.h"
#include "source/creator/UPictureBlockCache.h"
#include "source/creator/USemioPageHelper.h"
#include "source/foundation/UBase64.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/UGuoidFactory.h"
#include "source/foundation/UTempActions.h"
#include "source/foundation/UTextFiles.h"
#include "source/foundation/UUtils.h"
#include "source/foundation/UUtilsStrings.h"
#include "source/foundation/graphics/UBitmap32Utils.h"
#include "source/symbols/UKeywords.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPainter>
#include <QScopeGuard>

#include <array>
#include <optional>
#include <string_view>

using namespace Qt::StringLiterals;

namespace {

// The keys of the text form in the order they are written and matched.
enum TPageKey
{
    // The title comes first so that warnings raised by later lines, such as a bad paper type or a
    // damaged drawing, can name the page by the title just read.
    pkPageTitle,
    pkCustomCopyright,
    pkTemplateVersion,
    pkOrientation,
    pkPaperType,
    pkTags,
    pkOXWTags,
    pkOXWDescription,
    pkOXWUploadDate,
    pkID,
    pkUserID,
    pkPageInfo,
    pkPrintPNG,
    pkPageReady,
    // Serves both as the number of keys and as the answer of KeyOf for a line that begins with
    // none of them.
    pkCount
};

// Indexed by TPageKey, so both lists must keep the same order and length. An entry left out would
// become an empty prefix, which every line begins with, and KeyOf would return it for lines it
// does not know.
constexpr std::array<QLatin1StringView, pkCount> PageKeys { "PageTitle="_L1, "CustomCopyright="_L1,
    "TemplateVersion="_L1, "Orientation="_L1, "PaperType="_L1, "Tags="_L1, "OXWTags="_L1,
    "OXWDescription="_L1, "OXWUploadDate="_L1, "ID="_L1, "USERID="_L1, "PageInfo="_L1,
    "PrintPNG="_L1, "PAGEREADY=TRUE"_L1 };

// The preview picture of the sheet list fits into this square.
constexpr int PreviewSide = 280;

// One line of the text form holds no line break.
QString LineValue(const QString& text)
{
    // Text without breaks is returned as it is, so the usual case shares the string's data and
    // copies nothing.
    if (!text.contains(u'\r') && !text.contains(u'\n'))
        return text;
    // Each break character becomes its own blank, so "a\r\nb" turns into "a  b" with two blanks. A
    // break left in would end the line early, and the rest would be read as a line of its own.
    QString result = text;
    result.replace(u'\r', u' ');
    result.replace(u'\n', u' ');
    return result;
}

int ReadInt(QStringView value, int defaultValue)
{
    // Blanks around the number are tolerated; text that is no number yields defaultValue instead
    // of an exception, so a bad line cannot stop the reading of a page.
    return Delphi::StrToIntDef(Delphi::Trim(value), defaultValue);
}

// The key the line begins with; pkCount for none.
TPageKey KeyOf(const QString& line)
{
    // Only the beginning of the line counts, so "OXWTags=x" is not mistaken for "Tags=". No key is
    // a prefix of another, so at most one can match.
    for (int k = 0; k < pkCount; ++k)
        if (line.startsWith(PageKeys[std::size_t(k)]))
            return TPageKey(k);
    return pkCount;
}

// The bytes of a "PageInfo=" value: empty when the value is empty; std::nullopt when it is
// damaged (a character outside the codec's alphabet, or bytes that are no drawing).
std::optional<QByteArray> DecodePageInfo(QStringView value)
{
    // The characters are checked before decoding, so that a foreign character is reported as
    // damage and not handed to the decoder.
    const QByteArray text = value.toLatin1();
    static const QByteArrayView alphabet(SixBitAlphabet, 64);
    for (const char c : text)
        if (!alphabet.contains(c))
            return std::nullopt;
    QByteArray bytes = DecodeSixBitText(text);
    if (bytes.isEmpty())
        return bytes;
    // A drawing begins with the header line of its first object.
    TStoreLineReader lines(bytes);
    QByteArrayView line;
    while (lines.ReadLine(line)) {
        if (line.trimmed().isEmpty())
            continue;
        // Blank lines ahead of the header are skipped, and the first other line decides: "[A]"
        // passes, while "[]" fails because a header needs at least one character between its
        // brackets.
        if (line.size() >= 3 && line.front() == '[' && line.back() == ']')
            return bytes;
        break;
    }
    return std::nullopt;
}

bool IsTablePaper(int paperType)
{
    // pCustom is the upper end of the accepted range and belongs to it; callers that need a real
    // paper size must rule it out themselves.
    return paperType >= 0 && paperType <= int(pCustom);
}

} // namespace

// ---- services -----------------------------------------------------------------------------

TSemioPageServices& SemioPageServices()
{
    // Created on the first call and shared by the whole program. The functions in it are empty
    // until someone installs them, so callers test each one before calling it.
    static TSemioPageServices services;
    return services;
}

TSemioPageFactory SemioPageFactory()
{
    return [] { return std::unique_ptr<IStoredSemioPage>(std::make_unique<TSemioPage>()); };
}

// ---- TSemioPage ---------------------------------------------------------------------------

TSemioPage::TSemioPage()
{
    // A new page holds everything it has; a page a list reads is made light by the list.
    SetFullLoad(true);
}

TSemioPage::~TSemioPage()
{
    // The form has to let go of the page before the pointer to it is dropped; afterwards Editor()
    // finds nothing and no flush can reach the window.
    if (ISheetForm* form = Form()) {
        // The editor must not write its objects back into a dying page.
        form->DetachSheet();
        SetForm(nullptr);
    }
}

QString TSemioPage::GetTableName() const
{
    return u"SEMIOPAGES_"_s;
}

ISemioPageEditor* TSemioPage::Editor() const
{
    // Gives nullptr both when no form is open and when the open form is not a page editor, so one
    // test at the caller covers both cases.
    return dynamic_cast<ISemioPageEditor*>(Form());
}

void TSemioPage::FlushEditor(bool includePreview)
{
    // A counter and not a flag, so guards may be nested: with two alive the first to end leaves it
    // at 1, and flushing resumes only when the second brings it to 0.
    if (FFlushSuppressed > 0)
        return;
    if (ISemioPageEditor* editor = Editor())
        editor->SaveToPage(*this, includePreview);
}

TEditorFlushed::TEditorFlushed(TSemioPage& page)
    : FPage(page)
{
    ++FPage.FFlushSuppressed;
}

TEditorFlushed::~TEditorFlushed()
{
    --FPage.FFlushSuppressed;
}

void TSemioPage::SetPaperType(int value)
{
    // Runs before the comparison below, which therefore sees the corrected value: -1 on a page
    // that already has the default paper adds a warning but does not mark the page changed.
    if (!IsTablePaper(value)) {
        FReadWarnings.append(Delphi::Format(
            _("The page \"%s\" names the unknown paper type %d; it is printed on A4."),
            { Title(), value }));
        value = SemioPageDefaultPaperType;
    }
    if (value == FPaperType)
        return;
    FPaperType = value;
    SetChanged(true);
}

void TSemioPage::SetTemplateVersion(int value)
{
    if (value == FTemplateVersion)
        return;
    FTemplateVersion = value;
    SetChanged(true);
}

void TSemioPage::SetOrientation(TPrinterOrientation value)
{
    if (value == FOrientation)
        return;
    FOrientation = value;
    SetChanged(true);
}

QByteArray TSemioPage::PageMem()
{
    // Loading comes before expanding, because the full record may be what brings the drawing in.
    CheckFullLoad();
    ExpandPageMem();
    return FPageMem;
}

void TSemioPage::SetPageMem(const QByteArray& value)
{
    FPageMem = value;
    // The blocks belong to the text just replaced. Left in place, they would be written into the
    // new drawing by the next ExpandPageMem.
    FPageMemBlocks.clear();
}

void TSemioPage::SetHeldDrawing(THeldDrawing drawing)
{
    // Text and blocks are replaced together, since the reference lines in the text are numbered by
    // the position of their block.
    FPageMem = std::move(drawing.Text);
    FPageMemBlocks = std::move(drawing.Blocks);
}

void TSemioPage::ExpandPageMem()
{
    // No blocks means the text is already in its plain form, which makes repeated calls harmless
    // and cheap.
    if (FPageMemBlocks.empty())
        return;
    FPageMem = ExpandPictureReferences(FPageMem, FPageMemBlocks);
    FPageMemBlocks.clear();
}

QByteArray TSemioPage::PrintPNGData()
{
    CheckFullLoad();
    return FPrintPNG;
}

void TSemioPage::SetPrintPNGData(const QByteArray& png)
{
    FPrintPNG = png;
    // The picture held so far belongs to the old bytes; a null one makes PrintPNG decode the new
    // bytes.
    FPrintPicture = QImage();
}

void TSemioPage::SetPrintPNGData(const QByteArray& png, const QImage& picture)
{
    FPrintPNG = png;
    // Keeps the rule that a held picture always has its bytes beside it: with empty bytes the
    // picture is dropped, so PrintPNG cannot show something that would not be saved.
    FPrintPicture = png.isEmpty() ? QImage() : picture;
}

QImage TSemioPage::PrintPNG()
{
    // Fetched before FPrintPicture is looked at, because this call loads the full record when
    // needed. A picture decoded below is not kept, so each further call decodes again.
    const QByteArray png = PrintPNGData();
    if (!FPrintPicture.isNull())
        return FPrintPicture;
    QImage image;
    if (!png.isEmpty())
        (void)image.loadFromData(png, "PNG");
    return image;
}

QByteArray TSemioPage::PrintPNGFile()
{
    // The length is given explicitly and the eight bytes are the standard PNG signature. Kept
    // bytes that begin with it are returned untouched, which avoids encoding the picture a second
    // time.
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    const QByteArray png = PrintPNGData();
    if (png.startsWith(signature))
        return png;
    return IStoredSemioPage::PrintPNGFile();
}

void TSemioPage::SetPrintPNG(const QImage& value)
{
    FPrintPicture = QImage();
    if (value.isNull()) {
        FPrintPNG.clear();
        return;
    }
    // Encoded into a local array first, so a failure throws while FPrintPNG still has its former
    // bytes.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!value.save(&buffer, "PNG"))
        throw EImageError(_("The page's picture could not be made."));
    FPrintPNG = png;
}

QString TSemioPage::GetCustomCopyright()
{
    // While the editor is open its text is the page's; reading it changes nothing.
    if (ISemioPageEditor* editor = Editor())
        return editor->GetCustomCopyright();
    return TSheetBase::GetCustomCopyright();
}

void TSemioPage::SetCustomCopyright(const QString& value)
{
    // Stored in the page and also passed to the window, because GetCustomCopyright answers from
    // the window as long as it is open.
    TSheetBase::SetCustomCopyright(value);
    if (ISemioPageEditor* editor = Editor())
        editor->SetCustomCopyright(value);
}

void TSemioPage::DoChanged()
{
    TSheetBase::DoChanged();
    if (ISemioPageEditor* editor = Editor())
        editor->SetCaption();
}

void TSemioPage::ReInitializeSemios()
{
    if (ISemioPageEditor* editor = Editor())
        editor->ReInitializeSemios();
}

void TSemioPage::ShowForm()
{
    ISemioPageEditor* editor = Editor();
    if (!editor) {
        const auto& create = SemioPageServices().CreateEditor;
        if (!create)
            return;
        {
            const TScopeGuardRef wait = CreateWaitCursor();
            CheckFullLoad();
            // Read after the full load and put back by the guard when the block ends, also when no
            // editor was made or an exception passes through.
            const bool wasChanged = Changed();
            // Opening the window changes nothing of the page.
            const auto restore = qScopeGuard([this, wasChanged] { SetChanged(wasChanged); });
            editor = create(*this);
            if (!editor)
                return;
            // Registered before the objects are loaded, so that calls the page makes to Editor()
            // during the load already find this window.
            SetForm(editor);
            editor->LoadFromPage(*this);
        }
        editor->ShowAndStart();
    }
    editor->Activate();
}

void TSemioPage::AddSemio(int nr, const QString& strName, const QString& strExtraInfo,
    const QString& strExtraInfoEx, bool, bool)
{
    if (!Editor())
        ShowForm();
    // Asked for again, since ShowForm may have opened nothing when no editor factory is installed
    // or the factory returned none; the item is then dropped without a message.
    if (ISemioPageEditor* editor = Editor())
        editor->AddSemio(nr, strName, strExtraInfo, strExtraInfoEx, EmptyGuoid);
}

// ---- loading and saving -------------------------------------------------------------------

void TSemioPage::Save(bool blnIgnoreOwner)
{
    // A partly loaded page lacks some of its data, and storing it would overwrite the complete
    // record with the gaps.
    if (!FullLoad())
        throw Exception(u"Semiopage that was not fully loaded can not be saved"_s);
    FlushEditor(true);
    const TSheetServices& services = SheetServices();
    // Without an installed AllowDatabaseSave the database is used.
    const bool databaseSave = !services.AllowDatabaseSave || services.AllowDatabaseSave();
    if (databaseSave) {
        if (Version() == DBVersionNew) {
            const TDateTime now = Delphi::Now();
            SetCreationDate(now);
            SetModifyDate(now);
            GetSheetStore().Add(*this);
        } else if (IsAllowedToSave(blnIgnoreOwner)) {
            SetModifyDate(Delphi::Now());
            GetSheetStore().Update(*this);
        } else {
            // With nobody to ask, the answer counts as Cancel, so nothing is written and EAbort
            // ends the save with the changes still in the page.
            const TAskAnswer answer = services.AskYesNoCancel
                ? services.AskYesNoCancel(
                    Delphi::Format(_("Semiosheet \"%s\" has been changed but belongs "
                                     "to someone else. Do you want to make a copy for "
                                     "those changes or discard them?"),
                        { Title() }))
                : TAskAnswer::Cancel;
            if (answer == TAskAnswer::Cancel)
                throw EAbort();
            if (answer == TAskAnswer::No) {
                if (services.PostReloadSheet)
                    services.PostReloadSheet(*this);
                // Leaves before SetChanged(false) at the end: the page was not stored, so its
                // changes still count as unsaved.
                return;
            }
            SaveAsCopy(true);
        }
    } else if (Version() < 0) {
        if (!SaveToFileLocation())
            throw EFileError(_("The sheet could not be saved."));
        SetVersion(DBVersionFileOnly);
    } else {
        SaveAsCopy(false);
        // The copy took over the file location in SaveAsCopy, so this page gives it up and the two
        // do not share one file.
        SetFileSystemLocation(QString());
    }
    SetChanged(false);
}

void TSemioPage::SaveAsCopy(bool databaseSave)
{
    const TSheetServices& services = SheetServices();
    auto copy = std::make_unique<TSemioPage>();
    copy->Assign(*this);
    copy->SetModifyDate(Delphi::Now());
    if (databaseSave) {
        // Marks the copy as not yet stored, which sends its own Save into the branch that adds a
        // record and not back into the question about the owner.
        copy->SetVersion(DBVersionNew);
        copy->SetTitle(Title() + u" - "_s + _("(Copy)"));
    } else {
        copy->SetVersion(DBVersionFileOnly);
        copy->SetFileSystemLocation(FileSystemLocation());
    }
    copy->SetWindowsLoginUser(
        services.SearchWindowsLoginUser ? services.SearchWindowsLoginUser() : QString());
    copy->SetUSERID(services.LoggedinUserID ? services.LoggedinUserID() : EmptyGuoid);
    // Assign brings over the content of the source, so the copy gets an identity of its own before
    // it is added to the list or stored.
    copy->SetID(TGuoidFactory::NewGuoidString());
    // Taken before the pointer is moved away, because copy is empty once AddSheet has received it.
    TSemioPage& added = *copy;
    // The sheet list owns the copy once added; without a list the copy lives until saved.
    std::unique_ptr<TSemioPage> kept;
    if (services.AddSheet)
        services.AddSheet(std::move(copy));
    else
        kept = std::move(copy);
    added.Save(false);
    if (services.PostCloseSheet)
        services.PostCloseSheet(*this);
    if (services.PostReloadSheet)
        services.PostReloadSheet(*this);
    if (services.SelectSheet)
        services.SelectSheet(added.ID());
    added.ShowForm();
}

void TSemioPage::AssignTo(TPersistent& dest) const
{
    // Reading the live content: the editor's objects go into this page first, and its data
    // is loaded. What the page holds does not change for its callers.
    auto& self = const_cast<TSemioPage&>(*this);
    // The order matters: the editor's state enters the page first, then the full record is
    // ensured, and only then are the base class and the fields below copied.
    self.FlushEditor(true);
    self.CheckFullLoad();
    TSheetBase::AssignTo(dest);
    auto* page = dynamic_cast<TSemioPage*>(&dest);
    // A target of another class receives only what the base class copies.
    if (!page)
        return;
    page->FPrintPNG = FPrintPNG;
    page->FPrintPicture = FPrintPicture;
    self.ExpandPageMem();
    page->FPageMem = FPageMem;
    // The text was expanded just above, so the target needs no blocks, and any left from its
    // former drawing would no longer fit. The fields are set directly here, without the setters'
    // warnings and changed marks.
    page->FPageMemBlocks.clear();
    page->FPaperType = FPaperType;
    page->FTemplateVersion = FTemplateVersion;
    page->FOrientation = FOrientation;
}

void TSemioPage::SaveToStrings(QStringList& sl, bool includePreview)
{
    FlushEditor(includePreview);
    CheckFullLoad();
    sl.clear();
    sl.reserve(pkCount);
    const auto add = [&sl](TPageKey key, const QString& value) {
        sl.append(PageKeys[std::size_t(key)] + value);
    };
    add(pkPageTitle, LineValue(Title()));
    add(pkCustomCopyright, LineValue(GetCustomCopyright()));
    add(pkTemplateVersion, QString::number(FTemplateVersion));
    add(pkOrientation, QString::number(int(FOrientation)));
    add(pkPaperType, QString::number(FPaperType));
    add(pkTags, LineValue(Tags()));
    add(pkOXWTags, LineValue(OXWTags()));
    // The description goes through base64 and not LineValue, so its line breaks come back on
    // reading instead of turning into blanks.
    add(pkOXWDescription, EncodeBase64String(OXWDescription()));
    add(pkOXWUploadDate, QString::number(OXWUploadDate()));
    add(pkID, ID().ToString());
    add(pkUserID, USERID().ToString());
    // The text form has no place for the separate blocks, so a reference line written out as it
    // stands could not be resolved by a reader.
    ExpandPageMem();
    add(pkPageInfo, QString::fromLatin1(EncodeSixBitText(FPageMem)));
    // Without a picture the line is left out altogether instead of being written with an empty
    // value.
    if (includePreview && !FPrintPNG.isEmpty())
        add(pkPrintPNG, QString::fromLatin1(EncodeSixBitText(FPrintPNG)));
    sl.append(PageKeys[pkPageReady]);
}

void TSemioPage::LoadFromStrings(const QStringList& sl, bool includePreview)
{
    // The text is taken as the complete record, so the page counts as fully loaded from here on.
    SetFullLoad(true);
    FReadWarnings.clear();
    BeginUpdate();
    // Runs on every way out, exceptions included. The changed flag is cleared after EndUpdate,
    // because the setters called in between set it for each value that differs.
    const auto done = qScopeGuard([this] {
        EndUpdate();
        SetChanged(false);
    });
    for (const QString& line : sl) {
        const TPageKey key = KeyOf(line);
        if (key == pkCount)
            continue;
        // Lines after the end marker are not looked at, even if they begin with a known key.
        if (key == pkPageReady)
            break;
        // The value is whatever follows the key: "PaperType=8" has a key of 10 characters, which
        // leaves "8".
        const QStringView value = QStringView(line).mid(PageKeys[std::size_t(key)].size());
        switch (key) {
        case pkPageTitle:
            SetTitle(value.toString());
            break;
        case pkCustomCopyright:
            SetCustomCopyright(value.toString());
            break;
        case pkTemplateVersion:
            SetTemplateVersion(ReadInt(value, 0));
            break;
        case pkOrientation:
            // Only the number of poLandscape gives landscape; other numbers and unreadable text
            // become portrait, so no value outside the two gets into the page.
            SetOrientation(ReadInt(value, 0) == int(poLandscape) ? poLandscape : poPortrait);
            break;
        case pkPaperType:
            SetPaperType(ReadInt(value, SemioPageDefaultPaperType));
            break;
        case pkTags:
            SetTags(value.toString());
            break;
        case pkOXWTags:
            SetOXWTags(value.toString());
            break;
        case pkOXWDescription:
            SetOXWDescription(DecodeBase64String(value.toString()));
            break;
        case pkOXWUploadDate:
            SetOXWUploadDate(ReadInt(value, 0));
            break;
        case pkID:
            SetID(TGuoidFactory::StringToGuoidString(value));
            break;
        case pkUserID:
            SetUSERID(TGuoidFactory::StringToGuoidString(value));
            break;
        case pkPageInfo:
            if (const std::optional<QByteArray> data = DecodePageInfo(value)) {
                if (!data->isEmpty())
                    SetPageMem(*data);
            } else {
                // Damage to the drawing does not end the reading: it is noted, the drawing held so
                // far stays, and the remaining lines are still taken.
                FReadWarnings.append(Delphi::Format(
                    _("The drawing of the page \"%s\" is damaged and was not read."), { Title() }));
            }
            break;
        case pkPrintPNG:
            if (includePreview) {
                const QByteArray png = DecodeSixBitText(value.toLatin1());
                // An unreadable picture is passed over.
                if (!png.isEmpty() && !QImage::fromData(png, "PNG").isNull())
                    SetPrintPNGData(png);
            }
            break;
        default:
            break;
        }
    }
}

// ---- output -------------------------------------------------------------------------------

void TSemioPage::Print(TPageDocument& preview, bool)
{
    // The page is added to what the document holds: callers that print several pages into one
    // document clear it once themselves.
    FlushEditor(false);
    // The flush above went without the picture, since printing from the objects does not need it;
    // rendering is asked for further down only when there is nothing to draw.
    if (!PageMem().isEmpty()) {
        // The objects are printed one by one: lines and letters stay sharp, and a picture
        // that many items show goes into the document once.
        TSemioPageHelperImage helper;
        (void)helper.LoadSemioPageIntoImage(*this);
        // A drawing that yields no layers does not start a page here but falls through to the
        // picture.
        if (helper.Layers().Count() > 0) {
            helper.Print(preview, false);
            preview.EndPage();
            return;
        }
    }
    // A page kept as a picture alone prints its picture.
    if (FPrintPNG.isEmpty())
        FlushEditor(true);
    const QImage picture = PrintPNG();
    // Checked before BeginPage, so a page without objects and picture adds no blank sheet to the
    // document.
    if (picture.isNull())
        return;
    QPainter& painter = preview.BeginPage();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(PagePictureTarget(picture.size(), preview), picture);
    preview.EndPage();
}

void TSemioPage::DoReprint(TPageDocument& preview)
{
    const TScopeGuardRef mask = CreateChangeExceptionMask();
    // The paper the preview prints on is the page's from now on: it is the page's own, or
    // the one the user chose in the preview's page setup.
    const bool ownPaper = FPaperType != int(pCustom) && preview.PaperType() != pCustom;
    if (ISemioPageEditor* editor = Editor()) {
        editor->SetPrinterOrientation(preview.Orientation());
        if (ownPaper)
            editor->SetPaperType(preview.PaperType());
        // The window received the new values, so it has to write them into the page before Print
        // reads them.
        FlushEditor(true);
    } else {
        SetOrientation(preview.Orientation());
        if (ownPaper)
            SetPaperType(int(preview.PaperType()));
    }
    // Print appends to the document, so without clearing it the old pages would stay in front of
    // the new ones.
    preview.Clear();
    Print(preview, false);
}

void TSemioPage::SetPrintPaper(TPageDocument& document)
{
    // Custom paper names no size of its own, so the printer settings decide; the orientation still
    // comes from the page.
    if (IsTablePaper(FPaperType) && FPaperType != int(pCustom))
        document.SetPaperType(TPaperType(FPaperType));
    else
        document.SetPaperType(PrinterSettingsInstance().PaperType());
    document.SetOrientation(FOrientation);
}

void TSemioPage::CreatePDF(const QString& strFileName)
{
    FlushEditor(true);
    CheckFullLoad();
    TPageDocument document;
    // Paper and orientation are set before Print, because the pages are laid out on what the
    // document has at that moment.
    SetPrintPaper(document);
    document.SetTitle(u"Ordanix - "_s + Title());
    Print(document, false);
    SaveAsPDF(document, strFileName);
}

void TSemioPage::PrintPreview()
{
    FlushEditor(true);
    CheckFullLoad();
    if (const auto& show = SheetServices().ShowPrintPreview)
        show(*this);
}

void TSemioPage::SaveSheetAsPDF()
{
    FlushEditor(true);
    CheckFullLoad();
    if (const auto& save = SheetServices().SaveSheetAsPDF)
        save(*this);
}

void TSemioPage::SaveSheetAsFile()
{
    FlushEditor(true);
    CheckFullLoad();
    // The page drawn afresh from its objects, as it prints; a page kept as a picture alone
    // gives its picture.
    QByteArray png;
    if (!PageMem().isEmpty()) {
        TSemioPageHelperImage helper;
        (void)helper.LoadSemioPageIntoImage(*this);
        png = helper.GetAsPNG();
    }
    if (png.isEmpty())
        png = PrintPNGData();
    // Tested ahead of the file dialog, so the user is not asked for a name when there is nothing
    // to write.
    if (png.isEmpty())
        throw Exception(Delphi::Format(
            _("The page \"%s\" holds nothing that could be saved as a picture."), { Title() }));
    const auto& choose = SemioPageServices().ChoosePictureFile;
    if (!choose)
        return;
    const QString fileName = choose(Title());
    if (fileName.isEmpty())
        return;
    // Lower case makes the choice independent of spelling: "Plan.JPG" gives "jpg" and is written
    // as JPEG, while a name without an extension is refused below.
    const QString extension = QFileInfo(fileName).suffix().toLower();
    QByteArray bytes;
    if (extension == u"png") {
        // The picture already is a PNG file, so its bytes are written without decoding and
        // encoding them again.
        bytes = png;
    } else {
        const char* format = extension == u"bmp"            ? "BMP"
            : (extension == u"jpg" || extension == u"jpeg") ? "JPEG"
                                                            : nullptr;
        if (!format)
            throw Exception(Delphi::Format(
                _("%s was not saved: a page is saved as a PNG, JPEG or BMP picture."),
                { fileName }));
        QImage picture = QImage::fromData(png, "PNG");
        // Comparing through string_view compares the letters and not the pointers. JPEG has no
        // alpha channel, so the picture is brought to an opaque format first.
        if (format != std::string_view("BMP"))
            picture = picture.convertToFormat(QImage::Format_RGB32);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!picture.save(&buffer, format))
            throw EImageError(_("The page's picture could not be made."));
    }
    try {
        WriteFileAtomically(fileName, bytes);
    } catch (const EFileError& e) {
        // Raised again under the same type, so callers that catch EFileError still do; the
        // original message is appended to keep the actual cause.
        throw EFileError(
            Delphi::Format(
                _("Unable to write to file %s. Is the file opened by another application?"),
                { fileName })
            + u' ' + e.Message());
    }
}

void TSemioPage::CreatePreviewBitmap()
{
    CheckFullLoad();
    FlushEditor(true);
    QImage picture = PrintPNG();
    // A picture handed in with its bytes has served its turn: the page keeps its bytes alone.
    FPrintPicture = QImage();
    if (picture.isNull())
        return;
    // Smooth scaling works on premultiplied pixels: the picture, now held here alone, is turned
    // in place instead of being copied first.
    if (picture.format() == QImage::Format_ARGB32)
        picture.convertTo(QImage::Format_ARGB32_Premultiplied);
    const QPoint size = ScaleSizeToFit(
        QPoint(PreviewSide, PreviewSide), QPoint(picture.width(), picture.height()));
    // A very narrow picture can shrink to a side of 0, and Qt returns a null image for an empty
    // size, so each side is kept at 1 or more. The proportions are already in size, hence
    // IgnoreAspectRatio.
    SetPreviewPng(picture.scaled(QSize(std::max(size.x(), 1), std::max(size.y(), 1)),
        Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void TSemioPage::DoFavouritesAdd()
{
    const QByteArray data = PageMem();
    TKeyword& favourites = FavouritesKeyword();
    const IIntegerArrayRef& integers = favourites.Integers();
    const int before = integers->GetCount();
    // Numbers are collected here first and added only after the whole drawing was scanned, so a
    // drawing that fails halfway leaves the favourites without a partial set.
    std::vector<std::int32_t> numbers;
    bool complete = true;
    try {
        ScanDrawObjectsToLists(data, [&numbers](const TStoreValueList& list) {
            const QString className = list.Value(u"_classname_");
            if (className != u"TDrawObjectsSemio" && className != u"TDrawObjectsSemioSymbolset")
                return;
            bool ok = false;
            const int nr = list.Value(u"SemioNr").trimmed().toInt(&ok);
            // Objects whose number is missing, unreadable or negative are passed over while the
            // scan goes on.
            if (ok && nr >= 0)
                numbers.push_back(nr);
        });
    } catch (const Exception&) {
        // A damaged drawing adds nothing.
        complete = false;
    }
    if (complete)
        for (const std::int32_t nr : numbers)
            if (!integers->Operation_Membership(nr))
                integers->Add(nr);
    integers->Sort();
    // Numbers are only ever added here, so a different count means a real change; sorting alone
    // does not mark the keyword changed.
    if (integers->GetCount() != before)
        favourites.SetChanged(true);
}

// ---- TSnapshotSemioPage -------------------------------------------------------------------

TSnapshotSemioPage::TSnapshotSemioPage(TSemioPage& page)
{
    page.FlushEditor(false);
    // The editor has just written itself into the page, and the guard stops SaveToStrings from
    // having it do so a second time.
    const TEditorFlushed flushed(page);
    QStringList lines;
    page.SaveToStrings(lines, false);
    // Joining with a line break can be undone by RestoreSnapshot, which splits at the same
    // characters, because LineValue has removed breaks from the free text values.
    FAsString = lines.join(u"\r\n"_s);
}

void TSnapshotSemioPage::RestoreSnapshot(TSemioPage& page) const
{
    page.LoadFromStrings(FAsString.split(u"\r\n"_s), false);
    // The page is complete before the window reads it; without this step the window would go on
    // showing its old objects and write them back at the next flush.
    if (ISemioPageEditor* editor = page.Editor())
        editor->LoadFromPage(page);
}
