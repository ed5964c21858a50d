#pragma once

#include <optional>
#include <string>
#include <vector>

// The manifest installed beside a generator module: which file holds the
// module, which exported function makes instances of the generator type, and
// the document types it claims.
class TLGeneratorManifest {
public:
    struct DocumentType {
        std::string mimeType;
        std::vector<std::string> extensions;
    };

    // Reads the manifest at path; nothing when it is unreadable, malformed or
    // names no factory for the generator type.
    static std::optional<TLGeneratorManifest> load(const std::string& path);

    // The module file, next to the manifest.
    const std::string& modulePath() const { return m_modulePath; }
    // The exported factory function that makes the generator type.
    const std::string& factoryFunction() const { return m_factoryFunction; }
    const std::vector<DocumentType>& documentTypes() const { return m_documentTypes; }
    bool concurrent() const { return m_concurrent; }

    // The MIME type claimed for path's extension, or empty.
    std::string mimeTypeForPath(const std::string& path) const;

private:
    std::string m_modulePath;
    std::string m_factoryFunction;
    std::vector<DocumentType> m_documentTypes;
    bool m_concurrent = false;
};
