#pragma once

#include <memory>

// Owned by an object that has deferred work scheduled for it: work handed
// to a scheduler with this lifetime is dropped unrun once the object (and
// with it the lifetime) is gone. Copies are new lifetimes of their own.
class TLLifetime {
public:
    TLLifetime() : m_alive(std::make_shared<char>(0)) {}
    TLLifetime(const TLLifetime&) : TLLifetime() {}
    TLLifetime& operator=(const TLLifetime&) { return *this; }

    std::weak_ptr<void> watch() const { return m_alive; }
    // Ends the lifetime early: pending work for it will not run.
    void end() { m_alive = std::make_shared<char>(0); }

private:
    std::shared_ptr<char> m_alive;
};
