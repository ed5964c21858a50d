#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TLDocument;

// The bundled templates: small plans of their own, written as template
// files with a real preview picture. Dates start on a fixed day; opening a
// template moves it to start today.
class TLTemplateMaker {
public:
    // 2027-01-04 00:00 UTC, a Monday.
    static constexpr std::int64_t kTemplateStart = 1799020800;

    // The file names (without folder), in the order they are made.
    static std::vector<std::string> templateNames();
    // The document of one template; null for an unknown name.
    static std::unique_ptr<TLDocument> makeDocument(const std::string& name);
    // Writes every template into the folder; false on the first failure.
    static bool writeTemplates(const std::string& folder, std::string& error);
};
