/*
 * Turns the calls of a serializer into edits and lookups on a nlohmann::json tree held in root. A
 * stack of pointers marks the open scopes, and a value goes to or comes from the node on top,
 * under the name that ISerializable::propName gives its code. The first object scope written, or
 * the first scope read, is root itself, so a scope must be open before a value can pass. Begin and
 * end calls have to pair up, except that a begin for reading that returns false has opened
 * nothing.
 */
#pragma once

// An in-memory context over a JSON tree with the scope rules of the file form,
// so the model's readers and writers can be checked without the file code.

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "kernel/ISerializable.h"
#include "kernel/ISerializeContext.h"

class FakeContext final : public ISerializeContext
{
public:
    nlohmann::json root;
    int version = 7;

    // Back to the root for reading what was written.
    void rewind() { m_scopes.clear(); }
    // Back to zero once every begin has met its end, which lets a test notice a scope left open.
    size_t depth() const { return m_scopes.size(); }

    void writeInt(uint32_t code, const int32_t& value) override { member(code) = int64_t{value}; }
    void writeInt64(uint32_t code, const int64_t& value) override { member(code) = value; }
    void writeString(uint32_t code, const std::string& value) override { member(code) = value; }
    void writeBool(uint32_t code, const bool& value) override { member(code) = value; }
    // JSON has no infinity or NaN, so these are stored as null; readFloat then returns false and
    // leaves the caller's value alone.
    void writeFloat(uint32_t code, const float& value) override
    {
        if (std::isfinite(value))
            member(code) = static_cast<double>(value);
        else
            member(code) = nullptr;
    }

    bool readInt(uint32_t code, int32_t& value) override
    {
        int64_t v = 0;
        if (!readInt64(code, v))
            return false;
        value = static_cast<int32_t>(v);
        return true;
    }
    // Takes floating numbers too, cut toward zero, so 2.9 gives 2. On false the value is untouched
    // and the caller's default stands.
    bool readInt64(uint32_t code, int64_t& value) override
    {
        nlohmann::json* v = lookup(code);
        if (!v || !v->is_number())
            return false;
        value = v->is_number_float() ? static_cast<int64_t>(v->get<double>()) : v->get<int64_t>();
        return true;
    }
    bool readString(uint32_t code, std::string& value) override
    {
        nlohmann::json* v = lookup(code);
        if (!v || !v->is_string())
            return false;
        value = v->get<std::string>();
        return true;
    }
    bool readBool(uint32_t code, bool& value) override
    {
        nlohmann::json* v = lookup(code);
        if (!v || !v->is_boolean())
            return false;
        value = v->get<bool>();
        return true;
    }
    bool readFloat(uint32_t code, float& value) override
    {
        nlohmann::json* v = lookup(code);
        if (!v || !v->is_number())
            return false;
        value = static_cast<float>(v->get<double>());
        return true;
    }

    // An array cannot be the first scope, since only the object branch copes with an empty stack.
    void beginWrite(uint32_t code, TLScopeKind kind) override
    {
        if (kind == TLScopeKind_Array)
        {
            nlohmann::json& cur = current();
            if (cur.is_array())
            {
                // Growing this array may move its elements, but it is the top scope, so no pointer
                // to one of them is on the stack.
                cur.push_back(nlohmann::json::array());
                m_scopes.push_back(&cur.back());
            }
            else
            {
                nlohmann::json& m = member(code);
                m = nlohmann::json::array();
                m_scopes.push_back(&m);
            }
        }
        else if (kind == TLScopeKind_Object)
        {
            if (m_scopes.empty())
            {
                m_scopes.push_back(&root);
                return;
            }
            nlohmann::json& cur = current();
            if (cur.is_array())
            {
                // Stays null until the first member is written, so an object without members is
                // left as null and not as {}.
                cur.push_back(nullptr);
                m_scopes.push_back(&cur.back());
            }
            else
            {
                nlohmann::json& m = member(code);
                m = nullptr;
                m_scopes.push_back(&m);
            }
        }
    }
    void endWrite() override { m_scopes.pop_back(); }

    bool beginReadElement(const int& index) override
    {
        if (m_scopes.empty())
        {
            m_scopes.push_back(&root);
            return true;
        }
        nlohmann::json& cur = current();
        if (cur.is_null())
            cur = nlohmann::json::array();
        if (!cur.is_array() || index < 0)
            return false;
        // An index past the end grows the array with nulls and still succeeds: index 2 on an empty
        // array leaves three elements. The bound for a reading loop is arraySize(), not a false
        // result from here.
        while (cur.size() <= static_cast<size_t>(index))
            cur.push_back(nullptr);
        m_scopes.push_back(&cur[static_cast<size_t>(index)]);
        return true;
    }
    bool beginRead(uint32_t code) override
    {
        if (m_scopes.empty())
        {
            m_scopes.push_back(&root);
            return true;
        }
        nlohmann::json& cur = current();
        if (cur.is_null())
            cur = nlohmann::json::object();
        if (!cur.is_object())
            return false;
        // A missing name is added as null and opened, so true does not mean that the name was
        // there.
        m_scopes.push_back(&cur[ISerializable::propName(code)]);
        return true;
    }
    void endRead() override { m_scopes.pop_back(); }

    int formatVersion() override { return version; }
    void setFormatVersion(int v) override { version = v; }
    std::string appVersion() override { return "test"; }
    int arraySize() override
    {
        return current().is_array() ? static_cast<int>(current().size()) : 0;
    }
    TLScopeKind currentKind() override
    {
        if (current().is_array())
            return TLScopeKind_Array;
        if (current().is_object())
            return TLScopeKind_Object;
        // Reached for a null node, which has not yet become either kind, and for a plain value.
        return static_cast<TLScopeKind>(0);
    }

private:
    nlohmann::json& current() { return *m_scopes.back(); }
    nlohmann::json& member(uint32_t code)
    {
        nlohmann::json& cur = current();
        if (cur.is_null())
            cur = nlohmann::json::object();
        return cur[ISerializable::propName(code)];
    }
    // Null means that the open node is not an object. A missing name gives a pointer to a new null
    // instead, which the type checks in the readers turn down.
    nlohmann::json* lookup(uint32_t code)
    {
        nlohmann::json& cur = current();
        if (cur.is_null())
            cur = nlohmann::json::object();
        if (!cur.is_object())
            return nullptr;
        return &cur[ISerializable::propName(code)];
    }

    // Outermost first. They point into root, so root must not be replaced while a scope is open.
    std::vector<nlohmann::json*> m_scopes;
};
