/*
 * Reads and writes a document as JSON through a stack of open scopes, with property codes turned
 * into keys by keyOf. Writing builds m_root, and saveDocument turns the finished tree into text
 * for compress. Reading has two sources: with m_readingDocument set it walks nodes of the
 * read-only m_document through m_nodeScopes, otherwise it walks m_root through m_scopes. Each
 * begin call needs its end call, except a begin-read that returned false, which opened nothing.
 */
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
bool signedToInteger(std::int64_t v, Int& out)
{
    using limits = std::numeric_limits<Int>;
    // Compared in 64 bits before narrowing: for int32, 2147483648 is refused and out keeps its
    // value.
    if (v < static_cast<std::int64_t>(limits::min()) || v > static_cast<std::int64_t>(limits::max())) {
        return false;
    }
    out = static_cast<Int>(v);
    return true;
}

template <typename Int>
bool unsignedToInteger(std::uint64_t v, Int& out)
{
    if (v > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) {
        return false;
    }
    out = static_cast<Int>(v);
    return true;
}

template <typename Int>
bool floatToInteger(double value, Int& out)
{
    // Truncating before the range test lets 2147483647.9 fit an int32 and turns -0.5 into 0.
    const double v = std::trunc(value);
    // -2^(n-1) is exact as a double and 2^(n-1) is the first value past
    // the maximum, which keeps the bounds exact for 64 bits as well.
    const double low = static_cast<double>(std::numeric_limits<Int>::min());
    const double past = -low;
    // Phrased as a negated range so that NaN, which fails every comparison, is refused too.
    if (!(v >= low && v < past)) {
        return false;
    }
    out = static_cast<Int>(v);
    return true;
}

template <typename Int>
bool numberToInteger(const nlohmann::json& value, Int& out)
{
    // is_number_integer is also true for unsigned values, which need their own branch because a
    // large one doesn't fit int64.
    if (value.is_number_integer() && !value.is_number_unsigned()) {
        return signedToInteger(value.get<std::int64_t>(), out);
    }
    if (value.is_number_unsigned()) {
        return unsignedToInteger(value.get<std::uint64_t>(), out);
    }
    if (value.is_number_float()) {
        return floatToInteger(value.get<double>(), out);
    }
    return false;
}

// numberToInteger for a node of the read-only document.
template <typename Int>
bool nodeToInteger(const TLJsonDocument& document, TLJsonDocument::Node node, Int& out)
{
    using Kind = TLJsonDocument::Kind;
    switch (document.kind(node)) {
    case Kind::Integer: return signedToInteger(document.integer(node), out);
    case Kind::Unsigned: return unsignedToInteger(document.unsignedInteger(node), out);
    case Kind::Float: return floatToInteger(document.number(node), out);
    default:
        return false;
    }
}

const std::string& keyOf(uint32_t code)
{
    // Built once, on the first call, with the code as index, so returned references stay valid for
    // the rest of the program.
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> all;
        for (int64_t c = 0; c <= ISerializable::OwnerID; ++c) {
            all.push_back(ISerializable::propName(c));
        }
        return all;
    }();
    static const std::string none;
    // A code beyond OwnerID gets the shared empty key instead of reading past the table.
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
    // Null means no scope is open; member() passes that on, and the value writers then do nothing.
    return m_scopes.empty() ? nullptr : m_scopes.back();
}

nlohmann::json* TLSerializeContext::member(uint32_t code)
{
    // Serves reads as well as writes, so reading a missing code from m_root adds a null member
    // there. The reader then finds null and fails its type test.
    nlohmann::json* scope = current();
    // A null scope is accepted because memberOf makes it an object; arrays and plain values have
    // no members.
    if (scope == nullptr || !(scope->is_null() || scope->is_object())) {
        return nullptr;
    }
    return &memberOf(*scope, code);
}

bool TLSerializeContext::documentMember(uint32_t code, TLJsonDocument::Node& node) const
{
    if (m_nodeScopes.empty()) {
        return false;
    }
    const TLJsonDocument::Node scope = m_nodeScopes.back();
    const TLJsonDocument::Kind kind = m_document.kind(scope);
    if (kind == TLJsonDocument::Kind::Object) {
        // True means only that the scope can have members, so callers must still test the node's
        // kind.
        node = m_document.member(scope, keyOf(code));
        return true;
    }
    // A null scope counts as an object without members, as it does in m_root, but the document
    // isn't changed.
    node = TLJsonDocument::kAbsent;
    return kind == TLJsonDocument::Kind::Null;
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
        // JSON has no infinity or NaN, so null is stored; readFloat refuses a null and leaves its
        // value alone.
        if (std::isfinite(value)) {
            *slot = static_cast<double>(value);
        } else {
            *slot = nullptr;
        }
    }
}

bool TLSerializeContext::readInt(uint32_t code, int32_t& value)
{
    if (m_readingDocument) {
        TLJsonDocument::Node node = TLJsonDocument::kAbsent;
        return documentMember(code, node) && nodeToInteger(m_document, node, value);
    }
    const nlohmann::json* slot = member(code);
    return slot != nullptr && numberToInteger(*slot, value);
}

bool TLSerializeContext::readInt64(uint32_t code, int64_t& value)
{
    if (m_readingDocument) {
        TLJsonDocument::Node node = TLJsonDocument::kAbsent;
        return documentMember(code, node) && nodeToInteger(m_document, node, value);
    }
    const nlohmann::json* slot = member(code);
    return slot != nullptr && numberToInteger(*slot, value);
}

bool TLSerializeContext::readString(uint32_t code, std::string& value)
{
    if (m_readingDocument) {
        TLJsonDocument::Node node = TLJsonDocument::kAbsent;
        if (!documentMember(code, node) || m_document.kind(node) != TLJsonDocument::Kind::String) {
            return false;
        }
        // Copied, so the value outlives the reset() that clears the document.
        value.assign(m_document.string(node));
        return true;
    }
    const nlohmann::json* slot = member(code);
    if (slot == nullptr || !slot->is_string()) {
        return false;
    }
    value = slot->get_ref<const std::string&>();
    return true;
}

bool TLSerializeContext::readBool(uint32_t code, bool& value)
{
    if (m_readingDocument) {
        TLJsonDocument::Node node = TLJsonDocument::kAbsent;
        if (!documentMember(code, node)) {
            return false;
        }
        const TLJsonDocument::Kind kind = m_document.kind(node);
        // Numbers don't count as booleans: a 0 or 1 fails the read.
        if (kind != TLJsonDocument::Kind::True && kind != TLJsonDocument::Kind::False) {
            return false;
        }
        value = kind == TLJsonDocument::Kind::True;
        return true;
    }
    const nlohmann::json* slot = member(code);
    if (slot == nullptr || !slot->is_boolean()) {
        return false;
    }
    value = slot->get<bool>();
    return true;
}

bool TLSerializeContext::readFloat(uint32_t code, float& value)
{
    double wide = 0.0;
    if (m_readingDocument) {
        TLJsonDocument::Node node = TLJsonDocument::kAbsent;
        if (!documentMember(code, node) || !m_document.isNumber(node)) {
            return false;
        }
        wide = m_document.number(node);
    } else {
        const nlohmann::json* slot = member(code);
        // Integers are numbers too, so a 3 written without a fraction reads as 3.0.
        if (slot == nullptr || !slot->is_number()) {
            return false;
        }
        wide = slot->get<double>();
    }
    // IEEE narrowing is defined for every double and rounds to nearest, so
    // the largest float, written with 15 digits, rounds back to itself; only
    // what becomes infinite is refused.
    static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559);
    const float narrow = static_cast<float>(wide);
    // 1e39 becomes infinite and is refused, while 1e-50 rounds to zero and is accepted.
    if (!std::isfinite(narrow)) {
        return false;
    }
    value = narrow;
    return true;
}

void TLSerializeContext::beginWrite(uint32_t code, TLScopeKind kind)
{
    // The open scope decides where the new one goes: to m_root when there is none, to the end of
    // an array, or to the code's member. The code matters only in the last case.
    nlohmann::json* scope = current();
    if (kind == TLScopeKind_Array) {
        if (scope == nullptr) {
            m_root = nlohmann::json::array();
            m_scopes.push_back(&m_root);
        } else if (scope->is_array()) {
            scope->push_back(nlohmann::json::array());
            // The address holds until this scope ends, as long as nothing is appended to the
            // parent array meanwhile.
            m_scopes.push_back(&scope->back());
        } else if (nlohmann::json* slot = member(code)) {
            *slot = nlohmann::json::array();
            m_scopes.push_back(slot);
        } else {
            // A scope with no place in the tree still gets a target, so its writes go nowhere and
            // its endWrite stays paired.
            m_discard = nullptr;
            m_scopes.push_back(&m_discard);
        }
    } else if (kind == TLScopeKind_Object) {
        if (scope == nullptr) {
            // m_root isn't cleared here, unlike in the array branch, so a fresh object depends on
            // an earlier reset().
            m_scopes.push_back(&m_root);
        } else if (scope->is_array()) {
            // An object scope starts as null and becomes an object with its first member, so one
            // without members stays null in the tree.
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
    if (m_readingDocument) {
        // With nothing open, the first call opens the root itself and ignores the index.
        if (m_nodeScopes.empty()) {
            m_nodeScopes.push_back(m_document.root());
            return true;
        }
        const TLJsonDocument::Node scope = m_nodeScopes.back();
        const TLJsonDocument::Kind kind = m_document.kind(scope);
        if (index < 0 || !(kind == TLJsonDocument::Kind::Null || kind == TLJsonDocument::Kind::Array)) {
            return false;
        }
        m_nodeScopes.push_back(m_document.element(scope, static_cast<std::size_t>(index)));
        return true;
    }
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
    // An index past the end grows the array with nulls: index 3 in two elements makes four, and
    // arraySize() counts them afterwards. Bound a loop by a size taken beforehand.
    if (wanted >= elements.size()) {
        elements.resize(wanted + 1);
    }
    // Taken after the resize, which may move the elements.
    m_scopes.push_back(&elements[wanted]);
    return true;
}

bool TLSerializeContext::beginRead(uint32_t code)
{
    if (m_readingDocument) {
        if (m_nodeScopes.empty()) {
            // Only these two codes open the root, and they aren't looked up as keys: the root
            // itself becomes the scope.
            if (code == ISerializable::Document || code == ISerializable::PasteboardType) {
                m_nodeScopes.push_back(m_document.root());
                return true;
            }
            return false;
        }
        TLJsonDocument::Node node = TLJsonDocument::kAbsent;
        if (!documentMember(code, node)) {
            return false;
        }
        m_nodeScopes.push_back(node);
        return true;
    }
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
    // A missing member still opens, as null, so true doesn't prove that it exists; the value reads
    // beneath it fail.
    m_scopes.push_back(&memberOf(*scope, code));
    return true;
}

void TLSerializeContext::endRead()
{
    if (m_readingDocument) {
        if (!m_nodeScopes.empty()) {
            m_nodeScopes.pop_back();
        }
        return;
    }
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
    if (m_readingDocument) {
        if (m_nodeScopes.empty() || m_document.kind(m_nodeScopes.back()) != TLJsonDocument::Kind::Array) {
            return 0;
        }
        const std::uint32_t size = m_document.size(m_nodeScopes.back());
        // The count is unsigned and may exceed what an int holds, so it is capped.
        return size > static_cast<std::uint32_t>(std::numeric_limits<int>::max())
                   ? std::numeric_limits<int>::max()
                   : static_cast<int>(size);
    }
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
    if (m_readingDocument) {
        if (!m_nodeScopes.empty()) {
            const TLJsonDocument::Kind kind = m_document.kind(m_nodeScopes.back());
            if (kind == TLJsonDocument::Kind::Array) {
                return TLScopeKind_Array;
            }
            if (kind == TLJsonDocument::Kind::Object) {
                return TLScopeKind_Object;
            }
        }
        // Returned when no scope is open or the open one is neither array nor object.
        return static_cast<TLScopeKind>(0);
    }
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
    // m_scopes points into m_root, so the two must be cleared together. The format version is left
    // alone, which loadFromText relies on, as it sets the version before reset() runs.
    m_scopes.clear();
    m_root = nullptr;
    m_readingDocument = false;
    m_nodeScopes.clear();
    m_document.clear();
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
    // Also switches reads back to m_root. Text that can't be parsed isn't reported; it leaves a
    // null root in which value reads fail.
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
    // False also covers a document that had nothing to save; saveDocument tells the cases apart.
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
    // Set before serialize, which can ask for it through formatVersion().
    m_formatVersion = 7;
    if (!document->serialize(this)) {
        return TLSaveResult::DataError;
    }
    const std::string text = toJsonText();
    // The user's data is never refused because the picture failed: an empty
    // "preview" reads as no picture everywhere.
    std::string png;
    if (preview == nullptr || !preview->saveToBuffer(png, 150.0f, 150.0f)) {
        // Drops whatever a failed saveToBuffer left behind.
        png.clear();
    }
    const TLSaveResult result = compress(text, png, path, operations);
    // Any other result keeps the document marked as modified, so a later save tries again.
    if (result == TLSaveResult::Saved) {
        document->setModified(false);
    }
    return result;
}

bool TLSerializeContext::loadFromFile(const std::string& path, TLDocument* document)
{
    reset();
    m_formatVersion = 7;
    // Fills m_document only; readDocument checks the root and then switches reads over to it.
    if (document == nullptr || !decompressFile(path, m_document, "metadata")) {
        return false;
    }
    return readDocument(document);
}

bool TLSerializeContext::readFromText(std::string text)
{
    reset();
    std::string error;
    if (!TLJsonParser::parse(text, m_document, error)) {
        return false;
    }
    // From here reads come from m_document, until reset() is called. After a failure they stay on
    // the empty m_root.
    m_readingDocument = true;
    return true;
}

bool TLSerializeContext::loadFromText(std::string text, TLDocument* document)
{
    m_formatVersion = 7;
    if (document == nullptr || !readFromText(std::move(text))) {
        reset();
        return false;
    }
    return readDocument(document);
}

bool TLSerializeContext::readDocument(TLDocument* document)
{
    // Only an object with members can hold a document.
    const TLJsonDocument::Node root = m_document.root();
    if (m_document.kind(root) != TLJsonDocument::Kind::Object || m_document.size(root) == 0) {
        reset();
        return false;
    }
    m_readingDocument = true;
    const bool result = document->deserialize(this);
    // Runs after deserialize, and also when it failed, so changes made by loading don't count as
    // edits.
    document->setModified(false);
    // Drops the parsed text and nodes, so nothing may keep a node past this point.
    reset();
    return result;
}
