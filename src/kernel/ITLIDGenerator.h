#pragma once

#include <string>

// Hands out the identifiers of projects, items and backlog entries.
class ITLIDGenerator
{
public:
    virtual ~ITLIDGenerator() = default;
    virtual std::string generateID() = 0;
};

// The program-wide generator; never null, lives for the whole process.
ITLIDGenerator* getIDGenerator();
