#pragma once

#include <cstdint>
#include <string_view>

// Identifiers in the form we generate: 32 hexadecimal digits in groups of
// 8-4-4-4-12, read as their 128 bits. Which letters' case was seen is kept
// apart, so that a text of one case follows back from its value.
class TLHexIdentifier
{
public:
    struct Value
    {
        std::uint64_t word[2] = {};
        bool upper = false;  // a letter A to F was seen
        bool lower = false;  // a letter a to f was seen
    };

    static constexpr std::size_t kLength = 36;

    // False, with value untouched, for any other text.
    static bool read(std::string_view id, Value& value) noexcept;
    // The same result without vector instructions, where the machine has
    // none that read faster.
    static bool readPortable(std::string_view id, Value& value) noexcept;
};
