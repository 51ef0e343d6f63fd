#pragma once

// Options shared by all workstations of one database: the database variables, with the
// broker and accommodation blocks.

#include "config/THostelSettings.h"
#include "config/TMqttSettings.h"

#include <span>
#include <string>

namespace vesk {

class IVariableStore;
struct TDocTypeSummary;

enum class TProductSort { psortNormal, psortName };
enum class TPosSourceMode { psmNone, psmTables, psmNames, psmHostel };

struct TServerVariables {
    static constexpr const char* kBankAccountPlaceholder = "xxxx xxxx xxxx xxx";

    TMqttSettings Mqtt;
    THostelSettings Hostel;

    int DefaultPaymentType = 1;
    int DefaultPaymentDelay = 0; ///< days
    int DefaultPaymentTypeInput = 3;
    int MaxPaymentDelay = 0;
    std::string BankAccount = kBankAccountPlaceholder;
    int EanWidth = 13;
    bool AutoCreateEAN = false;
    bool CalcRetailNoTax = false;
    bool CreateNivelacija = true;
    bool UseFactors = false;
    float DefaultItemTax = 22; ///< percent; the high VAT rate when the variable is not set
    int DefaultDocTypeId = 1;
    bool ProductSelectAutoSize = false;
    bool ProductMultiSelect = false;
    bool EnterForSearch = false;
    bool CreateCustomDoc = false;
    bool CreateCustomDocSelPartner = false;
    std::string ScreenBillTemplate;
    std::string ScreenSearchTemplate;
    TProductSort ProductSort = TProductSort::psortNormal;
    TPosSourceMode PosSourcesMode = TPosSourceMode::psmNone;
    bool UsePosSourcesCounter = false;
    bool AllowDiscounts = true;
    int DefaultSourceDocTypeId = 0;
    bool HidePosStatus = false;
    bool CloseDailyForAll = false;
    bool NoStorno = false;
    bool NoReprint = false;
    bool InvertTransaction = false;
    std::string TransactionNotes;
    bool SkipPayments = true;
    std::string BillPartGroup;
    bool HideTrr = false;
    bool AutoMaximum = false;
    float AutoMaximumValue = 0;
    bool AskQtyOnAdd = false;
    bool MultipleProducts = false;
    bool DirectBiggerFont = false;
    bool SearcherForceRows = false;
    bool LowTaxForServices = false;
    bool FinishAddCents = false;
    bool LogoutOnOrder = false;
    bool LogoutOnBill = false;
    bool WorkDocOnlyDiff = false;
    bool ShowMoveToOrder = false;
    bool UseCunstomQty = false;
    int MaxPinLength = 4; ///< at least 3

    /// Reads every variable (cached reads) in the documented order, the accommodation and
    /// broker blocks in the middle. `taxHi` is the high VAT rate the table manager holds now,
    /// the default of DEFAULT_ITEM_TAX. An empty USE_POS_SOURCES is stored as "0" first.
    void LoadDb(IVariableStore& store, float taxHi, std::span<const TDocTypeSummary> documentTypes);
    /// Writes the documented variables with the broker block in the middle and POS_MAX_PIN
    /// last, refreshing the cache. False when a write failed (the others still run).
    [[nodiscard]] bool SaveDb(IVariableStore& store) const;
};

} // namespace vesk
