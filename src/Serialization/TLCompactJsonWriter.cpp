/*
 * Walks a JSON tree with a stack of its own and appends the text to a string. writeOpening writes
 * a scalar outright, or just the opening bracket of a container; writeValue then keeps one Frame
 * per open container and adds separators, keys and closing brackets. Keys and string values both
 * pass through writeString, which checks UTF-8 as it copies. Output is only appended to, so text
 * already in the string stays.
 */
#include "Serialization/TLCompactJsonWriter.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{

constexpr char kReplacement[] = "\xEF\xBF\xBD";

template <typename Int>
void appendInteger(Int value, std::string& output)
{
    // The longest values, such as -9223372036854775808, take 20 characters, so to_chars cannot run
    // out of room and its error code is not looked at.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    output.append(buffer, result.ptr);
}

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Length of the well-formed UTF-8 sequence at text[i], or 0 when it is
// ill-formed; on 0, *subpart holds how many bytes form the maximal ill-formed
// prefix that one replacement character stands for.
size_t wellFormedLength(const std::string& text, size_t i, size_t* subpart)
{
    // Read as unsigned char, since a plain char may be signed and bytes from 0x80 up would then
    // compare as negative.
    const auto at = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = at(i);
    size_t length = 0;
    // Bounds for the second byte only, narrowed below for some leads. E0 80 80 fails at its second
    // byte because low is 0xA0 there, which keeps out overlong forms.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) {
            low = 0xA0;
        } else if (lead == 0xED) {
            high = 0x9F;  // no surrogates
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) {
            low = 0x90;
        } else if (lead == 0xF4) {
            high = 0x8F;  // nothing above U+10FFFF
        }
    } else {
        *subpart = 1;
        return 0;
    }
    // k counts the bytes accepted so far, lead included. For E2 82 41 it stops at 2: one
    // replacement stands for E2 82, and 41 is then read afresh as the letter A. Text that ends
    // inside a sequence stops the same way.
    size_t k = 1;
    for (; k < length; ++k) {
        if (i + k >= text.size()) {
            break;
        }
        const unsigned char byte = at(i + k);
        const bool fits = (k == 1) ? (byte >= low && byte <= high) : isContinuation(byte);
        if (!fits) {
            break;
        }
    }
    if (k == length) {
        return length;
    }
    *subpart = k;
    return 0;
}

// Writes a scalar, or opens a container and returns true so that its
// members follow.
bool writeOpening(const nlohmann::json& value, std::string& output)
{
    using value_t = nlohmann::json::value_t;
    switch (value.type()) {
    case value_t::object:
        output.push_back('{');
        return true;
    case value_t::array:
        output.push_back('[');
        return true;
    case value_t::string:
        TLCompactJsonWriter::writeString(value.get_ref<const std::string&>(), output);
        return false;
    case value_t::boolean:
        output.append(value.get<bool>() ? "true" : "false");
        return false;
    case value_t::number_integer:
        appendInteger(value.get<std::int64_t>(), output);
        return false;
    case value_t::number_unsigned:
        appendInteger(value.get<std::uint64_t>(), output);
        return false;
    case value_t::number_float:
        TLCompactJsonWriter::writeDouble(value.get<double>(), output);
        return false;
    // Binary and discarded values have no JSON form, so they share null's text.
    case value_t::null:
    case value_t::binary:
    case value_t::discarded:
    default:
        output.append("null");
        return false;
    }
}

// One open container on the walk's own stack: a pasted value may nest far
// deeper than the call stack could.
struct Frame
{
    // The iterators point into value, which must be an array or object and stay unchanged until
    // this frame is popped.
    explicit Frame(const nlohmann::json& value) : isObject(value.is_object())
    {
        if (isObject) {
            const auto& members = value.get_ref<const nlohmann::json::object_t&>();
            member = members.begin();
            memberEnd = members.end();
        } else {
            const auto& elements = value.get_ref<const nlohmann::json::array_t&>();
            element = elements.begin();
            elementEnd = elements.end();
        }
    }

    bool isObject;
    bool first = true;
    // Only the pair that isObject selects is set; the other pair must not be read.
    nlohmann::json::object_t::const_iterator member;
    nlohmann::json::object_t::const_iterator memberEnd;
    nlohmann::json::array_t::const_iterator element;
    nlohmann::json::array_t::const_iterator elementEnd;
};

// Each turn closes the top container or writes one child. For {"a":[1]} the object is pushed, the
// key written and the array pushed; then come 1, the closing ] with a pop, and the closing } with
// a pop. A scalar root leaves the stack empty and skips the loop.
void writeValue(const nlohmann::json& value, std::string& output)
{
    std::vector<Frame> stack;
    if (writeOpening(value, output)) {
        stack.emplace_back(value);
    }
    while (!stack.empty()) {
        Frame& frame = stack.back();
        const nlohmann::json* next = nullptr;
        if (frame.isObject) {
            if (frame.member == frame.memberEnd) {
                output.push_back('}');
                stack.pop_back();
                continue;
            }
            if (!frame.first) {
                output.push_back(',');
            }
            // std::map with std::less<std::string> already iterates in byte
            // order of the keys.
            TLCompactJsonWriter::writeString(frame.member->first, output);
            output.push_back(':');
            next = &frame.member->second;
            // Stepped before the child is opened, so that this frame goes on with the next member
            // once the child's own frame is popped.
            ++frame.member;
        } else {
            if (frame.element == frame.elementEnd) {
                output.push_back(']');
                stack.pop_back();
                continue;
            }
            if (!frame.first) {
                output.push_back(',');
            }
            next = &*frame.element;
            ++frame.element;
        }
        frame.first = false;
        // frame is not used past here: the push may move it.
        if (writeOpening(*next, output)) {
            stack.emplace_back(*next);
        }
    }
}

}  // namespace

std::string TLCompactJsonWriter::write(const nlohmann::json& value)
{
    std::string output;
    write(value, output);
    return output;
}

void TLCompactJsonWriter::write(const nlohmann::json& value, std::string& output)
{
    writeValue(value, output);
}

void TLCompactJsonWriter::writeDouble(double value, std::string& output)
{
    if (!std::isfinite(value)) {
        output.append("null");
        return;
    }
    // The longest result has 22 characters: a sign, 15 digits, a point and an exponent such as
    // e-308. General form drops trailing zeros, so 0.1 + 0.2 gives 0.3 and 1.0 gives 1; a double
    // that needs 16 or 17 digits does not come back bit for bit.
    char buffer[32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    output.append(buffer, result.ptr);
}

void TLCompactJsonWriter::writeString(const std::string& text, std::string& output)
{
    static constexpr char kHex[] = "0123456789abcdef";
    output.push_back('"');
    size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Only bytes outside ASCII need the UTF-8 check, and they are never escaped.
        if (byte >= 0x80) {
            size_t subpart = 0;
            const size_t length = wellFormedLength(text, i, &subpart);
            if (length > 0) {
                output.append(text, i, length);
                i += length;
            } else {
                output.append(kReplacement);
                // subpart is at least 1, so the loop moves on even over a stray byte.
                i += subpart;
            }
            continue;
        }
        switch (byte) {
        case '"': output.append("\\\""); break;
        case '\\': output.append("\\\\"); break;
        case '\b': output.append("\\b"); break;
        case '\t': output.append("\\t"); break;
        case '\n': output.append("\\n"); break;
        case '\f': output.append("\\f"); break;
        case '\r': output.append("\\r"); break;
        default:
            if (byte < 0x20) {
                output.append("\\u00");
                output.push_back(kHex[byte >> 4]);
                output.push_back(kHex[byte & 0x0F]);
            } else {
                output.push_back(static_cast<char>(byte));
            }
            break;
        }
        ++i;
    }
    output.push_back('"');
}
