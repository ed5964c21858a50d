#pragma once

#include "Serialization/TLJsonDocument.h"
#include "Serialization/TLSerializeHelpers.h"
#include "kernel/ISerializeContext.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

class TLDocument;
class TLImage;

// The serialize context over one JSON tree, and the document file's save and
// open. Missing members are entered as null, so a reader that walks into
// something absent keeps going and only its reads fail; a failed read never
// touches its target. A file is read from a compact read-only document
// instead of the tree; reads behave the same on both.
class TLSerializeContext : public TLSerializeHelpers, public ISerializeContext
{
public:
    TLSerializeContext();
    virtual ~TLSerializeContext();

    TLSerializeContext(const TLSerializeContext&) = delete;
    TLSerializeContext& operator=(const TLSerializeContext&) = delete;

    void writeInt(uint32_t code, const int32_t& value) override;
    void writeString(uint32_t code, const std::string& value) override;
    void writeBool(uint32_t code, const bool& value) override;
    void writeFloat(uint32_t code, const float& value) override;
    void writeInt64(uint32_t code, const int64_t& value) override;

    bool readInt(uint32_t code, int32_t& value) override;
    bool readString(uint32_t code, std::string& value) override;
    bool readBool(uint32_t code, bool& value) override;
    bool readFloat(uint32_t code, float& value) override;
    bool readInt64(uint32_t code, int64_t& value) override;

    void beginWrite(uint32_t code, TLScopeKind kind) override;
    void endWrite() override;
    bool beginReadElement(const int& index) override;
    bool beginRead(uint32_t code) override;
    void endRead() override;

    int formatVersion() override;
    void setFormatVersion(int version) override;
    std::string appVersion() override;
    int arraySize() override;
    TLScopeKind currentKind() override;

    // Writes the document and its picture into a tvd file. An unmodified
    // document is written only with force. A missing picture gives an empty
    // "preview" entry rather than a refused save.
    bool saveToFile(const std::string& path, TLDocument* document, TLImage* preview, bool force);
    // The same with the way it ended: the window's alert tells a temporary
    // file that could not be made from a data error.
    TLSaveResult saveDocument(const std::string& path, TLDocument* document, TLImage* preview, bool force,
                              TLFileOperations& operations = TLFileOperations::system());
    // Reads a tvd file into a fresh document; false when the file, its
    // "metadata" or the document in it cannot be read.
    bool loadFromFile(const std::string& path, TLDocument* document);

    // Reads from now until reset come from the compact read-only document
    // of the text (as a file's are), not from the tree; false, and nothing
    // to read, when it is not JSON.
    bool readFromText(std::string text);
    // The same for a text with the model in it: the document read from it.
    bool loadFromText(std::string text, TLDocument* document);

    // The pasteboard line: Base64 of the compact JSON text.
    void saveToString(std::string& output);
    // Text that is not Base64 of JSON leaves the root null.
    void loadFromString(const std::string& input);

    // The canonical compact text of the root.
    std::string toJsonText() const;
    const nlohmann::json& root() const { return m_root; }
    nlohmann::json& root() { return m_root; }
    // Open scopes; readers and writers leave it as they found it.
    int scopeDepth() const
    {
        return static_cast<int>(m_readingDocument ? m_nodeScopes.size() : m_scopes.size());
    }
    // Null root, no scope open; the format version is kept.
    void reset();

private:
    nlohmann::json* current() const;
    // The member with the code's key in the current scope, inserted as null
    // when missing; null when the current scope cannot hold members.
    nlohmann::json* member(uint32_t code);
    // The same in the read-only document, without inserting: absent members
    // read as its shared null.
    bool documentMember(uint32_t code, TLJsonDocument::Node& node) const;
    // Reads the model from m_document, then drops it.
    bool readDocument(TLDocument* document);

    nlohmann::json m_root;
    std::vector<nlohmann::json*> m_scopes;
    int m_formatVersion = 7;
    // Where writes go that the current scope cannot take, so the stack stays
    // balanced without touching the tree.
    nlohmann::json m_discard;
    // Set while loadFromFile reads the model from m_document.
    bool m_readingDocument = false;
    TLJsonDocument m_document;
    std::vector<TLJsonDocument::Node> m_nodeScopes;
};
