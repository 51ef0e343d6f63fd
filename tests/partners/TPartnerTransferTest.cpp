/*
 * Integration tests for TPartnerManager against the database of PartnerManagerFixture: merging
 * partners with Transfer, listing duplicate groups, switching the large-list copy on and off, and
 * housekeeping calls. Exec runs SQL and Value reads one text result. Each suite writes its rows in
 * its own id range (partners above 100, 200, or with higher products, payments and hostel keys)
 * and checks results as ordered GROUP_CONCAT texts, so row order never affects a comparison.
 */
#include "partners/PartnerFixtures.h"
#include "partners/TPartnerManager.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

// Partners 101 and 102 are copies of 103; each table that names a partner has a row for
// each copy, so a merge must touch every one of them.
class TPartnerTransferTest : public test::PartnerManagerFixture {
protected:
    // Runs before each test. Old rows in the range are deleted before the fixed keys are inserted,
    // so leftovers from an earlier test or run cannot collide with them. Each test therefore
    // starts from the same rows.
    void SetUp() override {
        PartnerManagerFixture::SetUp();
        ASSERT_TRUE(Exec("DELETE FROM partners WHERE ID > 100"));
        for (const char* table : {"doc_headers", "ver_headers", "arc_headers"})
            ASSERT_TRUE(Exec(std::string("DELETE FROM ") + table + " WHERE PARTNER_ID > 100"));
        ASSERT_TRUE(Exec("DELETE FROM planner WHERE ID > 100; DELETE FROM products WHERE ID > 1000;"
                         "DELETE FROM payments WHERE UNIQ > 1000; DELETE FROM tags_rules WHERE "
                         "ID > 100; DELETE FROM hostel WHERE ID > 1000"));
        // Partner 104 is never a source. Its rows show that references to other partners are left
        // alone.
        ASSERT_TRUE(Exec("INSERT INTO partners (ID, NAME, ZIP) VALUES (101, 'Kopija A', 1), "
                         "(102, 'Kopija B', 1), (103, 'Izvirnik', 1), (104, 'Drugi', 1)"));
        // Product 1101 names 101 and 102 in two columns, while product 1102 names 104 and 101. A
        // merge must therefore rewrite each column separately, not whole rows.
        ASSERT_TRUE(
            Exec("INSERT INTO doc_headers (BUSINESS_YEAR, DOC_TYPE, DOC_ID, PARTNER_ID) VALUES "
                 "('2026', 1, 9101, 101), ('2026', 1, 9102, 102), ('2026', 1, 9104, 104);"
                 "INSERT INTO ver_headers (ID, BUSINESS_YEAR, DOC_TYPE, DOC_ID, PARTNER_ID) VALUES "
                 "(9101, '2026', 1, 9101, 101), (9102, '2026', 1, 9102, 102);"
                 "INSERT INTO arc_headers (BUSINESS_YEAR, DOC_TYPE, DOC_ID, PARTNER_ID) VALUES "
                 "('2020', 1, 9101, 101), ('2020', 1, 9102, 102);"
                 "INSERT INTO planner (ID, PARTNER_ID) VALUES (101, 101), (102, 102);"
                 "INSERT INTO products (ID, NAME, PARTNER_ID, MANUFACTURER_ID) VALUES "
                 "(1101, 'Izdelek A', 101, 102), (1102, 'Izdelek B', 104, 101);"
                 "INSERT INTO payments (UNIQ, ID, PARTNER_ID) VALUES (1101, 1101, 101), "
                 "(1102, 1102, 102);"
                 "INSERT INTO tags_rules (ID, PARTNER_ID) VALUES (101, 101), (102, 102);"
                 "INSERT INTO hostel (ID, PARTNER_ID) VALUES (1101, 101), (1102, 102)"));
    }

    // Where each reference points: one text per table, sorted.
    std::string References() {
        std::string all;
        for (const auto& [table, column] :
             std::vector<std::pair<std::string, std::string>>{{"doc_headers", "PARTNER_ID"},
                                                              {"ver_headers", "PARTNER_ID"},
                                                              {"arc_headers", "PARTNER_ID"},
                                                              {"planner", "PARTNER_ID"},
                                                              {"products", "PARTNER_ID"},
                                                              {"products", "MANUFACTURER_ID"},
                                                              {"payments", "PARTNER_ID"},
                                                              {"tags_rules", "PARTNER_ID"},
                                                              {"hostel", "PARTNER_ID"}}) {
            // IFNULL turns "no row" into an empty text. Without it the concatenation would take a
            // NULL result. The "> 100" filter hides the fixture's base rows.
            all += table + "." + column + "="
                   + Value("SELECT IFNULL(GROUP_CONCAT(" + column + " ORDER BY " + column
                           + "), '') FROM " + table + " WHERE " + column + " > 100")
                   + " ";
        }
        return all;
    }
    std::string PartnerIds() {
        return Value("SELECT GROUP_CONCAT(ID ORDER BY ID) FROM partners WHERE ID > 100");
    }
};

TEST_F(TPartnerTransferTest, MovesEveryReferenceAndDeletesTheSources) {
    ASSERT_TRUE(manager_->Transfer(std::vector<int>{101, 102}, 103));
    // products.PARTNER_ID reads 103,104: product 1101's 101 moved to 103, and product 1102 kept
    // 104. Both MANUFACTURER_ID values (102 and 101) became 103.
    EXPECT_EQ(References(), "doc_headers.PARTNER_ID=103,103,104 ver_headers.PARTNER_ID=103,103 "
                            "arc_headers.PARTNER_ID=103,103 planner.PARTNER_ID=103,103 "
                            "products.PARTNER_ID=103,104 products.MANUFACTURER_ID=103,103 "
                            "payments.PARTNER_ID=103,103 tags_rules.PARTNER_ID=103,103 "
                            "hostel.PARTNER_ID=103,103 ");
    EXPECT_EQ(PartnerIds(), "103,104");
}

// One table refusing its update undoes the updates before it and keeps every partner.
TEST_F(TPartnerTransferTest, OneFailingTableRollsEverythingBack) {
    const std::string before = References();
    // The trigger fails every update on tags_rules, so Transfer fails partway. Matching the
    // earlier snapshot afterwards shows that the tables updated before it were rolled back too.
    ASSERT_TRUE(Exec("CREATE TRIGGER t_refuse_tags BEFORE UPDATE ON tags_rules FOR EACH ROW "
                     "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'"));
    EXPECT_FALSE(manager_->Transfer(std::vector<int>{101, 102}, 103));
    // Dropped right away, so later statements and tests are not refused.
    ASSERT_TRUE(Exec("DROP TRIGGER t_refuse_tags"));
    EXPECT_EQ(References(), before);
    EXPECT_EQ(PartnerIds(), "101,102,103,104");

    // The delete itself refusing undoes all the moves as well.
    ASSERT_TRUE(Exec("CREATE TRIGGER t_refuse_delete BEFORE DELETE ON partners FOR EACH ROW "
                     "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'"));
    EXPECT_FALSE(manager_->Transfer(std::vector<int>{101, 102}, 103));
    ASSERT_TRUE(Exec("DROP TRIGGER t_refuse_delete"));
    EXPECT_EQ(References(), before);
    EXPECT_EQ(PartnerIds(), "101,102,103,104");
    // A depth of 0 after both failures shows that Transfer does not leave a transaction open on
    // the shared connection.
    EXPECT_EQ(connection_.TransactionDepth(), 0);
}

TEST_F(TPartnerTransferTest, NothingChangesForEmptyOrInvalidInput) {
    const std::string before = References();
    // Each call must fail without touching data: an empty source list, target 0, empty text, text
    // carrying SQL, a non-numeric item, and a list holding only the target.
    EXPECT_FALSE(manager_->Transfer(std::vector<int>{}, 103));
    EXPECT_FALSE(manager_->Transfer(std::vector<int>{101}, 0));
    EXPECT_FALSE(manager_->Transfer(std::string_view(""), 103));
    EXPECT_FALSE(manager_->Transfer(std::string_view("101,102) OR (1=1"), 103));
    EXPECT_FALSE(manager_->Transfer(std::string_view("101, x"), 103));
    EXPECT_FALSE(manager_->Transfer(std::vector<int>{103}, 103)) << "only the target itself";
    EXPECT_EQ(References(), before);
    EXPECT_EQ(PartnerIds(), "101,102,103,104");

    // The target in its own source list survives the merge.
    ASSERT_TRUE(manager_->Transfer(std::string_view(" 101 ,103"), 103));
    EXPECT_EQ(PartnerIds(), "102,103,104");
}

// --- duplicates ---------------------------------------------------------------------------

class TPartnerDuplicatesTest : public test::PartnerManagerFixture {
protected:
    // Runs once per suite through a raw connection, so rows 201–206 stay in place for every test
    // of this suite. Tax numbers differ between 201–203 and 206, and 204–205 have none.
    static void SetUpTestSuite() {
        PartnerManagerFixture::SetUpTestSuite();
        test::TestSql raw(Database().Params());
        // Three copies of one shop, two of a person (one without a tax number), and a namesake
        // with another address.
        ASSERT_TRUE(raw.Exec("INSERT INTO partners (ID, NAME, TAX_ID, ADDRESS, ZIP) VALUES "
                             "(201, 'Trgovina Šum', 'SI10101010', 'Tržaška 1', 2),"
                             "(202, 'Trgovina Šum', 'SI10101010', 'Tržaška 1', 2),"
                             "(203, 'Trgovina Šum', 'SI10101010', 'Tržaška 1', 2),"
                             "(204, 'Marko Žagar', '', 'Gubčeva 5', 3),"
                             "(205, 'Marko Žagar', '', 'Gubčeva 5', 3),"
                             "(206, 'Trgovina Šum', 'SI20202020', 'Ptujska 9', 2)"))
            << raw.LastError();
    }

    // "NAME:COPIES" per group, in the returned order.
    static std::string Groups(TDataset* dataset) {
        if (!dataset)
            return "<none>";
        std::string text;
        for (dataset->First(); !dataset->Eof(); dataset->Next())
            text += dataset->AsText("NAME") + ":" + dataset->AsText("COPIES") + " ";
        return text;
    }
};

TEST_F(TPartnerDuplicatesTest, GroupsByTheChosenColumns) {
    // Default grouping: a group needs a tax number, so the person's copies do not count.
    auto groups = manager_->GetAllDuplicates(10, "");
    EXPECT_EQ(Groups(groups.get()), "Trgovina Šum:3 ");
    ASSERT_TRUE(groups);
    groups->First();
    // The group row carries the lowest ID and the group's columns. ZIP reads back as "2000"
    // although the row stores 2.
    EXPECT_EQ(groups->AsInt64("ID"), 201);
    EXPECT_EQ(groups->AsText("TAX_ID"), "SI10101010");
    EXPECT_EQ(groups->AsText("ADDRESS"), "Tržaška 1");
    EXPECT_EQ(groups->AsText("ZIP"), "2000");

    // With 2 as the first argument, the three-copy shop no longer qualifies.
    EXPECT_EQ(Groups(manager_->GetAllDuplicates(2, "").get()), "") << "at most two copies";
    // Column names are taken case-insensitively, and spaces after commas are allowed.
    EXPECT_EQ(Groups(manager_->GetAllDuplicates(10, "", "name, address").get()),
              "Trgovina Šum:3 Marko Žagar:2 ");
    // The second argument narrows the groups by name text.
    EXPECT_EQ(Groups(manager_->GetAllDuplicates(10, "Žag", "NAME").get()), "Marko Žagar:2 ");

    // The variable chooses the grouping when the caller does not.
    ASSERT_TRUE(tables_->SetVariable("DUPLICATES_GROUPING", std::string("NAME"), true));
    // Grouping by name alone folds 206 into the shop, giving 4.
    EXPECT_EQ(Groups(manager_->GetAllDuplicates(10, "").get()), "Trgovina Šum:4 Marko Žagar:2 ");
}

// Grouping columns come from a variable anyone with the back office can edit: a name that is
// not a column of the view gives no list rather than reaching the statement.
TEST_F(TPartnerDuplicatesTest, UnknownGroupingColumnIsRefused) {
    ASSERT_TRUE(tables_->SetVariable("DUPLICATES_GROUPING",
                                     std::string("NAME, (SELECT PASS FROM users LIMIT 1)"), true));
    // Both an unknown column from the variable and a crafted argument must give a null dataset.
    EXPECT_FALSE(manager_->GetAllDuplicates(10, ""));
    EXPECT_FALSE(manager_->GetAllDuplicates(10, "", "NAME`; DROP TABLE partners; --"));
    // Reset so the variable does not affect later tests.
    ASSERT_TRUE(tables_->SetVariable("DUPLICATES_GROUPING", std::string(""), true));
    // All six rows remain, so neither refused statement ran.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM partners WHERE ID > 200"), "6");
}

// --- large lists --------------------------------------------------------------------------

class TPartnerLargeListTest : public test::PartnerManagerFixture {};

// The switch needs the schema account of the settings; with it, the copy is built, kept
// current by its triggers, read by the lists, and dropped again.
TEST_F(TPartnerLargeListTest, SwitchBuildsAndDropsTheCopy) {
    // Without a schema account the switch fails and no partners_view table is created.
    EXPECT_FALSE(manager_->ChangeListSize(true)) << "no schema account configured";
    EXPECT_EQ(Value("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = "
                    "DATABASE() AND TABLE_NAME = 'partners_view'"),
              "0");

    // Uses the test database's own credentials as the schema account.
    tables_->SetSchemaAccount(Database().Params().User, Database().Params().Password);
    ASSERT_TRUE(manager_->ChangeListSize(true));
    EXPECT_TRUE(manager_->IsLargeList());
    EXPECT_EQ(tables_->GetVariable("LARGE_PARTNERS_LIST", false), "1");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM partners_view"), "10");

    auto partner = manager_->New();
    partner->PartnerName = "Velik seznam";
    // Save returns the new id. Finding the name in partners_view shows the triggers copy inserts
    // there.
    const int id = manager_->Save(*partner);
    ASSERT_GT(id, 0);
    EXPECT_EQ(Value("SELECT NAME FROM partners_view WHERE ID = " + std::to_string(id)),
              "Velik seznam");
    // Lists read the copy: a row only the copy has shows up.
    ASSERT_TRUE(
        Exec("UPDATE partners_view SET NAME = 'Samo v kopiji' WHERE ID = " + std::to_string(id)));
    auto list = manager_->View("NAME", "Samo v kopiji", false);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->RowCount(), 1u);

    ASSERT_TRUE(manager_->ChangeListSize(false));
    EXPECT_FALSE(manager_->IsLargeList());
    EXPECT_EQ(tables_->GetVariable("LARGE_PARTNERS_LIST", false), "0");
    // Switching off removes every trigger on partners.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA = "
                    "DATABASE() AND EVENT_OBJECT_TABLE = 'partners'"),
              "0");
    // The original name is found only in partners, so this hit shows lists read the base table
    // again.
    auto plain = manager_->View("NAME", "Velik seznam", false);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->RowCount(), 1u);
}

} // namespace
} // namespace vesk

namespace vesk {
namespace {

// Partners without recent documents are switched; partners without any document are not.
class TPartnerHousekeepingTest : public test::PartnerManagerFixture {};

TEST_F(TPartnerHousekeepingTest, ActiveFlagFollowsTheLastDocumentAndClearKeepsTheFirstRows) {
    // Gives partner 8 a document dated 2020-05-01, before the first cutoff below.
    ASSERT_TRUE(Exec("INSERT INTO doc_headers (BUSINESS_YEAR, DOC_TYPE, DOC_ID, PARTNER_ID, "
                     "DATE_ENTRY) VALUES ('2020', 1, 9901, 8, '2020-05-01 10:00:00')"));
    // With false, partners whose documents are all older than the date are marked inactive, and
    // partners with no document are left unchanged.
    EXPECT_TRUE(manager_->SetActivePartners(TDateTime::FromDate(2021, 1, 1), false));
    EXPECT_EQ(Value("SELECT GROUP_CONCAT(ID ORDER BY ID) FROM partners WHERE IS_ACTIVE = '0'"), "8")
        << "only the partner whose documents are all older";
    EXPECT_TRUE(manager_->SetActivePartners(TDateTime::FromDate(2099, 1, 1), false));
    EXPECT_EQ(Value("SELECT GROUP_CONCAT(DISTINCT p.ID ORDER BY p.ID) FROM partners p JOIN "
                    "doc_headers h ON h.PARTNER_ID = p.ID"),
              Value("SELECT GROUP_CONCAT(ID ORDER BY ID) FROM partners WHERE IS_ACTIVE = '0'"))
        << "every partner with documents, and no other";
    // With true, the same call leaves no partner inactive.
    EXPECT_TRUE(manager_->SetActivePartners(TDateTime::FromDate(2099, 1, 1), true));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM partners WHERE IS_ACTIVE = '0'"), "0");

    EXPECT_TRUE(Exec("UPDATE partners SET PARENT_ID = 4 WHERE ID IN (5, 7)"));
    // Child ids come back as texts, ordered as listed.
    EXPECT_EQ(manager_->GetPartnerChilds(4), (std::vector<std::string>{"5", "7"}));
    EXPECT_EQ(manager_->GetEmail(8), "janez.novak@example.si");
    // Exists compares the whole name, so the partial "Janez" is not found.
    EXPECT_TRUE(manager_->Exists("JANEZ NOVAK")) << "without regard to case";
    EXPECT_FALSE(manager_->Exists("Janez"));
    auto copy = manager_->Use(8);
    ASSERT_TRUE(copy);
    // Use returns a copy with Id 0, so saving it would create a new partner.
    EXPECT_EQ(copy->Id, 0);
    EXPECT_EQ(copy->PartnerName, "Janez Novak");

    // False keeps partners 1 and 2, while true keeps only 1.
    EXPECT_TRUE(manager_->ClearAllPartners(false));
    EXPECT_EQ(Value("SELECT GROUP_CONCAT(ID ORDER BY ID) FROM partners"), "1,2");
    EXPECT_TRUE(manager_->ClearAllPartners(true));
    EXPECT_EQ(Value("SELECT GROUP_CONCAT(ID ORDER BY ID) FROM partners"), "1");
}

} // namespace
} // namespace vesk
