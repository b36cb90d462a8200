/*
 * Runs poppler's command line tools on a PDF and turns their output into counts, sizes, words and
 * pictures. Text output goes through Run, which waits for the tool and returns what it printed;
 * regular expressions, column positions or an XML reader then pick out the values. Failures raise
 * nothing: an absent tool or an unreadable file leaves no usable output, which becomes -1, an
 * invalid size, an empty text or list, or a null image.
 */
#include "tests/platform/print/PdfTools.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QXmlStreamReader>

namespace pdftools {

namespace {

// The result is empty when the tool cannot start or takes over 60 seconds. The exit code is not
// looked at, so callers judge by the text alone.
QString Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString PageLine(const QString& fileName, int page)
{
    const QString info = Run(QStringLiteral("pdfinfo"),
        { QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
            fileName });
    // pdfinfo pads the page number with blanks and prints, for example, "Page    1 size: 595.276 x
    // 841.89 pts (A4)"; the capture is the part after "size:".
    const QRegularExpression re(QStringLiteral("Page +%1 size: +([^\\n]*)").arg(page));
    const auto m = re.match(info);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

} // namespace

bool Available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

int PageCount(const QString& fileName)
{
    const QString info = Run(QStringLiteral("pdfinfo"), { fileName });
    const auto m = QRegularExpression(QStringLiteral("Pages: +(\\d+)")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QSizeF PageSizePoints(const QString& fileName, int page)
{
    const auto m = QRegularExpression(QStringLiteral("([\\d.]+) x ([\\d.]+) pts"))
                       .match(PageLine(fileName, page));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

QString PageSizeName(const QString& fileName, int page)
{
    const auto m
        = QRegularExpression(QStringLiteral("\\(([^)]*)\\)")).match(PageLine(fileName, page));
    return m.hasMatch() ? m.captured(1) : QString();
}

QList<TImage> Images(const QString& fileName)
{
    // page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio
    QList<TImage> images;
    const QStringList lines
        = Run(QStringLiteral("pdfimages"), { QStringLiteral("-list"), fileName })
              .split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QStringList f = line.simplified().split(u' ');
        // The heading and the dashed rule drop out here, as do soft masks, whose type is "smask".
        // Object and ID are two columns, so the resolutions are fields 12 and 13 and a row needs
        // at least 14.
        if (f.size() < 14 || f[2] != QStringLiteral("image"))
            continue;
        bool number = false;
        const int page = f[0].toInt(&number);
        if (!number)
            continue;
        images << TImage { page, f[3].toInt(), f[4].toInt(), f[8], f[12].toInt(), f[13].toInt() };
    }
    return images;
}

QList<TWord> Words(const QString& fileName, int page)
{
    const QString xml = Run(QStringLiteral("pdftotext"),
        { QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
            QStringLiteral("-l"), QString::number(page), fileName, QStringLiteral("-") });
    QList<TWord> words;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"word") {
            // The attributes are fetched first because readElementText moves the reader on to the
            // end of the word.
            const auto a = reader.attributes();
            const double x1 = a.value(QStringLiteral("xMin")).toDouble();
            const double y1 = a.value(QStringLiteral("yMin")).toDouble();
            const double x2 = a.value(QStringLiteral("xMax")).toDouble();
            const double y2 = a.value(QStringLiteral("yMax")).toDouble();
            words << TWord { reader.readElementText(), QRectF(QPointF(x1, y1), QPointF(x2, y2)) };
        }
    }
    return words;
}

QImage PageImage(const QString& fileName, int page, int dotsPerInch)
{
    // Run is not used here as it decodes the output as UTF-8, which would spoil the PNG bytes.
    // Without an output name pdftoppm writes the image to standard output.
    QProcess process;
    process.start(QStringLiteral("pdftoppm"),
        { QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dotsPerInch),
            QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
            QString::number(page), QStringLiteral("-singlefile"), fileName });
    if (!process.waitForFinished(60000))
        return {};
    return QImage::fromData(process.readAllStandardOutput(), "PNG");
}

QString Text(const QString& fileName)
{
    return Run(QStringLiteral("pdftotext"), { fileName, QStringLiteral("-") });
}

bool ImagesSharpAndLossless(const QString& fileName, int minPpi, QString* why)
{
    const QList<TImage> images = Images(fileName);
    // A file without pictures fails, so a picture lost on the way to the PDF cannot pass
    // unnoticed.
    if (images.isEmpty()) {
        if (why)
            *why = QStringLiteral("no pictures");
        return false;
    }
    for (const TImage& image : images) {
        // Both directions count: with minPpi 300, a picture at 300 x 299 fails.
        if (image.XPpi < minPpi || image.YPpi < minPpi
            || image.Encoding == QStringLiteral("jpeg")) {
            if (why)
                *why = QStringLiteral("%1 x %2 at %3 x %4 ppi, %5")
                           .arg(image.Width)
                           .arg(image.Height)
                           .arg(image.XPpi)
                           .arg(image.YPpi)
                           .arg(image.Encoding);
            return false;
        }
    }
    return true;
}

} // namespace pdftools
