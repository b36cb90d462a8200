// Speed of the creator's inspector and dialogs, each against a baseline in the same run:
// - the inspector showing a clock semio object (SetObject), against reading the same
//   properties through the property registry alone (target: under 20 ms);
// - one preview update of the default values dialog, against painting the same rectangle
//   alone (target: under 16 ms);
// - one preview update of a drawing object's "Properties" dialog (the rectangle's), against
//   painting the same rectangle alone (target: under 16 ms);
// - one scroll step of the icon picker (render the grid at the next row), against drawing the
//   same glyphs into an image (target: under 50 ms).

#include "source/creator/UDrawObjRegistration.h"
#include "source/creator/UDrawObjShapes.h"
#include "source/creator/UDrawObjectsSemioKinds.h"
#include "source/creator/UPropertyRegistry.h"
#include "source/creator/ui/UDrawObjInspect.h"
#include "source/creator/ui/UFrameDrawObjColors.h"
#include "source/creator/ui/ULayerView.h"
#include "source/creator/ui/UfrmDrawObjText.h"
#include "source/creator/ui/UfrmSemioCreatorDefaultValues.h"
#include "source/drawing/UExtFonts.h"
#include "source/drawing/URegisterIconFonts.h"
#include "source/editforms/templates/ui/UfrmExtFontPicker.h"

#include "bench/support/BenchTimes.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QButtonGroup>
#include <QAbstractButton>
#include <QPainter>

#include <cstdio>
#include <string>

namespace {

// Every value of an object and its nested objects, as the inspector reads them.
int ReadAll(const TPublishedObject& object)
{
    // Counts every property, and a nested object adds its own properties to the one that holds it:
    // two numbers and one nested object with three plain properties give 2 + 1 + 3 = 6.
    int count = 0;
    for (const TPropertyInfo& p : object.ClassInfo().Properties()) {
        switch (p.Kind) {
        case TPropertyKind::pkInteger:
        case TPropertyKind::pkCardinal:
        case TPropertyKind::pkEnumeration:
        case TPropertyKind::pkSet:
            benchmark::DoNotOptimize(p.GetOrdinal(object));
            break;
        case TPropertyKind::pkFloat:
            benchmark::DoNotOptimize(p.GetFloat(object));
            break;
        case TPropertyKind::pkUnicodeString:
            benchmark::DoNotOptimize(p.GetString(object));
            break;
        case TPropertyKind::pkAnsiString:
            benchmark::DoNotOptimize(p.GetBytes(object));
            break;
        case TPropertyKind::pkIntegerArray:
            benchmark::DoNotOptimize(p.GetArray(object));
            break;
        case TPropertyKind::pkClass:
            // A null nested object is not entered, but its property still counts through the
            // increment below. The recursion ends where the nesting ends, so it relies on objects
            // that do not contain each other in a circle.
            if (const TPublishedObject* nested = p.GetObject(object))
                count += ReadAll(*nested);
            break;
        // A method property has no value to read here, so it only adds to the count.
        case TPropertyKind::pkMethod:
            break;
        }
        ++count;
    }
    return count;
}

// The clock and the model are built once before the loop, so only the switching of the shown
// object is timed, not the construction.
void BM_InspectorSetObjectClock(benchmark::State& state)
{
    TLayerCollection layers;
    auto& clock = layers.Add<TDrawObjectsSemioClock>();
    TDrawObjInspectModel model;
    for (auto _ : state) {
        // Clearing first makes each pass go from no object to the clock, instead of handing over
        // the object that is already shown. The time measured covers both calls.
        model.SetObject(nullptr);
        model.SetObject(&clock);
        benchmark::DoNotOptimize(model.RowCount());
    }
}
BENCHMARK(BM_InspectorSetObjectClock)->Unit(benchmark::kMillisecond);

// Baseline for the inspector: the same kind of clock is read through ReadAll with no model in
// between, so the difference is what the model adds.
void BM_RegistryReadClock(benchmark::State& state)
{
    TLayerCollection layers;
    auto& clock = layers.Add<TDrawObjectsSemioClock>();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadAll(clock));
}
BENCHMARK(BM_RegistryReadClock)->Unit(benchmark::kMillisecond);

// The form is built once and each pass changes only the fill style, so the time is that of one
// update and leaves out opening the dialog.
void BM_DefaultValuesPreview(benchmark::State& state)
{
    TfrmSemioCreatorDefaultValues form;
    int style = 0;
    for (auto _ : state) {
        form.SetFillStyle(TFillStyle(style));
        // Steps through 0, 1, 2 and back to 0, so no pass sets the style that the pass before it
        // set.
        style = (style + 1) % 3;
    }
}
BENCHMARK(BM_DefaultValuesPreview)->Unit(benchmark::kMillisecond);

// Unlike the dialog measurement, this builds the collection, the rectangle and the image anew in
// every pass, so their construction is part of the baseline's time.
void BM_PaintRectangleAlone(benchmark::State& state)
{
    int style = 0;
    for (auto _ : state) {
        TLayerCollection layers;
        auto& rect = layers.Add<TDrawObjRectangle>();
        // Leaves a margin of 10 on every side of the 120 x 40 image: 10 + 100 + 10 across and 10 +
        // 20 + 10 down.
        rect.Position(QRectF(10, 10, 100, 20), 0);
        rect.SetBorderWidth(0);
        rect.SetFillColors({ Color32FromRaw(0xFFFF0000u), Color32FromRaw(0xFF0000FFu),
            Color32FromRaw(0xFF007F00u) });
        rect.SetFillStyle(TFillStyle(style));
        style = (style + 1) % 3;
        QImage image(120, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        layers.PrepareToPaint();
        // Declared after the image so that it is destroyed before it: a painter must be finished
        // before its paint device goes away.
        QPainter painter(&image);
        layers.Paint(painter);
    }
}
BENCHMARK(BM_PaintRectangleAlone)->Unit(benchmark::kMillisecond);

// Shared by the dialog measurement and its baseline, so both paint a rectangle of the same size
// and colours. With a margin of 40 on each side it fits the baseline's image of 280 x 240.
const QRectF PreviewBox(40, 40, 200, 160);
const TArrayOfColor32 PreviewColors { Color32FromRaw(0xFFFF0000u), Color32FromRaw(0xFF0000FFu),
    Color32FromRaw(0xFF007F00u) };

// The dialog's values written into its preview object, which is painted as the view shows it.
void BM_PropertyDialogPreview(benchmark::State& state)
{
    TLayerCollection layers;
    auto& rect = layers.Add<TDrawObjRectangle>();
    rect.Position(PreviewBox, 0);
    rect.SetFillColors(PreviewColors);
    TfrmDrawObjText dialog;
    // Loads the rectangle's values into the dialog's controls. This happens once, before the loop,
    // so later passes only change the fill style on top of them.
    dialog.ObjectToForm(rect);
    TLayerCollection& preview = dialog.PreviewView().Layers();
    int style = 0;
    for (auto _ : state) {
        // The button group is asked by id and returns null for an unknown one, so the ids 0 to 2
        // must exist in it.
        dialog.FrameColors->rgFillStyle->button(style)->setChecked(true);
        style = (style + 1) % 3;
        // Has to follow the change of the button, since the painting below shows what the preview
        // object holds by then.
        dialog.UpdatePreview();
        // Takes the view's own size, so the image matches what the dialog would show.
        QImage image(dialog.PreviewView().size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        preview.PrepareToPaint();
        QPainter painter(&image);
        preview.Paint(painter);
    }
}
BENCHMARK(BM_PropertyDialogPreview)->Unit(benchmark::kMillisecond);

// Same steps as the dialog measurement without the dialog: the style is set directly on a fresh
// rectangle instead of passing through the controls.
void BM_PaintPreviewRectangleAlone(benchmark::State& state)
{
    int style = 0;
    for (auto _ : state) {
        TLayerCollection layers;
        auto& rect = layers.Add<TDrawObjRectangle>();
        rect.Position(PreviewBox, 0);
        rect.SetFillColors(PreviewColors);
        rect.SetFillStyle(TFillStyle(style));
        style = (style + 1) % 3;
        QImage image(280, 240, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        layers.PrepareToPaint();
        QPainter painter(&image);
        layers.Paint(painter);
    }
}
BENCHMARK(BM_PaintPreviewRectangleAlone)->Unit(benchmark::kMillisecond);

// One picker serves all passes, so filling it is not timed; each pass moves the grid by one row
// and renders it.
void BM_IconPickerScrollStep(benchmark::State& state)
{
    TfrmExtFontPicker picker;
    picker.Grid().resize(TfrmExtFontPicker::Columns * 32, 12 * 32);
    int row = 1;
    for (auto _ : state) {
        // Runs from 1 to ScrollRows() and wraps. With 5 rows the passes show 2, 3, 4, 5, 1 and so
        // on; ScrollRows() must not be 0, as it is the divisor.
        row = row % picker.ScrollRows() + 1;
        picker.SetScrollRow(row);
        // Grabbing renders the widget at once into a pixmap. Without it the repaint would wait for
        // the event loop, which does not run here.
        benchmark::DoNotOptimize(picker.Grid().grab());
    }
}
BENCHMARK(BM_IconPickerScrollStep)->Unit(benchmark::kMillisecond);

// The picker is used only for its list of icon names; the glyphs are drawn straight into an image,
// without the grid widget.
void BM_DrawGlyphsAlone(benchmark::State& state)
{
    TfrmExtFontPicker picker;
    const QStringList& names = picker.VisibleIcons();
    TExtFonts& fonts = ExtFontRegistry();
    int row = 0;
    for (auto _ : state) {
        QImage image(TfrmExtFontPicker::Columns * 32, 12 * 32, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        QFont font;
        font.setPixelSize(20);
        for (int i = 0; i < 12 * TfrmExtFontPicker::Columns; ++i) {
            // Wraps around the end of the list, so every cell gets a glyph: with 100 names,
            // position 105 shows name 5. The list must not be empty.
            const int index = (row * TfrmExtFontPicker::Columns + i) % int(names.size());
            // The family is looked up for each glyph, because the icons can come from different
            // fonts.
            font.setFamily(fonts.GetFontNameOfName(names[index]));
            painter.setFont(font);
            // Cells are 32 pixels wide and high, 20 to a row: i = 45 is column 5 of row 2, drawn
            // at x = 160, y = 64.
            painter.drawText(QRect((i % 20) * 32, (i / 20) * 32, 32, 32), Qt::AlignCenter,
                QString(QChar(fonts.GetUnicodeOfName(names[index]))));
        }
        row = (row + 1) % 40;
    }
}
BENCHMARK(BM_DrawGlyphsAlone)->Unit(benchmark::kMillisecond);

// The second and third strings repeat the function names that BENCHMARK registers, so renaming a
// function means changing its entry here too.
const TBenchComparison Comparisons[] = {
    { "Inspector SetObject (clock)", "BM_InspectorSetObjectClock", "BM_RegistryReadClock",
        "20 ms" },
    { "Default values preview update", "BM_DefaultValuesPreview", "BM_PaintRectangleAlone",
        "16 ms" },
    { "Properties dialog preview update", "BM_PropertyDialogPreview",
        "BM_PaintPreviewRectangleAlone", "16 ms" },
    { "Icon picker scroll step", "BM_IconPickerScrollStep", "BM_DrawGlyphsAlone", "50 ms" },
};

} // namespace

int main(int argc, char** argv)
{
    // Must exist before the benchmarks run, because they create widgets.
    QApplication app(argc, argv);
    RegisterAllDrawObjClasses();
    RegisterIconFonts(); // the glyphs come from ORDANIX_RESOURCES or the program's folder
    return RunAndCompare(argc, argv, Comparisons);
}
