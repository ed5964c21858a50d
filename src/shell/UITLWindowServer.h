#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/TLLifetime.h"

class QObject;

class UITLWindowController;

// Every open document window: the index from a document's path (or, for
// an untitled window, the "%p" text of its controller) to its controller,
// beside the list of live controllers, which the registry owns. A
// controller whose path another window took over stays live and listed
// until it is removed.
class UITLWindowServer {
public:
    UITLWindowServer();
    ~UITLWindowServer();
    UITLWindowServer(const UITLWindowServer&) = delete;
    UITLWindowServer& operator=(const UITLWindowServer&) = delete;

    static UITLWindowServer& sharedInstance();

    // Takes ownership of a controller not yet registered; drops the
    // controller's earlier key and indexes it under the path, or under its
    // "%p" text without one. A different controller under that key loses the key.
    void registerWindow(UITLWindowController* controller, const std::optional<std::string>& path);
    // Forgets the controller and destroys it after the current event (or
    // at `flush`); the number of live controllers left.
    std::int32_t removeWindow(UITLWindowController* controller);
    // True when no other live controller exists that is not closing already.
    bool leftOnlyThisWindow(const UITLWindowController* controller) const;
    UITLWindowController* windowForDocument(const std::string& path) const;
    // Every live controller, in the order they were first registered.
    std::vector<UITLWindowController*> windows() const;
    // The index, key to controller.
    const std::map<std::string, UITLWindowController*>& _windows() const { return m_windows; }

    void flush();
    // Destroys every live controller at once, without asking; the end of the run.
    void clear();

    static std::string untitledKey(const UITLWindowController* controller);
    const TLLifetime& lifetime() const { return m_lifetime; }

private:
    void dropKeys(const UITLWindowController* controller);

    std::map<std::string, UITLWindowController*> m_windows;
    std::vector<std::unique_ptr<UITLWindowController>> m_live;
    // Removed controllers, destroyed once the event that removed them is over.
    std::vector<std::unique_ptr<UITLWindowController>> m_dying;
    std::unique_ptr<QObject> m_context;
    TLLifetime m_lifetime;
};
