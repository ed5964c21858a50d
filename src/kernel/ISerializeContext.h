#pragma once

#include <cstdint>
#include <string>

// Kind of a scope opened with beginWrite; currentKind reports 0 for a scope
// that is neither.
enum TLScopeKind : int
{
    TLScopeKind_Object = 1,
    TLScopeKind_Array = 2,
};

// Scoped key-value writer and reader through which every model class is saved
// and read. Codes are ISerializable::Properties values.
class ISerializeContext
{
public:
    virtual void writeInt(uint32_t code, const int32_t& value) = 0;
    virtual void writeString(uint32_t code, const std::string& value) = 0;
    virtual void writeBool(uint32_t code, const bool& value) = 0;
    virtual void writeFloat(uint32_t code, const float& value) = 0;

    virtual bool readInt(uint32_t code, int32_t& value) = 0;
    virtual bool readString(uint32_t code, std::string& value) = 0;
    virtual bool readBool(uint32_t code, bool& value) = 0;
    virtual bool readFloat(uint32_t code, float& value) = 0;

    virtual void beginWrite(uint32_t code, TLScopeKind kind) = 0;
    virtual void endWrite() = 0;
    virtual bool beginReadElement(const int& index) = 0;
    virtual bool beginRead(uint32_t code) = 0;
    virtual void endRead() = 0;

    virtual int formatVersion() = 0;
    virtual void setFormatVersion(int version) = 0;
    virtual std::string appVersion() = 0;
    virtual int arraySize() = 0;
    virtual TLScopeKind currentKind() = 0;

    // Dates travel as full 64-bit integers; inside the 32-bit range the text
    // is the same as for writeInt.
    virtual void writeInt64(uint32_t code, const int64_t& value) = 0;
    virtual bool readInt64(uint32_t code, int64_t& value) = 0;

protected:
    ~ISerializeContext() = default;
};
