/*
 * Exercises the document manager against the demo database through DocDbTest's till: defaults of
 * new documents, the checks before a save, cancellation (storno), transfers between types,
 * archiving, reminders, and above all that a save which fails anywhere leaves no rows.
 * TScriptedProcessing makes a chosen processing stage fail, TCommitCutProxy drops the connection
 * at COMMIT, and SQL triggers or renamed tables make the server refuse. Row counts taken on the
 * raw connection before and after each save show what stayed. The last test runs four tills in
 * parallel threads to check that document numbers never collide.
 */
#include "documents/TDocManager.h"

#include "DocDbFixture.h"
#include "TCommitCutProxy.h"
#include "documents/DocSqlValues.h"

#include <algorithm>
#include <functional>
#include <set>
#include <thread>

namespace vesk::test {
namespace {

/// Processing stages that the test decides: each one runs its action when set.
class TScriptedProcessing : public IDocProcessing {
public:
    // A stage left empty passes; tests set one, save, then set it back to nullptr or unhook the
    // object so that later saves are not affected.
    std::function<bool(TDocument&)> Pre, Stock, Extra, Post;
    bool PreProcessing(TDocument& d) override { return Pre ? Pre(d) : true; }
    bool StockProcessing(TDocument& d) override { return Stock ? Stock(d) : true; }
    bool ExtraProcessing(TDocument& d) override { return Extra ? Extra(d) : true; }
    // The two flags given to PostProcessing are ignored here.
    bool PostProcessing(TDocument& d, bool, bool) override { return Post ? Post(d) : true; }
};

class TDocManagerTest : public DocDbTest {
protected:
    // Rows of doc_headers carrying this number for the document's business year and type.
    int HeadersOfNumber(const TDocument& document, int number) {
        return Count("SELECT COUNT(*) FROM doc_headers WHERE BUSINESS_YEAR = '"
                     + document.BusinessYear
                     + "' AND DOC_TYPE = " + std::to_string(document.DocTypeId())
                     + " AND DOC_ID = " + std::to_string(number));
    }
    // Sum of rows over the five document tables; an equal sum before and after a failed save means
    // it left no header, item, parameter, tax or statistics row behind.
    int AllRows() {
        return Count("SELECT (SELECT COUNT(*) FROM doc_headers) + (SELECT COUNT(*) FROM "
                     "doc_items) + (SELECT COUNT(*) FROM doc_params) + (SELECT COUNT(*) FROM "
                     "doc_tax) + (SELECT COUNT(*) FROM doc_stats)");
    }
    // A payment linked to the document by its row id and referenced by its document number;
    // PartnerId is 0 when the document has no partner. ParseMoneyText is dereferenced directly, so
    // value must be parseable money text.
    TDocPaymentRecord Payment(const TDocument& document, const char* value) {
        TDocPaymentRecord payment;
        payment.Link = document.Uniq;
        payment.Sklic = document.DocUniqId();
        payment.Value = *ParseMoneyText(value);
        payment.PaymentMode = 1;
        payment.PartnerId = document.Partner ? document.Partner->Id : 0;
        payment.DatePayment = TDateTime::Now();
        return payment;
    }
};

TEST_F(TDocManagerTest, NewDocumentsGetTheirDefaults) {
    auto receipt = Manager().New(1, 0);
    ASSERT_TRUE(receipt->Partner);
    EXPECT_EQ(receipt->Partner->Id, 1) << "partner 0 gives the default partner";
    EXPECT_EQ(receipt->Uniq, 0);
    EXPECT_EQ(receipt->DocId(), 0);
    EXPECT_EQ(receipt->Status, kDocStatusOpen);
    // admin is the operator that TTill logs in as.
    EXPECT_EQ(receipt->UserOwnerId, "admin");
    EXPECT_EQ(receipt->BusinessYear, std::to_string(TDateTime::Now().Year()));
    // Days() carries fractions of a day, so the 8-day gap is compared with a tolerance.
    EXPECT_NEAR(receipt->DateExpire.Days() - receipt->DateDocument().Days(), 8.0, 1e-6);
    EXPECT_EQ(receipt->ExtraOtherTax, Money(22));
    auto bill = Manager().New(61, 1);
    ASSERT_TRUE(bill->Partner);
    EXPECT_EQ(bill->Partner->Id, 2) << "a bill of materials always belongs to partner 2";
}

// Each case breaks one otherwise valid receipt. A failed check makes Save return -1 (failures
// further on return 0), puts its message into Errors and writes no row.
TEST_F(TDocManagerTest, ChecksStopTheSaveWithTheirMessages) {
    struct TCase {
        const char* Name;
        std::function<void(TDocument&)> Break;
        std::string Message;
    };
    const std::vector<TCase> cases{
        {"no partner", [](TDocument& d) { d.Partner.reset(); }, "- Izberi poslovnega partnerja."},
        {"due before date",
         [](TDocument& d) { d.DateExpire = TDateTime(d.DateDocument().Days() - 1); },
         "- Datum veljave je pred datumom dokumenta."},
        {"discount over 100", [](TDocument& d) { d.DiscountExtra = Money(101); },
         "Popust na dokumentu \"Račun\" je več kot 100%."},
    };
    for (const auto& c : cases) {
        auto document = Till().NewDocument(1, 1, {{1, 1}});
        c.Break(*document);
        const int before = AllRows();
        EXPECT_EQ(Manager().Save(document.get(), false, false), -1) << c.Name;
        EXPECT_NE(std::find(document->Errors.begin(), document->Errors.end(), c.Message),
                  document->Errors.end())
            << c.Name;
        EXPECT_EQ(AllRows(), before) << c.Name;
    }
    // A due date earlier on the same day as the document passes.
    auto sameDay = Till().NewDocument(1, 1, {{1, 1}});
    const auto today = TDateTime::Now();
    sameDay->SetDateDocument(TDateTime::FromDate(today.Year(), today.Month(), today.Day(), 15));
    sameDay->DateExpire = TDateTime::FromDate(today.Year(), today.Month(), today.Day(), 9);
    // CheckDoc runs the checks without saving; on failure the first error is printed.
    EXPECT_TRUE(Manager().CheckDoc(*sameDay))
        << (sameDay->Errors.empty() ? "" : sameDay->Errors[0]);
    // An input type that moves stock needs the partner's document.
    auto receipt = Till().NewDocument(5, 2, {{1, 1}});
    // Type 5 with partner 2 and no Link yields exactly this one message, so every other check
    // passes for it.
    EXPECT_FALSE(Manager().CheckDoc(*receipt));
    EXPECT_EQ(receipt->Errors,
              std::vector<std::string>{"- Vpiši povezavo z dokumentom partnerja!"});
}

TEST_F(TDocManagerTest, StockCheckReportsMissingStock) {
    // Stock of product 2 is set to 1, so the 3 pieces below exceed it.
    ASSERT_TRUE(Sql().Exec("UPDATE product_stock SET STOCK = 1 WHERE PROD_ID = 2"));
    auto document = Till().NewDocument(1, 1, {{2, 3}});
    // The third argument is true only here, and it is with it that missing stock stops the save.
    EXPECT_EQ(Manager().Save(document.get(), false, true), -1);
    EXPECT_NE(std::find(document->Errors.begin(), document->Errors.end(),
                        "- Produkta s šifro 2 ni zadosti na zalogi."),
              document->Errors.end());
}

// Storno writes a cancellation: items and total negated, each payment copied with the opposite
// sign and referenced to the cancellation's number, and the original marked cancelled. Deleting
// the cancellation reopens the original and removes it.
TEST_F(TDocManagerTest, StornoNegatesItemsAndPayments) {
    auto document = Till().NewDocument(1, 1, {{1, 2}, {3, 1}});
    const int id = Manager().Save(document.get(), false, false);
    ASSERT_GT(id, 0);
    // Two different amounts, so that both the order and the sign of the copied payments can be
    // checked.
    for (const char* value : {"10.00", "5.00"}) {
        auto payment = Payment(*document, value);
        ASSERT_TRUE(Till().Environment.SavePayment(payment));
    }
    const int cancelId = Manager().Storno(id);
    ASSERT_GT(cancelId, 0);
    auto cancellation = Manager().Load(cancelId);
    ASSERT_NE(cancellation, nullptr);
    EXPECT_EQ(cancellation->Status, kDocStatusCancellation);
    EXPECT_EQ(cancellation->Link, document->DocUniqId());
    ASSERT_EQ(cancellation->ItemCount(), 2u);
    EXPECT_EQ(cancellation->Item(0).Qty, -2);
    EXPECT_EQ(cancellation->Item(1).Qty, -1);
    EXPECT_EQ(cancellation->ValueRetailWithTax, -document->ValueRetailWithTax);
    const auto payments = Till().Environment.DocPayments(cancelId);
    ASSERT_EQ(payments.size(), 2u);
    EXPECT_EQ(payments[0].Value, Money(-10));
    EXPECT_EQ(payments[1].Value, Money(-5));
    EXPECT_EQ(payments[0].Sklic, cancellation->DocUniqId());
    EXPECT_EQ(Manager().Load(id)->Status, kDocStatusCancelled);

    ASSERT_TRUE(Manager().Delete(cancelId));
    EXPECT_EQ(Manager().Load(id)->Status, kDocStatusOpen);
    EXPECT_EQ(Manager().Load(cancelId), nullptr);
}

// The cancellation of a registered, printed invoice is a new invoice: it takes none of the
// original's fiscal traces, print count or payment reference, its operator is whoever
// cancels, and saving it again does not reopen the cancelled invoice.
TEST_F(TDocManagerTest, StornoStartsAFreshInvoice) {
    auto document = Till().NewDocument(1, 1, {{1, 1}});
    document->UserOwnerId = "blagajna";
    document->PrintCount = 2;
    document->BankCall = "SI00 2026-01-99";
    // Parameters that the cancellation must not inherit.
    for (const char* name : {"FURS_VKR_ID", "FURS_SENT_TIME", "FURS_TIME_MS"}) {
        document->AddParam(name, "1");
    }
    const int id = Manager().Save(document.get(), false, false);
    ASSERT_GT(id, 0);
    const int cancelId = Manager().Storno(id);
    ASSERT_GT(cancelId, 0);
    auto cancellation = Manager().Load(cancelId);
    ASSERT_NE(cancellation, nullptr);
    for (const char* name : {"FURS_VKR_ID", "FURS_SENT_TIME", "FURS_TIME_MS"}) {
        EXPECT_EQ(cancellation->HasParam(name), -1) << name;
    }
    EXPECT_EQ(cancellation->PrintCount, 0);
    EXPECT_NE(cancellation->BankCall, document->BankCall);
    // The original belongs to blagajna; the cancellation goes to admin, the till's operator.
    EXPECT_EQ(cancellation->UserOwnerId, "admin");

    // A rewrite (second argument true) keeps the id and leaves the original cancelled.
    ASSERT_EQ(Manager().Save(cancellation.get(), true, false), cancelId);
    EXPECT_EQ(Manager().Load(id)->Status, kDocStatusCancelled);
}

TEST_F(TDocManagerTest, FailedStornoLeavesTheOriginalAlone) {
    auto document = Till().NewDocument(1, 1, {{1, 1}});
    const int id = Manager().Save(document.get(), false, false);
    ASSERT_GT(id, 0);
    // The trigger refuses any header inserted with STATUS 3, so Storno fails part-way after the
    // original is stored.
    ASSERT_TRUE(Sql().Exec("CREATE TRIGGER no_cancellations BEFORE INSERT ON doc_headers FOR EACH "
                           "ROW BEGIN IF NEW.STATUS = 3 THEN SIGNAL SQLSTATE '45000' SET "
                           "MESSAGE_TEXT = 'no cancellations'; END IF; END"));
    const int before = AllRows();
    EXPECT_EQ(Manager().Storno(id), 0);
    // Dropped at once: the trigger lives on the server and would refuse later inserts too.
    ASSERT_TRUE(Sql().Exec("DROP TRIGGER no_cancellations"));
    // The original is still open, no row was added and no transaction is left open: the partial
    // storno was rolled back.
    EXPECT_EQ(Manager().Load(id)->Status, kDocStatusOpen);
    EXPECT_EQ(AllRows(), before);
    EXPECT_EQ(Till().Connection.TransactionDepth(), 0);
}

// 82.049180 × 1.22 = 100.0999996, which rounds to 100.10 at two places; a payment of exactly
// 100.10 must then count as paying it in full.
TEST_F(TDocManagerTest, PaidStatusComparesExactAmounts) {
    ASSERT_TRUE(Sql().Exec("INSERT INTO products (ID, NAME) VALUES (9001, 'Stotica')"));
    ASSERT_TRUE(Sql().Exec("INSERT INTO product_prices (PROD_ID, PRICE_RETAIL, TAX) VALUES "
                           "(9001, 82.049180, 22)"));
    auto document = Till().NewDocument(1, 1, {{9001, 1}});
    ASSERT_GT(Manager().Save(document.get(), false, false), 0);
    ASSERT_EQ(document->ValueRetailWithTax.Round(2, RoundingMode::TiesToEven),
              *ParseMoneyText("100.10"));
    auto payment = Payment(*document, "100.10");
    ASSERT_TRUE(Till().Environment.SavePayment(payment));
    // The paid status shows only after saving again with the payment stored.
    ASSERT_GT(Manager().Save(document.get(), false, false), 0);
    EXPECT_EQ(document->Status, kDocStatusPaid);

    auto delivery = Till().NewDocument(4, 1, {{9001, 1}}); // not a till ("MPO") type
    ASSERT_GT(Manager().Save(delivery.get(), false, false), 0);
    auto deliveryPayment = Payment(*delivery, "100.10");
    ASSERT_TRUE(Till().Environment.SavePayment(deliveryPayment));
    ASSERT_GT(Manager().Save(delivery.get(), false, false), 0);
    // The same exact payment leaves type 4 open: only till types become paid.
    EXPECT_EQ(delivery->Status, kDocStatusOpen);
}

// UseAsType copies a stored document into a new, unsaved one of another type.
TEST_F(TDocManagerTest, TransfersFollowTheTypes) {
    auto order = Till().NewDocument(3, 2, {{1, 2}, {2, 1}});
    order->Discount1 = 5;
    order->Item(0).Discount = 10;
    const int orderId = Manager().Save(order.get(), false, false);
    ASSERT_GT(orderId, 0);
    // Order 3 becomes input 5: the copy links back to the order and drops both the document
    // discount and the item discount.
    auto input = Manager().UseAsType(orderId, 5, true, false);
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->Uniq, 0);
    EXPECT_EQ(input->DocId(), 0);
    EXPECT_EQ(input->DocTypeId(), 5);
    EXPECT_EQ(input->Link, order->DocUniqId());
    EXPECT_EQ(input->Discount1, 0);
    EXPECT_EQ(input->Item(0).Discount, 0);

    TDocType inverting;
    inverting.Group = "Zaloga";
    inverting.Description = "Vračilo";
    inverting.Properties = {"INVERT_QTY"};
    // A new type of its own whose only property is INVERT_QTY.
    const int invertingId = Manager().SaveDocType(inverting);
    ASSERT_GT(invertingId, 0);
    auto back = Till().NewDocument(invertingId, 1, {{1, 4}});
    const int backId = Manager().Save(back.get(), false, false);
    ASSERT_GT(backId, 0);
    // With INVERT_QTY on the source type, 4 pieces become -4 on the receipt, and with false as the
    // third argument Link stays empty.
    auto receipt = Manager().UseAsType(backId, 1, false, false);
    ASSERT_NE(receipt, nullptr);
    EXPECT_EQ(receipt->Item(0).Qty, -4);
    EXPECT_TRUE(receipt->Link.empty());
}

// TRACK_USED on the source type and TRACK_USING on the target make each transfer offer only the
// lines no earlier transfer took.
TEST_F(TDocManagerTest, TrackedTransferLeavesOutWhatWasUsed) {
    TDocType tracked;
    tracked.Group = "Prodaja";
    tracked.Description = "Sledeno naročilo";
    tracked.Properties = {"TRACK_USED"};
    const int trackedId = Manager().SaveDocType(tracked);
    TDocType using_;
    using_.Group = "Prodaja";
    using_.Description = "Delna dobavnica";
    using_.Properties = {"TRACK_USING"};
    const int usingId = Manager().SaveDocType(using_);
    auto source = Till().NewDocument(trackedId, 1, {{1, 1}, {2, 2}, {3, 3}});
    const int sourceId = Manager().Save(source.get(), false, false);
    ASSERT_GT(sourceId, 0);
    auto part = Manager().UseAsType(sourceId, usingId, true, false);
    ASSERT_EQ(part->ItemCount(), 3u);
    // Index 2 is deleted before index 0, so index 2 still points at product 3; the part keeps only
    // product 2.
    ASSERT_TRUE(part->DeleteSpecification(2));
    ASSERT_TRUE(part->DeleteSpecification(0));
    ASSERT_GT(Manager().Save(part.get(), false, false), 0);
    auto rest = Manager().UseAsType(sourceId, usingId, true, false);
    ASSERT_NE(rest, nullptr);
    ASSERT_EQ(rest->ItemCount(), 2u);
    EXPECT_EQ(rest->Item(0).ProductId, 1);
    EXPECT_EQ(rest->Item(1).ProductId, 3);
    // Products 1 and 3 are still open, so the source is not totally used.
    EXPECT_FALSE(Manager().DocTotallyUsed(*source, usingId));
}

// Per product, second minus first: product 1 gives 5 - 2 = 3, product 2 gives 1 - 1 = 0 and is
// left out, product 3 is new with 1.
TEST_F(TDocManagerTest, DifferenceDocumentHoldsSecondMinusFirst) {
    auto first = Till().NewDocument(1, 1, {{1, 2}, {2, 1}});
    auto second = Till().NewDocument(1, 1, {{1, 5}, {2, 1}, {3, 1}});
    auto diff = Manager().CreateDiffDocument(*first, *second);
    ASSERT_EQ(diff->ItemCount(), 2u);
    EXPECT_EQ(diff->Item(0).ProductId, 1);
    EXPECT_EQ(diff->Item(0).Qty, 3);
    EXPECT_EQ(diff->Item(1).ProductId, 3);
    EXPECT_EQ(diff->Item(1).Qty, 1);
}

TEST_F(TDocManagerTest, BusinessYearAndArchive) {
    // With the stored year empty, GetBusinessYear falls back to the current year and writes it to
    // vars.
    ASSERT_TRUE(Sql().Exec("UPDATE vars SET `VALUE` = '' WHERE `VAR` = 'BUSINESS_YEAR'"));
    const int year = TDateTime::Now().Year();
    EXPECT_EQ(Manager().GetBusinessYear(), year);
    EXPECT_EQ(Sql().Value("SELECT `VALUE` FROM vars WHERE `VAR` = 'BUSINESS_YEAR'"),
              std::to_string(year));

    auto old = Till().NewDocument(1, 1, {{1, 1}});
    old->BusinessYear = "2011";
    ASSERT_GT(Manager().Save(old.get(), false, false), 0);
    EXPECT_TRUE(Manager().ArchiveYear(2011));
    EXPECT_TRUE(Manager().GetIsArchivedYear(2011));
    // Archived headers leave doc_headers; DearchiveYear clears the archived mark again.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM doc_headers WHERE BUSINESS_YEAR = '2011'"), 0);
    EXPECT_TRUE(Manager().DearchiveYear(2011));
    EXPECT_FALSE(Manager().GetIsArchivedYear(2011));
    // Without arc_headers the archiving fails on the server, and ArchiveYear must report it rather
    // than claim success.
    ASSERT_TRUE(Sql().Exec("RENAME TABLE arc_headers TO arc_headers_away"));
    EXPECT_FALSE(Manager().ArchiveYear(2011)) << "a failing routine is reported";
    ASSERT_TRUE(Sql().Exec("RENAME TABLE arc_headers_away TO arc_headers"));
}

// Type 2 may be turned only into type 1, the first type of the MPO group is 1, and names that
// nothing matches give nullptr.
TEST_F(TDocManagerTest, TypeQuestions) {
    const auto transfers = Manager().GetDocumentTransfersIds(2);
    EXPECT_EQ(transfers, std::vector<std::string>{"1"});
    const auto types = Manager().GetDocumentTransfers(2);
    ASSERT_EQ(types.size(), 1u);
    EXPECT_EQ(types[0]->Id, 1);
    auto first = Manager().GetFirstDocumentType("MPO");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Id, 1);
    EXPECT_EQ(Manager().GetFirstDocumentType("Nobena"), nullptr);
    EXPECT_FALSE(Manager().HasDocTypeKonsig()) << "consignment types of the demo are not MPO";
    // GetDocType finds a type by a name such as INVENTORY_RESULT and gives nullptr for an unknown
    // one.
    EXPECT_EQ(Manager().GetDocType("INVENTORY_RESULT")->Id, 92);
    EXPECT_EQ(Manager().GetDocType("NONE_SUCH"), nullptr);
}

// Two type-4 documents share Link LINK-77; the second is dated a day later, with its due date
// moved along so the due-before-date check passes.
TEST_F(TDocManagerTest, LatestLinkedDocument) {
    auto first = Till().NewDocument(4, 1, {{1, 1}});
    first->Link = "LINK-77";
    ASSERT_GT(Manager().Save(first.get(), false, false), 0);
    auto second = Till().NewDocument(4, 1, {{2, 1}});
    second->Link = "LINK-77";
    // The later date is what makes LoadLatest pick the second document and ViewByLink list it
    // first.
    second->SetDateDocument(TDateTime(second->DateDocument().Days() + 1));
    second->DateExpire = second->DateDocument();
    ASSERT_GT(Manager().Save(second.get(), false, false), 0);
    auto latest = Manager().LoadLatest(4, "LINK-77", kDocStatusOpen);
    ASSERT_NE(latest, nullptr);
    EXPECT_EQ(latest->Uniq, second->Uniq);
    auto linked = Manager().ViewByLink(0, "LINK-77", "CLOSE_ON_USE");
    ASSERT_NE(linked, nullptr);
    const auto documents = Manager().DsToList(linked.get());
    ASSERT_EQ(documents.size(), 2u);
    EXPECT_EQ(documents[0]->Uniq, second->Uniq) << "newest first";
    // A token that no type holds filters every row out: the view is empty but not null.
    EXPECT_EQ(Manager().ViewByLink(0, "LINK-77", "NO_SUCH_TOKEN")->RowCount(), 0u);
}

// Updating the print count stores it as given and logs the copy as count minus one: count 1 logs
// copy 0, the original, and count 3 logs copy 2.
TEST_F(TDocManagerTest, PrintsAndLocksAreStored) {
    auto document = Till().NewDocument(1, 1, {{1, 1}});
    const int id = Manager().Save(document.get(), false, false);
    ASSERT_GT(id, 0);
    document->PrintCount = 1;
    Manager().UpdatePrintCount(*document);
    document->PrintCount = 3;
    Manager().UpdatePrintCount(*document);
    EXPECT_EQ(Sql().Value("SELECT PRINT_COUNT FROM doc_headers WHERE ID = " + std::to_string(id)),
              "3");
    const auto number = document->DocUniqId();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM log WHERE EVENT_TYPE = 7 AND NOTES IN ('Izpis kopije "
                    "št. 0 (original izpis) računa "
                    + number + "', 'Izpis kopije št. 2 računa " + number + "')"),
              2);
    // Lock sets LOCKED to 1 and STATUS to 5.
    ASSERT_TRUE(Manager().Lock(*document));
    EXPECT_EQ(Sql().Rows("SELECT STATUS, LOCKED FROM doc_headers WHERE ID = " + std::to_string(id)),
              (std::vector<TestSql::Row>{{"5", "1"}}));
}

TEST_F(TDocManagerTest, PaymentReminderListsUnpaidDocuments) {
    auto bill = Till().NewDocument(1, 2, {{1, 3}});
    // Due on the day of the document, so the save's date check passes before SQL moves both dates
    // back.
    bill->DateExpire = bill->DateDocument();
    ASSERT_GT(Manager().Save(bill.get(), false, false), 0);
    ASSERT_TRUE(Sql().Exec("UPDATE doc_headers SET DATE_EXPIRE = '2020-01-01', DATE_ENTRY = "
                           "'2020-01-01' WHERE ID = "
                           + std::to_string(bill->Uniq)));
    // Partner 2's bill, overdue since 2020, yields a saved type-15 reminder with one line per
    // unpaid document plus a fee line; FROM_DOC_0 holds the bill's row id and WARNING_NUMBER is 1.
    auto warning = Manager().CreateDocWarning(true, 2, 0, true, Money(2), 0);
    ASSERT_NE(warning, nullptr);
    EXPECT_GT(warning->Uniq, 0);
    EXPECT_EQ(warning->DocTypeId(), 15);
    ASSERT_EQ(warning->ItemCount(), 2u);
    EXPECT_EQ(warning->Item(0).Description, "Račun " + bill->DocUniqId());
    EXPECT_EQ(warning->Item(1).Description, "Strošek opomina");
    EXPECT_EQ(warning->GetParam("FROM_DOC_0"), std::to_string(bill->Uniq));
    EXPECT_EQ(warning->GetParam("WARNING_NUMBER"), "1");
    // Partner 3 has no document to remind of, so no reminder is made.
    EXPECT_EQ(Manager().CreateDocWarning(false, 3, 0, true, Money(), 0), nullptr);
}

// --- a save that fails leaves nothing behind ----------------------------------------------

TEST_F(TDocManagerTest, AFailingStageRollsTheWholeSaveBack) {
    // Each stage in turn returns false on a receipt with items and a parameter, so rows of several
    // tables would stay behind if the rollback missed any.
    TScriptedProcessing processing;
    Manager().SetProcessing(&processing);
    const std::vector<std::pair<const char*, std::function<bool(TDocument&)>*>> stages{
        {"pre", &processing.Pre}, {"stock", &processing.Stock}, {"extra", &processing.Extra}};
    for (const auto& [name, stage] : stages) {
        *stage = [](TDocument&) { return false; };
        auto document = Till().NewDocument(1, 1, {{1, 1}, {2, 2}});
        document->AddParam("P", "1");
        const int before = AllRows();
        EXPECT_EQ(Manager().Save(document.get(), false, false), 0) << name;
        EXPECT_EQ(AllRows(), before) << name;
        EXPECT_EQ(document->Uniq, 0) << name;
        EXPECT_EQ(document->DocId(), 0) << name;
        // Depth 0 shows the failed save closed its transaction instead of leaving it open on the
        // connection.
        EXPECT_EQ(Till().Connection.TransactionDepth(), 0) << name;
        *stage = nullptr;
    }
    // An exception out of a stage is a failure like any other.
    processing.Extra = [](TDocument&) -> bool { throw std::runtime_error("boom"); };
    auto document = Till().NewDocument(1, 1, {{1, 1}});
    const int before = AllRows();
    EXPECT_EQ(Manager().Save(document.get(), false, false), 0);
    EXPECT_EQ(AllRows(), before);
    // processing lives in this test's frame, so the manager is unhooked before it goes out of
    // scope.
    Manager().SetProcessing(nullptr);
}

// A rewrite that fails in the stock stage leaves the document's row id and number and the stored
// quantity 1. The same rewrite without the failing stage then stores 7 under the same id and
// number, replacing the item rather than adding a second one.
TEST_F(TDocManagerTest, AFailedResaveKeepsTheStoredDocument) {
    auto document = Till().NewDocument(1, 1, {{1, 1}});
    const int id = Manager().Save(document.get(), false, false);
    ASSERT_GT(id, 0);
    const int number = document->DocId();
    TScriptedProcessing processing;
    processing.Stock = [](TDocument&) { return false; };
    Manager().SetProcessing(&processing);
    document->Item(0).Qty = 7;
    EXPECT_EQ(Manager().Save(document.get(), true, false), 0);
    Manager().SetProcessing(nullptr);
    EXPECT_EQ(document->Uniq, id);
    EXPECT_EQ(document->DocId(), number);
    auto stored = Manager().Load(id);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Item(0).Qty, 1);

    // Rewritten for real, it keeps its row id and number.
    ASSERT_EQ(Manager().Save(document.get(), true, false), id);
    stored = Manager().Load(id);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Item(0).Qty, 7);
    EXPECT_EQ(stored->DocId(), number);
    EXPECT_EQ(RowsOf("doc_items", "HEADER_ID", id), 1);
}

// PostProcessing runs after the commit: its failure cannot undo the save, so Save still returns
// the id and the failure turns into a warning.
TEST_F(TDocManagerTest, AFailureAfterTheCommitIsAWarning) {
    TScriptedProcessing processing;
    processing.Post = [](TDocument&) { return false; };
    Manager().SetProcessing(&processing);
    auto document = Till().NewDocument(1, 1, {{1, 1}});
    const int id = Manager().Save(document.get(), false, false);
    Manager().SetProcessing(nullptr);
    ASSERT_GT(id, 0);
    EXPECT_EQ(RowsOf("doc_headers", "ID", id), 1);
    ASSERT_EQ(document->Warnings.size(), 1u);
    EXPECT_EQ(document->Warnings[0], "PostProcessing failed");
}

// Each of the five tables in turn refuses its inserts by trigger; the parameter makes sure
// doc_params gets an insert too. Wherever the refusal falls, Save returns 0 and no row of any
// table remains.
TEST_F(TDocManagerTest, ATriggerThatRefusesARowRollsTheSaveBack) {
    const std::vector<std::string> tables{"doc_headers", "doc_items", "doc_params", "doc_tax",
                                          "doc_stats"};
    for (const auto& table : tables) {
        ASSERT_TRUE(Sql().Exec("CREATE TRIGGER refuse BEFORE INSERT ON " + table
                               + " FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = "
                                 "'refused'"));
        auto document = Till().NewDocument(1, 1, {{1, 1}});
        document->AddParam("P", "1");
        const int before = AllRows();
        EXPECT_EQ(Manager().Save(document.get(), false, false), 0) << table;
        // Dropped before the next round, which creates a trigger of the same name on another
        // table.
        ASSERT_TRUE(Sql().Exec("DROP TRIGGER refuse"));
        EXPECT_EQ(AllRows(), before) << table;
        EXPECT_EQ(document->DocId(), 0) << table;
    }
}

// A save that fails inside the data access is rolled back, but its business-log row is not:
// the failure stays on record.
TEST_F(TDocManagerTest, ASaveErrorIsRememberedAfterTheRollback) {
    // Counting the log rows before the save makes the check independent of earlier failures in the
    // same database.
    const auto logged = [&] {
        return Count("SELECT COUNT(*) FROM log WHERE NOTES = "
                     "'Napaka pri shranjevanju dokumenta: Document params save error!'");
    };
    const int before = logged();
    ASSERT_TRUE(Sql().Exec("CREATE TRIGGER refuse BEFORE INSERT ON doc_params FOR EACH ROW "
                           "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'"));
    auto document = Till().NewDocument(1, 1, {{1, 1}});
    document->AddParam("P", "1");
    // The params insert fails and the save is rolled back, yet one more log row with this text is
    // found afterwards.
    EXPECT_EQ(Manager().Save(document.get(), false, false), 0);
    ASSERT_TRUE(Sql().Exec("DROP TRIGGER refuse"));
    EXPECT_EQ(logged(), before + 1);
}

// Rates that cannot be read are no 0 % rates: the save fails instead of storing a sale whose
// tax rows say nothing is owed.
TEST_F(TDocManagerTest, UnreadableTaxRatesFailTheSave) {
    // The document is built by the fixture till, which already read the rates; only the fresh till
    // below starts while taxes is renamed away.
    auto document = Till().NewDocument(1, 1, {{1, 1}});
    // A till of its own that starts without the rates, so none read before is remembered.
    const int before = AllRows();
    ASSERT_TRUE(Sql().Exec("RENAME TABLE taxes TO taxes_away"));
    int result = -1;
    {
        // Scoped so that this till and its connection are gone before taxes is renamed back.
        TTill till(Database().Params());
        EXPECT_TRUE(till.Ok);
        if (till.Ok)
            result = till.Manager->Save(document.get(), false, false);
    }
    ASSERT_TRUE(Sql().Exec("RENAME TABLE taxes_away TO taxes"));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(AllRows(), before);
    EXPECT_EQ(document->Uniq, 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM doc_tax WHERE RATE_HI = 0"), 0);
}

// A business year that cannot be read is neither guessed nor stored: the save fails.
TEST_F(TDocManagerTest, UnreadableBusinessYearFailsTheSave) {
    // With the year cleared, Save has to read it from vars, which is renamed away next.
    auto document = Till().NewDocument(1, 1, {{1, 1}});
    document->BusinessYear.clear();
    ASSERT_TRUE(Sql().Exec("RENAME TABLE vars TO vars_away"));
    const int before = AllRows();
    const int result = Manager().Save(document.get(), false, false);
    ASSERT_TRUE(Sql().Exec("RENAME TABLE vars_away TO vars"));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(AllRows(), before);
    EXPECT_EQ(document->Uniq, 0);
    // The year stays empty: it is not filled with a guess such as the current one.
    EXPECT_TRUE(document->BusinessYear.empty());
}

// The connection drops while COMMIT is on its way: the till asks the server again and reports
// what really happened, so the sale is neither lost nor stored twice.
TEST_F(TDocManagerTest, ACommitWhoseAnswerIsLostIsLookedUp) {
    // Through the proxy the till's connection drops at COMMIT, once after the server committed and
    // once before. Save then asks the server again: a stored sale returns its id with no error and
    // a second save updates it; a lost one returns 0, leaves no rows, and the next save goes
    // through.
    struct TCase {
        const char* Name;
        TCommitCutProxy::TCut Cut;
        bool Stored;
    };
    const std::vector<TCase> cases{
        {"answer lost", TCommitCutProxy::TCut::AfterCommit, true},
        {"commit lost", TCommitCutProxy::TCut::BeforeCommit, false},
    };
    for (const auto& c : cases) {
        // A fresh proxy per case, so no connection from the previous case is still being relayed.
        TCommitCutProxy proxy(Database().Params().Host, Database().Params().Port);
        ASSERT_GT(proxy.Port(), 0u);
        auto params = Database().Params();
        // The till connects to the proxy's loopback port; only the proxy talks to the real server.
        params.Host = "127.0.0.1";
        params.Port = proxy.Port();
        TTill till(params);
        ASSERT_TRUE(till.Ok) << c.Name;
        auto document = till.NewDocument(1, 1, {{1, 2}, {2, 1}});
        const int before = AllRows();
        // Counted on the raw connection, which goes to the server directly.
        const int headers = Count("SELECT COUNT(*) FROM doc_headers");
        // Armed only after the till has connected and set up, so the cut falls on the save's
        // COMMIT.
        proxy.Arm(c.Cut);
        const int result = till.Manager->Save(document.get(), false, false);
        EXPECT_TRUE(proxy.Fired()) << c.Name;
        if (c.Stored) {
            EXPECT_GT(result, 0) << c.Name;
            EXPECT_EQ(result, document->Uniq) << c.Name;
            EXPECT_TRUE(document->Errors.empty()) << c.Name;
            EXPECT_EQ(Count("SELECT COUNT(*) FROM doc_headers"), headers + 1) << c.Name;
            EXPECT_EQ(RowsOf("doc_items", "HEADER_ID", result), 2) << c.Name;
            // Saving the same object again changes the stored sale, it adds none.
            EXPECT_EQ(till.Manager->Save(document.get(), false, false), result) << c.Name;
            EXPECT_EQ(Count("SELECT COUNT(*) FROM doc_headers"), headers + 1) << c.Name;
        } else {
            EXPECT_EQ(result, 0) << c.Name;
            EXPECT_EQ(document->Uniq, 0) << c.Name;
            EXPECT_EQ(AllRows(), before) << c.Name;
            // The till goes on working on its new connection.
            EXPECT_GT(till.Manager->Save(document.get(), false, false), 0) << c.Name;
            EXPECT_EQ(Count("SELECT COUNT(*) FROM doc_headers"), headers + 1) << c.Name;
        }
    }
}

// The stock stage kills the till's own server session from a second connection, so the save loses
// its connection mid-transaction. The server discards the uncommitted work of a killed session,
// and Save must return 0 without a row.
TEST_F(TDocManagerTest, AConnectionKilledMidSaveLeavesNoRows) {
    TScriptedProcessing processing;
    TestSql killer(Database().Params());
    // The killer connection is separate; a session cannot be killed through the connection being
    // killed.
    processing.Stock = [&](TDocument&) {
        return killer.Exec("KILL " + std::to_string(Till().Connection.ConnectionId()));
    };
    Manager().SetProcessing(&processing);
    auto document = Till().NewDocument(1, 1, {{1, 1}, {2, 1}});
    const int before = AllRows();
    EXPECT_EQ(Manager().Save(document.get(), false, false), 0);
    Manager().SetProcessing(nullptr);
    EXPECT_EQ(AllRows(), before);
    EXPECT_EQ(document->Uniq, 0);
}

// The extra stage saves a second document through the same manager while the outer save is still
// open.
TEST_F(TDocManagerTest, NestedSavesShareTheOuterTransaction) {
    TScriptedProcessing processing;
    int nestedId = 0;
    bool failOuter = true;
    bool inside = false;
    // inside keeps the nested save's own extra stage from saving yet another document. With
    // failOuter set, the outer save fails and takes the nested header with it, though that save
    // returned an id; once failOuter is cleared, both headers stay.
    processing.Extra = [&](TDocument&) {
        if (inside) {
            return true; // the derived document's own stage
        }
        inside = true;
        auto derived = Till().NewDocument(4, 1, {{1, 1}});
        nestedId = Manager().Save(derived.get(), false, false);
        inside = false;
        return nestedId > 0 && !failOuter;
    };
    Manager().SetProcessing(&processing);
    auto document = Till().NewDocument(1, 1, {{1, 1}});
    const int before = AllRows();
    EXPECT_EQ(Manager().Save(document.get(), false, false), 0);
    EXPECT_GT(nestedId, 0) << "the nested save itself went through";
    EXPECT_EQ(RowsOf("doc_headers", "ID", nestedId), 0) << "and went back with the outer one";
    EXPECT_EQ(AllRows(), before);

    failOuter = false;
    const int id = Manager().Save(document.get(), false, false);
    Manager().SetProcessing(nullptr);
    ASSERT_GT(id, 0);
    EXPECT_EQ(RowsOf("doc_headers", "ID", nestedId), 1);
    EXPECT_EQ(RowsOf("doc_headers", "ID", id), 1);
}

// --- several tills on one database ----------------------------------------------------------

TEST_F(TDocManagerTest, FourTillsNumberTheirDocumentsWithoutCollisions) {
    // Four threads, each with its own till and connection, save 150 receipts each into business
    // year 2031.
    constexpr int kTills = 4;
    constexpr int kEach = 150;
    std::vector<std::thread> threads;
    // Each thread writes only its own slot, and the slots are read after every join.
    std::vector<int> failures(kTills, 0);
    std::vector<std::string> reasons(kTills);
    for (int t = 0; t < kTills; ++t) {
        threads.emplace_back([&, t] {
            TTill till(Database().Params());
            if (!till.Ok) {
                // A till that cannot start counts as all of its saves failing.
                failures[static_cast<std::size_t>(t)] = kEach;
                return;
            }
            for (int i = 0; i < kEach; ++i) {
                // Products 1 to 5 in turn; the description T<till>-<i> is unique per document, and
                // the TAG parameter repeats it so the final join can tell whether the item and the
                // parameter of each header still belong together.
                auto document = till.NewDocument(1, 1, {{1 + (i % 5), 1}});
                document->BusinessYear = "2031";
                document->Item(0).Description = "T" + std::to_string(t) + "-" + std::to_string(i);
                document->AddParam("TAG", document->Item(0).Description);
                const int result = till.Manager->Save(document.get(), false, false);
                if (result <= 0) {
                    ++failures[static_cast<std::size_t>(t)];
                    // Only the last failure's reason is kept.
                    reasons[static_cast<std::size_t>(t)] =
                        std::to_string(result) + " " + till.Manager->DocumentDAL().LastWriteError()
                        + " " + (document->Errors.empty() ? "" : document->Errors.front());
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    for (int t = 0; t < kTills; ++t) {
        EXPECT_EQ(failures[static_cast<std::size_t>(t)], 0)
            << "till " << t << ": " << reasons[static_cast<std::size_t>(t)];
    }
    const int total = kTills * kEach;
    // 600 headers with 600 distinct numbers and a highest number of 600 mean the numbers run 1 to
    // 600: no number was given twice and none was skipped.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM doc_headers WHERE BUSINESS_YEAR = '2031'"), total);
    EXPECT_EQ(Count("SELECT COUNT(DISTINCT DOC_ID) FROM doc_headers WHERE BUSINESS_YEAR = '2031'"),
              total);
    EXPECT_EQ(Count("SELECT MAX(DOC_ID) FROM doc_headers WHERE BUSINESS_YEAR = '2031'"), total);
    // Every document kept its own item and parameter: nothing was written over.
    EXPECT_EQ(Count("SELECT COUNT(DISTINCT i.DESCRIPTION) FROM doc_items i JOIN doc_headers h ON "
                    "h.ID = i.HEADER_ID JOIN doc_params p ON p.HEADER_ID = h.ID AND p.PARAM = "
                    "'TAG' AND p.`VALUE` = i.DESCRIPTION WHERE h.BUSINESS_YEAR = '2031'"),
              total);
}

} // namespace
} // namespace vesk::test
