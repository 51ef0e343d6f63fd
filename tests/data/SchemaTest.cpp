// The database stand-in in db/: keys the till relies on, the stored routines with the
// arguments the till passes, and the demo data read through a cp1250 session.
#include "data/TSchemaLoader.h"
#include "support/TestDatabase.h"
#include "support/TestServer.h"
#include "support/TestSql.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace vesk {
namespace {

// Converts bytes read from a cp1250 session to UTF-8 so they can be compared with the UTF-8
// literals. Each cp1250 byte becomes at most three UTF-8 bytes, so four per input byte is enough
// room. A missing converter or an invalid byte is reported as a test failure; the first returns an
// empty string, the second returns what was converted up to that byte.
std::string FromCp1250(const std::string& bytes) {
    iconv_t converter = iconv_open("UTF-8", "CP1250");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        ADD_FAILURE() << "iconv has no CP1250";
        return {};
    }
    // iconv takes a non-const char** and moves the pointer forward, so it works on a copy of the
    // input.
    std::string input = bytes;
    std::string output(bytes.size() * 4, '\0');
    char* in = input.data();
    char* out = output.data();
    size_t inLeft = input.size();
    size_t outLeft = output.size();
    if (iconv(converter, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1))
        ADD_FAILURE() << "not cp1250: " << bytes;
    iconv_close(converter);
    // outLeft counts the unused bytes at the end of the buffer, and the resize cuts them off.
    output.resize(output.size() - outLeft);
    return output;
}

// EAN-13 check: a code must be exactly thirteen digits. The first twelve are weighted 1, 3, 1, 3…
// from the left, and the thirteenth must equal (10 − sum % 10) % 10. A weighted sum of 89 requires
// check digit 1; a sum of 90 requires 0, through the outer modulo.
bool ValidEan13(const std::string& code) {
    if (code.size() != 13 || code.find_first_not_of("0123456789") != std::string::npos)
        return false;
    int sum = 0;
    for (size_t i = 0; i < 12; ++i)
        sum += (code[i] - '0') * (i % 2 ? 3 : 1);
    return (10 - sum % 10) % 10 == code[12] - '0';
}

// Each test gets its own TestSql session built from the shared database parameters. Run asserts
// success and prints the failing statements; Value turns an empty result from TestSql::Value into
// "<null>", so every expectation compares plain strings.
class SchemaTest : public test::DatabaseTest {
protected:
    void SetUp() override { ASSERT_TRUE(sql_.Connected()); }
    void Run(const std::string& statements) {
        ASSERT_TRUE(sql_.Exec(statements)) << sql_.LastError() << "\n" << statements;
    }
    std::string Value(const std::string& query) { return sql_.Value(query).value_or("<null>"); }

    test::TestSql sql_{Database().Params()};
};

// A table or routine that is absent yields "<null>", so it fails the same comparison as a table
// with the wrong engine or collation.
TEST_F(SchemaTest, DefinesTheTablesViewsAndRoutinesTheTillUses) {
    const std::vector<std::string> tables = {"vars",
                                             "log",
                                             "files",
                                             "taxes",
                                             "zip_codes",
                                             "type_countries",
                                             "type_product",
                                             "measure_units",
                                             "type_partner",
                                             "webshop",
                                             "users",
                                             "user_roles",
                                             "user_groups",
                                             "tax_counters",
                                             "type_document",
                                             "type_payment",
                                             "type_doc_status",
                                             "type_template",
                                             "doc_headers",
                                             "doc_items",
                                             "doc_params",
                                             "doc_tax",
                                             "doc_stats",
                                             "doc_template",
                                             "ver_headers",
                                             "ver_items",
                                             "arc_headers",
                                             "products",
                                             "product_prices",
                                             "product_stock",
                                             "product_istat",
                                             "product_dim",
                                             "product_ean",
                                             "product_series",
                                             "partners",
                                             "payments",
                                             "tags_rules",
                                             "payments_attachments",
                                             "pos_log",
                                             "pos_sources",
                                             "pos_sources_log",
                                             "hostel_hostels",
                                             "hostel_resources",
                                             "hostel_groups",
                                             "hostel_group_prices",
                                             "hostel_resource_prices",
                                             "type_hostel_source",
                                             "hostel",
                                             "hostel_guests",
                                             "hostel_guestbook",
                                             "hostel_readers",
                                             "hostel_keycards",
                                             "planner",
                                             "planner_resources",
                                             "type_slave_db",
                                             "type_document_slave"};
    const std::vector<std::string> views = {"view_log",
                                            "view_partners",
                                            "view_headers",
                                            "view_headerspay",
                                            "view_headers_ver",
                                            "view_stock",
                                            "view_specifications",
                                            "view_specifications_ver",
                                            "view_payments",
                                            "view_hostel_resources",
                                            "view_hostel"};
    // Type, engine and collation are joined into one string: vars must use cp1250_general_ci, and
    // every other table cp1250_croatian_ci.
    for (const auto& table : tables) {
        EXPECT_EQ(
            Value("SELECT CONCAT(TABLE_TYPE, ' ', ENGINE, ' ', TABLE_COLLATION) FROM "
                  "information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = '"
                  + table + "'"),
            table == "vars" ? "BASE TABLE InnoDB cp1250_general_ci"
                            : "BASE TABLE InnoDB cp1250_croatian_ci")
            << table;
    }
    for (const auto& view : views) {
        // Selecting from a view compiles it: a wrong column fails here.
        EXPECT_TRUE(sql_.Exec("SELECT * FROM " + view + " LIMIT 0"))
            << view << ": " << sql_.LastError();
    }
    // Each stored routine is paired with the kind that information_schema must report, either
    // FUNCTION or PROCEDURE.
    const std::vector<std::pair<std::string, std::string>> routines = {
        {"GetNextDocFursId", "FUNCTION"},
        {"VelmoraSendSms", "PROCEDURE"},
        {"SaveDocVersion", "PROCEDURE"},
        {"ArchiveYear", "PROCEDURE"},
        {"DearchiveYear", "PROCEDURE"},
        {"ProcessPartner", "PROCEDURE"},
        {"RecalcDocPayments", "PROCEDURE"},
        {"RecalcDocStock", "PROCEDURE"},
        {"RemoveDocFromStock", "PROCEDURE"},
        {"GetProductStock", "FUNCTION"},
        {"ProcessProduct", "PROCEDURE"},
        {"UpdateProductsSupplier", "PROCEDURE"},
        {"UpdateProductsSupplierEx", "PROCEDURE"},
        {"ProcessDoc", "PROCEDURE"}};
    for (const auto& [name, kind] : routines) {
        EXPECT_EQ(
            Value("SELECT ROUTINE_TYPE FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA = "
                  "DATABASE() AND ROUTINE_NAME = '"
                  + name + "'"),
            kind)
            << name;
    }
}

// Keys the till's writes depend on: a second row with the same key is refused, rows that
// differ in a key part are accepted.
TEST_F(SchemaTest, KeysRefuseDuplicates) {
    // First must be stored, Duplicate must be refused with an error mentioning "Duplicate", and
    // Distinct, which differs in one key part, must be stored.
    struct Case {
        const char* What;
        const char* First;
        const char* Duplicate;
        const char* Distinct;
    };
    const std::vector<Case> cases = {
        {"vars key ignores letter case",
         "INSERT INTO vars (`VAR`, `VALUE`) VALUES ('USE_POS_SOURCES', '1')",
         "INSERT INTO vars (`VAR`, `VALUE`) VALUES ('use_pos_sources', '2')",
         "INSERT INTO vars (`VAR`, `VALUE`) VALUES ('USE_POS_COUNTERS', '1')"},
        {"document number per year and type",
         "INSERT INTO doc_headers (ID, BUSINESS_YEAR, DOC_TYPE, DOC_ID) VALUES (101, '2024', 1, "
         "42)",
         "INSERT INTO doc_headers (ID, BUSINESS_YEAR, DOC_TYPE, DOC_ID) VALUES (102, '2024', 1, "
         "42)",
         "INSERT INTO doc_headers (ID, BUSINESS_YEAR, DOC_TYPE, DOC_ID) VALUES (103, '2025', 1, "
         "42)"},
        {"document parameter per header and name",
         "INSERT INTO doc_params (HEADER_ID, PARAM, IDX, `VALUE`) VALUES (101, 'VERSION', 1, '1')",
         "INSERT INTO doc_params (HEADER_ID, PARAM, IDX, `VALUE`) VALUES (101, 'VERSION', 2, '2')",
         "INSERT INTO doc_params (HEADER_ID, PARAM, IDX, `VALUE`) VALUES (101, 'GUID', 2, 'x')"},
        {"key card per reader",
         "INSERT INTO hostel_keycards (KEYCARD, HOSTEL_ID, READER_ID) VALUES ('04A1B2C3', 1, 1)",
         "INSERT INTO hostel_keycards (KEYCARD, HOSTEL_ID, READER_ID) VALUES ('04A1B2C3', 1, 1)",
         "INSERT INTO hostel_keycards (KEYCARD, HOSTEL_ID, READER_ID) VALUES ('04A1B2C3', 1, 2)"},
        {"extra bar code per product",
         "INSERT INTO product_ean (PROD_ID, EAN) VALUES (1, '3830000000001')",
         "INSERT INTO product_ean (PROD_ID, EAN) VALUES (1, '3830000000001')",
         "INSERT INTO product_ean (PROD_ID, EAN) VALUES (1, '3830000000002')"},
    };
    // The rows of each case stay in the tables for the next cases. An ASSERT failure ends the
    // whole test, and SCOPED_TRACE labels every failure with the case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ASSERT_TRUE(sql_.Exec(c.First)) << sql_.LastError();
        EXPECT_FALSE(sql_.Exec(c.Duplicate));
        EXPECT_NE(sql_.LastError().find("Duplicate"), std::string::npos) << sql_.LastError();
        EXPECT_TRUE(sql_.Exec(c.Distinct)) << sql_.LastError();
    }
    // The till writes variables with replace: another spelling of a key replaces its row.
    Run("REPLACE INTO vars (`VAR`, `VALUE`) VALUES ('Use_Pos_Sources', '3')");
    // The count by the upper-case spelling finds one row, so REPLACE removed the row written as
    // '1' instead of adding a second one; the lower-case lookup then reads the new value '3'.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM vars WHERE `VAR` = 'USE_POS_SOURCES'"), "1");
    EXPECT_EQ(Value("SELECT `VALUE` FROM vars WHERE `VAR` = 'use_pos_sources'"), "3");
}

// Web-shop requests are written with UNIQ 0; the table numbers them itself.
TEST_F(SchemaTest, WebShopQueueNumbersRequestsItself) {
    // Both rows are written with UNIQ 0 and must come back with two different positive UNIQ
    // values.
    Run("INSERT INTO webshop (UNIQ, ENTRY_TIME, ACTION_ID, ITEM_CATEGORY, ITEM_ID, DONE, ERROR, "
        "NOTES) "
        "VALUES (0, NOW(), 1, 0, 7, '0', '0', ''); "
        "INSERT INTO webshop (UNIQ, ENTRY_TIME, ACTION_ID, ITEM_CATEGORY, ITEM_ID, DONE, ERROR, "
        "NOTES) "
        "VALUES (0, NOW(), 1, 0, 8, '0', '0', '')");
    EXPECT_EQ(
        Value("SELECT COUNT(DISTINCT UNIQ) FROM webshop WHERE UNIQ > 0 AND ITEM_ID IN (7, 8)"),
        "2");
}

TEST_F(SchemaTest, NextFiscalNumberIsDrawnPerYearPremisesAndDevice) {
    // The counters are emptied, so every drawn number starts a new counter. The trailing number of
    // each issued FURS id is what a new counter continues from: for the 2023, PP2, BL1 rows the
    // highest is 41. The BL10 row (99) and the 2022 row (500) do not count, so the first draw
    // gives 42.
    Run("DELETE FROM tax_counters; DELETE FROM doc_headers WHERE ID BETWEEN 300 AND 399; "
        "INSERT INTO doc_headers (ID, BUSINESS_YEAR, DOC_TYPE, DOC_ID, FURS_ID) VALUES "
        "(300, '2023', 1, 1, 'PP2-BL1-41'), (301, '2023', 1, 2, 'PP2-BL1-7'), "
        "(302, '2023', 1, 3, 'PP2-BL10-99'), (303, '2022', 1, 1, 'PP2-BL1-500')");
    struct Case {
        const char* Arguments;
        const char* Expected;
    };
    // In call order: each call draws one number.
    const std::vector<Case> cases = {
        {"'2024', 'PP1', 'BL1'", "1"},
        {"'2024', 'PP1', 'BL1'", "2"},
        {"'2024', 'PP1', 'BL2'", "1"},
        {"'2025', 'PP1', 'BL1'", "1"},
        {"'2024', 'PP1', 'BL1'", "3"},
        // A counter that does not exist yet continues after the year's issued numbers of
        // that premises and device (not those of BL10 or of another year).
        {"'2023', 'PP2', 'BL1'", "42"},
        {"'2023', 'PP2', 'BL1'", "43"},
    };
    // Each call advances a counter, so the expected values depend on the order of the cases.
    for (const auto& c : cases)
        EXPECT_EQ(Value(std::string("SELECT GetNextDocFursId(") + c.Arguments + ")"), c.Expected)
            << c.Arguments;
    // The business year variable may be empty: that is the calendar year.
    EXPECT_EQ(Value("SELECT GetNextDocFursId('', 'PP9', 'BL9')"), "1");
    // With an empty year the counter is stored under the current calendar year, and its first
    // number is 1.
    EXPECT_EQ(
        Value("SELECT LAST_NUMBER FROM tax_counters WHERE BUSINESS_YEAR = YEAR(CURDATE()) AND "
              "PREMISE_ID = 'PP9'"),
        "1");
}

TEST_F(SchemaTest, SmsIsQueuedForTheGateway) {
    // The newest row, by ID, must hold the phone number and the text unchanged, with SENT 0.
    Run("CALL VelmoraSendSms('+38641123456', 'Vaša soba je pripravljena.')");
    EXPECT_EQ(Value("SELECT CONCAT(PHONE, '|', `TEXT`, '|', SENT) FROM sms_outbox ORDER BY ID DESC "
                    "LIMIT 1"),
              "+38641123456|Vaša soba je pripravljena.|0");
}

// Document numbers: year, type padded to 2 digits, number padded to 5; longer values stay whole.
TEST_F(SchemaTest, DocumentNumbersPadWithoutCutting) {
    // DOC_TYPE 108 keeps its three digits and DOC_ID 123456 keeps its six. The payment links
    // document 402, so view_payments shows that document's number.
    Run("INSERT INTO doc_headers (ID, BUSINESS_YEAR, DOC_TYPE, DOC_ID) VALUES "
        "(400, '2031', 1, 42), (401, '2031', 108, 7), (402, '2031', 1, 123456); "
        "INSERT INTO payments (UNIQ, BUSINESS_YEAR, LINK) VALUES (400, 2031, 402)");
    EXPECT_EQ(Value("SELECT GROUP_CONCAT(DOC_UNIQ ORDER BY ID) FROM view_headers WHERE ID BETWEEN "
                    "400 AND 402"),
              "2031-01-00042,2031-108-00007,2031-01-123456");
    EXPECT_EQ(Value("SELECT DOC_UNIQ FROM view_payments WHERE UNIQ = 400"), "2031-01-123456");
}

TEST_F(SchemaTest, SaveDocVersionStoresNumberedCopies) {
    Run("INSERT INTO doc_headers (ID, BUSINESS_YEAR, DOC_TYPE, DOC_ID, NOTES, SUM_RETAILTAX) "
        "VALUES "
        "(500, '2024', 3, 500, 'prva', 12.2); "
        "INSERT INTO doc_items (HEADER_ID, IDX, PRODUCT_ID, DESCRIPTION, QTY) VALUES "
        "(500, 1, 1, 'Kava', 2), (500, 2, 2, 'Čaj', 1)");
    // The first version captures NOTES 'prva' with two lines. The changes that follow alter one
    // quantity and delete the second line before the second version is saved.
    Run("CALL SaveDocVersion(500)");
    Run("UPDATE doc_headers SET NOTES = 'druga' WHERE ID = 500; "
        "UPDATE doc_items SET QTY = 5 WHERE HEADER_ID = 500 AND IDX = 1; "
        "DELETE FROM doc_items WHERE HEADER_ID = 500 AND IDX = 2");
    Run("CALL SaveDocVersion(500)");
    Run("CALL SaveDocVersion(9999)"); // no such header: nothing stored

    // Cells are optional strings, so the archive ids below fall back to "0" if a cell is null.
    const auto versions = sql_.Rows("SELECT VERSION, NOTES, DOC_UNIQ, ARC_ID FROM view_headers_ver "
                                    "WHERE ID = 500 ORDER BY VERSION");
    ASSERT_EQ(versions.size(), 2u);
    EXPECT_EQ(versions[0][0], "1");
    EXPECT_EQ(versions[0][1], "prva");
    EXPECT_EQ(versions[1][0], "2");
    EXPECT_EQ(versions[1][1], "druga");
    EXPECT_EQ(versions[1][2], "2024-03-00500");
    // Adding 0E0 turns the stored decimal into a double, which prints without trailing zeros, so a
    // quantity reads "2" rather than "2.000".
    EXPECT_EQ(Value("SELECT GROUP_CONCAT(CONCAT(IDX, ':', QTY + 0E0) ORDER BY IDX) FROM "
                    "view_specifications_ver WHERE ARC_ID = "
                    + versions[0][3].value_or("0")),
              "1:2,2:1");
    EXPECT_EQ(Value("SELECT GROUP_CONCAT(CONCAT(IDX, ':', QTY + 0E0) ORDER BY IDX) FROM "
                    "view_specifications_ver WHERE ARC_ID = "
                    + versions[1][3].value_or("0")),
              "1:5");
    // The call for the missing header 9999 must not have written a version row.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM ver_headers WHERE ID = 9999"), "0");
}

TEST_F(SchemaTest, ArchiveYearMovesTheYearsHeadersAndBack) {
    Run("INSERT INTO doc_headers (ID, BUSINESS_YEAR, DOC_TYPE, DOC_ID, SUM_RETAILTAX) VALUES "
        "(600, '2019', 1, 1, 10.5), (601, '2019', 1, 2, 20), (602, '2020', 1, 1, 30); "
        "INSERT INTO doc_items (HEADER_ID, IDX, PRODUCT_ID, QTY) VALUES (600, 1, 1, 1)");
    // Only the 2019 headers move to arc_headers; header 602 of 2020 stays in doc_headers.
    Run("CALL ArchiveYear('2019')");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM doc_headers WHERE BUSINESS_YEAR = '2019'"), "0");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM doc_headers WHERE ID = 602"), "1");
    EXPECT_EQ(
        Value("SELECT GROUP_CONCAT(ID ORDER BY ID) FROM arc_headers WHERE BUSINESS_YEAR = '2019'"),
        "600,601");
    // DearchiveYear takes the year as a number, while ArchiveYear takes a string. After the call
    // the archive is empty, the sums are back and header 600 still has its item line.
    Run("CALL DearchiveYear(2019)");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM arc_headers"), "0");
    EXPECT_EQ(Value("SELECT GROUP_CONCAT(CONCAT(ID, '=', SUM_RETAILTAX + 0E0) ORDER BY ID) FROM "
                    "doc_headers "
                    "WHERE BUSINESS_YEAR = '2019'"),
              "600=10.5,601=20");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM view_specifications WHERE HEADER_ID = 600"), "1");
}

TEST_F(SchemaTest, RecalcDocPaymentsMakesThePaidSumFollowThePayments) {
    Run("INSERT INTO doc_headers (ID, BUSINESS_YEAR, DOC_TYPE, DOC_ID, SUM_RETAILTAX, SUM_PAYED) "
        "VALUES "
        "(700, '2024', 1, 700, 10, 0); "
        "INSERT INTO payments (UNIQ, ID, BUSINESS_YEAR, PAYMENT_VALUE, PAYMENT_MODE, LINK) VALUES "
        "(700, 1, 2024, 4, 1, 700), (701, 2, 2024, 6.25, 2, 700), (702, 3, 2024, 99, 1, 701)");
    // Only payments whose LINK is 700 count: 4 + 6.25 = 10.25. Payment 702 links document 701 and
    // is ignored.
    Run("CALL RecalcDocPayments(700, 2)");
    EXPECT_EQ(Value("SELECT SUM_PAYED + 0E0 FROM view_headers WHERE ID = 700"), "10.25");
    Run("DELETE FROM payments WHERE UNIQ = 701; CALL RecalcDocPayments(700, 1)");
    EXPECT_EQ(Value("SELECT SUM_PAYED + 0E0 FROM view_headers WHERE ID = 700"), "4");
    // With no payments left the paid sum becomes 0, not NULL.
    Run("DELETE FROM payments WHERE UNIQ = 700; CALL RecalcDocPayments(700, 1)");
    EXPECT_EQ(Value("SELECT SUM_PAYED + 0E0 FROM view_headers WHERE ID = 700"), "0");
}

// The stock-history rule: per product in date, time and line order, an inventory (type 92)
// sets the quantity, consignment lines leave it alone, other lines add QTY x FACTOR x the
// type's sign; only this business year counts, plus last year's inventory. Consignment
// quantities add this year's and all earlier years' consignment lines.
TEST_F(SchemaTest, RecalcDocStockFollowsTheStockHistoryRule) {
    // BUSINESS_YEAR is set to 2030 for the stock rule, and removed again at the end. The document
    // types give the stock signs and the inventory and consignment properties; product 803 is a
    // service.
    Run(R"(
        REPLACE INTO vars (`VAR`, `VALUE`) VALUES ('BUSINESS_YEAR', '2030');
        INSERT INTO type_document (ID, DESCRIPTION, DOCTYPE, STOCK_INFLUENCE, PROPERTIES) VALUES
          (1, 'Račun', 'O', '-', 'PAYMENT,TAX_REPORT'), (2, 'Predračun', 'O', '0', 'PROFORMA'),
          (5, 'Prevzemnica', 'I', '+', ''), (30, 'Konsignacija prevzem', 'I', '+', 'KONSIG_FROM'),
          (31, 'Konsignacija izdaja', 'O', '-', 'KONSIG_TO'), (92, 'Inventura', '-', '+', 'INVENTORY_RESULT'),
          (94, 'Otvoritev konsignacije', '-', '+', 'KONSIG_FROM');
        INSERT INTO products (ID, NAME, IS_SERVICE) VALUES (801, 'Moka', '0'), (802, 'Sladkor', '0'),
          (803, 'Dostava', '1');
        INSERT INTO doc_headers (ID, BUSINESS_YEAR, DOC_TYPE, DOC_ID, DATE_ENTRY, DOC_TIME) VALUES
          (810, '2028', 5, 810, '2028-03-01', '2028-03-01 10:00'),
          (811, '2029', 30, 811, '2029-06-01', '2029-06-01 10:00'),
          (812, '2029', 94, 812, '2029-12-31', '2029-12-31 09:00'),
          (813, '2029', 92, 813, '2029-12-31', '2029-12-31 10:00'),
          (814, '2030', 5, 814, '2030-01-05', '2030-01-05 08:00'),
          (815, '2030', 1, 815, '2030-01-10', '2030-01-10 08:00'),
          (816, '2030', 2, 816, '2030-01-11', '2030-01-11 08:00'),
          (817, '2030', 30, 817, '2030-01-12', '2030-01-12 08:00'),
          (818, '2030', 31, 818, '2030-01-12', '2030-01-12 09:00'),
          (819, '2030', 1, 819, '2030-02-01', '2030-02-01 12:00'),
          (820, '2030', 92, 820, '2030-02-01', '2030-02-01 18:00'),
          (821, '2030', 1, 821, '2030-02-02', '2030-02-02 08:00');
        INSERT INTO doc_items (HEADER_ID, IDX, PRODUCT_ID, QTY, FACTOR) VALUES
          (810, 1, 801, 1000, 1),
          (811, 1, 801, 4, 1),
          (812, 1, 801, 50, 1),
          (813, 1, 801, 10, 1), (813, 2, 802, 3, 1),
          (814, 1, 801, 5, 2), (814, 2, 803, 9, 1),
          (815, 1, 801, 3, 1), (815, 2, 802, 1, 1), (815, 3, 803, 2, 1),
          (816, 1, 801, 100, 1),
          (817, 1, 801, 7, 1),
          (818, 1, 801, 2, 1),
          (819, 1, 801, 1, 1),
          (820, 1, 801, 12, 1),
          (821, 1, 801, 2, 1), (821, 2, 801, 0.5, 1), (821, 3, 803, 1, 1);
    )");
    Run("CALL RecalcDocStock(821, '1', '2030-02-01')");
    // 801: inventory 12 at 18:00 on 1 Feb overrides the earlier history and the sale at noon;
    // 2 + 0.5 sold after. Consignment in: 4 (2029) + 7 (2030); the opening 94 does not
    // count. Consignment out: 2, as a negative movement.
    EXPECT_EQ(Value("SELECT CONCAT(STOCK + 0E0, '/', KONSIG_FROM + 0E0, '/', KONSIG_TO + 0E0) FROM "
                    "product_stock "
                    "WHERE PROD_ID = 801"),
              "9.5/11/-2");
    EXPECT_EQ(Value("SELECT GetProductStock(801, 0) + 0E0"), "9.5");
    // 802 is not on document 821, so its row is untouched until its own document is recounted.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM product_stock WHERE PROD_ID = 802"), "0");
    Run("CALL RecalcDocStock(815, '0', '')");
    // Product 802 starts from last year's inventory 3 (document 813), and sale 815 takes away 1,
    // leaving 2. The service 803 stays at 0.
    EXPECT_EQ(Value("SELECT STOCK + 0E0 FROM view_stock WHERE ID = 802"), "2");
    EXPECT_EQ(Value("SELECT STOCK + 0E0 FROM view_stock WHERE ID = 803"), "0"); // a service
    EXPECT_EQ(Value("SELECT STOCK + 0E0 FROM view_stock WHERE ID = 801"), "9.5");

    // Taking the last sale out of stock, then putting it back after the rewrite.
    Run("CALL RemoveDocFromStock(821, 0)");
    // Without sale 821 the stock of 801 is the inventory 12 again. After the first line is changed
    // to 4 and recounted, it is 12 − 4 − 0.5 = 7.5.
    EXPECT_EQ(Value("SELECT STOCK + 0E0 FROM product_stock WHERE PROD_ID = 801"), "12");
    Run("UPDATE doc_items SET QTY = 4 WHERE HEADER_ID = 821 AND IDX = 1; CALL RecalcDocStock(821, "
        "'0', '')");
    EXPECT_EQ(Value("SELECT STOCK + 0E0 FROM product_stock WHERE PROD_ID = 801"), "7.5");
    // Taking a consignment document out lowers the consignment quantity.
    Run("CALL RemoveDocFromStock(817, 1)");
    // Removing consignment receipt 817 takes its 7 off the consignment quantity, 11 − 7 = 4, and
    // leaves the stock at 7.5.
    EXPECT_EQ(Value("SELECT CONCAT(STOCK + 0E0, '/', KONSIG_FROM + 0E0) FROM product_stock WHERE "
                    "PROD_ID = 801"),
              "7.5/4");
    // The BUSINESS_YEAR row set at the start is removed, so later tests find no such variable.
    Run("DELETE FROM vars WHERE `VAR` = 'BUSINESS_YEAR'");
}

TEST_F(SchemaTest, ProductAndSupplierRoutines) {
    Run("INSERT INTO products (ID, NAME, PARTNER_ID, LOCATION) VALUES (901, 'Kakav', 3, ''), (902, "
        "'Cimet', 3, ''); "
        "INSERT INTO doc_headers (ID, BUSINESS_YEAR, DOC_TYPE, DOC_ID, PARTNER_ID) VALUES "
        "(901, '2024', 5, 901, 7), (902, '2024', 5, 902, 0); "
        "INSERT INTO doc_items (HEADER_ID, IDX, PRODUCT_ID, QTY) VALUES (901, 1, 901, 1), (902, 1, "
        "902, 1)");
    // One call must create exactly one row for the product in each of the four side tables, so the
    // concatenated counts read "1111".
    Run("CALL ProcessProduct(901)");
    EXPECT_EQ(Value("SELECT CONCAT((SELECT COUNT(*) FROM product_prices WHERE PROD_ID = 901), "
                    "(SELECT COUNT(*) FROM product_stock WHERE PROD_ID = 901), "
                    "(SELECT COUNT(*) FROM product_istat WHERE PROD_ID = 901), "
                    "(SELECT COUNT(*) FROM product_dim WHERE PROD_ID = 901))"),
              "1111");
    // A second call adds no rows, and an unknown id creates none; only product 901's stock row is
    // counted.
    Run("CALL ProcessProduct(901); CALL ProcessProduct(99999)"); // again, and an unknown id
    EXPECT_EQ(Value("SELECT COUNT(*) FROM product_stock WHERE PROD_ID IN (901, 99999)"), "1");

    // The supplier is taken from document 901's partner 7. Document 902 has partner 0, so the Ex
    // variant keeps supplier 3 and only sets the location.
    Run("CALL UpdateProductsSupplier(901)");
    EXPECT_EQ(Value("SELECT PARTNER_ID FROM products WHERE ID = 901"), "7");
    Run("CALL UpdateProductsSupplierEx(902, 'Regal A3')"); // no partner: supplier kept
    EXPECT_EQ(Value("SELECT CONCAT(PARTNER_ID, '|', LOCATION) FROM products WHERE ID = 902"),
              "3|Regal A3");
    EXPECT_EQ(Value("SELECT LOCATION FROM products WHERE ID = 901"), "");

    // Hooks the till calls and relies on nothing from: they accept the till's arguments.
    EXPECT_TRUE(sql_.Exec("CALL ProcessPartner(1)")) << sql_.LastError();
    EXPECT_TRUE(sql_.Exec("CALL ProcessDoc(901)")) << sql_.LastError();
}

// Same helpers as SchemaTest, on a database loaded with the demo data.
class SchemaDemoTest : public test::DemoDatabaseTest {
protected:
    std::string Value(const std::string& query) { return sql_.Value(query).value_or("<null>"); }
    test::TestSql sql_{Database().Params()};
};

// Names with č, š and ž travel through a cp1250 session, as the till reads them, unchanged.
TEST_F(SchemaDemoTest, SlovenianTextReadsBackThroughACp1250Session) {
    // The session opened with true returns text as cp1250 bytes, which are compared as they arrive
    // and also after conversion to UTF-8.
    test::TestSql cp1250(Database().Params(), true);
    // The byte strings are split into adjacent literals because a \x escape takes every hex digit
    // that follows it, so a letter right after an escape would join the escaped value.
    struct Case {
        const char* Query;
        std::string Expected;
        std::string ExpectedBytes;
    };
    const std::vector<Case> cases = {
        {"SELECT NAME FROM products WHERE ID = 11", "Čaj šipek",
         "\xC8"
         "aj \x9Aipek"},
        {"SELECT NAME FROM partners WHERE ID = 6", "Vinska klet Žužemberk z.o.o.",
         "Vinska klet \x8Eu\x9E"
         "emberk z.o.o."},
        {"SELECT DESCRIPTION FROM type_product WHERE ID = 5", "Žgane pijače in koktajli",
         "\x8Egane pija\xE8"
         "e in koktajli"},
    };
    for (const auto& c : cases) {
        const auto raw = cp1250.Value(c.Query);
        ASSERT_TRUE(raw.has_value()) << c.Query;
        EXPECT_EQ(*raw, c.ExpectedBytes) << c.Query;
        EXPECT_EQ(FromCp1250(*raw), c.Expected) << c.Query;
    }
    // A cp1250 session also finds rows by such text.
    EXPECT_EQ(cp1250.Value("SELECT ID FROM products WHERE NAME = '\xC8"
                           "aj \x9Aipek'"),
              "11");
}

TEST_F(SchemaDemoTest, DemoHoldsWhatTheStartUpAndTheSaleNeed) {
    // The new sale's document type, the default partner and the company exist.
    EXPECT_EQ(Value("SELECT CONCAT(t.ID, ' ', t.IS_ACTIVE, ' ', t.`GROUP`) FROM vars v JOIN "
                    "type_document t ON "
                    "t.ID = v.`VALUE` "
                    "WHERE v.`VAR` = 'DEFAULT_DOC_TYPE_POS'"),
              "1 1 MPO");
    EXPECT_EQ(Value("SELECT p.NAME FROM vars v JOIN partners p ON p.ID = v.`VALUE` WHERE v.`VAR` = "
                    "'DEFAULT_PARTNER_ID'"),
              "Končni kupec");
    EXPECT_EQ(
        Value(
            "SELECT p.TAX_ID FROM vars v JOIN view_partners p ON p.ID = v.`VALUE` WHERE v.`VAR` = "
            "'OWNER_ID'"),
        "SI12345679");
    // An empty BUSINESS_YEAR stands for the calendar year, as GetNextDocFursId handles it above.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM vars WHERE `VAR` = 'BUSINESS_YEAR' AND `VALUE` = ''"),
              "1");
    // VAT rates in force today, by group.
    for (const auto& [group, rate] : std::vector<std::pair<std::string, std::string>>{
             {"TAX_HI", "22"}, {"TAX_LO", "9.5"}, {"TAX_SUPER", "5"}}) {
        // For each group, the row with the latest VALID_FROM that is not after today holds the
        // rate in force.
        EXPECT_EQ(Value("SELECT TAX + 0E0 FROM taxes WHERE TAX_GROUP = '" + group
                        + "' AND VALID_FROM <= CURDATE() ORDER BY VALID_FROM DESC LIMIT 1"),
                  rate)
            << group;
    }
    EXPECT_EQ(Value("SELECT GROUP_CONCAT(DISTINCT PARAMS ORDER BY PARAMS) FROM type_payment"),
              "CASH,CREDIT_CARD,TRR,UNPAYED,VOUCHER");
    // Fixed document types of the processing and stock rules.
    EXPECT_EQ(
        Value(
            "SELECT GROUP_CONCAT(ID ORDER BY ID) FROM type_document WHERE ID IN (1, 5, 15, 61, 88, "
            "89, 92, 93, 94, 99, 108)"),
        "1,5,15,61,88,89,92,93,94,99,108");
    EXPECT_EQ(
        Value("SELECT ID FROM type_document WHERE PROPERTIES LIKE '%HOSTEL%' ORDER BY ID LIMIT 1"),
        "21");

    // About a hundred products, each stocked one with a valid, unique EAN-13.
    const auto products = sql_.Rows("SELECT EAN, IS_SERVICE FROM view_stock");
    EXPECT_GE(products.size(), 90u);
    std::set<std::string> codes;
    for (const auto& row : products) {
        if (row[1] == "1")
            continue;
        ASSERT_TRUE(row[0].has_value());
        EXPECT_TRUE(ValidEan13(*row[0])) << *row[0];
        EXPECT_TRUE(codes.insert(*row[0]).second) << "duplicate " << *row[0];
    }
    EXPECT_GE(std::stoi(Value("SELECT COUNT(*) FROM products WHERE IS_SERVICE = '1'")), 3);

    // Operators: an administrator, a cashier and a read-only user, each with a PIN; an
    // inactive one too. PINs are kept as the back office keeps them, so the login finds the
    // operator by the PIN itself.
    EXPECT_EQ(Value("SELECT GROUP_CONCAT(LOGIN ORDER BY LOGIN) FROM users WHERE POS_PASS = '1234'"),
              "admin");
    EXPECT_EQ(Value("SELECT GROUP_CONCAT(LOGIN ORDER BY LOGIN) FROM users WHERE POS_PASS = '1111'"),
              "blagajna");
    EXPECT_EQ(Value("SELECT CONCAT(LOGIN, READ_ONLY) FROM users WHERE POS_PASS = '2222'"),
              "pregled1");
    EXPECT_EQ(Value("SELECT MAX(g.LEVEL) FROM user_roles r JOIN user_groups g ON g.ID = r.`group` "
                    "WHERE r.login = 'admin' AND r.`group` = 1"),
              "9");

    // Floor plan and the hostel with its rooms.
    EXPECT_GE(std::stoi(Value("SELECT COUNT(*) FROM pos_sources")), 8);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM view_hostel_resources WHERE HOSTEL_ID = (SELECT ID FROM "
                    "hostel_hostels LIMIT 1)"),
              "5");
    EXPECT_EQ(Value("SELECT CONCAT(RESOURCE_TITLE, '|', HOSTEL_ID, '|', TYPE_SOURCE_COLOR) FROM "
                    "view_hostel "
                    "WHERE ID = 2"),
              "Apartma Žabica|1|16711680");
}

// The demo's stored stock is what the stock routines compute from its documents, and the
// receipts' paid sums are their payments.
TEST_F(SchemaDemoTest, DemoStockAndPaymentsAreConsistent) {
    // A product whose stored stock differs from the computed stock would be counted here.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM view_stock WHERE STOCK <> GetProductStock(ID, 0)"), "0");
    EXPECT_EQ(Value("SELECT STOCK + 0E0 FROM view_stock WHERE ID = 1"), "498"); // 500 less 2 sold
    // A receipt with no payments gives SUM NULL, and a comparison with NULL is not true, so such a
    // receipt is not counted as a mismatch.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM view_headers h WHERE h.DOC_TYPE = 1 AND h.SUM_PAYED <> "
                    "(SELECT SUM(PAYMENT_VALUE) FROM view_payments p WHERE p.LINK = h.ID)"),
              "0");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM view_payments WHERE PARAMS IN ('CASH', 'CREDIT_CARD') "
                    "AND DOC_UNIQ "
                    "LIKE CONCAT(YEAR(CURDATE()), '-01-%')"),
              "4");
    // The next fiscal number continues the demo receipts' counter.
    EXPECT_EQ(Value("SELECT GetNextDocFursId(YEAR(CURDATE()), 'PP1', 'BL1')"), "5");
}

// Large-list mode: the table copies start equal to their views and triggers keep them so;
// switching off removes them, and switching on again works.
class LargeListTest : public test::DemoDatabaseTest {
protected:
    // Switch runs the scripts of db/largelists/on or db/largelists/off from the source tree
    // against the test database, and fails the test if loading fails.
    void SetUp() override { ASSERT_TRUE(sql_.Connected()); }
    void Switch(const std::string& mode) {
        TSchemaLoader loader(Database().Params(),
                             std::filesystem::path(test::TestServer::SourceRoot()) / "db");
        ASSERT_TRUE(loader.RunScripts(Database().Name(), "largelists/" + mode))
            << loader.LastError();
    }
    void Run(const std::string& statements) {
        ASSERT_TRUE(sql_.Exec(statements)) << sql_.LastError() << "\n" << statements;
    }
    std::string Value(const std::string& query) { return sql_.Value(query).value_or("<null>"); }
    // Rows of the copy that differ from the view (or are missing from either side).
    std::string Differences(const std::string& copy, const std::string& view,
                            const std::string& columns) {
        // Every row of both sides goes into one UNION ALL and is grouped by the columns. A row
        // present once on each side forms a group of two; anything else is a difference. With no
        // difference no row comes back, and Value reads "<null>".
        return Value("SELECT COUNT(*) FROM (SELECT " + columns + " FROM " + copy
                     + " UNION ALL SELECT " + columns + " FROM " + view + ") AS b GROUP BY "
                     + columns + " HAVING COUNT(*) <> 2 LIMIT 1");
    }

    test::TestSql sql_{Database().Params()};
};

TEST_F(LargeListTest, CopiesFollowTheirTables) {
    // Switching on sets the three LARGE_ variables to 1 and fills each copy with as many rows as
    // its view.
    Switch("on");
    EXPECT_EQ(
        Value("SELECT GROUP_CONCAT(`VALUE` ORDER BY `VAR`) FROM vars WHERE `VAR` LIKE 'LARGE\\_%'"),
        "1,1,1");
    EXPECT_EQ(
        Value(
            "SELECT (SELECT COUNT(*) FROM doc_headers_view) = (SELECT COUNT(*) FROM view_headers) "
            "AND (SELECT COUNT(*) FROM products_view) = (SELECT COUNT(*) FROM view_stock) "
            "AND (SELECT COUNT(*) FROM partners_view) = (SELECT COUNT(*) FROM view_partners)"),
        "1");

    // The trigger fills the copy's row with the partner's name and the status description, which
    // the view would take from other tables.
    Run("INSERT INTO doc_headers (ID, BUSINESS_YEAR, DOC_TYPE, DOC_ID, PARTNER_ID, STATUS) VALUES "
        "(1000, '2024', 3, 7, 8, 1)");
    EXPECT_EQ(
        Value("SELECT CONCAT(DOC_UNIQ, '|', NAME, '|', status_description) FROM doc_headers_view "
              "WHERE ID = 1000"),
        "2024-03-00007|Janez Novak|Odprt");
    Run("UPDATE doc_headers SET STATUS = 5, LOCKED = '1' WHERE ID = 1000");
    EXPECT_EQ(Value("SELECT status_description FROM doc_headers_view WHERE ID = 1000"),
              "Zaključen");
    Run("DELETE FROM doc_headers WHERE ID = 1000");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM doc_headers_view WHERE ID = 1000"), "0");
    EXPECT_EQ(
        Differences("doc_headers_view", "view_headers", "ID, DOC_UNIQ, STATUS, SUM_PAYED, NAME"),
        "<null>");

    Run("INSERT INTO products (ID, NAME, EAN) VALUES (1000, 'Čokoladni piškoti', '3830000010003'); "
        "INSERT INTO product_prices (PROD_ID, PRICE_RETAIL, TAX) VALUES (1000, 2.5, 9.5); "
        "INSERT INTO product_stock (PROD_ID, STOCK) VALUES (1000, 12)");
    EXPECT_EQ(
        Value("SELECT CONCAT(NAME, '|', STOCK + 0E0, '|', PRICE_RETAIL + 0E0) FROM products_view "
              "WHERE ID = 1000"),
        "Čokoladni piškoti|12|2.5");
    // The stock is changed through product_stock and a recount; the copy must follow both.
    Run("UPDATE product_stock SET STOCK = 11 WHERE PROD_ID = 1000; CALL RecalcDocStock(2, '0', "
        "'')");
    EXPECT_EQ(Value("SELECT STOCK + 0E0 FROM products_view WHERE ID = 1000"), "11");
    EXPECT_EQ(Differences("products_view", "view_stock", "ID, NAME, EAN, STOCK"), "<null>");
    Run("DELETE FROM products WHERE ID = 1000");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM products_view WHERE ID = 1000"), "0");

    // The copy resolves ZIP id 7 to its postal code and city when the partner is inserted.
    Run("INSERT INTO partners (NAME, ZIP) VALUES ('Gostilna Pri Štefki', 7)");
    EXPECT_EQ(
        Value(
            "SELECT CONCAT(ZIP, ' ', CITY) FROM partners_view WHERE NAME = 'Gostilna Pri Štefki'"),
        "8360 Žužemberk");
    Run("UPDATE partners SET IS_ACTIVE = '0' WHERE NAME = 'Gostilna Pri Štefki'");
    EXPECT_EQ(Value("SELECT IS_ACTIVE FROM partners_view WHERE NAME = 'Gostilna Pri Štefki'"), "0");
    Run("DELETE FROM partners WHERE NAME = 'Gostilna Pri Štefki'");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM partners_view WHERE NAME = 'Gostilna Pri Štefki'"), "0");

    // Switching off drops the three copies and every trigger of the schema, and sets the variables
    // to 0.
    Switch("off");
    EXPECT_EQ(
        Value("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND "
              "TABLE_NAME IN ('doc_headers_view', 'products_view', 'partners_view')"),
        "0");
    EXPECT_EQ(
        Value("SELECT COUNT(*) FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA = DATABASE()"),
        "0");
    EXPECT_EQ(
        Value("SELECT GROUP_CONCAT(`VALUE` ORDER BY `VAR`) FROM vars WHERE `VAR` LIKE 'LARGE\\_%'"),
        "0,0,0");
    // Switching on again must recreate all 11 triggers.
    Switch("on");
    EXPECT_EQ(
        Value("SELECT COUNT(*) FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA = DATABASE()"),
        "11");
    // The test ends switched off, so later tests on the demo database find neither the copies nor
    // the triggers.
    Switch("off");
}

} // namespace
} // namespace vesk
