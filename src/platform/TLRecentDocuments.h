#pragma once

#include <cstddef>
#include <string>
#include <vector>

class IUserDefaults;

// The recently opened documents, kept in the user's settings: absolute
// paths, most recent first, each once, at most `capacity` of them.
class TLRecentDocuments {
public:
    static constexpr const char* kSettingKey = "TLRecentDocuments";
    static constexpr std::size_t kDefaultCapacity = 10;

    explicit TLRecentDocuments(IUserDefaults& defaults, std::size_t capacity = kDefaultCapacity);

    // Moves the path to the front; relative and empty paths are ignored.
    void noteNewRecentDocument(const std::string& path);
    std::vector<std::string> recentDocuments() const;
    void clearRecentDocuments();
    std::size_t capacity() const { return m_capacity; }

private:
    IUserDefaults& m_defaults;
    std::size_t m_capacity;
};
