// Drawing objects through the clipboard: reading order of copied objects, the two formats,
// pasting (meta data dropped, oversized text refused), duplicating in place and the page image.

#include "source/creator/USemioCreatorClipboard.h"

#include "source/creator/UDrawObjShapes.h"
#include "source/creator/UDrawObjects3.h"
#include "source/creator/USemioCreatorEditing.h"

#include "tests/creator/CreatorTestSupport.h"

#include <QMimeData>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TDrawObjRectangle& Rect(TLayerCollection& layers, const QRectF& at, const QString& text)
{
    auto& rect = layers.Add<TDrawObjRectangle>();
    rect.Position(at, 0);
    rect.SetText(text);
    rect.RePaint();
    return rect;
}

QStringList TextsOf(const std::vector<TDrawObjLayerBase*>& objects)
{
    QStringList texts;
    for (const TDrawObjLayerBase* object : objects)
        texts << object->GetText();
    return texts;
}

class CreatorClipboardTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        RegisterTestClasses();
        FLayers.SetViewBitmapSize(QSize(500, 400));
        FMeta = &FLayers.Add<TDrawObjectMetaData>();
        FMeta->SetPaperType(pA3);
    }

    TLayerCollection FLayers;
    TDrawObjectMetaData* FMeta = nullptr;
};

} // namespace

TEST_F(CreatorClipboardTest, ObjectsArriveInReadingOrder)
{
    // An L: two objects in the top row (right one made first), one below the left one.
    TLayerCollection source;
    auto& right = Rect(source, QRectF(200, 10, 80, 80), u"top right"_s);
    auto& below = Rect(source, QRectF(10, 150, 80, 80), u"below"_s);
    auto& left = Rect(source, QRectF(10, 12, 80, 80), u"top left"_s);
    const QByteArray text = ObjectsStoreText({ &below, &left, &right });
    const std::vector<TDrawObjLayerBase*> pasted = PasteObjectsStoreText(FLayers, text);
    EXPECT_EQ(TextsOf(pasted), (QStringList { u"top left"_s, u"top right"_s, u"below"_s }));
    // On top of what was there, in the text's order.
    ASSERT_EQ(pasted.size(), 3u);
    EXPECT_EQ(pasted[0]->Index(), 1);
    EXPECT_EQ(pasted[2]->Index(), 3);
    EXPECT_EQ(StoreOf(*pasted[0]), StoreOf(left));
    EXPECT_TRUE(ObjectsStoreText({}).isEmpty());
}

TEST_F(CreatorClipboardTest, BothFormatsCarryTheSameBytesAndTheOwnOneWins)
{
    auto& a = Rect(FLayers, QRectF(10, 10, 50, 50), u"Grüße"_s);
    const QByteArray text = ObjectsStoreText({ &a });
    const std::unique_ptr<QMimeData> data = ObjectsMimeData(text);
    EXPECT_EQ(data->data(QString::fromLatin1(CreatorObjectsMimeType)), text);
    EXPECT_EQ(data->text().toUtf8(), text);
    EXPECT_EQ(ObjectsStoreTextOf(*data), text);

    QMimeData plainOnly;
    plainOnly.setText(QString::fromUtf8(text));
    EXPECT_EQ(ObjectsStoreTextOf(plainOnly), text);

    QMimeData both;
    both.setText(u"something else"_s);
    both.setData(QString::fromLatin1(CreatorObjectsMimeType), text);
    EXPECT_EQ(ObjectsStoreTextOf(both), text);

    QMimeData none;
    none.setData(u"image/png"_s, QByteArray("x"));
    EXPECT_FALSE(ObjectsStoreTextOf(none).has_value());
}

TEST_F(CreatorClipboardTest, APastedMetaDataBlockOrAHugeTextChangesNothingElse)
{
    TLayerCollection other;
    other.SetViewBitmapSize(QSize(100, 100));
    auto& otherMeta = other.Add<TDrawObjectMetaData>();
    otherMeta.SetPaperType(pLetter);
    otherMeta.SetGridSize(7);
    Rect(other, QRectF(10, 10, 40, 40), u"comes along"_s);
    QByteArray wholePage;
    SaveDrawObjectsToStream(other, wholePage);

    const QByteArray before = StoreOf(*FMeta);
    const std::vector<TDrawObjLayerBase*> pasted = PasteObjectsStoreText(FLayers, wholePage);
    EXPECT_EQ(TextsOf(pasted), QStringList { u"comes along"_s });
    EXPECT_EQ(StoreOf(*FMeta), before);
    EXPECT_EQ(FindMetaData(FLayers), FMeta);
    EXPECT_EQ(DrawObjectsOf(FLayers).size(), 1u);
    EXPECT_EQ(FMeta->Index(), 0);

    // 50 MB of text: refused before anything is read.
    const QByteArray store = StoreOf(FLayers);
    QByteArray huge = StoreOf(*pasted.front());
    huge.append(QByteArray(50 * 1024 * 1024, 'x'));
    EXPECT_TRUE(PasteObjectsStoreText(FLayers, huge).empty());
    EXPECT_EQ(StoreOf(FLayers), store);
    QMimeData data;
    data.setText(QString::fromLatin1(huge));
    EXPECT_FALSE(ObjectsStoreTextOf(data).has_value());
}

TEST_F(CreatorClipboardTest, DuplicateStacksExactCopiesOnTop)
{
    auto& a = Rect(FLayers, QRectF(10, 10, 50, 50), u"a"_s);
    auto& b = Rect(FLayers, QRectF(100, 10, 50, 50), u"b"_s);
    const std::vector<TDrawObjLayerBase*> copies = DuplicateObjects(FLayers, { &b, &a });
    ASSERT_EQ(copies.size(), 2u);
    // In layer order, each over its original, above both originals.
    EXPECT_EQ(StoreOf(*copies[0]), StoreOf(a));
    EXPECT_EQ(StoreOf(*copies[1]), StoreOf(b));
    EXPECT_EQ(copies[0]->Location(), a.Location());
    EXPECT_GT(copies[0]->Index(), b.Index());
    EXPECT_EQ(DrawObjectsOf(FLayers).size(), 4u);
}

TEST_F(CreatorClipboardTest, ThePageImageReachesTheFarthestEdge)
{
    // The meta data covers the 500 x 400 workspace; an object sticks out to the right.
    auto& wide = Rect(FLayers, QRectF(450, 100, 120, 50), QString());
    wide.SetFillColor(TColor32 { 0xFF0000FFu });
    wide.RePaint();
    const QImage image = PageImage(FLayers);
    EXPECT_EQ(image.height(), int(std::lround(FMeta->Location().bottom())));
    EXPECT_GE(image.height(), 400);
    EXPECT_EQ(image.width(), int(std::lround(wide.Location().right())));
    EXPECT_GT(image.width(), 500);
    EXPECT_EQ(image.pixel(5, 395), 0xFFFFFFFFu); // white where nothing is drawn
    EXPECT_EQ(image.pixel(540, 125), 0xFF0000FFu);
    TLayerCollection empty;
    EXPECT_TRUE(PageImage(empty).isNull());
}
