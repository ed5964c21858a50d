#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "platform/IAlerts.h"

// Records every alert; prompts answer from a queue of replies (the escape
// button's reply once the queue is empty, as if the user pressed Escape).
class TLFakeAlerts : public IAlerts {
public:
    struct Shown {
        TLWindowRef parent;
        TLAlert alert;
        bool waited = false;
    };

    void showAlert(TLWindowRef parent, const TLAlert& alert) override { m_shown.push_back({parent, alert, false}); }
    int runPrompt(TLWindowRef parent, const TLAlert& alert) override
    {
        m_shown.push_back({parent, alert, true});
        if (m_onPrompt)
            m_onPrompt(alert);
        // An alert with only its OK button has nothing to choose: it does
        // not take a reply meant for a prompt.
        if (alert.buttons.empty())
            return TLAlertFirstButtonReturn;
        if (!m_replies.empty()) {
            const int reply = m_replies.front();
            m_replies.pop_front();
            return reply;
        }
        const int escape = alert.escapeButton >= 0 ? alert.escapeButton
                                                   : static_cast<int>(alert.buttons.size()) - 1;
        return TLAlertFirstButtonReturn + (escape < 0 ? 0 : escape);
    }

    void queueReply(int reply) { m_replies.push_back(reply); }
    void onPrompt(std::function<void(const TLAlert&)> hook) { m_onPrompt = std::move(hook); }
    const std::vector<Shown>& shown() const { return m_shown; }
    void clear() { m_shown.clear(); }

private:
    std::vector<Shown> m_shown;
    std::deque<int> m_replies;
    std::function<void(const TLAlert&)> m_onPrompt;
};
