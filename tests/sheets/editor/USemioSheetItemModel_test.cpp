// The editor's item store: positions, lazily made thumbnails through the painter seam.

#include "source/sheets/editor/USemioSheetItemModel.h"

#include "source/sheets/USemioSheetItem.h"
#include "source/foundation/graphics/UOXBitmapInfo.h"

#include "source/foundation/threads/USyncQueue.h"
#include "platform/richtext/TextPictureCache.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace {

// Tests the editor's item list and the thumbnails it makes on demand. Asking data() for the
// decoration role starts a job and returns a placeholder; the painter draws the picture away from
// the calling thread, and WaitForThumbnails lets the result reach the model. The painter is one
// setting shared by all models, so tests swap in their own to count, delay or observe jobs. The
// HTML tests pass their jobs on to the real painter and watch the cache of decoded pictures that
// each job carries.
QStringList Captions(const TSemioSheetItemModel& model)
{
    QStringList captions;
    for (int i = 0; i < model.Count(); ++i)
        captions << model.Item(i).Caption;
    return captions;
}

class SemioSheetItemModelTest : public ::testing::Test
{
protected:
    // The painters set by the tests capture local variables by reference. Leaving one in place
    // would let a later job reach variables that no longer exist.
    void TearDown() override { SetSemioSheetItemPainter({}); }
};

TEST_F(SemioSheetItemModelTest, InsertRemoveAndExchangeKeepTheOrder)
{
    TSemioSheetItemModel model;
    for (const char* name : { "a", "b", "c", "d" })
        model.Insert(model.Count(), { 1, QString::fromLatin1(name), {}, {} });
    // Insert positions are clamped: 99 means the end and -5 the front. Item and Remove below throw
    // for a bad position instead.
    model.Insert(99, { 1, QStringLiteral("end"), {}, {} });
    model.Insert(-5, { 1, QStringLiteral("front"), {}, {} });
    EXPECT_EQ(Captions(model), QStringList({ "front", "a", "b", "c", "d", "end" }));
    model.Exchange(1, 4);
    EXPECT_EQ(Captions(model), QStringList({ "front", "d", "b", "c", "a", "end" }));
    // The order of the two positions does not matter, and neighbours can be exchanged too.
    model.Exchange(3, 2);
    EXPECT_EQ(Captions(model), QStringList({ "front", "d", "c", "b", "a", "end" }));
    model.Remove(0);
    EXPECT_EQ(Captions(model), QStringList({ "d", "c", "b", "a", "end" }));
    // Six items less one leaves positions 0 to 4, so 5 is the first invalid one.
    EXPECT_THROW((void)model.Item(5), EListError);
    EXPECT_THROW(model.Remove(-1), EListError);
}

TEST_F(SemioSheetItemModelTest, ThumbnailsAreMadeOnFirstRequestOnly)
{
    // Atomic because the painter counts on another thread while the test reads.
    std::atomic<int> painted { 0 };
    SetSemioSheetItemPainter([&painted](const TSemioSheetItemPictureJob& job) {
        ++painted;
        QImage image(job.Size, job.Size, QImage::Format_ARGB32);
        // Only the item at position 3 gets number 7, so a red picture proves that the job was made
        // from the right item.
        image.fill(job.Nr == 7 ? Qt::red : Qt::blue);
        return image;
    });
    TSemioSheetItemModel model;
    model.SetThumbnailSize(40);
    model.PrepareJob = [](TSemioSheetItemPictureJob& job) { job.FileName = QStringLiteral("f"); };
    for (int i = 0; i < 100; ++i)
        model.Insert(i, { i == 3 ? 7 : 1, QString::number(i), {}, {} });
    // Filling the list with a hundred items must not draw anything.
    EXPECT_EQ(painted.load(), 0);

    // The first request cannot wait for the painter, so it returns a fully transparent picture and
    // starts the job.
    const QImage placeholder = model.data(model.index(3), Qt::DecorationRole).value<QImage>();
    EXPECT_EQ(placeholder.pixelColor(20, 20).alpha(), 0);
    ASSERT_TRUE(model.WaitForThumbnails(10000));
    EXPECT_TRUE(model.ThumbnailMade(3));
    EXPECT_FALSE(model.ThumbnailMade(4));
    const QImage made = model.data(model.index(3), Qt::DecorationRole).value<QImage>();
    EXPECT_EQ(made.size(), QSize(40, 40));
    EXPECT_EQ(made.pixelColor(20, 20), QColor(Qt::red));
    // The second request for the picture was answered from the model; a count of 2 would mean it
    // had been drawn again.
    EXPECT_EQ(painted.load(), 1);
}

TEST_F(SemioSheetItemModelTest, AChangedItemIgnoresTheResultOfItsOldLook)
{
    std::atomic<bool> release { false };
    SetSemioSheetItemPainter([&release](const TSemioSheetItemPictureJob& job) {
        // The first job waits until the item has changed.
        if (job.Name == QStringLiteral("old"))
            while (!release.load())
                QThread::msleep(1);
        QImage image(job.Size, job.Size, QImage::Format_ARGB32);
        image.fill(job.Name == QStringLiteral("old") ? Qt::red : Qt::green);
        return image;
    });
    TSemioSheetItemModel model;
    model.SetThumbnailSize(20);
    model.Insert(0, { 1, QStringLiteral("old"), {}, {} });
    (void)model.data(model.index(0), Qt::DecorationRole);
    // The old job cannot finish before release is set, so its red picture can arrive only after
    // the item has changed. That makes the order of events certain instead of a matter of timing.
    model.SetItem(0, { 1, QStringLiteral("new"), {}, {} }, true);
    (void)model.data(model.index(0), Qt::DecorationRole);
    // Set only after the new picture has been requested, so both looks are under way together.
    release = true;
    ASSERT_TRUE(model.WaitForThumbnails(10000));
    // Wait for the late result of the old look too; it must not replace the new picture.
    QThread::msleep(50);
    // Results from other threads wait in this queue. Running it here gives a late red picture its
    // chance to do harm before the check.
    TSyncQueue::Instance().ProcessPending();
    const QImage made = model.data(model.index(0), Qt::DecorationRole).value<QImage>();
    EXPECT_EQ(made.pixelColor(10, 10), QColor(Qt::green));
}

// The extra info of an HTML item that shows a picture of one colour.
QString HtmlItemWithPicture(QColor colour, QSize size = QSize(200, 150))
{
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    // The buffer must be open for writing before the picture is encoded into it. The PNG then goes
    // into the text as base64, so the item needs no file.
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    QString info = SemioCodeDefault;
    TSemioSheetItem::SemioTextSetText(info,
        QStringLiteral("<p><img src=\"data:image/png;base64,%1\"></p>")
            .arg(QString::fromLatin1(png.toBase64())));
    return info;
}

// An HTML item's thumbnail made again (another size) takes the pictures of its text from the
// editor's cache instead of decoding them again, with the same result; a new text decodes its
// new picture.
TEST_F(SemioSheetItemModelTest, AnHtmlItemDecodesItsPicturesOnceForAllItsThumbnails)
{
    // Painters may run at the same time, so the list of caches is guarded.
    std::mutex mutex;
    std::vector<std::shared_ptr<TTextPictureCache>> caches;
    SetSemioSheetItemPainter([&](const TSemioSheetItemPictureJob& job) {
        {
            const std::lock_guard lock(mutex);
            // Holding the shared pointers keeps each cache alive, so equal pointers really mean
            // the same cache and not a reused address. The lock ends before the drawing starts and
            // does not hold up other jobs.
            caches.push_back(job.TextPictures);
        }
        return PaintSemioSheetItemFinished(job);
    });
    TSemioSheetItemModel model;
    const QString green = HtmlItemWithPicture(Qt::green);
    model.Insert(0, { SEMIONR_HTML, QStringLiteral("html"), green, {} });
    // Goes once through the whole cycle: set the size, request, wait, then read the finished
    // picture.
    const auto thumbnail = [&model](int size) {
        model.SetThumbnailSize(size);
        (void)model.data(model.index(0), Qt::DecorationRole);
        // An ASSERT cannot be used here, because it returns without a value and this lambda
        // returns a picture.
        EXPECT_TRUE(model.WaitForThumbnails(10000));
        return model.data(model.index(0), Qt::DecorationRole).value<QImage>();
    };

    const QImage first = thumbnail(60);
    // One pixel more is enough to make the first thumbnail unusable and force a second job.
    const QImage second = thumbnail(61);
    ASSERT_EQ(caches.size(), 2u);
    ASSERT_TRUE(caches[1]);
    EXPECT_EQ(caches[0], caches[1]);
    // Two drawings but one decode: the second found the picture in the shared cache.
    EXPECT_EQ(caches[1]->Decodes(), 1);
    // The same picture as one drawn without anything kept.
    TSemioSheetItemPictureJob job;
    job.Nr = SEMIONR_HTML;
    job.ExtraInfo = green;
    job.Size = 61;
    EXPECT_EQ(second, PaintSemioSheetItemFinished(job));
    EXPECT_NE(first.size(), second.size());

    // A new border keeps the text and its pictures; a new text starts afresh.
    QString bordered = green;
    TSemioSheetItem::SemioTextSetBorder(bordered, pbNone);
    // The size stays at 61, so it is the true argument that makes the thumbnail be drawn again.
    model.SetItem(0, { SEMIONR_HTML, QStringLiteral("html"), bordered, {} }, true);
    (void)thumbnail(61);
    model.SetItem(
        0, { SEMIONR_HTML, QStringLiteral("html"), HtmlItemWithPicture(Qt::red), {} }, true);
    (void)thumbnail(61);
    ASSERT_EQ(caches.size(), 4u);
    EXPECT_EQ(caches[2], caches[0]);
    EXPECT_EQ(caches[3], caches[0]);
    // Green was decoded once and red once; the job with the new border added nothing. The cache
    // object stays the same even when the text changes.
    EXPECT_EQ(caches[0]->Decodes(), 2);
}

// The HTML items of one editor keep their decoded pictures within one budget, however many
// items the sheet holds: here more items, each with a 1024 x 1024 picture, than the budget
// holds pictures. What is kept is still used for the next thumbnail of a recent item.
TEST_F(SemioSheetItemModelTest, TheHtmlItemsOfAnEditorKeepTheirPicturesWithinOneBudget)
{
    std::mutex mutex;
    // A set counts each cache once, so the sums below hold whether the items share one cache or
    // have several.
    std::set<std::shared_ptr<TTextPictureCache>> caches;
    SetSemioSheetItemPainter([&](const TSemioSheetItemPictureJob& job) {
        {
            const std::lock_guard lock(mutex);
            caches.insert(job.TextPictures);
        }
        return PaintSemioSheetItemFinished(job);
    });
    TSemioSheetItemModel model;
    model.SetThumbnailSize(32);
    // Four bytes per pixel make 4,194,304 bytes for each decoded picture. The cast comes first so
    // that the product is computed in the wide type.
    const qsizetype pictureBytes = qsizetype(1024) * 1024 * 4;
    // Twice as many items as fit: a budget of 64 MiB, for example, would give 16 * 2 = 32 items.
    const int items = int(EditorTextPictureBytes / pictureBytes) * 2;
    // The index goes into the colour, so item 5 has 0xFF000005. Different pictures give different
    // texts, and no item can profit from another one's decode.
    for (int i = 0; i < items; ++i)
        model.Insert(i,
            { SEMIONR_HTML, QString::number(i),
                HtmlItemWithPicture(
                    QColor::fromRgb(QRgb(0xFF000000U | unsigned(i))), QSize(1024, 1024)),
                {} });
    for (int i = 0; i < items; ++i)
        (void)model.data(model.index(i), Qt::DecorationRole);
    ASSERT_TRUE(model.WaitForThumbnails(60000));

    qsizetype kept = 0;
    int decodes = 0;
    for (const auto& cache : caches) {
        ASSERT_TRUE(cache);
        kept += cache->Bytes();
        decodes += cache->Decodes();
    }
    // Each item was decoded exactly once, even though not all the pictures could be kept.
    EXPECT_EQ(decodes, items);
    EXPECT_LE(kept, EditorTextPictureBytes);
    // The lower bound catches a cache that stays within its budget by keeping almost nothing.
    EXPECT_GE(kept, EditorTextPictureBytes / 2) << "the budget is used";
    // The last item's picture is among those kept: its next thumbnail decodes nothing.
    model.SetThumbnailSize(33);
    (void)model.data(model.index(items - 1), Qt::DecorationRole);
    ASSERT_TRUE(model.WaitForThumbnails(60000));
    int after = 0;
    for (const auto& cache : caches)
        after += cache->Decodes();
    // The counters only add up, so an equal sum means that the new size was drawn without
    // decoding.
    EXPECT_EQ(after, decodes);
}

TEST_F(SemioSheetItemModelTest, BuiltInPainterMarksAMissingPictureAndKeepsSpacesEmpty)
{
    TSemioSheetItemPictureJob job;
    job.Size = 60;
    job.Nr = 12345;
    const QImage missing = PaintSemioSheetItemSimple(job);
    ASSERT_FALSE(missing.isNull());
    bool marked = false;
    // Looks for one reddish pixel and stops there. White fails on green and black fails on red, so
    // only a coloured mark can satisfy both limits.
    for (int y = 0; y < 60 && !marked; ++y)
        for (int x = 0; x < 60 && !marked; ++x)
            marked = missing.pixelColor(x, y).red() > 150 && missing.pixelColor(x, y).green() < 120;
    EXPECT_TRUE(marked);

    QTemporaryDir dir;
    QImage picture(30, 10, QImage::Format_ARGB32);
    picture.fill(Qt::black);
    job.FileName = dir.filePath(QStringLiteral("p.png"));
    ASSERT_TRUE(picture.save(job.FileName));
    const QImage drawn = PaintSemioSheetItemSimple(job);
    // The picture is three times as wide as high, so even at the full width of 60 it is only 20
    // high. Centred, it reaches from 20 to 40: the middle is black and row 5 shows the white
    // ground.
    EXPECT_EQ(drawn.pixelColor(30, 30), QColor(Qt::black));
    EXPECT_EQ(drawn.pixelColor(30, 5), QColor(Qt::white));

    // The job still names a readable file, so the null picture is due to the space tag alone.
    job.Nr = SEMIONR_SPACE;
    EXPECT_TRUE(PaintSemioSheetItemSimple(job).isNull());
}

TEST_F(SemioSheetItemModelTest, RenamingGoesThroughTheHookAndSpacesAreNotEditable)
{
    TSemioSheetItemModel model;
    model.Insert(0, { 1, QStringLiteral("a"), {}, {} });
    model.Insert(1, { SEMIONR_SPACE, QStringLiteral(" "), {}, {} });
    QString renamed;
    model.OnRename = [&](int row, const QString& text) { renamed = QString::number(row) + text; };
    EXPECT_TRUE(model.setData(model.index(0), QStringLiteral("b"), Qt::EditRole));
    // The hook received row 0 and the new text, joined here into one string.
    EXPECT_EQ(renamed, QStringLiteral("0b"));
    EXPECT_TRUE(model.flags(model.index(0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(model.index(1)) & Qt::ItemIsEditable);
}

} // namespace
