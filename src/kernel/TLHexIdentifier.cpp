#include "kernel/TLHexIdentifier.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#define TL_HEX_SSE2 1
#endif

namespace
{

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
constexpr std::uint64_t kLow32 = 0xffffffffULL;

bool hyphensInPlace(std::string_view id) noexcept
{
    return id.size() == TLHexIdentifier::kLength && id[8] == '-' && id[13] == '-' && id[18] == '-' && id[23] == '-';
}

// Eight bytes from p, the first lowest, whatever the machine's order.
std::uint64_t load(const char* p) noexcept
{
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::big)
        v = __builtin_bswap64(v);
    return v;
}

// The digits two by two: 8-4-4 then 4-12, the hyphens left out.
std::uint64_t firstDigits(const char* p) noexcept
{
    return (load(p + 9) & kLow32) | (load(p + 14) << 32);
}

std::uint64_t thirdDigits(const char* p) noexcept
{
    return (load(p + 19) & kLow32) | (load(p + 24) << 32);
}

// The high bit of each byte of x (all below 0x80) that lies in [lo, hi].
constexpr std::uint64_t inRange(std::uint64_t x, std::uint8_t lo, std::uint8_t hi) noexcept
{
    const std::uint64_t atLeastLo = (x | kHigh) - kOnes * lo;
    const std::uint64_t aboveHi = (x | kHigh) - kOnes * (hi + 1u);
    return atLeastLo & ~aboveHi & kHigh;
}

// Eight digits, one per byte: whether all are digits, their capitals and
// small letters as masks, and their values as 32 bits, the first lowest.
struct Eight
{
    std::uint32_t value;
    bool digits;
    std::uint64_t capitals;
    std::uint64_t smalls;
};

inline Eight eight(std::uint64_t x) noexcept
{
    const std::uint64_t decimal = inRange(x, '0', '9');
    const std::uint64_t capital = inRange(x, 'A', 'F');
    const std::uint64_t small = inRange(x, 'a', 'f');
    // A letter's low four bits are its value less nine.
    std::uint64_t n = (x & (kOnes * 0x0f)) + ((capital | small) >> 7) * 9;
    n = (n | (n >> 4)) & 0x00ff00ff00ff00ffULL;
    n = (n | (n >> 8)) & 0x0000ffff0000ffffULL;
    return {static_cast<std::uint32_t>(n | (n >> 16)), (x & kHigh) == 0 && (decimal | capital | small) == kHigh, capital,
            small};
}

#ifdef TL_HEX_SSE2
// Sixteen digits, one per byte: whether all are digits, their letters and
// small letters as masks, and their values two to a byte in place.
struct Sixteen
{
    __m128i packed;
    int digits;
    int letters;
    int smalls;
};

inline Sixteen sixteen(__m128i x) noexcept
{
    // Setting 0x20 turns capitals to small letters and leaves digits be;
    // bytes from 0x80 on are negative and fail both ranges.
    const __m128i y = _mm_or_si128(x, _mm_set1_epi8(0x20));
    const __m128i decimal = _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8('0' - 1)), _mm_cmplt_epi8(x, _mm_set1_epi8('9' + 1)));
    const __m128i letter = _mm_and_si128(_mm_cmpgt_epi8(y, _mm_set1_epi8('a' - 1)), _mm_cmplt_epi8(y, _mm_set1_epi8('f' + 1)));
    // A letter's low four bits are its value less nine.
    __m128i v = _mm_add_epi8(_mm_and_si128(x, _mm_set1_epi8(0x0f)), _mm_and_si128(letter, _mm_set1_epi8(9)));
    v = _mm_and_si128(_mm_or_si128(v, _mm_srli_epi16(v, 4)), _mm_set1_epi16(0x00ff));
    return {v, _mm_movemask_epi8(_mm_or_si128(decimal, letter)), _mm_movemask_epi8(letter),
            _mm_movemask_epi8(_mm_and_si128(letter, _mm_cmpeq_epi8(x, y)))};
}
#endif

} // namespace

bool TLHexIdentifier::readPortable(std::string_view id, Value& value) noexcept
{
    if (!hyphensInPlace(id))
        return false;
    const char* p = id.data();
    const Eight e[4] = {eight(load(p)), eight(firstDigits(p)), eight(thirdDigits(p)), eight(load(p + 28))};
    if (!(e[0].digits && e[1].digits && e[2].digits && e[3].digits))
        return false;
    value.word[0] = e[0].value | (std::uint64_t{e[1].value} << 32);
    value.word[1] = e[2].value | (std::uint64_t{e[3].value} << 32);
    value.upper = (e[0].capitals | e[1].capitals | e[2].capitals | e[3].capitals) != 0;
    value.lower = (e[0].smalls | e[1].smalls | e[2].smalls | e[3].smalls) != 0;
    return true;
}

bool TLHexIdentifier::read(std::string_view id, Value& value) noexcept
{
#ifdef TL_HEX_SSE2
    if (!hyphensInPlace(id))
        return false;
    const char* p = id.data();
    const Sixteen a = sixteen(_mm_set_epi64x(static_cast<long long>(firstDigits(p)), static_cast<long long>(load(p))));
    const Sixteen b = sixteen(_mm_set_epi64x(static_cast<long long>(load(p + 28)), static_cast<long long>(thirdDigits(p))));
    if ((a.digits & b.digits) != 0xffff)
        return false;
    // Both halves' values packed side by side, eight bytes each.
    const __m128i words = _mm_packus_epi16(a.packed, b.packed);
    value.word[0] = static_cast<std::uint64_t>(_mm_cvtsi128_si64(words));
    value.word[1] = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(words, words)));
    value.upper = ((a.letters & ~a.smalls) | (b.letters & ~b.smalls)) != 0;
    value.lower = (a.smalls | b.smalls) != 0;
    return true;
#else
    return readPortable(id, value);
#endif
}
