// The photo dialog on real picture files in a temporary photo folder: which picture an item
// opens with (its file, or the kept picture when the file changed), what OK stores, the border
// and background codes, the clipboard's numbered screenshots, drops, clip art and the sizes
// the outside may hand in.

#include "source/editforms/ui/UfrmSemioInfoPhoto.h"

#include "EditFormsTestSupport.h"

#include "platform/graphics/ImageCodec.h"
#include "source/editforms/ui/CropImage.h"
#include "source/editforms/ui/UItemDialogs.h"
#include "source/foundation/UGuoidFactory.h"
#include "source/foundation/UUtils.h"
#include "source/foundation/graphics/UBitmap32Utils.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/sheets/USemioSheet.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Makes the folder first, so paths such as camera/holiday.png work. The ASSERT leaves only this
// function: on a failure the calling test goes on and meets the missing file later.
void WritePicture(const QString& path, int width, int height, TColor32 color)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(EncodePng(TBitmap32(width, height, color), false));
}

// A picture whose left half is red and right half blue.
void WriteHalves(const QString& path)
{
    // Columns 0 to 99 stay red and 100 to 199 turn blue. The preview test crops x from 110 to 190
    // and then from 10 to 90, each wholly within one half.
    TBitmap32 bitmap(200, 100, Color32(0xFF, 0, 0));
    bitmap.FillRect(QRect(100, 0, 100, 100), Color32(0, 0, 0xFF));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(EncodePng(bitmap, false));
}

// Builds an item text the way a sheet holds it. An empty hash, EmptyGuoid or an empty rectangle
// stands for an item without that part.
QString PhotoText(const QString& file, const TRect& selection, const TGuoidString& kept,
    const QString& hash, TSemioItemBorder border = pbBorder)
{
    QString text = SemioCodeDefault;
    TSemioSheetItem::SemioTextSetPhoto(text, file, selection, kept, hash, true);
    TSemioSheetItem::SemioTextSetBorder(text, border);
    return text;
}

// Gives each test a photo folder of its own and records the messages, nested dialogs and picture
// errors. The photo folder service and the error handler are shared beyond the fixture, so
// TearDown has to undo both.
class PhotoDialogTest : public ItemDialogTest
{
protected:
    void SetUp() override
    {
        ItemDialogTest::SetUp();
        ASSERT_TRUE(FTemp.isValid());
        // Ends in a slash because the tests put file names straight behind it.
        FPhotos = FTemp.filePath(QStringLiteral("photos")) + u'/';
        QDir().mkpath(FPhotos);
        // The service gets its own copy of the path and so does not reach into the fixture.
        const QString photos = FPhotos;
        SemioSheetServices().PhotoDir = [photos] { return photos; };
        // The handler captures this, so the previous one is kept and put back in TearDown, before
        // the fixture is gone.
        FPictureErrors = SetPictureErrorHandler([this](const QString& m) { PictureErrors << m; });
    }
    void TearDown() override
    {
        SetPictureErrorHandler(FPictureErrors);
        SemioSheetServices().PhotoDir = {};
        ItemDialogTest::TearDown();
    }

    // Shows the dialog on the texts (and a kept picture), lets act play the user; messages
    // and other nested dialogs are recorded and answered by onNested.
    int Run(const QString& text, const std::function<void(TfrmSemioInfoPhoto&)>& act,
        const TOXBitmapInfo* kept = nullptr, const std::function<void(QDialog&)>& onNested = {})
    {
        FDialog = std::make_unique<TfrmSemioInfoPhoto>();
        // The kept picture goes in before the texts, because SetSemioTexts decides between the
        // file and the kept picture.
        if (kept)
            FDialog->KeptPicture().Assign(*kept);
        FDialog->SetSemioTexts(text, QString());
        TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
            // Told apart by address: whatever is not the dialog made above was opened from inside
            // it.
            if (&d == FDialog.get()) {
                act(*FDialog);
                return;
            }
            // Only dialogs with a label of this name add to Messages; the others leave just their
            // object name in Nested.
            if (auto* message = d.findChild<QLabel*>(QStringLiteral("Message")))
                Messages << message->text();
            Nested << d.objectName();
            if (onNested)
                onNested(d);
        }));
        return ExecDialog(*FDialog);
    }
    static void Ok(QDialog& d) { d.findChild<QPushButton*>("btnOk")->click(); }

    // A picture of one colour under a new id. It has the 283 x 283 size the dialog renders on OK,
    // so pixel 141, 141 is its middle.
    static std::unique_ptr<TOXBitmapInfo> Kept(TColor32 color)
    {
        auto kept = std::make_unique<TOXBitmapInfo>();
        kept->SetID(TGuoidFactory::NewGuoidString());
        kept->Bitmap().SetSize(283, 283);
        kept->Bitmap().Clear(color);
        return kept;
    }
    // Counts plain files directly in the folder, not subfolders or what they hold. That is why the
    // temporary folder can count 0 while its photos folder is full.
    int FilesIn(const QString& folder) const
    {
        return int(QDir(folder).entryList(QDir::Files).size());
    }

    QTemporaryDir FTemp;
    QString FPhotos;
    // Outlives Run so that a test can read the texts after the dialog has closed. It is declared
    // after FTemp and therefore destroyed before the folder is removed.
    std::unique_ptr<TfrmSemioInfoPhoto> FDialog;
    QStringList Messages;
    QStringList Nested;
    QStringList PictureErrors;

private:
    // The handler that was in place before the test; the errors themselves are collected in
    // PictureErrors.
    TPictureErrorHandler FPictureErrors;
};

} // namespace

TEST_F(PhotoDialogTest, AnItemOpensOnItsFileUnlessTheFileChanged)
{
    WritePicture(FPhotos + u"p.png", 100, 50, Color32(0xFF, 0, 0));
    // The hash of the file as it is now. A case that stores DEADBEEF instead plays a file changed
    // since the item was saved.
    const QString hash = THashFile::S_HashValueAsHex(FPhotos + u"p.png");
    const auto kept = Kept(Color32(0, 0x80, 0));
    struct Case
    {
        const char* Name;
        QString Hash;
        bool WithKept;
        QSize Shown; // the crop control's picture; 0 x 0: none
        QString FileName;
        TRect Region; // all 0: a fresh frame just inside the picture
    };
    const Case cases[] = {
        { "the same file", hash, true, { 100, 50 }, u"p.png"_s, { 10, 5, 60, 40 } },
        { "no stored hash: whatever the file holds", QString(), true, { 100, 50 }, u"p.png"_s,
            { 10, 5, 60, 40 } },
        { "a changed file: the kept picture with a fresh frame", u"DEADBEEF"_s, true, { 283, 283 },
            QString(), {} },
        { "a changed file and nothing kept: no picture", u"DEADBEEF"_s, false, { 0, 0 }, u"p.png"_s,
            {} },
    };
    for (const Case& c : cases) {
        TfrmSemioInfoPhoto dialog;
        if (c.WithKept)
            dialog.KeptPicture().Assign(*kept);
        dialog.SetSemioTexts(
            PhotoText(u"p.png"_s, { 10, 5, 60, 40 }, kept->ID(), c.Hash), QString());
        EXPECT_EQ(dialog.CropImage().Picture().Size(), c.Shown) << c.Name;
        EXPECT_EQ(dialog.FileName(), c.FileName) << c.Name;
        // An empty region in the table stands for a fresh frame, which is checked by its insets of
        // 2 on each side: on the kept 283 x 283 picture it runs from 2, 2 to 281, 281.
        if (c.Region == TRect {})
            EXPECT_EQ(dialog.CropImage().Insets(), (TRect { 2, 2, 2, 2 })) << c.Name;
        else
            EXPECT_EQ(dialog.CropImage().RegionRect(), c.Region) << c.Name;
        const TSemioPhotoText written = TSemioSheetItem::SemioTextGetPhotoText(dialog.SemioText());
        // The name is dropped only when the kept picture takes the file's place. With nothing
        // kept, the item still names p.png though no picture is shown.
        EXPECT_EQ(written.FileName, c.FileName) << c.Name;
        EXPECT_EQ(written.BitmapId, c.WithKept ? kept->ID() : EmptyGuoid) << c.Name;
    }
}

TEST_F(PhotoDialogTest, AnUnreadableFileLeavesTheDialogWithoutPhotoOrName)
{
    QFile broken(FPhotos + u"broken.png");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    // Closed before the dialog reads it, since the bytes could otherwise still sit in the QFile's
    // buffer.
    broken.close();
    TfrmSemioInfoPhoto dialog;
    // No hash is stored, so the file is not turned down as changed; it fails because its content
    // cannot be decoded.
    dialog.SetSemioTexts(PhotoText(u"broken.png"_s, {}, EmptyGuoid, QString()), QString());
    EXPECT_FALSE(dialog.CropImage().HasPicture());
    EXPECT_TRUE(dialog.FileName().isEmpty());
    EXPECT_TRUE(PictureErrors.isEmpty()) << "loading an item shows no message";
}

TEST_F(PhotoDialogTest, APhotoFromElsewhereIsCopiedOnOkAndStoredByItsBareName)
{
    // The camera folder lies beside the photo folder, so this file counts as coming from
    // elsewhere.
    const QString outside = FTemp.filePath(u"camera/holiday.png"_s);
    WritePicture(outside, 120, 80, Color32(0, 0, 0xFF));
    TItemDialogValues values;
    values.Nr = SEMIONR_PHOTO;
    values.Title = u"Title"_s;
    values.ExtraInfo = SemioCodeDefault;
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
        // ExecuteItemDialog makes the dialog itself, so the script has to cast the one it is
        // handed. The cast relies on SEMIONR_PHOTO set above.
        auto& photo = static_cast<TfrmSemioInfoPhoto&>(d);
        ASSERT_TRUE(photo.OpenPictureFile(outside));
        // A fresh frame again: 120 x 80 with 2 taken off each side ends at 118 and 78.
        EXPECT_EQ(photo.CropImage().RegionRect(), (TRect { 2, 2, 118, 78 }));
        Ok(d);
    }));
    ASSERT_TRUE(ExecuteItemDialog(nullptr, values));
    EXPECT_TRUE(QFileInfo::exists(FPhotos + u"holiday.png"));
    const TSemioPhotoText photo = TSemioSheetItem::SemioTextGetPhotoText(values.ExtraInfo);
    EXPECT_EQ(photo.FileName, u"holiday.png"_s);
    // The copy has the same bytes as the file outside, so this hash also fits the copy and the
    // item will not look changed when it is opened next.
    EXPECT_EQ(photo.Hash, THashFile::S_HashValueAsHex(outside));
    EXPECT_EQ(photo.Selection, (TRect { 2, 2, 118, 78 }));
    // The renewed kept picture: a new id that the item names, version 0, the rendered photo.
    ASSERT_TRUE(values.KeptPicture);
    EXPECT_NE(values.KeptPicture->ID(), EmptyGuoid);
    EXPECT_EQ(photo.BitmapId, values.KeptPicture->ID());
    EXPECT_EQ(values.KeptPicture->Version(), 0);
    EXPECT_EQ(values.KeptPicture->Bitmap().Size(), QSize(283, 283));
    EXPECT_EQ(values.KeptPicture->Bitmap().Pixel(141, 141), Color32(0, 0, 0xFF));
}

TEST_F(PhotoDialogTest, BorderAndBackgroundMakeTheFourCodes)
{
    struct Case
    {
        bool Border;
        int Background; // 0 black, 1 white
        TSemioItemBorder Code;
    };
    // Two independent choices share one code in the text, and these are all four pairs: without a
    // border, for example, black gives pbNone and white pbWhiteBackground.
    const Case cases[] = { { true, 1, pbWhiteBackgroundBorder }, { false, 0, pbNone },
        { true, 0, pbBorder }, { false, 1, pbWhiteBackground } };
    for (const Case& c : cases) {
        TfrmSemioInfoPhoto dialog;
        // Each case starts from pbBorder, the default of PhotoText, which is a border on black.
        // The other three codes therefore come about only if a control really changes the text.
        dialog.SetSemioTexts(PhotoText(QString(), {}, EmptyGuoid, QString()), QString());
        dialog.findChild<QCheckBox*>("chkBorder")->setChecked(c.Border);
        dialog.findChild<QComboBox*>("cmbBackground")->setCurrentIndex(c.Background);
        const QString text = dialog.SemioText();
        EXPECT_EQ(TSemioSheetItem::SemioTextGetBorder(text), c.Code) << int(c.Code);
        // Loading the code shows the same choice again.
        TfrmSemioInfoPhoto reopened;
        reopened.SetSemioTexts(text, QString());
        EXPECT_EQ(reopened.findChild<QCheckBox*>("chkBorder")->isChecked(), c.Border);
        EXPECT_EQ(reopened.findChild<QComboBox*>("cmbBackground")->currentIndex(), c.Background);
    }
}

TEST_F(PhotoDialogTest, ThePreviewShowsTheCroppedPart)
{
    WriteHalves(FPhotos + u"halves.png");
    ASSERT_EQ(Run(PhotoText(u"halves.png"_s, { 110, 10, 190, 90 }, EmptyGuoid, QString()),
                  [&](TfrmSemioInfoPhoto& d) {
                      // Only the blue half is chosen.
                      EXPECT_EQ(d.PreviewPicture().pixel(141, 141), qRgb(0, 0, 0xFF));
                      d.CropImage().SetRegionRect({ 10, 10, 90, 90 });
                      // The region was set from code, so the release of the left button that ends
                      // a user's drag is sent as well before the preview is read again.
                      QMouseEvent up(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1),
                          Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
                      // sendEvent delivers the event before it returns, so the event can be a
                      // local and the preview can be checked on the next line.
                      QCoreApplication::sendEvent(&d.CropImage(), &up);
                      EXPECT_EQ(d.PreviewPicture().pixel(141, 141), qRgb(0xFF, 0, 0));
                      Ok(d);
                  }),
        QDialog::Accepted);
    EXPECT_EQ(TSemioSheetItem::SemioTextGetPhotoText(FDialog->SemioText()).Selection,
        (TRect { 10, 10, 90, 90 }));
}

TEST_F(PhotoDialogTest, ClipboardPicturesTakeTheNextFreeScreenshotNumber)
{
    QGuiApplication::clipboard()->setImage(QImage(40, 30, QImage::Format_ARGB32));
    TfrmSemioInfoPhoto dialog;
    // The button also follows the clipboard while the dialog is open: it is found disabled at the
    // end, after clear() alone and no call to the dialog.
    EXPECT_TRUE(dialog.findChild<QPushButton*>("btnClipboard")->isEnabled());
    dialog.UseClipboardBitmap();
    // A picture brought in now is named by its full path, while an item opened from its text gives
    // the bare name it stores.
    EXPECT_EQ(dialog.FileName(), FPhotos + u"Screenshot_1.png");
    EXPECT_EQ(dialog.CropImage().Picture().Size(), QSize(40, 30));
    // The same picture once more: number 1 now exists, so number 2 is taken and the first file is
    // left alone.
    dialog.UseClipboardBitmap();
    EXPECT_EQ(dialog.FileName(), FPhotos + u"Screenshot_2.png");
    EXPECT_EQ(FilesIn(FPhotos), 2);
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(dialog.findChild<QPushButton*>("btnClipboard")->isEnabled());
}

TEST_F(PhotoDialogTest, WhenEveryScreenshotNumberIsTakenNothingIsWritten)
{
    for (int n = 1; n <= TfrmSemioInfoPhoto::MaxScreenshotNumber; ++n) {
        QFile file(FPhotos + u"Screenshot_%1.png"_s.arg(n));
        // Opening for writing creates the file with no content, so a later size of 0 shows that
        // nothing was written to it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QGuiApplication::clipboard()->setImage(QImage(40, 30, QImage::Format_ARGB32));
    // The 1000 here and in the message check has to move along with MaxScreenshotNumber.
    const QFileInfo last(FPhotos + u"Screenshot_1000.png");
    // Goes through Run because the refusal opens a message, which needs the scripted runner to
    // record and answer it.
    ASSERT_EQ(Run(QString(),
                  [&](TfrmSemioInfoPhoto& d) {
                      d.UseClipboardBitmap();
                      d.reject();
                  }),
        QDialog::Rejected);
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].contains(u"1000"_s)) << Messages[0].toStdString();
    EXPECT_EQ(FilesIn(FPhotos), TfrmSemioInfoPhoto::MaxScreenshotNumber);
    // A new QFileInfo is made because the class caches what it has read, and an older one could
    // report the size from before.
    EXPECT_EQ(QFileInfo(last.filePath()).size(), 0) << "the last name is not overwritten";
    EXPECT_TRUE(FDialog->FileName().isEmpty());
    QGuiApplication::clipboard()->clear();
}

TEST_F(PhotoDialogTest, PicturesHandedInAreSizedBeforeAnyPixelIsMade)
{
    // A BMP header claiming 30000 x 30000 pixels and no pixels at all.
    QByteArray bmp(54, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    // BMP numbers are stored with the lowest byte first: 30000 is 0x7530 and becomes the bytes 30
    // 75 00 00.
    const auto put32 = [&bmp](int at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            bmp[at + i] = char((value >> (8 * i)) & 0xFF);
    };
    // The file size and the start of the pixels are both 54, so the data end where the pixels
    // should begin. At 24 bits each, 30000 x 30000 pixels would take about 2.7 GB, which is why
    // the size has to be judged from the header.
    put32(2, 54);
    put32(10, 54);
    put32(14, 40);
    put32(18, 30000);
    put32(22, 30000);
    bmp[26] = 1;
    bmp[28] = 24;
    QMimeData huge;
    huge.setData(u"image/bmp"_s, bmp);
    EXPECT_THROW((void)ClipboardPicture(huge), EImageError);

    QMimeData small;
    small.setData(u"image/png"_s, EncodePng(TBitmap32(3, 2, clWhite32), false));
    const std::optional<TBitmap32> picture = ClipboardPicture(small);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Size(), QSize(3, 2));
    // Having no picture is not an error: it gives an empty optional, where the oversized one
    // throws.
    EXPECT_FALSE(ClipboardPicture(QMimeData()));

    // A dropped file over the size cap is not read.
    const QString big = FTemp.filePath(u"big.png"_s);
    QFile file(big);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // resize sets the length without the test writing that many bytes. One byte over the cap is
    // the smallest size that has to be refused.
    ASSERT_TRUE(file.resize(TfrmSemioInfoPhoto::MaxDroppedFileBytes + 1));
    file.close();
    WritePicture(FTemp.filePath(u"fine.png"_s), 30, 20, clWhite32);
    ASSERT_EQ(Run(QString(),
                  [&](TfrmSemioInfoPhoto& d) {
                      QMimeData drop;
                      drop.setUrls({ QUrl::fromLocalFile(big) });
                      EXPECT_FALSE(d.DropFiles(drop));
                      EXPECT_FALSE(d.CropImage().HasPicture());
                      // Now a usable picture comes first and the oversized file second: the drop
                      // is accepted with the first, and both drops together lead to just one
                      // message.
                      drop.setUrls({ QUrl::fromLocalFile(FTemp.filePath(u"fine.png"_s)),
                          QUrl::fromLocalFile(big) });
                      EXPECT_TRUE(d.DropFiles(drop));
                      EXPECT_EQ(d.CropImage().Picture().Size(), QSize(30, 20));
                      d.reject();
                  }),
        QDialog::Rejected);
    EXPECT_EQ(Messages.size(), 1);
}

TEST_F(PhotoDialogTest, ClipArtIsSavedUnderAPlainNameInsideThePhotoFolder)
{
    {
        // In a block of its own so that this dialog is gone before a clip art browser is
        // installed.
        TfrmSemioInfoPhoto dialog;
        EXPECT_FALSE(dialog.findChild<QPushButton*>("btnClipart")->isEnabled())
            << "no browser installed";
    }
    QString offered;
    // A copy of the current services with one entry replaced, so the others stay as the base
    // fixture set them.
    TItemDialogServices services = ItemDialogServices();
    // Holds offered by reference, so setting it before each dialog changes the name the browser
    // returns without installing it again.
    services.BrowseClipart = [&](QWidget*, QString& name, QImage& picture) {
        name = offered;
        picture = QImage(50, 40, QImage::Format_ARGB32);
        picture.fill(Qt::green);
        return true;
    };
    SetItemDialogServices(services);
    struct Case
    {
        QString Offered;
        QString Saved;
    };
    // The saved names fit two steps: each slash or backslash becomes an underscore, then the dots
    // in front go. So ../../evil.png turns into .._.._evil.png and then _.._evil.png; the dots
    // left in the middle lead nowhere without a separator.
    const Case cases[]
        = { { u"12 tree.png"_s, u"12 tree.png"_s }, { u"../../evil.png"_s, u"_.._evil.png"_s },
              { u"/etc/x.png"_s, u"_etc_x.png"_s }, { u"..\\up.png"_s, u"_up.png"_s } };
    for (const Case& c : cases) {
        offered = c.Offered;
        TfrmSemioInfoPhoto dialog;
        ASSERT_TRUE(dialog.findChild<QPushButton*>("btnClipart")->isEnabled());
        dialog.BrowseClipart();
        EXPECT_EQ(dialog.FileName(), FPhotos + c.Saved) << c.Offered.toStdString();
        EXPECT_TRUE(QFileInfo::exists(FPhotos + c.Saved)) << c.Offered.toStdString();
        EXPECT_EQ(dialog.CropImage().Picture().Size(), QSize(50, 40));
    }
    // Four offered names make four files, so no two of them ended up as one.
    EXPECT_EQ(FilesIn(FPhotos), 4);
    EXPECT_EQ(FilesIn(FTemp.path()), 0) << "nothing lands outside the photo folder";

    // A file of that name holding another picture stays as it is: the clip art is saved and
    // opened beside it, and choosing it again finds that copy.
    WritePicture(FPhotos + u"12 tree.png", 7, 7, clWhite32);
    offered = u"12 tree.png"_s;
    // The first round saves the copy as "12 tree_1.png". The second finds the same picture there
    // and opens it instead of going on to a further number, so the count rises only from 4 to 5.
    for (int again = 0; again < 2; ++again) {
        TfrmSemioInfoPhoto dialog;
        dialog.BrowseClipart();
        EXPECT_EQ(dialog.FileName(), FPhotos + u"12 tree_1.png"_s);
        EXPECT_EQ(dialog.CropImage().Picture().Size(), QSize(50, 40));
    }
    EXPECT_EQ(FilesIn(FPhotos), 5);
    TfrmSemioInfoPhoto other;
    ASSERT_TRUE(other.OpenPictureFile(FPhotos + u"12 tree.png"_s));
    // Still 7 x 7, so the file that had the name first was not overwritten by the 50 x 40 clip
    // art.
    EXPECT_EQ(other.CropImage().Picture().Size(), QSize(7, 7));
}

TEST_F(PhotoDialogTest, TheOpenDialogsStartInTheDocumentsAndThePhotoFolder)
{
    WritePicture(FPhotos + u"used.png", 9, 9, clWhite32);
    QStringList folders;
    ASSERT_EQ(Run(
                  QString(),
                  [&](TfrmSemioInfoPhoto& d) {
                      d.OpenPhoto();
                      d.OpenUsedPhoto();
                      d.reject();
                  },
                  nullptr,
                  [&](QDialog& nested) {
                      // The script opens nothing but the two file dialogs, and this cast relies on
                      // that.
                      auto& files = static_cast<QFileDialog&>(nested);
                      // Noted before setDirectory below moves the dialog; otherwise both entries
                      // would be the photo folder.
                      folders << QDir(files.directory()).absolutePath();
                      EXPECT_TRUE(files.nameFilters().constFirst().contains(u"*.wmf"_s));
                      files.setDirectory(FPhotos);
                      // This is the name field of Qt's own file dialog, so the script works only
                      // with that one and not with a platform's native dialog.
                      files.findChild<QLineEdit*>(u"fileNameEdit"_s)->setText(u"used.png"_s);
                      nested.done(QDialog::Accepted);
                  }),
        QDialog::Rejected);
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The expected folder falls back to the home folder where the documents folder is unknown or
    // does not exist, as on a bare build machine.
    if (documents.isEmpty() || !QFileInfo(documents).isDir())
        documents = QDir::homePath();
    ASSERT_EQ(folders.size(), 2);
    EXPECT_EQ(folders[0], QDir(documents).absolutePath());
    EXPECT_EQ(folders[1], QDir(FPhotos).absolutePath());
    EXPECT_EQ(FDialog->FileName(), FPhotos + u"used.png");
}

TEST_F(PhotoDialogTest, TheSheetsKeptPictureComesInAndARenewedOneGoesOut)
{
    // The file is gone: the kept picture is all the dialog has, and OK keeps it under a new id.
    const auto kept = Kept(Color32(0, 0x80, 0));
    TItemDialogValues values;
    values.Nr = SEMIONR_PHOTO;
    // No file gone.png is ever written, so neither its hash nor its region can be used and the
    // dialog has to turn to the kept picture.
    values.ExtraInfo = PhotoText(u"gone.png"_s, { 1, 1, 50, 50 }, kept->ID(), u"12345678"_s);
    values.KeptPicture = std::make_unique<TOXBitmapInfo>();
    // A copy goes in, so kept still has the old id to compare with after values has received the
    // renewed picture.
    values.KeptPicture->Assign(*kept);
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
        auto& photo = static_cast<TfrmSemioInfoPhoto&>(d);
        EXPECT_EQ(photo.CropImage().Picture().Size(), QSize(283, 283));
        EXPECT_EQ(photo.PreviewPicture().pixel(141, 141), qRgb(0, 0x80, 0));
        Ok(d);
    }));
    ASSERT_TRUE(ExecuteItemDialog(nullptr, values));
    ASSERT_TRUE(values.KeptPicture);
    EXPECT_NE(values.KeptPicture->ID(), kept->ID());
    // The item text has to name the new id as well; with the old one it would point to a picture
    // that is no longer handed back.
    EXPECT_EQ(TSemioSheetItem::SemioTextGetPhotoText(values.ExtraInfo).BitmapId,
        values.KeptPicture->ID());
    EXPECT_EQ(values.KeptPicture->Bitmap().Pixel(141, 141), Color32(0, 0x80, 0));
}
