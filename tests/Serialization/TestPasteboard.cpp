/*
 * Tests copying and pasting through a text line, for a whole project and for a single item.
 * Copying serializes into a TLSerializeContext and saves it as a string; pasting loads that string
 * into a TLPasteboardContext, which replaces old identifiers with new ones while the objects read
 * themselves. The context remembers which new identifier stands for which old one, and connections
 * and backlog owners are resolved through that map. Projects therefore have to be read before the
 * graph and the backlog, all with the same context.
 */
#include "DocumentFileTestSupport.h"
#include "Serialization/TLCompactJsonWriter.h"
#include "Serialization/TLPasteboardContext.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>
#include <string>

using namespace docfile;
using P = ISerializable;

namespace
{

// A document with two projects, a chain of connections that runs from Alpha into Beta, and backlog
// entries in both. A copy of Alpha that took too much would show up as a third connection or a
// third entry.
struct Source
{
    TLDocument document;
    TLProject* alpha = nullptr;
    TLProject* beta = nullptr;
    TLItem* a1 = nullptr;
    TLItem* a2 = nullptr;
    TLItem* a3 = nullptr;
    TLItem* b1 = nullptr;

    Source()
    {
        document.setStartDate(1704067200);
        document.setFinishDate(1709251200);
        alpha = addProject(document, "Alpha", TLColor(0.5f, 0.25f, 1.0f, 1.0f));
        a1 = addItem(alpha, "one", 1704672000, 1705017600, "n1", true);
        a2 = addItem(alpha, "two", 1705276800, 1705708800);
        a3 = addItem(alpha, "three", 1705276800, 1705708800);
        beta = addProject(document, "Beta", TLColor());
        b1 = addItem(beta, "other", 1706745600, 1706832000);
        document.getItemsGraph()->connect(a1, a2);
        document.getItemsGraph()->connect(a2, a3);
        document.getItemsGraph()->connect(a3, b1);  // leaves the project: not copied
        addEntry(document, alpha, "E1", "idea", "", 2, 1700000000);
        addEntry(document, alpha, "E2", "later", "", 4, 1700000001);
        addEntry(document, beta, "E3", "not copied", "", 1, 1700000002);
    }
};

// Builds the project form: a root object with the project in a one-element array, followed by the
// parts of the graph and backlog that belong to it. The result is the encoded line that
// pasteProject takes.
std::string copyProject(TLDocument& document, TLProject* project)
{
    TLSerializeContext context;
    context.beginWrite(P::PasteboardType, TLScopeKind_Object);
    context.beginWrite(P::ProjectsArray, TLScopeKind_Array);
    EXPECT_TRUE(project->serialize(&context));
    // Closes the projects array first, so that the graph and backlog are written as its siblings
    // in the root object and not as array elements.
    context.endWrite();
    document.getItemsGraph()->serializeProject(&context, project);
    document.getBacklogDB()->serializeProject(&context, project);
    context.endWrite();
    std::string line;
    context.saveToString(line);
    return line;
}

// Keeps one flag per part, because a paste can fail in the graph while the project and backlog are
// read well.
struct PasteResult
{
    TLProject* project = nullptr;
    bool projectRead = false;
    bool graphRead = false;
    bool backlogRead = false;
};

// Reads the parts in dependency order with a single context. The project and its items fill the
// identifier map, which the graph needs for connection ends and the backlog for its owner. With
// the graph first, or with a second context, those old identifiers would have no mapping.
PasteResult pasteProject(TLDocument& document, const std::string& line)
{
    PasteResult result;
    TLPasteboardContext context;
    context.loadFromString(line);
    result.project = new TLProject(&document);
    document.addChild(result.project);
    EXPECT_TRUE(context.beginRead(P::PasteboardType));
    if (context.beginRead(P::ProjectsArray)) {
        result.projectRead = result.project->deserialize(&context, 0);
        context.endRead();
    }
    result.graphRead = document.getItemsGraph()->deserialize(&context);
    result.backlogRead = document.getBacklogDB()->deserialize(&context);
    context.endRead();
    // Back at depth zero, so the reads, failed ones included, closed each scope they opened.
    EXPECT_EQ(context.scopeDepth(), 0);
    return result;
}

// Encodes handwritten JSON the way a real copy is encoded, so tests can paste content that
// copyProject would not produce, such as repeated identifiers.
std::string lineFor(const std::string& jsonText)
{
    TLSerializeContext context;
    context.root() = nlohmann::json::parse(jsonText);
    std::string line;
    context.saveToString(line);
    return line;
}

}  // namespace

TEST(Pasteboard, ProjectFormHoldsOnlyTheProjectsPart)
{
    Source s;
    TLSerializeContext decoded;
    decoded.loadFromString(copyProject(s.document, s.alpha));
    const nlohmann::json& root = decoded.root();
    ASSERT_TRUE(root.is_object());
    EXPECT_EQ(root.size(), 3u);
    EXPECT_EQ(root["ProjectsArray"].size(), 1u);
    EXPECT_EQ(root["ProjectsArray"][0]["ID"], s.alpha->getID());
    // Alpha's items take part in three connections, but the one from a3 to b1 has an end outside
    // the project and is left out.
    EXPECT_EQ(root["ItemsGraph"]["Connections"].size(), 2u);
    ASSERT_EQ(root["BacklogList"]["ProjectsArray"].size(), 1u);
    EXPECT_EQ(root["BacklogList"]["ProjectsArray"][0]["OwnerID"], s.alpha->getID());
    EXPECT_EQ(root["BacklogList"]["ProjectsArray"][0]["ItemsArray"].size(), 2u);
}

TEST(Pasteboard, SameProjectPastedTwiceGetsDistinctIdentifiers)
{
    Source s;
    const std::string line = copyProject(s.document, s.alpha);
    const PasteResult first = pasteProject(s.document, line);
    const PasteResult second = pasteProject(s.document, line);

    // Duplicates collapse in the set but not in the count, so the two sizes differ as soon as
    // projects, items or backlog entries share an identifier.
    std::set<std::string> ids;
    size_t count = 0;
    const auto note = [&](const std::string& id) {
        ids.insert(id);
        ++count;
    };
    for (const TLProject* project : s.document.getProjects()) {
        note(project->getID());
        for (const TLItem* item : project->getItems()) {
            note(item->getID());
        }
    }
    for (const auto& entry : s.document.getBacklogDB()->records()) {
        note(entry.getItemID());
    }
    EXPECT_EQ(ids.size(), count) << "an identifier occurs twice";
    // Three entries in the source, then Alpha's two again for each paste.
    EXPECT_EQ(s.document.getBacklogDB()->records().size(), 3u + 2u + 2u);

    // Both copies are checked after the second paste, which also shows that it did not disturb the
    // first.
    for (const PasteResult* paste : {&first, &second}) {
        EXPECT_TRUE(paste->projectRead);
        EXPECT_TRUE(paste->graphRead);
        EXPECT_TRUE(paste->backlogRead);
        const TLProject* copy = paste->project;
        EXPECT_EQ(copy->getTitle(), "Alpha");
        EXPECT_TRUE(copy->getColor() == s.alpha->getColor());
        ASSERT_EQ(copy->getItems().size(), 3u);
        const TLItem* c1 = copy->getItems()[0];
        const TLItem* c2 = copy->getItems()[1];
        const TLItem* c3 = copy->getItems()[2];
        EXPECT_EQ(c1->getTitle(), "one");
        EXPECT_EQ(c1->getNotes(), "n1");
        EXPECT_TRUE(c1->isComplete());
        EXPECT_EQ(c1->getStartDate(), s.a1->getStartDate());
        // The graph must know the pasted item under its new identifier, not just the one it was
        // copied from.
        EXPECT_EQ(s.document.getItemsGraph()->findItem(c1->getID()), c1);
        // The copied chain joins the copy's own items; the connection to the
        // other project was not copied.
        const auto connections = connectionSet(s.document);
        EXPECT_TRUE(connections.count({c1->getID(), c2->getID()}));
        EXPECT_TRUE(connections.count({c2->getID(), c3->getID()}));
        // The last item of the copy should have just the connection from c2. Its original has two,
        // as it also leads to b1; a second one here would mean that the link to Beta had been
        // pasted.
        size_t touching = 0;
        for (const auto& [from, to] : connections) {
            touching += (from == c3->getID() || to == c3->getID()) ? 1 : 0;
        }
        EXPECT_EQ(touching, 1u);
        const auto entries = s.document.getBacklogDB()->itemsOfProject(copy->getID());
        ASSERT_EQ(entries.size(), 2u);
        std::set<std::string> titles;
        for (const auto& entry : entries) {
            titles.insert(entry.getTitle());
        }
        EXPECT_EQ(titles, (std::set<std::string>{"idea", "later"}));
    }
    EXPECT_EQ(connectionSet(s.document).size(), 3u + 2u + 2u);
}

TEST(Pasteboard, ItemFormGetsAFreshIdentifier)
{
    Source s;
    TLSerializeContext writer;
    // The item form has no surrounding scopes: the item's own members make up the root object.
    ASSERT_TRUE(s.a1->serialize(&writer));
    std::string line;
    writer.saveToString(line);
    EXPECT_EQ(TLCompactJsonWriter::write(writer.root()),
              R"({"Complete":true,"FinishDate":1705017600,"ID":")" + s.a1->getID() +
                  R"(","Notes":"n1","StartDate":1704672000,"Title":"one"})");

    for (int paste = 0; paste < 2; ++paste) {
        // A new context per paste starts with an empty map, as it would for separate paste
        // actions.
        TLPasteboardContext reader;
        reader.loadFromString(line);
        auto* item = new TLItem(s.beta);
        // The item is read from the root itself, since there is no array around it.
        EXPECT_TRUE(item->deserialize(&reader, 0));
        s.beta->addChild(item);
        EXPECT_NE(item->getID(), s.a1->getID());
        EXPECT_EQ(item->getTitle(), "one");
        EXPECT_EQ(item->getStartDate(), 1704672000);
        EXPECT_EQ(item->getFinishDate(), 1705017600);
        EXPECT_EQ(item->getNotes(), "n1");
        EXPECT_TRUE(item->isComplete());
    }
    ASSERT_EQ(s.beta->getItems().size(), 3u);
    // Index 0 is Beta's original item; the two pastes follow it.
    EXPECT_NE(s.beta->getItems()[1]->getID(), s.beta->getItems()[2]->getID());
}

TEST(Pasteboard, UnmappedConnectionFailsAlone)
{
    TLDocument document;
    // The graph comes before the projects in this text, yet it can be resolved, because members
    // are looked up by name and the order of calls in pasteProject decides. The connection to
    // ELSEWHERE names no pasted item.
    const std::string line = lineFor(
        R"({"BacklogList":{"ProjectsArray":[{"ItemsArray":[],"OwnerID":"P"}]},)"
        R"("ItemsGraph":{"Connections":[{"ConnectionFrom":"X","ConnectionTo":"Y"},)"
        R"({"ConnectionFrom":"X","ConnectionTo":"ELSEWHERE"},{"ConnectionFrom":"Y","ConnectionTo":"Z"}]},)"
        R"("ProjectsArray":[{"Color":{"Blue":0,"Green":0,"Opacity":1,"Red":0},"ID":"P","ItemsArray":[)"
        R"({"Complete":false,"FinishDate":1705017600,"ID":"X","Notes":"","StartDate":1704672000,"Title":"x"},)"
        R"({"Complete":false,"FinishDate":1705017600,"ID":"Y","Notes":"","StartDate":1704672000,"Title":"y"},)"
        R"({"Complete":false,"FinishDate":1705017600,"ID":"Z","Notes":"","StartDate":1704672000,"Title":"z"}],"Title":"T"}]})");
    const PasteResult paste = pasteProject(document, line);
    EXPECT_TRUE(paste.projectRead);
    EXPECT_FALSE(paste.graphRead);
    EXPECT_TRUE(paste.backlogRead);
    const auto& items = paste.project->getItems();
    ASSERT_EQ(items.size(), 3u);
    // The bad connection stands between two good ones. Both X to Y and Y to Z are still made, so a
    // failure sets the result to false without ending the loop over the rest or undoing earlier
    // ones.
    const std::set<std::pair<std::string, std::string>> expected{
        {items[0]->getID(), items[1]->getID()}, {items[1]->getID(), items[2]->getID()}};
    EXPECT_EQ(connectionSet(document), expected);
}

TEST(Pasteboard, RepeatedOldIdentifiersResolveToTheFirstNewOne)
{
    TLDocument document;
    // "DUP" is used by two items and a backlog entry. The connection from DUP to Z can mean only
    // one of them and has to start at the first item.
    const std::string line = lineFor(
        R"({"BacklogList":{"ProjectsArray":[{"ItemsArray":[{"Date":5,"ID":"DUP","Notes":"","Priority":1,"Title":"e"}],"OwnerID":"P"}]},)"
        R"("ItemsGraph":{"Connections":[{"ConnectionFrom":"DUP","ConnectionTo":"Z"}]},)"
        R"("ProjectsArray":[{"Color":{"Blue":0,"Green":0,"Opacity":1,"Red":0},"ID":"P","ItemsArray":[)"
        R"({"Complete":false,"FinishDate":1705017600,"ID":"DUP","Notes":"","StartDate":1704672000,"Title":"first"},)"
        R"({"Complete":false,"FinishDate":1705017600,"ID":"DUP","Notes":"","StartDate":1704672000,"Title":"second"},)"
        R"({"Complete":false,"FinishDate":1705017600,"ID":"Z","Notes":"","StartDate":1704672000,"Title":"z"}],"Title":"T"}]})");
    const PasteResult paste = pasteProject(document, line);
    EXPECT_TRUE(paste.projectRead && paste.graphRead && paste.backlogRead);
    const auto& items = paste.project->getItems();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_NE(items[0]->getID(), items[1]->getID());
    EXPECT_NE(items[0]->getID(), "DUP");
    const std::set<std::pair<std::string, std::string>> expected{{items[0]->getID(), items[2]->getID()}};
    EXPECT_EQ(connectionSet(document), expected);
    // The backlog entry's own "DUP" also gets a new identifier of its own.
    ASSERT_EQ(document.getBacklogDB()->records().size(), 1u);
    const TLBacklogItem& entry = *document.getBacklogDB()->records().begin();
    EXPECT_NE(entry.getItemID(), "DUP");
    EXPECT_NE(entry.getItemID(), items[0]->getID());
    EXPECT_NE(entry.getItemID(), items[1]->getID());
    // The owner "P" was mapped when the project was read, so the entry belongs to the pasted
    // project.
    EXPECT_EQ(entry.getProjectID(), paste.project->getID());
}

TEST(Pasteboard, TextThatIsNotBase64OfJsonReadsNothing)
{
    // The inputs fail at different stages: no text, characters outside the base64 alphabet, and
    // text that decodes but is not JSON. Each has to leave a null root.
    for (const std::string garbage : {"", "!!!!", "bm90IGpzb24=", "AAAA"}) {
        SCOPED_TRACE(garbage);
        TLDocument document;
        auto* project = new TLProject(&document);
        document.addChild(project);
        TLPasteboardContext context;
        context.loadFromString(garbage);
        EXPECT_TRUE(context.root().is_null());
        auto* item = new TLItem(project);
        // A new item already has an identifier before anything is read, and the failed read below
        // still replaces it.
        const std::string before = item->getID();
        EXPECT_FALSE(item->deserialize(&context, 0));
        EXPECT_NE(item->getID(), before);  // renamed all the same
        EXPECT_TRUE(item->getTitle().empty());
        // The item was not given to the project with addChild, so the test frees it.
        delete item;
    }
}

TEST(Pasteboard, OnlyIdentifierCodesAreRenamed)
{
    TLPasteboardContext context;
    context.root() = nlohmann::json::parse(R"({"ID":"old","Title":"old","OwnerID":"old","Priority":3,"Red":0.5,"Complete":true})");
    ASSERT_TRUE(context.beginRead(P::PasteboardType));
    std::string owner;
    // An unmapped reference reports failure but still hands over the old text, so a caller has to
    // check the result and not the string.
    EXPECT_FALSE(context.readString(P::OwnerID, owner));  // nothing mapped yet
    EXPECT_EQ(owner, "old");
    std::string id;
    EXPECT_TRUE(context.readString(P::ID, id));
    EXPECT_NE(id, "old");
    // The title has the same text as the identifier and stays as it is: the field's code decides
    // about renaming, not the value.
    std::string title;
    EXPECT_TRUE(context.readString(P::Title, title));
    EXPECT_EQ(title, "old");
    EXPECT_TRUE(context.readString(P::OwnerID, owner));
    EXPECT_EQ(owner, id);
    int32_t priority = 0;
    float red = 0;
    bool complete = false;
    EXPECT_TRUE(context.readInt(P::Priority, priority));
    EXPECT_TRUE(context.readFloat(P::Red, red));
    EXPECT_TRUE(context.readBool(P::Complete, complete));
    EXPECT_EQ(priority, 3);
    EXPECT_EQ(red, 0.5f);
    EXPECT_TRUE(complete);
    // A second read of the same old identifier maps again to the first.
    std::string again;
    // Each read of an ID hands out another new identifier, but the map keeps the first one. That
    // is how repeated identifiers stay distinct while references to them have one fixed target.
    EXPECT_TRUE(context.readString(P::ID, again));
    EXPECT_NE(again, id);
    EXPECT_EQ(context.identifierMap().at("old"), id);
    context.endRead();
}
