#include "kernel/TLItemRegistry.h"

#include "kernel/TLDocument.h"
#include "kernel/TLItem.h"
#include "kernel/TLItemsGraph.h"
#include "kernel/TLProject.h"
#include "FakeContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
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

// Identifiers short enough to sit in the table and longer ones that stay
// with their item, differing only in their last byte.
TEST(TLItemRegistry, FindsIdentifiersOfEveryLength)
{
    nlohmann::json items = nlohmann::json::array();
    std::vector<std::string> ids;
    for (std::size_t length : {1u, 8u, 36u, 43u, 44u, 45u, 64u, 300u}) {
        for (char last : {'a', 'b'}) {
            ids.push_back(std::string(length - 1, 'x') + last);
            items.push_back({{"ID", ids.back()}});
        }
    }
    FakeContext ctx;
    ctx.root = {{"ProjectsArray", {{{"ID", "P"}, {"ItemsArray", items}}}}};
    TLDocument doc;
    ASSERT_TRUE(doc.deserialize(&ctx));
    const TLItemsGraph* graph = doc.getItemsGraph();
    for (const std::string& id : ids) {
        const TLItem* found = graph->findItem(id);
        ASSERT_NE(found, nullptr) << id.size();
        EXPECT_EQ(found->getID(), id);
        EXPECT_EQ(graph->findItem(id.substr(0, id.size() - 1) + 'c'), nullptr);
        EXPECT_EQ(graph->findItem(id + 'a'), nullptr);
    }
}

} // namespace
