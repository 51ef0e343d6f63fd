/*
 * Loads and saves the database-wide options through TVariableRules, one variable per field. The
 * accommodation and broker blocks are handed to their own LoadDb and SaveDb in the middle of the
 * sequence. LoadDb needs the current high VAT rate and the document types from the caller, and it
 * may write USE_POS_SOURCES. SaveDb writes a subset of the loaded fields and combines its own
 * write failures with those of the broker block.
 */
#include "config/TServerVariables.h"

#include "config/IVariableStore.h"
#include "config/TDocTypeSummary.h"
#include "config/TVariableRules.h"

#include <algorithm>

namespace vesk {
namespace {

// An enumeration stored as its number; an unknown number gives the first value.
template <class Enum> Enum EnumValue(int value, Enum last) {
    // Out-of-range numbers give the enum's first value: POS_PRODUCT_SORT 5 or -1 becomes
    // psortNormal, while 1 becomes psortName.
    return value >= 0 && value <= static_cast<int>(last) ? static_cast<Enum>(value) : Enum{};
}

} // namespace

void TServerVariables::LoadDb(IVariableStore& store, float taxHi,
                              std::span<const TDocTypeSummary> documentTypes) {
    TVariableRules vars(store);
    DefaultPaymentType = vars.Int("DEFAULT_PAYMENT_TYPE", 1);
    DefaultPaymentDelay = vars.Int("DEFAULT_PAYMENT_DELAY", 0);
    DefaultPaymentTypeInput = vars.Int("DEFAULT_PAYMENT_TYPE_INPUT", 3);
    MaxPaymentDelay = vars.Int("MAX_PAYMENT_DELAY", 0);
    BankAccount = vars.Text("ACCOUNT_FORMAT");
    if (BankAccount.empty())
        BankAccount = kBankAccountPlaceholder;
    EanWidth = vars.Int("EAN_WIDTH", 13);
    AutoCreateEAN = vars.IsOne("EAN_AUTO_CREATE");
    CalcRetailNoTax = vars.IsOne("CALC_RETAIL_NO_TAX");
    // CREATE_NIVELACIJA, ALLOW_DISCOUNTS and POS_SKIP_PAYMENTS are read with NotZero rather than
    // IsOne; these are the fields whose struct default is true.
    CreateNivelacija = vars.NotZero("CREATE_NIVELACIJA");
    UseFactors = vars.IsOne("USE_FACTORS");
    // Without the variable, the item tax is the taxHi passed in, e.g. 22 when the caller holds a
    // 22 % rate.
    DefaultItemTax = vars.Num("DEFAULT_ITEM_TAX", taxHi);
    DefaultDocTypeId = vars.Int("DEFAULT_DOC_TYPE_POS", 1);
    ProductSelectAutoSize = vars.IsOne("PROD_SELECT_AUTOSIZE");
    ProductMultiSelect = vars.IsOne("PROD_MULTI_SELECT");
    EnterForSearch = vars.IsOne("ENTER_FOR_SEARCH");
    CreateCustomDoc = vars.IsOne("POS_CUSTOM_DOC");
    CreateCustomDocSelPartner = vars.IsOne("POS_CUSTOM_DOC_PARTNER");
    ScreenBillTemplate = vars.Text("POS_SCREEN_BILL_TEMPLATE");
    ScreenSearchTemplate = vars.Text("POS_SCREEN_SEARCH_TEMPLATE");
    ProductSort = EnumValue(vars.Int("POS_PRODUCT_SORT", 0), TProductSort::psortName);
    // The text is read once and parsed locally, so writing "0" back does not change this load.
    // Empty parses to 0, giving psmNone; 3 gives psmHostel, and 4 falls back to psmNone.
    const auto posSources = vars.Text("USE_POS_SOURCES");
    if (posSources.empty())
        vars.WriteText("USE_POS_SOURCES", "0");
    PosSourcesMode = EnumValue(TVariableRules::ParseInt(posSources, 0), TPosSourceMode::psmHostel);
    UsePosSourcesCounter = vars.IsOne("USE_POS_COUNTERS");
    AllowDiscounts = vars.NotZero("ALLOW_DISCOUNTS");
    DefaultSourceDocTypeId = vars.Int("DEFAULT_DOC_TYPE_SOURCE", 0);
    HidePosStatus = vars.IsOne("HIDE_POS_STATUS");
    CloseDailyForAll = vars.IsOne("DAILY_CLOSE_FOR_ALL");
    NoStorno = vars.IsOne("POS_NO_STORNO");
    NoReprint = vars.IsOne("POS_NO_REPRINT");
    InvertTransaction = vars.IsOne("POS_TRANSACTION_INVERT");
    TransactionNotes = vars.Text("POS_TRANSACTION_NOTES");
    SkipPayments = vars.NotZero("POS_SKIP_PAYMENTS");
    BillPartGroup = vars.Text("POS_BILL_PARTNER_GROUP");
    HideTrr = vars.IsOne("POS_HIDE_TRR");
    AutoMaximum = vars.IsOne("POS_AUTO_MAX");
    AutoMaximumValue = vars.Num("POS_AUTO_MAX_VALUE", 0);
    AskQtyOnAdd = vars.IsOne("POS_ASKQTYONADD");
    MultipleProducts = vars.IsOne("POS_MULTIPRODUCTS");
    DirectBiggerFont = vars.IsOne("POS_DIRECTBIGFONT");
    SearcherForceRows = vars.IsOne("POS_SEARCHER_FORCE_ROWS");
    LowTaxForServices = vars.IsOne("POS_LOWTAXSERVICES");
    FinishAddCents = vars.IsOne("POS_FINISHADDCENTS");

    // Both blocks read from the same store. Mqtt needs its DefaultHost filled beforehand, because
    // an empty MQTT_HOST takes it.
    Hostel.LoadDb(store, documentTypes);
    Mqtt.LoadDb(store);

    LogoutOnOrder = vars.IsOne("POS_LOGOUT_ORDER");
    LogoutOnBill = vars.IsOne("POS_LOGOUT_BILL");
    WorkDocOnlyDiff = vars.IsOne("POS_WORKDOC_DIFF");
    ShowMoveToOrder = vars.IsOne("POS_SHOW_MOVETOORDER");
    UseCunstomQty = vars.IsOne("USE_CUSTOM_QTY");
    // Values below 3 are raised, so POS_MAX_PIN 2 becomes 3.
    MaxPinLength = std::max(vars.Int("POS_MAX_PIN", 4), 3);
}

bool TServerVariables::SaveDb(IVariableStore& store) const {
    TVariableRules vars(store);
    // Not every loaded field is written: CreateNivelacija, PosSourcesMode, TransactionNotes and
    // the accommodation block are left as stored.
    vars.WriteText("ACCOUNT_FORMAT", BankAccount);
    vars.WriteInt("DEFAULT_PAYMENT_DELAY", DefaultPaymentDelay);
    vars.WriteInt("DEFAULT_PAYMENT_TYPE", DefaultPaymentType);
    vars.WriteInt("DEFAULT_PAYMENT_TYPE_INPUT", DefaultPaymentTypeInput);
    vars.WriteNum("DEFAULT_ITEM_TAX", DefaultItemTax);
    vars.WriteInt("MAX_PAYMENT_DELAY", MaxPaymentDelay);
    vars.WriteInt("EAN_WIDTH", EanWidth);
    vars.WriteBool("EAN_AUTO_CREATE", AutoCreateEAN);
    vars.WriteBool("CALC_RETAIL_NO_TAX", CalcRetailNoTax);
    vars.WriteBool("USE_FACTORS", UseFactors);
    vars.WriteInt("DEFAULT_DOC_TYPE_POS", DefaultDocTypeId);
    vars.WriteBool("PROD_SELECT_AUTOSIZE", ProductSelectAutoSize);
    vars.WriteBool("PROD_MULTI_SELECT", ProductMultiSelect);
    vars.WriteBool("ENTER_FOR_SEARCH", EnterForSearch);
    vars.WriteBool("POS_CUSTOM_DOC", CreateCustomDoc);
    vars.WriteBool("POS_CUSTOM_DOC_PARTNER", CreateCustomDocSelPartner);
    vars.WriteText("POS_SCREEN_BILL_TEMPLATE", ScreenBillTemplate);
    vars.WriteText("POS_SCREEN_SEARCH_TEMPLATE", ScreenSearchTemplate);
    vars.WriteInt("POS_PRODUCT_SORT", static_cast<int>(ProductSort));
    vars.WriteInt("DEFAULT_DOC_TYPE_SOURCE", DefaultSourceDocTypeId);
    vars.WriteBool("USE_CUSTOM_QTY", UseCunstomQty);
    vars.WriteBool("HIDE_POS_STATUS", HidePosStatus);
    vars.WriteBool("DAILY_CLOSE_FOR_ALL", CloseDailyForAll);
    vars.WriteBool("POS_NO_STORNO", NoStorno);
    vars.WriteBool("POS_NO_REPRINT", NoReprint);
    vars.WriteBool("USE_POS_COUNTERS", UsePosSourcesCounter);
    vars.WriteBool("ALLOW_DISCOUNTS", AllowDiscounts);
    vars.WriteBool("POS_TRANSACTION_INVERT", InvertTransaction);
    vars.WriteBool("POS_SKIP_PAYMENTS", SkipPayments);
    vars.WriteBool("POS_HIDE_TRR", HideTrr);
    vars.WriteBool("POS_AUTO_MAX", AutoMaximum);
    vars.WriteNum("POS_AUTO_MAX_VALUE", AutoMaximumValue);
    vars.WriteText("POS_BILL_PARTNER_GROUP", BillPartGroup);
    vars.WriteBool("POS_ASKQTYONADD", AskQtyOnAdd);
    vars.WriteBool("POS_MULTIPRODUCTS", MultipleProducts);
    vars.WriteBool("POS_DIRECTBIGFONT", DirectBiggerFont);
    vars.WriteBool("POS_SEARCHER_FORCE_ROWS", SearcherForceRows);
    vars.WriteBool("POS_LOWTAXSERVICES", LowTaxForServices);
    vars.WriteBool("POS_FINISHADDCENTS", FinishAddCents);
    // The broker block uses its own TVariableRules, so its result is kept here and joined with
    // this one at the end. A failed broker write does not stop the remaining writes.
    const bool mqttSaved = Mqtt.SaveDb(store);
    vars.WriteBool("POS_LOGOUT_ORDER", LogoutOnOrder);
    vars.WriteBool("POS_LOGOUT_BILL", LogoutOnBill);
    vars.WriteBool("POS_WORKDOC_DIFF", WorkDocOnlyDiff);
    vars.WriteBool("POS_SHOW_MOVETOORDER", ShowMoveToOrder);
    vars.WriteInt("POS_MAX_PIN", MaxPinLength, true);
    return mqttSaved && !vars.Failed();
}

} // namespace vesk
