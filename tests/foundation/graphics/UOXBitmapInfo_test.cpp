/*
 * Checks a picture record with an ID and a version, and the list that owns such records. Records
 * enter the list as unique pointers, so replacing or clearing must free them, and copying a list
 * must copy the records with their pictures.
 */
#include "source/foundation/graphics/UOXBitmapInfo.h"

#include "source/foundation/UGuoidFactory.h"

#include <gtest/gtest.h>

namespace {

// Repeats one letter 22 times, so a single character is enough to tell the IDs of a test apart.
TGuoidString Id(char c)
{
    QByteArray chars(22, c);
    return TGuoidString::FromRaw(chars.constData());
}

std::unique_ptr<TOXBitmapInfo> Info(char id, TColor32 colour)
{
    auto info = std::make_unique<TOXBitmapInfo>();
    info->SetID(Id(id));
    info->SetVersion(3);
    info->Bitmap().SetSize(4, 2);
    info->Bitmap().Clear(colour);
    return info;
}

// A record whose destruction is counted.
class TCountedInfo : public TOXBitmapInfo
{
public:
    explicit TCountedInfo(int& counter)
        : FCounter(counter)
    { }
    ~TCountedInfo() override { ++FCounter; }

private:
    // Refers to the test's own variable, which has to be declared before the list so that it
    // outlives the records.
    int& FCounter;
};

} // namespace

TEST(OXBitmapInfo, NewRecordIsEmpty)
{
    TOXBitmapInfo info;
    EXPECT_TRUE(info.Bitmap().Empty());
    EXPECT_EQ(info.Version(), -1);
    EXPECT_EQ(info.ID(), EmptyGuoid);
    EXPECT_EQ(info.GetTableName(), QStringLiteral("OXBITMAPS_"));
}

TEST(OXBitmapInfo, AssignCopiesFieldsAndPicture)
{
    auto source = Info('B', clRed32);
    TOXBitmapInfo copy;
    copy.Assign(*source);
    EXPECT_EQ(copy.ID(), Id('B'));
    EXPECT_EQ(copy.Version(), 3);
    ASSERT_EQ(copy.Bitmap().Size(), QSize(4, 2));
    EXPECT_EQ(copy.Bitmap().Pixel(3, 1), clRed32);
}

TEST(OXBitmapInfos, CopyFromMakesIndependentDeepCopies)
{
    auto source = std::make_unique<TOXBitmapInfos>();
    source->Add(Info('C', clRed32));
    source->Add(Info('D', clBlack32));
    TOXBitmapInfos copy;
    // This record must be gone afterwards: copying replaces the contents and does not append.
    copy.Add(Info('Z', clWhite32));
    copy.CopyFrom(*source);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.Items(0).ID(), Id('C'));
    EXPECT_EQ(copy.Items(1).ID(), Id('D'));
    EXPECT_NE(&copy.Items(0), &source->Items(0));
    copy.Items(0).Bitmap().SetPixel(0, 0, clWhite32);
    EXPECT_EQ(source->Items(0).Bitmap().Pixel(0, 0), clRed32);
    // With the source destroyed, the copy must still have its own pixels.
    source.reset();
    EXPECT_EQ(copy.Items(1).Bitmap().Pixel(0, 0), clBlack32);
}

TEST(OXBitmapInfos, IndexOfIDFindsTheFirst)
{
    TOXBitmapInfos list;
    list.Add(Info('E', clRed32));
    list.Add(Info('F', clRed32));
    list.Add(Info('F', clBlack32));
    EXPECT_EQ(list.IndexOfID(Id('F')), 1);
    EXPECT_EQ(list.IndexOfID(Id('E')), 0);
    EXPECT_EQ(list.IndexOfID(Id('G')), -1);
}

TEST(OXBitmapInfos, ReplacingAndClearingFreesRecords)
{
    int freed = 0;
    TOXBitmapInfos list;
    list.Add(std::make_unique<TCountedInfo>(freed));
    list.Add(std::make_unique<TCountedInfo>(freed));
    // The replacement is a plain record and is not counted, so clearing later raises the count
    // only from 1 to 2.
    list.SetItems(0, Info('H', clRed32));
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(list.Items(0).ID(), Id('H'));
    list.Clear();
    EXPECT_EQ(freed, 2);
    EXPECT_THROW((void)list.Items(0), EListError);
    EXPECT_THROW(list.SetItems(-1, Info('I', clRed32)), EListError);
}
