#pragma once

#include "config/TServerVariables.h"

#include <string>

namespace vesk {

enum class TScanMode { smEan, smId, smSupplierId, smParam };

/// The settings the sale screen's rules read, gathered once when the screen opens (server
/// settings, workstation settings and database variables).
struct TSaleSettings {
    // Server settings.
    bool MultipleProducts = false;
    bool AskQtyOnAdd = false;
    bool AllowDiscounts = true;
    bool NoStorno = false;
    bool NoReprint = false;
    bool HidePosStatus = false;
    bool ShowMoveToOrder = false;
    bool CreateCustomDoc = false;
    bool ProductMultiSelect = false;
    bool SortProductsByName = false;
    bool LogoutOnBill = false;  ///< log off after a bill is issued
    bool LogoutOnOrder = false; ///< log off after an order is saved
    int DefaultDocTypeId = 1;
    int OrderDocTypeId = 0; ///< DefaultSourceDocTypeId
    /// Tables ("Izberi mizo") or named orders ("Odprta naročila").
    TPosSourceMode Sources = TPosSourceMode::psmNone;
    std::string BillTemplate;
    std::string SearchTemplate;

    // Workstation settings.
    bool NoStockIsReturn = false;
    bool SearchSupplier = false;
    bool SearchId = false;
    bool SearchEAN = true;
    bool AutoEanClick = false;
    bool EnterForSearch = false;
    bool SearchCategory = false;
    bool SearchStockOnly = true;
    bool DirectSearch = false;
    int DirectSearchAlign = 2;
    int DirectSearchSize = 2;
    int CustomButtonHeight = 0;
    int CustomButtonWidth = 0;
    std::string DisplayName = "Display";

    // Database variables.
    int ItemDividerId = 0;     ///< ITEM_DIVIDER_ID, 0 = none
    int EanWidth = 13;         ///< EAN_WIDTH
    bool UseDisplay = true;    ///< USE_DISPLAY is not "0"
    std::string CustomCaption; ///< CUSTOM_CAPTION
};

} // namespace vesk
