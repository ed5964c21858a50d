/*
 * Gives pasted objects new identifiers while they are read. readString does the work: an
 * identifier is replaced by a generated one and recorded, and a reference is translated through
 * that record. The other reads pass straight through. An object's ID must be read before
 * references to it, or the lookup fails.
 */
#include "Serialization/TLPasteboardContext.h"

#include "kernel/ISerializable.h"
#include "kernel/ITLIDGenerator.h"

TLPasteboardContext::TLPasteboardContext() = default;

TLPasteboardContext::~TLPasteboardContext() = default;

bool TLPasteboardContext::readInt(uint32_t code, int32_t& value)
{
    return TLSerializeContext::readInt(code, value);
}

bool TLPasteboardContext::readBool(uint32_t code, bool& value)
{
    return TLSerializeContext::readBool(code, value);
}

bool TLPasteboardContext::readFloat(uint32_t code, float& value)
{
    return TLSerializeContext::readFloat(code, value);
}

bool TLPasteboardContext::readString(uint32_t code, std::string& value)
{
    const bool result = TLSerializeContext::readString(code, value);
    switch (code) {
    case ISerializable::ID: {
        // Also on a failed read: the object's own fresh identifier is then
        // the old one, and it is renamed like any other.
        std::string fresh = getIDGenerator()->generateID();
        // emplace keeps an existing entry, so a duplicate gets its own new identifier while
        // references follow the first.
        m_idMap.emplace(value, fresh);
        value = std::move(fresh);
        return result;
    }
    case ISerializable::ConnectionFrom:
    case ISerializable::ConnectionTo:
    case ISerializable::OwnerID: {
        const auto found = m_idMap.find(value);
        if (found == m_idMap.end()) {
            return false;
        }
        value = found->second;
        return result;
    }
    default:
        return result;
    }
}
