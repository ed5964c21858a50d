/*
 * Tests the template documents produced by the build and the choice of the folder they are loaded
 * from. Every template is loaded, its dates are checked along the links between items, and its
 * stored picture is read separately from the same file. The folder test asks the same question
 * before and after an installed folder exists.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "Serialization/TLImage.h"
#include "Serialization/TLSerializeContext.h"
#include "Serialization/TLSerializeContext_Preview.h"
#include "kernel/TLDocument.h"
#include "kernel/TLItem.h"
#include "kernel/TLItemsGraph.h"
#include "kernel/TLProject.h"
#include "shell/TLNavigationTableDelegate.h"
#include "shell/TLTemplateMaker.h"
#include "ShellTestSupport.h"

namespace {

// Searches the items of every project, since a link names its ends by ID only. Returns null if no
// item has the ID.
TLItem* itemWithID(TLDocument& document, const std::string& id)
{
    for (TLProject* project : document.getProjects()) {
        for (TLItem* item : project->getItems()) {
            if (item->getID() == id)
                return item;
        }
    }
    return nullptr;
}

TEST(Templates, TheBuiltFilesReadBackWithPicturesAndDependantsFollowTheirSources)
{
    const std::vector<std::string> names = TLTemplateMaker::templateNames();
    ASSERT_GE(names.size(), 3u);
    for (const std::string& name : names) {
        const std::string path = (std::filesystem::path(TAVREL_TEMPLATES_BUILD_DIR) / name).string();
        TLDocument document;
        TLSerializeContext context;
        ASSERT_TRUE(context.loadFromFile(path, &document)) << name;
        EXPECT_EQ(document.getStartDate(), TLTemplateMaker::kTemplateStart) << name;
        EXPECT_GE(document.getProjects().size(), 3u) << name;
        std::size_t links = 0;
        for (const auto& [source, destination] : document.getItemsGraph()->connections()) {
            TLItem* from = itemWithID(document, source);
            TLItem* to = itemWithID(document, destination);
            // Stops here if an end of the link is not found, because both pointers are used next.
            ASSERT_TRUE(from && to) << name;
            // Equality is allowed: an item may start at the very moment its source finishes.
            EXPECT_LE(from->getFinishDate(), to->getStartDate()) << name << ": " << to->getTitle();
            ++links;
        }
        // Without any links the loop above would have checked nothing.
        EXPECT_GT(links, 0u) << name;
        for (TLProject* project : document.getProjects()) {
            for (TLItem* item : project->getItems())
                EXPECT_LE(item->getFinishDate(), document.getFinishDate()) << name << ": " << item->getTitle();
        }
        const std::unique_ptr<TLImage> preview = TLSerializeContext_Preview::LoadDocumentPreview(path);
        ASSERT_TRUE(preview) << name;
        EXPECT_GE(preview->pixelWidth(), 150) << name;
    }
}

TEST(Templates, TheInstalledFolderBesideTheProgramComesBeforeTheBuildTree)
{
    TempFolder prefix;
    std::filesystem::create_directories(prefix.path / "bin");
    const std::string program = (prefix.path / "bin").string();
    // Beside bin there is no share folder yet, so the answer is the build tree.
    EXPECT_EQ(TLNavigationTableDelegate::templatesFolderFor(program), TAVREL_TEMPLATES_BUILD_DIR);
    // Once share/tavrel/Templates exists next to bin, the same call must prefer it.
    std::filesystem::create_directories(prefix.path / "share" / "tavrel" / "Templates");
    EXPECT_EQ(TLNavigationTableDelegate::templatesFolderFor(program),
              (prefix.path / "share" / "tavrel" / "Templates").string());
}

} // namespace
