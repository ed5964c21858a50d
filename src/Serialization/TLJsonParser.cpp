/*
 * Turns JSON text into either an nlohmann::json tree or a TLJsonDocument, with the same token
 * scanners on both routes. For the json tree, checkTokens first validates and compacts the text in
 * place, then the library's SAX parser sends events to a DomBuilder. For the document, a single
 * loop tracks the grammar with an expected-token state and a stack of open containers, and appends
 * children when their container closes. Strings on that route are unescaped inside the text and
 * referred to by offset, so the text moves into the document at the end. Both routes build into a
 * local and touch the output only on success.
 */
#include "Serialization/TLJsonParser.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>
#include <exception>
#include <bit>
#include <charconv>
#include <cmath>
#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace
{

// The most source bytes an error message quotes. An escaped byte prints as four characters, so the
// quoted part can reach 96.
constexpr std::size_t kExcerpt = 24;

// Printable ASCII other than the quotation mark and the backslash.
constexpr auto kPlainInString = [] {
    // Entries not set below stay false, so control characters and bytes from 0x80 up leave the
    // fast loop in scanString and get their own checks. 0x7F counts as plain, since JSON forbids
    // only the controls below 0x20.
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x80; ++c) {
        plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
    }
    return plain;
}();

// Exactly the four whitespace characters of JSON; std::isspace would also take vertical tab and
// form feed, and depends on the locale.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Gives 0 to 15, or -1 for any other character; 'c' gives 99 - 97 + 10 = 12.
int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The four hexadecimal digits at text[at], or -1.
long unit(const std::string& text, std::size_t at)
{
    // Tested before a digit is read, so an escape cut off by the end of the text gives -1.
    if (at + 4 > text.size()) {
        return -1;
    }
    long value = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        const int digit = hexValue(text[at + k]);
        if (digit < 0) {
            return -1;
        }
        // The digits 00e9 take value through 0, 0, 14 and 14 * 16 + 9 = 233.
        value = value * 16 + digit;
    }
    return value;
}

// Length of the well-formed UTF-8 sequence at text[at], or 0.
std::size_t utf8Length(const std::string& text, std::size_t at)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    // These bounds apply to the second byte only, where UTF-8 has its exclusions; later bytes just
    // need to lie in 0x80 to 0xBF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After 0xE0, a second byte below 0xA0 would be an overlong form of a code below 0x800.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        // After 0xED, a second byte above 0x9F would encode a surrogate, which UTF-8 does not
        // allow.
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // After 0xF0, the limit 0x90 shuts out overlong forms of codes below 0x10000; after 0xF4,
        // the limit 0x8F stops at U+10FFFF.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (at + length > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char b = byte(at + k);
        // For E2 82 AC, 82 passes the range 80 to BF, then AC & C0 is 80, and the length is 3.
        if (k == 1 ? (b < low || b > high) : (b & 0xC0) != 0x80) {
            return 0;
        }
    }
    return length;
}

// Quotes the text from at for a message. Control and non-ASCII bytes, the apostrophe and the
// backslash come out as \x and two digits, so a newline reads \x0a, the message stays on one line
// and its closing quote can't be confused with the text. At the end of the text the result is
// empty.
std::string excerpt(const std::string& text, std::size_t at)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (std::size_t k = at; k < text.size() && k < at + kExcerpt; ++k) {
        const auto c = static_cast<unsigned char>(text[k]);
        if (c < 0x20 || c >= 0x7F || c == '\'' || c == '\\') {
            out += "\\x";
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0F]);
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

// Builds the tree from the library's events, moving a long string or key out
// of the lexer's buffer instead of copying it, which keeps it from costing a
// third copy.
class DomBuilder
{
public:
    using json = nlohmann::json;

    // Events write straight into root, so it must outlive the builder, and a failed parse leaves
    // it half built. That is why parse hands in a local.
    explicit DomBuilder(json& root) : m_root(root) {}

    bool null() { return add(nullptr); }
    bool boolean(bool value) { return add(value); }
    bool number_integer(json::number_integer_t value) { return add(value); }
    bool number_unsigned(json::number_unsigned_t value) { return add(value); }
    bool number_float(json::number_float_t value, const json::string_t&) { return add(value); }
    bool string(json::string_t& value) { return take(value); }
    // JSON text has no binary values; the handler is there because the SAX interface requires it,
    // and false would stop the parse.
    bool binary(json::binary_t&) { return false; }
    bool start_object(std::size_t)
    {
        // The empty container is attached to its parent at once and filled through the pointer
        // kept here.
        m_stack.push_back(place(json::value_t::object));
        return true;
    }
    bool key(json::string_t& key)
    {
        // Indexing finds or inserts, so a repeated key gets the same slot again and its last value
        // wins: {"a":1,"a":2} ends with 2.
        auto& members = m_stack.back()->get_ref<json::object_t&>();
        m_member = key.size() > kMoveAbove ? &members[std::move(key)] : &members[key];
        return true;
    }
    bool end_object() { return leave(); }
    bool start_array(std::size_t)
    {
        m_stack.push_back(place(json::value_t::array));
        return true;
    }
    bool end_array() { return leave(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e)
    {
        // Kept for parse to report; returning false makes sax_parse return false.
        m_error = e.what();
        return false;
    }

    const std::string& error() const { return m_error; }

private:
    // Stores a value where the events have arrived and returns its address: the root when nothing
    // is open, a new last element in an array, or the slot chosen by key() in an object. A value_t
    // argument builds an empty container of that type. In an object, key() must have run since the
    // last value, which the library's event order ensures.
    template <typename Value>
    json* place(Value&& value)
    {
        if (m_stack.empty()) {
            m_root = json(std::forward<Value>(value));
            return &m_root;
        }
        json* top = m_stack.back();
        if (top->is_array()) {
            auto& elements = top->get_ref<json::array_t&>();
            elements.emplace_back(std::forward<Value>(value));
            return &elements.back();
        }
        *m_member = json(std::forward<Value>(value));
        return m_member;
    }
    // Short strings are copied: the lexer's buffer keeps its capacity, and
    // the copy is allocated at its size.
    static constexpr std::size_t kMoveAbove = 4096;

    bool take(json::string_t& value)
    {
        if (value.size() > kMoveAbove) {
            return add(std::move(value));
        }
        return add(value);
    }
    template <typename Value>
    bool add(Value&& value)
    {
        place(std::forward<Value>(value));
        return true;
    }
    // The container already sits in its parent, so closing it only drops the pointer.
    bool leave()
    {
        m_stack.pop_back();
        return true;
    }

    json& m_root;
    // Open containers, outermost first. The pointers stay valid because a parent array gains no
    // element while a child is open, so it can't reallocate beneath the child.
    std::vector<json*> m_stack;
    // The slot for the next value of the innermost object. One pointer serves every depth, because
    // it is used up by the value right after the key, even when that value opens another object.
    json* m_member = nullptr;
    std::string m_error;
};

// Where a token went wrong.
struct TokenError
{
    // Points to a string literal, so it can be kept and copied freely; set only when a scanner
    // returns false.
    const char* reason = nullptr;
    std::size_t at = 0;
};

// The string token that starts with the quotation mark at text[read]; end is
// set past its closing mark and escaped tells whether it holds a backslash.
bool scanString(const std::string& text, std::size_t read, std::size_t& end, bool& escaped, TokenError& error)
{
    const std::size_t size = text.size();
    const auto fail = [&](const char* reason, std::size_t at) {
        error = {reason, at};
        return false;
    };
    end = read + 1;
    escaped = false;
    // Each round skips a plain run and then handles the byte that stopped it.
    while (true) {
        // Most of a text is plain characters inside strings.
        while (end < size && kPlainInString[static_cast<unsigned char>(text[end])]) {
            ++end;
        }
        if (end >= size) {
            // Reports the opening mark, since the end of the text would not show which string was
            // left open.
            return fail("unterminated string", read);
        }
        const auto b = static_cast<unsigned char>(text[end]);
        if (b == '"') {
            ++end;
            return true;
        }
        if (b < 0x20) {
            return fail("control character in a string", end);
        }
        if (b == '\\') {
            escaped = true;
            if (end + 1 >= size) {
                return fail("unterminated string", read);
            }
            const char e = text[end + 1];
            if (e == 'u') {
                // The digits begin after the backslash and the u; the whole escape is six
                // characters long, which is the step taken below.
                const long first = unit(text, end + 2);
                if (first < 0) {
                    return fail("bad \\u escape", end);
                }
                end += 6;
                // A low surrogate is valid only right after a high one, and the branch below
                // consumes it there, so one met here stands alone.
                if (first >= 0xDC00 && first <= 0xDFFF) {
                    return fail("lone low surrogate", end - 6);
                }
                if (first >= 0xD800 && first <= 0xDBFF) {
                    const long second =
                        end + 1 < size && text[end] == '\\' && text[end + 1] == 'u' ? unit(text, end + 2) : -1;
                    if (second < 0xDC00 || second > 0xDFFF) {
                        // end has already moved past the first escape, so 6 is taken off to report
                        // its backslash.
                        return fail("lone high surrogate", end - 6);
                    }
                    end += 6;
                }
            } else if (e == '"' || e == '\\' || e == '/' || e == 'b' || e == 'f' || e == 'n' || e == 'r' ||
                       e == 't') {
                end += 2;
            } else {
                return fail("bad escape", end);
            }
            continue;
        }
        if (b >= 0x80) {
            const std::size_t length = utf8Length(text, end);
            if (length == 0) {
                return fail("ill-formed UTF-8", end);
            }
            end += length;
            continue;
        }
        ++end;
    }
}

// The number token at text[read]; integral is false when it has a fraction
// or an exponent.
bool scanNumber(const std::string& text, std::size_t read, std::size_t& end, bool& integral, TokenError& error)
{
    const std::size_t size = text.size();
    const auto fail = [&] {
        error = {"bad number", read};
        return false;
    };
    integral = true;
    // text[read] is used without a bounds test, so the caller must have seen a minus sign or a
    // digit there.
    end = read + (text[read] == '-' ? 1 : 0);
    if (end >= size || !isDigit(text[end])) {
        return fail();
    }
    // A leading zero ends the integer part. In 012 the token is 0, and 12 becomes a second token
    // that the grammar refuses.
    if (text[end] == '0') {
        ++end;
    } else {
        while (end < size && isDigit(text[end])) {
            ++end;
        }
    }
    if (end < size && text[end] == '.') {
        // Any fraction or exponent makes the number a double later on, even a whole one such as
        // 1.0 or 1e3.
        integral = false;
        ++end;
        if (end >= size || !isDigit(text[end])) {
            return fail();
        }
        while (end < size && isDigit(text[end])) {
            ++end;
        }
    }
    if (end < size && (text[end] == 'e' || text[end] == 'E')) {
        integral = false;
        ++end;
        if (end < size && (text[end] == '+' || text[end] == '-')) {
            ++end;
        }
        // A bare exponent such as 1e or 1e+ fails the token instead of ending it before the e.
        if (end >= size || !isDigit(text[end])) {
            return fail();
        }
        while (end < size && isDigit(text[end])) {
            ++end;
        }
    }
    return true;
}

// "true", "false" or "null" at text[read]: 0, 1, 2; -1 for none.
int scanLiteral(const std::string& text, std::size_t read, std::size_t& end)
{
    int which = 0;
    for (const char* word : {"true", "false", "null"}) {
        const std::string_view literal(word);
        // compare stops at the end of the text, so a cut-off "tru" just doesn't match. What
        // follows the word isn't examined: in nullx the x fails as the next token.
        if (text.compare(read, literal.size(), literal) == 0) {
            end = read + literal.size();
            return which;
        }
        ++which;
    }
    return -1;
}

// Writes one to four bytes and moves out past them; 0xE9 becomes C3 A9. There is no bounds check,
// so the caller must have the room.
void appendUtf8(char*& out, unsigned long code)
{
    if (code < 0x80) {
        *out++ = static_cast<char>(code);
    } else if (code < 0x800) {
        *out++ = static_cast<char>(0xC0 | (code >> 6));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (code >> 12));
        *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (code >> 18));
        *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Unescapes the checked string body text[begin, end) onto its own start,
// which it never outgrows; the new length.
std::size_t unescapeInPlace(std::string& text, std::size_t begin, std::size_t end)
{
    // Writing and reading share one buffer. out can't overtake at, since every escape is longer
    // than its result: two characters give one byte, six give at most three, and a surrogate pair
    // of twelve gives four.
    char* out = text.data() + begin;
    std::size_t at = begin;
    while (at < end) {
        const char c = text[at];
        if (c != '\\') {
            *out++ = c;
            ++at;
            continue;
        }
        // No bounds or validity tests are needed from here on, because scanString has accepted
        // this body; unit can't return -1 either.
        const char e = text[at + 1];
        at += 2;
        switch (e) {
        case 'b':
            *out++ = '\b';
            break;
        case 'f':
            *out++ = '\f';
            break;
        case 'n':
            *out++ = '\n';
            break;
        case 'r':
            *out++ = '\r';
            break;
        case 't':
            *out++ = '\t';
            break;
        case 'u': {
            unsigned long code = static_cast<unsigned long>(unit(text, at));
            at += 4;
            if (code >= 0xD800 && code <= 0xDBFF) {
                // at now stands on the second escape's backslash, so its digits start two further
                // on.
                const auto second = static_cast<unsigned long>(unit(text, at + 2));
                at += 6;
                // For D83D DE00: 0x3D << 10 is 0xF400, plus 0x200 and 0x10000 gives 0x1F600.
                code = 0x10000 + ((code - 0xD800) << 10) + (second - 0xDC00);
            }
            appendUtf8(out, code);
            break;
        }
        default:  // '"', '\\' and '/' stand for themselves
            *out++ = e;
            break;
        }
    }
    // Old bytes remain between the new end and the closing mark, so the caller has to keep this
    // length.
    return static_cast<std::size_t>(out - (text.data() + begin));
}

// The number token text[begin, end) as the library reads it: an integer
// that fits 64 bits stays one, anything else becomes the nearest double.
// False for a number too large for a double, which the library refuses.
bool readNumber(const std::string& text, std::size_t begin, std::size_t end, bool integral,
                TLJsonDocument::Kind& kind, std::uint64_t& bits)
{
    const char* first = text.data() + begin;
    const char* last = text.data() + end;
    if (integral) {
        const bool negative = *first == '-';
        // Collected without the sign, because the magnitude of the lowest int64, 2^63, doesn't fit
        // a signed value.
        std::uint64_t magnitude = 0;
        bool fits = true;
        for (const char* p = first + (negative ? 1 : 0); p < last; ++p) {
            const auto digit = static_cast<std::uint64_t>(*p - '0');
            // Tests before multiplying, so nothing wraps. After 1844674407370955161 a digit 5
            // still fits and gives the largest uint64, while a 6 does not.
            if (magnitude > (UINT64_MAX - digit) / 10) {
                fits = false;
                break;
            }
            magnitude = magnitude * 10 + digit;
        }
        if (fits && !negative) {
            kind = TLJsonDocument::Kind::Unsigned;
            bits = magnitude;
            return true;
        }
        // Negative integers down to -2^63 stay integers; below that they fall through to the
        // double. For -5, 0 - 5 wraps to 2^64 - 5, which converts to -5. A token of -0 becomes the
        // integer 0.
        if (fits && magnitude <= (std::uint64_t{1} << 63)) {
            kind = TLJsonDocument::Kind::Integer;
            bits = std::bit_cast<std::uint64_t>(static_cast<std::int64_t>(0 - magnitude));
            return true;
        }
    }
    // Reached by fractions, exponents and integers that don't fit, so 18446744073709551616 is read
    // as a double. from_chars ignores the locale.
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec == std::errc::result_out_of_range || ptr != last) {
        // Beyond the range of a double: the C library gives the infinity or
        // the tiny value the library's own reading would give.
        static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
        // strtod_l needs a terminated string, which a token inside the text is not. The C locale
        // keeps the point as decimal separator whatever the program has set.
        const std::string token(first, last);
        value = strtod_l(token.c_str(), nullptr, c);
    }
    kind = TLJsonDocument::Kind::Float;
    bits = std::bit_cast<std::uint64_t>(value);
    // 1e400 is infinite and fails, while 1e-400 shrinks to zero and passes.
    return std::isfinite(value);
}

} // namespace

bool TLJsonParser::checkTokens(std::string& text, std::string& error)
{
    const std::size_t size = text.size();
    // A leading byte order mark is left to the library, which skips it.
    const std::size_t bom = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    std::size_t read = bom;
    // write can't get ahead of read: a token keeps its length and a blank run becomes a single
    // byte.
    std::size_t write = bom;
    std::size_t tokenStart = 0;
    // The original offset goes into the message; the excerpt is taken from
    // the unread text, which is still intact there.
    const auto fail = [&](const char* reason, std::size_t at) {
        error = std::string(reason) + " at byte " + std::to_string(at) + " near '" + excerpt(text, tokenStart) + "'";
        return false;
    };
    const auto copy = [&](std::size_t from, std::size_t to) {
        // Until the first run is shortened both positions agree, and tokens need no moving.
        if (write == from) {
            write = to;
            return;
        }
        // Never behind the read position, so a forward copy is safe.
        std::copy(text.begin() + static_cast<std::ptrdiff_t>(from), text.begin() + static_cast<std::ptrdiff_t>(to),
                  text.begin() + static_cast<std::ptrdiff_t>(write));
        write += to - from;
    };
    TokenError failure;
    while (read < size) {
        const char c = text[read];
        tokenStart = read;
        if (isBlank(c)) {
            while (read < size && isBlank(text[read])) {
                ++read;
            }
            // One blank has to stay, or 1 2 would turn into the valid number 12.
            text[write++] = ' ';
            continue;
        }
        std::size_t end = read;
        bool flag = false;
        if (c == '{' || c == '}' || c == '[' || c == ']' || c == ':' || c == ',') {
            // Only the token itself is checked; whether brackets, commas and colons are in order
            // is left to the library.
            end = read + 1;
        } else if (c == '"') {
            if (!scanString(text, read, end, flag, failure)) {
                return fail(failure.reason, failure.at);
            }
        } else if (c == '-' || isDigit(c)) {
            if (!scanNumber(text, read, end, flag, failure)) {
                return fail(failure.reason, failure.at);
            }
        } else if (scanLiteral(text, read, end) < 0) {
            return fail("unexpected character", read);
        }
        copy(read, end);
        read = end;
    }
    // Cuts off the leftover tail. A failure returns earlier and leaves text partly rewritten.
    text.resize(write);
    return true;
}

bool TLJsonParser::parse(std::string& text, TLJsonDocument& output, std::string& error)
{
    using Kind = TLJsonDocument::Kind;
    using Entry = TLJsonDocument::Entry;
    const std::size_t size = text.size();
    std::size_t tokenStart = 0;
    const auto fail = [&](const char* reason, std::size_t at) {
        error = std::string(reason) + " at byte " + std::to_string(at) + " near '" + excerpt(text, tokenStart) + "'";
        return false;
    };
    // Offsets and counts are kept in 32 bits.
    if (size > UINT32_MAX) {
        return fail("text too long", 0);
    }

    // Built apart from output, so every failure below leaves output as it was.
    TLJsonDocument document;
    // An open container: where its children start on the pending list, and
    // its own key in its parent.
    struct Frame
    {
        bool object;
        std::size_t start;
        // Saved per container because the keys of its children overwrite the shared keyOffset and
        // keyLength.
        std::uint32_t keyOffset;
        std::uint32_t keyLength;
    };
    struct Pending
    {
        Entry entry;
        Kind kind;
    };
    std::vector<Frame> frames;
    // The finished children of every open container, innermost last.
    std::vector<Pending> pending;
    // What the next token may be. The OrClose states for a key or value follow only an opening
    // bracket, so [1,] and {"a":} are refused. {"a":1} goes through Value, KeyOrClose, Colon,
    // Value, CommaOrClose and End.
    enum class Expect
    {
        Value,
        ValueOrClose,
        Key,
        KeyOrClose,
        Colon,
        CommaOrClose,
        End,
    };
    Expect expect = Expect::Value;
    std::uint32_t keyOffset = 0;
    std::uint32_t keyLength = 0;
    // A finished value goes to its container, or is the root.
    const auto finish = [&](Kind kind, std::uint64_t payload, std::uint32_t ownKeyOffset, std::uint32_t ownKeyLength) {
        if (frames.empty()) {
            document.m_root = document.append(Entry{0, 0, payload}, kind);
            expect = Expect::End;
            return;
        }
        // In an array the shared key is left over from an outer object: in {"a":[1]} the 1 would
        // otherwise carry the key a.
        if (!frames.back().object) {
            ownKeyOffset = 0;
            ownKeyLength = 0;
        }
        pending.push_back(Pending{Entry{ownKeyOffset, ownKeyLength, payload}, kind});
        expect = Expect::CommaOrClose;
    };
    const auto add = [&](Kind kind, std::uint64_t payload) { finish(kind, payload, keyOffset, keyLength); };

    std::size_t read = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    TokenError failure;
    while (true) {
        while (read < size && isBlank(text[read])) {
            ++read;
        }
        if (read >= size) {
            break;
        }
        tokenStart = read;
        const char c = text[read];
        const bool wantValue = expect == Expect::Value || expect == Expect::ValueOrClose;
        if (c == '{' || c == '[') {
            if (!wantValue) {
                return fail("syntax error", read);
            }
            const bool object = c == '{';
            const bool inObject = !frames.empty() && frames.back().object;
            // pending.size() marks where this container's children will begin; the same leftover
            // key is cleared here for a container inside an array.
            frames.push_back(Frame{object, pending.size(), inObject ? keyOffset : 0, inObject ? keyLength : 0});
            expect = object ? Expect::KeyOrClose : Expect::ValueOrClose;
            ++read;
        } else if (c == '}' || c == ']') {
            const bool object = c == '}';
            const bool allowed = expect == Expect::CommaOrClose ||
                                 expect == (object ? Expect::KeyOrClose : Expect::ValueOrClose);
            // back() is reached only with a container open, since the states that allow a bracket
            // exist only then. Comparing the kinds refuses [1}.
            if (!allowed || frames.back().object != object) {
                return fail("syntax error", read);
            }
            const Frame frame = frames.back();
            // Popped before finish runs, so that finish files this container under its parent, or
            // as the root.
            frames.pop_back();
            // Children are appended in one run, so a first index and a count describe them. With n
            // entries present, [1,[2]] puts 2 at n when the inner array closes, then 1 and the
            // inner array at n+1 and n+2, and the root last.
            const std::uint32_t first = document.count();
            const auto count = static_cast<std::uint32_t>(pending.size() - frame.start);
            for (std::size_t k = frame.start; k < pending.size(); ++k) {
                document.append(pending[k].entry, pending[k].kind);
            }
            pending.resize(frame.start);
            finish(object ? Kind::Object : Kind::Array, TLJsonDocument::pack(first, count), frame.keyOffset,
                   frame.keyLength);
            ++read;
        } else if (c == ',') {
            if (expect != Expect::CommaOrClose) {
                return fail("syntax error", read);
            }
            expect = frames.back().object ? Expect::Key : Expect::Value;
            ++read;
        } else if (c == ':') {
            if (expect != Expect::Colon) {
                return fail("syntax error", read);
            }
            expect = Expect::Value;
            ++read;
        } else if (c == '"') {
            std::size_t end = read;
            bool escaped = false;
            // The token is checked before its position, so a malformed string is reported as such
            // even where no string may stand.
            if (!scanString(text, read, end, escaped, failure)) {
                return fail(failure.reason, failure.at);
            }
            const bool isKey = expect == Expect::Key || expect == Expect::KeyOrClose;
            if (!isKey && !wantValue) {
                return fail("syntax error", read);
            }
            const std::size_t begin = read + 1;
            // end - 1 is the closing mark. Unescaping doesn't change the size of text, so offsets
            // stored earlier stay right, and read jumps to end, past the leftover bytes.
            const std::size_t length = escaped ? unescapeInPlace(text, begin, end - 1) : end - 1 - begin;
            if (isKey) {
                keyOffset = static_cast<std::uint32_t>(begin);
                keyLength = static_cast<std::uint32_t>(length);
                expect = Expect::Colon;
            } else {
                add(Kind::String,
                    TLJsonDocument::pack(static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(length)));
            }
            read = end;
        } else if (c == '-' || isDigit(c)) {
            std::size_t end = read;
            bool integral = true;
            if (!scanNumber(text, read, end, integral, failure)) {
                return fail(failure.reason, failure.at);
            }
            if (!wantValue) {
                return fail("syntax error", read);
            }
            Kind kind = Kind::Float;
            std::uint64_t bits = 0;
            if (!readNumber(text, read, end, integral, kind, bits)) {
                return fail("number out of range", read);
            }
            add(kind, bits);
            read = end;
        } else {
            std::size_t end = read;
            const int literal = scanLiteral(text, read, end);
            if (literal < 0) {
                return fail("unexpected character", read);
            }
            if (!wantValue) {
                return fail("syntax error", read);
            }
            // True, false and null are told apart by kind alone; the payload is unused.
            add(literal == 0 ? Kind::True : literal == 1 ? Kind::False : Kind::Null, 0);
            read = end;
        }
    }
    // Catches blank text, where a value is still expected, as well as containers left open.
    if (expect != Expect::End) {
        tokenStart = size;
        return fail("unexpected end of text", size);
    }
    pending = {};
    frames = {};
    // Entries hold offsets into this text, not pointers, so they survive the move, but the
    // document has to own the text.
    document.m_text = std::move(text);
    // A moved-from string has no specified content; this makes it empty for the caller.
    text = std::string();
    // The old contents of output pass to the local and are destroyed on return.
    std::swap(output.m_text, document.m_text);
    std::swap(output.m_blocks, document.m_blocks);
    std::swap(output.m_count, document.m_count);
    output.m_root = document.m_root;
    return true;
}

bool TLJsonParser::parse(std::string& text, nlohmann::json& output, std::string& error)
{
    if (!checkTokens(text, error)) {
        return false;
    }
    // The library and its allocations can throw, for example std::bad_alloc; the caller gets that
    // as an ordinary error.
    try {
        nlohmann::json parsed;
        DomBuilder builder(parsed);
        if (!nlohmann::json::sax_parse(text, &builder)) {
            // Every token is valid here, so the library's message names only
            // a token type, never a long run of text.
            error = builder.error().empty() ? "not JSON" : builder.error();
            return false;
        }
        output = std::move(parsed);
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}
