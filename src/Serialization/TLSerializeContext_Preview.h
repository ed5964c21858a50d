#pragma once

#include <memory>
#include <string>

class TLImage;

// The picture stored in a document file.
class TLSerializeContext_Preview
{
public:
    // Null, never an exception, when the file, its "preview" entry, the
    // Base64 text or the picture cannot be read.
    static std::unique_ptr<TLImage> LoadDocumentPreview(const std::string& path);
};
