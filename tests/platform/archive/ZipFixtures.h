#pragma once

// Builders for zip archives that no well-behaved writer would make: any name bytes, any
// declared sizes, very many entries. Used to check that readers refuse them.

#include <QByteArray>
#include <QString>

#include <vector>

namespace ox::archive::testing {

struct RawEntry
{
    QByteArray Name;
    QByteArray Data; // stored bytes, already compressed for Method 8
    int Method = 0;
    quint16 Flags = 0;
    quint32 Crc = 0;
    quint64 DeclaredSize = 0; // uncompressed size written in the headers
};

// A raw deflate stream of data (no zlib header), as zip method 8 stores it.
QByteArray RawDeflate(const QByteArray& data);
quint32 Crc32(const QByteArray& data);
// A stored or deflated entry with true sizes.
RawEntry MakeEntry(const QByteArray& name, const QByteArray& content, bool deflate = false);

// Writes the archive; zip64 records are used where sizes or counts need them.
void WriteRawZip(const QString& fileName, const std::vector<RawEntry>& entries);

// A small wave file (PCM) with a LIST chunk after the data when withTrailer is set.
QByteArray MakeWave(int channels, int bitsPerSample, int frames, bool withTrailer);

} // namespace ox::archive::testing
