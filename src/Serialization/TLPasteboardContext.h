#pragma once

#include "Serialization/TLSerializeContext.h"

#include <map>
#include <string>

// Reads pasted items and projects: every "ID" read gets a fresh identifier,
// and every reference to a pasted identifier is rewritten to its new one, so
// a paste never creates a second object with an existing identifier.
class TLPasteboardContext : public TLSerializeContext
{
public:
    TLPasteboardContext();
    ~TLPasteboardContext() override;

    bool readInt(uint32_t code, int32_t& value) override;
    bool readString(uint32_t code, std::string& value) override;
    bool readBool(uint32_t code, bool& value) override;
    bool readFloat(uint32_t code, float& value) override;

    // Old identifier to new; the first mapping of an old identifier wins.
    const std::map<std::string, std::string>& identifierMap() const { return m_idMap; }

private:
    std::map<std::string, std::string> m_idMap;
};
