#pragma once

#include <cstdint>

// Now, as seconds since 1970-01-01 00:00:00 UTC.
class IClock {
public:
    virtual ~IClock() = default;
    virtual std::int64_t now() const = 0;
};
