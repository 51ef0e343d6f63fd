#include "sale/TSaleLayout.h"

#include "sale/TSettingsSwitch.h"

#include <algorithm>

namespace vesk {

bool TSaleLayout::DockedBottom(int directSearchAlign) {
    return directSearchAlign != kPanelAlignRight;
}

int TSaleLayout::DirectSearchSize(int panelExtent, int tileExtent, bool dockedBottom) {
    const int step = std::max(1, tileExtent) + (dockedBottom ? kRowGap : kColumnGap);
    return std::max(1, panelExtent / step);
}

int TSaleLayout::PanelExtent(int size, int tileExtent, bool dockedBottom) {
    const int step = std::max(1, tileExtent) + (dockedBottom ? kRowGap : kColumnGap);
    // The margin keeps the last tile off the panel's edge, so the size reads back unchanged.
    return std::max(1, size) * step + step / 2;
}

bool TSaleLayout::LogOffAfterSave(bool savedOrder, bool logoutOnBill, bool logoutOnOrder) {
    return savedOrder ? logoutOnOrder : logoutOnBill;
}

} // namespace vesk
