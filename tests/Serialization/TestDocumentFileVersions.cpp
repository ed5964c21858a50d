/*
 * Loads fixture files of several format versions and checks which values arrive from the file and
 * which keep their defaults. A table row per fixture holds the expected gates as flags; the first
 * test opens each fixture by path and walks projects, items, connections, style and backlog,
 * choosing the expected value by flag. The second test feeds the metadata text to the deserializer
 * itself, once as text and once as a parsed tree, and looks only at the state left in the context
 * and the document.
 */
#include "DocumentFileTestSupport.h"
#include "Serialization/TLSerializeContext.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>

using namespace docfile;

namespace
{

// What each fixture holds in every version (see make_fixtures.py); only the
// readers' version gates decide what arrives.
const TLColor kFileColor(0.125f, 0.25f, 0.5f, 0.75f);

// Rows are filled by position and six neighbouring fields are bool, so a flag inserted in the
// middle shifts the later ones without a compile error. Once a flag turns true it stays true for
// higher versions.
struct VersionCase
{
    const char* file;
    int version;           // the context's version after reading
    bool itemIDs;          // from 2
    bool colors3;          // ColorTodayBorder, DocumentBackgroundColor from 3
    bool colors4;          // PeriodBackground, ColorPeriodInner from 4
    bool colors5;          // ColorGrid_2nd, ColorPeriodTitle from 5
    bool projectIDs;       // from 5
    bool backlog;          // from 6; owner under "ID" in 6, "OwnerID" from 7
};

// A file without a version is expected to read as 7, not as the highest version in the table.
const VersionCase kCases[] = {
    {"version1.tvd", 1, false, false, false, false, false, false},
    {"version2.tvd", 2, true, false, false, false, false, false},
    {"version4.tvd", 4, true, true, true, false, false, false},
    {"version5.tvd", 5, true, true, true, true, true, false},
    {"version6.tvd", 6, true, true, true, true, true, true},
    {"version7.tvd", 7, true, true, true, true, true, true},
    {"version8.tvd", 8, true, true, true, true, true, true},
    {"noversion.tvd", 7, true, true, true, true, true, true},
};

void expectColor(const TLColor& actual, bool fromFile, const TLColor& fallback, const char* what,
                 const char* file)
{
    // The components of kFileColor are sums of powers of two and thus exact as floats, so the
    // comparison needs no tolerance.
    const TLColor& expected = fromFile ? kFileColor : fallback;
    EXPECT_TRUE(actual == expected) << file << " " << what << " " << actual.red << ","
                                    << actual.green << "," << actual.blue << "," << actual.opacity;
}

bool isFreshID(const std::string& id)
{
    // Tests only the length and two dashes of a 36-character UUID text. The length comes first, so
    // a fixture ID such as "P1" fails there and id[8] is not read.
    return id.size() == 36 && id[8] == '-' && id[13] == '-';
}

}  // namespace

TEST(DocumentFileVersions, EachVersionReadsWithItsGates)
{
    // A style that no file has touched supplies the fallback colours, so a changed default needs
    // no edit here.
    const TLStyle defaults;
    for (const VersionCase& c : kCases) {
        SCOPED_TRACE(c.file);
        TLDocument document;
        TLSerializeContext context;
        // A failed ASSERT leaves the whole test, not just this row, so later fixtures are then not
        // tried.
        ASSERT_TRUE(context.loadFromFile(fixture(c.file), &document));
        EXPECT_EQ(context.formatVersion(), c.version);
        EXPECT_FALSE(document.isModified());
        EXPECT_EQ(document.getStartDate(), 1704067200);
        EXPECT_EQ(document.getFinishDate(), 2145830400);

        ASSERT_EQ(document.getProjects().size(), 2u);
        const TLProject* alpha = document.getProjects()[0];
        const TLProject* beta = document.getProjects()[1];
        EXPECT_EQ(alpha->getTitle(), "Alpha");
        EXPECT_TRUE(alpha->getColor() == TLColor(0.25f, 0.5f, 0.75f, 1.0f));
        EXPECT_TRUE(beta->getColor() == TLColor(1.0f, 0.0f, 0.0f, 0.5f));
        // Below version 5 the IDs P1 and P2 must not come through; each project has to carry a
        // generated ID instead.
        if (c.projectIDs) {
            EXPECT_EQ(alpha->getID(), "P1");
            EXPECT_EQ(beta->getID(), "P2");
        } else {
            EXPECT_TRUE(isFreshID(alpha->getID())) << alpha->getID();
            EXPECT_TRUE(isFreshID(beta->getID())) << beta->getID();
        }

        ASSERT_EQ(alpha->getItems().size(), 2u);
        ASSERT_EQ(beta->getItems().size(), 1u);
        const TLItem* design = alpha->getItems()[0];
        EXPECT_EQ(design->getTitle(), "Design");
        EXPECT_EQ(design->getStartDate(), 1704672000);
        EXPECT_EQ(design->getFinishDate(), 1705017600);
        EXPECT_EQ(design->getNotes(), "first");
        EXPECT_TRUE(design->isComplete());
        EXPECT_FALSE(alpha->getItems()[1]->isComplete());
        if (c.itemIDs) {
            EXPECT_EQ(design->getID(), "I1");
            EXPECT_EQ(beta->getItems()[0]->getID(), "I3");
            // I1 sits in the first project and I3 in the second, so one of these two pairs must
            // cross from one project to the other. Below version 2 the items get fresh IDs,
            // nothing answers to I1, I2 or I3, and no connection is expected.
            const std::set<std::pair<std::string, std::string>> both{{"I1", "I2"}, {"I2", "I3"}};
            EXPECT_EQ(connectionSet(document), both);
        } else {
            EXPECT_TRUE(isFreshID(design->getID())) << design->getID();
            EXPECT_TRUE(connectionSet(document).empty());
        }

        const TLStyle& style = *document.getStyle();
        EXPECT_EQ(style.itemHeight(), 30.0f);
        EXPECT_EQ(style.gridPeriodVMargin(), 10.0f);
        // The next three colours have no version gate: with true passed, the fallback is ignored.
        expectColor(style.colorGrid(), true, defaults.colorGrid(), "ColorGrid", c.file);
        expectColor(style.colorPeriod(), true, defaults.colorPeriod(), "ColorPeriod", c.file);
        expectColor(style.colorToday(), true, defaults.colorToday(), "ColorToday", c.file);
        expectColor(style.colorTodayBorder(), c.colors3, defaults.colorTodayBorder(),
                    "ColorTodayBorder", c.file);
        expectColor(style.documentBackgroundColor(), c.colors3, defaults.documentBackgroundColor(),
                    "DocumentBackgroundColor", c.file);
        expectColor(style.periodBackground(), c.colors4, defaults.periodBackground(),
                    "PeriodBackground", c.file);
        expectColor(style.colorPeriodInner(), c.colors4, defaults.colorPeriodInner(),
                    "ColorPeriodInner", c.file);
        expectColor(style.colorGrid2nd(), c.colors5, defaults.colorGrid2nd(), "ColorGrid_2nd",
                    c.file);
        expectColor(style.colorPeriodTitle(), c.colors5, defaults.colorPeriodTitle(),
                    "ColorPeriodTitle", c.file);

        const TLBacklogDB& backlog = *document.getBacklogDB();
        // This continue ends the row for versions below 6, so a check that applies to every
        // version has to stand above it.
        if (!c.backlog) {
            EXPECT_TRUE(backlog.records().empty());
            continue;
        }
        ASSERT_EQ(backlog.records().size(), 3u);
        const struct
        {
            const char* id;
            const char* owner;
            const char* title;
            int32_t priority;
            int64_t date;
        } entries[] = {
            {"B1", "P1", "Idea", 3, 1700000000},
            {"B2", "P1", "Later", 1, -86400},
            {"B3", "P2", "Maybe", 5, 1700000001},
        };
        // Entries are found by ID, so their order is not tested; with the count of 3 above, these
        // must be the only ones. The date of B2, -86400, shows that negative values survive.
        for (const auto& e : entries) {
            const TLBacklogItem* entry = backlog.find(e.id);
            ASSERT_NE(entry, nullptr) << e.id;
            EXPECT_EQ(entry->getProjectID(), e.owner) << e.id;
            EXPECT_EQ(entry->getTitle(), e.title) << e.id;
            EXPECT_EQ(entry->getPriority(), e.priority) << e.id;
            EXPECT_EQ(entry->getDate(), e.date) << e.id;
        }
    }
}

// Every reader leaves the scope stack as it found it, also when it fails.
TEST(DocumentFileVersions, ReadersKeepTheScopesBalanced)
{
    const char* const files[] = {
        "version1.tvd", "version2.tvd", "version4.tvd", "version5.tvd", "version6.tvd",
        "version7.tvd", "version8.tvd", "noversion.tvd", "odd.tvd", "bad_array.tvd",
        "bad_number.tvd", "bad_string.tvd", "bad_itemwithoutid.tvd", "bad_itemnumericid.tvd",
        "bad_connectionend.tvd",
    };
    for (const char* name : files) {
        SCOPED_TRACE(name);
        const std::string metadata = unzipEntry(fixture(name), "metadata");
        ASSERT_FALSE(metadata.empty());
        for (const bool compact : {false, true}) {
            TLSerializeContext context;
            if (compact) {
                ASSERT_TRUE(context.readFromText(metadata));
            } else {
                // The parser throws on malformed text, so each fixture listed here, even a bad
                // one, must hold well-formed JSON; what is bad about it has to lie in the content.
                context.root() = nlohmann::json::parse(metadata);
            }
            TLDocument document;
            (void)document.deserialize(&context);
            // These two checks hold for success and failure alike, which is why the result of
            // deserialize is dropped.
            EXPECT_EQ(context.scopeDepth(), 0);
            EXPECT_FALSE(document.isLoading());
        }
    }
}
