#include "Serialization/TLJsonParser.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <random>
#include <string>

namespace
{

// The first pass must accept exactly what the library accepts and change no
// value: checked on a table and on many random short texts.
bool sameAsLibrary(const std::string& input)
{
    const nlohmann::json expected = nlohmann::json::parse(input, nullptr, false);
    std::string text = input;
    nlohmann::json got = "untouched";
    std::string error;
    const bool ok = TLJsonParser::parse(text, got, error);
    if (ok != !expected.is_discarded()) {
        ADD_FAILURE() << "accepted " << ok << " for '" << input << "' (" << error << ")";
        return false;
    }
    if (ok ? got != expected : got != "untouched" || error.empty()) {
        ADD_FAILURE() << "value or error differs for '" << input << "'";
        return false;
    }
    return true;
}

TEST(TLJsonParser, AcceptsWhatTheLibraryAccepts)
{
    const char* cases[] = {
        "{}", " [ ] ", "\t\r\n{\"a\" :\n[1, -0, 0.5, -1.5e+3, 2E-2, true, false, null]}\n", "\"\"",
        "\"\\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e9\\uD83D\\uDE00\"", "\"caf\xC3\xA9 \xF0\x9F\x98\x80\"",
        "\xEF\xBB\xBF{\"bom\":1}", "123456789012345678901234567890", "1e400", "{\"a\":1,\"a\":[2]}", "[{\"x\":\"y\"},[],{}]",
        // Refused ones.
        "", "   ", "1 2", "tru", "nul", "truex", "[1,]", "{\"a\"}", "01", "-", "1.", "1e", "1e+", ".5", "+1",
        "\"a", "\"\\x\"", "\"\\u12\"", "\"\\uDC00\"", "\"\\uD800\"", "\"\\uD800\\u0041\"", "\"a\nb\"",
        "\"\xC3\"", "\"\xC0\xAF\"", "\"\xED\xA0\x80\"", "\"\xF4\x90\x80\x80\"", "\xEF\xBB", "\v1", "\f[]",
        "[1]x", "{\"a\":1}}", "[[[[", "]",
    };
    for (const char* c : cases) {
        EXPECT_TRUE(sameAsLibrary(c));
    }
    std::mt19937 random(11);
    const std::string alphabet = "{}[]:,\"\\ \n\tu0123456789.eE+-aftrulsn\xC3\xA9\xED\xA0\x80";
    for (int i = 0; i < 20000; ++i) {
        std::string text(random() % 12, ' ');
        for (char& ch : text) {
            ch = alphabet[random() % alphabet.size()];
        }
        if (!sameAsLibrary(text)) {
            break;
        }
    }
}

// A broken token of any length gives a short message that names where.
TEST(TLJsonParser, ErrorsAreShortAndSayWhere)
{
    struct Case
    {
        std::string text;
        std::string words;
    };
    const std::vector<Case> cases = {
        {std::string(1 << 20, '\n') + "x", "unexpected character at byte 1048576 near 'x'"},
        {"[\"" + std::string(1 << 20, 'a') + "\x01\"]", "control character in a string at byte 1048578"},
        {std::string(1 << 20, '7') + ".e", "bad number at byte 0 near '777"},
        {"[" + std::string(1 << 20, ' ') + "}", "syntax error"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        nlohmann::json out;
        std::string error;
        EXPECT_FALSE(TLJsonParser::parse(text, out, error));
        EXPECT_NE(error.find(c.words), std::string::npos) << error;
        EXPECT_LT(error.size(), 200u) << error.substr(0, 200);
    }
}

} // namespace
