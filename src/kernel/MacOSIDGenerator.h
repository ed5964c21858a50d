#pragma once

#include "kernel/ITLIDGenerator.h"

// Random UUIDs in the 36-character upper-case form 8-4-4-4-12; the empty
// string when the system's random source fails.
class MacOSIDGenerator : public ITLIDGenerator
{
public:
    std::string generateID() override;
};
