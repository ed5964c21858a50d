/*
 * Tests the table that maps text keys to displayed strings and the pass that replaces such keys in
 * a tree of widgets. The table tests cover unknown keys and malformed JSON, and scan the program's
 * sources for keys without a text. The localizer test builds a window whose texts are keys,
 * localizes it once and compares every replaced text with the table's own answer.
 */
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include "shell/TLStringsTable.h"
#include "shell/TLXibLocalizer.h"
#include "ShellTestSupport.h"

namespace {

// Takes the expected text from the table, so the tests do not depend on the wording. For an
// unknown key it would return the key itself.
QString text(const char* key)
{
    return QString::fromStdString(TLStringsTable::shared().lookup(key));
}

TEST(StringsTable, AMissingKeyShowsTheKeyAndBadTablesAreEmpty)
{
    ensureApplication();
    // An empty table would answer every lookup with its key, and the localizer test would then
    // pass without replacing anything.
    ASSERT_FALSE(TLStringsTable::shared().empty());
    EXPECT_EQ(TLStringsTable::shared().lookup("S_NO_SUCH_KEY"), "S_NO_SUCH_KEY");
    EXPECT_EQ(TLStringsTable::shared().lookup("Plain text"), "Plain text");
    EXPECT_TRUE(TLStringsTable::fromJson("[1, 2]").empty());
    EXPECT_TRUE(TLStringsTable::fromJson("{\"S_A\": ").empty());
    // One entry that is not a string does not spoil the rest: S_A is kept, and S_B counts as
    // missing.
    const auto mixed = TLStringsTable::fromJson(R"({"S_A": "A", "S_B": 3})");
    EXPECT_EQ(mixed.lookup("S_A"), "A");
    EXPECT_EQ(mixed.lookup("S_B"), "S_B");
}

TEST(StringsTable, EveryKeyTheSourcesUseHasAText)
{
    ensureApplication();
    std::set<std::string> missing;
    std::size_t found = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(TAVREL_SOURCE_DIR "/src")) {
        const auto extension = entry.path().extension();
        if (extension != ".cpp" && extension != ".h")
            continue;
        std::ifstream in(entry.path());
        const std::string source((std::istreambuf_iterator<char>(in)), {});
        // Every quoted "S_..." literal of capitals, digits and underscores.
        for (std::size_t at = source.find("\"S_"); at != std::string::npos; at = source.find("\"S_", at + 1)) {
            // The position at is the opening quote and end runs to the first character that cannot
            // belong to a key. The cast is needed because isupper and isdigit are undefined for
            // negative char values.
            std::size_t end = at + 1;
            while (end < source.size() && (std::isupper(static_cast<unsigned char>(source[end]))
                                           || std::isdigit(static_cast<unsigned char>(source[end])) || source[end] == '_'))
                ++end;
            // Needs a closing quote right after the key and at least one character after the
            // prefix: "S_" alone gives a distance of 3 and is skipped, "S_A" gives 4.
            if (end >= source.size() || source[end] != '"' || end - at < 4)
                continue;
            ++found;
            const std::string key = source.substr(at + 1, end - at - 1);
            // Uses find, because lookup would return the key and hide that it is missing.
            if (!TLStringsTable::shared().find(key))
                missing.insert(key);
        }
    }
    // Guards against a scan that saw no sources, which would leave the set of missing keys empty
    // as well.
    EXPECT_GT(found, 10u);
    std::string list;
    for (const auto& k : missing)
        list += k + " ";
    EXPECT_TRUE(missing.empty()) << "no text for: " << list;
}

TEST(Localizer, ReplacesKeysInTitlesLabelsFieldsTabsAndMenusAndLeavesOtherTextAlone)
{
    ensureApplication();
    QMainWindow window;
    window.setWindowTitle("S_START_WINDOW_TITLE");
    auto* content = new QWidget(&window);
    auto* layout = new QVBoxLayout(content);
    auto* box = new QGroupBox("S_SAVE", content);
    auto* button = new QPushButton("S_CANCEL", box);
    auto* label = new QLabel("Not a key", content);
    auto* field = new QLineEdit("S_DISCARD", content);
    field->setPlaceholderText("S_SAVE");
    button->setToolTip("S_SAVE");
    auto* tabs = new QTabBar(content);
    tabs->addTab("S_MENU_FILE");
    // Looks like a key but has no text, so the tab must keep it as it is.
    tabs->addTab("S_UNKNOWN_KEY");
    layout->addWidget(box);
    layout->addWidget(label);
    layout->addWidget(field);
    layout->addWidget(tabs);
    window.setCentralWidget(content);
    QMenu* file = window.menuBar()->addMenu("S_MENU_FILE");
    QAction* quit = file->addAction("S_MENU_QUIT");
    // A menu inside a menu, whose own entry is reached only if the pass descends further.
    QMenu* sub = file->addMenu("S_MENU_HELP");
    QAction* about = sub->addAction("S_MENU_ABOUT");
    // An action placed directly on the menu bar, with no menu around it.
    QAction* bare = window.menuBar()->addAction("S_MENU_OPEN");

    TLXibLocalizer::localize(&window);

    EXPECT_EQ(window.windowTitle(), text("S_START_WINDOW_TITLE"));
    EXPECT_EQ(box->title(), text("S_SAVE"));
    EXPECT_EQ(button->text(), text("S_CANCEL"));
    EXPECT_EQ(label->text(), "Not a key");
    EXPECT_EQ(field->text(), text("S_DISCARD"));
    EXPECT_EQ(tabs->tabText(0), text("S_MENU_FILE"));
    EXPECT_EQ(tabs->tabText(1), "S_UNKNOWN_KEY");
    EXPECT_EQ(file->title(), text("S_MENU_FILE"));
    EXPECT_EQ(quit->text(), text("S_MENU_QUIT"));
    EXPECT_EQ(sub->title(), text("S_MENU_HELP"));
    EXPECT_EQ(about->text(), text("S_MENU_ABOUT"));
    EXPECT_EQ(bare->text(), text("S_MENU_OPEN"));
    // Tooltips and placeholders are not looked up.
    EXPECT_EQ(button->toolTip(), "S_SAVE");
    EXPECT_EQ(field->placeholderText(), "S_SAVE");
}

} // namespace
