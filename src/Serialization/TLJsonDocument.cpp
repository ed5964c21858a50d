#include "Serialization/TLJsonDocument.h"

#include <bit>
#include <cstring>

TLJsonDocument::TLJsonDocument() : m_nodes(1), m_kinds(1, Kind::Null) {}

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
    const std::uint64_t payload = m_nodes[node].payload;
    return std::string_view(m_text.data() + high(payload), low(payload));
}

std::int64_t TLJsonDocument::integer(Node node) const
{
    return std::bit_cast<std::int64_t>(m_nodes[node].payload);
}

std::uint64_t TLJsonDocument::unsignedInteger(Node node) const
{
    return m_nodes[node].payload;
}

double TLJsonDocument::number(Node node) const
{
    switch (kind(node)) {
    case Kind::Integer:
        return static_cast<double>(integer(node));
    case Kind::Unsigned:
        return static_cast<double>(unsignedInteger(node));
    case Kind::Float:
        return std::bit_cast<double>(m_nodes[node].payload);
    default:
        return 0.0;
    }
}

std::uint32_t TLJsonDocument::size(Node node) const
{
    const Kind k = kind(node);
    return k == Kind::Array || k == Kind::Object ? low(m_nodes[node].payload) : 0;
}

TLJsonDocument::Node TLJsonDocument::element(Node array, std::size_t index) const
{
    if (kind(array) != Kind::Array) {
        return kAbsent;
    }
    const std::uint64_t payload = m_nodes[array].payload;
    return index < low(payload) ? static_cast<Node>(high(payload) + index) : kAbsent;
}

TLJsonDocument::Node TLJsonDocument::member(Node object, std::string_view key) const
{
    if (kind(object) != Kind::Object) {
        return kAbsent;
    }
    const std::uint64_t payload = m_nodes[object].payload;
    const Node first = high(payload);
    const char* text = m_text.data();
    // From the back, so that of equal keys the last one counts.
    for (Node at = first + low(payload); at > first;) {
        --at;
        const Entry& entry = m_nodes[at];
        if (entry.keyLength == key.size() && std::memcmp(text + entry.keyOffset, key.data(), key.size()) == 0) {
            return at;
        }
    }
    return kAbsent;
}

std::string_view TLJsonDocument::key(Node object, std::size_t index) const
{
    if (kind(object) != Kind::Object || index >= low(m_nodes[object].payload)) {
        return {};
    }
    const Entry& entry = m_nodes[high(m_nodes[object].payload) + index];
    return std::string_view(m_text.data() + entry.keyOffset, entry.keyLength);
}

void TLJsonDocument::clear()
{
    TLJsonDocument empty;
    std::swap(m_text, empty.m_text);
    std::swap(m_nodes, empty.m_nodes);
    std::swap(m_kinds, empty.m_kinds);
    m_root = kAbsent;
}
