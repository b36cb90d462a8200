#include "source/sheets/package/USemioExportImport.h"

#include "tests/sheets/SheetTestSupport.h"
#include "platform/archive/ZipArchive.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/UGuoidFactory.h"
#include "source/foundation/UTextFiles.h"
#include "source/foundation/UUtils.h"
#include "source/sheets/USemioSheet.h"
#include "source/symbols/USemios.h"
#include "tests/support/FileWatch.h"
#include "tests/support/SmallDisk.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <iostream>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using ox::archive::ZipReader;
using ox::archive::ZipWriter;

namespace {

// A page as the page editor keeps it, with a text form whose first line names its title.
class TPackagePage : public sheettest::TTestPage
{
public:
    void SaveToStrings(QStringList& lines) override
    {
        lines
            = { u"PageTitle="_s + Title(), u"PageData="_s + FData, u"PageID="_s + ID().ToString() };
    }
    void LoadFromStrings(const QStringList& lines) override
    {
        for (const QString& line : lines) {
            if (line.startsWith(u"PageTitle="_s))
                SetStoredTitle(line.mid(10));
            else if (line.startsWith(u"PageData="_s))
                FData = line.mid(9);
            else if (line.startsWith(u"PageID="_s))
                SetID(TGuoidString::FromString(line.mid(7)));
        }
    }
    QString FData;
};

struct TPhoto
{
    QString Name;
    TRect Selection;
    TGuoidString BitmapId;
    QString Hash;
    bool KeepAspect = false;
};

TPhoto PhotoOf(const TSemioSheetItem& item)
{
    TPhoto p;
    p.Name = TSemioSheetItem::SemioTextGetPhoto(
        item.GetExtraInfo(), p.Selection, p.BitmapId, p.Hash, p.KeepAspect);
    return p;
}

QString PhotoExtraInfo(const QString& name, TRect selection = { 0, 0, 40, 30 },
    const TGuoidString& bitmapId = EmptyGuoid)
{
    QString extraInfo = SemioCodePhoto;
    TSemioSheetItem::SemioTextSetPhoto(extraInfo, name, selection, bitmapId, QString(), false);
    return extraInfo;
}

QByteArray FileBytes(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList EntryNames(const QString& file)
{
    ZipReader reader(file);
    QStringList names;
    for (const auto& entry : reader.Entries())
        names.append(entry.Name);
    return names;
}

QByteArray EntryBytes(const QString& file, const QString& name)
{
    ZipReader reader(file);
    const int index = reader.IndexOf(name);
    return index < 0 ? QByteArray() : reader.ExtractToBytes(index);
}

// A package written by hand, the way a foreign or hostile writer could make one.
void WritePackage(const QString& file, const QStringList& bitmapInfo, const QStringList& sheets,
    const QList<std::pair<QString, QByteArray>>& extra = {})
{
    ZipWriter zip(file);
    zip.Add(u"bitmapinfo"_s, EncodeTextBytes(JoinTextLines(bitmapInfo), TTextEncoding::Ansi));
    zip.Add(u"sheetinfo"_s, EncodeTextBytes(JoinTextLines(sheets), TTextEncoding::Utf8Bom));
    for (const auto& [name, bytes] : extra)
        zip.Add(name, bytes);
    zip.Close();
}

class SheetPackageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sheettest::ResetServices();
        ASSERT_TRUE(FTemp.isValid());
        FPhotoDir = Folder(u"photos"_s);
        FWork = Folder(u"work"_s);
        SemioSheetServices().PhotoDir = [this] { return FPhotoDir; };
        SheetServices().LoggedinUserID = [this] { return FUser; };
    }
    void TearDown() override
    {
        SetSheetPackagePageFactory({});
        SemioCatalogueContext() = TSemioCatalogueContext();
        sheettest::ResetServices();
    }

    QString Folder(const QString& name)
    {
        const QString path = FTemp.filePath(name);
        QDir().mkpath(path);
        return path + u'/';
    }
    static QString Picture(
        const QString& folder, const QString& name, QRgb colour, int w = 40, int h = 30)
    {
        QImage image(w, h, QImage::Format_ARGB32);
        image.fill(colour);
        const QString file = folder + name;
        EXPECT_TRUE(image.save(file, "PNG"));
        return file;
    }
    // A sheet text line as the package carries it.
    static QString SheetLine(TSemioSheet& sheet)
    {
        QStringList text;
        sheet.SaveToStrings(text);
        return Delphi::GetDelimitedText(text, u',', u'"');
    }
    std::unique_ptr<TSemioSheet> NewSheet(const QString& title)
    {
        auto sheet = std::make_unique<TSemioSheet>();
        sheet->SetTitle(title);
        return sheet;
    }
    // Exports the sheet, then imports it into a fresh photo folder; the imported sheet.
    TSemioSheet& RoundTrip(TSheetBase& sheet, TSemioExportImport& in)
    {
        TSemioExportImport out(FWork);
        out.Add(sheet);
        const QString file = FTemp.filePath(u"round.oxzip"_s);
        out.Save(file, false);
        FPhotoDir = Folder(u"photos-elsewhere"_s);
        in.Load(file, false);
        in.ImportPictures(file);
        EXPECT_EQ(in.GetSheetCount(), 1);
        return dynamic_cast<TSemioSheet&>(in.GetSheet(0));
    }

    QTemporaryDir FTemp;
    QString FPhotoDir;
    QString FWork;
    TGuoidString FUser = TGuoidFactory::NewGuoidString();
};

TEST_F(SheetPackageTest, ExportWritesTheEntriesInOrderWithOneEntryPerPicture)
{
    Picture(FPhotoDir, u"dog.png"_s, 0xFF00FF00);
    Picture(FPhotoDir, u"Cat.png"_s, 0xFF0000FF);
    const QString userPicture = Picture(Folder(u"user semios"_s), u"own.png"_s, 0xFFFF0000);
    SemioCatalogueContext().UserSemioDir = FTemp.filePath(u"user semios"_s);

    auto first = NewSheet(u"Morning, \"early\" routine"_s);
    first->AddSemio(SEMIONR_PHOTO, u"dog"_s, PhotoExtraInfo(u"dog.png"_s), QString(), true, false);
    first->AddSemio(SEMIONR_PHOTO, u"dog again"_s, PhotoExtraInfo(FPhotoDir + u"dog.png"_s),
        QString(), true, false);
    first->AddSemio(1000007, u"own"_s, QString(), QString(), true, false);
    first->SetPreviewPng(QImage(20, 28, QImage::Format_ARGB32));
    auto second = NewSheet(u"שלום"_s);
    second->AddSemio(SEMIONR_PHOTO, u"cat"_s, PhotoExtraInfo(u"Cat.png"_s), QString(), true, false);
    second->AddSemio(SEMIONR_TEXT, u"t"_s, SemioCodeDefault, QString(), true, false);
    // The user picture stays a user picture in a sheet made while the catalogue lacked it.
    SemioSheetServices().UserSemioFileName
        = [userPicture](int nr) { return nr == 1000007 ? userPicture : QString(); };

    TSemioExportImport package(FWork);
    package.Add(*first);
    package.Add(*second);
    const QString file = FTemp.filePath(u"two.oxzip"_s);
    package.Save(file, false);

    // The copy in the package turned the user picture into a photo of the catalogue's file.
    const QStringList names = EntryNames(file);
    ASSERT_EQ(names.size(), 6) << names.join(u' ').toStdString();
    EXPECT_EQ(names.mid(0, 2), (QStringList { u"bitmapinfo"_s, u"sheetinfo"_s }));
    const auto own = std::find_if(names.cbegin(), names.cend(), [](const QString& name) {
        return name.startsWith(u"pictures/"_s) && name.endsWith(u"/own.png"_s);
    });
    ASSERT_NE(own, names.cend()) << names.join(u' ').toStdString();
    // The user picture's key is its bare name after the hash its entry carries (the hash
    // differs from run to run, and with it the place of the key among the others).
    const QString ownName = *own;
    const QString hash = ownName.section(u'/', 1, 1);
    // The pictures sorted by key without regard to case, then the previews; the two items on
    // dog.png give one line.
    QList<std::pair<QString, QString>> pictures { { hash + u"_own.png"_s, ownName },
        { u"Cat.png"_s, u"photos/Cat.png"_s }, { u"dog.png"_s, u"photos/dog.png"_s } };
    std::sort(pictures.begin(), pictures.end(), [](const auto& a, const auto& b) {
        return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
    });
    QStringList entries;
    QString bitmapInfo;
    for (const auto& [key, entry] : pictures) {
        entries << entry;
        bitmapInfo += key + u'=' + entry + u"\r\n"_s;
    }
    entries << u"preview_0.png"_s;
    EXPECT_EQ(names.mid(2), entries);
    EXPECT_EQ(DecodeTextBytes(EntryBytes(file, u"bitmapinfo"_s)), bitmapInfo);
    EXPECT_EQ(EntryBytes(file, ownName), FileBytes(userPicture));
    const QByteArray sheetInfo = EntryBytes(file, u"sheetinfo"_s);
    EXPECT_TRUE(sheetInfo.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = SplitTextLines(DecodeTextBytes(sheetInfo));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], SheetLine(dynamic_cast<TSemioSheet&>(package.GetSheet(0))));
    EXPECT_TRUE(lines[1].contains(u"שלום"_s));
    // The second item of the package copy now names the bare file, like the first.
    EXPECT_EQ(PhotoOf(*dynamic_cast<TSemioSheet&>(package.GetSheet(0)).GetSemioSheetItem(1)).Name,
        u"dog.png"_s);
    EXPECT_EQ(EntryBytes(file, u"photos/dog.png"_s), FileBytes(FPhotoDir + u"dog.png"_s));
}

TEST_F(SheetPackageTest, ImportRebuildsTheSheetsWithNewIdsAndLocalPictures)
{
    Picture(FPhotoDir, u"dog.png"_s, 0xFF00FF00);
    auto sheet = NewSheet(u"Morning, \"early\" routine"_s);
    sheet->SetColumnCount(4);
    sheet->AddSemio(SEMIONR_PHOTO, u"dog"_s, PhotoExtraInfo(u"dog.png"_s), QString(), true, false);
    sheet->AddSemio(SEMIONR_TEXT, u"hello, world"_s, SemioCodeDefault, QString(), true, false);
    sheet->SetUSERID(TGuoidFactory::NewGuoidString());

    TSemioExportImport in(FWork);
    TSemioSheet& back = RoundTrip(*sheet, in);
    EXPECT_EQ(back.Title(), sheet->Title());
    EXPECT_EQ(back.ColumnCount(), 4);
    EXPECT_NE(back.ID(), sheet->ID());
    EXPECT_EQ(back.USERID(), FUser);
    EXPECT_FALSE(back.Changed() && back.Version() != DBVersionNew);
    ASSERT_EQ(back.SemioSheetItemCount(), 2);
    EXPECT_EQ(back.GetSemioSheetItem(1)->Name, u"hello, world"_s);
    const TPhoto photo = PhotoOf(*back.GetSemioSheetItem(0));
    EXPECT_EQ(photo.Name, u"dog.png"_s);
    EXPECT_EQ(FileBytes(FPhotoDir + u"dog.png"_s), FileBytes(FTemp.filePath(u"photos/dog.png"_s)));
    EXPECT_EQ(photo.Hash, THashFile::HashValueAsHex(FPhotoDir + u"dog.png"_s));
}

TEST_F(SheetPackageTest, APictureKeptOnlyWithTheSheetTravelsAsItsOwnPng)
{
    auto sheet = NewSheet(u"Kept"_s);
    auto kept = std::make_unique<TOXBitmapInfo>();
    const TGuoidString id = TGuoidString::FromRaw("abc/def+ghijklmnopqrst");
    kept->SetID(id);
    kept->Bitmap().SetSize(283, 283);
    kept->Bitmap().Clear(clRed32);
    sheet->OXBitmapInfos().Add(std::move(kept));
    sheet->AddSemio(SEMIONR_PHOTO, u"gone"_s,
        PhotoExtraInfo(u"/nowhere/gone.png"_s, { 5, 5, 10, 10 }, id), QString(), true, false);

    TSemioExportImport package(FWork);
    package.Add(*sheet);
    const QString file = FTemp.filePath(u"kept.oxzip"_s);
    package.Save(file, false);
    // Add gave the kept picture a new id; the entry is named after it, '/' as '_'.
    const TPhoto exported
        = PhotoOf(*dynamic_cast<TSemioSheet&>(package.GetSheet(0)).GetSemioSheetItem(0));
    const QString name = exported.BitmapId.ToString().replace(u'/', u'_') + u".png"_s;
    EXPECT_EQ(exported.Name, name);
    EXPECT_EQ(exported.Selection, (TRect { 0, 0, 283, 283 }));
    EXPECT_TRUE(EntryNames(file).contains(u"kept/"_s + name));
    EXPECT_EQ(
        DecodeTextBytes(EntryBytes(file, u"bitmapinfo"_s)), name + u"=kept/"_s + name + u"\r\n"_s);

    FPhotoDir = Folder(u"photos-elsewhere"_s);
    TSemioExportImport in(FWork);
    in.Load(file, false);
    in.ImportPictures(file);
    const TPhoto imported
        = PhotoOf(*dynamic_cast<TSemioSheet&>(in.GetSheet(0)).GetSemioSheetItem(0));
    EXPECT_EQ(imported.Name, name);
    const QImage picture(FPhotoDir + name);
    EXPECT_EQ(picture.size(), QSize(283, 283));
    EXPECT_EQ(picture.pixel(100, 100), 0xFFFF0000u);
}

TEST_F(SheetPackageTest, PhotoNameClashesGetNumberedNamesAndTheSamePictureIsReused)
{
    Picture(FPhotoDir, u"dog.png"_s, 0xFF00FF00);
    auto sheet = NewSheet(u"Clash"_s);
    sheet->AddSemio(SEMIONR_PHOTO, u"dog"_s, PhotoExtraInfo(u"dog.png"_s), QString(), true, false);
    TSemioExportImport out(FWork);
    out.Add(*sheet);
    const QString file = FTemp.filePath(u"clash.oxzip"_s);
    out.Save(file, false);

    FPhotoDir = Folder(u"photos-elsewhere"_s);
    Picture(FPhotoDir, u"dog.png"_s, 0xFF0000FF); // another picture under the same name
    const auto importedName = [&] {
        TSemioExportImport in(FWork);
        in.Load(file, false);
        in.ImportPictures(file);
        return PhotoOf(*dynamic_cast<TSemioSheet&>(in.GetSheet(0)).GetSemioSheetItem(0)).Name;
    };
    EXPECT_EQ(importedName(), u"photo_0.png"_s);
    EXPECT_EQ(QImage(FPhotoDir + u"dog.png"_s).pixel(0, 0), 0xFF0000FFu);
    EXPECT_EQ(QImage(FPhotoDir + u"photo_0.png"_s).pixel(0, 0), 0xFF00FF00u);
    // The same package again: the copy made the first time is used, nothing new is written.
    EXPECT_EQ(importedName(), u"photo_0.png"_s);
    EXPECT_EQ(QDir(FPhotoDir).entryList(QDir::Files).size(), 2);
}

TEST_F(SheetPackageTest, AUserPictureMissingHereBecomesAPhotoOfItsFullSize)
{
    const QString userPicture = Picture(Folder(u"user semios"_s), u"own.png"_s, 0xFFFF0000, 60, 20);
    SemioCatalogueContext().UserSemioDir = FTemp.filePath(u"user semios"_s);
    auto sheet = NewSheet(u"User"_s);
    sheet->AddSemio(1000007, u"own"_s, QString(), QString(), true, false);
    ASSERT_EQ(sheet->GetSemioSheetItem(0)->nr, 1000007);

    // The exporting side's catalogue knows the picture; the importing side has none.
    TSemioExportImport in(FWork);
    SemioSheetServices().UserSemioFileName = [userPicture](int) { return userPicture; };
    TSemioExportImport out(FWork);
    out.Add(*sheet);
    const QString file = FTemp.filePath(u"user.oxzip"_s);
    out.Save(file, false);
    SemioSheetServices().UserSemioFileName = {};
    FPhotoDir = Folder(u"photos-elsewhere"_s);
    in.Load(file, false);
    in.ImportPictures(file);

    auto item = dynamic_cast<TSemioSheet&>(in.GetSheet(0)).GetSemioSheetItem(0);
    EXPECT_EQ(item->nr, SEMIONR_PHOTO);
    const TPhoto photo = PhotoOf(*item);
    EXPECT_EQ(photo.Name, u"own.png"_s);
    EXPECT_TRUE(photo.KeepAspect);
    const QImage picture(FPhotoDir + photo.Name);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(photo.Selection, (TRect { 0, 0, picture.width(), picture.height() }));
    EXPECT_EQ(photo.Hash, THashFile::HashValueAsHex(FPhotoDir + photo.Name));
}

TEST_F(SheetPackageTest, ACraftedPhotoPathImportsABareNameAndIsNeverExported)
{
    const QString secret = Picture(Folder(u"private"_s), u"secret.png"_s, 0xFF123456);
    auto sheet = NewSheet(u"Crafted"_s);
    sheet->AddSemio(SEMIONR_PHOTO, u"x"_s, PhotoExtraInfo(secret), QString(), true, false);
    const QString file = FTemp.filePath(u"crafted.oxzip"_s);
    // The picture list points at the file, but the package does not hold it.
    WritePackage(file, { secret + u'=' + secret }, { SheetLine(*sheet) });

    TSemioExportImport in(FWork);
    in.Load(file, false);
    in.ImportPictures(file);
    auto& imported = dynamic_cast<TSemioSheet&>(in.GetSheet(0));
    const TPhoto photo = PhotoOf(*imported.GetSemioSheetItem(0));
    EXPECT_EQ(photo.Name, u"secret.png"_s);
    EXPECT_TRUE(photo.Hash.isEmpty());

    // Exporting the imported sheet, and even the crafted sheet itself, leaves the file out.
    for (TSheetBase* s :
        { static_cast<TSheetBase*>(&imported), static_cast<TSheetBase*>(sheet.get()) }) {
        TSemioExportImport out(FWork);
        out.Add(*s);
        const QString again = FTemp.filePath(u"again.oxzip"_s);
        out.Save(again, false);
        EXPECT_EQ(EntryNames(again), (QStringList { u"bitmapinfo"_s, u"sheetinfo"_s }));
        EXPECT_FALSE(FileBytes(again).contains(FileBytes(secret)));
    }
}

TEST_F(SheetPackageTest, APackageNamesNoFolderOfTheComputerThatWroteIt)
{
    Picture(FPhotoDir, u"dog.png"_s, 0xFF00FF00);
    const QString userPicture = Picture(Folder(u"user semios/farm"_s), u"cow.png"_s, 0xFFFF0000);
    SemioCatalogueContext().UserSemioDir = FTemp.filePath(u"user semios"_s);
    const QString outside = Picture(Folder(u"private"_s), u"holiday.png"_s, 0xFF123456);
    const QString missing = FTemp.filePath(u"private/gone.jpg"_s);
    auto sheet = NewSheet(u"Folders"_s);
    for (const QString& name :
        QStringList { FPhotoDir + u"dog.png"_s, userPicture, outside, missing })
        sheet->AddSemio(SEMIONR_PHOTO, u"p"_s, PhotoExtraInfo(name), QString(), true, false);

    TSemioExportImport out(FWork);
    out.Add(*sheet);
    const QString file = FTemp.filePath(u"folders.oxzip"_s);
    out.Save(file, false);

    // Neither the picture list nor the sheets name a folder of this computer.
    const QString bitmapInfo = DecodeTextBytes(EntryBytes(file, u"bitmapinfo"_s));
    const QString sheetInfo = DecodeTextBytes(EntryBytes(file, u"sheetinfo"_s));
    for (const QString& text : { bitmapInfo, sheetInfo }) {
        EXPECT_FALSE(text.contains(FTemp.path())) << text.toStdString();
        EXPECT_FALSE(text.contains(u"private"_s)) << text.toStdString();
        EXPECT_FALSE(text.contains(u"user semios"_s)) << text.toStdString();
    }
    // Two pictures travel; the items of the others keep their bare names.
    EXPECT_EQ(SplitTextLines(bitmapInfo).size(), 2);
    QStringList exported;
    auto& copy = dynamic_cast<TSemioSheet&>(out.GetSheet(0));
    for (int i = 0; i < copy.SemioSheetItemCount(); ++i)
        exported << PhotoOf(*copy.GetSemioSheetItem(i)).Name;
    ASSERT_EQ(exported.size(), 4);
    EXPECT_EQ(exported[0], u"dog.png"_s);
    EXPECT_TRUE(exported[1].endsWith(u"_cow.png"_s)) << exported[1].toStdString();
    EXPECT_EQ(exported.mid(2), (QStringList { u"holiday.png"_s, u"gone.jpg"_s }));

    // Imported elsewhere, the two pictures arrive in the photo folder.
    FPhotoDir = Folder(u"photos-elsewhere"_s);
    TSemioExportImport in(FWork);
    in.Load(file, false);
    in.ImportPictures(file);
    auto& imported = dynamic_cast<TSemioSheet&>(in.GetSheet(0));
    EXPECT_EQ(
        QImage(FPhotoDir + PhotoOf(*imported.GetSemioSheetItem(0)).Name).pixel(0, 0), 0xFF00FF00u);
    EXPECT_EQ(PhotoOf(*imported.GetSemioSheetItem(1)).Name, u"cow.png"_s);
    EXPECT_EQ(QImage(FPhotoDir + u"cow.png"_s).pixel(0, 0), 0xFFFF0000u);
}

TEST_F(SheetPackageTest, PictureNamesFromAPackageCannotLeaveTheirFolders)
{
    auto sheet = NewSheet(u"Slip"_s);
    const QStringList names { u"../../escaped.png"_s, u"C:\\Windows\\..\\escaped2.png"_s,
        u"LayoutTemplates.txt"_s, u".hidden.png"_s };
    for (const QString& name : names)
        sheet->AddSemio(SEMIONR_PHOTO, name, PhotoExtraInfo(name), QString(), true, false);
    QStringList bitmapInfo;
    QList<std::pair<QString, QByteArray>> entries;
    QByteArray png;
    {
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(0xFF00FF00);
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    // Each entry named by the rule readers find it with: drive removed, '/' separators.
    const QStringList entryNames { u"../../escaped.png"_s, u"Windows/../escaped2.png"_s,
        u"LayoutTemplates.txt"_s, u".hidden.png"_s };
    for (int i = 0; i < names.size(); ++i) {
        bitmapInfo.append(names[i] + u'=' + names[i]);
        entries.append({ entryNames[i], png });
    }
    const QString file = FTemp.filePath(u"slip.oxzip"_s);
    WritePackage(file, bitmapInfo, { SheetLine(*sheet) }, entries);

    const QString photoDir = FPhotoDir;
    TSemioExportImport in(FWork);
    in.Load(file, false);
    in.ImportPictures(file);
    auto& imported = dynamic_cast<TSemioSheet&>(in.GetSheet(0));
    QStringList importedNames;
    for (int i = 0; i < imported.SemioSheetItemCount(); ++i)
        importedNames.append(PhotoOf(*imported.GetSemioSheetItem(i)).Name);
    // The two pictures arrive under their bare names; the text file and the hidden file are
    // not written, their items keep bare names without a picture.
    EXPECT_EQ(importedNames,
        (QStringList {
            u"escaped.png"_s, u"escaped2.png"_s, u"LayoutTemplates.txt"_s, u".hidden.png"_s }));
    EXPECT_EQ(QDir(photoDir).entryList(QDir::Files | QDir::Hidden),
        (QStringList { u"escaped.png"_s, u"escaped2.png"_s }));
    EXPECT_FALSE(QFile::exists(FTemp.filePath(u"escaped.png"_s)));
    EXPECT_FALSE(QFile::exists(QDir(FTemp.path()).filePath(u"../escaped.png"_s)));
}

TEST_F(SheetPackageTest, DamagedOrOversizedPackagesAreRefused)
{
    const QString notZip = FTemp.filePath(u"text.oxzip"_s);
    WriteFileAtomically(notZip, "just text");
    const QString noInfo = FTemp.filePath(u"noinfo.oxzip"_s);
    {
        ZipWriter zip(noInfo);
        zip.Add(u"sheetinfo"_s, "Title=x");
        zip.Close();
    }
    // One entry far beyond any picture: a few megabytes of zeros squeezed a thousandfold.
    const QString bomb = FTemp.filePath(u"bomb.oxzip"_s);
    auto sheet = NewSheet(u"Bomb"_s);
    WritePackage(bomb, { u"a.png=a.png"_s }, { SheetLine(*sheet) },
        { { u"a.png"_s, QByteArray(8 << 20, '\0') } });

    EXPECT_FALSE(TSemioExportImport::IsFileExportImportFile(FTemp.filePath(u"missing.oxzip"_s)));
    EXPECT_FALSE(TSemioExportImport::IsFileExportImportFile(notZip));
    EXPECT_FALSE(TSemioExportImport::IsFileExportImportFile(noInfo));
    EXPECT_FALSE(TSemioExportImport::IsFileExportImportFile(bomb));
    TSemioExportImport in(FWork);
    EXPECT_THROW(in.Load(notZip, false), ESheetPackageError);
    EXPECT_THROW(in.Load(bomb, false), ESheetPackageError);
    EXPECT_EQ(in.GetSheetCount(), 0);
}

TEST_F(SheetPackageTest, PagesNeedTheRegisteredPageClass)
{
    auto sheet = NewSheet(u"Sheet"_s);
    const QString file = FTemp.filePath(u"pages.oxlt"_s);
    WritePackage(file, {}, { u"\"PageTitle=Page one\",PageData=abc"_s, SheetLine(*sheet) });
    TSemioExportImport in(FWork);
    try {
        in.Load(file, false);
        FAIL() << "pages were read without a page class";
    } catch (const ESheetPackageError& e) {
        EXPECT_TRUE(e.Message().contains(u"semio pages"_s)) << e.Message().toStdString();
    }

    SetSheetPackagePageFactory([] { return std::make_unique<TPackagePage>(); });
    in.Load(file, false);
    ASSERT_EQ(in.GetSheetCount(), 2);
    auto* page = dynamic_cast<TPackagePage*>(&in.GetSheet(0));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Title(), u"Page one"_s);
    EXPECT_EQ(page->FData, u"abc"_s);
    EXPECT_NE(dynamic_cast<TSemioSheet*>(&in.GetSheet(1)), nullptr);

    // A page exported alone and read back keeping the ids the export gave.
    TPackagePage source;
    source.SetTitle(u"Layout"_s);
    source.FData = u"xyz"_s;
    TSemioExportImport out(FWork);
    out.Add(source);
    const QString layout = FTemp.filePath(u"layout.oxlt"_s);
    out.Save(layout, false);
    in.Load(layout, true);
    ASSERT_EQ(in.GetSheetCount(), 1);
    EXPECT_EQ(in.GetSheet(0).ID(), out.GetSheet(0).ID());
    EXPECT_NE(in.GetSheet(0).ID(), source.ID());
    in.Load(layout, false);
    EXPECT_NE(in.GetSheet(0).ID(), out.GetSheet(0).ID());
}

// Each line's preview stays with its sheet; a sheet saved without a title comes in named after
// the package, never passed over.
TEST_F(SheetPackageTest, PreviewsAndUntitledEntriesFollowTheLines)
{
    auto titled = NewSheet(u"Titled"_s);
    auto untitled = std::make_unique<TSemioSheet>(); // never named: an empty stored title
    QImage preview(20, 28, QImage::Format_ARGB32);
    preview.fill(0xFF336699);
    const QString file = FTemp.filePath(u"previews.oxzip"_s);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        preview.save(&buffer, "PNG");
    }
    // Line 1 has its preview as preview_1; line 0 has none, line 2 is empty.
    WritePackage(file, {}, { SheetLine(*untitled), SheetLine(*titled), QString() },
        { { u"preview_1.png"_s, png } });
    TSemioExportImport in(FWork);
    in.Load(file, false);
    ASSERT_EQ(in.GetSheetCount(), 2);
    EXPECT_EQ(in.GetSheet(0).Title(), u"previews"_s) << "named after the package";
    EXPECT_TRUE(in.GetSheet(0).PreviewPng().isNull());
    EXPECT_EQ(in.GetSheet(1).Title(), u"Titled"_s);
    EXPECT_EQ(in.GetSheet(1).PreviewPng().pixel(3, 3), 0xFF336699u);

    WritePackage(file, {}, { SheetLine(*titled) });
    in.Load(file, false);
    ASSERT_EQ(in.GetSheetCount(), 1);
    EXPECT_TRUE(in.GetSheet(0).PreviewPng().isNull());
}

// A caller that knows a better name than the package's file (a download kept in a temporary
// file) gives it for the sheets saved without a title; it is asked once, and only when such a
// sheet is there. A blank name leaves the file's.
TEST_F(SheetPackageTest, SheetsWithoutATitleTakeTheNameTheCallerGives)
{
    auto titled = NewSheet(u"Titled"_s);
    TSemioSheet untitled;
    const QString file = FTemp.filePath(u"tmp-x7Qz.oxzip"_s);
    const struct
    {
        const char* Name;
        QStringList Lines;
        QString Given;
        QStringList Titles;
        int Asked;
    } cases[] = {
        { "a name", { SheetLine(untitled), SheetLine(*titled), SheetLine(untitled) },
            u"Farm animals"_s, { u"Farm animals"_s, u"Titled"_s, u"Farm animals 2"_s }, 1 },
        { "a blank name", { SheetLine(untitled) }, u"  "_s, { u"tmp-x7Qz"_s }, 1 },
        { "every sheet titled", { SheetLine(*titled) }, u"Farm animals"_s, { u"Titled"_s }, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        WritePackage(file, {}, c.Lines);
        int asked = 0;
        TSemioExportImport in(FWork);
        in.Load(file, false, [&] {
            ++asked;
            return c.Given;
        });
        QStringList titles;
        for (int i = 0; i < in.GetSheetCount(); ++i)
            titles.append(in.GetSheet(i).Title());
        EXPECT_EQ(titles, c.Titles);
        EXPECT_EQ(asked, c.Asked);
    }
}

// The list of sheets is read to its end before anything is taken: a list of random bytes, or
// one cut short (inside a sheet, or between sheets whose previews are still there), refuses
// the whole package with what is wrong; lists as older writers and later versions made them
// still load.
TEST_F(SheetPackageTest, APackageWhoseListOfSheetsCannotBeReadWholeIsRefusedWhole)
{
    auto morning = NewSheet(u"Morning, early"_s);
    for (int nr = 200; nr < 206; ++nr)
        morning->AddSemio(nr, u"semio %1"_s.arg(nr), QString(), QString(), true, false);
    auto evening = NewSheet(u"Evening"_s);
    evening->AddSemio(300, u"bed"_s, QString(), QString(), true, false);
    const QString morningLine = SheetLine(*morning);
    const QString eveningLine = SheetLine(*evening);
    QStringList withoutEx;
    morning->SaveToStrings(withoutEx);
    withoutEx.removeIf([](const QString& line) { return line.startsWith(u"SemioextrainfoEx="_s); });
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImage(8, 8, QImage::Format_ARGB32).save(&buffer, "PNG");
    }
    const QList<std::pair<QString, QByteArray>> previews { { u"preview_0.png"_s, png },
        { u"preview_1.png"_s, png } };
    QByteArray random(3000, '\0');
    for (int i = 0; i < random.size(); ++i)
        random[i] = char((i * 7919 + 13) % 251);

    struct Case
    {
        const char* Name;
        QStringList Lines; // the lines of "sheetinfo"
        QList<std::pair<QString, QByteArray>> Extra;
        const char* Damage; // nullptr: the package loads
        int Sheets;
    };
    const qsizetype fourth = morningLine.indexOf(u"Semionr=203"_s);
    const Case cases[] = {
        { "two sheets with their previews", { morningLine, eveningLine }, previews, nullptr, 2 },
        { "a title alone", { u"Title=x"_s }, {}, nullptr, 1 },
        { "item blocks without the extended extra info",
            { Delphi::GetDelimitedText(withoutEx, u',', u'"') }, {}, nullptr, 1 },
        { "a key of a later version", { morningLine + u",FutureOption=1"_s }, {}, nullptr, 1 },
        { "random bytes", { QString::fromLatin1(random) }, {},
            "its list of sheets cannot be read at sheet 1", 0 },
        { "a second sheet of random text", { morningLine, u"x y z"_s }, {},
            "its list of sheets cannot be read at sheet 2", 0 },
        { "cut inside the fourth semio", { morningLine.left(fourth + 11) }, previews,
            "its list of sheets is cut short", 0 },
        { "cut inside a key", { morningLine.left(fourth + 4) }, {},
            "its list of sheets is cut short", 0 },
        { "cut after a comma", { morningLine.left(fourth) }, {}, "its list of sheets is cut short",
            0 },
        { "cut between the sheets", { morningLine }, previews, "its list of sheets is cut short",
            0 },
        { "no sheet", {}, {}, "its list of sheets holds no sheet", 0 },
    };
    const QString sound = FTemp.filePath(u"sound.oxzip"_s);
    WritePackage(sound, {}, { morningLine, eveningLine });
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString file = FTemp.filePath(u"case%1.oxzip"_s.arg(++n));
        WritePackage(file, {}, c.Lines, c.Extra);
        TSemioExportImport in(FWork);
        in.Load(sound, false);
        ASSERT_EQ(in.GetSheetCount(), 2);
        if (!c.Damage) {
            EXPECT_EQ(TSemioExportImport::PackageDamage(file), QString());
            in.Load(file, false);
            EXPECT_EQ(in.GetSheetCount(), c.Sheets);
            continue;
        }
        EXPECT_EQ(TSemioExportImport::PackageDamage(file), QString::fromLatin1(c.Damage));
        try {
            in.Load(file, false);
            ADD_FAILURE() << "a damaged package loaded " << in.GetSheetCount() << " sheets";
        } catch (const ESheetPackageError& e) {
            EXPECT_EQ(e.Message(), DamagedPackageText(file, QString::fromLatin1(c.Damage)));
        }
        EXPECT_EQ(in.GetSheetCount(), 0) << "a part of a damaged package was kept";
    }
    const QString neither = FTemp.filePath(u"neither.oxzip"_s);
    {
        ZipWriter zip(neither);
        zip.Add(u"preview_0.png"_s, png);
        zip.Close();
    }
    EXPECT_EQ(TSemioExportImport::PackageDamage(neither),
        u"the entries \"bitmapinfo\" and \"sheetinfo\" are missing"_s);
}

TEST_F(SheetPackageTest, AFileKeptSheetSavesAsAPackage)
{
    InstallSheetPackaging();
    SheetServices().AllowDatabaseSave = [] { return false; };
    Picture(FPhotoDir, u"dog.png"_s, 0xFF00FF00);
    auto sheet = NewSheet(u"At home"_s);
    sheet->AddSemio(SEMIONR_PHOTO, u"dog"_s, PhotoExtraInfo(u"dog.png"_s), QString(), true, false);
    sheet->SetFileSystemLocation(FTemp.filePath(u"home.oxzip"_s));
    sheet->Save(false);
    EXPECT_EQ(sheet->Version(), -2);
    ASSERT_TRUE(TSemioExportImport::IsFileExportImportFile(sheet->FileSystemLocation()));
    EXPECT_TRUE(EntryNames(sheet->FileSystemLocation()).contains(u"photos/dog.png"_s));
    TSemioExportImport in(FWork);
    in.Load(sheet->FileSystemLocation(), false);
    ASSERT_EQ(in.GetSheetCount(), 1);
    EXPECT_EQ(in.GetSheet(0).Title(), u"At home"_s);
}

// ---- faults while writing ----------------------------------------------------------------

// A picture of noise, which does not compress: a package that carries it is as large as it.
QString NoisePicture(const QString& folder, const QString& name, int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < side; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < side; ++x)
            line[x] = 0xFF000000u | (random.generate() & 0xFFFFFFu);
    }
    const QString file = folder + name;
    EXPECT_TRUE(image.save(file, "PNG"));
    return file;
}

// The disk of the package fills up: the export raises with the user's file and the reason,
// never a temporary name, and the package that was there stays whole.
TEST_F(SheetPackageTest, AFullDiskKeepsTheOldPackageAndSaysWhy)
{
    TSmallDisk disk(1024 * 1024);
    ORDANIX_REQUIRE_SMALL_DISK(disk);
    const QString file = disk.FilePath(u"week.oxzip"_s);
    auto sheet = NewSheet(u"Week"_s);
    sheet->AddSemio(SEMIONR_TEXT, u"t"_s, SemioCodeDefault, QString(), true, false);
    {
        TSemioExportImport small(FWork);
        small.Add(*sheet);
        small.Save(file, false);
    }
    const QByteArray old = FileBytes(file);
    NoisePicture(FPhotoDir, u"noise.png"_s, 400);
    sheet->AddSemio(
        SEMIONR_PHOTO, u"noise"_s, PhotoExtraInfo(u"noise.png"_s), QString(), true, false);
    disk.Fill(16 * 1024);

    TSemioExportImport large(FWork);
    large.Add(*sheet);
    try {
        large.Save(file, false);
        ADD_FAILURE() << "a package that did not fit was reported saved";
    } catch (const EFileError& e) {
        const QString message = e.Message();
        EXPECT_TRUE(message.contains(file)) << message.toStdString();
        EXPECT_TRUE(message.contains(qt_error_string(ENOSPC))) << message.toStdString();
        EXPECT_FALSE(message.contains(u".part"_s)) << message.toStdString();
    }
    EXPECT_EQ(FileBytes(file), old);
    disk.Empty();
    EXPECT_EQ(
        QDir(disk.Path()).entryList(QDir::Files | QDir::Hidden), QStringList { u"week.oxzip"_s });
}

// Replacing a package never leaves its name without a file, not even for a moment: a crash
// at any point leaves the old package or the new one.
TEST_F(SheetPackageTest, ReplacingAPackageNeverLeavesItsNameWithoutAFile)
{
    const QString file = FTemp.filePath(u"again.oxzip"_s);
    auto sheet = NewSheet(u"Again"_s);
    sheet->AddSemio(SEMIONR_TEXT, u"t"_s, SemioCodeDefault, QString(), true, false);
    TSemioExportImport package(FWork);
    package.Add(*sheet);
    package.Save(file, false);
    TMissingFileWatch watch(file);
    for (int i = 0; i < 60; ++i)
        package.Save(file, false);
    EXPECT_EQ(watch.Stop(), 0) << "of " << watch.Looks() << " looks";
}

// Run only by the kill test below, in a process of its own: writes the same package over and
// over into the folder it is given, saying "saved" after each, until it is killed.
TEST_F(SheetPackageTest, DISABLED_KillChildWritesPackagesUntilKilled)
{
    const QString folder = qEnvironmentVariable("ORDANIX_KILL_FOLDER");
    if (folder.isEmpty())
        GTEST_SKIP() << "only as the child of the kill test";
    NoisePicture(FPhotoDir, u"noise.png"_s, 300);
    auto sheet = NewSheet(u"Killed"_s);
    sheet->AddSemio(
        SEMIONR_PHOTO, u"noise"_s, PhotoExtraInfo(u"noise.png"_s), QString(), true, false);
    TSemioExportImport package(folder + u"/work"_s);
    package.Add(*sheet);
    const QString file = folder + u"/killed.oxzip"_s;
    package.Save(file, false);
    // Importing the pictures unpacks them into the package's work folder, which a kill leaves
    // behind.
    TSemioExportImport reread(folder + u"/work"_s);
    reread.Load(file, false);
    reread.ImportPictures(file);
    for (;;) {
        package.Save(file, false);
        std::cout << "saved" << std::endl;
    }
}

// An export killed at random moments leaves a whole package under the name every time, and
// the work folders the killed runs left behind go at the next start.
TEST_F(SheetPackageTest, AKilledExportLeavesAWholePackageAndItsWorkFolderGoesAtTheNextStart)
{
    const QString folder = FTemp.path();
    const QString file = folder + u"/killed.oxzip"_s;
    QRandomGenerator random(11);
    for (int kill = 0; kill < 6; ++kill) {
        SCOPED_TRACE(kill);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"ORDANIX_KILL_FOLDER"_s, folder);
        // The child runs its one test whatever share of the tests this process runs.
        environment.remove(u"GTEST_SHARD_INDEX"_s);
        environment.remove(u"GTEST_TOTAL_SHARDS"_s);
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
            { u"--gtest_filter=SheetPackageTest.DISABLED_KillChildWritesPackagesUntilKilled"_s,
                u"--gtest_also_run_disabled_tests"_s });
        ASSERT_TRUE(child.waitForStarted());
        // Killed in the middle of one of the next saves.
        const int saves = 1 + int(random.bounded(3));
        int seen = 0;
        while (seen < saves && child.waitForReadyRead(60000))
            while (child.canReadLine())
                seen += child.readLine().startsWith("saved") ? 1 : 0;
        ASSERT_GE(seen, saves) << "the child did not save";
        child.kill();
        ASSERT_TRUE(child.waitForFinished());
        TSemioExportImport check(FWork);
        ASSERT_NO_THROW(check.Load(file, false));
        EXPECT_EQ(check.GetSheetCount(), 1);
    }
    const QDir work(folder + u"/work"_s);
    EXPECT_FALSE(work.entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty())
        << "the killed runs left their work folders";
    RemoveLeftoverWorkFolders(work.path());
    EXPECT_TRUE(work.entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

} // namespace
