/*
 * Checks the window with the details of one semio: its fields, the storing of an edited title,
 * pictures from outside the catalogue and the one window shared by the program. A small catalogue
 * in memory supplies names, files and categories, takes changed titles back and counts how often
 * that happens. Semios are shown by number, which the catalogue turns into an index for its titles
 * and files. An edited title reaches the catalogue when another semio is shown or the window
 * closes.
 */
#include "source/symbols/ui/UfrmSemioDetails.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

// A catalogue of two semios whose titles the user may change; the first has a 500 x 300
// picture.
class Catalogue : public ISemioDetailsCatalogue
{
public:
    explicit Catalogue(const QString& dir)
        : FDir(dir)
    {
        // Only wide.png is written; the file named for the second semio does not exist in the
        // folder.
        QImage picture(500, 300, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        picture.save(dir + QStringLiteral("/wide.png"));
    }
    // The numbers 10 and 20 sit at the indexes 0 and 1, and -1 answers for an unknown number such
    // as 999. NrAt has no such answer: any index but 0 gives 20.
    int IndexOfId(std::int32_t nr) const override { return nr == 10 ? 0 : nr == 20 ? 1 : -1; }
    std::int32_t NrAt(int index) const override { return index == 0 ? 10 : 20; }
    // A custom title goes before the catalogue's own name, so removing it brings the own name
    // back.
    QString Title(int index) const override
    {
        const auto it = Custom.find(NrAt(index));
        return it != Custom.end() ? it->second
                                  : (index == 0 ? QStringLiteral("wide") : QStringLiteral("other"));
    }
    // The name for display, kept apart from the real path that FullFileName returns.
    QString FileName(int index) const override
    {
        return index == 0 ? QStringLiteral("set\\wide.png") : QStringLiteral("set\\missing.png");
    }
    QString FullFileName(int index) const override
    {
        return FDir + (index == 0 ? QStringLiteral("/wide.png") : QStringLiteral("/missing.png"));
    }
    QStringList Categories(std::int32_t nr) const override
    {
        return nr == 10 ? QStringList { QStringLiteral("Shapes"), QStringLiteral("Colours") }
                        : QStringList();
    }
    // Each call is counted, even one with the same text, so a test can tell that nothing was
    // stored.
    void ChangeCustomTranslationTitle(std::int32_t nr, const QString& title) override
    {
        ++Changes;
        if (title.isEmpty())
            Custom.erase(nr);
        else
            Custom[nr] = title;
    }
    std::map<std::int32_t, QString> Custom;
    int Changes = 0;

private:
    QString FDir;
};

} // namespace

TEST(FrmSemioDetails, ShowsACatalogueSemioWithTheFileSize)
{
    QTemporaryDir dir;
    Catalogue cat(dir.path());
    TfrmSemioDetails form(cat);
    form.ShowSemio(10);
    EXPECT_EQ(form.CurrentIndex(), 0);
    EXPECT_TRUE(form.Editable());
    EXPECT_FALSE(form.edtTitle->isReadOnly());
    EXPECT_EQ(form.lblSemioNameOrTitle->text(), QStringLiteral("Name:"));
    EXPECT_EQ(form.edtFileName->text(), QStringLiteral("set\\wide.png"));
    EXPECT_EQ(form.edtTitle->text(), QStringLiteral("wide"));
    EXPECT_EQ(form.edtWidth->text(), QStringLiteral("500"));
    EXPECT_EQ(form.edtHeight->text(), QStringLiteral("300"));
    // The picture is shown in a square of 283 by 283, while the width and height fields keep the
    // size of the file.
    EXPECT_EQ(form.imgSemio->pixmap().size(), QSize(283, 283));
    EXPECT_EQ(form.mmoCategories->toPlainText(), QStringLiteral("Shapes\nColours"));

    form.ShowSemio(999); // not in the catalogue: nothing changes
    EXPECT_EQ(form.CurrentIndex(), 0);
}

TEST(FrmSemioDetails, AnEditedTitleIsStoredWhenAnotherSemioIsShownOrTheWindowCloses)
{
    QTemporaryDir dir;
    Catalogue cat(dir.path());
    TfrmSemioDetails form(cat);
    form.ShowSemio(10);
    form.edtTitle->setText(QStringLiteral("rectangle"));
    form.ShowSemio(20);
    EXPECT_EQ(cat.Custom[10], QStringLiteral("rectangle"));
    EXPECT_EQ(form.edtTitle->text(), QStringLiteral("other"));

    // Unchanged text stores nothing; an emptied title brings back the catalogue's name.
    form.ShowSemio(10);
    // Semio 20 was left with its title untouched, so the count still holds only the first edit.
    EXPECT_EQ(cat.Changes, 1);
    form.edtTitle->clear();
    // The window was not shown, but QWidget::close still sends the close event.
    form.close();
    EXPECT_EQ(cat.Changes, 2);
    EXPECT_EQ(cat.Title(0), QStringLiteral("wide"));
}

TEST(FrmSemioDetails, APictureFromOutsideIsReadOnly)
{
    QTemporaryDir dir;
    Catalogue cat(dir.path());
    TfrmSemioDetails form(cat);
    form.ShowSemio(10);
    QImage photo(640, 480, QImage::Format_ARGB32);
    photo.fill(Qt::blue);
    form.ShowSemio(photo, QStringLiteral("Holiday"), QStringLiteral("/photos/holiday.jpg"));
    EXPECT_EQ(form.lblSemioNameOrTitle->text(), QStringLiteral("Title:"));
    EXPECT_TRUE(form.edtTitle->isReadOnly());
    EXPECT_FALSE(form.Editable());
    // The photo has no place in the catalogue, hence index -1 and a title that cannot be edited.
    EXPECT_EQ(form.CurrentIndex(), -1);
    EXPECT_EQ(form.edtWidth->text(), QStringLiteral("640"));
    EXPECT_TRUE(form.mmoCategories->toPlainText().isEmpty());

    form.ShowSemio(10);
    EXPECT_EQ(form.lblSemioNameOrTitle->text(), QStringLiteral("Name:"));
    EXPECT_FALSE(form.edtTitle->isReadOnly());

    // Changes the title behind the window's back; ChangeEvent makes it read the title again.
    cat.Custom[10] = QStringLiteral("renamed elsewhere");
    form.ChangeEvent(10);
    EXPECT_EQ(form.edtTitle->text(), QStringLiteral("renamed elsewhere"));
}

TEST(FrmSemioDetails, OneWindowForTheProgram)
{
    QTemporaryDir dir;
    Catalogue cat(dir.path());
    // The shared window needs the catalogue, so it is set before the first SemioDetailsForm call.
    // At the end the window is freed first and the pointer cleared next, while the local cat still
    // exists.
    SetSemioDetailsCatalogue(&cat);
    EXPECT_FALSE(SemioDetailsFormVisible());
    TfrmSemioDetails& form = SemioDetailsForm();
    EXPECT_EQ(&form, &SemioDetailsForm());
    form.show();
    EXPECT_TRUE(SemioDetailsFormVisible());
    FreeSemioDetailsForm();
    EXPECT_FALSE(SemioDetailsFormVisible());
    SetSemioDetailsCatalogue(nullptr);
}
