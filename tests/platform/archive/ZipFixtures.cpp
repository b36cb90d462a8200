#include "tests/platform/archive/ZipFixtures.h"

#include <QFile>

#include <zlib.h>

#include <cmath>
#include <stdexcept>

namespace ox::archive::testing {

namespace {

void Le(QByteArray& out, quint64 v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

} // namespace

QByteArray RawDeflate(const QByteArray& data)
{
    z_stream z {};
    deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    QByteArray out;
    out.resize(qsizetype(deflateBound(&z, uLong(data.size())) + 64));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

quint32 Crc32(const QByteArray& data)
{
    return quint32(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
}

RawEntry MakeEntry(const QByteArray& name, const QByteArray& content, bool deflate)
{
    RawEntry e;
    e.Name = name;
    e.Method = deflate ? 8 : 0;
    e.Data = deflate ? RawDeflate(content) : content;
    e.Crc = Crc32(content);
    e.DeclaredSize = quint64(content.size());
    return e;
}

void WriteRawZip(const QString& fileName, const std::vector<RawEntry>& entries)
{
    QByteArray z;
    QByteArray central;
    for (const RawEntry& e : entries) {
        const quint64 offset = quint64(z.size());
        const bool zip64 = e.DeclaredSize >= 0xFFFFFFFFull || offset >= 0xFFFFFFFFull;
        QByteArray extra;
        if (zip64) {
            Le(extra, 0x0001, 2);
            Le(extra, 16, 2);
            Le(extra, e.DeclaredSize, 8);
            Le(extra, quint64(e.Data.size()), 8);
        }
        const quint64 u = zip64 ? 0xFFFFFFFFull : e.DeclaredSize;
        const quint64 c = zip64 ? 0xFFFFFFFFull : quint64(e.Data.size());
        Le(z, 0x04034b50, 4);
        Le(z, zip64 ? 45 : 20, 2);
        Le(z, e.Flags, 2);
        Le(z, quint64(e.Method), 2);
        Le(z, 0x21, 4); // 1980-01-01
        Le(z, e.Crc, 4);
        Le(z, c, 4);
        Le(z, u, 4);
        Le(z, quint64(e.Name.size()), 2);
        Le(z, quint64(extra.size()), 2);
        z.append(e.Name);
        z.append(extra);
        z.append(e.Data);

        Le(central, 0x02014b50, 4);
        Le(central, 45, 2);
        Le(central, zip64 ? 45 : 20, 2);
        Le(central, e.Flags, 2);
        Le(central, quint64(e.Method), 2);
        Le(central, 0x21, 4);
        Le(central, e.Crc, 4);
        Le(central, c, 4);
        Le(central, u, 4);
        Le(central, quint64(e.Name.size()), 2);
        Le(central, quint64(extra.size()), 2);
        Le(central, 0, 2);
        Le(central, 0, 2);
        Le(central, 0, 2);
        Le(central, 0, 4);
        Le(central, offset, 4);
        central.append(e.Name);
        central.append(extra);
    }
    const quint64 cdOffset = quint64(z.size());
    z.append(central);
    const quint64 count = entries.size();
    if (count > 0xFFFE) {
        const quint64 zip64End = quint64(z.size());
        Le(z, 0x06064b50, 4);
        Le(z, 44, 8);
        Le(z, 45, 2);
        Le(z, 45, 2);
        Le(z, 0, 4);
        Le(z, 0, 4);
        Le(z, count, 8);
        Le(z, count, 8);
        Le(z, quint64(central.size()), 8);
        Le(z, cdOffset, 8);
        Le(z, 0x07064b50, 4);
        Le(z, 0, 4);
        Le(z, zip64End, 8);
        Le(z, 1, 4);
    }
    Le(z, 0x06054b50, 4);
    Le(z, 0, 2);
    Le(z, 0, 2);
    Le(z, qMin<quint64>(count, 0xFFFF), 2);
    Le(z, qMin<quint64>(count, 0xFFFF), 2);
    Le(z, quint64(central.size()), 4);
    Le(z, qMin<quint64>(cdOffset, 0xFFFFFFFF), 4);
    Le(z, 0, 2);
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(z) != z.size())
        throw std::runtime_error("cannot write fixture");
}

QByteArray MakeWave(int channels, int bitsPerSample, int frames, bool withTrailer)
{
    const int bytes = bitsPerSample / 8;
    QByteArray data;
    for (int f = 0; f < frames; ++f) {
        for (int c = 0; c < channels; ++c) {
            const double v = std::sin(f * 0.05 * (c + 1)) * 0.8;
            if (bytes == 1) {
                data.append(char(quint8(128 + int(v * 127))));
            } else {
                const qint64 max = (qint64(1) << (bitsPerSample - 1)) - 1;
                Le(data, quint64(qint64(v * double(max))), bytes);
            }
        }
    }
    QByteArray trailer;
    if (withTrailer) {
        trailer = "LIST";
        Le(trailer, 12, 4);
        trailer.append("INFOISFT");
        Le(trailer, 0, 4);
    }
    QByteArray w = "RIFF";
    Le(w, quint64(4 + 24 + 8 + data.size() + trailer.size()), 4);
    w.append("WAVEfmt ");
    Le(w, 16, 4);
    Le(w, 1, 2);
    Le(w, quint64(channels), 2);
    Le(w, 22050, 4);
    Le(w, quint64(22050 * channels * bytes), 4);
    Le(w, quint64(channels * bytes), 2);
    Le(w, quint64(bitsPerSample), 2);
    w.append("data");
    Le(w, quint64(data.size()), 4);
    w.append(data);
    w.append(trailer);
    return w;
}

} // namespace ox::archive::testing
