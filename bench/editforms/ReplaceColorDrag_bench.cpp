// "Adjust Semio" with 100 rules, all selected: one step of a shape drag (the rules move, the
// list shows their new places) with the picture redrawn in that step, and a step between two
// redraws, against applying the 100 rules to the picture alone.

#include "source/editforms/ui/UfrmSemioReplaceColorPicker.h"

#include "bench/support/BenchTimes.h"
#include "source/creator/UDrawObjLayers.h"
#include "source/sheets/output/USemioReplaceColor.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>

#include <cstdint>
#include <cstdio>

namespace {

constexpr int Side = 283;

// A picture with areas of several colours, as a semio has them.
QImage Picture()
{
    QImage image(Side, Side, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 3));
    for (int i = 0; i < 6; ++i) {
        painter.setBrush(QColor::fromHsv(i * 50, 200, 230));
        painter.drawEllipse(QRect(20 + i * 35, 30 + (i % 3) * 60, 70, 90));
    }
    return image;
}

// 100 rules: rectangles, ellipses, repeated dots and some flood fills spread over the picture.
QString HundredRules()
{
    QStringList lines;
    for (int i = 0; i < 100; ++i) {
        const int x = 10 + (i * 37) % 240;
        const int y = 10 + (i * 53) % 240;
        const int type = i % 10 == 0 ? 0 : 1 + i % 3;
        lines << QStringLiteral("%1;%2;90;$FF%3;%4;%5;%6")
                     .arg(x)
                     .arg(y)
                     .arg(QString::number(0x102030 * (i % 7 + 1) & 0xFFFFFF, 16)
                              .rightJustified(6, u'0'))
                     .arg(type)
                     .arg(type == 3 ? 4 : 20 + i % 15)
                     .arg(type == 3 ? 0 : 15 + i % 10);
    }
    return lines.join(u'\n');
}

void Send(QWidget& widget, QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, widget.mapToGlobal(at),
        type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

// Drags the shape of the first rule with every rule selected, one step per iteration; the
// clock goes on by step milliseconds per step (250: every step's picture is redrawn).
void DragSteps(benchmark::State& state, std::int64_t step)
{
    TfrmSemioReplaceColorPicker dialog;
    std::int64_t now = 0;
    dialog.SetRedrawClock([&] { return now; });
    dialog.SetPicture(Picture());
    dialog.SetRules(HundredRules());
    auto* list = dialog.findChild<QListWidget*>(QStringLiteral("lstRules"));
    list->setCurrentRow(0);
    list->selectAll();
    TDrawObjLayerBase* shape = dialog.Shape();
    if (!shape || list->selectedItems().size() != 100) {
        state.SkipWithError("no shape over the selected rules");
        return;
    }
    QWidget& view = dialog.PictureView();
    const QPointF grab = shape->Location().center();
    Send(view, QEvent::MouseButtonPress, grab, Qt::LeftButton);
    int offset = 0;
    for (auto _ : state) {
        offset = (offset + 1) % 20;
        now += step;
        Send(view, QEvent::MouseMove, grab + QPointF(offset, offset / 2), Qt::LeftButton);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(dialog.PictureView().Picture().constBits());
    }
    Send(view, QEvent::MouseButtonRelease, grab + QPointF(offset, offset / 2), Qt::NoButton);
    state.counters["redraws"] = dialog.PacedRedraws();
}

void BM_AdjustSemioDragStepRedrawn(benchmark::State& state)
{
    DragSteps(state, 250);
}
BENCHMARK(BM_AdjustSemioDragStepRedrawn)->Unit(benchmark::kMillisecond);

void BM_AdjustSemioDragStepBetweenRedraws(benchmark::State& state)
{
    DragSteps(state, 0);
}
BENCHMARK(BM_AdjustSemioDragStepBetweenRedraws)->Unit(benchmark::kMillisecond);

void BM_ApplyHundredRulesBaseline(benchmark::State& state)
{
    const QImage picture = Picture();
    const QString rules = HundredRules();
    for (auto _ : state) {
        TBitmap32 bitmap;
        bitmap.AssignImage(picture);
        ApplyReplaceColorInfo(bitmap, rules);
        benchmark::DoNotOptimize(bitmap.Image().constBits());
    }
}
BENCHMARK(BM_ApplyHundredRulesBaseline)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TBenchTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    const double base = times.Nanoseconds("BM_ApplyHundredRulesBaseline");
    std::printf("\n");
    for (const char* run :
        { "BM_AdjustSemioDragStepRedrawn", "BM_AdjustSemioDragStepBetweenRedraws" }) {
        const double ns = times.Nanoseconds(run);
        if (ns > 0 && base > 0)
            std::printf("%s: one shape drag step with 100 rules %.2f ms (target under 30 ms), "
                        "%.2fx ApplyReplaceColorInfo of the 100 rules\n",
                run, ns / 1e6, ns / base);
    }
    benchmark::Shutdown();
    return 0;
}
