// What screens and the close read of the documents besides whole documents: status texts,
// statistics, the first and last receipt of a day, the item and version lists, a batch of
// documents read at once and the large-list switch.

#include "data/TMoneyFormatter.h"
#include "documents/DocDbFixture.h"
#include "documents/TDocPaymentViewDAL.h"
#include "support/StatementCount.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

class TDocumentViewsTest : public test::DocDbTest {
protected:
    void Exec(const std::string& sql) { ASSERT_TRUE(Sql().Exec(sql)) << sql << Sql().LastError(); }

    /// A header of 2031 (far from the demo's documents) with its totals and fiscal number.
    void AddHeader(int id, int type, int number, const std::string& date, const std::string& total,
                   const std::string& retail = "0", const std::string& purchase = "0",
                   const std::string& fursId = "", int partner = 1, int status = 1,
                   const std::string& expire = "2031-05-01", const std::string& paid = "NULL") {
        Exec("INSERT INTO doc_headers (ID, BUSINESS_YEAR, DOC_TYPE, DOC_ID, PARTNER_ID, STATUS, "
             "SUM_RETAILTAX, SUM_RETAIL, SUM_PURCHASE, DATE_ENTRY, FURS_ID, DATE_EXPIRE, "
             "DATE_PAYMENT) VALUES ("
             + std::to_string(id) + ", '2031', " + std::to_string(type) + ", "
             + std::to_string(number) + ", " + std::to_string(partner) + ", "
             + std::to_string(status) + ", " + total + ", " + retail + ", " + purchase + ", '"
             + date + "', '" + fursId + "', '" + expire + "', " + paid + ")");
    }

    static TDocumentDAL::TDocStatFilter Days(int fromDay, int toDay, std::string direction = {},
                                             std::string influence = {}) {
        return {TDateTime::FromDate(2031, 5, fromDay), TDateTime::FromDate(2031, 5, toDay),
                std::move(direction), std::move(influence)};
    }
};

// Status codes read as their stored description; an unknown code reads as nothing.
TEST_F(TDocumentViewsTest, StatusDescriptions) {
    EXPECT_EQ(Manager().GetStatusDescription(4), "Plačan");
    EXPECT_EQ(Manager().GetStatusDescription(5), "Zaključen");
    EXPECT_EQ(Manager().GetStatusDescription(77), "");
}

// The statistics take whole days (a document at 23:59 of the last day counts, one at midnight
// after it does not), by direction and stock influence; documents taking stock out are
// summed negative and those moving none count nothing.
TEST_F(TDocumentViewsTest, StatisticsByDaysDirectionAndInfluence) {
    // Types: 1 issued, taking stock out; 2 issued, moving none; 5 received, bringing it in.
    AddHeader(3001, 1, 1, "2031-05-02 10:00:00", "12.20", "10", "6");
    AddHeader(3002, 1, 2, "2031-05-03 23:59:00", "24.40", "20", "11.5");
    AddHeader(3003, 2, 1, "2031-05-03 09:00:00", "100", "82", "0");
    AddHeader(3004, 5, 1, "2031-05-02 08:00:00", "61", "50", "50");
    AddHeader(3005, 1, 3, "2031-05-04 00:00:00", "1000", "800", "0");

    struct TCase {
        const char* Name;
        TDocumentDAL::TDocStatFilter Filter;
        std::int64_t Count;
        std::string Value;
        std::string Margin;
    };
    const TCase cases[] = {
        {"every document of the days", Days(2, 3), 4, "197.6000", "94.5000"},
        {"issued only", Days(2, 3, "O"), 3, "136.6000", "94.5000"},
        {"received only", Days(2, 3, "I"), 1, "61.0000", "0.0000"},
        {"taking stock out", Days(2, 3, "", "-"), 2, "-36.6000", "12.5000"},
        {"moving no stock", Days(2, 3, "", "0"), 1, "0.0000", "82.0000"},
        {"the next day from midnight", Days(4, 4), 1, "1000.0000", "800.0000"},
        {"days without documents", Days(10, 11), 0, "0.0000", "0.0000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Manager().GetDocsCount(c.Filter), c.Count);
        const auto value = Manager().GetDocsValue(c.Filter);
        ASSERT_TRUE(value);
        EXPECT_EQ(TMoneyFormatter::ToSql(*value, 4), c.Value);
        const auto margin = Manager().GetMarzaValue(c.Filter);
        ASSERT_TRUE(margin);
        EXPECT_EQ(TMoneyFormatter::ToSql(*margin, 4), c.Margin);
    }
}

// A partner's record: paid documents, those paid late beyond the allowed delay, and open
// payment documents past their due date by the till's clock.
TEST_F(TDocumentViewsTest, PartnerPaymentRecord) {
    constexpr int partner = 4242;
    // Paid 3 days after the due date, paid 20 days after it, paid on time.
    AddHeader(3201, 1, 11, "2031-05-01 10:00:00", "10", "0", "0", "", partner, 4, "2031-05-10",
              "'2031-05-13'");
    AddHeader(3202, 1, 12, "2031-05-01 10:00:00", "10", "0", "0", "", partner, 4, "2031-05-10",
              "'2031-05-30'");
    AddHeader(3203, 1, 13, "2031-05-01 10:00:00", "10", "0", "0", "", partner, 4, "2031-05-10",
              "'2031-05-09'");
    // Open and long past due (a payment type), open but of a type without payments.
    AddHeader(3204, 1, 14, "2020-01-01 10:00:00", "10", "0", "0", "", partner, 1, "2020-01-15");
    AddHeader(3205, 2, 15, "2020-01-01 10:00:00", "10", "0", "0", "", partner, 1, "2020-01-15");
    Exec("INSERT INTO vars (`VAR`, `VALUE`) VALUES ('MAX_PAYMENT_DELAY', '5') "
         "ON DUPLICATE KEY UPDATE `VALUE` = '5'");

    EXPECT_EQ(Manager().GetPartnerTotalDocs(partner), 3);
    EXPECT_EQ(Manager().GetPartnerTotalLatePayments(partner), 1) << "only the 20 days late";
    EXPECT_EQ(Manager().GetPartnerTotalUnpayedDocs(partner), 1);
    EXPECT_EQ(Manager().GetPartnerTotalDocs(partner + 1), 0);
}

// The first and last receipt of a day, for all devices or one premises and device: each end
// keeps its own document and fiscal number (as text "-10" sorts before "-9"), the prefix is
// taken literally, and a day without receipts gives zeros.
TEST_F(TDocumentViewsTest, FirstAndLastReceiptOfADay) {
    AddHeader(3301, 1, 21, "2031-06-01 08:00:00", "1", "0", "0", "P2-B1-5");
    AddHeader(3302, 1, 22, "2031-06-01 09:00:00", "1", "0", "0", "P1-B1-9");
    AddHeader(3303, 1, 23, "2031-06-01 23:59:59", "1", "0", "0", "P1-B1-10");
    AddHeader(3304, 1, 24, "2031-06-02 00:00:00", "1", "0", "0", "P1-B1-11");
    AddHeader(3305, 2, 25, "2031-06-01 12:00:00", "1", "0", "0", "P1-B1-99");

    struct TCase {
        const char* Name;
        std::string Premises, Device;
        int MinId, MaxId;
        std::string MinUniq, MaxUniq, MinFurs, MaxFurs;
    };
    const TCase cases[] = {
        {"every device", "", "", 3301, 3303, "2031-01-00021", "2031-01-00023", "P2-B1-5",
         "P1-B1-10"},
        {"one device", "P1", "B1", 3302, 3303, "2031-01-00022", "2031-01-00023", "P1-B1-9",
         "P1-B1-10"},
        {"a pattern character is only itself", "P_", "B1", 0, 0, "", "", "", ""},
        {"an unknown device", "P1", "B2", 0, 0, "", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto found =
            Manager().GetDocMinMax(TDateTime::FromDate(2031, 6, 1, 15), c.Premises, c.Device);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->DocMinId, c.MinId);
        EXPECT_EQ(found->DocMaxId, c.MaxId);
        EXPECT_EQ(found->DocMinUniq, c.MinUniq);
        EXPECT_EQ(found->DocMaxUniq, c.MaxUniq);
        EXPECT_EQ(found->DocMinFursUniq, c.MinFurs);
        EXPECT_EQ(found->DocMaxFursUniq, c.MaxFurs);
    }
    EXPECT_EQ(Manager().GetDocMaxDate(2031, 1), TDateTime::FromDate(2031, 6, 2));
    EXPECT_EQ(Manager().GetDocMaxDate(2031, 2), TDateTime::FromDate(2031, 6, 1, 12));
    EXPECT_TRUE(Manager().GetDocMaxDate(2032, 1).IsZero());
}

// The close's payments summed per mode and direction: money paid back counts negative, and
// what the close never takes (a bank transfer, a payment locked by an earlier close, another
// day, a document of another operator) is left out, as in the list of single payments.
TEST_F(TDocumentViewsTest, ClosePaymentsGroupedByMode) {
    AddHeader(3401, 1, 31, "2031-07-01 09:00:00", "30");
    int uniq = 3400;
    const auto pay = [&](const std::string& value, int mode, const std::string& when,
                         bool outgoing = false, int status = 4, const char* owner = "blagajna") {
        ++uniq;
        Exec("INSERT INTO payments (UNIQ, ID, BUSINESS_YEAR, OUTGOING, STATUS, USER_OWNER, "
             "DATE_ENTRY, DATE_PAYMENT, PAYMENT_VALUE, PAYMENT_MODE, LINK) VALUES ("
             + std::to_string(uniq) + ", " + std::to_string(uniq) + ", 2031, '"
             + (outgoing ? "1" : "0") + "', " + std::to_string(status) + ", '" + owner + "', '"
             + when + "', '" + when + "', " + value + ", " + std::to_string(mode) + ", 3401)");
    };
    pay("10.00", 1, "2031-07-01 10:00:00");
    pay("2.50", 1, "2031-07-01 11:00:00");
    pay("1.25", 1, "2031-07-01 12:00:00", true);
    pay("5.00", 2, "2031-07-01 13:00:00");
    pay("7.00", 3, "2031-07-01 13:00:00");                  // bank transfer
    pay("9.00", 1, "2031-07-01 14:00:00", false, 5);        // locked by an earlier close
    pay("4.00", 1, "2031-07-02 08:00:00");                  // the next day
    pay("3.00", 2, "2031-07-01 15:00:00", false, 4, "ana"); // another operator

    TDocPaymentViewDAL views(Till().Connection);
    TPayDocFilter filter;
    filter.From = TDateTime::FromDate(2031, 7, 1);
    filter.To = TDateTime::FromDate(2031, 7, 1, 23, 59, 59);
    filter.UserOwner = "blagajna";
    const auto groups = views.ViewPayDocGrouped(filter);
    ASSERT_TRUE(groups);
    std::vector<std::string> seen;
    for (const auto& group : *groups)
        seen.push_back(std::to_string(group.PaymentMode) + (group.Outgoing ? " out " : " in ")
                       + group.Params + " " + TMoneyFormatter::ToSql(group.Value, 2));
    EXPECT_EQ(seen, (std::vector<std::string>{"1 in CASH 12.50", "1 out CASH -1.25",
                                              "2 in CREDIT_CARD 5.00"}));
    const auto rows = views.ViewPayDoc(filter);
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->size(), 4u) << "the same payments one by one";
}

// The item list gives each line its price and total with VAT, each rounded to cents, and
// keeps to the type, status and header asked for, in document number order.
TEST_F(TDocumentViewsTest, ItemListWithPricesWithTax) {
    AddHeader(3101, 1, 7, "2031-05-02 10:00:00", "0");
    AddHeader(3102, 1, 6, "2031-05-02 11:00:00", "0");
    Exec("INSERT INTO doc_items (HEADER_ID, IDX, PRODUCT_ID, DESCRIPTION, QTY, PRICE_RETAIL, TAX) "
         "VALUES (3101, 1, 1, 'Kava', 3, 1.2345, 22), (3102, 1, 1, 'Čaj', 1, 2.0454, 9.5), "
         "(3102, 2, 1, 'Voda', 2, 0.8205, 22)");
    const auto all = Manager().ViewSpec(1, 1, 0);
    ASSERT_TRUE(all);
    std::vector<std::string> rows;
    for (all->First(); !all->Eof(); all->Next()) {
        if (all->AsInt64("HEADER_ID") >= 3101)
            rows.push_back(all->AsText("DESCRIPTION") + " " + all->AsText("PRICE_RETAILTAX") + " "
                           + all->AsText("SUM_RETAILTAX"));
    }
    // 2.0454 × 1.095 = 2.2397; 0.8205 × 1.22 = 1.0010 (× 2 = 2.0020); 1.2345 × 1.22 = 1.5061
    // (× 3 = 4.5183).
    EXPECT_EQ(rows,
              (std::vector<std::string>{"Čaj 2.24 2.24", "Voda 1.00 2.00", "Kava 1.51 4.52"}));
    const auto one = Manager().ViewSpec(0, 0, 3101);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->RowCount(), 1u);
    const auto none = Manager().ViewSpec(1, 4, 3101);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->RowCount(), 0u) << "status 4 asked, the header is open";
}

// The versions of a document, newest first, found by a text anywhere in them; the text is
// plain, so pattern characters match only themselves.
TEST_F(TDocumentViewsTest, VersionsNewestFirstFoundByPlainText) {
    auto document = Till().NewDocument(1, 1, {{1, 2}});
    document->Notes = "prva";
    const int id = Manager().Save(document.get(), false, false);
    ASSERT_GT(id, 0);
    ASSERT_GT(Manager().SaveVersion(*document), 0);
    Exec("UPDATE doc_headers SET NOTES = '50% popust' WHERE ID = " + std::to_string(id));
    auto again = Manager().Load(id);
    ASSERT_TRUE(again);
    ASSERT_GT(Manager().SaveVersion(*again), 0);

    const auto versions = Manager().ViewVersions(id, "", true);
    ASSERT_TRUE(versions);
    ASSERT_EQ(versions->RowCount(), 2u);
    versions->First();
    EXPECT_EQ(versions->AsText("NOTES"), "50% popust") << "the newest version first";
    struct TCase {
        const char* Text;
        std::size_t Rows;
    };
    for (const TCase& c : {TCase{"prva", 1}, TCase{"50%", 1}, TCase{"%", 1}, TCase{"_", 0}}) {
        SCOPED_TRACE(c.Text);
        const auto found = Manager().ViewVersions(id, c.Text, true);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->RowCount(), c.Rows);
    }
}

// A batch read once loads its documents from memory: the same document as a direct load
// (payment mode description included), with no statement per document; a document outside
// the batch is read directly, and switching the batch off reads the database again.
TEST_F(TDocumentViewsTest, CachedBatchLoadsWithoutStatements) {
    std::vector<int> ids;
    for (const auto& items :
         std::vector<std::vector<std::pair<int, double>>>{{{1, 2}, {3, 1}}, {{52, 4}}, {{1, 1}}}) {
        auto document = Till().NewDocument(1, 1, items);
        document->PaymentMode = 2;
        document->AddParam("MIZA", "7", "", 1, true);
        ids.push_back(Manager().Save(document.get(), false, false));
        ASSERT_GT(ids.back(), 0);
    }
    TDataset list;
    ASSERT_TRUE(list.AddColumn("ID", TFieldType::Integer));
    for (const int id : {ids[0], ids[1], ids[0]}) {
        list.Append();
        ASSERT_TRUE(list.SetField("ID", id));
    }
    ASSERT_TRUE(Manager().SetCacheMode(list));
    EXPECT_TRUE(Manager().Cached());

    test::TStatementCounter statements(Till().Connection);
    const long long start = statements.Count();
    std::vector<std::unique_ptr<TDocument>> cached;
    for (const int id : {ids[1], ids[0]})
        cached.push_back(Manager().Load(id));
    const long long fromBatch = statements.Count() - start;
    ASSERT_TRUE(cached[0] && cached[1]);

    Manager().SetCached(false);
    const long long directStart = statements.Count();
    const auto other = Manager().Load(ids[1]);
    const auto direct = Manager().Load(ids[0]);
    const long long fromDatabase = statements.Count() - directStart;
    ASSERT_TRUE(direct && other);
    EXPECT_EQ(cached[1]->ItemCount(), direct->ItemCount());
    EXPECT_EQ(cached[1]->ValueRetailWithTax, direct->ValueRetailWithTax);
    EXPECT_EQ(cached[1]->Params.size(), direct->Params.size());
    EXPECT_EQ(cached[0]->ItemCount(), 1u) << "only its own items";
    EXPECT_EQ(cached[0]->Uniq, ids[1]);
    EXPECT_EQ(direct->PaymentTypeDescription, "Plačilna kartica Mastercard");
    EXPECT_EQ(cached[1]->PaymentTypeDescription, direct->PaymentTypeDescription);
    // Header, items and parameters are three reads a document when read directly.
    EXPECT_LE(fromBatch, fromDatabase - 6) << fromBatch << " vs " << fromDatabase;

    ASSERT_TRUE(Manager().SetCacheMode(list));
    const auto outside = Manager().Load(ids[2]);
    ASSERT_TRUE(outside) << "not in the batch: read directly";
    EXPECT_EQ(outside->Uniq, ids[2]);
    TDataset empty;
    ASSERT_TRUE(empty.AddColumn("ID", TFieldType::Integer));
    EXPECT_FALSE(Manager().SetCacheMode(empty));
    EXPECT_FALSE(Manager().Cached());
}

// The large list is a copy of the header view that the triggers keep current and the lists
// then read; without the schema account nothing changes.
TEST_F(TDocumentViewsTest, LargeListSwitch) {
    EXPECT_FALSE(Manager().ChangeListSize(true)) << "no schema account";
    EXPECT_FALSE(Manager().IsLargeList());

    const auto params = Database().Params();
    Manager().SetSchemaAccount(params.User, params.Password);
    ASSERT_TRUE(Manager().ChangeListSize(true));
    EXPECT_TRUE(Manager().IsLargeList());
    EXPECT_EQ(Sql().Value("SELECT `VALUE` FROM vars WHERE `VAR` = 'LARGE_DOCUMENTS_LIST'"), "1");
    auto document = Till().NewDocument(1, 1, {{1, 1}});
    document->Notes = "v velikem seznamu";
    const int id = Manager().Save(document.get(), false, false);
    ASSERT_GT(id, 0);
    EXPECT_EQ(Sql().Value("SELECT NOTES FROM doc_headers_view WHERE ID = " + std::to_string(id)),
              "v velikem seznamu");
    // A row taken out of the copy alone disappears from what the lists count.
    const auto today =
        TDocumentDAL::TDocStatFilter{document->DateDocument(), document->DateDocument(), {}, {}};
    const auto before = Manager().GetDocsCount(today);
    ASSERT_TRUE(before);
    Exec("DELETE FROM doc_headers_view WHERE ID = " + std::to_string(id));
    EXPECT_EQ(Manager().GetDocsCount(today), *before - 1) << "the lists read the copy";

    ASSERT_TRUE(Manager().ChangeListSize(false));
    EXPECT_FALSE(Manager().IsLargeList());
    EXPECT_EQ(Sql().Value("SELECT `VALUE` FROM vars WHERE `VAR` = 'LARGE_DOCUMENTS_LIST'"), "0");
    EXPECT_EQ(Sql().Value("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = "
                          "DATABASE() AND TABLE_NAME = 'doc_headers_view'"),
              "0");
    EXPECT_EQ(Sql().Value("SELECT COUNT(*) FROM information_schema.TRIGGERS WHERE "
                          "TRIGGER_SCHEMA = DATABASE() AND TRIGGER_NAME LIKE 'Custom%Header%'"),
              "0");
}

} // namespace
} // namespace vesk
