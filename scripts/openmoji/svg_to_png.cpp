// svg_to_png SIZE LIST
// LIST holds one job per line: the SVG file, a tab, the PNG file. Each picture is rendered
// centred on a transparent square of SIZE pixels, keeping its aspect ratio. Existing PNG files
// newer than their SVG are left alone. Prints the number of pictures written; exits with 1
// when any picture failed.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

#include <cstdio>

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
    int written = 0;
    int failed = 0;
    QTextStream in(&list);
    while (!in.atEnd()) {
        const QStringList job = in.readLine().split(QLatin1Char('\t'));
        if (job.size() != 2)
            continue;
        const QFileInfo svg(job[0]);
        const QFileInfo png(job[1]);
        if (png.exists() && png.lastModified() >= svg.lastModified())
            continue;
        QSvgRenderer renderer(job[0]);
        if (!renderer.isValid()) {
            ++failed;
            std::fprintf(stderr, "svg_to_png: cannot read %s\n", qPrintable(job[0]));
            continue;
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
                QRectF((size - box.width()) / 2, (size - box.height()) / 2, box.width(),
                    box.height()));
        }
        QDir().mkpath(png.absolutePath());
        if (!image.save(job[1], "PNG")) {
            ++failed;
            std::fprintf(stderr, "svg_to_png: cannot write %s\n", qPrintable(job[1]));
            continue;
        }
        ++written;
    }
    std::printf("%d\n", written);
    return failed ? 1 : 0;
}
