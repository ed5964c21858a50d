/*
 * Lets a test play the user's part in file panels. Beginning an open panel stores its completion,
 * which finishOpenPanel() runs later, while a save panel returns the preset answer at once.
 */
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "platform/IFileDialogs.h"

// Open panels stay open until the test finishes them; save panels answer
// what the test queued.
class TLFakeFileDialogs : public IFileDialogs {
public:
    void beginOpenPanel(TLWindowRef, const TLOpenPanelOptions& options, OpenCompletion completion) override
    {
        ++m_openPanelsBegun;
        m_lastOpenOptions = options;
        m_pending = std::move(completion);
    }
    std::optional<std::string> runSavePanel(TLWindowRef, const TLSavePanelOptions& options) override
    {
        m_lastSaveOptions = options;
        // The answer is not used up: later save panels get it too until setSaveAnswer() changes
        // it. Unset, it is nullopt.
        return m_saveAnswer;
    }

    bool openPanelRunning() const { return static_cast<bool>(m_pending); }
    // Ends the running open panel with these files (none: cancelled).
    void finishOpenPanel(const std::vector<std::string>& paths)
    {
        // Taken out before the call, so the completion can begin another panel whose own
        // completion then stays pending.
        auto completion = std::move(m_pending);
        m_pending = nullptr;
        if (completion)
            completion(paths);
    }
    void setSaveAnswer(std::optional<std::string> answer) { m_saveAnswer = std::move(answer); }
    int openPanelsBegun() const { return m_openPanelsBegun; }
    const TLOpenPanelOptions& lastOpenOptions() const { return m_lastOpenOptions; }
    const TLSavePanelOptions& lastSaveOptions() const { return m_lastSaveOptions; }

private:
    OpenCompletion m_pending;
    std::optional<std::string> m_saveAnswer;
    int m_openPanelsBegun = 0;
    TLOpenPanelOptions m_lastOpenOptions;
    TLSavePanelOptions m_lastSaveOptions;
};
