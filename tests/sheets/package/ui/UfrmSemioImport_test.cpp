/*
 * Tests the dialog in which the user ticks the sheets to import. A scripted runner takes the place
 * of the user: its lambda receives the dialog, finds widgets by object name, works them and ends
 * with a click on a button. The outcome is read from the return value and the two output
 * arguments, the ticked sheets and the add-imported flag. FSheets owns the sheets and the dialog
 * deals in bare pointers to them, so results are compared by address.
 */
#include "source/sheets/package/ui/UfrmSemioImport.h"

#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "source/sheets/USemioSheet.h"
#include "tests/sheets/SheetTestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class ImportChooserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sheettest::ResetServices();
        for (const QString& title : { u"Morning"_s, u"Evening"_s, u"Night"_s }) {
            auto sheet = std::make_unique<TSemioSheet>();
            sheet->SetTitle(title);
            FSheets.push_back(std::move(sheet));
        }
        // One upright and one wide picture, in different colours, let a test tell which sheet is
        // previewed. The third sheet gets none.
        QImage red(20, 28, QImage::Format_ARGB32);
        red.fill(Qt::red);
        FSheets[0]->SetPreviewPng(red);
        QImage blue(28, 20, QImage::Format_ARGB32);
        blue.fill(Qt::blue);
        FSheets[1]->SetPreviewPng(blue);
    }
    QList<TSheetBase*> Sheets() const
    {
        QList<TSheetBase*> list;
        for (const auto& s : FSheets)
            list.append(s.get());
        return list;
    }
    template <typename T> static T* Child(QDialog& dialog, const QString& name)
    {
        auto* child = dialog.findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name.toStdString();
        return child;
    }
    // The colour in the middle of the preview, or an invalid colour when none is shown.
    static QColor PreviewColour(QDialog& dialog)
    {
        const QPixmap pixmap = Child<QLabel>(dialog, u"imgPreview"_s)->pixmap();
        if (pixmap.isNull())
            return QColor();
        const QImage image = pixmap.toImage();
        return image.pixelColor(image.width() / 2, image.height() / 2);
    }

    std::vector<std::unique_ptr<TSemioSheet>> FSheets;
};

TEST_F(ImportChooserTest, TicksPreviewsAndReturnsTheTickedSheetsInListOrder)
{
    QList<TSheetBase*> checked;
    bool addImported = false;
    QStringList titles;
    QList<QColor> previews;
    // The script writes to the locals above by reference; they are declared before the runner and
    // so outlive it.
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), u"Semio Import"_s);
        auto* list = Child<QListWidget>(dialog, u"lbSheets"_s);
        for (int i = 0; i < list->count(); ++i) {
            titles.append(list->item(i)->text());
            EXPECT_EQ(list->item(i)->checkState(), Qt::Checked);
        }
        // The first row is current from the start, so its preview shows before anything is
        // selected.
        EXPECT_EQ(list->currentRow(), 0);
        previews.append(PreviewColour(dialog));
        list->setCurrentRow(1);
        previews.append(PreviewColour(dialog));
        list->setCurrentRow(2); // no preview picture
        previews.append(PreviewColour(dialog));
        Child<QAction>(dialog, u"actUncheckAll"_s)->trigger();
        // Row 2 is ticked before row 0, yet the result is sheet 0, then sheet 2: the order comes
        // from the list, not from the ticking.
        list->item(2)->setCheckState(Qt::Checked);
        list->item(0)->setCheckState(Qt::Checked);
        Child<QCheckBox>(dialog, u"cbxAddImported"_s)->setChecked(true);
        Child<QPushButton>(dialog, u"btnImport"_s)->click();
    }));
    EXPECT_TRUE(TfrmSemioImport::Execute(nullptr, Sheets(), checked, addImported));
    EXPECT_EQ(titles, (QStringList { u"Morning"_s, u"Evening"_s, u"Night"_s }));
    ASSERT_EQ(previews.size(), 3);
    EXPECT_EQ(previews[0], QColor(Qt::red));
    EXPECT_EQ(previews[1], QColor(Qt::blue));
    EXPECT_FALSE(previews[2].isValid());
    EXPECT_EQ(checked, (QList<TSheetBase*> { FSheets[0].get(), FSheets[2].get() }));
    EXPECT_TRUE(addImported);
}

TEST_F(ImportChooserTest, CancelStillReportsTheTicksAndAnEmptyListShowsNothing)
{
    QList<TSheetBase*> checked;
    bool addImported = false;
    TScopedDialogRunner cancel(ScriptedDialogRunner([&](QDialog& dialog) {
        Child<QAction>(dialog, u"actUncheckAll"_s)->trigger();
        Child<QAction>(dialog, u"actCheckAll"_s)->trigger();
        Child<QPushButton>(dialog, u"btnCancel"_s)->click();
    }));
    // Cancel fills the list just as the import button does, so a caller has to go by the return
    // value.
    EXPECT_FALSE(TfrmSemioImport::Execute(nullptr, Sheets(), checked, addImported));
    EXPECT_EQ(checked, Sheets());

    // Starts as true, so that false afterwards also proves that the second script ran.
    bool sawPreview = true;
    TScopedDialogRunner empty(ScriptedDialogRunner([&](QDialog& dialog) {
        sawPreview = PreviewColour(dialog).isValid();
        Child<QPushButton>(dialog, u"btnImport"_s)->click();
    }));
    TSemioImportChooser chooser;
    // The list still holds the three sheets of the cancelled call; it must be emptied, not added
    // to.
    EXPECT_TRUE(chooser.Choose({}, checked, addImported));
    EXPECT_FALSE(sawPreview);
    EXPECT_TRUE(checked.isEmpty());
}

} // namespace
