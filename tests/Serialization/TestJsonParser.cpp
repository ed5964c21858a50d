/*
 * Checks the JSON parser from two sides: against nlohmann::json as a reference, and against fixed
 * expectations for errors, number kinds, lookups and deep nesting. Each text goes through the
 * overload that fills a library tree, the one that fills a TLJsonDocument, or both. For
 * comparison, toTree rebuilds the compact document as a library tree, and sameAsLibrary uses it to
 * demand the same verdict and the same values from both overloads. The parser takes its text by
 * mutable reference, so the helpers hand it fresh copies and keep the original for messages and
 * further parses.
 */
#include "Serialization/TLJsonParser.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>

namespace
{

// The document as the library's tree, for comparing; recursion is fine for
// the short texts it is given.
nlohmann::json toTree(const TLJsonDocument& document, TLJsonDocument::Node node)
{
    using Kind = TLJsonDocument::Kind;
    switch (document.kind(node)) {
    case Kind::Null:
        return nullptr;
    case Kind::False:
        return false;
    case Kind::True:
        return true;
    case Kind::Integer:
        return document.integer(node);
    case Kind::Unsigned:
        return document.unsignedInteger(node);
    case Kind::Float:
        return document.number(node);
    case Kind::String:
        return std::string(document.string(node));
    case Kind::Array: {
        nlohmann::json out = nlohmann::json::array();
        for (std::size_t i = 0; i < document.size(node); ++i) {
            out.push_back(toTree(document, document.element(node, i)));
        }
        return out;
    }
    case Kind::Object: {
        nlohmann::json out = nlohmann::json::object();
        for (std::size_t i = 0; i < document.size(node); ++i) {
            const std::string key(document.key(node, i));
            // The value is fetched by key and not by position, so a repeated key stores whatever
            // member() resolves it to. For {"a":1,"a":[2]} that has to be [2], the value the
            // library keeps.
            out[key] = toTree(document, document.member(node, key));
        }
        return out;
    }
    }
    return nullptr;
}

// The first pass must accept exactly what the library accepts and change no
// value: checked on a table and on many random short texts.
bool sameAsLibrary(const std::string& input)
{
    // The false turns exceptions off: bad input comes back as a discarded value, which is the
    // reference verdict below.
    const nlohmann::json expected = nlohmann::json::parse(input, nullptr, false);
    std::string text = input;
    // A marker value that must survive a refused parse, which shows that the output is written
    // only on success.
    nlohmann::json got = "untouched";
    std::string error;
    const bool ok = TLJsonParser::parse(text, got, error);
    if (ok != !expected.is_discarded()) {
        ADD_FAILURE() << "accepted " << ok << " for '" << input << "' (" << error << ")";
        return false;
    }
    // On success the values must match; on failure the marker must still be there and an error
    // text must be set.
    if (ok ? got != expected : got != "untouched" || error.empty()) {
        ADD_FAILURE() << "value or error differs for '" << input << "'";
        return false;
    }
    // The one-pass document accepts the same and holds the same values.
    std::string again = input;
    TLJsonDocument document;
    std::string documentError;
    const bool read = TLJsonParser::parse(again, document, documentError);
    // The tree is built only after a successful read; a refusal is checked for its error text
    // alone.
    if (read != ok || (read ? toTree(document, document.root()) != expected : documentError.empty())) {
        ADD_FAILURE() << "document accepted " << read << " for '" << input << "' (" << documentError << ")";
        return false;
    }
    return true;
}

TEST(TLJsonParser, AcceptsWhatTheLibraryAccepts)
{
    // The library decides which texts are valid, not the place in this table. 1e400, for example,
    // overflows a double and has to be refused, while the 30-digit integer is accepted as a
    // floating-point value.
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
    // The fixed seed makes each run try the same texts, so a failure can be repeated.
    std::mt19937 random(11);
    // Holds the letters of true, false and null, and single bytes of multi-byte UTF-8 sequences,
    // so that random picks form near-valid words and both whole and broken sequences. Texts are 0
    // to 11 bytes long.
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
    // 1 << 20 is 1048576. In the first case that many line breaks put the x at byte 1048576; in
    // the second, the bracket and quote add two, giving 1048578. The bad number is reported where
    // it starts, at byte 0, and not where it goes wrong.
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

        // Restored because the first parse had mutable access to the text.
        text = c.text;
        TLJsonDocument document;
        error.clear();
        EXPECT_FALSE(TLJsonParser::parse(text, document, error));
        EXPECT_NE(error.find(c.words), std::string::npos) << error;
        EXPECT_LT(error.size(), 200u) << error.substr(0, 200);
        // A failed parse must leave a document that can still be queried and whose root reads as
        // null.
        EXPECT_EQ(document.kind(document.root()), TLJsonDocument::Kind::Null);
    }
    // Where the structure breaks, with the token there.
    std::string text = "{\"a\": [1, 2}   ";
    TLJsonDocument document;
    std::string error;
    EXPECT_FALSE(TLJsonParser::parse(text, document, error));
    EXPECT_EQ(error, "syntax error at byte 11 near '}   '");
    text = "[1, {\"b\": ";
    EXPECT_FALSE(TLJsonParser::parse(text, document, error));
    EXPECT_EQ(error, "unexpected end of text at byte 10 near ''");
}

// What the reader relies on: numbers of each kind, strings unescaped in
// place, the last of equal keys, absent members and elements as null.
TEST(TLJsonDocument, HoldsValuesAsTheLibraryReadsThem)
{
    using Kind = TLJsonDocument::Kind;
    // A raw string, so the backslash escapes reach the parser undecoded. "u" is 2^64-1, the
    // largest unsigned value; "big" is one more and has to become a Float. "neg" is -2^63, the
    // smallest signed value.
    std::string text = R"({"i":-12,"u":18446744073709551615,"big":18446744073709551616,"neg":-9223372036854775808,)"
                       R"("f":0.5,"tiny":1e-400,"z":-0,"s":"a\"b\u00e9\uD83D\uDE00\n","k\u0041":1,)"
                       R"("d":1,"d":[true,null]})";
    TLJsonDocument document;
    std::string error;
    ASSERT_TRUE(TLJsonParser::parse(text, document, error)) << error;
    // A successful parse leaves the caller's string empty, so the text cannot be used afterwards.
    EXPECT_TRUE(text.empty());
    const auto root = document.root();
    const auto at = [&](const char* key) { return document.member(root, key); };
    EXPECT_EQ(document.kind(at("i")), Kind::Integer);
    EXPECT_EQ(document.integer(at("i")), -12);
    EXPECT_EQ(document.kind(at("u")), Kind::Unsigned);
    EXPECT_EQ(document.unsignedInteger(at("u")), UINT64_MAX);
    EXPECT_EQ(document.kind(at("big")), Kind::Float);
    EXPECT_EQ(document.number(at("big")), 18446744073709551616.0);
    EXPECT_EQ(document.kind(at("neg")), Kind::Integer);
    EXPECT_EQ(document.integer(at("neg")), INT64_MIN);
    EXPECT_EQ(document.number(at("f")), 0.5);
    // Underflow is accepted and gives zero, whereas the overflow in "[1e400]" below is an error.
    EXPECT_EQ(document.number(at("tiny")), 0.0);
    EXPECT_EQ(document.kind(at("z")), Kind::Integer);
    EXPECT_EQ(document.string(at("s")), "a\"b\xC3\xA9\xF0\x9F\x98\x80\n");
    EXPECT_EQ(document.integer(at("kA")), 1);
    EXPECT_EQ(document.kind(at("d")), Kind::Array);
    EXPECT_EQ(document.kind(document.element(at("d"), 0)), Kind::True);
    EXPECT_EQ(document.kind(document.element(at("d"), 2)), Kind::Null);
    // Index 2 is one past the two elements. kAbsent is an ordinary node to ask about, with kind
    // Null, so lookups can be chained without checking each step.
    EXPECT_EQ(document.element(at("d"), 2), TLJsonDocument::kAbsent);
    EXPECT_EQ(document.member(root, "missing"), TLJsonDocument::kAbsent);
    EXPECT_EQ(document.member(at("d"), "i"), TLJsonDocument::kAbsent);
    EXPECT_EQ(document.size(at("i")), 0u);

    text = "[1e400]";
    EXPECT_FALSE(TLJsonParser::parse(text, document, error));
    EXPECT_EQ(error, "number out of range at byte 1 near '1e400]'");
}

// Nesting far deeper than a call stack could follow is parsed and freed.
TEST(TLJsonDocument, DeepNestingNeedsNoCallStack)
{
    std::string text = std::string(300000, '[') + "{\"a\":1}" + std::string(300000, ']');
    TLJsonDocument document;
    std::string error;
    ASSERT_TRUE(TLJsonParser::parse(text, document, error)) << error;
    TLJsonDocument::Node node = document.root();
    // Goes down in a loop, one single-element array per step, and ends at the innermost object.
    for (int depth = 0; depth < 300000; ++depth) {
        ASSERT_EQ(document.size(node), 1u);
        node = document.element(node, 0);
    }
    EXPECT_EQ(document.integer(document.member(node, "a")), 1);
    document.clear();
    EXPECT_EQ(document.root(), TLJsonDocument::kAbsent);
}

} // namespace
