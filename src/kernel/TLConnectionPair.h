#pragma once

#include <cstddef>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

// (source identifier, destination identifier): the destination depends on
// the source.
struct TLConnectionPair : std::pair<std::string, std::string>
{
    TLConnectionPair(std::string source, std::string destination)
        : std::pair<std::string, std::string>(std::move(source), std::move(destination))
    {
    }
};

// A connection unpacks as the pair it is: auto [source, destination] = c.
template <>
struct std::tuple_size<TLConnectionPair> : std::integral_constant<std::size_t, 2>
{
};
template <std::size_t I>
struct std::tuple_element<I, TLConnectionPair>
{
    using type = std::string;
};
