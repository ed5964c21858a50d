#include "kernel/TLItemRegistry.h"

#include "kernel/TLDocument.h"
#include "kernel/TLItem.h"
#include "kernel/TLItemsGraph.h"
#include "kernel/TLProject.h"
#include "FakeContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

namespace
{

// A document whose one project holds items of these identifiers, read as a
// file's.
std::unique_ptr<TLDocument> documentOf(const std::vector<std::string>& ids)
{
    nlohmann::json items = nlohmann::json::array();
    for (const std::string& id : ids)
        items.push_back({{"ID", id}});
    FakeContext ctx;
    ctx.root = {{"ProjectsArray", {{{"ID", "P"}, {"ItemsArray", items}}}}};
    auto doc = std::make_unique<TLDocument>();
    EXPECT_TRUE(doc->deserialize(&ctx));
    return doc;
}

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

// Identifiers in the form we generate are kept by their value: the same
// digits in the other case, or of both cases, are other identifiers, and
// near misses of the form are kept by their text.
TEST(TLItemRegistry, TellsGeneratedFormsFromTheirNearMisses)
{
    const std::vector<std::string> ids = {
        "0123ABCD-4567-89EF-0123-456789ABCDEF",
        "0123abcd-4567-89ef-0123-456789abcdef",
        "0123abcd-4567-89EF-0123-456789abcdef",
        "0123ABCD-4567-89EF-0123-456789ABCDEE",
        "01234567-8901-2345-6789-012345678901",
        "0123ABCD-4567-89EF-0123-456789ABCDE",
        "0123ABCD-4567-89EF-0123_456789ABCDEF",
        "0123ABCG-4567-89EF-0123-456789ABCDEF",
        std::string("0123ABCD-4567-89EF-0123-456789ABCDE") + '\0',
        std::string(16, 'x'),
        std::string(15, 'x'),
        std::string(15, 'x') + '\0',
    };
    const auto doc = documentOf(ids);
    const std::vector<TLItem*>& items = doc->getProjects().front()->getItems();
    ASSERT_EQ(items.size(), ids.size());
    TLItemRegistry registry;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        ASSERT_EQ(items[i]->getID(), ids[i]);
        EXPECT_TRUE(registry.insert(items[i])) << ids[i];
    }
    for (std::size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(registry.find(ids[i]), items[i]) << ids[i];
        EXPECT_EQ(registry.find(ids[i], registry.prefetch(ids[i])), items[i]) << ids[i];
    }
    EXPECT_EQ(registry.find("0123ABCD-4567-89EF-0123-456789abcdef"), nullptr);
    EXPECT_EQ(registry.find("0123abcd-4567-89ef-0123-456789abcdeF"), nullptr);
    for (std::size_t i = 0; i < ids.size(); i += 2)
        EXPECT_TRUE(registry.erase(ids[i])) << ids[i];
    for (std::size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(registry.find(ids[i]), i % 2 ? items[i] : nullptr) << ids[i];
}

// Enough items for the table to be mapped on its own, registered in one
// run with the first of two equal identifiers winning, then grown.
TEST(TLItemRegistry, RegistersALargeRunAsOneByOne)
{
    constexpr int kCount = 70000;
    std::vector<std::unique_ptr<TLItem>> items;
    std::vector<TLItem*> run;
    for (int i = 0; i < kCount; ++i) {
        items.push_back(std::make_unique<TLItem>(nullptr));
        run.push_back(items.back().get());
    }
    // A twin of an earlier identifier, and one in small letters.
    std::string small = items[6]->getID();
    for (char& c : small)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto doc = documentOf({items[5]->getID(), small});
    const std::vector<TLItem*>& read = doc->getProjects().front()->getItems();
    run.insert(run.end(), read.begin(), read.end());
    run.push_back(nullptr);

    TLItemRegistry registry;
    EXPECT_EQ(registry.insertAll(run.data(), run.size()), std::size_t{kCount} + 1);
    for (int i = 0; i < kCount; ++i)
        ASSERT_EQ(registry.find(items[static_cast<std::size_t>(i)]->getID()), items[static_cast<std::size_t>(i)].get());
    EXPECT_EQ(registry.find(small), read[1]);
    EXPECT_EQ(registry.find(items[5]->getID()), items[5].get());
    std::vector<std::unique_ptr<TLItem>> more;
    for (int i = 0; i < kCount; ++i) {
        more.push_back(std::make_unique<TLItem>(nullptr));
        ASSERT_TRUE(registry.insert(more.back().get()));
    }
    for (int i = 0; i < kCount; ++i) {
        ASSERT_EQ(registry.find(items[static_cast<std::size_t>(i)]->getID()), items[static_cast<std::size_t>(i)].get());
        ASSERT_EQ(registry.find(more[static_cast<std::size_t>(i)]->getID()), more[static_cast<std::size_t>(i)].get());
    }
    EXPECT_EQ(registry.size(), std::size_t{2 * kCount} + 1);
}

} // namespace
