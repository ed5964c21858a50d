// Copy and paste of items and projects through the real clipboard, between
// windows, and what pasting makes of data that is not what it claims.

#include "ShellTestSupport.h"

#include <set>

#include <QClipboard>
#include <QMimeData>

#include <nlohmann/json.hpp>

#include "Serialization/base64.h"
#include "canvas/ITLDnDController.h"
#include "canvas/ITLEditController.h"
#include "canvas/TLDependencyBuilder.h"
#include "canvas/UITLDocumentView.h"
#include "canvas/UITLItemView.h"
#include "canvas/UITLItemsLine.h"
#include "canvas/UITLProjectView.h"
#include "canvas/UITLViewItemsCache.h"
#include "kernel/TLBacklogItem.h"
#include "kernel/TLUndoManager.h"
#include "shell/TLDocumentPasteboard.h"
#include "shell/UITLWindowController.h"

namespace {

// The value is 19676 whole days of 86400 seconds, so it is midnight in UTC. The dates in this file
// are built as whole-day offsets from it.
constexpr std::int64_t kStart = 1700006400;  // a midnight

// Both day numbers count from kStart, and the length is added to the first. "Design" with 1 and 3
// starts at day 1 and finishes at day 4. The item is created with the project as its parent and
// then added to it. The pointer returned is for wiring connections and is not deleted here.
TLItem* addItem(TLProject* project, const std::string& title, int fromDay, int days)
{
    auto* item = new TLItem(project);
    item->setTitle(title);
    item->setStartDate(kStart + fromDay * kDay);
    item->setFinishDate(kStart + (fromDay + days) * kDay);
    project->addChild(item);
    return item;
}

// A backlog entry belongs to its project through the project's identifier and not through a
// pointer. A pasted project has a new identifier, so its entries have to be given that one too, or
// itemsOfProject would not find them under the copy.
void addEntry(TLDocument& document, TLProject* project, const std::string& title)
{
    TLBacklogItem entry;
    entry.setTitle(title);
    entry.setProjectID(project->getID());
    document.getBacklogDB()->add(entry);
}

// "Plan" with a chain a -> b -> c and two backlog entries; "Other" with one
// item that c leads to, so that one connection leaves "Plan".
std::string writePlan(const std::string& path)
{
    // This document exists only to be written to disk. The window later loads its own objects from
    // the file, so pointers made here mean nothing to the tests, which look things up by title.
    TLDocument document;
    document.setStartDate(kStart);
    document.setFinishDate(kStart + 60 * kDay);
    auto* plan = new TLProject(&document);
    document.addChild(plan);
    plan->setTitle("Plan");
    TLItem* a = addItem(plan, "Design", 1, 3);
    a->setNotes("first");
    TLItem* b = addItem(plan, "Build", 5, 4);
    TLItem* c = addItem(plan, "Ship", 10, 2);
    auto* other = new TLProject(&document);
    document.addChild(other);
    other->setTitle("Other");
    TLItem* o = addItem(other, "Elsewhere", 14, 2);
    // Three connections in all: two with both ends in "Plan" and one, c to o, that crosses into
    // "Other". A copy of "Plan" should therefore carry two.
    document.getItemsGraph()->connect(a, b);
    document.getItemsGraph()->connect(b, c);
    document.getItemsGraph()->connect(c, o);
    addEntry(document, plan, "Idea");
    addEntry(document, plan, "Later");
    // A third entry under the other project shows whether a copy takes only its own project's
    // entries. A paste of "Plan" must bring two, not three.
    addEntry(document, other, "Not copied");
    TLSerializeContext context;
    // EXPECT is used because an ASSERT macro returns without a value and does not compile in a
    // function that returns a string.
    EXPECT_TRUE(context.saveToFile(path, &document, nullptr, true));
    return path;
}

// Turns the whole document into text so that two states can be compared with one equality check.
// It includes the document's finish date, so it suits only moments between which the canvas has no
// cause to move that date.
std::string documentText(TLDocument* document)
{
    TLSerializeContext context;
    document->serialize(&context);
    return context.toJsonText();
}

// The same without the finish date, which the canvas moves out unrecorded
// whenever the timeline is shorter than the window.
std::string modelText(TLDocument* document)
{
    TLSerializeContext context;
    document->serialize(&context);
    // Only the key at the top level goes. The finish dates of the items lie deeper in the tree and
    // still take part in the comparison.
    context.root().erase("FinishDate");
    return context.toJsonText();
}

// Returns the first row whose project has this title, or null when there is none. Titles are
// unique in the document written by writePlan, but after two pastes of "Plan" this would find only
// the first copy.
UITLProjectView* rowOf(UITLWindowController* window, const std::string& title)
{
    for (const auto& row : window->document_View()->projectViews())
        if (row->kernelProject()->getTitle() == title)
            return row.get();
    return nullptr;
}

// Walks rows, then the lines within each row, then the bars on each line, and returns the first
// bar whose item has the title, or null. The view holds the bar, so the pointer is good only while
// the bar stays in the view.
UITLItemView* barOf(UITLWindowController* window, const std::string& title)
{
    for (const auto& row : window->document_View()->projectViews())
        for (const auto& line : row->lines())
            for (const auto& bar : line->itemViews())
                if (bar->kernelItem()->getTitle() == title)
                    return bar.get();
    return nullptr;
}

// Sets the selection directly, without a mouse gesture, and then validates the window so that the
// enabled state of the menu items can be read straight afterwards. Passing null clears the
// selection.
void select(UITLWindowController* window, ITouchable* object)
{
    window->document_View()->dndController()->setOperatingObject(object);
    window->validate();
}

// Counts the connections with both ends among the project's items. In the source document "Plan"
// gives 2, because the connection from "Ship" to "Elsewhere" has only one end in the set.
std::size_t connectionsWithin(TLDocument* document, const TLProject* project)
{
    std::set<std::string> ids;
    for (const TLItem* item : project->getItems())
        ids.insert(item->getID());
    std::size_t n = 0;
    for (const auto& [from, to] : document->getItemsGraph()->connections())
        n += ids.count(from) && ids.count(to);
    return n;
}

std::string base64(const std::string& text)
{
    return base64_encode(reinterpret_cast<const unsigned char*>(text.data()), static_cast<std::uint32_t>(text.size()));
}

// Puts exactly one format on the clipboard and replaces whatever was there. The bytes go in as
// given, so a caller that wants a well-formed payload must encode it first.
void putOnClipboard(const char* mime, const std::string& bytes)
{
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(mime), QByteArray::fromStdString(bytes));
    // The clipboard takes ownership of the data object, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
}

// One window on the written plan and one on a new document, sharing a single application shell and
// clipboard. The source document is opened from a real file, so its items have been through saving
// and loading before they are copied.
struct TwoWindows {
    Shell shell;
    TempFolder folder;
    UITLWindowController* source = nullptr;
    UITLWindowController* target = nullptr;
    TwoWindows()
    {
        const std::string path = writePlan(folder.file("plan.tvd"));
        shell.delegate->openDocumentWithPath(path);
        // The window is looked up by the canonical form of the path, as the path of a temporary
        // folder can be spelled in more than one way.
        source = shell.windows.windowForDocument(AppDelegate::canonicalPath(path));
        target = shell.delegate->newDocument();
    }
    // The clipboard outlives the test, so what one test copied would otherwise still be there for
    // the next. The body of a destructor runs before the members go, so the shell still exists at
    // this point.
    ~TwoWindows() { QGuiApplication::clipboard()->clear(); }
};

} // namespace

TEST(CopyPaste, AProjectPastedTwiceIntoAnotherWindowGetsItsOwnIdentifiersConnectorsAndBacklog)
{
    TwoWindows w;
    ASSERT_NE(w.source, nullptr);
    TLDocument* from = w.source->kernelDocument();
    TLDocument* to = w.target->kernelDocument();
    UITLProjectView* plan = rowOf(w.source, "Plan");
    select(w.source, plan);
    w.source->copy();

    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text().toStdString(), "Plan");
    ASSERT_TRUE(data->hasFormat(TLDocumentPasteboard::kProjectMimeType));
    // The payload is the Base64 text itself, one line.
    const std::string payload = data->data(TLDocumentPasteboard::kProjectMimeType).toStdString();
    // An opening brace would mean that raw JSON was put on the clipboard, and a line break that
    // the Base64 text was wrapped. Neither may occur.
    EXPECT_EQ(payload.find_first_of("\n{"), std::string::npos);
    // Parsing throws on malformed text, which fails the test as well.
    EXPECT_TRUE(nlohmann::json::parse(base64_decode(payload)).is_object());

    // A new document already has a project, so the checks below count from what was there and do
    // not assume an empty list.
    const std::size_t projectsBefore = to->getProjects().size();
    const int stepsBefore = to->getUndoManager()->getStepCount();
    // A project needs no target row, so paste has to be enabled even with nothing selected.
    select(w.target, nullptr);
    EXPECT_TRUE(w.target->menuItem("paste")->isEnabled());
    w.target->paste();
    // The same clipboard data is pasted again. Identifiers taken from the data, or derived from it
    // alone, would collide with those of the first copy.
    w.target->paste();
    ASSERT_EQ(to->getProjects().size(), projectsBefore + 2);
    EXPECT_EQ(to->getUndoManager()->getStepCount(), stepsBefore + 2);

    // The set starts with the identifiers of the source project and its items. Every insertion
    // further down must succeed, so an identifier shared with the source, with the other copy or
    // within the same copy is caught.
    std::set<std::string> ids;
    for (const TLItem* item : plan->kernelProject()->getItems())
        ids.insert(item->getID());
    ids.insert(plan->kernelProject()->getID());
    std::set<std::string> entryIDs;
    // All entries of the source document are recorded, including the one under "Other", so a
    // pasted entry may not reuse any of their identifiers.
    for (const TLBacklogItem& entry : from->getBacklogDB()->records())
        entryIDs.insert(entry.getItemID());
    // Pasted projects are appended, so the two copies sit at the indices from projectsBefore on.
    for (std::size_t k = projectsBefore; k < projectsBefore + 2; ++k) {
        TLProject* copy = to->getProjects()[k];
        SCOPED_TRACE("copy " + std::to_string(k));
        EXPECT_EQ(copy->getTitle(), "Plan");
        EXPECT_TRUE(ids.insert(copy->getID()).second);
        // The size has to be certain before the first item is indexed, hence ASSERT.
        ASSERT_EQ(copy->getItems().size(), 3u);
        EXPECT_EQ(copy->getItems()[0]->getNotes(), "first");
        for (const TLItem* item : copy->getItems()) {
            EXPECT_TRUE(ids.insert(item->getID()).second);
            // The graph must resolve the new identifier to this very object, not merely to some
            // item. Connections are stored by identifier and depend on that lookup.
            EXPECT_EQ(to->getItemsGraph()->findItem(item->getID()), item);
        }
        // Its own chain, without the connection that left the project.
        EXPECT_EQ(connectionsWithin(to, copy), 2u);
        // "Idea" and "Later" come along under the identifier of the copy. "Not copied" belongs to
        // the other project and stays behind.
        const auto entries = to->getBacklogDB()->itemsOfProject(copy->getID());
        ASSERT_EQ(entries.size(), 2u);
        for (const TLBacklogItem& entry : entries)
            EXPECT_TRUE(entryIDs.insert(entry.getItemID()).second);
    }
    // Two copies with two connections each make four, and the total also shows that no connection
    // runs between the copies or to an item outside them.
    EXPECT_EQ(to->getItemsGraph()->connections().size(), 4u);
    // Every pasted connection is drawn, and the last row pasted is the selection.
    EXPECT_EQ(w.target->document_View()->dependencyBuilder().connectors().size(), 4u);
    EXPECT_EQ(w.target->document_View()->dndController()->operatingObject(),
              w.target->document_View()->projectViews().back().get());

    // One undo takes a whole paste back, rows and connectors with it, and
    // the registry lets go of its items.
    std::vector<std::string> lastItems;
    // The identifiers are saved as strings because the items leave the document with the undo and
    // their pointers should not be relied on after it.
    for (const TLItem* item : to->getProjects().back()->getItems())
        lastItems.push_back(item->getID());
    w.target->onUndo();
    for (const std::string& id : lastItems)
        EXPECT_EQ(to->getItemsGraph()->findItem(id), nullptr);
    EXPECT_EQ(to->getProjects().size(), projectsBefore + 1);
    // Only the second paste is undone, so the two connections of the first copy remain.
    EXPECT_EQ(to->getItemsGraph()->connections().size(), 2u);
    EXPECT_EQ(w.target->document_View()->projectViews().size(), projectsBefore + 1);
    EXPECT_EQ(w.target->document_View()->dependencyBuilder().connectors().size(), 2u);
    w.target->onRedo();
    EXPECT_EQ(to->getProjects().size(), projectsBefore + 2);
    // Redo brings the items back under the identifiers they had before the undo. Fresh ones would
    // break later steps that refer to them.
    for (const std::string& id : lastItems)
        EXPECT_NE(to->getItemsGraph()->findItem(id), nullptr);
    EXPECT_EQ(w.target->document_View()->dependencyBuilder().connectors().size(), 4u);
}

TEST(CopyPaste, ItemsGoIntoTheSelectedRowOrBesideTheSelectedBar)
{
    TwoWindows w;
    TLDocument* to = w.target->kernelDocument();
    UITLItemView* design = barOf(w.source, "Design");
    select(w.source, design);
    w.source->copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "Design");

    // Nothing selected: nowhere to go, and the command is off.
    select(w.target, nullptr);
    EXPECT_FALSE(w.target->menuItem("paste")->isEnabled());
    const std::string before = documentText(to);
    // This calls the command directly, past the disabled menu item, so paste itself has to cope
    // with having no target and leave the document as it was.
    w.target->paste();
    EXPECT_EQ(documentText(to), before);

    UITLProjectView* row = w.target->document_View()->projectViews().front().get();
    TLProject* project = row->kernelProject();
    const std::size_t items = project->getItems().size();
    // The selection is set once for two pastes. Whatever the first paste leaves selected must
    // still lead the second one to the same project.
    select(w.target, row);
    w.target->paste();
    w.target->paste();
    ASSERT_EQ(project->getItems().size(), items + 2);
    const TLItem* original = design->kernelItem();
    // Starting from the original's identifier, each insertion below proves that a copy differs
    // from the original and from the other copy.
    std::set<std::string> ids{original->getID()};
    for (std::size_t k = items; k < items + 2; ++k) {
        const TLItem* item = project->getItems()[k];
        EXPECT_EQ(item->getTitle(), "Design");
        EXPECT_EQ(item->getNotes(), "first");
        // The dates are kept as they were, even though the second copy then covers the same days
        // as the first. Paste does not look for a free spot.
        EXPECT_EQ(item->getStartDate(), original->getStartDate());
        EXPECT_EQ(item->getFinishDate(), original->getFinishDate());
        EXPECT_EQ(item->isComplete(), original->isComplete());
        EXPECT_TRUE(ids.insert(item->getID()).second);
        // It has a bar in the row.
        EXPECT_NE(w.target->document_View()->_itemsCache().cacheItemFind(item->getID()), nullptr);
    }

    // With a bar of another project selected, the item joins that project
    // in the source window itself.
    UITLItemView* elsewhere = barOf(w.source, "Elsewhere");
    TLProject* other = rowOf(w.source, "Other")->kernelProject();
    select(w.source, elsewhere);
    // The clipboard still holds "Design" from the copy at the start, as pasting does not use it
    // up. "Other" had one item, so it now has two.
    w.source->paste();
    ASSERT_EQ(other->getItems().size(), 2u);
    EXPECT_EQ(other->getItems().back()->getTitle(), "Design");
}

TEST(CopyPaste, CopyWithNothingSelectedEmptiesTheClipboardAndTurnsPasteOffInEveryWindow)
{
    TwoWindows w;
    select(w.source, rowOf(w.source, "Plan"));
    w.source->copy();
    select(w.target, nullptr);
    // This first shows that paste was on, so that finding it off later is due to the emptied
    // clipboard.
    EXPECT_TRUE(w.target->menuItem("paste")->isEnabled());
    select(w.source, nullptr);
    w.source->copy();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // An empty clipboard may be reported as no data object or as one without formats, and both
    // count as empty.
    EXPECT_TRUE(!data || data->formats().isEmpty());
    w.shell.advance(0);
    for (UITLWindowController* window : {w.source, w.target}) {
        // With a row selected paste would be on for an item as well as for a project, so a
        // disabled command here can only come from the clipboard.
        select(window, window->document_View()->projectViews().front().get());
        EXPECT_FALSE(window->menuItem("paste")->isEnabled());
    }
}

TEST(CopyPaste, PasteIsEnabledByWhatTheClipboardHoldsAndTheSelection)
{
    TwoWindows w;
    UITLProjectView* row = w.target->document_View()->projectViews().front().get();
    struct Case {
        const char* mime;
        bool selectRow;
        bool enabled;
    };
    // An item needs a selection to tell it where to go, while a project can go into the document
    // without one. Plain text never enables paste, even with a row selected.
    const Case cases[] = {
        {TLDocumentPasteboard::kItemMimeType, true, true},
        {TLDocumentPasteboard::kItemMimeType, false, false},
        {TLDocumentPasteboard::kProjectMimeType, false, true},
        {TLDocumentPasteboard::kProjectMimeType, true, true},
        // The type names themselves are no clipboard formats here.
        {TLDocumentPasteboard::kProjectPasteboardType, false, false},
        {"text/plain", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mime) + (c.selectRow ? " with a row" : " with nothing"));
        // The content is a single letter that is no valid payload. Whether paste is enabled
        // depends on the format alone, and the data is judged only when it is pasted.
        putOnClipboard(c.mime, "x");
        // Selecting comes after the clipboard is filled because it also validates the window, and
        // the menu has to be brought up to date with both.
        select(w.target, c.selectRow ? row : nullptr);
        EXPECT_EQ(w.target->menuItem("paste")->isEnabled(), c.enabled);
    }
}

TEST(CopyPaste, DataThatDoesNotReadPastesNothingOrOnlyWhatReadCleanly)
{
    TwoWindows w;
    TLDocument* document = w.target->kernelDocument();
    UITLProjectView* row = w.target->document_View()->projectViews().front().get();
    // A real project form to spoil.
    select(w.source, rowOf(w.source, "Plan"));
    w.source->copy();
    // The form comes from a real copy, so each spoiled variant below differs from a good payload
    // only in the point it tests.
    const nlohmann::json project =
        nlohmann::json::parse(base64_decode(QGuiApplication::clipboard()
                                                ->mimeData()
                                                ->data(TLDocumentPasteboard::kProjectMimeType)
                                                .toStdString()));
    // The first item of the project doubles as an item form. The json is const, and indexing it
    // does not create absent keys, so these keys must be present in what was copied.
    const nlohmann::json item = project["ProjectsArray"][0]["ItemsArray"][0];
    const auto encode = [](const nlohmann::json& json) { return base64(json.dump()); };
    // Returns a copy with one key removed, as the json is passed by value. The pointer is split
    // into its parent and last part: "/ProjectsArray/0/ItemsArray/1/ID" finds the second item and
    // erases its "ID", and "/ID" has the whole value as its parent. The last part must be an
    // object key, not an array index.
    const auto without = [](nlohmann::json json, const std::string& pointer) {
        nlohmann::json::json_pointer at(pointer);
        json[at.parent_pointer()].erase(at.back());
        return json;
    };
    nlohmann::json strangers = project;
    strangers["ItemsGraph"]["Connections"].push_back({{"ConnectionFrom", "nobody"}, {"ConnectionTo", "none"}});
    // One added connection has two unknown ends, and one real connection now leads to an unknown
    // item. Of the two good ones a single connection is left, which is the 1 expected in the
    // table.
    strangers["ItemsGraph"]["Connections"][0]["ConnectionTo"] = "unknown";
    nlohmann::json foreignOwner = project;
    // The owner named here does exist in the target document. The entries must still not be
    // slipped into that project, so the case expects the project, its three items and two
    // connections, but no entries.
    foreignOwner["BacklogList"]["ProjectsArray"][0]["OwnerID"] = document->getProjects().front()->getID();

    struct Case {
        const char* name;
        const char* mime;
        std::string bytes;
        // These are differences from the state just before the paste, not totals, so a case does
        // not depend on its place in the table.
        std::size_t projectsAdded, itemsAdded, connectionsAdded, entriesAdded;
    };
    // That is 104857600 characters. The letter is a valid Base64 digit and the length a multiple
    // of four, so the text cannot be turned down for a bad character or a broken length.
    const std::string huge(100u * 1024u * 1024u, 'A');
    // Damage to the form itself, such as a missing identifier on one item, rejects the whole
    // paste. Only references that lead nowhere or to a foreign owner are dropped while the rest
    // goes in, as the last two cases show.
    const Case cases[] = {
        {"item: not Base64", TLDocumentPasteboard::kItemMimeType, "%%% not base64 %%%", 0, 0, 0, 0},
        {"item: Base64 of no JSON", TLDocumentPasteboard::kItemMimeType, base64("{\"Title\": "), 0, 0, 0, 0},
        {"item: an array", TLDocumentPasteboard::kItemMimeType, encode(nlohmann::json::array({item})), 0, 0, 0, 0},
        {"item: no identifier", TLDocumentPasteboard::kItemMimeType, encode(without(item, "/ID")), 0, 0, 0, 0},
        {"item: 100 MB", TLDocumentPasteboard::kItemMimeType, huge, 0, 0, 0, 0},
        {"item: a project form", TLDocumentPasteboard::kItemMimeType, encode(project), 0, 0, 0, 0},
        {"project: not Base64", TLDocumentPasteboard::kProjectMimeType, "\x01\x02\xff", 0, 0, 0, 0},
        {"project: a number", TLDocumentPasteboard::kProjectMimeType, encode(42), 0, 0, 0, 0},
        {"project: no projects", TLDocumentPasteboard::kProjectMimeType, encode(without(project, "/ProjectsArray")), 0, 0, 0, 0},
        {"project: projects not a list", TLDocumentPasteboard::kProjectMimeType,
         encode(nlohmann::json{{"ProjectsArray", {{"Title", "x"}}}}), 0, 0, 0, 0},
        {"project: an item without identifier", TLDocumentPasteboard::kProjectMimeType,
         encode(without(project, "/ProjectsArray/0/ItemsArray/1/ID")), 0, 0, 0, 0},
        {"project: an item form", TLDocumentPasteboard::kProjectMimeType, encode(item), 0, 0, 0, 0},
        {"project: 100 MB", TLDocumentPasteboard::kProjectMimeType, huge, 0, 0, 0, 0},
        {"project: connections to unknown items", TLDocumentPasteboard::kProjectMimeType, encode(strangers), 1, 3, 1, 2},
        {"project: backlog owned by another project", TLDocumentPasteboard::kProjectMimeType, encode(foreignOwner), 1, 3, 2, 0},
    };
    // An edit before the pastes, for undo and redo to act on.
    select(w.target, row);
    w.target->onInsertItem();
    // All cases run on the same document, so the counts are taken anew each time. A case that
    // pastes something ends with an undo, which hands the next one the document without the pasted
    // project.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        putOnClipboard(c.mime, c.bytes);
        select(w.target, row);
        const std::string before = documentText(document);
        const std::string beforeModel = modelText(document);
        const std::size_t projects = document->getProjects().size();
        std::size_t items = 0;
        for (const TLProject* p : document->getProjects())
            items += p->getItems().size();
        const std::size_t connections = document->getItemsGraph()->connections().size();
        const std::size_t entries = document->getBacklogDB()->records().size();
        // This is the position in the undo history, which moves back on undo. The number of
        // recorded steps would be less telling after a case that ended with an undo.
        const int steps = document->getUndoManager()->getCurrentIndex();

        w.target->paste();
        std::size_t itemsAfter = 0;
        for (const TLProject* p : document->getProjects())
            itemsAfter += p->getItems().size();
        EXPECT_EQ(document->getProjects().size(), projects + c.projectsAdded);
        EXPECT_EQ(itemsAfter, items + c.itemsAdded);
        EXPECT_EQ(document->getItemsGraph()->connections().size(), connections + c.connectionsAdded);
        EXPECT_EQ(document->getBacklogDB()->records().size(), entries + c.entriesAdded);
        EXPECT_EQ(w.target->document_View()->projectViews().size(), document->getProjects().size());
        const bool pasted = c.projectsAdded + c.itemsAdded > 0;
        // A successful paste is exactly one step however much it adds, and a refused one must not
        // leave an empty step behind.
        EXPECT_EQ(document->getUndoManager()->getCurrentIndex(), steps + (pasted ? 1 : 0));
        if (!pasted) {
            // Right after a refused paste the full text is compared, finish date included. After
            // undo and redo only the model text is, since the canvas may have moved that date.
            EXPECT_EQ(documentText(document), before);
            // Undo and redo step over the earlier edit only.
            w.target->onUndo();
            w.target->onRedo();
            EXPECT_EQ(modelText(document), beforeModel);
            continue;
        }
        const std::string after = modelText(document);
        w.target->onUndo();
        EXPECT_EQ(modelText(document), beforeModel);
        w.target->onRedo();
        EXPECT_EQ(modelText(document), after);
        // The second undo checks that a redone paste can be taken back again, and it also clears
        // the pasted project away for the next case.
        w.target->onUndo();
        EXPECT_EQ(modelText(document), beforeModel);
    }
}
