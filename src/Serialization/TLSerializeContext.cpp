#include "Serialization/TLSerializeContext.h"

#include "Serialization/TLCompactJsonWriter.h"
#include "Serialization/base64.h"
#include "Serialization/TLImage.h"
#include "Serialization/TLJsonParser.h"
#include "kernel/ISerializable.h"
#include "kernel/TLDocument.h"

#include <cmath>
#include <limits>

#ifndef TAVREL_APP_VERSION
#error "TAVREL_APP_VERSION must be defined by the build"
#endif

namespace
{

// Integer reads take any number; a fractional one is truncated toward zero.
// Anything outside the target's range fails, so no conversion is undefined.
template <typename Int>
bool numberToInteger(const nlohmann::json& value, Int& out)
{
    using limits = std::numeric_limits<Int>;
    if (value.is_number_integer() && !value.is_number_unsigned()) {
        const auto v = value.get<std::int64_t>();
        if (v < static_cast<std::int64_t>(limits::min()) ||
            v > static_cast<std::int64_t>(limits::max())) {
            return false;
        }
        out = static_cast<Int>(v);
        return true;
    }
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(limits::max())) {
            return false;
        }
        out = static_cast<Int>(v);
        return true;
    }
    if (value.is_number_float()) {
        const double v = std::trunc(value.get<double>());
        // -2^(n-1) is exact as a double and 2^(n-1) is the first value past
        // the maximum, which keeps the bounds exact for 64 bits as well.
        const double low = static_cast<double>(limits::min());
        const double past = -low;
        if (!(v >= low && v < past)) {
            return false;
        }
        out = static_cast<Int>(v);
        return true;
    }
    return false;
}

const std::string& keyOf(uint32_t code)
{
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> all;
        for (int64_t c = 0; c <= ISerializable::OwnerID; ++c) {
            all.push_back(ISerializable::propName(c));
        }
        return all;
    }();
    static const std::string none;
    return code < keys.size() ? keys[code] : none;
}

// The member with the code's key, inserted as null when missing; a null scope
// becomes an object. Looks up before inserting, so that a present member
// costs no allocation.
nlohmann::json& memberOf(nlohmann::json& scope, uint32_t code)
{
    if (scope.is_null()) {
        scope = nlohmann::json::object();
    }
    auto& members = scope.get_ref<nlohmann::json::object_t&>();
    const std::string& key = keyOf(code);
    auto found = members.find(key);
    if (found == members.end()) {
        found = members.emplace(key, nullptr).first;
    }
    return found->second;
}

}  // namespace

TLSerializeContext::TLSerializeContext() = default;

TLSerializeContext::~TLSerializeContext() = default;

nlohmann::json* TLSerializeContext::current() const
{
    return m_scopes.empty() ? nullptr : m_scopes.back();
}

nlohmann::json* TLSerializeContext::member(uint32_t code)
{
    nlohmann::json* scope = current();
    if (scope == nullptr || !(scope->is_null() || scope->is_object())) {
        return nullptr;
    }
    return &memberOf(*scope, code);
}

void TLSerializeContext::writeInt(uint32_t code, const int32_t& value)
{
    if (nlohmann::json* slot = member(code)) {
        *slot = static_cast<std::int64_t>(value);
    }
}

void TLSerializeContext::writeInt64(uint32_t code, const int64_t& value)
{
    if (nlohmann::json* slot = member(code)) {
        *slot = value;
    }
}

void TLSerializeContext::writeString(uint32_t code, const std::string& value)
{
    if (nlohmann::json* slot = member(code)) {
        *slot = value;
    }
}

void TLSerializeContext::writeBool(uint32_t code, const bool& value)
{
    if (nlohmann::json* slot = member(code)) {
        *slot = value;
    }
}

void TLSerializeContext::writeFloat(uint32_t code, const float& value)
{
    if (nlohmann::json* slot = member(code)) {
        if (std::isfinite(value)) {
            *slot = static_cast<double>(value);
        } else {
            *slot = nullptr;
        }
    }
}

bool TLSerializeContext::readInt(uint32_t code, int32_t& value)
{
    const nlohmann::json* slot = member(code);
    return slot != nullptr && numberToInteger(*slot, value);
}

bool TLSerializeContext::readInt64(uint32_t code, int64_t& value)
{
    const nlohmann::json* slot = member(code);
    return slot != nullptr && numberToInteger(*slot, value);
}

bool TLSerializeContext::readString(uint32_t code, std::string& value)
{
    const nlohmann::json* slot = member(code);
    if (slot == nullptr || !slot->is_string()) {
        return false;
    }
    value = slot->get_ref<const std::string&>();
    return true;
}

bool TLSerializeContext::readBool(uint32_t code, bool& value)
{
    const nlohmann::json* slot = member(code);
    if (slot == nullptr || !slot->is_boolean()) {
        return false;
    }
    value = slot->get<bool>();
    return true;
}

bool TLSerializeContext::readFloat(uint32_t code, float& value)
{
    const nlohmann::json* slot = member(code);
    if (slot == nullptr || !slot->is_number()) {
        return false;
    }
    // IEEE narrowing is defined for every double and rounds to nearest, so
    // the largest float, written with 15 digits, rounds back to itself; only
    // what becomes infinite is refused.
    static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559);
    const float narrow = static_cast<float>(slot->get<double>());
    if (!std::isfinite(narrow)) {
        return false;
    }
    value = narrow;
    return true;
}

void TLSerializeContext::beginWrite(uint32_t code, TLScopeKind kind)
{
    nlohmann::json* scope = current();
    if (kind == TLScopeKind_Array) {
        if (scope == nullptr) {
            m_root = nlohmann::json::array();
            m_scopes.push_back(&m_root);
        } else if (scope->is_array()) {
            scope->push_back(nlohmann::json::array());
            m_scopes.push_back(&scope->back());
        } else if (nlohmann::json* slot = member(code)) {
            *slot = nlohmann::json::array();
            m_scopes.push_back(slot);
        } else {
            m_discard = nullptr;
            m_scopes.push_back(&m_discard);
        }
    } else if (kind == TLScopeKind_Object) {
        if (scope == nullptr) {
            m_scopes.push_back(&m_root);
        } else if (scope->is_array()) {
            scope->push_back(nullptr);
            m_scopes.push_back(&scope->back());
        } else if (nlohmann::json* slot = member(code)) {
            *slot = nullptr;
            m_scopes.push_back(slot);
        } else {
            m_discard = nullptr;
            m_scopes.push_back(&m_discard);
        }
    }
}

void TLSerializeContext::endWrite()
{
    if (!m_scopes.empty()) {
        m_scopes.pop_back();
    }
}

bool TLSerializeContext::beginReadElement(const int& index)
{
    nlohmann::json* scope = current();
    if (scope == nullptr) {
        m_scopes.push_back(&m_root);
        return true;
    }
    if (index < 0 || !(scope->is_null() || scope->is_array())) {
        return false;
    }
    if (scope->is_null()) {
        *scope = nlohmann::json::array();
    }
    auto& elements = scope->get_ref<nlohmann::json::array_t&>();
    const auto wanted = static_cast<size_t>(index);
    if (wanted >= elements.size()) {
        elements.resize(wanted + 1);
    }
    m_scopes.push_back(&elements[wanted]);
    return true;
}

bool TLSerializeContext::beginRead(uint32_t code)
{
    nlohmann::json* scope = current();
    if (scope == nullptr) {
        if (code == ISerializable::Document || code == ISerializable::PasteboardType) {
            m_scopes.push_back(&m_root);
            return true;
        }
        return false;
    }
    if (!(scope->is_null() || scope->is_object())) {
        return false;
    }
    m_scopes.push_back(&memberOf(*scope, code));
    return true;
}

void TLSerializeContext::endRead()
{
    if (!m_scopes.empty()) {
        m_scopes.pop_back();
    }
}

int TLSerializeContext::formatVersion()
{
    return m_formatVersion;
}

void TLSerializeContext::setFormatVersion(int version)
{
    m_formatVersion = version;
}

std::string TLSerializeContext::appVersion()
{
    return TAVREL_APP_VERSION;
}

int TLSerializeContext::arraySize()
{
    const nlohmann::json* scope = current();
    if (scope == nullptr || !scope->is_array()) {
        return 0;
    }
    const size_t size = scope->size();
    return size > static_cast<size_t>(std::numeric_limits<int>::max())
               ? std::numeric_limits<int>::max()
               : static_cast<int>(size);
}

TLScopeKind TLSerializeContext::currentKind()
{
    const nlohmann::json* scope = current();
    if (scope != nullptr) {
        if (scope->is_array()) {
            return TLScopeKind_Array;
        }
        if (scope->is_object()) {
            return TLScopeKind_Object;
        }
    }
    return static_cast<TLScopeKind>(0);
}

void TLSerializeContext::reset()
{
    m_scopes.clear();
    m_root = nullptr;
}

std::string TLSerializeContext::toJsonText() const
{
    return TLCompactJsonWriter::write(m_root);
}

void TLSerializeContext::saveToString(std::string& output)
{
    const std::string text = toJsonText();
    output = base64_encode(reinterpret_cast<const unsigned char*>(text.data()),
                           static_cast<std::uint32_t>(text.size()));
}

void TLSerializeContext::loadFromString(const std::string& input)
{
    reset();
    std::string text = base64_decode(input);
    std::string error;
    if (!TLJsonParser::parse(text, m_root, error)) {
        m_root = nullptr;
    }
}

bool TLSerializeContext::saveToFile(const std::string& path, TLDocument* document,
                                    TLImage* preview, bool force)
{
    return saveDocument(path, document, preview, force) == TLSaveResult::Saved;
}

TLSaveResult TLSerializeContext::saveDocument(const std::string& path, TLDocument* document, TLImage* preview,
                                              bool force, TLFileOperations& operations)
{
    if (document == nullptr) {
        return TLSaveResult::DataError;
    }
    if (!document->isModified() && !force) {
        return TLSaveResult::NotModified;
    }
    reset();
    m_formatVersion = 7;
    if (!document->serialize(this)) {
        return TLSaveResult::DataError;
    }
    const std::string text = toJsonText();
    // The user's data is never refused because the picture failed: an empty
    // "preview" reads as no picture everywhere.
    std::string png;
    if (preview == nullptr || !preview->saveToBuffer(png, 150.0f, 150.0f)) {
        png.clear();
    }
    const TLSaveResult result = compress(text, png, path, operations);
    if (result == TLSaveResult::Saved) {
        document->setModified(false);
    }
    return result;
}

bool TLSerializeContext::loadFromFile(const std::string& path, TLDocument* document)
{
    reset();
    m_formatVersion = 7;
    if (document == nullptr || !decompressFile(path, m_root, "metadata")) {
        return false;
    }
    // Only an object with members can hold a document.
    if (!m_root.is_object() || m_root.empty()) {
        return false;
    }
    const bool result = document->deserialize(this);
    document->setModified(false);
    m_scopes.clear();
    return result;
}
