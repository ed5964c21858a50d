/*
 * Checks how a 36-character identifier of hex digits and dashes is read into two words and two
 * letter-case flags. A table pins accepted and refused texts, and its first row then has one digit
 * changed at a time. Seeded random identifiers follow, whole and with one byte replaced. Both
 * tests hand their texts to one helper, which runs the vector and the plain reading and compares
 * them.
 */
#include "kernel/TLHexIdentifier.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace
{

// Both readings give the same answer and value, the vector one being
// checked against the plain one.
void expectSameReading(const std::string& id)
{
    TLHexIdentifier::Value fast;
    TLHexIdentifier::Value plain;
    const bool readFast = TLHexIdentifier::read(id, fast);
    // A fatal failure here ends this helper only, so the calling test goes on to its next text.
    ASSERT_EQ(readFast, TLHexIdentifier::readPortable(id, plain)) << id;
    if (!readFast)
        return;
    EXPECT_EQ(fast.word[0], plain.word[0]) << id;
    EXPECT_EQ(fast.word[1], plain.word[1]) << id;
    EXPECT_EQ(fast.upper, plain.upper) << id;
    EXPECT_EQ(fast.lower, plain.lower) << id;
}

TEST(TLHexIdentifier, ReadsTheGroupsOfDigitsOnly)
{
    struct Case
    {
        std::string id;
        bool read;
        bool upper;
        bool lower;
    };
    // The refused bytes lie just outside the digit ranges: '/' and ':' around '0' to '9', '@'
    // before 'A', '`' before 'a', 'G' after 'F'. Bytes 0x10 to 0x17 are '0' to '7' without bit
    // 0x20, and 0xC1 is 'A' with its top bit set.
    const std::vector<Case> cases = {
        {"0123ABCD-4567-89EF-0123-456789ABCDEF", true, true, false},
        {"0123abcd-4567-89ef-0123-456789abcdef", true, false, true},
        {"0123abcd-4567-89EF-0123-456789abcdef", true, true, true},
        {"0123ABCD-4567-89EF-0123-456789abcdef", true, true, true},
        {"01234567-8901-2345-6789-abcdef012345", true, false, true},
        {"01234567-8901-2345-6789-ABCDEF012345", true, true, false},
        {"01234567-8901-2345-6789-012345678901", true, false, false},
        {"0123ABCD-4567-89EF-0123-456789ABCDE", false, false, false},
        {"0123ABCD-4567-89EF-0123-456789ABCDEF0", false, false, false},
        {"0123ABCD-4567-89EF-0123_456789ABCDEF", false, false, false},
        {"0123ABCD4-567-89EF-0123-456789ABCDEF", false, false, false},
        {"0123ABCG-4567-89EF-0123-456789ABCDEF", false, false, false},
        {"0123ABCD-4567-89EF-0123-456789ABCDE@", false, false, false},
        {"0123ABCD-4567-89EF-0123-456789ABCDE`", false, false, false},
        {"0123ABCD-4567-89EF-0123-456789ABCDE/", false, false, false},
        {"0123ABCD-4567-89EF-0123-456789ABCDE:", false, false, false},
        {std::string("0123ABCD-4567-89EF-0123-456789ABCDE") + '\0', false, false, false},
        {"0123ABCD-4567-89EF-0123-456789ABCDE\xc1", false, false, false},
        {"\x10\x11\x12\x13\x14\x15\x16\x17-4567-89EF-0123-456789ABCDEF", false, false, false},
        {"------------------------------------", false, false, false},
        {"", false, false, false},
    };
    for (const Case& c : cases) {
        TLHexIdentifier::Value value;
        EXPECT_EQ(TLHexIdentifier::read(c.id, value), c.read) << c.id;
        // The flags count for refused texts too: both must be false even where capital letters
        // came before the bad byte.
        EXPECT_EQ(value.upper, c.upper) << c.id;
        EXPECT_EQ(value.lower, c.lower) << c.id;
        expectSameReading(c.id);
    }
    // One digit apart, at every place, gives another value; the case of a
    // letter does not.
    TLHexIdentifier::Value first;
    // Rows 0 and 1 are used by position and must stay the same digits in the two cases.
    ASSERT_TRUE(TLHexIdentifier::read(cases[0].id, first));
    TLHexIdentifier::Value lower;
    ASSERT_TRUE(TLHexIdentifier::read(cases[1].id, lower));
    EXPECT_EQ(first.word[0], lower.word[0]);
    EXPECT_EQ(first.word[1], lower.word[1]);
    for (std::size_t at = 0; at < cases[0].id.size(); ++at) {
        if (cases[0].id[at] == '-')
            continue;
        std::string other = cases[0].id;
        // '0' becomes '1' and any other digit '0', so the text stays valid while its value
        // changes.
        other[at] = other[at] == '0' ? '1' : '0';
        TLHexIdentifier::Value value;
        ASSERT_TRUE(TLHexIdentifier::read(other, value));
        EXPECT_TRUE(value.word[0] != first.word[0] || value.word[1] != first.word[1]) << other;
    }
}

// Random identifiers, and each with one byte changed to every value, read
// alike both ways.
TEST(TLHexIdentifier, VectorReadingAgreesWithThePlainOne)
{
    std::mt19937 random(11);
    // Odd rounds draw from the first 16 characters, so capitals only; even rounds use all 22 and
    // mix the cases.
    const char* const digits = "0123456789ABCDEFabcdef";
    for (int n = 0; n < 200; ++n) {
        std::string id(TLHexIdentifier::kLength, '-');
        for (std::size_t at = 0; at < id.size(); ++at)
            if (at != 8 && at != 13 && at != 18 && at != 23)
                id[at] = digits[random() % (n % 2 ? 16 : 22)];
        expectSameReading(id);
        // The place may be that of a dash, so separators are put to the test as well.
        const std::size_t at = random() % id.size();
        for (int byte = 0; byte < 256; ++byte) {
            std::string changed = id;
            changed[at] = static_cast<char>(byte);
            expectSameReading(changed);
        }
    }
}

} // namespace
