#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/TLWindowRef.h"

struct TLOpenPanelOptions {
    std::string prompt;
    // Extensions without the dot.
    std::vector<std::string> allowedFileTypes;
    bool allowsOtherFileTypes = false;
    bool allowsMultipleSelection = false;
    // What the allowed types are called in the panel's type list.
    std::string fileTypesDescription;
};

struct TLSavePanelOptions {
    std::vector<std::string> allowedFileTypes;
    bool allowsOtherFileTypes = false;
    // The proposed file name without its extension; empty for none.
    std::string nameFieldValue;
    std::string fileTypesDescription;
};

// The open and save panels. Every path they give is absolute.
class IFileDialogs {
public:
    using OpenCompletion = std::function<void(const std::vector<std::string>& paths)>;

    virtual ~IFileDialogs() = default;

    // Shows the open panel without blocking; the completion runs once, with
    // no paths when it was cancelled.
    virtual void beginOpenPanel(TLWindowRef parent, const TLOpenPanelOptions& options, OpenCompletion completion) = 0;
    // Runs the save panel until it ends; none when cancelled.
    virtual std::optional<std::string> runSavePanel(TLWindowRef parent, const TLSavePanelOptions& options) = 0;
};
