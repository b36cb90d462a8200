// svg_to_png SIZE LIST
// LIST holds one job per line: the SVG file, a tab, the PNG file. Each picture is rendered
// centred on a transparent square of SIZE pixels, keeping its aspect ratio. Existing PNG files
// newer than their SVG are left alone. Rendering thousands of pictures takes minutes, so the
// progress goes to the error output as it goes ("Rendering pictures: N of TOTAL", about every
// twentieth part and at the end). Prints the number of pictures written; exits with 1 when any
// picture failed.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

enum class TJobResult
{
    Skipped,
    Written,
    Failed
};

TJobResult Render(int size, const QString& svgName, const QString& pngName)
{
    const QFileInfo svg(svgName);
    const QFileInfo png(pngName);
    if (png.exists() && png.lastModified() >= svg.lastModified())
        return TJobResult::Skipped;
    QSvgRenderer renderer(svgName);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "svg_to_png: cannot read %s\n", qPrintable(svgName));
        return TJobResult::Failed;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSizeF box = renderer.viewBoxF().size();
    if (box.isEmpty())
        box = QSizeF(renderer.defaultSize());
    box.scale(size, size, Qt::KeepAspectRatio);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter,
            QRectF((size - box.width()) / 2, (size - box.height()) / 2, box.width(), box.height()));
    }
    QDir().mkpath(png.absolutePath());
    if (!image.save(pngName, "PNG")) {
        std::fprintf(stderr, "svg_to_png: cannot write %s\n", qPrintable(pngName));
        return TJobResult::Failed;
    }
    return TJobResult::Written;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: svg_to_png SIZE LIST\n");
        return 2;
    }
    const int size = QString::fromLocal8Bit(argv[1]).toInt();
    QFile list(QString::fromLocal8Bit(argv[2]));
    if (size <= 0 || !list.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "svg_to_png: bad size or list\n");
        return 2;
    }
    std::vector<QStringList> jobs;
    QTextStream in(&list);
    while (!in.atEnd()) {
        QStringList job = in.readLine().split(QLatin1Char('\t'));
        if (job.size() == 2)
            jobs.push_back(std::move(job));
    }
    const int total = int(jobs.size());
    const int step = std::max(1, total / 20);
    int written = 0;
    int failed = 0;
    for (int done = 1; done <= total; ++done) {
        const QStringList& job = jobs[std::size_t(done - 1)];
        switch (Render(size, job[0], job[1])) {
        case TJobResult::Written:
            ++written;
            break;
        case TJobResult::Failed:
            ++failed;
            break;
        case TJobResult::Skipped:
            break;
        }
        if (done % step == 0 || done == total) {
            std::fprintf(stderr, "Rendering pictures: %d of %d\n", done, total);
            std::fflush(stderr);
        }
    }
    std::printf("%d\n", written);
    return failed ? 1 : 0;
}
