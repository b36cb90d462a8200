#pragma once

// What the program and its speech worker (platform/audio/worker) say to each other over the
// worker's standard input and output. All numbers are little-endian u32.
//
// The worker says "OXSR" once espeak-ng has started, then answers one request after the
// other until its input ends:
//   "OXSV"                                   the voices: "OXSA", the sample rate (0 without
//                                            espeak-ng), the count, then each name's length
//                                            and UTF-8 bytes;
//   "OXSS", voice length and UTF-8 name,     the text spoken with that voice (the first one
//   text length and UTF-8 text               when empty or unknown): "OXSA", the sample rate,
//                                            the sample count, then the mono 16-bit samples.

#include <QByteArray>
#include <QtEndian>

#include <cstdint>

namespace speechworker {

inline constexpr char ReadyMagic[4] = { 'O', 'X', 'S', 'R' };
inline constexpr char VoicesMagic[4] = { 'O', 'X', 'S', 'V' };
inline constexpr char SpeakMagic[4] = { 'O', 'X', 'S', 'S' };
inline constexpr char AnswerMagic[4] = { 'O', 'X', 'S', 'A' };
// The longest voice name and text a request may carry, and the most samples of an answer
// (ten minutes at 22 kHz).
inline constexpr std::uint32_t MaxNameBytes = 1024;
inline constexpr std::uint32_t MaxTextBytes = 64 * 1024;
inline constexpr std::uint32_t MaxSamples = 10 * 60 * 22050;
inline constexpr std::uint32_t MaxVoices = 4096;

inline void PutU32(QByteArray& out, std::uint32_t value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

inline std::uint32_t GetU32(const char* bytes)
{
    return qFromLittleEndian<std::uint32_t>(bytes);
}

} // namespace speechworker
