/*
 * Tests the list model that hands out semio thumbnails and the delegate and view that draw them
 * and take clicks. The first tests drive the model directly: SetPage chooses catalogue rows, a
 * request for the decoration role starts a thumbnail, WaitForThumbnails lets the jobs finish, and
 * the event loop then runs what was queued. The later tests put the same model in a shown
 * QListView and check pixels, selection and the favourites list. Thumbnails are counted in one
 * cache reached through SemioThumbnailCache(), so the exact counts hold only when no other model
 * has entries left in it.
 */
#include "source/symbols/ui/USemioItemDelegate.h"
#include "source/symbols/ui/USemioListModel.h"

#include "source/symbols/UKeywords.h"

#include <QApplication>
#include <QListView>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A catalogue whose semio n has a picture of its own colour, so a thumbnail shows which
// semio it was made for.
class ColouredPictureCatalogue : public ISemioSearchSource
{
public:
    explicit ColouredPictureCatalogue(int count, int distinctFiles = 0)
    {
        const int files = distinctFiles > 0 ? distinctFiles : count;
        for (int i = 0; i < files; ++i) {
            QImage image(48, 48, QImage::Format_ARGB32);
            // The 8-pixel margin stays transparent so that the background colour shows through it.
            // Scaled from 48 to 32 pixels it is still about 5 wide, enough for a test to read the
            // background at pixel (1, 1) and the semio's colour at the centre.
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.fillRect(QRect(8, 8, 32, 32), ColourOf(i));
            painter.end();
            const QString file = Dir.filePath(QStringLiteral("%1.png").arg(i));
            EXPECT_TRUE(image.save(file, "PNG"));
            Files << file;
        }
        // Rows 0, 5, 10 and so on carry the flag that the bold title test depends on: with two
        // rows, row 0 has it and row 1 has not.
        for (int i = 0; i < count; ++i)
            Rows.push_back({ i, QStringLiteral("semio %1").arg(i), QString(), i % 5 == 0, false });
    }
    // Red equals i up to 255, so colours differ between the first 256 files; entry 25 gives (25,
    // 175, 100). The fixed blue of 100 keeps them apart from a white or black background.
    static QColor ColourOf(int i) { return QColor(i % 256, (i * 7) % 256, 100); }
    int Count() const override { return int(Rows.size()); }
    TSemioSearchEntry Entry(int index) const override { return Rows[size_t(index)]; }
    // Ids are the row numbers themselves, so an id outside 0 to Count() - 1 gives -1.
    int IndexOfId(std::int32_t nr) const override { return nr >= 0 && nr < Count() ? nr : -1; }
    bool FileExists(int) const override { return true; }
    // Rows beyond the number of files wrap round: with 8 files, row 10 shows file 2. That lets a
    // test have many rows without writing a picture for each.
    QString ImageFileName(int index) const override { return Files[index % Files.size()]; }

    // The folder and its pictures go when the catalogue is destroyed. The tests therefore declare
    // the catalogue before the model, so that the model, which was given its address, is destroyed
    // first.
    QTemporaryDir Dir;
    QStringList Files;
    std::vector<TSemioSearchEntry> Rows;
};

// The end is exclusive: Range(20, 30) gives 20 to 29, and equal bounds give an empty list.
std::vector<int> Range(int from, int to)
{
    std::vector<int> result;
    for (int i = from; i < to; ++i)
        result.push_back(i);
    return result;
}

// Stands in for a view painting every row: the request itself starts the job, and the picture
// returned is of no interest here.
void RequestAll(TSemioListModel& model)
{
    for (int row = 0; row < model.rowCount(); ++row)
        (void)model.data(model.index(row), Qt::DecorationRole);
}

// Reads through the decoration role, which returns the placeholder while no thumbnail is there, so
// callers check Made first.
QRgb Centre(const TSemioListModel& model, int row)
{
    const QImage image = model.data(model.index(row), Qt::DecorationRole).value<QImage>();
    return image.pixel(image.width() / 2, image.height() / 2);
}

// The decoration role returns an image in either case, so this separate role is what tells a
// thumbnail from the placeholder.
bool Made(const TSemioListModel& model, int row)
{
    return model.data(model.index(row), TSemioListModel::ThumbnailMadeRole).toBool();
}

} // namespace

TEST(SemioListModel, ThumbnailsArriveForThePageShownOnly)
{
    ColouredPictureCatalogue cat(40);
    TSemioListModel model;
    QSignalSpy made(&model, &TSemioListModel::ThumbnailMade);
    model.SetPage(&cat, Range(0, 20), 32);
    RequestAll(model);
    // Until a thumbnail has arrived the item shows the placeholder.
    EXPECT_FALSE(Made(model, 0));
    EXPECT_EQ(model.data(model.index(0), Qt::DecorationRole).value<QImage>().size(), QSize(32, 32));
    EXPECT_EQ(model.PendingThumbnails(), 20);

    // The user turns the page before the first page's thumbnails were delivered.
    model.SetPage(&cat, Range(20, 30), 32);
    EXPECT_EQ(model.PendingThumbnails(), 0);
    RequestAll(model);
    ASSERT_TRUE(model.WaitForThumbnails(20000));
    // Keeps the event loop running after the wait, so that a stray delivery from the abandoned
    // page would be counted. Without it, a count of 10 could just mean that late ones had not
    // arrived yet.
    QTest::qWait(50);
    QCoreApplication::processEvents();

    EXPECT_EQ(made.count(), 10);
    for (int row = 0; row < model.rowCount(); ++row) {
        ASSERT_TRUE(Made(model, row)) << row;
        // A row is a position on the page, not a catalogue index: row 3 of this page must have the
        // colour of entry 23.
        EXPECT_EQ(QColor(Centre(model, row)), ColouredPictureCatalogue::ColourOf(20 + row)) << row;
    }
    // A thumbnail is asked for once: asking again starts no new job.
    RequestAll(model);
    EXPECT_EQ(model.PendingThumbnails(), 0);
}

TEST(SemioListModel, TrimmingTheCacheKeepsTheNewestThumbnails)
{
    // Forty more than the limit, so the limit is passed repeatedly during one load.
    const int count = TSemioThumbnailCache::TrimAbove + 40;
    ColouredPictureCatalogue cat(count, 8);
    TSemioListModel model;
    // Records rows as they arrive. Jobs need not finish in row order, so the newest thumbnails can
    // be told only from this list.
    std::vector<int> order;
    QObject::connect(
        &model, &TSemioListModel::ThumbnailMade, [&](int row) { order.push_back(row); });
    model.SetPage(&cat, Range(0, count), 16);
    RequestAll(model);
    ASSERT_TRUE(model.WaitForThumbnails(60000));
    ASSERT_EQ(int(order.size()), count);
    // One trimming is queued however often the limit was passed.
    EXPECT_TRUE(model.CleanupQueued());
    // The trimming waits in the event queue, so the cache still holds everything here; the
    // processEvents call below carries it out.
    EXPECT_EQ(SemioThumbnailCache().Count(), count);
    QCoreApplication::processEvents();
    EXPECT_FALSE(model.CleanupQueued());
    EXPECT_EQ(SemioThumbnailCache().Count(), TSemioThumbnailCache::TrimKeep);

    // Marks the last TrimKeep arrivals. If 5 had arrived and 2 were kept, the loop would start at
    // index 3 and mark the rows in order[3] and order[4].
    std::vector<bool> newest(size_t(count), false);
    for (size_t i = order.size() - TSemioThumbnailCache::TrimKeep; i < order.size(); ++i)
        newest[size_t(order[i])] = true;
    for (int row = 0; row < count; ++row)
        ASSERT_EQ(Made(model, row), bool(newest[size_t(row)])) << row;

    // A trimmed item is made again when next shown.
    const int trimmed = order.front();
    (void)model.data(model.index(trimmed), Qt::DecorationRole);
    ASSERT_TRUE(model.WaitForThumbnails(20000));
    EXPECT_TRUE(Made(model, trimmed));

    // Items that go leave the cache.
    model.SetPage(&cat, {}, 16);
    EXPECT_EQ(SemioThumbnailCache().Count(), 0);
}

TEST(SemioListModel, ANewBackgroundColourMakesTheThumbnailsAgain)
{
    ColouredPictureCatalogue cat(6);
    TSemioListModel model;
    model.SetPage(&cat, Range(0, 6), 32);
    RequestAll(model);
    ASSERT_TRUE(model.WaitForThumbnails(20000));
    const auto corner = [&](int row) {
        const QImage image = model.data(model.index(row), Qt::DecorationRole).value<QImage>();
        return QColor(image.pixel(1, 1));
    };
    EXPECT_EQ(corner(0), QColor(Qt::white));

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // The model must drop its finished thumbnails and emit dataChanged, since a view asks for the
    // pictures again only when told that they changed.
    model.SetBackGroundColor(pcYellow);
    EXPECT_GE(changed.count(), 1);
    for (int row = 0; row < model.rowCount(); ++row)
        EXPECT_FALSE(Made(model, row)) << row;
    EXPECT_EQ(SemioThumbnailCache().Count(), 0);
    RequestAll(model);

    // Changed again while the yellow ones are under way: those never arrive.
    model.SetBackGroundColor(pcGood);
    RequestAll(model);
    ASSERT_TRUE(model.WaitForThumbnails(20000));
    // Gives leftover yellow results time to turn up; one that was accepted would show in the
    // corner pixels checked below.
    QTest::qWait(50);
    QCoreApplication::processEvents();
    for (int row = 0; row < model.rowCount(); ++row) {
        ASSERT_TRUE(Made(model, row));
        EXPECT_EQ(corner(row), QColor(Qt::black)) << row;
        EXPECT_EQ(QColor(Centre(model, row)), ColouredPictureCatalogue::ColourOf(row)) << row;
    }
    model.SetPage(&cat, {}, 32);
}

TEST(SemioListModel, HiddenSemiosHaveABoldTitle)
{
    ColouredPictureCatalogue cat(2);
    TSemioListModel model;
    model.SetPage(&cat, { 0, 1 }, 32);
    EXPECT_TRUE(model.data(model.index(0), Qt::FontRole).value<QFont>().bold());
    // An invalid variant lets the view use its own font for ordinary semios.
    EXPECT_FALSE(model.data(model.index(1), Qt::FontRole).isValid());
    EXPECT_EQ(model.data(model.index(1), Qt::DisplayRole).toString(), QStringLiteral("semio 1"));
}

// Shows six semios as icons, with id 2 as the only favourite at the start. The member order
// matters: the view is declared last and so destroyed first, before the model, catalogue and
// keyword whose addresses were handed out.
class FavouritesView : public ::testing::Test
{
protected:
    FavouritesView()
        : Favourites(QStringLiteral("Favourites"))
        , Cat(6)
    {
        Favourites.Integers()->Add(2);
        Model.SetFavourites(&Favourites);
        Model.SetPage(&Cat, Range(0, 6), 96);
        View.setViewMode(QListView::IconMode);
        View.setMovement(QListView::Static);
        View.setUniformItemSizes(true);
        View.setGridSize(QSize(96 + 24, 96 + 36));
        View.setModel(&Model);
        AttachSemioItemView(View, Model);
        View.resize(600, 400);
        View.show();
        // Clicks and grabbed pixels depend on a laid-out, visible view, so the tests wait for the
        // window.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&View));
    }
    // The body runs before any member is destroyed, so the page is emptied while the catalogue and
    // view still exist.
    ~FavouritesView() override { Model.SetPage(&Cat, {}, 96); }

    TSemioItemDelegate& Delegate()
    {
        // The cast relies on AttachSemioItemView having given the view this type of delegate.
        return *static_cast<TSemioItemDelegate*>(View.itemDelegate());
    }
    // The result is in viewport coordinates, which suit both mouse clicks on the viewport and
    // pixels of its grabbed image.
    QPoint StateCentre(int row)
    {
        return Delegate().StateRect(View.visualRect(Model.index(row))).center();
    }
    bool IsFavourite(int nr) { return Favourites.Integers()->Operation_Membership(nr); }

    TKeyword Favourites;
    ColouredPictureCatalogue Cat;
    TSemioListModel Model;
    QListView View;
};

TEST_F(FavouritesView, AClickInTheStarSquareTogglesTheFavourite)
{
    // Without favourites editing the square is part of the picture.
    QTest::mouseClick(View.viewport(), Qt::LeftButton, {}, StateCentre(0));
    EXPECT_FALSE(IsFavourite(0));
    EXPECT_TRUE(View.selectionModel()->isSelected(Model.index(0)));

    Model.SetEditFavourites(true);
    // Index 0 is the picture for a semio that is no favourite and 1 for a favourite; only id 2 is
    // in the list so far.
    EXPECT_EQ(Model.FavouriteImageIndex(0), 0);
    EXPECT_EQ(Model.FavouriteImageIndex(2), 1);
    QTest::mouseClick(View.viewport(), Qt::LeftButton, {}, StateCentre(1));
    EXPECT_TRUE(IsFavourite(1));
    EXPECT_TRUE(Favourites.Changed());
    EXPECT_EQ(Model.FavouriteImageIndex(1), 1);
    // The click neither selected the item nor moved the selection.
    EXPECT_FALSE(View.selectionModel()->isSelected(Model.index(1)));

    QTest::mouseClick(View.viewport(), Qt::LeftButton, {}, StateCentre(2));
    EXPECT_FALSE(IsFavourite(2));
    EXPECT_EQ(Model.FavouriteImageIndex(2), 0);

    // Beside the square (the bottom right of the picture) a click only selects.
    const QRect icon = Delegate().IconRect(View.visualRect(Model.index(3)));
    QTest::mouseClick(View.viewport(), Qt::LeftButton, {}, icon.bottomRight() - QPoint(3, 3));
    EXPECT_FALSE(IsFavourite(3));
    EXPECT_TRUE(View.selectionModel()->isSelected(Model.index(3)));
    // The list began as 2, gained 1 and lost 2; the clicks on rows 0 and 3 left it alone.
    EXPECT_EQ(Favourites.Integers()->GetAsString(), QStringLiteral("1"));
}

TEST_F(FavouritesView, StarsAreDrawnOnlyWhileFavouritesAreEdited)
{
    const auto starPixel = [&](int row) {
        const QImage shot = View.viewport()->grab().toImage();
        // A grabbed image is in device pixels: at a ratio of 2, point (10, 10) of the view is
        // pixel (20, 20).
        return QColor(shot.pixel(StateCentre(row) * shot.devicePixelRatio()));
    };
    // Gold for a favourite, white for the star with the plus sign.
    const QColor gold(255, 196, 0);
    EXPECT_NE(starPixel(2), gold);
    Model.SetEditFavourites(true);
    View.viewport()->update();
    EXPECT_EQ(starPixel(2), gold);
    EXPECT_EQ(starPixel(0), QColor(255, 255, 255));
}

TEST_F(FavouritesView, ASelectedItemKeepsItsCaptionReadable)
{
    // The caption of a selected item is drawn in the highlighted-text colour (white in most
    // styles), so the whole cell must carry the highlight, not only an empty text rectangle.
    View.selectionModel()->select(Model.index(0), QItemSelectionModel::ClearAndSelect);
    View.viewport()->update();
    const QImage shot = View.viewport()->grab().toImage();
    const QRect cell = View.visualRect(Model.index(0));
    const QRect icon = Delegate().IconRect(cell);
    // One pixel inside the cell's left edge, clear of the letters, and halfway down the caption
    // strip: an icon bottom of 100 and a cell bottom of 131 give 115.
    const QPoint besideCaption(cell.left() + 1, (icon.bottom() + cell.bottom()) / 2);
    const QColor seen(shot.pixel(besideCaption * shot.devicePixelRatio()));
    const QColor text = View.palette().color(QPalette::HighlightedText);
    // Lightness runs from 0 to 255. The absolute difference accepts light text on a dark highlight
    // as well as the reverse.
    EXPECT_GT(std::abs(seen.lightness() - text.lightness()), 64)
        << seen.name().toStdString() << " behind " << text.name().toStdString();
}
