#include "source/creator/USemioPageSnapshot.h"

#include "source/creator/UDrawObjGraphic.h"
#include "source/creator/UDrawObjShapes.h"
#include "source/creator/UPictureBlockCache.h"
#include "source/creator/USemioPage.h"
#include "tests/creator/CreatorTestSupport.h"
#include "tests/creator/DrawingPageEditor.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

TEST(PageUndoSteps, UnchangedPicturesCountOnceSoThatManyStepsCanBeUndone)
{
    RegisterTestClasses();
    TSemioPage page;
    TLayerCollection layers;
    TDrawingPageEditor editor(layers);
    page.SetForm(&editor);
    for (std::uint32_t seed : { 1u, 2u, 3u, 4u })
        layers.Add<TDrawObjGraphic>().SetPicture(Noise(64, seed));
    TPictureBlockCache cache;
    TSnapshotList steps;
    steps.SetActive(true);
    steps.ActionDo(std::make_unique<TCompactPageSnapshot>(page, cache));
    // Room for the pictures about twice over: each edit of a shape is a small step.
    steps.SetMaxBytes(2 * steps.Bytes() + 64 * 1024);
    const int edits = 12;
    for (int i = 0; i < edits; ++i) {
        auto& r = layers.Add<TDrawObjRectangle>();
        r.Position(QRectF(10 * i, 10, 30, 30), 0);
        steps.ActionDo(std::make_unique<TCompactPageSnapshot>(page, cache));
    }
    int undone = 0;
    while (steps.HasUndo()) {
        const auto* step = dynamic_cast<const TCompactPageSnapshot*>(steps.ActionUndo());
        ASSERT_NE(step, nullptr);
        step->RestoreSnapshot(page);
        ++undone;
    }
    EXPECT_EQ(undone, edits);
    // The first step brings back the four pictures and no rectangle.
    int graphics = 0;
    for (int i = 0; i < layers.Count(); ++i)
        graphics += dynamic_cast<const TDrawObjGraphic*>(&layers.Items(i)) ? 1 : 0;
    EXPECT_EQ(graphics, 4);
    EXPECT_EQ(layers.Count(), 4);
    page.SetForm(nullptr);
}

// Picture data this program cannot read is kept as it was read, also when it looks like the
// lines by which an undo step names the pictures it keeps: after an undo, the object shows no
// picture, and the step and the page give back the drawing as it was read.
TEST(PageUndoSteps, KeptPictureDataIsNoReferenceToAnotherPicture)
{
    RegisterTestClasses();
    const QImage picture = Noise(32, 9).Image();
    for (const QByteArray& kept :
        { QByteArray("  *0\n"), QByteArray("  *7\n"), QByteArray("  **1\n") }) {
        SCOPED_TRACE(kept.toStdString());
        QByteArray drawing;
        {
            TLayerCollection layers;
            layers.Add<TDrawObjGraphic>().SetPicture(Noise(32, 9));
            layers.Add<TDrawObjGraphic>();
            SaveDrawObjectsToStream(layers, drawing);
            const qsizetype at = drawing.indexOf("PictureData=\n");
            ASSERT_GE(at, 0);
            drawing.replace(at, 13, QByteArray("PictureData={\n" + kept + "}\n"));
        }
        TSemioPage page;
        page.SetPageMem(drawing);
        TLayerCollection layers;
        TDrawingPageEditor editor(layers);
        page.SetForm(&editor);
        editor.LoadFromPage(page);
        TPictureBlockCache cache;
        TSnapshotList steps;
        steps.SetActive(true);
        steps.ActionDo(std::make_unique<TCompactPageSnapshot>(page, cache));
        layers.Add<TDrawObjRectangle>().Position(QRectF(10, 10, 30, 30), 0);
        steps.ActionDo(std::make_unique<TCompactPageSnapshot>(page, cache));
        const auto* step = dynamic_cast<const TCompactPageSnapshot*>(steps.ActionUndo());
        ASSERT_NE(step, nullptr);
        step->RestoreSnapshot(page, &cache);
        ASSERT_EQ(layers.Count(), 2);
        const auto& shown = dynamic_cast<const TDrawObjGraphic&>(layers.Items(0));
        const auto& unread = dynamic_cast<const TDrawObjGraphic&>(layers.Items(1));
        EXPECT_EQ(shown.StorePicture()->Image(), picture);
        EXPECT_TRUE(unread.StorePicture()->Empty());
        EXPECT_EQ(unread.UnreadPictureData(), kept);
        page.SetForm(nullptr);
        EXPECT_EQ(page.PageMem(), drawing);
        TSemioPage fromStep;
        fromStep.LoadFromStrings(step->GetAsString().split(u"\r\n"_s), false);
        EXPECT_EQ(fromStep.PageMem(), drawing);
    }
}
