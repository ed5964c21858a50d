/*
 * Pins down how TLSerializeContext writes scopes and values and how it reads them back, with
 * scopes opened and closed in pairs. Reading has two backings with different rules: a JSON tree,
 * which gains null members and elements as missing ones are asked for, and a compact document,
 * which stays unchanged. Value conversions must agree for both, so those tests run once for each.
 * Throughout, a failed read returns false and leaves the caller's variable alone, which is why the
 * variables start with recognizable values.
 */
#include "Serialization/TLSerializeContext.h"
#include "kernel/ISerializable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

using nlohmann::json;
using P = ISerializable;

namespace
{

// A reading context whose root is the given JSON text, with the root
// entered: the tree, or the compact document a file is read from.
struct Reader
{
    // Leaves the root scope open, so tests can read members at once. With compact set, the text
    // goes through readFromText; otherwise the parsed tree is placed in the context directly.
    explicit Reader(const std::string& text, bool compact = false)
    {
        if (compact) {
            EXPECT_TRUE(context.readFromText(text));
        } else {
            context.root() = json::parse(text);
        }
        EXPECT_TRUE(context.beginRead(P::Document));
    }
    TLSerializeContext context;
};

}  // namespace

TEST(SerializeContextWrite, DocumentShapeWithSortedKeys)
{
    TLSerializeContext c;
    c.beginWrite(P::Document, TLScopeKind_Object);  // enters the root
    c.writeString(P::Title, "T");
    c.writeInt(P::StartDate, -5);
    c.writeInt64(P::FinishDate, 2524608000);  // 2050-01-01, past 32 bits
    c.writeBool(P::Complete, true);
    c.writeFloat(P::ItemHeight, 44.0f);
    // JSON has no notation for NaN or infinity, so both are written as null.
    c.writeFloat(P::ItemVMargin, std::numeric_limits<float>::quiet_NaN());
    c.writeFloat(P::ItemHMargin, -std::numeric_limits<float>::infinity());
    c.beginWrite(P::ProjectsArray, TLScopeKind_Array);
    c.beginWrite(P::Project, TLScopeKind_Object);  // key unused in an array
    c.writeString(P::ID, "P1");
    c.endWrite();
    c.beginWrite(P::Project, TLScopeKind_Object);  // stays null: no members
    c.endWrite();
    // An empty array is written as [], unlike an empty object, which stays null.
    c.beginWrite(P::ItemsArray, TLScopeKind_Array);  // array in an array
    c.endWrite();
    c.endWrite();
    c.beginWrite(P::Style, TLScopeKind_Object);
    c.endWrite();
    c.beginWrite(P::Notes, static_cast<TLScopeKind>(0));  // ignored
    c.endWrite();
    // Keys come out in sorted order and not in the order of the calls. Notes is absent, since its
    // scope kind is neither object nor array.
    EXPECT_EQ(c.toJsonText(),
              R"({"Complete":true,"FinishDate":2524608000,"ItemHMargin":null,"ItemHeight":44,)"
              R"("ItemVMargin":null,"ProjectsArray":[{"ID":"P1"},null,[]],"StartDate":-5,)"
              R"("Style":null,"Title":"T"})");
}

TEST(SerializeContextWrite, LaterWritesReplaceEarlierOnes)
{
    TLSerializeContext c;
    c.beginWrite(P::Document, TLScopeKind_Object);
    c.writeInt(P::Priority, 1);
    // A member can change its type: the string takes the place of the integer.
    c.writeString(P::Priority, "two");
    c.beginWrite(P::Connections, TLScopeKind_Array);
    c.beginWrite(P::Connection, TLScopeKind_Object);
    c.writeString(P::ConnectionFrom, "A");
    c.endWrite();
    c.endWrite();
    // Opening the same key again starts a new array instead of adding to the old one, so the
    // connection from "A" is gone.
    c.beginWrite(P::Connections, TLScopeKind_Array);  // replaces the filled one
    c.endWrite();
    c.beginWrite(P::Color, TLScopeKind_Object);
    c.writeFloat(P::Red, 0.5f);
    c.endWrite();
    // The same holds for objects: Red is not kept, and with no new member the value goes back to
    // null.
    c.beginWrite(P::Color, TLScopeKind_Object);  // replaced by null
    c.endWrite();
    c.endWrite();
    EXPECT_EQ(c.toJsonText(), R"({"Color":null,"Connections":[],"Priority":"two"})");
}

TEST(SerializeContextRead, IntegerConversions)
{
    for (const bool compact : {false, true}) {
    SCOPED_TRACE(compact ? "compact document" : "tree");
    // Fractions are cut off toward zero before the range counts: 2147483647.9 becomes 2147483647
    // and fits, while 2147483648.0 does not. On the negative side -2147483648.9 still fits.
    // Strings, booleans, null and arrays are not converted.
    const struct
    {
        const char* json;
        bool ok;
        int32_t expected;
    } cases[] = {
        {"5", true, 5},
        {"-5", true, -5},
        {"2.9", true, 2},
        {"-2.9", true, -2},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, std::numeric_limits<int32_t>::min()},
        {"2147483647.9", true, 2147483647},
        {"2147483648.0", false, 0},
        {"-2147483648.0", true, std::numeric_limits<int32_t>::min()},
        {"-2147483648.9", true, std::numeric_limits<int32_t>::min()},
        {"-2147483649.0", false, 0},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"18446744073709551615", false, 0},
        {"1e300", false, 0},
        {"\"5\"", false, 0},
        {"true", false, 0},
        {"null", false, 0},
        {"[]", false, 0},
    };
    for (const auto& c : cases) {
        Reader r(std::string(R"({"Priority":)") + c.json + "}", compact);
        // 77 is not an expected result in the table, so finding it afterwards proves that a failed
        // read wrote nothing.
        int32_t value = 77;
        EXPECT_EQ(r.context.readInt(P::Priority, value), c.ok) << c.json;
        EXPECT_EQ(value, c.ok ? c.expected : 77) << c.json;
    }
    }
}

TEST(SerializeContextRead, Int64Conversions)
{
    for (const bool compact : {false, true}) {
    SCOPED_TRACE(compact ? "compact document" : "tree");
    // The upper limit is delicate for floating-point input. Doubles just below 2^63 are 1024
    // apart, so the largest one that fits is 9223372036854774784, and the largest int64_t itself
    // rounds up to 2^63 when converted. A check that merely compared with that converted limit
    // would let 9223372036854775808.0 through. The lower limit, -2^63, is exact as a double and is
    // accepted.
    const struct
    {
        const char* json;
        bool ok;
        int64_t expected;
    } cases[] = {
        {"2524608000", true, 2524608000LL},
        {"-2147483648", true, -2147483648LL},
        {"9223372036854775807", true, std::numeric_limits<int64_t>::max()},
        {"-9223372036854775808", true, std::numeric_limits<int64_t>::min()},
        {"1.5e9", true, 1500000000LL},
        {"9223372036854775808", false, 0},
        {"9223372036854775808.0", false, 0},
        {"9223372036854774784.0", true, 9223372036854774784LL},  // the last double below 2^63
        {"-9223372036854775808.0", true, std::numeric_limits<int64_t>::min()},
        {"9.3e18", false, 0},
        {"-9.3e18", false, 0},
        {"\"1\"", false, 0},
    };
    for (const auto& c : cases) {
        Reader r(std::string(R"({"Date":)") + c.json + "}", compact);
        int64_t value = 77;
        EXPECT_EQ(r.context.readInt64(P::Date, value), c.ok) << c.json;
        EXPECT_EQ(value, c.ok ? c.expected : 77) << c.json;
    }
    }
}

TEST(SerializeContextRead, FloatStringBoolConversions)
{
    for (const bool compact : {false, true}) {
    SCOPED_TRACE(compact ? "compact document" : "tree");
    // Each value is read as float, string and boolean in turn. 3.40282346638529e+38 is the largest
    // float rounded to 15 digits, which lies slightly above it, and it must still read as that
    // float. 3.4028236e38 is too far above to round back and is refused.
    const struct
    {
        const char* json;
        bool okFloat;
        float expectedFloat;
        bool okString;
        bool okBool;
    } cases[] = {
        {"44", true, 44.0f, false, false},
        {"0.5", true, 0.5f, false, false},
        {"0.379999995231628", true, 0.38f, false, false},
        {"-3", true, -3.0f, false, false},
        {"3.40282346638529e+38", true, std::numeric_limits<float>::max(), false, false},
        {"-3.40282346638529e+38", true, -std::numeric_limits<float>::max(), false, false},
        {"3.4028236e38", false, 0, false, false},
        {"1e39", false, 0, false, false},
        {"-1e39", false, 0, false, false},
        {"\"x\"", false, 0, true, false},
        {"false", false, 0, false, true},
        {"null", false, 0, false, false},
        {"{}", false, 0, false, false},
    };
    for (const auto& c : cases) {
        // The same member is read three times, so a refused read must not change the value for the
        // next one.
        Reader r(std::string(R"({"Red":)") + c.json + "}", compact);
        float f = 7.0f;
        EXPECT_EQ(r.context.readFloat(P::Red, f), c.okFloat) << c.json;
        EXPECT_EQ(f, c.okFloat ? c.expectedFloat : 7.0f) << c.json;
        std::string s = "keep";
        EXPECT_EQ(r.context.readString(P::Red, s), c.okString) << c.json;
        EXPECT_EQ(s, c.okString ? "x" : "keep") << c.json;
        bool b = true;
        EXPECT_EQ(r.context.readBool(P::Red, b), c.okBool) << c.json;
        // The one boolean in the table is false, while b starts as true: a successful read turns
        // it to false and a refused one leaves it true.
        EXPECT_EQ(b, !c.okBool) << c.json;
    }
    }
}

TEST(SerializeContextRead, MissingMembersAreEnteredAsNull)
{
    Reader r(R"({"Title":"T"})");
    TLSerializeContext& c = r.context;
    int32_t value = 3;
    // Even a failed read leaves a trace in the tree: the missing member now exists with the value
    // null.
    EXPECT_FALSE(c.readInt(P::Priority, value));
    EXPECT_EQ(value, 3);
    ASSERT_TRUE(c.root().contains("Priority"));
    EXPECT_TRUE(c.root()["Priority"].is_null());

    // Entering a missing member succeeds; everything inside it fails.
    ASSERT_TRUE(c.beginRead(P::Style));
    // Kind 0 stands for a scope that is neither object nor array, here null.
    EXPECT_EQ(c.currentKind(), 0);
    EXPECT_EQ(c.arraySize(), 0);
    float f = 1.0f;
    EXPECT_FALSE(c.readFloat(P::ItemHeight, f));
    EXPECT_EQ(f, 1.0f);
    // A scope inside a null scope can be entered as well, so nested readers need no special case
    // for missing parts. Each successful entry still needs its own endRead.
    ASSERT_TRUE(c.beginRead(P::Color));
    c.endRead();
    c.endRead();

    std::string title;
    EXPECT_TRUE(c.readString(P::Title, title));
    EXPECT_EQ(title, "T");
    // Leaving the missing scopes leads back to the intact root object.
    EXPECT_EQ(c.currentKind(), TLScopeKind_Object);
}

TEST(SerializeContextRead, ScopesThatCannotHoldMembersOrElements)
{
    Reader r(R"({"ProjectsArray":[{"ID":"a"},5],"Title":"t"})");
    TLSerializeContext& c = r.context;

    // An array scope: member reads and member entry fail, nothing entered.
    ASSERT_TRUE(c.beginRead(P::ProjectsArray));
    EXPECT_EQ(c.currentKind(), TLScopeKind_Array);
    EXPECT_EQ(c.arraySize(), 2);
    std::string s;
    EXPECT_FALSE(c.readString(P::ID, s));
    // A refused entry opens no scope, so no endRead follows it. Calling one here would close the
    // array instead.
    EXPECT_FALSE(c.beginRead(P::Color));
    EXPECT_EQ(c.currentKind(), TLScopeKind_Array);

    // An element past the end is filled up with nulls.
    ASSERT_TRUE(c.beginReadElement(4));
    EXPECT_EQ(c.currentKind(), 0);
    c.endRead();
    EXPECT_EQ(c.arraySize(), 5);
    EXPECT_FALSE(c.beginReadElement(-1));

    // A scalar element: every read and every entry fails.
    ASSERT_TRUE(c.beginReadElement(1));
    EXPECT_FALSE(c.readString(P::ID, s));
    EXPECT_FALSE(c.beginRead(P::Color));
    EXPECT_FALSE(c.beginReadElement(0));
    c.endRead();

    ASSERT_TRUE(c.beginReadElement(0));
    EXPECT_TRUE(c.readString(P::ID, s));
    EXPECT_EQ(s, "a");
    EXPECT_FALSE(c.beginReadElement(0));  // an object has no elements
    EXPECT_EQ(c.currentKind(), TLScopeKind_Object);
    c.endRead();
    c.endRead();

    // A null scope becomes an array when an element is entered.
    ASSERT_TRUE(c.beginRead(P::ItemsArray));
    // ItemsArray is missing and so starts as null. Entering index 1 turns it into an array of two,
    // for indexes 0 and 1.
    ASSERT_TRUE(c.beginReadElement(1));
    c.endRead();
    EXPECT_EQ(c.currentKind(), TLScopeKind_Array);
    EXPECT_EQ(c.arraySize(), 2);
    c.endRead();
}

// The compact document never changes: what is missing reads as null
// wherever it is looked for, and no scope changes its kind.
TEST(SerializeContextRead, CompactDocumentScopes)
{
    Reader r(R"({"ProjectsArray":[{"ID":"a"},5],"Title":"t"})", true);
    TLSerializeContext& c = r.context;
    int32_t value = 3;
    EXPECT_FALSE(c.readInt(P::Priority, value));
    EXPECT_EQ(value, 3);

    ASSERT_TRUE(c.beginRead(P::Style));  // missing: entered as null
    EXPECT_EQ(c.currentKind(), 0);
    float f = 1.0f;
    EXPECT_FALSE(c.readFloat(P::ItemHeight, f));
    ASSERT_TRUE(c.beginRead(P::Color));
    // A null scope accepts both member and element entry, whatever the index. The depth of 4
    // counts the root, Style, Color and the element.
    ASSERT_TRUE(c.beginReadElement(3));
    EXPECT_EQ(c.scopeDepth(), 4);
    c.endRead();
    c.endRead();
    c.endRead();

    ASSERT_TRUE(c.beginRead(P::ProjectsArray));
    EXPECT_EQ(c.currentKind(), TLScopeKind_Array);
    EXPECT_EQ(c.arraySize(), 2);
    std::string s;
    EXPECT_FALSE(c.readString(P::ID, s));
    EXPECT_FALSE(c.beginRead(P::Color));
    ASSERT_TRUE(c.beginReadElement(4));  // past the end: null, nothing added
    EXPECT_EQ(c.currentKind(), 0);
    c.endRead();
    // Still two elements, where the tree form in the test above grows to five.
    EXPECT_EQ(c.arraySize(), 2);
    EXPECT_FALSE(c.beginReadElement(-1));
    ASSERT_TRUE(c.beginReadElement(1));  // a scalar holds nothing
    EXPECT_FALSE(c.readString(P::ID, s));
    EXPECT_FALSE(c.beginRead(P::Color));
    EXPECT_FALSE(c.beginReadElement(0));
    c.endRead();
    ASSERT_TRUE(c.beginReadElement(0));
    EXPECT_TRUE(c.readString(P::ID, s));
    EXPECT_EQ(s, "a");
    EXPECT_FALSE(c.beginReadElement(0));
    c.endRead();
    c.endRead();
    EXPECT_TRUE(c.readString(P::Title, s));
    EXPECT_EQ(s, "t");
    c.endRead();
    // Also counts the root, which Reader had entered and the last endRead closed.
    EXPECT_EQ(c.scopeDepth(), 0);

    // Entering the root, and text that is no JSON.
    TLSerializeContext element;
    ASSERT_TRUE(element.readFromText("[1,2,3]"));
    // With no scope open, a member code that does not stand for the root is refused, so this opens
    // nothing.
    EXPECT_FALSE(element.beginRead(P::Title));
    ASSERT_TRUE(element.beginReadElement(2));
    // With no scope open, beginReadElement enters the root itself and ignores the index: the size
    // of 3 is that of the whole array, not of its element 2.
    EXPECT_EQ(element.arraySize(), 3);
    element.endRead();
    TLSerializeContext bad;
    EXPECT_FALSE(bad.readFromText("{\"a\":"));
    EXPECT_FALSE(bad.beginRead(P::Title));
    EXPECT_EQ(bad.currentKind(), 0);
}

TEST(SerializeContextRead, EnteringTheRoot)
{
    // Both codes name the root, one for a document and one for the pasteboard form, so neither is
    // looked up as a member.
    for (const uint32_t code : {uint32_t(P::Document), uint32_t(P::PasteboardType)}) {
        TLSerializeContext c;
        c.root() = json::parse(R"({"Title":"r"})");
        ASSERT_TRUE(c.beginRead(code));
        std::string s;
        EXPECT_TRUE(c.readString(P::Title, s));
        EXPECT_EQ(s, "r");
        c.endRead();
    }
    TLSerializeContext other;
    other.root() = json::parse(R"({"Title":"r"})");
    // Title exists as a member, but it cannot be reached before the root has been entered.
    EXPECT_FALSE(other.beginRead(P::Title));
    EXPECT_EQ(other.currentKind(), 0);

    // The element form enters the root too (item pasteboard form).
    TLSerializeContext element;
    element.root() = json::parse(R"([1,2,3])");
    ASSERT_TRUE(element.beginReadElement(2));
    EXPECT_EQ(element.arraySize(), 3);
    element.endRead();
}

TEST(SerializeContextVersions, FormatAndAppVersion)
{
    TLSerializeContext c;
    // 7 is the format a new context starts with, until setFormatVersion changes it.
    EXPECT_EQ(c.formatVersion(), 7);
    c.setFormatVersion(3);
    EXPECT_EQ(c.formatVersion(), 3);
    EXPECT_EQ(c.appVersion(), TAVREL_EXPECTED_APP_VERSION);
    EXPECT_FALSE(c.appVersion().empty());
}

TEST(SerializeContextString, RoundTripAndGarbage)
{
    TLSerializeContext writer;
    // For writing, the first scope becomes the root under the Item code too; the key does not
    // appear in the result.
    writer.beginWrite(P::Item, TLScopeKind_Object);
    writer.writeString(P::Title, "caf\xC3\xA9 \"x\"");
    writer.writeInt(P::StartDate, 86400);
    writer.endWrite();
    std::string line;
    writer.saveToString(line);
    // The encoded line has no breaks or spaces, so it stays in one piece as plain text. A length
    // divisible by four means that the base64 padding is written, although the reader also accepts
    // text without it, as "e30" shows below.
    EXPECT_EQ(line.find_first_of("\r\n "), std::string::npos);
    EXPECT_EQ(line.size() % 4, 0u);

    TLSerializeContext reader;
    reader.loadFromString(line);
    // Enters the root object, as no scope is open yet; this is the way a single item is read.
    ASSERT_TRUE(reader.beginReadElement(0));
    std::string title;
    int32_t start = 0;
    EXPECT_TRUE(reader.readString(P::Title, title));
    EXPECT_TRUE(reader.readInt(P::StartDate, start));
    EXPECT_EQ(title, "caf\xC3\xA9 \"x\"");
    EXPECT_EQ(start, 86400);
    reader.endRead();

    for (const std::string garbage : {"", "%%%%", "bm90IGpzb24=" /* "not json" */, "e30"}) {
        TLSerializeContext bad;
        bad.loadFromString(garbage);
        if (garbage == "e30") {  // "{}" without padding is JSON
            EXPECT_TRUE(bad.root().is_object());
            continue;
        }
        EXPECT_TRUE(bad.root().is_null()) << garbage;
        // Garbage leaves a null root that can still be entered, so the failure shows up at the
        // first value read and not here.
        ASSERT_TRUE(bad.beginReadElement(0));
        std::string s = "keep";
        EXPECT_FALSE(bad.readString(P::Title, s));
        EXPECT_EQ(s, "keep");
        bad.endRead();
    }
}
