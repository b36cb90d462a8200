// The values new drawing objects take, kept as property lines.

#include "source/creator/USemioCreatorDefaultValues.h"

#include "source/creator/UDrawObjStore.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Checks that the values new drawing objects start with survive being written as property lines
// and read back. The first two tests carry one object's bytes from SaveToBytes into another's
// LoadFromBytes and compare the getters. The last feeds hand-written lines with errors in them and
// looks at the report as well as the values.
TEST(CreatorDefaultValues, ANewSetStoredAndReadBackGivesTheDefaults)
{
    TSemioCreatorDefaultValues values;
    TSemioCreatorDefaultValues read;
    // The reader starts away from the defaults, so a load that wrote nothing would leave 9 and an
    // empty list and fail below.
    read.SetBorderWidth(9);
    read.SetFillColors({});
    read.LoadFromBytes(values.SaveToBytes());
    for (const TSemioCreatorDefaultValues* v : { &values, &read }) {
        EXPECT_EQ(v->BorderWidth(), 2);
        EXPECT_EQ(Raw(v->BorderColor()), 0xFFFF0000u);
        EXPECT_EQ(v->BorderStyle(), psSolid);
        ASSERT_EQ(v->FillColors().size(), 2u);
        EXPECT_EQ(Raw(v->FillColors()[0]), 0xFFFF0000u);
        EXPECT_EQ(Raw(v->FillColors()[1]), 0xFF0000FFu);
        EXPECT_EQ(v->FillStyle(), TFillStyle::fsPlain);
        EXPECT_EQ(v->TextFont().Name(), u"Arial"_s);
        EXPECT_EQ(v->TextFont().Size(), 20);
        EXPECT_EQ(v->TextFont().Color(), clBlack);
    }
}

TEST(CreatorDefaultValues, ChangedValuesAndAnEmptyColourListSurviveTheStore)
{
    TSemioCreatorDefaultValues values;
    values.SetBorderWidth(7);
    values.SetBorderColor(Color32FromRaw(0x80123456u));
    values.SetBorderStyle(psDashDot);
    // A fresh reader holds two fill colours, so the empty list must leave a trace in the bytes or
    // those two would stay.
    values.SetFillColors({});
    values.SetFillStyle(TFillStyle::fsCustom);
    values.TextFont().SetName(u"DejaVu Serif"_s);
    values.TextFont().SetSize(33);
    const QByteArray bytes = values.SaveToBytes();

    TSemioCreatorDefaultValues read;
    TStoreReadReport report;
    read.LoadFromBytes(bytes, &report);
    EXPECT_TRUE(report.Complete()) << report.Messages.join(u'\n').toStdString();
    EXPECT_EQ(read.BorderWidth(), 7);
    EXPECT_EQ(Raw(read.BorderColor()), 0x80123456u);
    EXPECT_EQ(read.BorderStyle(), psDashDot);
    EXPECT_TRUE(read.FillColors().empty());
    EXPECT_EQ(read.FillStyle(), TFillStyle::fsCustom);
    EXPECT_EQ(read.TextFont().Name(), u"DejaVu Serif"_s);
    EXPECT_EQ(read.TextFont().Size(), 33);
    // Writing the read values again must give the same bytes, which also covers stored values not
    // compared one by one.
    EXPECT_EQ(read.SaveToBytes(), bytes);

    TSemioCreatorDefaultValues copy;
    copy.Assign(read);
    EXPECT_EQ(copy.SaveToBytes(), bytes);
}

TEST(CreatorDefaultValues, DamagedLinesKeepTheOtherValues)
{
    TSemioCreatorDefaultValues read;
    TStoreReadReport report;
    // The good line stands last: reading must go on after an unknown style and an unknown name.
    // The border style then keeps psSolid, the value it had before.
    read.LoadFromBytes("BorderStyle=psNoSuchStyle\nNoSuchValue=1\nFillStyle=fsRadial\n", &report);
    EXPECT_FALSE(report.Complete());
    EXPECT_EQ(read.BorderStyle(), psSolid);
    EXPECT_EQ(read.FillStyle(), TFillStyle::fsRadial);
}
