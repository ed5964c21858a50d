#include "Serialization/TLJsonParser.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>
#include <exception>

namespace
{

constexpr std::size_t kExcerpt = 24;

// Printable ASCII other than the quotation mark and the backslash.
constexpr auto kPlainInString = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x80; ++c) {
        plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
    }
    return plain;
}();

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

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
    if (at + 4 > text.size()) {
        return -1;
    }
    long value = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        const int digit = hexValue(text[at + k]);
        if (digit < 0) {
            return -1;
        }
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
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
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
        if (k == 1 ? (b < low || b > high) : (b & 0xC0) != 0x80) {
            return 0;
        }
    }
    return length;
}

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

    explicit DomBuilder(json& root) : m_root(root) {}

    bool null() { return add(nullptr); }
    bool boolean(bool value) { return add(value); }
    bool number_integer(json::number_integer_t value) { return add(value); }
    bool number_unsigned(json::number_unsigned_t value) { return add(value); }
    bool number_float(json::number_float_t value, const json::string_t&) { return add(value); }
    bool string(json::string_t& value) { return take(value); }
    bool binary(json::binary_t&) { return false; }
    bool start_object(std::size_t)
    {
        m_stack.push_back(place(json::value_t::object));
        return true;
    }
    bool key(json::string_t& key)
    {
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
        m_error = e.what();
        return false;
    }

    const std::string& error() const { return m_error; }

private:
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
    bool leave()
    {
        m_stack.pop_back();
        return true;
    }

    json& m_root;
    std::vector<json*> m_stack;
    json* m_member = nullptr;
    std::string m_error;
};

} // namespace

bool TLJsonParser::checkTokens(std::string& text, std::string& error)
{
    const std::size_t size = text.size();
    // A leading byte order mark is left to the library, which skips it.
    const std::size_t bom = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    std::size_t read = bom;
    std::size_t write = bom;
    std::size_t tokenStart = 0;
    // The original offset goes into the message; the excerpt is taken from
    // the unread text, which is still intact there.
    const auto fail = [&](const char* reason, std::size_t at) {
        error = std::string(reason) + " at byte " + std::to_string(at) + " near '" + excerpt(text, tokenStart) + "'";
        return false;
    };
    const auto copy = [&](std::size_t from, std::size_t to) {
        if (write == from) {
            write = to;
            return;
        }
        // Never behind the read position, so a forward copy is safe.
        std::copy(text.begin() + static_cast<std::ptrdiff_t>(from), text.begin() + static_cast<std::ptrdiff_t>(to),
                  text.begin() + static_cast<std::ptrdiff_t>(write));
        write += to - from;
    };
    while (read < size) {
        const char c = text[read];
        tokenStart = read;
        if (isBlank(c)) {
            while (read < size && isBlank(text[read])) {
                ++read;
            }
            text[write++] = ' ';
            continue;
        }
        std::size_t end = read;
        if (c == '{' || c == '}' || c == '[' || c == ']' || c == ':' || c == ',') {
            end = read + 1;
        } else if (c == '"') {
            end = read + 1;
            while (true) {
                // Most of a text is plain characters inside strings.
                while (end < size && kPlainInString[static_cast<unsigned char>(text[end])]) {
                    ++end;
                }
                if (end >= size) {
                    return fail("unterminated string", read);
                }
                const auto b = static_cast<unsigned char>(text[end]);
                if (b == '"') {
                    ++end;
                    break;
                }
                if (b < 0x20) {
                    return fail("control character in a string", end);
                }
                if (b == '\\') {
                    if (end + 1 >= size) {
                        return fail("unterminated string", read);
                    }
                    const char e = text[end + 1];
                    if (e == 'u') {
                        const long first = unit(text, end + 2);
                        if (first < 0) {
                            return fail("bad \\u escape", end);
                        }
                        end += 6;
                        if (first >= 0xDC00 && first <= 0xDFFF) {
                            return fail("lone low surrogate", end - 6);
                        }
                        if (first >= 0xD800 && first <= 0xDBFF) {
                            const long second = end + 1 < size && text[end] == '\\' && text[end + 1] == 'u'
                                                    ? unit(text, end + 2)
                                                    : -1;
                            if (second < 0xDC00 || second > 0xDFFF) {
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
        } else if (c == '-' || isDigit(c)) {
            end = read + (c == '-' ? 1 : 0);
            if (end >= size || !isDigit(text[end])) {
                return fail("bad number", read);
            }
            if (text[end] == '0') {
                ++end;
            } else {
                while (end < size && isDigit(text[end])) {
                    ++end;
                }
            }
            if (end < size && text[end] == '.') {
                ++end;
                if (end >= size || !isDigit(text[end])) {
                    return fail("bad number", read);
                }
                while (end < size && isDigit(text[end])) {
                    ++end;
                }
            }
            if (end < size && (text[end] == 'e' || text[end] == 'E')) {
                ++end;
                if (end < size && (text[end] == '+' || text[end] == '-')) {
                    ++end;
                }
                if (end >= size || !isDigit(text[end])) {
                    return fail("bad number", read);
                }
                while (end < size && isDigit(text[end])) {
                    ++end;
                }
            }
        } else {
            bool matched = false;
            for (const char* word : {"true", "false", "null"}) {
                const std::string_view literal(word);
                if (text.compare(read, literal.size(), literal) == 0) {
                    end = read + literal.size();
                    matched = true;
                    break;
                }
            }
            if (!matched) {
                return fail("unexpected character", read);
            }
        }
        copy(read, end);
        read = end;
    }
    text.resize(write);
    return true;
}

bool TLJsonParser::parse(std::string& text, nlohmann::json& output, std::string& error)
{
    if (!checkTokens(text, error)) {
        return false;
    }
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
