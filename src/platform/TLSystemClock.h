/*
 * A system clock behind the IClock interface, with one shared instance.
 */
#pragma once

#include "platform/IClock.h"

class TLSystemClock : public IClock {
public:
    std::int64_t now() const override;
    static TLSystemClock& shared();
};
