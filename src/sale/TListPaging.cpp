/*
 * Page arithmetic on row indices for the till's lists.
 */
#include "sale/TListPaging.h"

#include <algorithm>
#include <cmath>

namespace vesk {

int TListPaging::Page(int listHeight, int rowHeight) {
    if (rowHeight <= 0)
        return 1;
    // For example, 500 ÷ 48 ≈ 10.4 gives a page of 10 rows.
    return std::max(1,
                    static_cast<int>(std::nearbyint(static_cast<double>(listHeight) / rowHeight)));
}

int TListPaging::Next(int current, int rows, int page) {
    // -1: an empty list has no row.
    if (rows <= 0)
        return -1;
    if (page < rows)
        return std::min(current + page, rows - 1);
    return rows - 1;
}

int TListPaging::Previous(int current, int page) {
    if (current > 0 && current >= page)
        return current - page;
    return 0;
}

} // namespace vesk
