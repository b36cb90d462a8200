#pragma once

// The font of a drawing object with its published properties (the store writes them as
// "Font.Name=Arial" lines): Charset, Color, Height, Name, Orientation, Pitch, Size, Style,
// Quality. Size is in points and Height in pixels of a 96-DPI screen, negative for the height
// of the characters: setting one sets the other. Every change calls OnChange.

#include "source/creator/UPropertyRegistry.h"

#include "platform/graphics/Color32.h"

#include <QFont>
#include <QString>

#include <functional>

struct TFontData;

enum class TFontPitch
{
    fpDefault,
    fpVariable,
    fpFixed
};

enum class TFontQuality
{
    fqDefault,
    fqDraft,
    fqProof,
    fqNonAntialiased,
    fqAntialiased,
    fqClearType,
    fqClearTypeNatural
};

inline constexpr int DEFAULT_CHARSET = 1;
// Font heights and sizes are kept within these bounds (pixels and points).
inline constexpr int MaxFontHeight = 10000;
inline constexpr int MaxFontSize = 7500;

class TFont : public TPublishedObject
{
public:
    TFont(); // Arial, 9 points, black
    [[nodiscard]] static const TClassInfo& StaticClassInfo();
    [[nodiscard]] const TClassInfo& ClassInfo() const override;

    // Every property of source; OnChange once.
    void Assign(const TFont& source);

    [[nodiscard]] int Charset() const noexcept { return FCharset; }
    void SetCharset(int value); // clamped to 0..255
    [[nodiscard]] TColor Color() const noexcept { return FColor; }
    void SetColor(TColor value);
    [[nodiscard]] int Height() const noexcept { return FHeight; }
    void SetHeight(int value); // clamped to -MaxFontHeight..MaxFontHeight
    [[nodiscard]] const QString& Name() const noexcept { return FName; }
    void SetName(const QString& value);
    [[nodiscard]] int Orientation() const noexcept { return FOrientation; }
    void SetOrientation(int value); // tenths of a degree, clamped to -3600..3600
    [[nodiscard]] TFontPitch Pitch() const noexcept { return FPitch; }
    void SetPitch(TFontPitch value);
    [[nodiscard]] int Size() const;
    void SetSize(int value); // clamped to -MaxFontSize..MaxFontSize
    // fsBold | fsItalic | fsUnderline | fsStrikeOut (UUtils.h)
    [[nodiscard]] int Style() const noexcept { return FStyle; }
    void SetStyle(int value);
    [[nodiscard]] TFontQuality Quality() const noexcept { return FQuality; }
    void SetQuality(TFontQuality value);

    // Family, pixel size and style for drawing; the colour resolved to an opaque TColor32.
    [[nodiscard]] QFont ToQFont() const;
    [[nodiscard]] TColor32 Color32() const noexcept;
    // The stored font form of the sheets (name, character set, colour, size, style).
    [[nodiscard]] TFontData ToFontData() const;
    void AssignFontData(const TFontData& data);

    std::function<void()> OnChange;

private:
    template <typename V> void Change(V& field, V value);

    int FCharset = DEFAULT_CHARSET;
    TColor FColor = clBlack;
    int FHeight = -12;
    QString FName;
    int FOrientation = 0;
    TFontPitch FPitch = TFontPitch::fpDefault;
    int FStyle = 0;
    TFontQuality FQuality = TFontQuality::fqDefault;
};
