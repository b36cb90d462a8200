#include "source/creator/UPropertyRegistry.h"

#include "source/creator/UDrawObjGraphic.h"
#include "source/creator/UDrawObjShapes.h"
#include "source/creator/UDrawObjects3.h"
#include "tests/creator/CreatorTestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QStringList Names(const TClassInfo& info)
{
    QStringList names;
    for (const TPropertyInfo& p : info.Properties())
        names.append(p.Name);
    return names;
}

} // namespace

TEST(PropertyRegistry, InheritedPropertiesComeFirstInDeclarationOrder)
{
    EXPECT_EQ(Names(TDrawObjRectangle::StaticClassInfo()),
        (QStringList { u"Actions"_s, u"FillColor"_s, u"FillColors"_s, u"FillStyle"_s, u"Font"_s,
            u"Left"_s, u"BorderWidth"_s, u"BorderColor"_s, u"BorderStyle"_s, u"ShadowColor"_s,
            u"ShadowOffsetX"_s, u"ShadowOffsetY"_s, u"Text"_s, u"TextPadding"_s, u"Top"_s,
            u"StoreSemioExtraInfoEx"_s, u"OnButtonMoveEvent"_s, u"OnBitmapChangeEvent"_s,
            u"Angle"_s, u"Regular"_s, u"TextOffsetX"_s, u"TextOffsetY"_s, u"TextAlignment"_s,
            u"TextOneLine"_s, u"ExactTextHeight"_s, u"Rounded"_s }));
    EXPECT_EQ(Names(TFont::StaticClassInfo()),
        (QStringList { u"Charset"_s, u"Color"_s, u"Height"_s, u"Name"_s, u"Orientation"_s,
            u"Pitch"_s, u"Size"_s, u"Style"_s, u"Quality"_s }));
    EXPECT_TRUE(
        TDrawObjectMetaData::StaticClassInfo().InheritsFrom(TDrawObjGraphic::StaticClassInfo()));
    EXPECT_FALSE(
        TDrawObjGraphic::StaticClassInfo().InheritsFrom(TDrawObjTextBase::StaticClassInfo()));
}

TEST(PropertyRegistry, PropertiesAreFoundByNameInAnyCase)
{
    const TClassInfo& info = TDrawObjArc::StaticClassInfo();
    const TPropertyInfo* p = info.FindProperty(u"anglestart");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Name, u"AngleStart"_s);
    EXPECT_EQ(p->Kind, TPropertyKind::pkInteger);
    EXPECT_EQ(p->Default, 45);
    EXPECT_EQ(info.FindProperty(u"Nonsense"), nullptr);
    const TPropertyInfo* style = info.FindProperty(u"BorderStyle");
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->Type->MemberOrdinal(u"PSDASH"), int(psDash));
    EXPECT_EQ(style->Type->MemberOrdinal(u"psWavy"), -1);
    EXPECT_EQ(style->Type->MemberName(99), QString());
    EXPECT_FALSE(info.FindProperty(u"FillColor")->Stored);
    EXPECT_TRUE(info.FindProperty(u"Font")->IsReadOnly());
}

TEST(PropertyRegistry, AccessorsReachTheObject)
{
    TLayerCollection c;
    auto& arc = c.Add<TDrawObjArc>();
    TPublishedObject& object = arc;
    const TClassInfo& info = object.ClassInfo();
    EXPECT_EQ(&info, &TDrawObjArc::StaticClassInfo());
    info.FindProperty(u"AngleEnd")->SetOrdinal(object, 400);
    EXPECT_EQ(arc.AngleEnd(), 40);
    info.FindProperty(u"BorderWidth")->SetFloat(object, 4.5);
    EXPECT_DOUBLE_EQ(arc.BorderWidth(), 4.5);
    info.FindProperty(u"BorderColor")->SetOrdinal(object, 0x80112233);
    EXPECT_EQ(Raw(arc.BorderColor()), 0x80112233u);
    const TPropertyInfo* font = info.FindProperty(u"Font");
    TPublishedObject* nested = font->GetMutableObject(object);
    ASSERT_EQ(nested, &arc.Font());
    nested->ClassInfo().FindProperty(u"Name")->SetString(*nested, u"Verdana"_s);
    EXPECT_EQ(arc.Font().Name(), u"Verdana"_s);
    EXPECT_EQ(font->GetObject(object), &arc.Font());
}

TEST(PropertyRegistry, EveryRegisteredClassDescribesItselfSoundly)
{
    RegisterTestClasses();
    for (const TDrawObjClass& drawObjClass : DrawObjClasses().Classes()) {
        SCOPED_TRACE(drawObjClass.Info->Name().toStdString());
        TLayerCollection c;
        c.SetViewBitmapSize(QSize(300, 200));
        TDrawObjLayerBase& object = drawObjClass.Create(c);
        EXPECT_EQ(&object.ClassInfo(), drawObjClass.Info);
        const QByteArray store = StoreOf(object);
        for (const TPropertyInfo& p : object.ClassInfo().Properties()) {
            SCOPED_TRACE(p.Name.toStdString());
            // A string or list the constructor fills must be written even when emptied, or
            // reading it back would bring the constructor's value back.
            if (p.Kind == TPropertyKind::pkUnicodeString && p.Stored) {
                EXPECT_EQ(p.StoreEmpty, !p.GetString(object).isEmpty());
            }
            if (p.Kind == TPropertyKind::pkIntegerArray && p.Stored) {
                EXPECT_EQ(p.StoreEmpty, !p.GetArray(object).empty());
            }
            if (p.Kind == TPropertyKind::pkEnumeration) {
                EXPECT_FALSE(p.Type->MemberName(p.GetOrdinal(object)).isEmpty());
            }
            // Giving a property its own value changes nothing.
            if (p.IsReadOnly() || !p.Stored)
                continue;
            if (p.SetOrdinal)
                p.SetOrdinal(object, p.GetOrdinal(object));
            if (p.SetFloat)
                p.SetFloat(object, p.GetFloat(object));
            if (p.SetString)
                p.SetString(object, p.GetString(object));
            if (p.SetArray)
                p.SetArray(object, p.GetArray(object));
            EXPECT_EQ(StoreOf(object), store);
        }
    }
}

TEST(PropertyRegistry, TheStartUpEntersTheClassesOnceInTheirOrder)
{
    RegisterTestClasses();
    RegisterTestClasses();
    QStringList names;
    for (const TDrawObjClass& c : DrawObjClasses().Classes())
        names.append(c.Info->Name());
    EXPECT_EQ(names,
        (QStringList { u"TDrawObjGraphic"_s, u"TDrawObjPoint"_s, u"TDrawObjLine"_s,
            u"TDrawObjBezier"_s, u"TDrawObjWideBezier"_s, u"TDrawObjPolygon"_s, u"TDrawObjStar"_s,
            u"TDrawObjArrow"_s, u"TDrawObjArc"_s, u"TDrawObjRectangle"_s, u"TDrawObjEllipse"_s,
            u"TDrawObjDiamond"_s, u"TDrawObjectMetaData"_s, u"TDrawObjText"_s,
            u"TDrawObjSimpleArrow"_s, u"TDrawObjIcon"_s, u"TDrawObjTextEx"_s,
            u"TDrawObjTextCopyright"_s, u"TDrawObjTextTitle"_s, u"TDrawObjCurlyBrace"_s,
            u"TDrawObjectsSemio"_s, u"TDrawObjectsSemioClock"_s, u"TDrawObjectsSemioTimeTimer"_s,
            u"TDrawObjectsSemioPhoto"_s, u"TDrawObjectsSemioText"_s,
            u"TDrawObjectsSemioSymbolset"_s, u"TDrawObjectsSemioHtml"_s,
            u"TDrawObjectsSemioEmpty"_s }));
    EXPECT_TRUE(DrawObjClasses().Find(u"TDrawObjectMetaData")->OnePerDrawing);
    EXPECT_EQ(DrawObjClasses().Find(u"tdrawobjrectangle"), nullptr); // names are exact
}
