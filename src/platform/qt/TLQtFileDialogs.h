/*
 * Implements the open panel with a completion and the save panel with a direct result, where
 * nullopt means cancelled; both share one static filter builder.
 */
#pragma once

#include "platform/IFileDialogs.h"

#include <QStringList>

// Open and save panels as file dialogs.
class TLQtFileDialogs : public IFileDialogs {
public:
    void beginOpenPanel(TLWindowRef parent, const TLOpenPanelOptions& options, OpenCompletion completion) override;
    std::optional<std::string> runSavePanel(TLWindowRef parent, const TLSavePanelOptions& options) override;

    static QStringList nameFilters(const std::vector<std::string>& types, const std::string& description,
                                   bool allowsOther);
};
