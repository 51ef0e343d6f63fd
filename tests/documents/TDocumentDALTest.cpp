/*
 * Stores documents through the manager and reads them back through TDocumentDAL against the
 * database fixture. The tests check which rows each table gets, how document numbers are drawn per
 * type and year (even when another till takes a number mid-transaction), what an item-less save
 * keeps, how versions snapshot items, and how search text is matched. Each test builds its
 * document from the till and saves it with Manager().Save. It then inspects the tables with raw
 * SQL or loads the document back through the DAL, comparing field by field.
 */
#include "documents/TDocumentDAL.h"

#include "DocDbFixture.h"
#include "data/TTransaction.h"

namespace vesk::test {
namespace {

// Everything the tests use comes from DocDbTest: Till(), Manager(), Sql() and the row-counting and
// money-text helpers.
class TDocumentDALTest : public DocDbTest {};

TEST_F(TDocumentDALTest, ADocumentComesBackFromEveryTable) {
    auto document = Till().NewDocument(1, 2, {{1, 2}, {59, 3}, {3, 1}});
    document->Notes = "Miza 4";
    document->Param3 = "tretji";
    document->Link = "2024-03-00007";
    document->ZOI = "abc";
    document->PaymentMode = 2;
    document->AddParam("TABLE", "4", "miza", 2, true);
    document->AddParam("IGNORE", "x");
    document->AddParam("HIDDEN", "h", "", 3, false);
    // Save returns the header ID, which every child table below carries as HEADER_ID.
    const int id = Manager().Save(document.get(), false, false);
    ASSERT_GT(id, 0);

    // One doc_items row per item, so three for three items.
    EXPECT_EQ(RowsOf("doc_items", "HEADER_ID", id), 3);
    // The two stored rows are TABLE and HIDDEN: a parameter marked invisible is still written.
    EXPECT_EQ(RowsOf("doc_params", "HEADER_ID", id), 2) << "IGNORE is never stored";
    // Taxes and stats take one row per header, however many rates the items use.
    EXPECT_EQ(RowsOf("doc_tax", "HEADER_ID", id), 1);
    EXPECT_EQ(RowsOf("doc_stats", "HEADER_ID", id), 1);
    // The bank call reference text is written to the header's BANK_CALL column.
    EXPECT_EQ(Sql().Value("SELECT BANK_CALL FROM doc_headers WHERE ID = " + std::to_string(id)),
              document->Call00());
    // 22 % and 9.5 % rates of the demo data: the bases land in the two slots.
    const auto tax = Sql().Rows("SELECT RATE_LO, RATE_HI, BASE_LO, BASE_HI FROM doc_tax WHERE "
                                "HEADER_ID = "
                                + std::to_string(id));
    // The single tax row holds both rates, the lower 9.5 in the LO slot and 22 in the HI slot,
    // each with its base compared as money text; value_or("") turns a NULL base into a failed
    // comparison.
    ASSERT_EQ(tax.size(), 1u);
    EXPECT_EQ(tax[0][0], "9.5000");
    EXPECT_EQ(tax[0][1], "22.0000");
    EXPECT_EQ(tax[0][2].value_or(""), MoneyTextOf(document->GetTax(9.5).TaxBase));
    EXPECT_EQ(tax[0][3].value_or(""), MoneyTextOf(document->GetTax(22).TaxBase));

    auto loaded = Manager().DocumentDAL().LoadDocument(id);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->DocUniqId(), document->DocUniqId());
    EXPECT_EQ(loaded->Notes, "Miza 4");
    EXPECT_EQ(loaded->Param3, "tretji");
    EXPECT_EQ(loaded->Link, "2024-03-00007");
    EXPECT_EQ(loaded->ZOI, "abc");
    EXPECT_EQ(loaded->PaymentMode, 2);
    ASSERT_TRUE(loaded->Partner);
    EXPECT_EQ(loaded->Partner->Id, 2);
    // The owner was never set in this test, yet it loads as "admin", so it is filled in before or
    // during the save.
    EXPECT_EQ(loaded->UserOwnerId, "admin");
    EXPECT_EQ(loaded->ValueRetailWithTax, document->ValueRetailWithTax);
    EXPECT_EQ(loaded->ValueTax, document->ValueTax);
    ASSERT_EQ(loaded->ItemCount(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // Items come back in saved order and are compared index by index.
        EXPECT_EQ(loaded->Item(i).ProductId, document->Item(i).ProductId);
        EXPECT_EQ(loaded->Item(i).Qty, document->Item(i).Qty);
        EXPECT_EQ(loaded->Item(i).PriceRetailWithTax, document->Item(i).PriceRetailWithTax);
        EXPECT_EQ(loaded->Item(i).Description, document->Item(i).Description);
        // Loading also attaches each item's product.
        ASSERT_TRUE(loaded->Item(i).Product);
    }
    EXPECT_EQ(loaded->GetParam("TABLE"), "4");
    // HasParam gives -1 for an absent name and the position otherwise, which the next check uses
    // as an index into Params.
    EXPECT_EQ(loaded->HasParam("IGNORE"), -1);
    // HIDDEN was added with visible false and keeps that flag after the round trip.
    EXPECT_FALSE(loaded->Params[static_cast<std::size_t>(loaded->HasParam("HIDDEN"))].Visible);

    // Found again by number text, by reference and through the lists.
    EXPECT_NE(Manager().DocumentDAL().LoadDocument(document->DocUniqId()), nullptr);
    // LoadFromCall finds the document through the same reference text written to BANK_CALL.
    EXPECT_NE(Manager().LoadFromCall(document->Call00()), nullptr);
    auto found = Manager().DocumentDAL().View(document->DocUniqId(), {}, true);
    ASSERT_NE(found, nullptr);
    ASSERT_GE(found->RowCount(), 1u);
    EXPECT_EQ(found->AsInt64("ID"), id);
    // A filter of ID equal to the saved id counts exactly this one document.
    EXPECT_EQ(Manager().DocumentDAL().GetDocumentCount(
                  {{TDocColumn::Id, TListCompare::Equal, std::int64_t{id}}}),
              1);
}

TEST_F(TDocumentDALTest, NumbersCountPerTypeAndYear) {
    // Existing numbers: type 1 in 2024 up to 41, type 4 in 2024 at 7, type 1 in 2023 at 90; a new
    // number is the largest for its own type and year plus one.
    ASSERT_TRUE(Sql().Exec("INSERT INTO doc_headers (BUSINESS_YEAR, DOC_TYPE, DOC_ID) VALUES "
                           "('2024', 1, 41), ('2024', 4, 7), ('2023', 1, 90)"));
    auto document = Till().NewDocument(1, 1, {{1, 1}});
    document->BusinessYear = "2024";
    const int id = Manager().Save(document.get(), false, false);
    ASSERT_GT(id, 0);
    // 41 + 1; the 90 stored for 2023 does not count toward 2024.
    EXPECT_EQ(document->DocId(), 42);
    // Year, two-digit type and five-digit number, joined by dashes.
    EXPECT_EQ(document->DocUniqId(), "2024-01-00042");
    document->Notes = "again";
    // Saving the same document again keeps the number drawn the first time.
    ASSERT_EQ(Manager().Save(document.get(), false, false), id);
    EXPECT_EQ(document->DocId(), 42);

    auto other = Till().NewDocument(4, 1, {{1, 1}});
    other->BusinessYear = "2024";
    ASSERT_GT(Manager().Save(other.get(), false, false), 0);
    // Type 4 counts on from its own 7, not from type 1's 42.
    EXPECT_EQ(other->DocId(), 8);
    auto nextYear = Till().NewDocument(1, 1, {{1, 1}});
    nextYear->BusinessYear = "2019";
    ASSERT_GT(Manager().Save(nextYear.get(), false, false), 0);
    // No 2019 row exists, so numbering starts at 1 for that year.
    EXPECT_EQ(nextYear->DocId(), 1);
}

TEST_F(TDocumentDALTest, ANumberTakenByAnotherTillIsDrawnAgain) {
    auto& dal = Manager().DocumentDAL();
    // The transaction on the till connection plays one till; Sql() writes outside it as the other
    // till.
    TTransaction transaction(Till().Connection);
    ASSERT_TRUE(transaction.Active());
    // The transaction's first read fixes what it sees of the table ...
    const int max = dal.GetDocMax(2030, 1);
    ASSERT_GE(max, 0);
    // ... and another till stores the next number meanwhile.
    ASSERT_TRUE(Sql().Exec("INSERT INTO doc_headers (BUSINESS_YEAR, DOC_TYPE, DOC_ID, NOTES) "
                           "VALUES ('2030', 1, "
                           + std::to_string(max + 1) + ", 'other till')"));
    auto document = Till().NewDocument(1, 1, {{1, 1}});
    document->BusinessYear = "2030";
    ASSERT_GT(Manager().Save(document.get(), false, false), 0);
    ASSERT_TRUE(transaction.Commit());
    // The save finds max + 1 already taken and draws again, ending one past it.
    EXPECT_EQ(document->DocId(), max + 2);
    EXPECT_EQ(Sql().Value("SELECT NOTES FROM doc_headers WHERE BUSINESS_YEAR = '2030' AND "
                          "DOC_TYPE = 1 AND DOC_ID = "
                          + std::to_string(max + 1)),
              "other till")
        << "the other till's document is still there";
    // Exactly two rows for 2030: neither document replaced the other.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM doc_headers WHERE BUSINESS_YEAR = '2030'"), 2);
}

TEST_F(TDocumentDALTest, AnEmptyDocumentKeepsHeaderAndParametersOnly) {
    // Two items are saved first, so item and tax rows exist before the second save.
    auto document = Till().NewDocument(1, 1, {{1, 1}, {2, 1}});
    const int id = Manager().Save(document.get(), false, false);
    ASSERT_GT(id, 0);
    // The tax row is removed by hand, so a zero count afterwards shows the item-less save wrote no
    // new one.
    ASSERT_TRUE(Sql().Exec("DELETE FROM doc_tax WHERE HEADER_ID = " + std::to_string(id)));
    document->ClearSpecifications();
    document->AddParam("LATER", "1");
    // SaveDocument on a stored document returns its existing ID and replaces its items with none.
    ASSERT_EQ(Manager().DocumentDAL().SaveDocument(*document), id);
    EXPECT_EQ(RowsOf("doc_items", "HEADER_ID", id), 0);
    EXPECT_EQ(RowsOf("doc_tax", "HEADER_ID", id), 0);
    // Only LATER remains as a parameter row.
    EXPECT_EQ(RowsOf("doc_params", "HEADER_ID", id), 1);
}

TEST_F(TDocumentDALTest, VersionsKeepEarlierItems) {
    auto& dal = Manager().DocumentDAL();
    auto document = Till().NewDocument(1, 1, {{1, 1}});
    const int id = Manager().Save(document.get(), false, false);
    ASSERT_GT(id, 0);
    // A freshly saved document has no versions yet.
    EXPECT_EQ(dal.GetVersion(id), 0);
    // SaveVersion snapshots the current items as version 1 and records that number in the VERSION
    // parameter.
    ASSERT_TRUE(dal.SaveVersion(*document));
    EXPECT_EQ(document->GetParam("VERSION"), "1");
    // The first item's quantity becomes 5 and a second item is added before the second snapshot.
    document->Item(0).Qty = 5;
    document->AddSpecification(
        std::make_unique<TDocItem>(document.get(), Till().Environment.LoadProduct(2), 1, 1, 0));
    ASSERT_EQ(Manager().Save(document.get(), false, false), id);
    ASSERT_TRUE(dal.SaveVersion(*document));
    EXPECT_EQ(dal.GetVersion(id), 2);

    // Version 1 still holds one item with quantity 1, untouched by the later edits.
    auto first = dal.LoadVersion(id, 1);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->ItemCount(), 1u);
    EXPECT_EQ(first->Item(0).Qty, 1);
    auto second = dal.LoadVersion(id, 2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->ItemCount(), 2u);
    // Asking past the last version yields nullptr rather than an empty document.
    EXPECT_EQ(dal.LoadVersion(id, 3), nullptr);

    // ClearVersions resets the count to 0 and deletes the archived item rows, tied to the document
    // through ver_headers.ARC_ID.
    ASSERT_TRUE(dal.ClearVersions(id));
    EXPECT_EQ(dal.GetVersion(id), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ver_items i JOIN ver_headers h ON h.ARC_ID = i.ARC_ID "
                    "WHERE h.ID = "
                    + std::to_string(id)),
              0);
}

TEST_F(TDocumentDALTest, SearchTextIsClassifiedAndBound) {
    Manager().SetDateLastInventory({}); // an old date is fine here
    auto document = Till().NewDocument(1, 1, {{1, 1}});
    document->BusinessYear = "2022";
    document->NotesEx = "posebna opomba";
    document->SetDateDocument(TDateTime::FromDate(2022, 3, 12, 10));
    document->DateExpire = document->DateDocument();
    const int id = Manager().Save(document.get(), false, false);
    ASSERT_GT(id, 0);
    auto& dal = Manager().DocumentDAL();
    // Four kinds of text must each find the document: its number text, its date as day.month.year,
    // a word of NotesEx and a product name.
    const std::vector<std::string> hits{document->DocUniqId(), "12.3.2022", "posebna", "Espresso"};
    for (const auto& text : hits) {
        auto rows = dal.View(
            text, {{TDocColumn::BusinessYear, TListCompare::Equal, std::string("2022")}}, true);
        ASSERT_NE(rows, nullptr) << text;
        EXPECT_EQ(rows->RowCount(), 1u) << text;
    }
    // A quote in the text neither breaks the statement nor widens it.
    auto quoted = dal.View("x' OR '1'='1", {}, true);
    ASSERT_NE(quoted, nullptr);
    EXPECT_EQ(quoted->RowCount(), 0u);
    // Digits typed where a day or month goes, too many for any number type: no date, no hit,
    // and no failure.
    for (const std::string text : {"12.99999999999999999999.2022", "99999999999999999999.3.2022",
                                   "123.3.2022", "99999999999999999999999"}) {
        auto rows = dal.View(text, {}, true);
        ASSERT_NE(rows, nullptr) << text;
        EXPECT_EQ(rows->RowCount(), 0u) << text;
    }
}

} // namespace
} // namespace vesk::test
