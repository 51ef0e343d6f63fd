#include "config/TServerVariables.h"

#include "DocumentedVariableOrder.h"
#include "TMemoryVariableStore.h"
#include "config/TDocTypeSummary.h"
#include "config/TLocaleFormat.h"

#include <gtest/gtest.h>

#include <functional>

namespace vesk {
namespace {

using TField = std::function<std::string(const TServerVariables&)>;

// Booleans as the store's 0/1 text.
std::string B(bool value) {
    return value ? "1" : "0";
}
std::string I(long long value) {
    return std::to_string(value);
}
// Floats go through the same locale text the settings use, so 9.5 compares as 9,5.
std::string F(float value) {
    return TLocaleFormat::FloatToText(value);
}

// One table row: the key set on an empty store, the field it should fill read back as text, and
// the text expected. A null Value leaves the key unset.
struct TRow {
    const char* Key;
    const char* Value; ///< nullptr: the variable does not exist
    TField Field;
    const char* Expected;
};

// The high tax rate passed to LoadDb. It becomes DefaultItemTax when DEFAULT_ITEM_TAX is missing
// or unreadable, as the rows giving 22 show.
constexpr float kTaxHi = 22;

// One variable at a time on an otherwise empty table: its rule, its field and the defaults
// of the missing, empty and malformed cases.
TEST(TServerVariablesTest, EachKeyFillsItsFieldByItsRule) {
    // These lambdas are shared by keys that have several rows; the other rows read their field
    // inline.
    const auto paymentType = [](const TServerVariables& s) { return I(s.DefaultPaymentType); };
    const auto discounts = [](const TServerVariables& s) { return B(s.AllowDiscounts); };
    const auto status = [](const TServerVariables& s) { return B(s.HidePosStatus); };
    const auto pin = [](const TServerVariables& s) { return I(s.MaxPinLength); };
    const auto itemTax = [](const TServerVariables& s) { return F(s.DefaultItemTax); };
    const auto account = [](const TServerVariables& s) { return s.BankAccount; };
    // Enums are compared by their underlying number.
    const auto sources = [](const TServerVariables& s) { return I(int(s.PosSourcesMode)); };
    const auto sort = [](const TServerVariables& s) { return I(int(s.ProductSort)); };
    // The rows show each rule family. Integers fall back on any non-numeric text, so x4 gives 1.
    // Booleans count only "1" as true, so "2" and "true" read as false, while keys defaulting to
    // true, such as ALLOW_DISCOUNTS, stay true when missing or empty. Out-of-range enums fall back
    // to 0. POS_MAX_PIN defaults to 4 when missing, and a value below 3 becomes 3.
    const TRow rows[] = {
        {"DEFAULT_PAYMENT_TYPE", nullptr, paymentType, "1"},
        {"DEFAULT_PAYMENT_TYPE", "4", paymentType, "4"},
        {"DEFAULT_PAYMENT_TYPE", "x4", paymentType, "1"},
        {"DEFAULT_PAYMENT_DELAY", "30", [](auto& s) { return I(s.DefaultPaymentDelay); }, "30"},
        {"DEFAULT_PAYMENT_TYPE_INPUT", nullptr,
         [](auto& s) { return I(s.DefaultPaymentTypeInput); }, "3"},
        {"MAX_PAYMENT_DELAY", "60", [](auto& s) { return I(s.MaxPaymentDelay); }, "60"},
        {"ACCOUNT_FORMAT", nullptr, account, "xxxx xxxx xxxx xxx"},
        {"ACCOUNT_FORMAT", "", account, "xxxx xxxx xxxx xxx"},
        {"ACCOUNT_FORMAT", "SI56 xxxx", account, "SI56 xxxx"},
        {"EAN_WIDTH", nullptr, [](auto& s) { return I(s.EanWidth); }, "13"},
        {"EAN_AUTO_CREATE", "1", [](auto& s) { return B(s.AutoCreateEAN); }, "1"},
        {"CALC_RETAIL_NO_TAX", "1", [](auto& s) { return B(s.CalcRetailNoTax); }, "1"},
        {"CREATE_NIVELACIJA", nullptr, [](auto& s) { return B(s.CreateNivelacija); }, "1"},
        {"CREATE_NIVELACIJA", "0", [](auto& s) { return B(s.CreateNivelacija); }, "0"},
        {"USE_FACTORS", "2", [](auto& s) { return B(s.UseFactors); }, "0"},
        {"DEFAULT_ITEM_TAX", nullptr, itemTax, "22"},
        {"DEFAULT_ITEM_TAX", "9,5", itemTax, "9,5"},
        {"DEFAULT_ITEM_TAX", "9.5", itemTax, "22"},
        {"DEFAULT_DOC_TYPE_POS", nullptr, [](auto& s) { return I(s.DefaultDocTypeId); }, "1"},
        {"PROD_SELECT_AUTOSIZE", "1", [](auto& s) { return B(s.ProductSelectAutoSize); }, "1"},
        {"PROD_MULTI_SELECT", "1", [](auto& s) { return B(s.ProductMultiSelect); }, "1"},
        {"ENTER_FOR_SEARCH", "1", [](auto& s) { return B(s.EnterForSearch); }, "1"},
        {"POS_CUSTOM_DOC", "1", [](auto& s) { return B(s.CreateCustomDoc); }, "1"},
        {"POS_CUSTOM_DOC_PARTNER", "1", [](auto& s) { return B(s.CreateCustomDocSelPartner); },
         "1"},
        {"POS_SCREEN_BILL_TEMPLATE", "<b>\"%NAME%\"</b>",
         [](auto& s) { return s.ScreenBillTemplate; }, "<b>\"%NAME%\"</b>"},
        {"POS_SCREEN_SEARCH_TEMPLATE", "<i>%EAN%</i>",
         [](auto& s) { return s.ScreenSearchTemplate; }, "<i>%EAN%</i>"},
        {"POS_PRODUCT_SORT", "1", sort, "1"},
        {"POS_PRODUCT_SORT", "7", sort, "0"},
        {"USE_POS_SOURCES", "2", sources, "2"},
        {"USE_POS_SOURCES", "9", sources, "0"},
        {"USE_POS_COUNTERS", "1", [](auto& s) { return B(s.UsePosSourcesCounter); }, "1"},
        {"ALLOW_DISCOUNTS", nullptr, discounts, "1"},
        {"ALLOW_DISCOUNTS", "", discounts, "1"},
        {"ALLOW_DISCOUNTS", "0", discounts, "0"},
        {"DEFAULT_DOC_TYPE_SOURCE", "12", [](auto& s) { return I(s.DefaultSourceDocTypeId); },
         "12"},
        {"HIDE_POS_STATUS", nullptr, status, "0"},
        {"HIDE_POS_STATUS", "true", status, "0"},
        {"HIDE_POS_STATUS", "1", status, "1"},
        {"DAILY_CLOSE_FOR_ALL", "1", [](auto& s) { return B(s.CloseDailyForAll); }, "1"},
        {"POS_NO_STORNO", "1", [](auto& s) { return B(s.NoStorno); }, "1"},
        {"POS_NO_REPRINT", "1", [](auto& s) { return B(s.NoReprint); }, "1"},
        {"POS_TRANSACTION_INVERT", "1", [](auto& s) { return B(s.InvertTransaction); }, "1"},
        {"POS_TRANSACTION_NOTES", "Vračilo", [](auto& s) { return s.TransactionNotes; }, "Vračilo"},
        {"POS_SKIP_PAYMENTS", nullptr, [](auto& s) { return B(s.SkipPayments); }, "1"},
        {"POS_SKIP_PAYMENTS", "0", [](auto& s) { return B(s.SkipPayments); }, "0"},
        {"POS_BILL_PARTNER_GROUP", "Gostje", [](auto& s) { return s.BillPartGroup; }, "Gostje"},
        {"POS_HIDE_TRR", "1", [](auto& s) { return B(s.HideTrr); }, "1"},
        {"POS_AUTO_MAX", "1", [](auto& s) { return B(s.AutoMaximum); }, "1"},
        {"POS_AUTO_MAX_VALUE", "1000,5", [](auto& s) { return F(s.AutoMaximumValue); }, "1000,5"},
        {"POS_AUTO_MAX_VALUE", "abc", [](auto& s) { return F(s.AutoMaximumValue); }, "0"},
        {"POS_ASKQTYONADD", "1", [](auto& s) { return B(s.AskQtyOnAdd); }, "1"},
        {"POS_MULTIPRODUCTS", "1", [](auto& s) { return B(s.MultipleProducts); }, "1"},
        {"POS_DIRECTBIGFONT", "1", [](auto& s) { return B(s.DirectBiggerFont); }, "1"},
        {"POS_SEARCHER_FORCE_ROWS", "1", [](auto& s) { return B(s.SearcherForceRows); }, "1"},
        {"POS_LOWTAXSERVICES", "1", [](auto& s) { return B(s.LowTaxForServices); }, "1"},
        {"POS_FINISHADDCENTS", "1", [](auto& s) { return B(s.FinishAddCents); }, "1"},
        {"POS_LOGOUT_ORDER", "1", [](auto& s) { return B(s.LogoutOnOrder); }, "1"},
        {"POS_LOGOUT_BILL", "1", [](auto& s) { return B(s.LogoutOnBill); }, "1"},
        {"POS_WORKDOC_DIFF", "1", [](auto& s) { return B(s.WorkDocOnlyDiff); }, "1"},
        {"POS_SHOW_MOVETOORDER", "1", [](auto& s) { return B(s.ShowMoveToOrder); }, "1"},
        {"USE_CUSTOM_QTY", "1", [](auto& s) { return B(s.UseCunstomQty); }, "1"},
        {"POS_MAX_PIN", nullptr, pin, "4"},
        {"POS_MAX_PIN", "2", pin, "3"},
        {"POS_MAX_PIN", "-1", pin, "3"},
        {"POS_MAX_PIN", "6", pin, "6"},
    };
    for (const auto& row : rows) {
        test::TMemoryVariableStore store;
        if (row.Value)
            store.Set(row.Key, row.Value);
        TServerVariables settings;
        // Each row uses a fresh store and object, so a field gets its value only from its own key
        // and the defaults.
        settings.LoadDb(store, kTaxHi, {});
        EXPECT_EQ(row.Field(settings), row.Expected)
            << row.Key << "=" << (row.Value ? row.Value : "<missing>");
    }
}

// All variables read cached, in the documented order, with the accommodation and broker
// blocks between POS_FINISHADDCENTS and POS_LOGOUT_ORDER; a missing USE_POS_SOURCES is
// stored as "0" right after it was read.
TEST(TServerVariablesTest, LoadOrderAndTheStoredSourceMode) {
    test::TMemoryVariableStore store;
    TServerVariables settings;
    settings.LoadDb(store, 20.0f, {});
    EXPECT_EQ(store.Names('R'), test::kServerReads);
    for (const auto& access : store.Accesses()) {
        if (access.Kind == 'R') {
            EXPECT_TRUE(access.Flag) << access.Name << " must be a cached read";
        }
    }
    EXPECT_EQ(store.Names('W'), (test::TNames{"USE_POS_SOURCES"}));
    EXPECT_EQ(store.Value("USE_POS_SOURCES"), "0");
    const auto& accesses = store.Accesses();
    // Finding the first write lets the test check which access came just before it.
    const auto write =
        std::find_if(accesses.begin(), accesses.end(), [](const auto& a) { return a.Kind == 'W'; });
    ASSERT_NE(write, accesses.begin());
    EXPECT_EQ(std::prev(write)->Name, "USE_POS_SOURCES");
    // Passing 20 here instead of kTaxHi shows that the rate given to LoadDb, not a constant, fills
    // the missing default.
    EXPECT_FLOAT_EQ(settings.DefaultItemTax, 20.0f) << "the table manager's high rate";

    // Once stored, it is not written again.
    test::TMemoryVariableStore stored;
    stored.Set("USE_POS_SOURCES", "1");
    // The same object is loaded from a store that already holds the key: no write happens, and 1
    // maps to psmTables.
    settings.LoadDb(stored, kTaxHi, {});
    EXPECT_TRUE(stored.Names('W').empty());
    EXPECT_EQ(settings.PosSourcesMode, TPosSourceMode::psmTables);
}

TEST(TServerVariablesTest, SaveOrderValuesAndRoundTrip) {
    // Fields get non-default values, including quotes, backslashes and CR LF in the templates, so
    // the round trip shows that text is stored verbatim.
    TServerVariables saved;
    saved.BankAccount = "SI56 0000 1111 2222 333";
    saved.DefaultPaymentDelay = 15;
    saved.DefaultItemTax = 9.5f;
    saved.AutoMaximumValue = 1234.25f;
    saved.ScreenBillTemplate = "<td class=\"name\">%NAME%</td>\r\n<td>'%QTY%'</td>";
    saved.ScreenSearchTemplate = "a\\b \"c\"";
    saved.AllowDiscounts = false;
    saved.SkipPayments = false;
    saved.NoStorno = true;
    saved.ProductSort = TProductSort::psortName;
    saved.UseCunstomQty = true;
    saved.MaxPinLength = 6;
    saved.Mqtt.Host = "broker.example";
    saved.Mqtt.Port = 8883;
    saved.Mqtt.Username = "till";
    saved.Mqtt.Password = "broker-secret";
    saved.LogoutOnBill = true;
    saved.Hostel.SeniorMinAge = 70; // not part of this save

    test::TMemoryVariableStore store;
    ASSERT_TRUE(saved.SaveDb(store));
    EXPECT_EQ(store.Names('W'), test::kServerWrites);
    // Only POS_MAX_PIN is written with the refresh flag set; every other write leaves the flag
    // off.
    for (const auto& access : store.Accesses())
        EXPECT_EQ(access.Flag, access.Name == "POS_MAX_PIN") << access.Name;
    // Floats are written with the decimal comma, and enums as their number, psortName being 1.
    EXPECT_EQ(store.Value("DEFAULT_ITEM_TAX"), "9,5");
    EXPECT_EQ(store.Value("POS_AUTO_MAX_VALUE"), "1234,25");
    EXPECT_EQ(store.Value("ALLOW_DISCOUNTS"), "0");
    EXPECT_EQ(store.Value("POS_PRODUCT_SORT"), "1");
    EXPECT_EQ(store.Value("MQTT_PORT"), "8883");
    EXPECT_EQ(store.Value("POS_SCREEN_BILL_TEMPLATE"), saved.ScreenBillTemplate);
    // These keys are outside the save, the hostel ages included, so none of them may appear in the
    // store.
    for (const char* notWritten :
         {"CREATE_NIVELACIJA", "POS_TRANSACTION_NOTES", "USE_POS_SOURCES", "HOSTEL_AGE_MAXCHILD"})
        EXPECT_FALSE(store.Has(notWritten)) << notWritten;

    TServerVariables loaded;
    // Loading back from the saved store must restore each value set above, including the broker
    // settings written along with the rest.
    loaded.LoadDb(store, kTaxHi, {});
    EXPECT_EQ(loaded.BankAccount, saved.BankAccount);
    EXPECT_EQ(loaded.DefaultPaymentDelay, 15);
    EXPECT_FLOAT_EQ(loaded.DefaultItemTax, 9.5f);
    EXPECT_FLOAT_EQ(loaded.AutoMaximumValue, 1234.25f);
    EXPECT_EQ(loaded.ScreenBillTemplate, saved.ScreenBillTemplate);
    EXPECT_EQ(loaded.ScreenSearchTemplate, saved.ScreenSearchTemplate);
    EXPECT_FALSE(loaded.AllowDiscounts);
    EXPECT_FALSE(loaded.SkipPayments);
    EXPECT_TRUE(loaded.NoStorno);
    EXPECT_EQ(loaded.ProductSort, TProductSort::psortName);
    EXPECT_TRUE(loaded.UseCunstomQty);
    EXPECT_EQ(loaded.MaxPinLength, 6);
    EXPECT_EQ(loaded.Mqtt.Host, "broker.example");
    EXPECT_EQ(loaded.Mqtt.Port, 8883u);
    EXPECT_EQ(loaded.Mqtt.Password, "broker-secret");
    EXPECT_TRUE(loaded.LogoutOnBill);
}

// A write that fails does not stop the others, and the save reports it.
TEST(TServerVariablesTest, FailedWriteIsReportedAfterTheRest) {
    // Failures are tried at a plain key, inside the broker block and at POS_MAX_PIN, the one
    // refreshed write. In each case the full write list must still match the documented order.
    for (const char* failing : {"EAN_WIDTH", "MQTT_PASSWORD", "POS_MAX_PIN"}) {
        test::TMemoryVariableStore store;
        store.FailWritesOf(failing);
        TServerVariables settings;
        EXPECT_FALSE(settings.SaveDb(store)) << failing;
        EXPECT_EQ(store.Names('W'), test::kServerWrites) << failing;
    }
}

} // namespace
} // namespace vesk
