/*
 * Checks the Windows-1252 conversion in both directions: a round trip over every byte, fixed
 * pairs, and '?' for two characters the page lacks.
 */
#include "platform/base/UCodePage1252.h"

#include <gtest/gtest.h>

TEST(CodePage1252, EveryByteComesBackAndTheTableHoldsItsCharacters)
{
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(static_cast<unsigned char>(UnicodeToCp1252(Cp1252ToUnicode(b))), b) << b;
    struct Case
    {
        unsigned char byte;
        char16_t character;
        // False for bytes such as 0x81 that the page leaves open; they still map to the code point
        // of the same number.
        bool assigned;
    };
    const Case cases[]
        = { { 0x41, u'A', true }, { 0x80, u'\u20AC', true }, { 0x81, u'\u0081', false },
              { 0x9F, u'\u0178', true }, { 0xE9, u'\u00E9', true }, { 0x9D, u'\u009D', false } };
    for (const Case& c : cases) {
        EXPECT_EQ(Cp1252ToUnicode(c.byte), c.character) << int(c.byte);
        EXPECT_EQ(Cp1252Assigned(c.byte), c.assigned) << int(c.byte);
    }
    EXPECT_EQ(UnicodeToCp1252(U'\u05D0'), '?');
    EXPECT_EQ(UnicodeToCp1252(U'\U0001F600'), '?');
}
