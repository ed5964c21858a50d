#include "kernel/TLItemRegistry.h"

#include "kernel/TLItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

namespace
{

// Against a standard map through inserts, duplicates, erasures in random
// order (which move entries back across the holes) and re-inserts.
TEST(TLItemRegistry, AgreesWithAMapThroughErasures)
{
    std::vector<std::unique_ptr<TLItem>> items;
    for (int i = 0; i < 5000; ++i) {
        items.push_back(std::make_unique<TLItem>(nullptr));
    }
    TLItemRegistry registry;
    std::unordered_map<std::string, TLItem*> model;
    for (auto& item : items) {
        EXPECT_TRUE(registry.insert(item.get()));
        model.emplace(item->getID(), item.get());
    }
    // A second item with a taken identifier is refused; the first stays.
    TLItem other(nullptr);
    EXPECT_FALSE(registry.insert(items[7].get()));
    EXPECT_FALSE(registry.insert(nullptr));
    EXPECT_TRUE(registry.insert(&other));
    EXPECT_TRUE(registry.erase(other.getID()));

    std::mt19937 random(5);
    std::vector<TLItem*> order;
    for (auto& item : items) {
        order.push_back(item.get());
    }
    std::shuffle(order.begin(), order.end(), random);
    for (std::size_t k = 0; k < order.size(); k += 2) {
        EXPECT_TRUE(registry.erase(order[k]->getID()));
        EXPECT_FALSE(registry.erase(order[k]->getID()));
        model.erase(order[k]->getID());
    }
    EXPECT_EQ(registry.size(), model.size());
    for (auto& item : items) {
        const auto found = model.find(item->getID());
        EXPECT_EQ(registry.find(item->getID()), found == model.end() ? nullptr : found->second);
    }
    EXPECT_EQ(registry.find("no such item"), nullptr);
    for (std::size_t k = 0; k < order.size(); k += 2) {
        EXPECT_TRUE(registry.insert(order[k]));
    }
    for (auto& item : items) {
        EXPECT_EQ(registry.find(item->getID()), item.get());
    }
    TLItemRegistry empty;
    EXPECT_EQ(empty.find("x"), nullptr);
    EXPECT_FALSE(empty.erase("x"));
}

} // namespace
