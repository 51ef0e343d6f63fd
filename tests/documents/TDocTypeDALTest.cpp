/*
 * Tests TDocTypeDAL against the DocDbTest database. They cover reading type_document rows into
 * TDocType fields and writing them back, saving existing and new types, deleting, looking up by
 * property, listing and filtering, and the text forms of colours. The manager's DAL keeps the rows
 * it read when the till started, so rows a test inserts later are read through a fresh TDocTypeDAL
 * on the till's connection. One test runs Save on a second thread while a raw transaction holds
 * the same new id, to show that Save draws a new id and does not overwrite.
 */
#include "documents/TDocTypeDAL.h"

#include "DocDbFixture.h"

#include <chrono>
#include <thread>

namespace vesk::test {
namespace {

class TDocTypeDALTest : public DocDbTest {
protected:
    // This is the manager-owned DAL, whose rows were read before any row a test inserts.
    TDocTypeDAL& Types() { return Manager().DocTypeDAL(); }
};

TEST_F(TDocTypeDALTest, StoredCodesReadAndWriteBack) {
    ASSERT_TRUE(Sql().Exec(
        "INSERT INTO type_document (ID, `GROUP`, DESCRIPTION, DOCTYPE, STOCK_INFLUENCE, "
        "TRANSFER_TO, TRANSFER_ALL, PROPERTIES, COLOR, ORDER_IDX) VALUES (201, 'A', 'a', '-', "
        "'', '5', '7,9', 'X,Y Z', '$000000FF', 3), (202, 'A', 'b', '', '+', '0', '', '', '', 9)"));
    // The manager's copy of the rows was read before these rows existed.
    EXPECT_EQ(Types().Load(201)->Id, 0);
    // A fresh DAL on the same connection reads the table as it is now, so it sees rows 201 and
    // 202.
    TDocTypeDAL types(&Till().Connection);
    auto first = types.Load(201);
    // DOCTYPE '-' reads as dtNone, and an empty STOCK_INFLUENCE reads as no influence.
    EXPECT_EQ(first->DocStockType, TDocumentType::dtNone);
    EXPECT_EQ(first->StockInfluence, TDocStockInfluence::dsiNoInfluence);
    // TRANSFER_TO '5' and the comma-split TRANSFER_ALL '7,9' merge into one list; Save later
    // splits it again, first entry to TRANSFER_TO and the rest to TRANSFER_ALL.
    EXPECT_EQ(first->TransferrableTo, (std::vector<std::string>{"5", "7", "9"}));
    // PROPERTIES splits on commas only, so 'Y Z' keeps its space.
    EXPECT_EQ(first->Properties, (std::vector<std::string>{"X", "Y Z"}));
    EXPECT_EQ(first->Color, std::optional<std::uint32_t>(0xFF));
    EXPECT_EQ(first->OrderIdx, 3);
    auto second = types.Load(202);
    EXPECT_EQ(second->Color, std::optional<std::uint32_t>(0)) << "an empty colour reads as black";
    EXPECT_EQ(second->OrderIdx, 0) << "and leaves the sort key at 0";
    // TRANSFER_TO '0' with an empty TRANSFER_ALL still reads as a one-element list.
    EXPECT_EQ(second->TransferrableTo, std::vector<std::string>{"0"});

    ASSERT_EQ(types.Save(*first), 201);
    const auto row = Sql().Rows("SELECT DOCTYPE, STOCK_INFLUENCE, TRANSFER_TO, TRANSFER_ALL, "
                                "COLOR FROM type_document WHERE ID = 201");
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0][0], "-");
    // No influence is written back as "0", not as the empty text it was read from.
    EXPECT_EQ(row[0][1], "0");
    EXPECT_EQ(row[0][2], "5");
    EXPECT_EQ(row[0][3], "7,9");
    EXPECT_EQ(row[0][4], "$000000FF");
}

TEST_F(TDocTypeDALTest, SavingKeepsTheActiveFlag) {
    // Type 108 comes from the seeded rows and is stored inactive.
    auto inactive = Types().Load(108);
    ASSERT_EQ(inactive->Id, 108);
    EXPECT_FALSE(inactive->Active);
    inactive->Description = "Prenos";
    ASSERT_EQ(Types().Save(*inactive), 108);
    EXPECT_EQ(Sql().Value("SELECT IS_ACTIVE FROM type_document WHERE ID = 108"), "0");
    EXPECT_EQ(Types().Load(108)->Description, "Prenos");
}

TEST_F(TDocTypeDALTest, NewTypesGetTheNextIdAndMissingOnesAreEmpty) {
    TDocType type;
    type.Description = "Nov";
    const int id = Types().Save(type);
    // The new id equals the largest ID in the table after the insert.
    EXPECT_EQ(id, std::stoi(Sql().Value("SELECT MAX(ID) FROM type_document").value_or("0")));
    EXPECT_GT(id, 108);
    // A new type with no transfer targets stores TRANSFER_TO as "0".
    EXPECT_EQ(Sql().Value("SELECT TRANSFER_TO FROM type_document WHERE ID = " + std::to_string(id)),
              "0");
    // An absent id gives a type whose Id is 0, not a null pointer, and so does a deleted one.
    EXPECT_EQ(Types().Load(99999)->Id, 0);
    ASSERT_TRUE(Types().Delete(id));
    EXPECT_EQ(Types().Load(id)->Id, 0);
}

// Another till inserts "largest + 1" and has not committed yet when this till draws the same
// id: our insert waits on the key, fails as a duplicate once the other till commits, and we
// draw again. An upsert would have overwritten the other till's type instead.
TEST_F(TDocTypeDALTest, TwoTillsCreatingATypeAtOnceBothKeepTheirs) {
    // This is the id the till's Save will also draw first.
    const auto next = std::stoi(Sql().Value("SELECT MAX(ID) + 1 FROM type_document").value_or("0"));
    // The test's own connection keeps this transaction open, so its uncommitted row holds the key
    // that the till's insert must wait on.
    ASSERT_TRUE(Sql().Exec("START TRANSACTION"));
    ASSERT_TRUE(Sql().Exec("INSERT INTO type_document (ID, DESCRIPTION) VALUES ("
                           + std::to_string(next) + ", 'Druga blagajna')"));
    TDocType ours;
    ours.Description = "Ta blagajna";
    int saved = 0;
    // The till's connection id lets the watcher find the till's statement in PROCESSLIST.
    const auto tillConnection = Till().Connection.ConnectionId();
    std::thread till([&] { saved = Types().Save(ours); });
    // Commit only once our insert is waiting on the other till's row, so the test always
    // shows the collision and never an ordinary draw after the commit.
    test::TestSql watcher(Database().Params());
    bool waiting = false;
    // Polls at most 500 times, 10 ms apart, so the test gives up after about five seconds.
    for (int i = 0; i < 500 && !waiting; ++i) {
        // The till's insert can only be running while it waits: its id is the other row's.
        waiting = watcher.Value("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = "
                                + std::to_string(tillConnection)
                                + " AND INFO LIKE 'INSERT INTO type_document%'")
                  != "0";
        if (!waiting)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // After the commit the till's waiting insert fails as a duplicate, and Save draws the next id.
    EXPECT_TRUE(Sql().Exec("COMMIT"));
    // The thread is joined before any ASSERT, because a joinable std::thread destroyed on an early
    // return calls std::terminate.
    till.join();
    ASSERT_TRUE(waiting) << "the till's insert never waited on the other row";
    ASSERT_GT(saved, next);
    EXPECT_EQ(ours.Id, saved);
    EXPECT_EQ(
        Sql().Value("SELECT DESCRIPTION FROM type_document WHERE ID = " + std::to_string(next)),
        "Druga blagajna");
    EXPECT_EQ(
        Sql().Value("SELECT DESCRIPTION FROM type_document WHERE ID = " + std::to_string(saved)),
        "Ta blagajna");
}

TEST_F(TDocTypeDALTest, LookUpsAndLists) {
    // Lookup by property matches part of a stored property, and a property that no type has gives
    // 0.
    EXPECT_EQ(Types().GetDocTypeFromProperty("KONSIG"), 30) << "a substring of KONSIG_FROM";
    EXPECT_EQ(Types().GetDocTypeFromProperty("INVENTORY_RESULT"), 92);
    EXPECT_EQ(Types().GetDocTypeFromProperty("NONE_SUCH"), 0);
    // The list is filtered by group and stock type, and larger sort keys come first.
    const auto mpo = Types().GetDocumentTypes("MPO", TDocumentType::dtOutput, 0);
    ASSERT_EQ(mpo.size(), 3u);
    EXPECT_EQ(mpo[0]->Id, 1) << "larger sort keys first";
    EXPECT_EQ(mpo[1]->Id, 3);
    // With an empty group and false, every row is listed; with true, inactive rows are dropped.
    const auto all = Types().GetDocumentTypes("", 9, false);
    EXPECT_EQ(all.size(), static_cast<std::size_t>(Count("SELECT COUNT(*) FROM type_document")));
    const auto active = Types().GetDocumentTypes("", 9, true);
    EXPECT_EQ(active.size(), all.size() - 1) << "type 108 is not active";
    // Text with a quote still gives a view, but an empty one; lowercase "konsig" matches three
    // rows, so the filter ignores letter case.
    auto view = Types().View("Konsig'", false);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->RowCount(), 0u);
    view = Types().View("konsig", false);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->RowCount(), 3u);
}

TEST(TDocTypeDALColorTest, ColorTextForms) {
    // No colour is written as $FFFFFFFF; other values are written as $ and eight uppercase hex
    // digits.
    EXPECT_EQ(TDocTypeDAL::ColorText(std::nullopt), "$FFFFFFFF");
    EXPECT_EQ(TDocTypeDAL::ColorText(0x00C8FFC8), "$00C8FFC8");
    // The outer optional says whether the text parsed, and an empty inner one means no colour.
    // Named, decimal and -1 forms parse; empty text and bad hex do not.
    EXPECT_EQ(TDocTypeDAL::ParseColor("clRed"), std::optional<std::optional<std::uint32_t>>(0xFF));
    EXPECT_EQ(TDocTypeDAL::ParseColor("255"), std::optional<std::optional<std::uint32_t>>(0xFF));
    EXPECT_EQ(TDocTypeDAL::ParseColor("-1"),
              std::optional<std::optional<std::uint32_t>>(std::optional<std::uint32_t>()));
    EXPECT_EQ(TDocTypeDAL::ParseColor(""), std::nullopt);
    EXPECT_EQ(TDocTypeDAL::ParseColor("$12G"), std::nullopt);
}

} // namespace
} // namespace vesk::test
