#pragma once

#include "config/TServerVariables.h"

#include <string>

namespace vesk {

/// What finishing a sale reads of the settings, taken once when the sale screen opens.
struct TCheckoutSettings {
    // Server settings.
    int DefaultDocTypeId = 1; ///< the receipt
    int OrderDocTypeId = 0;   ///< `DefaultSourceDocTypeId`, 0 = no orders
    int DefaultPaymentType = 1;
    bool SkipPayments = true;       ///< no "Prejeta gotovina" question
    bool LowTaxForServices = false; ///< offer the lower VAT rate on service-heavy bills
    std::string BillPartGroup;      ///< partner group of the billing partners
    bool WorkDocOnlyDiff = false;   ///< order tickets carry only the new items
    /// Where orders come from: tables keep one reusable order each, named orders are closed.
    TPosSourceMode Sources = TPosSourceMode::psmNone;
    // Print settings.
    bool PreviewReceipt = false;
    std::string PosPrinterOrder;
    std::string PosPrinterOrder2;
    // Workstation and database settings.
    bool UseWebShop = false;
    std::string TotalText = "TOTAL"; ///< LED_TOTALTEXT
    /// Fiscal verification is on and the premises are marked: a save without confirmation
    /// warns the operator.
    bool FiscalWarnings = false;
    /// Payments refused inside the sale's transaction are written again this many times
    /// before the whole sale is given up (and stays on the screen).
    int PaymentRetries = 4;
};

} // namespace vesk
