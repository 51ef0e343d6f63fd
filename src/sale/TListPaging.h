#pragma once

namespace vesk {

/// "Nazaj" and "Naprej" of the till's lists: a page is as many rows as the list shows.
class TListPaging {
public:
    /// Rows shown: the list's height ÷ the row height, rounded; at least 1.
    [[nodiscard]] static int Page(int listHeight, int rowHeight);
    /// The row after "Naprej": a page down, or the last row when the list is shorter than a
    /// page.
    [[nodiscard]] static int Next(int current, int rows, int page);
    /// The row after "Nazaj": a page up when the current row is at least a page down, else
    /// the first row.
    [[nodiscard]] static int Previous(int current, int page);
};

} // namespace vesk
