/*
 * Lets a test build a document from projects, items and backlog entries, pick a path for it, and
 * check what was written, either as raw bytes or by comparing two documents field by field.
 * Differing values are reported and the comparison goes on, while differing counts stop it,
 * because the loops index both sides together. The functions are inline so that several test
 * sources can include them.
 */
#pragma once

// Shared by the document file tests: temporary paths, reading an entry of a
// written archive with the system's unzip (not our reader), and comparing
// whole documents.

#include "kernel/TLBacklogDB.h"
#include "kernel/TLDocument.h"
#include "kernel/TLItem.h"
#include "kernel/TLItemsGraph.h"
#include "kernel/TLProject.h"
#include "kernel/TLStyle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace docfile
{

// The process number keeps test runs side by side from sharing files: name "a" in process 41 ends
// in "tavrel-docfile-41-a". The same name gives the same path again within one process, and
// nothing is created or deleted here.
inline std::string tempPath(const std::string& name)
{
    return ::testing::TempDir() + "tavrel-docfile-" + std::to_string(getpid()) + "-" + name;
}

// The build has to define TAVREL_DOCFILE_FIXTURES as a string holding the fixture folder.
inline std::string fixture(const std::string& name)
{
    return std::string(TAVREL_DOCFILE_FIXTURES) + "/" + name;
}

// Binary mode keeps the bytes unchanged on every platform. A file that cannot be opened gives an
// empty string, just as an empty file does.
inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The bytes of one archive entry as the system's unzip sees them.
inline std::string unzipEntry(const std::string& path, const std::string& entry)
{
    // With -p, unzip prints the entry's contents and nothing else. Its error text is discarded and
    // its exit status ignored, so a missing entry or archive comes back as an empty string.
    const std::string command = "unzip -p '" + path + "' '" + entry + "' 2>/dev/null";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n = 0;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            // Appending by count keeps zero bytes, which a C string append would stop at.
            out.append(buffer, n);
        }
        pclose(pipe);
    }
    return out;
}

// A set makes the order of the connections irrelevant and folds duplicates into one. Direction
// still counts: (A, B) and (B, A) are different pairs.
inline std::set<std::pair<std::string, std::string>> connectionSet(TLDocument& document)
{
    std::set<std::pair<std::string, std::string>> out;
    for (const auto& pair : document.getItemsGraph()->connections()) {
        out.insert(pair);
    }
    return out;
}

// Components must match exactly, with no tolerance. The text in what tells which colour differs,
// since a failure otherwise points only at these shared lines.
inline void expectSameColor(const TLColor& a, const TLColor& b, const std::string& what)
{
    EXPECT_EQ(a.red, b.red) << what;
    EXPECT_EQ(a.green, b.green) << what;
    EXPECT_EQ(a.blue, b.blue) << what;
    EXPECT_EQ(a.opacity, b.opacity) << what;
}

// Sizes are compared exactly too, each in its own check, so one run shows every style value that
// differs.
inline void expectSameStyle(const TLStyle& a, const TLStyle& b)
{
    EXPECT_EQ(a.itemHeight(), b.itemHeight());
    EXPECT_EQ(a.itemVMargin(), b.itemVMargin());
    EXPECT_EQ(a.itemHMargin(), b.itemHMargin());
    EXPECT_EQ(a.projectVMargin(), b.projectVMargin());
    EXPECT_EQ(a.projectHMargin(), b.projectHMargin());
    EXPECT_EQ(a.titleWidth(), b.titleWidth());
    EXPECT_EQ(a.itemPeriodWidth(), b.itemPeriodWidth());
    EXPECT_EQ(a.gridLineWidth(), b.gridLineWidth());
    EXPECT_EQ(a.gridPeriodHeight(), b.gridPeriodHeight());
    EXPECT_EQ(a.gridPeriodVMargin(), b.gridPeriodVMargin());
    expectSameColor(a.colorGrid(), b.colorGrid(), "ColorGrid");
    expectSameColor(a.colorGrid2nd(), b.colorGrid2nd(), "ColorGrid_2nd");
    expectSameColor(a.colorPeriod(), b.colorPeriod(), "ColorPeriod");
    expectSameColor(a.periodBackground(), b.periodBackground(), "PeriodBackground");
    expectSameColor(a.colorPeriodInner(), b.colorPeriodInner(), "ColorPeriodInner");
    expectSameColor(a.colorPeriodTitle(), b.colorPeriodTitle(), "ColorPeriodTitle");
    expectSameColor(a.colorToday(), b.colorToday(), "ColorToday");
    expectSameColor(a.colorTodayBorder(), b.colorTodayBorder(), "ColorTodayBorder");
    expectSameColor(a.documentBackgroundColor(), b.documentBackgroundColor(), "DocumentBackgroundColor");
}

// A failed ASSERT returns from this function only; the calling test carries on unless it checks
// for the failure itself.
inline void expectSameDocument(TLDocument& a, TLDocument& b)
{
    EXPECT_EQ(a.getStartDate(), b.getStartDate());
    EXPECT_EQ(a.getFinishDate(), b.getFinishDate());
    // Guards the loop below: with three projects against two, index 2 would read past the end of
    // the second list.
    ASSERT_EQ(a.getProjects().size(), b.getProjects().size());
    for (size_t p = 0; p < a.getProjects().size(); ++p) {
        // Projects, and the items within them, are paired by position, so the same content in
        // another order counts as a difference.
        const TLProject* pa = a.getProjects()[p];
        const TLProject* pb = b.getProjects()[p];
        EXPECT_EQ(pa->getID(), pb->getID());
        EXPECT_EQ(pa->getTitle(), pb->getTitle());
        expectSameColor(pa->getColor(), pb->getColor(), "project " + pa->getTitle());
        ASSERT_EQ(pa->getItems().size(), pb->getItems().size());
        for (size_t i = 0; i < pa->getItems().size(); ++i) {
            const TLItem* ia = pa->getItems()[i];
            const TLItem* ib = pb->getItems()[i];
            EXPECT_EQ(ia->getID(), ib->getID());
            EXPECT_EQ(ia->getTitle(), ib->getTitle());
            EXPECT_EQ(ia->getStartDate(), ib->getStartDate());
            EXPECT_EQ(ia->getFinishDate(), ib->getFinishDate());
            EXPECT_EQ(ia->getNotes(), ib->getNotes());
            EXPECT_EQ(ia->isComplete(), ib->isComplete());
        }
    }
    EXPECT_EQ(connectionSet(a), connectionSet(b));
    // The identifier index has no order: the two stores are compared in
    // identifier order through sorted views.
    const auto byID = [](TLDocument& document) {
        // Sorting pointers leaves the store's own order alone and copies no entries.
        std::vector<const TLBacklogItem*> entries;
        for (const TLBacklogItem& entry : document.getBacklogDB()->records())
            entries.push_back(&entry);
        std::sort(entries.begin(), entries.end(), [](const TLBacklogItem* x, const TLBacklogItem* y) {
            return x->getItemID() < y->getItemID();
        });
        return entries;
    };
    const std::vector<const TLBacklogItem*> ra = byID(a);
    const std::vector<const TLBacklogItem*> rb = byID(b);
    // With equal counts, position i pairs equal identifiers unless the sets differ: {a, b} against
    // {a, c} fails at index 1, on the identifier first.
    ASSERT_EQ(ra.size(), rb.size());
    for (std::size_t i = 0; i < ra.size(); ++i) {
        const TLBacklogItem* ea = ra[i];
        const TLBacklogItem* eb = rb[i];
        EXPECT_EQ(ea->getItemID(), eb->getItemID());
        EXPECT_EQ(ea->getTitle(), eb->getTitle());
        EXPECT_EQ(ea->getNotes(), eb->getNotes());
        EXPECT_EQ(ea->getProjectID(), eb->getProjectID());
        EXPECT_EQ(ea->getPriority(), eb->getPriority());
        EXPECT_EQ(ea->getDate(), eb->getDate());
    }
    // Both documents must have a style, as the pointers are dereferenced unchecked.
    expectSameStyle(*a.getStyle(), *b.getStyle());
}

// Dates are set finish first so that the item's initial dates (the current
// time) never widen the document.
inline TLItem* addItem(TLProject* project, const std::string& title, int64_t start, int64_t finish,
                       const std::string& notes = "", bool complete = false)
{
    auto* item = new TLItem(project);
    item->setTitle(title);
    item->setFinishDate(finish);
    item->setStartDate(start);
    item->setNotes(notes);
    item->setComplete(complete);
    // The item joins the project's children only once its fields are set; the returned pointer
    // lets a test change it further or connect it.
    project->addChild(item);
    return item;
}

inline TLProject* addProject(TLDocument& document, const std::string& title, const TLColor& color)
{
    auto* project = new TLProject(&document);
    // Unlike an item, a project is attached first, so its title and colour are set while it
    // already belongs to the document.
    document.addChild(project);
    project->setTitle(title);
    project->setColor(color);
    return project;
}

inline void addEntry(TLDocument& document, const TLProject* project, const std::string& id,
                     const std::string& title, const std::string& notes, int32_t priority,
                     int64_t date)
{
    TLBacklogItem entry;
    // The caller picks the identifier and date, which gives tests fixed values to expect after a
    // round trip.
    entry.m_sItemID = id;
    entry.setTitle(title);
    entry.setNotes(notes);
    entry.setPriority(priority);
    entry.m_nDate = date;
    // Only the project's identifier is stored, not a pointer to it; project must not be null.
    entry.setProjectID(project->getID());
    document.getBacklogDB()->add(entry);
}

}  // namespace docfile
