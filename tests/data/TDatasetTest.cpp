/*
 * Tests TDataset, an in-memory table of typed columns with a row cursor. MakeProducts fills three
 * rows through Append and SetField, which leaves QTY, CHANGED and IS_SERVICE null and the cursor
 * on the last row. Each test starts from that state and checks column lookup, cursor moves, null
 * reads, conversion on write, rejected writes, Locate, Delete and Clear.
 */
#include "data/TDataset.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

// Each Append puts the cursor on the new row, so the SetField calls that follow fill it. A
// rejected write fails whichever test called this.
TDataset MakeProducts() {
    TDataset products({{"ID", TFieldType::Integer},
                       {"NAME", TFieldType::Text},
                       {"PRICE", TFieldType::Money},
                       {"QTY", TFieldType::Float},
                       {"CHANGED", TFieldType::DateTime},
                       {"IS_SERVICE", TFieldType::Boolean}});
    const struct {
        int Id;
        const char* Name;
        Money Price;
    } rows[] = {{1, "Kava", Money(1, 2000)}, {2, "Čaj", Money(1, 5000)}, {3, "Voda", Money(1)}};
    for (const auto& row : rows) {
        products.Append();
        EXPECT_TRUE(products.SetField("ID", row.Id));
        EXPECT_TRUE(products.SetField("NAME", row.Name));
        EXPECT_TRUE(products.SetField("PRICE", row.Price));
    }
    return products;
}

TEST(TDatasetTest, ColumnNamesMatchWithoutRegardToCase) {
    TDataset dataset = MakeProducts();
    EXPECT_TRUE(dataset.HasColumn("name"));
    EXPECT_TRUE(dataset.HasColumn("Is_Service"));
    EXPECT_FALSE(dataset.HasColumn("NAMES"));
    // FindColumn gives the zero-based position in declaration order: ID 0, NAME 1, PRICE 2.
    EXPECT_EQ(dataset.FindColumn("price"), 2u);
    EXPECT_FALSE(dataset.AddColumn("Name", TFieldType::Text)) << "names are unique in any case";
    ASSERT_TRUE(dataset.SetField("name", "Sok"));
    EXPECT_EQ(dataset.AsText("NAME"), "Sok");
}

TEST(TDatasetTest, CursorWalksTheRowsInOrder) {
    TDataset dataset = MakeProducts();
    ASSERT_EQ(dataset.RowCount(), 3u);
    EXPECT_EQ(dataset.RecNo(), 2u) << "Append leaves the cursor on the new row";
    std::vector<std::string> names;
    // First goes to row 0, and Next past the last row leaves RecNo equal to RowCount (3), where
    // Eof is true.
    for (dataset.First(); !dataset.Eof(); dataset.Next()) {
        names.push_back(dataset.AsText("NAME"));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Kava", "Čaj", "Voda"}));
    EXPECT_EQ(dataset.RecNo(), 3u) << "past the end";
    EXPECT_FALSE(dataset.SetField("NAME", "x")) << "no current row past the end";
    // Last goes to row 2 and Prior to row 1, whose ID is 2.
    dataset.Last();
    dataset.Prior();
    EXPECT_EQ(dataset.AsInt64("ID"), 2);
    EXPECT_TRUE(dataset.MoveTo(0));
    // MoveTo rejects an index equal to RowCount and leaves the cursor at row 0.
    EXPECT_FALSE(dataset.MoveTo(3));
    EXPECT_EQ(dataset.RecNo(), 0u);
}

TEST(TDatasetTest, NullIsAnEmptyValueThatReadsAsDefaults) {
    TDataset dataset = MakeProducts();
    // The cursor is on row 2, whose QTY and IS_SERVICE were never written.
    EXPECT_TRUE(dataset.IsNull("QTY"));
    EXPECT_EQ(dataset.AsDouble("QTY"), 0.0);
    EXPECT_EQ(dataset.AsText("QTY"), "");
    EXPECT_FALSE(dataset.AsBoolean("IS_SERVICE"));
    ASSERT_TRUE(dataset.SetField("QTY", 2.5));
    ASSERT_TRUE(dataset.SetField("QTY", TFieldValue()));
    EXPECT_TRUE(dataset.IsNull("QTY")) << "writing NULL clears a value";
    // An unknown column also reads as null rather than failing.
    EXPECT_TRUE(dataset.IsNull("NO_SUCH_COLUMN"));
}

TEST(TDatasetTest, WritesConvertToTheColumnType) {
    TDataset dataset = MakeProducts();
    ASSERT_TRUE(dataset.SetField("QTY", Money(2, 5000)));
    EXPECT_EQ(dataset.Field("QTY").Type(), TFieldType::Float);
    EXPECT_EQ(dataset.AsDouble("QTY"), 2.5) << "amounts go into float columns as units";
    ASSERT_TRUE(dataset.SetField("PRICE", "12.3456"));
    EXPECT_EQ(dataset.AsMoney("PRICE"), Money(12, 3456)) << "text is read exactly";
    ASSERT_TRUE(dataset.SetField("PRICE", 0.1 + 0.2));
    // The double 0.1 + 0.2 is not exactly 0.3, yet it is stored as Money(0, 3000), which is 0.3 at
    // four decimals.
    EXPECT_EQ(dataset.AsMoney("PRICE"), Money(0, 3000));
    ASSERT_TRUE(dataset.SetField("IS_SERVICE", "1"));
    EXPECT_TRUE(dataset.AsBoolean("IS_SERVICE"));
    ASSERT_TRUE(dataset.SetField("NAME", Money(3, 5000)));
    EXPECT_EQ(dataset.AsText("NAME"), "3.5");
    ASSERT_TRUE(dataset.SetField("ID", "42"));
    EXPECT_EQ(dataset.AsInt64("ID"), 42);
    ASSERT_TRUE(dataset.SetField("CHANGED", TDateTime::FromDate(2024, 3, 5, 14, 7, 9)));
    EXPECT_EQ(dataset.AsDateTime("CHANGED").Minute(), 7);
}

TEST(TDatasetTest, FailedWritesChangeNothing) {
    TDataset dataset = MakeProducts();
    EXPECT_FALSE(dataset.SetField("MISSING", 1));
    // "4x" is not an integer, "1.23456" has a fifth decimal and "maybe" is not a boolean form.
    // Each write fails, so the row keeps ID 3 and PRICE 1.
    EXPECT_FALSE(dataset.SetField("ID", "4x"));
    EXPECT_FALSE(dataset.SetField("PRICE", "1.23456"));
    EXPECT_FALSE(dataset.SetField("IS_SERVICE", "maybe"));
    EXPECT_EQ(dataset.AsInt64("ID"), 3);
    EXPECT_EQ(dataset.AsMoney("PRICE"), Money(1));
    // A dataset with columns but no rows has no current row, so even a well-typed write fails.
    TDataset empty({{"ID", TFieldType::Integer}});
    EXPECT_FALSE(empty.SetField("ID", 1)) << "no row to write into";
}

TEST(TDatasetTest, LocateFindsTheFirstMatchAndKeepsTheCursorOtherwise) {
    TDataset dataset = MakeProducts();
    ASSERT_TRUE(dataset.Locate("name", "Čaj"));
    EXPECT_EQ(dataset.RecNo(), 1u);
    // "1" becomes Money(1) before the compare, so it matches Voda's price, not 1.2 or 1.5.
    ASSERT_TRUE(dataset.Locate("PRICE", "1"));
    EXPECT_EQ(dataset.AsText("NAME"), "Voda") << "the value converts to the column type";
    ASSERT_TRUE(dataset.Locate("ID", 1));
    EXPECT_FALSE(dataset.Locate("NAME", "čaj")) << "text compares exactly";
    EXPECT_FALSE(dataset.Locate("MISSING", 1));
    // The two failed Locate calls left the cursor on row 0, where Locate("ID", 1) put it.
    EXPECT_EQ(dataset.RecNo(), 0u);
}

TEST(TDatasetTest, DeleteClearAndLateColumns) {
    TDataset dataset = MakeProducts();
    ASSERT_TRUE(dataset.MoveTo(1));
    ASSERT_TRUE(dataset.Delete());
    EXPECT_EQ(dataset.RowCount(), 2u);
    // Deleting row 1 shifts Voda into index 1, which the cursor keeps.
    EXPECT_EQ(dataset.AsText("NAME"), "Voda") << "the cursor moves onto the next row";
    ASSERT_TRUE(dataset.AddColumn("SELECTED", TFieldType::Integer));
    EXPECT_TRUE(dataset.IsNull("SELECTED"));
    EXPECT_TRUE(dataset.SetField("SELECTED", 1));
    dataset.Clear();
    EXPECT_TRUE(dataset.IsEmpty());
    EXPECT_TRUE(dataset.Eof());
    // Clear drops the rows but keeps the six declared columns plus SELECTED.
    EXPECT_EQ(dataset.ColumnCount(), 7u);
    EXPECT_FALSE(dataset.Delete());
}

} // namespace
} // namespace vesk
