/*
 * Checks that one shared generator gives 36-character identifiers of digits and capitals A to F,
 * with dashes at 8, 13, 18 and 23, and repeats none in 100 calls.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "kernel/ITLIDGenerator.h"

TEST(IDGenerator, CanonicalUpperCaseForm)
{
    ITLIDGenerator* gen = getIDGenerator();
    ASSERT_NE(gen, nullptr);
    EXPECT_EQ(gen, getIDGenerator());
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i)
    {
        const std::string id = gen->generateID();
        ASSERT_EQ(id.size(), 36u) << id;
        for (size_t p = 0; p < id.size(); ++p)
        {
            if (p == 8 || p == 13 || p == 18 || p == 23)
                EXPECT_EQ(id[p], '-') << id;
            else
                EXPECT_TRUE((id[p] >= '0' && id[p] <= '9') || (id[p] >= 'A' && id[p] <= 'F')) << id;
        }
        // The second member is false when the set already holds the identifier.
        EXPECT_TRUE(seen.insert(id).second) << "repeated " << id;
    }
}
