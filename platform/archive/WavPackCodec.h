#pragma once

// WavPack compression of wave files, as zip entries of method 97 hold them: the packed form
// keeps the wave file's header and trailing chunks, so decoding gives back the same bytes.

#include <QByteArray>

namespace ox::archive {

// Packs a PCM or 32-bit float wave file losslessly; throws EArchiveError when it is not one.
[[nodiscard]] QByteArray WavPackEncodeWav(const QByteArray& wav);

// Unpacks a WavPack file into the wave file it was made from; throws EArchiveError when the
// data is damaged or the result would exceed maxSize bytes.
[[nodiscard]] QByteArray WavPackDecodeToWav(const QByteArray& packed, qint64 maxSize);

} // namespace ox::archive
