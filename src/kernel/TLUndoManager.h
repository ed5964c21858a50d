#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class ITLUndoCommand;
class TLDocument;

// The undo history of one document: steps of commands, one step per
// transaction. A single-command transaction that changes the same property of
// the same object again joins the previous step.
class TLUndoManager
{
public:
    using Step = std::vector<std::shared_ptr<ITLUndoCommand>>;
    using Callback = std::function<void(ITLUndoCommand*)>;

    explicit TLUndoManager(TLDocument* document);
    TLUndoManager(const TLUndoManager&) = delete;
    TLUndoManager& operator=(const TLUndoManager&) = delete;

    void setOnUndo(Callback callback);
    void setOnRedo(Callback callback);
    void setOnPush(Callback callback);

    // Opening one while another is open abandons the open one.
    void beginTransaction();
    void commitTransaction();
    // Takes ownership; without an open transaction the command is destroyed.
    void push(ITLUndoCommand* command);
    void undo();
    void redo();
    // Drops what the open transaction recorded without undoing it.
    void clearOpenTransaction();

    int32_t getCurrentIndex() const { return m_nCurrent; }
    int32_t getStepCount() const { return static_cast<int32_t>(m_steps.size()); }
    bool hasOpenTransaction() const { return m_pTransaction != nullptr; }
    bool isBusy() const { return m_bBusy; }
    const std::vector<Step>& getSteps() const { return m_steps; }

private:
    bool mergeOrAppend(Step& transaction);

    std::vector<Step> m_steps;
    std::unique_ptr<Step> m_pTransaction;
    int32_t m_nCurrent = -1;
    [[maybe_unused]] TLDocument* m_pDocument;
    bool m_bBusy = false;
    Callback m_onUndo;
    Callback m_onRedo;
    Callback m_onPush;
};
