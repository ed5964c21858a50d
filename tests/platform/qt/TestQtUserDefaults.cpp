/*
 * Checks that typed settings survive being written to a file and read back, and that registered
 * defaults step in for stored text that cannot be parsed. Both tests work on a settings file in a
 * temporary directory, which is removed when the test ends. Each uses a second object on the same
 * path, so what is checked has passed through the file.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

#include "platform/qt/TLQtUserDefaults.h"

namespace {

using Paths = std::vector<std::string>;

TEST(QtUserDefaults, EveryTypeSurvivesTheSettingsFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.conf");
    {
        TLQtUserDefaults defaults(path);
        defaults.setValue("Flag", true);
        defaults.setValue("Count", std::int64_t{-42});
        defaults.setValue("Ratio", 0.1);
        // The comma, colon and quotes would expose missing escaping in the INI file, as do the
        // blank and comma in the list paths below.
        defaults.setValue("Name", std::string("Plan: 2027, \"Q1\""));
        defaults.setValue("List", Paths{"/a b/c.tvd", "/d,e.tvd"});
        defaults.setValue("One", Paths{"/only.tvd"});
        // One-element and empty lists are separate cases because a settings format can confuse
        // them with a plain string or a missing key; hence the has_value check later.
        defaults.setValue("None", Paths{});
        defaults.synchronize();
    }
    TLQtUserDefaults reread(path);
    EXPECT_TRUE(reread.boolForKey("Flag"));
    EXPECT_EQ(reread.integerForKey("Count"), -42);
    EXPECT_DOUBLE_EQ(reread.doubleForKey("Ratio"), 0.1);
    EXPECT_EQ(reread.stringForKey("Name"), "Plan: 2027, \"Q1\"");
    EXPECT_EQ(reread.stringListForKey("List"), (Paths{"/a b/c.tvd", "/d,e.tvd"}));
    EXPECT_EQ(reread.stringListForKey("One"), (Paths{"/only.tvd"}));
    EXPECT_TRUE(reread.valueForKey("None").has_value());
    EXPECT_TRUE(reread.stringListForKey("None").empty());
}

TEST(QtUserDefaults, AnUnreadableStoredValueFallsBackToTheRegisteredDefault)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.conf");
    {
        QSettings raw(path, QSettings::IniFormat);
        // Written through QSettings directly, since the typed setters would not produce such
        // malformed text.
        raw.setValue("Flag", "yes");
        raw.setValue("Count", "int:12abc");
        raw.setValue("List", "list:{\"not\":\"a list\"}");
    }
    TLQtUserDefaults defaults(path);
    defaults.registerDefaults({{"Flag", true}, {"Count", std::int64_t{7}}, {"List", Paths{"/x"}}});
    EXPECT_TRUE(defaults.boolForKey("Flag"));
    EXPECT_EQ(defaults.integerForKey("Count"), 7);
    EXPECT_EQ(defaults.stringListForKey("List"), (Paths{"/x"}));
    // A valid value replaces the malformed one and is then removed, which must uncover the
    // registered 7 again instead of leaving 8 or nothing.
    defaults.setValue("Count", std::int64_t{8});
    defaults.removeValue("Count");
    EXPECT_EQ(defaults.integerForKey("Count"), 7);
}

} // namespace
