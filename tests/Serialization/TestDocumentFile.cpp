/*
 * Tests whole documents through TLSerializeContext, from a TLDocument to a file and back. Most
 * tests start from makeGolden, which builds a small document with known content, and compare the
 * stored metadata with the text that expectedGoldenText assembles by hand. The modified flag runs
 * through them: an ordinary save needs it set and clears it on success, a failed save keeps it,
 * and a load leaves it clear. Fixture files cover input that must be refused and odd input that
 * still opens.
 */
#include "DocumentFileTestSupport.h"
#include "FaultyFileOperations.h"
#include "Serialization/TLImage.h"
#include "Serialization/TLSerializeContext.h"
#include "Serialization/TLSerializeContext_Preview.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>

using namespace docfile;

namespace
{

constexpr int64_t kJan1 = 1704067200;   // 2024-01-01
constexpr int64_t kMar1 = 1709251200;   // 2024-03-01

// The document owns the projects and items, and the plain pointers refer into it, so they are
// valid only while the Golden lives. Moving a Golden moves just the unique_ptr; the document stays
// where it is on the heap.
struct Golden
{
    std::unique_ptr<TLDocument> document = std::make_unique<TLDocument>();
    TLProject* alpha = nullptr;
    TLProject* beta = nullptr;
    TLItem* design = nullptr;
    TLItem* build = nullptr;
    TLItem* ship = nullptr;
};

Golden makeGolden()
{
    Golden g;
    TLDocument& d = *g.document;
    d.setStartDate(kJan1);
    d.setFinishDate(kMar1);
    // These components are exact in binary, so they print as 0.5 and 0.25 without rounding digits.
    g.alpha = addProject(d, "Alpha", TLColor(0.5f, 0.25f, 1.0f, 1.0f));
    // The quote here and the line break in "Ship" make the writer escape text.
    g.design = addItem(g.alpha, "Design", 1704672000, 1705017600, "a\"b", true);
    g.build = addItem(g.alpha, "Build", 1705276800, 1705708800);
    g.beta = addProject(d, "Beta", TLColor());
    g.ship = addItem(g.beta, "Ship", 1706745600, 1706832000, "line\nbreak");
    // The second connection runs from an item of Alpha to one of Beta, so the graph has to work
    // across projects.
    EXPECT_TRUE(d.getItemsGraph()->connect(g.design, g.build));
    EXPECT_TRUE(d.getItemsGraph()->connect(g.build, g.ship));
    addEntry(d, g.alpha, "B1", "Idea", "", 3, 1700000000);
    // The date is one day before 1970, so signed values are covered too.
    addEntry(d, g.alpha, "B2", "Later", "x", 1, -86400);
    addEntry(d, g.beta, "B3", "Maybe", "", 5, 2000000000);
    return g;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    // The search goes on behind the inserted text, so a replacement that contains the pattern is
    // not replaced again. The pattern must not be empty, or the loop would not end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// The default style, each float the single-precision value widened to
// double and printed with 15 significant digits.
const char* const kDefaultStyle =
    R"({"ColorGrid":{"Color":{"Blue":0.980392158031464,"Green":0.980392158031464,"Opacity":1,"Red":0.980392158031464}},)"
    R"("ColorGrid_2nd":{"Color":{"Blue":1,"Green":1,"Opacity":1,"Red":1}},)"
    R"("ColorPeriod":{"Color":{"Blue":0.968627452850342,"Green":0.686274528503418,"Opacity":1,"Red":0.117647059261799}},)"
    R"("ColorPeriodInner":{"Color":{"Blue":1,"Green":0.87058824300766,"Opacity":1,"Red":0.607843160629272}},)"
    R"("ColorPeriodTitle":{"Color":{"Blue":0.729411780834198,"Green":0.517647087574005,"Opacity":1,"Red":0.0941176488995552}},)"
    R"("ColorToday":{"Color":{"Blue":0,"Green":0.988235294818878,"Opacity":0.379999995231628,"Red":0.968627452850342}},)"
    R"("ColorTodayBorder":{"Color":{"Blue":0,"Green":0.572549045085907,"Opacity":0.379999995231628,"Red":0.988235294818878}},)"
    R"("DocumentBackgroundColor":{"Color":{"Blue":1,"Green":1,"Opacity":1,"Red":1}},)"
    R"("GridLineWidth":1,"GridPeriodHeight":37,"GridPeriodVMargin":20,"ItemHMargin":5,"ItemHeight":44,)"
    R"("ItemPeriodWidth":150,"ItemVMargin":8,"PeriodBackground":{"Color":{"Blue":1,"Green":1,"Opacity":1,"Red":1}},)"
    R"("ProjectHMargin":10,"ProjectVMargin":15,"TitleWidth":153})";

// Builds the exact JSON for makeGolden's document: no spaces, and keys in alphabetical order.
// Identifiers differ between documents, so the text is written with marks such as @A and @I1,
// which are replaced at the end. A change to makeGolden or to the format has to be made here too.
std::string expectedGoldenText(const Golden& g)
{
    const std::string groupA =
        R"({"ItemsArray":[{"Date":1700000000,"ID":"B1","Notes":"","Priority":3,"Title":"Idea"},)"
        R"({"Date":-86400,"ID":"B2","Notes":"x","Priority":1,"Title":"Later"}],"OwnerID":"@A"})";
    const std::string groupB =
        R"({"ItemsArray":[{"Date":2000000000,"ID":"B3","Notes":"","Priority":5,"Title":"Maybe"}],"OwnerID":"@B"})";
    const std::string c12 = R"({"ConnectionFrom":"@I1","ConnectionTo":"@I2"})";
    const std::string c23 = R"({"ConnectionFrom":"@I2","ConnectionTo":"@I3"})";
    // Groups come in byte order of the project identifiers, connections in
    // byte order of their sources.
    const bool aFirst = g.alpha->getID() < g.beta->getID();
    // Only backlog groups and connections are ordered by identifier. If Beta's is the smaller, its
    // group comes first in the backlog, yet Alpha stays first in the main ProjectsArray, which
    // keeps the order of adding.
    const bool c12First = g.design->getID() < g.build->getID();
    // The version macro is joined to the literals on either side by the preprocessor's string
    // concatenation, so it must expand to a string literal. In the raw strings a backslash is an
    // ordinary character, so a\"b is the escaped JSON form.
    std::string text =
        R"({"AppVersion":")" TAVREL_EXPECTED_APP_VERSION R"(","BacklogList":{"ProjectsArray":[)" +
        (aFirst ? groupA + "," + groupB : groupB + "," + groupA) +
        R"(]},"FinishDate":1709251200,"FormatVersion":7,"ItemsGraph":{"Connections":[)" +
        (c12First ? c12 + "," + c23 : c23 + "," + c12) +
        R"(]},"ProjectsArray":[)"
        R"({"Color":{"Blue":1,"Green":0.25,"Opacity":1,"Red":0.5},"ID":"@A","ItemsArray":[)"
        R"({"Complete":true,"FinishDate":1705017600,"ID":"@I1","Notes":"a\"b","StartDate":1704672000,"Title":"Design"},)"
        R"({"Complete":false,"FinishDate":1705708800,"ID":"@I2","Notes":"","StartDate":1705276800,"Title":"Build"}],)"
        R"("Title":"Alpha"},)"
        R"({"Color":{"Blue":0,"Green":0,"Opacity":1,"Red":0},"ID":"@B","ItemsArray":[)"
        R"({"Complete":false,"FinishDate":1706832000,"ID":"@I3","Notes":"line\nbreak","StartDate":1706745600,"Title":"Ship"}],)"
        R"("Title":"Beta"}],"StartDate":1704067200,"Style":)" +
        std::string(kDefaultStyle) + "}";
    text = replaceAll(text, "@I1", g.design->getID());
    text = replaceAll(text, "@I2", g.build->getID());
    text = replaceAll(text, "@I3", g.ship->getID());
    text = replaceAll(text, "@A", g.alpha->getID());
    text = replaceAll(text, "@B", g.beta->getID());
    return text;
}

// Hands out temporary paths and removes the files behind them after each test, even one that ended
// at a failed ASSERT.
class DocumentFile : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (const auto& path : m_paths) {
            std::remove(path.c_str());
        }
    }
    // Remembers the name for TearDown and deletes what an earlier run may have left, so the file
    // does not exist when the test starts. The caller gets a copy, which later calls cannot
    // invalidate when the vector grows.
    std::string path(const std::string& name)
    {
        m_paths.push_back(tempPath(name));
        std::remove(m_paths.back().c_str());
        return m_paths.back();
    }

private:
    std::vector<std::string> m_paths;
};

}  // namespace

TEST_F(DocumentFile, GoldenMetadataBytes)
{
    Golden g = makeGolden();
    const std::string file = path("golden.tvd");
    TLSerializeContext context;
    ASSERT_TRUE(context.saveToFile(file, g.document.get(), nullptr, false));
    const std::string expected = expectedGoldenText(g);
    // The text kept by the context and the bytes in the file are checked separately, so a
    // difference between the two would show.
    EXPECT_EQ(context.toJsonText(), expected);
    EXPECT_EQ(unzipEntry(file, "metadata"), expected);
}

TEST_F(DocumentFile, SaveThenLoadGivesTheSameDocument)
{
    Golden g = makeGolden();
    // Dates past 2038 survive: they travel as 64-bit integers.
    TLProject* late = addProject(*g.document, "Late", TLColor(0.1f, 0.2f, 0.3f, 0.4f));
    addItem(late, "2049", 2524435200, 2524521600);  // 2049-12-30 .. 2049-12-31
    addEntry(*g.document, late, "B4", "Far", "", 0, 2524608000);
    // Without force only a modified document is written, so the save below depends on this.
    ASSERT_TRUE(g.document->isModified());

    const std::string file = path("roundtrip.tvd");
    TLSerializeContext writer;
    ASSERT_TRUE(writer.saveToFile(file, g.document.get(), nullptr, false));
    EXPECT_FALSE(g.document->isModified());

    TLDocument loaded;
    // Set beforehand so that the check after the load proves the flag was cleared, not merely
    // never set.
    loaded.setModified(true);
    TLSerializeContext reader;
    ASSERT_TRUE(reader.loadFromFile(file, &loaded));
    EXPECT_FALSE(loaded.isModified());
    EXPECT_EQ(reader.formatVersion(), 7);
    expectSameDocument(*g.document, loaded);
    // The item ends at 2524521600, and one day of 86400 seconds more gives 2524608000, long after
    // the kMar1 that makeGolden sets.
    EXPECT_EQ(loaded.getFinishDate(), 2524608000);  // the day after the late item
    ASSERT_NE(loaded.getBacklogDB()->find("B4"), nullptr);
    EXPECT_EQ(loaded.getBacklogDB()->find("B4")->getDate(), 2524608000);
    // Loading must not leave steps that would let the user undo the document's content.
    EXPECT_EQ(loaded.getUndoManager()->getStepCount(), 0);

    // Saving what was loaded gives the same bytes again.
    const std::string again = path("again.tvd");
    TLSerializeContext rewriter;
    // The loaded document is not modified, so this save needs force.
    ASSERT_TRUE(rewriter.saveToFile(again, &loaded, nullptr, true));
    EXPECT_EQ(unzipEntry(again, "metadata"), unzipEntry(file, "metadata"));
}

TEST_F(DocumentFile, InvalidUtf8IsReplacedSoTheFileOpensAgain)
{
    Golden g = makeGolden();
    // The byte FF does not occur in UTF-8. The blank after it also ends the hex escape, which
    // would otherwise take in the "b" of "byte" as another digit.
    g.design->setTitle("bad \xFF byte");
    // These are the first two bytes of a three-byte sequence whose last byte is absent. The
    // expected title has one replacement character, EF BF BD, for the pair, not one for each byte.
    g.alpha->setTitle("cut \xE2\x82");
    const std::string file = path("utf8.tvd");
    ASSERT_TRUE(TLSerializeContext().saveToFile(file, g.document.get(), nullptr, false));
    TLDocument loaded;
    ASSERT_TRUE(TLSerializeContext().loadFromFile(file, &loaded));
    EXPECT_EQ(loaded.getProjects()[0]->getTitle(), "cut \xEF\xBF\xBD");
    EXPECT_EQ(loaded.getProjects()[0]->getItems()[0]->getTitle(), "bad \xEF\xBF\xBD byte");
}

TEST_F(DocumentFile, UnmodifiedDocumentIsWrittenOnlyWithForce)
{
    Golden g = makeGolden();
    g.document->setModified(false);
    const std::string file = path("force.tvd");
    TLSerializeContext context;
    // Checked first with no file at the path, then below with one: neither may a file appear nor
    // may an existing one change.
    EXPECT_FALSE(context.saveToFile(file, g.document.get(), nullptr, false));
    EXPECT_FALSE(std::filesystem::exists(file));

    {
        std::ofstream previous(file, std::ios::binary);
        previous << "previous bytes";
    }
    EXPECT_FALSE(context.saveToFile(file, g.document.get(), nullptr, false));
    EXPECT_EQ(readFile(file), "previous bytes");

    // Force writes in spite of the clear flag, and the content is the same as for an ordinary
    // save.
    EXPECT_TRUE(context.saveToFile(file, g.document.get(), nullptr, true));
    EXPECT_EQ(unzipEntry(file, "metadata"), expectedGoldenText(g));
    EXPECT_FALSE(g.document->isModified());
}

TEST_F(DocumentFile, MissingPictureGivesAnEmptyPreview)
{
    Golden g = makeGolden();
    const std::string file = path("nopicture.tvd");
    TLSerializeContext context;
    ASSERT_TRUE(context.saveToFile(file, g.document.get(), nullptr, false));
    // The lambda runs at once and collects what the unzip tool prints, one entry name per line in
    // archive order. If the tool cannot be run, the listing lacks the names and the comparison
    // fails.
    const std::string listing = [&] {
        std::string out;
        if (FILE* pipe = popen(("unzip -Z1 '" + file + "'").c_str(), "r")) {
            char buffer[256];
            size_t n = 0;
            while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
                out.append(buffer, n);
            }
            pclose(pipe);
        }
        return out;
    }();
    EXPECT_EQ(listing, "metadata\npreview\n");
    EXPECT_EQ(unzipEntry(file, "preview"), "");
}

TEST_F(DocumentFile, PictureIsStoredAsThePreview)
{
    Golden g = makeGolden();
    std::vector<std::uint8_t> rgba(300 * 300 * 4, 0x80);
    // The picture is 400 by 300 points, a shape unlike the preview's, so the sizes checked below
    // cannot simply be the picture's own.
    const auto picture = TLImage::imageWithPixels(300, 300, std::move(rgba), 400.0f, 300.0f);
    ASSERT_NE(picture, nullptr);
    const std::string file = path("picture.tvd");
    TLSerializeContext context;
    ASSERT_TRUE(context.saveToFile(file, g.document.get(), picture.get(), false));
    const auto preview = TLSerializeContext_Preview::LoadDocumentPreview(file);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->pixelWidth(), 300);
    // The stored preview measures 150 by 150 points with 300 pixels across, whatever size in
    // points the picture came with.
    EXPECT_EQ(preview->width(), 150.0f);
    EXPECT_EQ(preview->height(), 150.0f);
    // The picture goes only into its own entry; the metadata are the same as without one.
    EXPECT_EQ(unzipEntry(file, "metadata"), expectedGoldenText(g));
}

// The window's alert tells these apart; every failure keeps the document
// modified and the file on disk as it was.
TEST_F(DocumentFile, FailedWriteReportsWhyAndKeepsTheDocumentModified)
{
    Golden g = makeGolden();
    TLSerializeContext context;
    testing::internal::CaptureStderr();
    const std::string noDirectory = tempPath("missing-dir") + "/doc.tvd";
    EXPECT_FALSE(context.saveToFile(noDirectory, g.document.get(), nullptr, false));
    // The call before it failed and left the document modified, so this one gets as far as the
    // temporary file instead of ending in NotModified.
    EXPECT_EQ(context.saveDocument(noDirectory, g.document.get(), nullptr, false), TLSaveResult::NoTemporaryFile);
    EXPECT_TRUE(g.document->isModified());
    EXPECT_EQ(context.saveDocument("/dev/full", g.document.get(), nullptr, true), TLSaveResult::DataError);
    EXPECT_TRUE(g.document->isModified());

    const std::string file = path("kept.tvd");
    ASSERT_EQ(context.saveDocument(file, g.document.get(), nullptr, false), TLSaveResult::Saved);
    // The successful save cleared the flag, so the same call again has nothing to write.
    EXPECT_EQ(context.saveDocument(file, g.document.get(), nullptr, false), TLSaveResult::NotModified);
    const std::string saved = readFile(file);
    // Changing a title marks the document as modified again; without that the faulty save would
    // end early and never reach a write.
    g.alpha->setTitle("Renamed");
    ASSERT_TRUE(g.document->isModified());
    // Lets the temporary be created and fails the first write, as a full disk would.
    FaultyFileOperations fullDisk(FileCall::Write, 0, ENOSPC);
    EXPECT_EQ(context.saveDocument(file, g.document.get(), nullptr, false, fullDisk), TLSaveResult::DataError);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(g.document->isModified());
    EXPECT_EQ(readFile(file), saved);
}

TEST_F(DocumentFile, BadFilesFailToOpen)
{
    const char* const files[] = {
        "bad_notjson.tvd",     "bad_null.tvd",          "bad_emptyobject.tvd",
        "bad_emptyarray.tvd",  "bad_array.tvd",         "bad_number.tvd",
        "bad_string.tvd",      "bad_twovalues.tvd",     "bad_itemwithoutid.tvd",
        "bad_itemnumericid.tvd", "bad_connectionend.tvd", "bad_nometadata.tvd",
        "bad_notzip.tvd",      "bad_empty.tvd",         "no-such-file.tvd",
    };
    for (const char* name : files) {
        // New objects for each name, so what one file leaves behind cannot affect the next.
        TLDocument document;
        TLSerializeContext context;
        EXPECT_FALSE(context.loadFromFile(fixture(name), &document)) << name;
    }
}

TEST_F(DocumentFile, OddButReadableFileReadsWithDefaults)
{
    TLDocument document;
    TLSerializeContext context;
    ASSERT_TRUE(context.loadFromFile(fixture("odd.tvd"), &document));
    ASSERT_EQ(document.getProjects().size(), 2u);
    EXPECT_EQ(document.getProjects()[0]->getItems().size(), 2u);
    EXPECT_TRUE(document.getProjects()[1]->getItems().empty());  // not an array
    // I2 -> I3 and I1 -> nowhere name items that do not exist.
    const std::set<std::pair<std::string, std::string>> only{{"I1", "I2"}};
    // Connections with an unknown end are dropped one by one; they neither stop the load nor take
    // the good one with them.
    EXPECT_EQ(connectionSet(document), only);
    EXPECT_TRUE(document.getBacklogDB()->records().empty());
    EXPECT_EQ(document.getStyle()->itemHeight(), 44.0f);  // null: the default
    // The default is 8, as in kDefaultStyle, so 4 comes from the file: the fallback applies to
    // single values, not to the whole style.
    EXPECT_EQ(document.getStyle()->itemVMargin(), 4.0f);
    // Values that were dropped or filled with defaults do not count as changes by the user.
    EXPECT_FALSE(document.isModified());

    // The picture is not needed to open a document.
    TLDocument other;
    EXPECT_TRUE(TLSerializeContext().loadFromFile(fixture("nopreview.tvd"), &other));
}
