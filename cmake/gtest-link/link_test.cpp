// SPDX-License-Identifier: MIT
// The strings cross into GoogleTest's library, where another C++ library's differ.
#include <gtest/gtest.h>

#include <string>

TEST(GoogleTest, Links)
{
    EXPECT_EQ(std::string("coin"), "coin");
}
