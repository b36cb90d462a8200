#include "source/app/USheetSharing.h"

#include "source/app/USemioSheetsGUI.h"

#include "platform/base/UException.h"
#include "platform/i18n/Gettext.h"
#include "platform/print/PageDocument.h"
#include "source/db/UOrdanixGlobals.h"
#include "source/db/USettingsDBUser.h"
#include "source/foundation/UDelphi.h"
#include "platform/graphics/Color32.h"
#include "source/foundation/graphics/UPrintSemioNames.h"
#include "source/online/UUtilsInternet.h"
#include "source/online/sharing/UOXWClasses.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/USemioSheetItem.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// The kinds of item the QR-code sheet holds.
inline constexpr int QRCodeItem = -9;
inline constexpr int TextItem = -3;

inline constexpr TColor32 PackageColour { 0xFF800080 };
inline constexpr TColor32 SlideshowColour { 0xFF008000 };
inline constexpr TColor32 ShortLinkColour { 0xFF0000FF };
inline constexpr TColor32 PageColour { 0xFF000000 };

QString PngBase64(const QImage& image)
{
    if (image.isNull())
        return QString();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

void AddQRCode(TSemioSheet& sheet, const QString& name, const QString& url, TColor32 colour)
{
    QString info;
    TSemioSheetItem::SemioTextSetQRCodeSemioInfo(info, url, colour);
    sheet.AddSemio(QRCodeItem, name, info, QString(), true, true);
}

void AddText(TSemioSheet& sheet, const QString& name, const QString& text)
{
    QString info;
    TSemioSheetItem::SemioTextSetText(info, text);
    sheet.AddSemio(TextItem, name, info, QString(), true, true);
}

} // namespace

TSheetSharing::TSheetSharing(TSemioSheetsGUIHelper& controller)
    : FController(controller)
{ }

TGuoidString TSheetSharing::DatabaseId() const
{
    const auto& hook = FController.Environment().OnlineDatabaseId;
    return hook ? hook() : GetOnlineDatabaseID();
}

QString TSheetSharing::SiteName() const
{
    const QString address = OXWConfig().BaseUrl;
    const QString host = QUrl(address).host();
    return host.isEmpty() ? address : host;
}

QString TSheetSharing::TitlesText(const QStringList& titles)
{
    return titles.isEmpty() ? QString() : Delphi::GetDelimitedText(titles, u',', u'"');
}

void TSheetSharing::Share(const QList<TSheetBase*>& sheets)
{
    if (sheets.isEmpty())
        return;
    TSemioSheetsGUIEnvironment& env = FController.Environment();
    ISemioSheetsGUI& list = FController.List();
    const bool previewShown = list.GetShowPrintPreview();
    list.SetShowPrintPreview(true);
    const auto restorePreview = qScopeGuard([&] { list.SetShowPrintPreview(previewShown); });

    TOrdanixComOnline client(DatabaseId());
    TShareChoice choice;
    choice.Client = &client;
    choice.LanguageCode = GetCurrentLanguage().left(2);
    TOXWTags existing;
    client.GetTags(choice.LanguageCode, existing);
    for (const TOXWTag& tag : existing)
        choice.ExistingTags.append(tag.Text);
    choice.QRCodes = false;
    choice.Privacy = ppPublic;

    for (TSheetBase* sheet : sheets) {
        const QString key = Base64ToUrlSafe(sheet->ID().ToString());
        sheet->CheckFullLoad();
        sheet->CreatePreviewBitmap();
        choice.PreviewImage = PngBase64(sheet->PreviewPng());
        choice.Title = sheet->Title();
        choice.Tags = sheet->OXWTags();
        choice.Description = sheet->OXWDescription();
        choice.Creator = SettingsUserInstance().GetOXWCreator();
        choice.Email = SettingsUserInstance().GetOXWEmail();
        if (!env.ShareDialog || !env.ShareDialog(choice))
            return;
        const bool hadChanges = sheet->Changed();
        sheet->SetOXWTags(choice.Tags);
        sheet->SetOXWDescription(choice.Description);
        SettingsUserInstance().SetOXWCreator(choice.Creator);
        SettingsUserInstance().SetOXWEmail(choice.Email);

        FShared.clear();
        FRenderedTitles.clear();
        // Named by the sheet's id, never its title, in a folder nobody else can read; the
        // folder and all in it go when the sheet is done, whatever happened.
        QTemporaryDir folder(QDir::tempPath() + u"/ordanix-share-XXXXXX");
        if (!folder.isValid())
            throw EFileError(Delphi::Format(
                _("Cannot create a temporary folder in \"%s\"."), { QDir::tempPath() }));
        Publish(client, choice, *sheet, key, folder.path());
        if (!hadChanges)
            KeepSharingData(*sheet);
        if (choice.QRCodes)
            MakeQRCodeSheet(client, *sheet);
    }
    if (env.ShowMessage)
        env.ShowMessage(_("Selected semiosheets have been shared."));
}

void TSheetSharing::KeepSharingData(TSheetBase& sheet)
{
    if (!sheet.Changed())
        return;
    // What sharing wrote (tags, description, the date) is data about the sheet, stored like
    // its other data without the owner's check; a sheet kept in a file is written there.
    sheet.Save(true);
    FController.RepaintList();
}

void TSheetSharing::Publish(TOrdanixComOnline& client, const TShareChoice& choice,
    TSheetBase& sheet, const QString& key, const QString& folder)
{
    const QString title = sheet.Title();
    const QString package = QDir(folder).filePath(key + u".oxzip");
    {
        const auto removePackage = qScopeGuard([&] { QFile::remove(package); });
        if (!FController.ExportSheets(package, { &sheet }))
            throw Exception(Delphi::Format(_("Could not write \"%s\"."), { title }));
        TOXWSemiosheet shared;
        shared.DatabaseId = client.DatabaseId();
        shared.SemiosheetId = sheet.ID();
        shared.Title = title;
        shared.PreviewImage = PngBase64(sheet.PreviewPng());
        shared.Creator = choice.Creator;
        shared.Email = choice.Email;
        shared.LanguageCode = choice.LanguageCode;
        shared.Description = sheet.OXWDescription();
        shared.UploadDate = Delphi::Date();
        shared.Downloads = 0;
        shared.TagsAsString = sheet.OXWTags();
        shared.Privacy = choice.Privacy;
        if (client.UploadOxZip(package, sheet.ID(), shared)) {
            FShared[-1] = title + u".oxzip";
            sheet.SetOXWUploadDate(int(Delphi::Trunc(Delphi::Date())));
        }
    }

    TPageDocument* preview = FController.List().GetPrintPreview();
    TPageDocument own;
    TPageDocument& pages = preview ? *preview : own;
    pages.Clear();
    const auto clearPages = qScopeGuard([&] { pages.Clear(); });
    sheet.DoReprint(pages);
    const int count = pages.PageCount();
    if (count == 0)
        return;
    FRenderedTitles.append(title);
    FShared[0] = title;
    // One picture for every page, drawn again for each.
    QImage image;
    for (int n = 1; n <= count; ++n) {
        const QString picture = QDir(folder).filePath(key + u'_' + QString::number(n) + u".png");
        const auto removePicture = qScopeGuard([&] { QFile::remove(picture); });
        if (!pages.PageImage(n - 1, pages.PixelsPerInch(), image) || !image.save(picture, "PNG"))
            throw EFileError(Delphi::Format(_("Could not write \"%s\"."), { picture }));
        if (client.Upload(picture, sheet.ID(), n))
            FShared[n] = count == 1 ? QString(title + u"(png)")
                                    : QString(title + u" (" + QString::number(n) + u".png)");
    }
}

void TSheetSharing::MakeQRCodeSheet(TOrdanixComOnline& client, const TSheetBase& sheet)
{
    TSemioSheet* codes = FController.CreateNewSemioSheetForm();
    if (!codes)
        return;
    codes->SetPrintTitle(true);
    codes->SetPrintTitleAllPages(false);
    codes->SetTitle(Delphi::Format(_("QR-Codes of %s"), { TitlesText(FRenderedTitles) }));
    codes->SetOrientation(poPortrait);
    codes->SetPrintSemioNames(pnBelowSymbol);
    codes->ShowForm();
    codes->SetColumnCount(2);
    codes->SetRowCount(3);
    const QString lineBreak = QStringLiteral("\r\n");
    QString slideshows;
    QString packages;
    for (const auto& [page, label] : FShared) {
        const QString url = client.CreateURL(sheet.ID(), page);
        if (page == -1) {
            AddQRCode(*codes, label, url, PackageColour);
            packages += label + u':' + lineBreak + url + lineBreak + lineBreak;
        } else if (page == 0) {
            AddQRCode(*codes, label, url, SlideshowColour);
            // The short link service is asked only when it is switched on.
            const QString shortUrl = InternetServices().ShortenerEnabled ? ShortenURL(url) : url;
            AddQRCode(*codes, label, shortUrl, ShortLinkColour);
            slideshows += label + u':' + lineBreak + shortUrl + lineBreak + lineBreak;
        } else {
            AddQRCode(*codes, label, url, PageColour);
        }
    }
    AddText(*codes, _("Shared slideshows"), slideshows);
    AddText(*codes, _("Shared semiosheets"), packages);
    FController.RepaintList();
}

void TSheetSharing::RemoveAll()
{
    const auto& ask = FController.Environment().AskYesNo;
    if (!ask
        || !ask(Delphi::Format(
            _("Are you sure you want to delete all semiosheets of this database from %s?"),
            { SiteName() })))
        return;
    TOrdanixComOnline client(DatabaseId());
    (void)client.RemoveDatabaseId();
    if (FController.Environment().ShowMessage)
        FController.Environment().ShowMessage(
            _("All the semiosheets are removed, earlier generated QR-Codes will no longer work."));
}

void TSheetSharing::Remove(const QList<TSheetBase*>& sheets)
{
    if (sheets.isEmpty())
        return;
    const auto& ask = FController.Environment().AskYesNo;
    if (!ask
        || !ask(Delphi::Format(
            _("Are you sure you want to delete selected semiosheets from %s?"), { SiteName() })))
        return;
    TOrdanixComOnline client(DatabaseId());
    for (TSheetBase* sheet : sheets)
        (void)client.RemoveSheet(sheet->ID());
    if (FController.Environment().ShowMessage)
        FController.Environment().ShowMessage(_("The selected semiosheets are removed, earlier "
                                                "generated QR-Codes will no longer work."));
}
