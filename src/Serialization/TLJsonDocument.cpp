/*
 * Answers lookups in a parsed JSON text without building a tree. A node number selects a block
 * with its high bits and a slot with its low 12, and the node's kind decides how its 64-bit
 * payload is read. Lookups that fail give node 0, a null, so calls can be chained without checks
 * in between.
 */
#include "Serialization/TLJsonDocument.h"

#include <bit>
#include <cstring>

TLJsonDocument::TLJsonDocument()
{
    // Must be the first append, so that this null gets number 0, which is kAbsent.
    append(Entry{0, 0, 0}, Kind::Null);
}

void TLJsonDocument::grow()
{
    // Left unwritten: every node is written whole before it is read.
    m_blocks.push_back(std::make_unique_for_overwrite<Block>());
}

bool TLJsonDocument::isNumber(Node node) const
{
    const Kind k = kind(node);
    return k == Kind::Integer || k == Kind::Unsigned || k == Kind::Float;
}

std::string_view TLJsonDocument::string(Node node) const
{
    if (kind(node) != Kind::String) {
        return {};
    }
    const std::uint64_t payload = entry(node).payload;
    // The view points into m_text and ends with clear or the document.
    return std::string_view(m_text.data() + high(payload), low(payload));
}

std::int64_t TLJsonDocument::integer(Node node) const
{
    // The kind is not checked: a Float gives its raw bits, and an Unsigned of 18446744073709551615
    // gives -1.
    return std::bit_cast<std::int64_t>(entry(node).payload);
}

std::uint64_t TLJsonDocument::unsignedInteger(Node node) const
{
    return entry(node).payload;
}

double TLJsonDocument::number(Node node) const
{
    switch (kind(node)) {
    case Kind::Integer:
        return static_cast<double>(integer(node));
    case Kind::Unsigned:
        return static_cast<double>(unsignedInteger(node));
    case Kind::Float:
        return std::bit_cast<double>(entry(node).payload);
    default:
        return 0.0;
    }
}

std::uint32_t TLJsonDocument::size(Node node) const
{
    const Kind k = kind(node);
    // A string's low half is its length, hence the kind test.
    return k == Kind::Array || k == Kind::Object ? low(entry(node).payload) : 0;
}

TLJsonDocument::Node TLJsonDocument::element(Node array, std::size_t index) const
{
    if (kind(array) != Kind::Array) {
        return kAbsent;
    }
    const std::uint64_t payload = entry(array).payload;
    // With first child 10 and count 3, index 2 gives node 12 and index 3 gives kAbsent.
    return index < low(payload) ? static_cast<Node>(high(payload) + index) : kAbsent;
}

TLJsonDocument::Node TLJsonDocument::member(Node object, std::string_view key) const
{
    if (kind(object) != Kind::Object) {
        return kAbsent;
    }
    const std::uint64_t payload = entry(object).payload;
    const Node first = high(payload);
    const char* text = m_text.data();
    // From the back, so that of equal keys the last one counts.
    for (Node at = first + low(payload); at > first;) {
        --at;
        const Entry& member = entry(at);
        if (member.keyLength == key.size() && std::memcmp(text + member.keyOffset, key.data(), key.size()) == 0) {
            return at;
        }
    }
    return kAbsent;
}

std::string_view TLJsonDocument::key(Node object, std::size_t index) const
{
    if (kind(object) != Kind::Object || index >= low(entry(object).payload)) {
        return {};
    }
    const Entry& member = entry(high(entry(object).payload) + static_cast<Node>(index));
    return std::string_view(m_text.data() + member.keyOffset, member.keyLength);
}

void TLJsonDocument::clear()
{
    // The fresh document brings its own node 0, so lookups still work afterwards; the old memory
    // goes when it leaves scope.
    TLJsonDocument empty;
    std::swap(m_text, empty.m_text);
    std::swap(m_blocks, empty.m_blocks);
    std::swap(m_count, empty.m_count);
    m_root = kAbsent;
}
