// Semio objects entering the creator: the class of an item number, the look inherited from a
// replaced object, and what the HTML of a browser drop points at (data: URLs decoded offline).

#include "source/creator/USemioCreatorSemios.h"

#include "source/creator/UDrawObjGraphic.h"
#include "source/creator/UDrawObjShapes.h"
#include "source/creator/UDrawObjects3.h"
#include "source/creator/UDrawObjectsSemio.h"
#include "source/creator/UDrawObjectsSemioKinds.h"
#include "source/sheets/USemioSheetItem.h"

#include "tests/creator/CreatorTestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Checks what happens to semio objects and pictures on their way into the creator. Tables of
// inputs cover the choice of class by item number and the source found in dropped HTML. The look
// of a replaced object is set up through the static functions of TSemioSheetItem, passed on by
// InheritItemLook and read back through the same functions. The last test limits picture sizes and
// checks that other kinds of object are left alone.
TEST(CreatorSemios, TheItemNumberChoosesTheClass)
{
    RegisterTestClasses();
    // The table shows where classes change: 1000000 and 1500000 give photos, while 2000000 gives a
    // symbol set again, like 0 and 3318. Negative numbers are special items with classes of their
    // own, and -7, -9 and -12 get the plain TDrawObjectsSemio.
    const struct
    {
        int Nr;
        const char* ClassName;
    } cases[] = {
        { 1500000, "TDrawObjectsSemioPhoto" },
        { 1000000, "TDrawObjectsSemioPhoto" },
        { 2000000, "TDrawObjectsSemioSymbolset" },
        { -4, "TDrawObjectsSemioPhoto" },
        { -11, "TDrawObjectsSemioHtml" },
        { -6, "TDrawObjectsSemioTimeTimer" },
        { -5, "TDrawObjectsSemioClock" },
        { -3, "TDrawObjectsSemioText" },
        { -2, "TDrawObjectsSemioEmpty" },
        { -7, "TDrawObjectsSemio" },
        { -9, "TDrawObjectsSemio" },
        { -12, "TDrawObjectsSemio" },
        { 0, "TDrawObjectsSemioSymbolset" },
        { 3318, "TDrawObjectsSemioSymbolset" },
    };
    TLayerCollection layers;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.Nr);
        EXPECT_EQ(CreateSemioObjectForNumber(layers, k.Nr).ClassInfo().Name(),
            QString::fromLatin1(k.ClassName));
    }
}

TEST(CreatorSemios, ANewItemKeepsTheBorderColoursAndFadeOfTheOneItReplaces)
{
    using Item = TSemioSheetItem;
    RegisterTestClasses();
    TLayerCollection layers;
    auto& target = layers.Add<TDrawObjectsSemio>();
    // An item's look is spread over two strings: border kind and fade go into the first alone,
    // while the setters with a colour or rules take both. The two must therefore stay together
    // when a look is passed on.
    QString text = u"0000000200"_s;
    QString textEx;
    Item::SemioTextSetBorder(text, pbWhiteBackgroundBorder);
    Item::SemioSetBorderInfo(text, textEx, 7, 16, psDot, TColor32 { 0xFF112233u });
    Item::SemioTextSetBackground(text, textEx, pcYellow, TColor32 { 0xFFFFFF00u });
    Item::SemioSetColorize(text, textEx, pcBlue, TColor32 { 0xFF0000FFu });
    Item::SemioSetBeforeColorize(text, textEx, piGreyScale, QString());
    Item::SemioTextSetFade(text, pf3);
    target.SetSemioExtraInfo(text);
    target.SetSemioExtraInfoEx(textEx);

    // The new item starts from the same plain text as the target did before its setters ran, so
    // the values found below can only have come from the target.
    QString mine = u"0000000200"_s;
    QString mineEx;
    InheritItemLook(mine, mineEx, &target, {});
    EXPECT_EQ(Item::SemioTextGetBorder(mine), pbWhiteBackgroundBorder);
    int width = 0;
    int round = 0;
    TSemioItemBorderStyle style {};
    TColor32 color {};
    Item::SemioGetBorderInfo(mine, mineEx, width, round, style, color);
    EXPECT_EQ(width, 7);
    EXPECT_EQ(round, 16);
    EXPECT_EQ(style, psDot);
    EXPECT_EQ(Raw(color), 0xFF112233u);
    EXPECT_EQ(Item::SemioTextGetBackground(mine), pcYellow);
    TColor32 colorize {};
    EXPECT_EQ(Item::SemioGetColorize(mine, mineEx, colorize), pcBlue);
    EXPECT_EQ(Raw(colorize), 0xFF0000FFu);
    QString rules;
    EXPECT_EQ(Item::SemioGetBeforeColorize(mine, mineEx, rules), piGreyScale);
    EXPECT_EQ(Item::SemioTextGetFade(mine), pf3);

    // Without a semio target only the user's border values are taken.
    QString plain = u"0000000200"_s;
    QString plainEx;
    InheritItemLook(plain, plainEx, nullptr, { 5, 32, psDash, TColor32 { 0xFF445566u } });
    // The four variables still hold the first item's values, 7 and 16 among them, so this call
    // must really overwrite them with the user's 5 and 32.
    Item::SemioGetBorderInfo(plain, plainEx, width, round, style, color);
    EXPECT_EQ(width, 5);
    EXPECT_EQ(round, 32);
    EXPECT_EQ(style, psDash);
    EXPECT_EQ(Raw(color), 0xFF445566u);
    EXPECT_EQ(Item::SemioTextGetFade(plain), pfNone);
}

TEST(CreatorSemios, DroppedHtmlGivesDataOrAWebAddress)
{
    // Eight signature bytes and the four letters of "rest" make 12. They are no complete picture,
    // so the function has to hand back the decoded bytes without requiring that they can be shown.
    const QByteArray png("\x89PNG\r\n\x1a\nrest", 12);
    const QString b64 = QString::fromLatin1(png.toBase64());
    const struct
    {
        const char* Name;
        QString Html;
        // No value means that the HTML held no usable data. In the cases below either this or the
        // web address is filled, or neither, but not both.
        std::optional<QByteArray> Data;
        QString Web;
    } cases[] = {
        { "data URL", u"  <img alt=\"x\" src=\"data:image/png;base64,"_s + b64 + u"\">"_s, png,
            {} },
        { "web URL", u"<img src=\"https://example.org/a.png\">"_s, {},
            u"https://example.org/a.png"_s },
        { "plain http", u"<img src=\"http://127.0.0.1/b.jpg\">"_s, {},
            u"http://127.0.0.1/b.jpg"_s },
        { "data URL without a comma", u"<img src=\"data:image/png;base64\">"_s, {}, {} },
        { "bad base64", u"<img src=\"data:image/png;base64,@@@@\">"_s, {}, {} },
        { "a file URL", u"<img src=\"file:///etc/passwd\">"_s, {}, {} },
        { "no image", u"<p>text</p>"_s, {}, {} },
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.Name);
        const TDroppedImageSource source = DroppedImageSource(k.Html);
        EXPECT_EQ(source.Data, k.Data);
        EXPECT_EQ(source.WebURL, k.Web);
    }
    // A data URL decoding to more than the cap is refused before decoding.
    const QString huge = u"<img src=\"data:image/png;base64,"_s
        + QString(qsizetype(MaxDroppedPictureBytes / 3 * 4 + 8), u'A') + u"\">"_s;
    // Four base64 characters carry three bytes, so the 8 extra characters add six bytes, more than
    // rounding the cap down to whole groups can take away. The letters are valid base64, which
    // leaves the size as the reason for the refusal.
    EXPECT_FALSE(DroppedImageSource(huge).Data.has_value());
}

TEST(CreatorSemios, PicturesEnterNoLargerThanTheLimitAndOnlyPictureObjectsAreTouched)
{
    RegisterTestClasses();
    TLayerCollection layers;
    auto& graphic = layers.Add<TDrawObjGraphic>();
    graphic.SetPicture(TBitmap32(300, 150, clWhite32));
    auto& small = layers.Add<TDrawObjGraphic>();
    small.SetPicture(TBitmap32(80, 20, clWhite32));
    // This picture is far above the limit of 100, so its unchanged size further down must come
    // from the object's class and not from its measurements.
    auto& meta = layers.Add<TDrawObjectMetaData>();
    meta.SetPicture(TBitmap32(3000, 2000, clWhite32));
    auto& shape = layers.Add<TDrawObjRectangle>();

    // The result says whether the picture was changed. The longer side goes from 300 to 100 and
    // the other keeps the proportion, 150 to 50; 80 x 20 already fits and stays.
    EXPECT_TRUE(LimitObjectPicture(graphic, 100));
    EXPECT_EQ(graphic.Pic().Size(), QSize(100, 50));
    EXPECT_FALSE(LimitObjectPicture(small, 100));
    EXPECT_EQ(small.Pic().Size(), QSize(80, 20));
    EXPECT_FALSE(LimitObjectPicture(meta, 100)); // the background has its own path
    EXPECT_EQ(meta.Pic().Size(), QSize(3000, 2000));
    EXPECT_FALSE(LimitObjectPicture(shape, 100));
}
