#pragma once

namespace vesk {

/// How the sale screen's arrangement is kept between runs: the product panel's size is
/// stored as whole rows or columns of tiles, so it survives another screen or tile size.
class TSaleLayout {
public:
    /// The gaps between tiles that the panel adds to a tile's width and height.
    static constexpr int kColumnGap = 7;
    static constexpr int kRowGap = 6;

    /// The product panel docks right for the stored "vertical" value and at the bottom for
    /// any other, the bottom being the workstation's default.
    [[nodiscard]] static bool DockedBottom(int directSearchAlign);
    /// Columns (docked right) or rows (docked at the bottom) of tiles that fit in a panel
    /// `panelExtent` pixels wide or high; at least 1, so a panel dragged shut comes back.
    [[nodiscard]] static int DirectSearchSize(int panelExtent, int tileExtent, bool dockedBottom);
    /// The panel's extent in pixels for `size` columns or rows of tiles.
    [[nodiscard]] static int PanelExtent(int size, int tileExtent, bool dockedBottom);
    /// Log off after a save: a bill with `LogoutOnBill`, an order with `LogoutOnOrder`.
    [[nodiscard]] static bool LogOffAfterSave(bool savedOrder, bool logoutOnBill,
                                              bool logoutOnOrder);
};

} // namespace vesk
