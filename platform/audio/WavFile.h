#pragma once

// RIFF WAVE files of PCM sound, read and written.
//
// Reading takes integer PCM of 8, 16, 24 or 32 bits and 32-bit float, plain or in the
// extensible format, with 1 or 2 channels at 4,000 to 192,000 samples a second; the result is
// 16-bit. Files larger than the cap, or with any other content, are refused with a reason and
// nothing is allocated for them. Writing gives 16-bit PCM.

#include "platform/audio/AudioBuffer.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// What one sound file may weigh (about three minutes of CD stereo).
inline constexpr qint64 WavFileMaxBytes = 32LL * 1024 * 1024;

// Reads the bytes of a wave file; false with the reason in error when they are none.
[[nodiscard]] bool ParseWav(QByteArrayView bytes, TAudioBuffer& sound, QString& error);
// Reads a wave file of at most maxBytes; false with the reason (missing, too large, no wave).
[[nodiscard]] bool ReadWavFile(
    const QString& fileName, qint64 maxBytes, TAudioBuffer& sound, QString& error);

// The 16-bit PCM wave file of a sound.
[[nodiscard]] QByteArray WavFileBytes(const TAudioBuffer& sound);
// Writes it through a temporary file renamed over the target; false when that failed (the old
// file stays).
[[nodiscard]] bool WriteWavFile(const QString& fileName, const TAudioBuffer& sound);
