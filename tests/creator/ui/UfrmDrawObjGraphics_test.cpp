// The "Graphic" dialog: every picture it takes is capped at 1024 pixels a side, the clipboard's
// too; clip art lands in the photo folder under a bare file name and an existing file is used
// as it is; an unreadable file leaves the picture alone.

#include "source/creator/ui/UfrmDrawObjGraphics.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class GraphicDialog : public ::testing::Test
{
public:
    void SetUp() override
    {
        FSaved = DrawObjDialogServices();
        ASSERT_TRUE(FDir.isValid());
        FDialog.ShowErrors = false;
        // Two folders deep, so that a name climbing out still lands in the temporary folder.
        FPhotos = FDir.filePath(u"photos/used"_s);
        ASSERT_TRUE(QDir().mkpath(FPhotos));
        FDialog.PhotoDir = [this] { return FPhotos; };
    }
    void TearDown() override { DrawObjDialogServices() = FSaved; }

    void OfferClipart(const QString& name, const QImage& png)
    {
        DrawObjDialogServices().BrowseClipart = [name, png](QWidget*, QString& n, QImage& p) {
            n = name;
            p = png;
            return true;
        };
    }

    static QImage Picture(int w, int h, QColor color)
    {
        QImage image(w, h, QImage::Format_ARGB32);
        image.fill(color);
        return image;
    }

    TDrawObjDialogServices FSaved;
    QTemporaryDir FDir;
    QString FPhotos;
    TfrmDrawObjGraphics FDialog;
};

} // namespace

TEST_F(GraphicDialog, ALargePictureIsLimitedAndSoIsTheBitmapPassedIn)
{
    TBitmap32 big(3000, 1500, clWhite32);
    FDialog.SetBitmap(big);
    EXPECT_EQ(FDialog.Bitmap().Size(), QSize(1024, 512));
    EXPECT_EQ(big.Size(), QSize(1024, 512));

    TBitmap32 small(200, 100, clWhite32);
    FDialog.SetBitmap(small);
    EXPECT_EQ(FDialog.Bitmap().Size(), QSize(200, 100));
}

TEST_F(GraphicDialog, TheClipboardsPictureIsCappedLikeEveryOther)
{
    QApplication::clipboard()->setImage(Picture(3000, 1500, Qt::red));
    QApplication::processEvents();
    ASSERT_TRUE(FDialog.btnUseClipboard->isEnabled());
    FDialog.btnUseClipboard->click();
    EXPECT_EQ(FDialog.Bitmap().Size(), QSize(1024, 512));
    QApplication::clipboard()->clear();
    QApplication::processEvents();
    EXPECT_FALSE(FDialog.btnUseClipboard->isEnabled());
}

TEST_F(GraphicDialog, ClipArtIsSavedOnceInThePhotoFolderUnderABareName)
{
    OfferClipart(u"../../12 Sun.png"_s, Picture(40, 20, Qt::yellow));
    FDialog.BrowseOpenClipart();
    const QStringList files = QDir(FPhotos).entryList(QDir::Files);
    EXPECT_EQ(files, QStringList { u"12 Sun.png"_s });
    EXPECT_FALSE(QFileInfo::exists(FDir.filePath(u"12 Sun.png"_s)));
    EXPECT_EQ(FDialog.Bitmap().Size(), QSize(40, 20));

    // The same item again: the file there is opened as it is, not written again.
    const QString existing = QDir(FPhotos).filePath(u"7 Moon.png"_s);
    ASSERT_TRUE(Picture(30, 30, Qt::blue).save(existing));
    const QDateTime written = QFileInfo(existing).lastModified();
    OfferClipart(u"7 Moon.png"_s, Picture(90, 10, Qt::green));
    FDialog.BrowseOpenClipart();
    EXPECT_EQ(FDialog.Bitmap().Size(), QSize(30, 30));
    EXPECT_EQ(QFileInfo(existing).lastModified(), written);
}

TEST(ClipartTargetName, KeepsTheNameInsideTheFolder)
{
    const struct
    {
        QString In;
        QString Out;
    } cases[] = {
        { u"12 Sun.png"_s, u"12 Sun.png"_s },
        { u"12 Sun"_s, u"12 Sun.png"_s },
        { u"a/b\\c.png"_s, u"abc.png"_s },
        { u".."_s, u"clipart.png"_s },
        { QString(), u"clipart.png"_s },
        { u"x\ny<z>.png"_s, u"xyz.png"_s },
    };
    for (const auto& c : cases) {
        const QString name = ClipartTargetName(c.In);
        EXPECT_EQ(name, c.Out) << c.In.toStdString();
        EXPECT_EQ(QFileInfo(name).fileName(), name);
    }
}

TEST_F(GraphicDialog, AnUnreadableFileLeavesThePictureAsItWas)
{
    TBitmap32 picture(50, 60, clWhite32);
    FDialog.SetBitmap(picture);
    const QString broken = QDir(FDir.path()).filePath(u"broken.png"_s);
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    EXPECT_FALSE(FDialog.OpenFile(broken));
    EXPECT_EQ(FDialog.Bitmap().Size(), QSize(50, 60));

    // A readable one replaces it; the open dialogs go through ChooseFile.
    const QString good = QDir(FDir.path()).filePath(u"good.png"_s);
    ASSERT_TRUE(Picture(70, 35, Qt::red).save(good));
    FDialog.ChooseFile = [good](QWidget*, bool) { return good; };
    FDialog.btnOpenPhoto->click();
    EXPECT_EQ(FDialog.Bitmap().Size(), QSize(70, 35));
}
