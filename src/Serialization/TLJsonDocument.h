#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A parsed JSON text kept for reading only: one flat array of nodes, the
// direct children of every container stored next to each other, strings and
// keys as views into the text (unescaped in place where needed). It costs a
// fraction of a general tree and frees in two blocks. Built by TLJsonParser.
class TLJsonDocument
{
public:
    enum class Kind : std::uint8_t
    {
        Null,
        False,
        True,
        Integer,   // fits a signed 64-bit integer and was written negative
        Unsigned,  // a non-negative integer that fits 64 bits
        Float,     // any other number
        String,
        Array,
        Object,
    };
    using Node = std::uint32_t;
    // A null node that stands for every missing member and element.
    static constexpr Node kAbsent = 0;

    TLJsonDocument();

    // The whole text's value; kAbsent for an empty document.
    Node root() const { return m_root; }
    Kind kind(Node node) const { return m_kinds[node]; }
    bool isNumber(Node node) const;

    std::string_view string(Node node) const;
    std::int64_t integer(Node node) const;
    std::uint64_t unsignedInteger(Node node) const;
    // Any number as a double, as the library converts it.
    double number(Node node) const;

    // Elements of an array or members of an object; 0 for other nodes.
    std::uint32_t size(Node node) const;
    // kAbsent past the end or when node is no array.
    Node element(Node array, std::size_t index) const;
    // The last member with the key, as a general parser keeps it; kAbsent
    // when there is none or node is no object.
    Node member(Node object, std::string_view key) const;
    // The key of the index-th member of an object.
    std::string_view key(Node object, std::size_t index) const;

    // Back to the empty document, its memory released.
    void clear();

private:
    friend class TLJsonParser;

    struct Entry
    {
        std::uint32_t keyOffset = 0;
        std::uint32_t keyLength = 0;
        // String: offset, length; container: first child, count; numbers:
        // their bits.
        std::uint64_t payload = 0;
    };

    static std::uint64_t pack(std::uint32_t high, std::uint32_t low)
    {
        return (static_cast<std::uint64_t>(high) << 32) | low;
    }
    static std::uint32_t high(std::uint64_t value) { return static_cast<std::uint32_t>(value >> 32); }
    static std::uint32_t low(std::uint64_t value) { return static_cast<std::uint32_t>(value); }

    std::string m_text;
    std::vector<Entry> m_nodes;
    std::vector<Kind> m_kinds;
    Node m_root = kAbsent;
};
