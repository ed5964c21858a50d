/*
 * Ties an observer's registration to the life of a movable token, which holds the observer's id
 * and a weak link to the centre's state.
 */
#include "platform/TLObserverToken.h"

#include "platform/TLNotificationCenterState.h"

TLObserverToken::TLObserverToken(std::weak_ptr<TLNotificationCenterState> centre, std::uint64_t id)
    : m_centre(std::move(centre)), m_id(id)
{
}

TLObserverToken::TLObserverToken(TLObserverToken&& other) noexcept
    : m_centre(std::move(other.m_centre)), m_id(other.m_id)
{
    other.m_id = 0;
}

TLObserverToken& TLObserverToken::operator=(TLObserverToken&& other) noexcept
{
    if (this != &other) {
        // Removes the observer held so far; otherwise its id would be lost and it would stay
        // registered.
        reset();
        m_centre = std::move(other.m_centre);
        m_id = other.m_id;
        other.m_id = 0;
    }
    return *this;
}

TLObserverToken::~TLObserverToken()
{
    reset();
}

void TLObserverToken::reset()
{
    if (m_id != 0) {
        if (auto centre = m_centre.lock())
            centre->remove(m_id);
    }
    m_id = 0;
    m_centre.reset();
}
