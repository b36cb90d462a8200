// The property inspector: which rows an object shows, how typed values are read and written,
// what "..." does, and when an undo snapshot is asked for.

#include "source/creator/ui/UDrawObjInspect.h"

#include "source/creator/UDrawObjLayers.h"
#include "source/creator/UDrawObjRegistration.h"
#include "source/creator/UDrawObjShapes.h"
#include "source/creator/UDrawObjectsSemio.h"
#include "source/creator/UDrawObjectsSemioKinds.h"
#include "source/creator/UPropertyDisplayNames.h"
#include "source/creator/UPropertyRegistry.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class TSnapshotCounter : public IObserver
{
public:
    TSnapshotCounter() { SnapshotSubject()->Attach(*this); }
    ~TSnapshotCounter() override { SnapshotSubject()->Detach(*this); }
    void ObserverUpdate(ISubject& subject) override
    {
        (void)subject;
        ++Count;
        Id = SnapshotSubject()->GetSheetID();
    }
    int Count = 0;
    TGuoidString Id;
};

class InspectorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterAllDrawObjClasses();
        FModel.Services = {};
        FModel.Services.RecordId = [this] { return FRecord; };
    }

    QStringList TopNames() const
    {
        QStringList names;
        for (int i = 0; i < FModel.RowCount(); ++i)
            if (FModel.Row(i).Level == 0)
                names.append(FModel.Row(i).PropName);
        return names;
    }

    int Row(const QString& path) const
    {
        const int row = FModel.FindRow(path);
        EXPECT_GE(row, 0) << path.toStdString();
        return row;
    }
    QString Value(const QString& path) const { return FModel.Row(Row(path)).PropValue; }

    TLayerCollection FLayers;
    TDrawObjInspectModel FModel;
    TGuoidString FRecord = TGuoidString::FromString(u"PageRecordId0123456789"_s);
};

TEST_F(InspectorTest, EveryClassShowsItsPropertiesInOrderWithoutTheHiddenOnes)
{
    // What each class must not show, and a property it keeps.
    struct TCase
    {
        QString Class;
        QStringList Hidden;
        QString Shown;
    };
    const TCase cases[] = {
        { u"TDrawObjRectangle"_s, { u"FillColor"_s, u"ShadowColor"_s, u"StoreSemioExtraInfoEx"_s },
            u"FillColors"_s },
        { u"TDrawObjStar"_s, { u"Font"_s, u"Text"_s, u"TextPadding"_s }, u"PointCount"_s },
        { u"TDrawObjGraphic"_s, { u"FillColors"_s, u"BorderWidth"_s, u"BackgroundColor32"_s },
            u"Transparent"_s },
        { u"TDrawObjLine"_s, { u"BorderColor"_s, u"FillColors"_s }, u"ArrowStart"_s },
        { u"TDrawObjIcon"_s, { u"Font"_s, u"IconType"_s, u"BorderStyle"_s }, u"Text"_s },
        { u"TDrawObjectsSemioClock"_s,
            { u"SemioNr"_s, u"StoreSemioExtraInfo"_s, u"Inspector_Background"_s },
            u"Inspector_Colorize"_s },
    };
    for (const TCase& c : cases) {
        const TDrawObjClass* cls = DrawObjClasses().Find(c.Class);
        ASSERT_NE(cls, nullptr) << c.Class.toStdString();
        TDrawObjLayerBase& object = cls->Create(FLayers);
        FModel.SetObject(&object);
        const QStringList names = TopNames();
        for (const QString& hidden : c.Hidden)
            EXPECT_FALSE(names.contains(hidden))
                << c.Class.toStdString() << " " << hidden.toStdString();
        EXPECT_TRUE(names.contains(c.Shown)) << c.Class.toStdString();
        FModel.SetObject(nullptr);
    }

    // Every registered class: rows follow the declared order, events get none, and every
    // enumeration row shows a text.
    for (const TDrawObjClass& cls : DrawObjClasses().Classes()) {
        if (cls.Info->Name() == u"TDrawObjectMetaData"_s)
            continue; // the page's own settings are never selected
        TDrawObjLayerBase& object = cls.Create(FLayers);
        FModel.SetObject(&object);
        int last = -1;
        for (const QString& name : TopNames()) {
            const auto& props = cls.Info->Properties();
            const auto it = std::find_if(
                props.begin(), props.end(), [&](const TPropertyInfo& p) { return p.Name == name; });
            ASSERT_NE(it, props.end());
            EXPECT_GT(int(it - props.begin()), last) << cls.Info->Name().toStdString();
            last = int(it - props.begin());
            EXPECT_NE(it->Kind, TPropertyKind::pkMethod);
        }
        for (int i = 0; i < FModel.RowCount(); ++i) {
            const TInspectorRow& row = FModel.Row(i);
            if (row.EditType == TEditorType::etComboList && row.Kind == TItemKind::ikNormal
                && row.Prop->Kind == TPropertyKind::pkEnumeration) {
                EXPECT_FALSE(row.PropValue.isEmpty() && row.Prop->GetOrdinal(*row.ItemObject) == 0)
                    << cls.Info->Name().toStdString() << " " << row.PropName.toStdString();
            }
        }
        FModel.SetObject(nullptr);
    }
}

TEST_F(InspectorTest, TheFontExpandsToItsVisibleRows)
{
    auto& rect = FLayers.Add<TDrawObjRectangle>();
    rect.Font().SetStyle(1); // bold
    FModel.SetObject(&rect);
    const TInspectorRow& font = FModel.Row(Row(u"Font"_s));
    EXPECT_EQ(font.PropValue, u"(Font)"_s);
    QStringList children;
    for (int child : font.Children)
        children.append(FModel.Row(child).PropName);
    EXPECT_EQ(
        children, (QStringList { u"Charset"_s, u"Color"_s, u"Name"_s, u"Size"_s, u"Style"_s }));
    const TInspectorRow& style = FModel.Row(Row(u"Font.Style"_s));
    EXPECT_EQ(style.PropValue, u"[Bold]"_s);
    QStringList members;
    for (int child : style.Children)
        members.append(FModel.Row(child).PropName);
    EXPECT_EQ(members, (QStringList { u"fsBold"_s, u"fsItalic"_s }));
    EXPECT_EQ(Value(u"Font.Style.fsBold"_s), u"True"_s);

    EXPECT_TRUE(FModel.ChangeValue(Row(u"Font.Style.fsItalic"_s), u"True"_s));
    EXPECT_EQ(rect.Font().Style(), 3);
    EXPECT_EQ(Value(u"Font.Style"_s), u"[Bold,Italic]"_s);
}

TEST_F(InspectorTest, TypedValuesAreReadByTheRowsKind)
{
    auto& rect = FLayers.Add<TDrawObjRectangle>();
    FModel.SetObject(&rect);
    struct TCase
    {
        QString Path;
        QString Typed;
        bool Accepted;
        QString Shown;
    };
    const TCase cases[] = {
        // Numbers never depend on the locale: "," is no decimal separator.
        { u"Left"_s, u"1,5"_s, false, {} },
        { u"Left"_s, u"1.5"_s, true, u"1.5"_s },
        { u"Left"_s, u"1.50"_s, false, u"1.5"_s }, // the same value
        { u"Left"_s, u"12345"_s, true, {} },
        // A colour row takes names and numbers and shows names.
        { u"Font.Color"_s, u"Red"_s, true, u"Red"_s },
        { u"Font.Color"_s, u"65280"_s, true, u"Lime"_s },
        { u"Font.Color"_s, u"12345"_s, true, u"12345"_s },
        { u"Font.Charset"_s, u"GREEK_CHARSET"_s, true, u"GREEK_CHARSET"_s },
        { u"Font.Charset"_s, u"204"_s, true, u"RUSSIAN_CHARSET"_s },
        { u"Font.Charset"_s, u"RUSSIAN_CHARSET"_s, false, u"RUSSIAN_CHARSET"_s },
        // Enumerations by their texts.
        { u"FillStyle"_s, u"Radial"_s, true, u"Radial"_s },
        { u"FillStyle"_s, u"Checkered"_s, false, u"Radial"_s },
        { u"BorderStyle"_s, u"Dash Dot"_s, true, u"Dash Dot"_s },
        // Fill colours as a list; a trailing separator is fine, unreadable numbers are 0.
        { u"FillColors"_s, u"$ff00ff00; $ff0000ff,"_s, true, u"$ff00ff00, $ff0000ff"_s },
        { u"FillColors"_s, u"$ff00ff00, junk"_s, true, u"$ff00ff00, $00000000"_s },
        // Clamped by the object and shown as it was read back.
        { u"BorderWidth"_s, u"500"_s, true, u"100"_s },
        { u"TextPadding"_s, u"seven"_s, false, {} },
    };
    for (const TCase& c : cases) {
        const int row = Row(c.Path);
        EXPECT_EQ(FModel.ChangeValue(row, c.Typed), c.Accepted)
            << c.Path.toStdString() << " " << c.Typed.toStdString();
        if (!c.Shown.isEmpty()) {
            EXPECT_EQ(FModel.Row(row).PropValue, c.Shown) << c.Path.toStdString();
        }
    }
    // Large values keep four digits in the exponent form, whatever the object made of them.
    EXPECT_NEAR(rect.Left(), 12345.0, 100.0);
    EXPECT_EQ(Value(u"Left"_s), u"1.23E4"_s);
    EXPECT_EQ(Raw(rect.Font().Color()), 12345);
    EXPECT_EQ(rect.Font().Charset(), 204);
    EXPECT_EQ(rect.FillStyle(), TFillStyle::fsRadial);
    ASSERT_EQ(rect.FillColors().size(), 2u);
    EXPECT_EQ(Raw(rect.FillColors()[1]), 0u);
}

TEST_F(InspectorTest, EachAcceptedChangeAsksForOneSnapshotOfTheRecord)
{
    auto& star = FLayers.Add<TDrawObjStar>();
    FModel.SetObject(&star);
    TSnapshotCounter snapshots;
    const int row = Row(u"PointCount"_s);
    const QString count = FModel.Row(row).PropValue;
    EXPECT_FALSE(FModel.ChangeValue(row, count)); // the same text
    EXPECT_FALSE(FModel.ChangeValue(row, u" "_s + count)); // the same number
    EXPECT_EQ(snapshots.Count, 0);
    EXPECT_TRUE(FModel.ChangeValue(row, u"5"_s));
    EXPECT_EQ(star.PointCount(), 5);
    EXPECT_EQ(snapshots.Count, 1);
    EXPECT_EQ(snapshots.Id, FRecord);

    // Outside an editor nothing is asked for.
    FModel.Services.RecordId = nullptr;
    EXPECT_TRUE(FModel.ChangeValue(row, u"9"_s));
    EXPECT_EQ(snapshots.Count, 1);
}

TEST_F(InspectorTest, TheEllipsisOpensThePickersAndWritesBack)
{
    auto& rect = FLayers.Add<TDrawObjRectangle>();
    FModel.SetObject(&rect);
    TSnapshotCounter snapshots;
    TArrayOfColor32 seen;
    bool answer = false;
    FModel.Services.PickColors = [&](TArrayOfColor32& colors) {
        seen = colors;
        colors = { Color32FromRaw(0xFF112233u) };
        return answer;
    };
    rect.SetFillColors({ Color32FromRaw(0xFFABCDEFu) });
    FModel.Refresh();

    FModel.Ellipsis(Row(u"FillColors"_s)); // cancelled
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(Raw(seen[0]), 0xFFABCDEFu);
    EXPECT_EQ(Raw(rect.FillColors()[0]), 0xFFABCDEFu);
    EXPECT_EQ(snapshots.Count, 0);

    answer = true;
    FModel.Ellipsis(Row(u"FillColors"_s));
    EXPECT_EQ(Raw(rect.FillColors()[0]), 0xFF112233u);
    EXPECT_EQ(Value(u"FillColors"_s), u"$ff112233"_s);
    EXPECT_EQ(snapshots.Count, 1);

    // One colour: the opacity controls are offered.
    bool opacity = false;
    FModel.Services.PickColor = [&](TColor32& color, bool showOpacity) {
        opacity = showOpacity;
        color = Color32FromRaw(0x8000FF00u);
        return true;
    };
    FModel.Ellipsis(Row(u"BorderColor"_s));
    EXPECT_TRUE(opacity);
    EXPECT_EQ(Raw(rect.BorderColor()), 0x8000FF00u);
    EXPECT_EQ(Value(u"BorderColor"_s), u"$8000ff00"_s);
    EXPECT_EQ(snapshots.Count, 2);
    // A typed value does not reach a colour that only its picker sets.
    EXPECT_FALSE(FModel.ChangeValue(Row(u"BorderColor"_s), u"$ff000000"_s));
}

TEST_F(InspectorTest, ClockColoursShowOnlyOnClocks)
{
    auto& clock = FLayers.Add<TDrawObjectsSemioClock>();
    FModel.SetObject(&clock);
    EXPECT_GE(FModel.FindRow(u"SemioClockColors"_s), 0);
    EXPECT_GE(FModel.FindRow(u"SemioClockColors.ClockType"_s), 0);
    auto& semio = FLayers.Add<TDrawObjectsSemio>();
    FModel.SetObject(&semio);
    EXPECT_EQ(FModel.FindRow(u"SemioClockColors"_s), -1);
    EXPECT_EQ(FModel.Row(Row(u"Properties"_s)).Kind, TItemKind::ikSemioProperties);
    EXPECT_EQ(FModel.Row(Row(u"Actions"_s)).Kind, TItemKind::ikSemioActions);
}

TEST_F(InspectorTest, AnObjectDestroyedWhileShownLeavesTheInspector)
{
    auto& rect = FLayers.Add<TDrawObjRectangle>();
    FModel.SetObject(&rect);
    ASSERT_GT(FModel.RowCount(), 0);
    FLayers.Extract(rect).reset();
    EXPECT_EQ(FModel.DrawObj(), nullptr);
    EXPECT_EQ(FModel.RowCount(), 0);
    EXPECT_EQ(FModel.rowCount(), 0);
}

TEST_F(InspectorTest, TheWidgetEditsAValueInPlace)
{
    auto& star = FLayers.Add<TDrawObjStar>();
    TObjInspectorDO inspector;
    inspector.Model().Services.RecordId = [this] { return FRecord; };
    inspector.resize(300, 400);
    inspector.show();
    inspector.SetObject(&star);
    TSnapshotCounter snapshots;

    const QModelIndex value
        = inspector.Model().IndexOfRow(inspector.Model().FindRow(u"PointCount"_s), 1);
    ASSERT_TRUE(value.isValid());
    inspector.setCurrentIndex(value);
    QApplication::processEvents();
    auto* edit = inspector.findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->setText(u"6"_s);
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(star.PointCount(), 6);
    EXPECT_EQ(snapshots.Count, 1);

    // A list row offers the display names of its values.
    const QModelIndex style
        = inspector.Model().IndexOfRow(inspector.Model().FindRow(u"FillStyle"_s), 1);
    EXPECT_EQ(style.data(TObjInspectorBase::OptionsRole).toStringList(),
        (QStringList { u"Plain"_s, u"Gradient"_s, u"Radial"_s }));
    EXPECT_EQ(inspector.Model().index(0, 0).data().toString(),
        GetPropertyDisplayName(
            inspector.Model().Row(int(inspector.Model().index(0, 0).internalId())).PropName));
}

} // namespace

// Colours show as swatches (their value as the tool tip), yes-or-no values as check boxes
// that write the property when ticked.
TEST_F(InspectorTest, ColoursShowAsSwatchesAndBooleansAsCheckBoxes)
{
    auto& rect = FLayers.Add<TDrawObjRectangle>();
    FModel.SetObject(&rect);
    const QModelIndex colour = FModel.IndexOfRow(Row(u"BorderColor"_s), 1);
    EXPECT_FALSE(FModel.data(colour, Qt::DisplayRole).toString().startsWith(u'$'));
    EXPECT_FALSE(FModel.data(colour, Qt::DecorationRole).isNull());
    EXPECT_TRUE(FModel.data(colour, Qt::ToolTipRole).toString().startsWith(u'$'));

    const QModelIndex regular = FModel.IndexOfRow(Row(u"Regular"_s), 1);
    EXPECT_TRUE(FModel.flags(regular).testFlag(Qt::ItemIsUserCheckable));
    EXPECT_TRUE(FModel.data(regular, Qt::DisplayRole).toString().isEmpty());
    EXPECT_EQ(FModel.data(regular, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    EXPECT_TRUE(FModel.setData(regular, int(Qt::Checked), Qt::CheckStateRole));
    EXPECT_TRUE(rect.Regular());
    EXPECT_EQ(FModel.data(regular, Qt::CheckStateRole).toInt(), int(Qt::Checked));

    // A member of a set (the font's bold style) is a check box too.
    const QModelIndex bold = FModel.IndexOfRow(Row(u"Font.Style.fsBold"_s), 1);
    EXPECT_TRUE(FModel.flags(bold).testFlag(Qt::ItemIsUserCheckable));
    const bool wasBold = (rect.Font().Style() & fsBold) != 0;
    EXPECT_TRUE(
        FModel.setData(bold, int(wasBold ? Qt::Unchecked : Qt::Checked), Qt::CheckStateRole));
    EXPECT_NE((rect.Font().Style() & fsBold) != 0, wasBold);
}
