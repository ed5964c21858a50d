/*
 * Fetches the decoded "preview" entry of a document file and turns its bytes into a picture.
 */
#include "Serialization/TLSerializeContext_Preview.h"

#include "Serialization/TLImage.h"
#include "Serialization/TLSerializeHelpers.h"

#include <exception>
#include <iostream>

std::unique_ptr<TLImage> TLSerializeContext_Preview::LoadDocumentPreview(const std::string& path)
{
    try {
        std::string bytes;
        if (!TLSerializeHelpers::decompressFile(path, bytes, "preview")) {
            return nullptr;
        }
        return TLImage::imageFromBuffer(bytes);
    } catch (const std::exception& e) {
        // Reached when building the picture throws; decompressFile reports its own failures by
        // returning false.
        std::cerr << e.what() << std::endl;
        return nullptr;
    }
}
