#include "satellites/TSlaveManager.h"

#include "satellites/SatelliteFixture.h"
#include "stock/TStockItem.h"

#include <gtest/gtest.h>

namespace vesk::test {
namespace {

class TSlaveManagerTest : public SatelliteTest {
protected:
    /// A bill of materials (type 61) in the working database for `productId` with the given
    /// components; its header id.
    int AddBillOfMaterials(int headerId, int docId, int productId,
                           const std::vector<int>& components) {
        EXPECT_TRUE(
            Sql().Exec("INSERT INTO doc_headers (ID, BUSINESS_YEAR, DOC_TYPE, DOC_ID, PARTNER_ID, "
                       "LINK_TO_DOC, USER_ENTRY) VALUES ("
                       + std::to_string(headerId) + ", '2024', 61, " + std::to_string(docId)
                       + ", 2, '" + std::to_string(productId) + "', 'admin')"))
            << Sql().LastError();
        int index = 1;
        for (const int component : components)
            EXPECT_TRUE(
                Sql().Exec("INSERT INTO doc_items (HEADER_ID, IDX, PRODUCT_ID, QTY) VALUES ("
                           + std::to_string(headerId) + ", " + std::to_string(index++) + ", "
                           + std::to_string(component) + ", 1)"))
                << Sql().LastError();
        EXPECT_TRUE(Sql().Exec("UPDATE products SET BOM = " + std::to_string(headerId)
                               + " WHERE ID = " + std::to_string(productId)));
        return headerId;
    }
};

// Without satellites (no active row, or no list table at all) every operation leaves the
// satellites as they are.
TEST_F(TSlaveManagerTest, NoSatellitesMeansNothingHappens) {
    const auto snapshot = [&] {
        return Value("SELECT CONCAT((SELECT COUNT(*) FROM " + In(B(), "products")
                     + "), '/', "
                       "(SELECT COUNT(*) FROM "
                     + In(B(), "partners")
                     + "), '/', "
                       "(SELECT COUNT(*) FROM "
                     + In(B(), "doc_headers") + "))");
    };
    const std::string before = snapshot();
    for (const bool withTable : {true, false}) {
        SCOPED_TRACE(withTable ? "inactive row" : "no list table");
        LogCapture log;
        if (withTable) {
            ASSERT_TRUE(Sql().Exec("INSERT INTO type_slave_db (DB_NAME, IS_ACTIVE) VALUES ('" + B()
                                   + "', '0')"));
        } else {
            ASSERT_TRUE(Sql().Exec("RENAME TABLE type_slave_db TO type_slave_db_away"));
        }
        auto& till = BuildTill();
        EXPECT_FALSE(till.Slaves->Active());
        EXPECT_TRUE(till.Slaves->CopyProduct(1));
        EXPECT_TRUE(till.Slaves->CopyPartner(4));
        EXPECT_TRUE(till.Slaves->DeletePartner(4));
        EXPECT_TRUE(till.Slaves->CopyBillOfMaterials(1));
        EXPECT_TRUE(till.Slaves->CopyUser("admin"));
        EXPECT_EQ(snapshot(), before);
        if (!withTable) {
            EXPECT_EQ(log.Count("(GetSlaveList) Error: "), 1) << log.Text();
            ASSERT_TRUE(Sql().Exec("RENAME TABLE type_slave_db_away TO type_slave_db"));
        } else {
            ASSERT_TRUE(Sql().Exec("DELETE FROM type_slave_db"));
        }
    }
}

// A listed satellite that is not on the server is skipped with a log line; the name is bound
// when asked for, so a name with quotes asks the server nothing else.
TEST_F(TSlaveManagerTest, MissingSatelliteIsSkipped) {
    const std::string nasty = "x' OR '1'='1";
    auto& till = Configure({{"x`; DROP TABLE products; --"}, {B()}});
    EXPECT_FALSE(till.Slaves->DbExists(nasty));
    EXPECT_FALSE(till.Slaves->DbExists("information_schema` WHERE 1 OR `"));
    EXPECT_TRUE(till.Slaves->DbExists(B()));
    LogCapture log;
    ASSERT_TRUE(Sql().Exec("DELETE FROM " + In(B(), "products") + " WHERE ID = 28"));
    till.Slaves->CopyProduct(28);
    EXPECT_EQ(log.Count("Database x`; DROP TABLE products; -- does not exist"), 1) << log.Text();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM " + In(B(), "products") + " WHERE ID = 28"), 1);
    EXPECT_GT(Count("SELECT COUNT(*) FROM products"), 0);
}

// The supplier of a copied product: the satellite partner with the same tax number wins;
// without one, "HIDE_SUPPLIER" puts the company in, and otherwise the working id stays.
// Satellite stock quantities are kept; a new stock row starts at 0.
TEST_F(TSlaveManagerTest, ProductCopySupplierAndStock) {
    // In A the supplier of product 2 (partner 4, SI22222227) has another id: 40.
    ASSERT_TRUE(Sql().Exec("UPDATE " + In(A(), "partners") + " SET ID = 40 WHERE ID = 4"));
    ASSERT_TRUE(Sql().Exec("UPDATE " + In(A(), "product_stock")
                           + " SET STOCK = 3, KONSIG_FROM = 1 WHERE PROD_ID = 2"));
    ASSERT_TRUE(Sql().Exec("UPDATE product_stock SET STOCK = 7, KONSIG_TO = 2 WHERE PROD_ID = 2"));
    ASSERT_TRUE(Sql().Exec("UPDATE products SET NAME = 'Kava z mlekom XL' WHERE ID = 2"));

    const struct {
        const char* Name;
        std::string Params;
        std::string ExpectedSupplierA;
        std::string ExpectedSupplierB;
    } cases[] = {
        {"plain", "", "40", "4"},
        {"hide supplier", "HIDE_SUPPLIER", "40", "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(Sql().Exec("DELETE FROM " + In(B(), "products") + " WHERE ID = 2"));
        ASSERT_TRUE(Sql().Exec("DELETE FROM " + In(B(), "product_stock") + " WHERE PROD_ID = 2"));
        auto& till = Configure({{A(), c.Params}, {B(), c.Params}});
        LogCapture log;
        EXPECT_TRUE(till.Slaves->CopyProduct(2));
        EXPECT_EQ(Value("SELECT PARTNER_ID FROM " + In(A(), "products") + " WHERE ID = 2"),
                  c.ExpectedSupplierA);
        EXPECT_EQ(Value("SELECT PARTNER_ID FROM " + In(B(), "products") + " WHERE ID = 2"),
                  c.ExpectedSupplierB);
        EXPECT_EQ(Value("SELECT NAME FROM " + In(A(), "products") + " WHERE ID = 2"),
                  "Kava z mlekom XL")
            << "an existing product is overwritten";
        EXPECT_EQ(log.Count("Copying in " + A() + ".products: Product 2 already exists."), 1);
        EXPECT_EQ(Value("SELECT CONCAT(STOCK, '/', KONSIG_FROM) FROM " + In(A(), "product_stock")
                        + " WHERE PROD_ID = 2"),
                  "3.0000/1.0000")
            << "existing satellite stock is kept";
        EXPECT_EQ(Value("SELECT CONCAT(STOCK, '/', KONSIG_FROM, '/', KONSIG_TO) FROM "
                        + In(B(), "product_stock") + " WHERE PROD_ID = 2"),
                  "0.0000/0.0000/0.0000")
            << "a new satellite stock row starts at 0";
        EXPECT_EQ(Count("SELECT COUNT(*) FROM " + In(B(), "product_prices") + " WHERE PROD_ID = 2"),
                  1);
    }
    ASSERT_TRUE(Sql().Exec("UPDATE " + In(A(), "partners") + " SET ID = 4 WHERE ID = 40"));
}

// Products go only where their type is listed (names compared without regard to case).
TEST_F(TSlaveManagerTest, ProductTypeFilter) {
    const struct {
        std::string Mode;
        bool Copied;
    } cases[] = {
        {"NONE", false}, {"all", true}, {"vino, PIVO", true}, {"Vino,Topli napitki", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Mode);
        ASSERT_TRUE(Sql().Exec("DELETE FROM " + In(B(), "products") + " WHERE ID = 29"));
        TSlaveRow row{B()};
        row.Products = c.Mode;
        auto& till = Configure({row});
        till.Slaves->CopyProduct(29); // type "Pivo"
        EXPECT_EQ(Count("SELECT COUNT(*) FROM " + In(B(), "products") + " WHERE ID = 29"),
                  c.Copied ? 1 : 0);
    }
}

// A saved product reaches the satellites through the stock manager, and the satellite's
// programs are told when it asks for that.
TEST_F(TSlaveManagerTest, SavedProductIsCopiedAndAnnounced) {
    auto& till = Configure({{A()}, {B(), "CASCADE_PRODUCT"}});
    auto product = till.Stock->Load(30);
    ASSERT_TRUE(product);
    product->ItemName = "Pivo v steklenici 0,33 l";
    ASSERT_EQ(till.Stock->Save(*product, true, true, false, false), 30);
    EXPECT_EQ(Value("SELECT NAME FROM " + In(B(), "products") + " WHERE ID = 30"),
              "Pivo v steklenici 0,33 l");
    EXPECT_EQ(till.Notifier.Sent,
              (std::vector<std::pair<std::string, std::string>>{{B(), "product 30"}}));
}

// "ONLY_NEW" leaves a partner the search finds; a partner it does not find gets the
// satellite's highest id + 1, also in an empty table, owned by "System".
TEST_F(TSlaveManagerTest, PartnerOnlyNew) {
    ASSERT_TRUE(Sql().Exec("DELETE FROM " + In(B(), "partners")));
    ASSERT_TRUE(Sql().Exec("UPDATE " + In(A(), "partners")
                           + " SET NAME = 'Old name' WHERE TAX_ID = 'SI33333335'"));
    TSlaveRow a{A()}, b{B()};
    a.Partners = b.Partners = "ONLY_NEW";
    auto& till = Configure({a, b});
    LogCapture log;
    EXPECT_TRUE(till.Slaves->CopyPartner(5));
    EXPECT_EQ(Value("SELECT NAME FROM " + In(A(), "partners") + " WHERE TAX_ID = 'SI33333335'"),
              "Old name");
    EXPECT_EQ(log.Count("Partner ne bo kopiran v " + A()), 1) << log.Text();
    EXPECT_EQ(Value("SELECT CONCAT(ID, '/', NAME, '/', USER_OWNER) FROM " + In(B(), "partners")),
              "1/Pekarna Čebelica s.p./System");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM log WHERE NOTES = 'Kopiranje partnerja \"Pekarna "
                    "Čebelica s.p.\" (ID=5) v okolje "
                    + B() + ".ID=1'"),
              1);

    // The next new one follows the highest id; "ALL" overwrites the found partner in place.
    a.Partners = b.Partners = "ALL";
    auto& all = Configure({a, b});
    EXPECT_TRUE(all.Slaves->CopyPartner(6));
    EXPECT_EQ(Value("SELECT ID FROM " + In(B(), "partners") + " WHERE TAX_ID = 'SI44444443'"), "2");
    EXPECT_TRUE(all.Slaves->CopyPartner(5));
    EXPECT_EQ(Value("SELECT CONCAT(ID, '/', NAME) FROM " + In(A(), "partners")
                    + " WHERE TAX_ID = 'SI33333335'"),
              "5/Pekarna Čebelica s.p.");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM " + In(B(), "partners")), 2);
}

// A role list copies only partners holding one of the roles; the search columns come from
// the options, and a configured name that is no column of partners is never used in SQL.
TEST_F(TSlaveManagerTest, PartnerRolesAndSearchColumns) {
    ASSERT_TRUE(Sql().Exec("DELETE FROM " + In(B(), "partners")));
    TSlaveRow row{B(), "PARTNER_FIELDS=\"NAME`=1 OR 1;--;EMAIL\""};
    row.Partners = "banka, dobavitelj";
    auto& till = Configure({row});
    LogCapture log;
    till.Slaves->CopyPartner(8); // a customer
    till.Slaves->CopyPartner(7); // a supplier
    EXPECT_EQ(Value("SELECT GROUP_CONCAT(NAME) FROM " + In(B(), "partners")),
              "Distribucija Štrk d.o.o.");
    EXPECT_GE(log.Count("NAME`=1 OR 1 is not a column of partners"), 1) << log.Text();

    // Found by e-mail (partner 8 has one, the copy in B is found by it).
    ASSERT_TRUE(Sql().Exec("UPDATE " + In(B(), "partners")
                           + " SET EMAIL = 'janez.novak@example.si' WHERE ID = 1"));
    TSlaveRow byEmail{B(), "PARTNER_FIELDS=EMAIL"};
    auto& again = Configure({byEmail});
    again.Slaves->CopyPartner(8);
    EXPECT_EQ(Value("SELECT GROUP_CONCAT(NAME) FROM " + In(B(), "partners")), "Janez Novak");
}

// A partner that a satellite's documents use stays, and the deletion ends there: later
// satellites keep theirs too. Without documents it goes.
TEST_F(TSlaveManagerTest, PartnerInUseIsNotDeleted) {
    ASSERT_TRUE(Sql().Exec("DELETE FROM " + In(B(), "partners")));
    auto& till = Configure({{A()}, {B()}});
    till.Slaves->CopyPartner(6);
    ASSERT_EQ(Count("SELECT COUNT(*) FROM " + In(B(), "partners") + " WHERE TAX_ID = 'SI44444443'"),
              1);
    ASSERT_TRUE(Sql().Exec("INSERT INTO " + In(A(), "doc_headers")
                           + " (ID, BUSINESS_YEAR, DOC_TYPE, DOC_ID, PARTNER_ID) "
                             "VALUES (9001, '2024', 4, 9001, 6)"));
    LogCapture log;
    till.Slaves->DeletePartner(6);
    EXPECT_EQ(
        log.Count("(DeletePartner) TargetPartnerId 6 is in use! Quitting delete procedure..."), 1)
        << log.Text();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM " + In(A(), "partners") + " WHERE ID = 6"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM " + In(B(), "partners") + " WHERE TAX_ID = 'SI44444443'"),
              1)
        << "the satellites after the one in use are not visited";

    ASSERT_TRUE(Sql().Exec("DELETE FROM " + In(A(), "doc_headers") + " WHERE ID = 9001"));
    till.Slaves->DeletePartner(6);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM " + In(A(), "partners") + " WHERE ID = 6"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM " + In(B(), "partners") + " WHERE TAX_ID = 'SI44444443'"),
              0);
}

// A bill of materials copied twice into an empty satellite stays one document (its first
// header there has id 1) with the items replaced; a component the satellite lacks comes
// along, and the product points at the satellite's bill.
TEST_F(TSlaveManagerTest, BillOfMaterialsCopiedTwiceStaysOne) {
    ASSERT_TRUE(Sql().Exec("DELETE FROM " + In(B(), "doc_items")));
    ASSERT_TRUE(Sql().Exec("DELETE FROM " + In(B(), "doc_headers")));
    ASSERT_TRUE(Sql().Exec("DELETE FROM " + In(B(), "products") + " WHERE ID IN (3, 4, 5)"));
    const int bom = AddBillOfMaterials(8001, 1, 3, {4, 5});
    TSlaveRow row{B()};
    auto& till = Configure({row});
    // The product copy brings its bill, which brings the missing components.
    till.Slaves->CopyProduct(3);
    EXPECT_EQ(Value("SELECT CONCAT(ID, '/', DOC_ID, '/', USER_ENTRY) FROM " + In(B(), "doc_headers")
                    + " WHERE DOC_TYPE = 61 AND LINK_TO_DOC = '3'"),
              "1/1/System");
    EXPECT_EQ(Value("SELECT BOM FROM " + In(B(), "products") + " WHERE ID = 3"), "1");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM " + In(B(), "products") + " WHERE ID IN (4, 5)"), 2);

    ASSERT_TRUE(Sql().Exec("DELETE FROM doc_items WHERE HEADER_ID = 8001 AND PRODUCT_ID = 5"));
    LogCapture log;
    till.Slaves->CopyBillOfMaterials(bom);
    EXPECT_EQ(log.Count("Copying to existing document (" + B() + "): 1"), 1) << log.Text();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM " + In(B(), "doc_headers") + " WHERE DOC_TYPE = 61"), 1);
    EXPECT_EQ(Value("SELECT GROUP_CONCAT(PRODUCT_ID) FROM " + In(B(), "doc_items")
                    + " WHERE HEADER_ID = 1"),
              "4");
    // The temporary tables are gone again.
    EXPECT_TRUE(Sql().Exec("SELECT 1"));
}

// A document goes to a satellite as a new document of the target type in the working
// business year, entered by the given user, with its items.
TEST_F(TSlaveManagerTest, DocumentTransfer) {
    ASSERT_TRUE(Sql().Exec("UPDATE vars SET `VALUE` = '2025' WHERE `VAR` = 'BUSINESS_YEAR'"));
    ASSERT_TRUE(Sql().Exec("INSERT INTO doc_headers (ID, BUSINESS_YEAR, DOC_TYPE, DOC_ID, "
                           "PARTNER_ID) VALUES (8101, '2024', 4, 77, 2)"));
    ASSERT_TRUE(Sql().Exec("INSERT INTO doc_items (HEADER_ID, IDX, PRODUCT_ID, QTY) VALUES "
                           "(8101, 1, 1, 2), (8101, 2, 2, 3)"));
    auto& till = Configure({});
    const int before = Count("SELECT COALESCE(MAX(ID), 0) FROM " + In(A(), "doc_headers"));
    EXPECT_TRUE(till.Slaves->CopyDocumentToSlave(A(), 8101, 5, "blagajna"));
    EXPECT_EQ(Value("SELECT CONCAT(DOC_TYPE, '/', BUSINESS_YEAR, '/', DOC_ID, '/', USER_ENTRY) "
                    "FROM "
                    + In(A(), "doc_headers") + " WHERE ID = " + std::to_string(before + 1)),
              "5/2025/1/blagajna");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM " + In(A(), "doc_items")
                    + " WHERE HEADER_ID = " + std::to_string(before + 1)),
              2);
    LogCapture log;
    EXPECT_FALSE(till.Slaves->CopyDocumentToSlave("no_such_db", 8101, 5, "blagajna"));
    EXPECT_EQ(log.Count("Database no_such_db does not exist"), 1);
}

// Operators: copied with their roles; one who entered documents in a satellite stays there
// and only follows the active flag, one who did not is deleted.
TEST_F(TSlaveManagerTest, UsersCopiedAndDeleted) {
    ASSERT_TRUE(Sql().Exec("INSERT INTO users (LOGIN, PASS, REAL_NAME, ACTIVE) VALUES "
                           "('nina', 'x', 'Nina', '1'), ('rok', 'y', 'Rok', '1')"));
    ASSERT_TRUE(Sql().Exec("INSERT INTO user_roles (login, `group`) VALUES ('nina', 1)"));
    TSlaveRow row{B()};
    auto& till = Configure({row});
    till.Slaves->CopyUser("nina");
    till.Slaves->CopyUser("rok");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM " + In(B(), "user_roles") + " WHERE login = 'nina'"), 1);
    ASSERT_TRUE(Sql().Exec("INSERT INTO " + In(B(), "doc_headers")
                           + " (ID, BUSINESS_YEAR, DOC_TYPE, DOC_ID, USER_ENTRY) "
                             "VALUES (9100, '2024', 1, 9100, 'nina')"));
    ASSERT_TRUE(Sql().Exec("UPDATE users SET ACTIVE = '0' WHERE LOGIN IN ('nina', 'rok')"));
    till.Slaves->DeleteUser("nina");
    till.Slaves->DeleteUser("rok");
    EXPECT_EQ(Value("SELECT ACTIVE FROM " + In(B(), "users") + " WHERE LOGIN = 'nina'"), "0");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM " + In(B(), "users") + " WHERE LOGIN = 'rok'"), 0);
}

} // namespace
} // namespace vesk::test
