/*
 * Keeps recently used text layouts so that an equal request gets the same shared object back. A
 * hash index finds entries in a list ordered by last use, whose tail is dropped once the list
 * exceeds its capacity. The state has no lock: lookups happen only on the application object's
 * thread, and calls from other threads build a layout of their own.
 */
#include "platform/qt/TLQtTextLayoutCache.h"

#include <cmath>
#include <list>
#include <unordered_map>

#include <QCoreApplication>
#include <QThread>

#include "platform/qt/TLQtTextLayout.h"

namespace {

constexpr std::size_t kCapacity = 4096;

// What a layout depends on: not the colour, which is the painter's.
struct Key {
    std::u16string text;
    std::string font;
    double pointSize = 0.0;
    TLTextAlignment alignment = TLTextAlignment::Left;
    TLLineBreak lineBreak = TLLineBreak::WordWrap;
    double maxLineHeight = 0.0;
    double width = 0.0;

    friend bool operator==(const Key&, const Key&) = default;
};

struct KeyHash {
    std::size_t operator()(const Key& k) const
    {
        std::size_t h = std::hash<std::u16string>()(k.text);
        auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
        mix(std::hash<std::string>()(k.font));
        mix(std::hash<double>()(k.pointSize));
        // A clash between two pairs here would only cost speed, since equality still compares both
        // fields.
        mix(static_cast<std::size_t>(k.alignment) * 4 + static_cast<std::size_t>(k.lineBreak));
        mix(std::hash<double>()(k.maxLineHeight));
        mix(std::hash<double>()(k.width));
        return h;
    }
};

struct Cache {
    using Entry = std::pair<Key, std::shared_ptr<const TLQtTextLayout>>;
    std::list<Entry> recent;
    // List iterators survive insertions and splices, so they stay valid while entries change
    // places.
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> index;

    void clear()
    {
        index.clear();
        recent.clear();
    }
};

// Never destroyed: at exit Qt's font caches may be gone before it.
Cache& cache()
{
    static Cache* c = new Cache;
    return *c;
}

// Layouts hold fonts, which must go before the application object.
void clearAtExit() { cache().clear(); }

}  // namespace

std::shared_ptr<const TLQtTextLayout> TLQtTextLayoutCache::layout(const std::u16string& text,
                                                                  const TLTextStyle& style, double width)
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return std::make_shared<const TLQtTextLayout>(text, style, width);
    // Runs once, on the first call that gets past the thread check, when the application object is
    // known to exist.
    static const bool registered = [] {
        qAddPostRoutine(clearAtExit);
        return true;
    }();
    (void)registered;
    // Widths that mean no wrapping share one key value, so infinity and 2.0e7 find the same entry.
    // This also keeps NaN, which never equals itself, out of the width.
    Key key{text,
            style.font.name(),
            style.font.pointSize(),
            style.alignment,
            style.lineBreak,
            style.maxLineHeight,
            std::isfinite(width) && width < TLQtTextLayout::unlimitedWidth ? width : TLQtTextLayout::unlimitedWidth};
    Cache& c = cache();
    if (auto found = c.index.find(key); found != c.index.end()) {
        // Relinks the node at the front without copying it, so the stored iterator needs no
        // update.
        c.recent.splice(c.recent.begin(), c.recent, found->second);
        return found->second->second;
    }
    auto made = std::make_shared<const TLQtTextLayout>(text, style, width);
    // The key is copied here because the index takes the original by move on the next line.
    c.recent.emplace_front(key, made);
    c.index.emplace(std::move(key), c.recent.begin());
    if (c.recent.size() > kCapacity) {
        // The index entry must go first, as its key is read from the node that is then removed.
        // Callers still holding the evicted layout keep it alive.
        c.index.erase(c.recent.back().first);
        c.recent.pop_back();
    }
    return made;
}
