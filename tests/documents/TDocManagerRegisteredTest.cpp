// A fiscal invoice that holds its EOR is registered with the tax authority as it stands:
// whatever path tries to save it again, the document manager refuses and leaves the stored
// invoice as it was.

#include "DocDbFixture.h"
#include "documents/TDocManager.h"

#include <gmock/gmock.h>

#include <functional>

namespace vesk::test {
namespace {

class TDocManagerRegisteredTest : public DocDbTest {
protected:
    /// What a save may change of a stored invoice.
    std::string Stored(int id) {
        return Sql()
            .Value("SELECT CONCAT_WS('|', SUM_RETAILTAX, IFNULL(EOR, ''), STATUS, "
                   "(SELECT COUNT(*) FROM doc_items WHERE HEADER_ID = h.ID)) FROM doc_headers h "
                   "WHERE ID = "
                   + std::to_string(id))
            .value_or("?");
    }
};

// Each row: how the registration reaches the header and whether the save is a rewrite. The
// EOR may be on the document (it was loaded after the registration) or only in the database
// (the resender registered it after the document was loaded); both are refused. So is an
// answer kept as unverified: the service may well have registered the invoice.
TEST_F(TDocManagerRegisteredTest, ARegisteredInvoiceIsNeverSavedAgain) {
    struct TCase {
        const char* Name;
        bool EorInDocument;
        bool Rewrite;
        bool Unverified = false;
    };
    const std::vector<TCase> cases{
        {"EOR on the document, rewrite", true, true},
        {"EOR on the document, plain save", true, false},
        {"registered after loading, rewrite", false, true},
        {"registered after loading, plain save", false, false},
        {"unverified answer on the document", true, true, true},
        {"unverified answer stored after loading", false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto receipt = Till().NewDocument(1, 0, {{1, 2}});
        const int id = Manager().Save(receipt.get(), false, false);
        ASSERT_GT(id, 0);
        auto loaded = Manager().Load(id);
        ASSERT_TRUE(loaded);
        const std::string header = std::to_string(id);
        ASSERT_TRUE(c.Unverified
                        ? Sql().Exec("INSERT INTO doc_params (HEADER_ID, PARAM, `VALUE`) VALUES ("
                                     + header + ", 'FURS_EOR_UNVERIFIED', 'eor-u')")
                        : Sql().Exec("UPDATE doc_headers SET EOR = 'eor-1', ZOI = 'zoi-1', "
                                     "FURS_ID = 'PP1-BL1-"
                                     + header + "' WHERE ID = " + header));
        if (c.EorInDocument)
            loaded = Manager().Load(id);
        ASSERT_TRUE(loaded);
        const std::string before = Stored(id);

        loaded->Item(0).Qty = 5;
        loaded->RecalcDocValues();
        EXPECT_LE(Manager().Save(loaded.get(), c.Rewrite, false), 0);
        EXPECT_THAT(loaded->Errors, ::testing::Contains(TDocManager::kRegisteredInvoiceText));
        EXPECT_EQ(Stored(id), before) << "the registered invoice is unchanged";
        EXPECT_EQ(loaded->Uniq, id);
    }
}

// The guard is for registered fiscal invoices only: an unregistered receipt and a document
// of a type that is not registered are rewritten as before.
TEST_F(TDocManagerRegisteredTest, OtherDocumentsAreRewrittenAsBefore) {
    struct TCase {
        const char* Name;
        int Type;
        const char* Eor;
    };
    // Type 1 is the receipt (registered); type 2, the pro-forma invoice, is not.
    const std::vector<TCase> cases{
        {"receipt without EOR", 1, ""},
        {"not a fiscal type, with a stray EOR", 2, "eor-2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto document = Till().NewDocument(c.Type, 0, {{1, 2}});
        const int id = Manager().Save(document.get(), false, false);
        ASSERT_GT(id, 0);
        ASSERT_TRUE(Sql().Exec("UPDATE doc_headers SET EOR = '" + std::string(c.Eor)
                               + "' WHERE ID = " + std::to_string(id)));
        auto loaded = Manager().Load(id);
        ASSERT_TRUE(loaded);
        ASSERT_EQ(loaded->Has(TDocumentProperty::dpTaxReport), c.Type == 1);
        loaded->Item(0).Qty = 5;
        loaded->RecalcDocValues();
        EXPECT_EQ(Manager().Save(loaded.get(), true, false), id)
            << ::testing::PrintToString(loaded->Errors);
        EXPECT_EQ(RowsOf("doc_items", "HEADER_ID", id), 1);
        EXPECT_EQ(Sql().Value("SELECT QTY FROM doc_items WHERE HEADER_ID = " + std::to_string(id)),
                  "5.0000");
    }
}

} // namespace
} // namespace vesk::test
