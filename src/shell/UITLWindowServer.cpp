/*
 * Keeps the open windows in two structures: a list that owns the controllers in order of
 * registration, and a map from key to controller that owns nothing. Registering updates both.
 * Removing takes the controller out of both but parks it in a third list until flush() runs, so a
 * controller can ask for its own removal while one of its methods is still on the stack.
 */
#include "shell/UITLWindowServer.h"

#include <algorithm>
#include <cstdio>

#include <QCoreApplication>
#include <QObject>
#include <QTimer>

#include "shell/UITLWindowController.h"

UITLWindowServer::UITLWindowServer() : m_context(std::make_unique<QObject>())
{
}

UITLWindowServer::~UITLWindowServer()
{
    clear();
}

void UITLWindowServer::clear()
{
    // Windows go before the index, which they may still consult while they go.
    m_lifetime.end();
    // Moving the list out first means a controller that calls back from its destructor finds
    // m_live empty, not a vector halfway through being cleared.
    auto live = std::move(m_live);
    live.clear();
    m_windows.clear();
    flush();
}

UITLWindowServer& UITLWindowServer::sharedInstance()
{
    static UITLWindowServer instance;
    return instance;
}

std::string UITLWindowServer::untitledKey(const UITLWindowController* controller)
{
    char text[32];
    std::snprintf(text, sizeof text, "%p", static_cast<const void*>(controller));
    return text;
}

void UITLWindowServer::dropKeys(const UITLWindowController* controller)
{
    for (auto it = m_windows.begin(); it != m_windows.end();) {
        if (it->second == controller)
            it = m_windows.erase(it);
        else
            ++it;
    }
}

void UITLWindowServer::registerWindow(UITLWindowController* controller, const std::optional<std::string>& path)
{
    if (!controller)
        return;
    // A controller registers again when its path changes; wrapping the same pointer in a second
    // unique_ptr would delete it twice.
    const bool live = std::any_of(m_live.begin(), m_live.end(), [&](const auto& c) { return c.get() == controller; });
    if (!live)
        m_live.emplace_back(controller);
    // Old keys go first, so a window moving from "/a" to "/b" is found only under "/b".
    dropKeys(controller);
    m_windows[path ? *path : untitledKey(controller)] = controller;
}

std::int32_t UITLWindowServer::removeWindow(UITLWindowController* controller)
{
    dropKeys(controller);
    const auto it = std::find_if(m_live.begin(), m_live.end(), [&](const auto& c) { return c.get() == controller; });
    if (it != m_live.end()) {
        m_dying.push_back(std::move(*it));
        m_live.erase(it);
        // A zero timer fires once control is back in the event loop, and destroying m_context
        // cancels it. Without an application, the controller waits for flush() or clear().
        if (QCoreApplication::instance())
            QTimer::singleShot(0, m_context.get(), [this] { flush(); });
    }
    return static_cast<std::int32_t>(m_live.size());
}

bool UITLWindowServer::leftOnlyThisWindow(const UITLWindowController* controller) const
{
    // A window closed a moment ago waits for its delayed removal; it no longer counts.
    return std::all_of(m_live.begin(), m_live.end(),
                       [&](const auto& c) { return c.get() == controller || c->isClosing(); });
}

UITLWindowController* UITLWindowServer::windowForDocument(const std::string& path) const
{
    const auto it = m_windows.find(path);
    return it == m_windows.end() ? nullptr : it->second;
}

std::vector<UITLWindowController*> UITLWindowServer::windows() const
{
    std::vector<UITLWindowController*> list;
    list.reserve(m_live.size());
    for (const auto& c : m_live)
        list.push_back(c.get());
    return list;
}

void UITLWindowServer::flush()
{
    auto dying = std::move(m_dying);
    dying.clear();
}
