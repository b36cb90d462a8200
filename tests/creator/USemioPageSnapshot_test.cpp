#include "source/creator/USemioPageSnapshot.h"

#include "source/creator/UDrawObjGraphic.h"
#include "source/creator/UDrawObjShapes.h"
#include "source/creator/UPictureBlockCache.h"
#include "source/creator/USemioPage.h"
#include "tests/creator/CreatorTestSupport.h"
#include "tests/creator/DrawingPageEditor.h"

#include <gtest/gtest.h>

#include <memory>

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
