// "Nazaj" and "Naprej" of the till's lists.

#include "sale/TListPaging.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

TEST(TListPagingTest, PagesMoveByWhatTheListShows) {
    // Page divides the first number by the second and rounds down, so 637 / 75 = 8.49 gives 8
    // rows; a result below one row is raised to 1.
    EXPECT_EQ(TListPaging::Page(600, 75), 8);
    EXPECT_EQ(TListPaging::Page(637, 75), 8) << "8,49 rows";
    EXPECT_EQ(TListPaging::Page(40, 75), 1) << "never less than a row";
    struct TCase {
        const char* Name;
        int Current, Rows, Page;
        int Next, Previous;
    };
    // Next adds a page but stops at the last row (27 + 8 = 35 becomes 29 of 30), and Previous
    // subtracts a page but stops at row 0 (5 - 8 becomes 0).
    const TCase cases[] = {
        {"first of many", 0, 30, 8, 8, 0},
        {"in the middle", 12, 30, 8, 20, 4},
        {"near the end stops at the last", 27, 30, 8, 29, 19},
        {"less than a page up goes to the first", 5, 30, 8, 13, 0},
        {"exactly a page down", 8, 30, 8, 16, 0},
        {"shorter than a page", 1, 5, 8, 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(TListPaging::Next(c.Current, c.Rows, c.Page), c.Next);
        EXPECT_EQ(TListPaging::Previous(c.Current, c.Page), c.Previous);
    }
}

} // namespace
} // namespace vesk
