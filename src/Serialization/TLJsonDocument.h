#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A parsed JSON text kept for reading only: one flat array of nodes, the
// direct children of every container stored next to each other, strings and
// keys as views into the text (unescaped in place where needed). It costs a
// fraction of a general tree. Nodes are kept in blocks of a fixed size that
// never move, so a large text's nodes are written once, not copied each
// time a growing array would double. Built by TLJsonParser.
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
    Kind kind(Node node) const { return m_blocks[node >> kBlockBits]->kinds[node & kBlockMask]; }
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
        std::uint32_t keyOffset;
        std::uint32_t keyLength;
        // String: offset, length; container: first child, count; numbers:
        // their bits.
        std::uint64_t payload;
    };
    // 4,096 nodes: 68 KiB, small enough for a pasted text.
    static constexpr unsigned kBlockBits = 12;
    static constexpr std::uint32_t kBlockSize = 1u << kBlockBits;
    static constexpr std::uint32_t kBlockMask = kBlockSize - 1;
    struct Block
    {
        Entry entries[kBlockSize];
        Kind kinds[kBlockSize];
    };

    static std::uint64_t pack(std::uint32_t high, std::uint32_t low)
    {
        return (static_cast<std::uint64_t>(high) << 32) | low;
    }
    static std::uint32_t high(std::uint64_t value) { return static_cast<std::uint32_t>(value >> 32); }
    static std::uint32_t low(std::uint64_t value) { return static_cast<std::uint32_t>(value); }

    const Entry& entry(Node node) const { return m_blocks[node >> kBlockBits]->entries[node & kBlockMask]; }
    std::uint32_t count() const { return m_count; }
    // Adds a node after the last one and gives its number.
    Node append(const Entry& entry, Kind kind)
    {
        if ((m_count & kBlockMask) == 0) {
            grow();
        }
        Block& block = *m_blocks[m_count >> kBlockBits];
        block.entries[m_count & kBlockMask] = entry;
        block.kinds[m_count & kBlockMask] = kind;
        return m_count++;
    }
    void grow();

    std::string m_text;
    // Node 0 is the shared null that stands for everything absent.
    std::vector<std::unique_ptr<Block>> m_blocks;
    std::uint32_t m_count = 0;
    Node m_root = kAbsent;
};
