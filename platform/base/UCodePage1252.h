#pragma once

// Windows-1252, the single-byte code page of stored texts and RTF: bytes 0x80 to 0x9F are
// mapped by the code page's table, the five bytes it leaves unassigned (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) to the C1 controls of the same number, every other byte to the Latin-1 character.

[[nodiscard]] char16_t Cp1252ToUnicode(unsigned char byte);
// False for the five bytes the code page leaves unassigned.
[[nodiscard]] bool Cp1252Assigned(unsigned char byte);
// The byte of the character, or '?' when the code page cannot hold it.
[[nodiscard]] char UnicodeToCp1252(char32_t c);
