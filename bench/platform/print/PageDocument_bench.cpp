// Page documents: recording 20 pages of 50 pictures and captions and replaying them into a PDF,
// against drawing the same pages straight onto the PDF writer; and a 2 KB RTF text drawn at
// four times its size, against drawing its plain text with the same fonts.

#include "platform/print/PageDocument.h"
#include "platform/print/PageOutput.h"
#include "platform/richtext/DrawRichText.h"
#include "tests/platform/print/SampleDocument.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Compares two pairs of drawing paths on equal content: pages recorded into a document and
// replayed against pages painted directly, and formatted text against plain text. Each pair is
// timed twice, first by the benchmark library and then by Measure, whose averages feed the ratios
// main prints. The PDFs go into memory buffers, so no disk time is included. The text is drawn
// into an image that is created before the timing starts.
constexpr int Pages = 20;
constexpr int Items = 50;

void DirectPdf()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 254 dots per inch one unit is 0.1 mm, so A4 without margins (210 x 297 mm) is exactly the
    // 2100 x 2970 passed to DrawGridPage. Resolution, margins and that size have to change
    // together.
    writer.setResolution(254);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&writer);
    for (int page = 0; page < Pages; ++page) {
        // The writer opens with a first page already there, so 20 pages need 19 breaks; a break
        // before page 0 would leave a blank page in front.
        if (page > 0)
            writer.newPage();
        sample::DrawGridPage(painter, QSizeF(2100, 2970), Items);
    }
}

void RecordedPdf()
{
    TPageDocument document;
    for (int page = 0; page < Pages; ++page) {
        sample::DrawGridPage(document.BeginPage(), document.PageSize(), Items);
        document.EndPage();
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    RenderPages(document, writer);
}

QByteArray Rtf2K()
{
    QByteArray rtf = R"({\rtf1\ansi{\fonttbl{\f0 DejaVu Sans;}{\f1 DejaVu Serif;}})"
                     R"({\colortbl;\red200\green0\blue0;\red0\green0\blue160;})";
    int i = 0;
    // The size is checked before each sentence, so the text ends a little above 2000 bytes and
    // never inside a control word. The group opened at the start is closed on return.
    while (rtf.size() < 2000) {
        // Weight changes in threes and font with colour in twos, so the formatting repeats after
        // six runs: run 0 is bold in font 0, run 1 is regular in font 1, run 3 is bold in font 1.
        rtf += QByteArray(i % 3 == 0 ? "\\b " : "\\b0 ") + (i % 2 ? "\\f1\\cf1 " : "\\f0\\cf2 ")
            + "Morning circle, then reading with picture symbols, \\i snack\\i0 and play. ";
        if (++i % 4 == 0)
            rtf += "\\par\\qc ";
    }
    return rtf + "}";
}

QString PlainOf(const QByteArray&)
{
    QString text;
    // The sentence has 67 characters, so the loop stops after 23 copies with 1541 characters. This
    // length is set here and does not follow a change made to Rtf2K.
    for (int i = 0; text.size() < 1500; ++i)
        text += QStringLiteral(
            "Morning circle, then reading with picture symbols, snack and play. ");
    return text;
}

void DrawRtf(QImage& image, const QByteArray& rtf)
{
    QPainter painter(&image);
    QRect rect(0, 0, image.width(), image.height());
    PaintRtfText(painter, rect, rtf, rtfWordBreak | rtfCenter, 400);
}

void DrawPlain(QImage& image, const QString& text)
{
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    // Rtf2K sets no font size, which in RTF means 12 points; at 400 percent that is the 48 points
    // used here.
    font.setPointSizeF(48);
    painter.setFont(font);
    painter.drawText(
        QRect(0, 0, image.width(), image.height()), Qt::TextWordWrap | Qt::AlignHCenter, text);
}

void BM_PdfDirect(benchmark::State& state)
{
    for (auto _ : state)
        DirectPdf();
}
void BM_PdfRecordedAndReplayed(benchmark::State& state)
{
    for (auto _ : state)
        RecordedPdf();
}
void BM_RtfAt400Percent(benchmark::State& state)
{
    const QByteArray rtf = Rtf2K();
    QImage image(1600, 4000, QImage::Format_ARGB32);
    for (auto _ : state)
        DrawRtf(image, rtf);
}
void BM_PlainTextSameSize(benchmark::State& state)
{
    const QString text = PlainOf(Rtf2K());
    QImage image(1600, 4000, QImage::Format_ARGB32);
    for (auto _ : state)
        DrawPlain(image, text);
}
BENCHMARK(BM_PdfDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfRecordedAndReplayed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RtfAt400Percent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTextSameSize)->Unit(benchmark::kMillisecond);

template <class F> double Measure(F run)
{
    // One run outside the clock takes the one-time costs, such as loading fonts. The five timed
    // runs are then averaged: total nanoseconds / 5e6 is milliseconds per run, so 200,000,000 ns
    // gives 40 ms.
    run();
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 5; ++i)
        run();
    return double(t.nsecsElapsed()) / 5e6;
}

} // namespace

int main(int argc, char** argv)
{
    // The platform is chosen while QGuiApplication is constructed, so the variable must be set
    // before it. A value already in the environment wins; otherwise no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const double direct = Measure(&DirectPdf);
    const double recorded = Measure(&RecordedPdf);
    std::printf("20 pages x 50 pictures and texts to PDF: recorded+replayed %.1f ms, straight to "
                "QPdfWriter %.1f ms, ratio %.2f\n",
        recorded, direct, recorded / direct);
    const QByteArray rtf = Rtf2K();
    const QString plain = PlainOf(rtf);
    QImage image(1600, 4000, QImage::Format_ARGB32);
    const double rich = Measure([&] { DrawRtf(image, rtf); });
    const double flat = Measure([&] { DrawPlain(image, plain); });
    std::printf("%d-byte RTF drawn at 400%%: %.1f ms (target < 40 ms), plain text same size %.1f "
                "ms, ratio %.2f\n",
        int(rtf.size()), rich, flat, rich / flat);
    benchmark::Shutdown();
    return 0;
}
