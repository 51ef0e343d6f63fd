/*
 * Tests TBandLayout on templates that TTemplateParser reads from XML, with TDataset tables
 * registered by name in TReportData. The cases cover detail bands linked to their master row by
 * key, sums and counts scoped to a master row or to the whole report, group header and footer
 * bands, page breaks that repeat the page header and footer with PAGE and PAGES, the before-print
 * event changing one band's formats, and empty codes and pictures. Most tests compare only the
 * texts of text boxes in reading order, so positions matter only where a test checks them.
 */
#include "printing/TBandLayout.h"

#include "printing/TTemplateParser.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

using T = TFieldType;

// On a parse error this records the message and returns an empty template, so the test fails but
// goes on running.
TTemplate Parse(const std::string& xml) {
    std::string error;
    auto report = TTemplateParser::Parse(xml, error);
    EXPECT_TRUE(report) << error;
    return report.value_or(TTemplate());
}

// The texts of a page from top to bottom, left to right.
std::vector<std::string> Texts(const TLayoutPage& page) {
    // Only text boxes count. The stable sort keeps boxes with equal Y and X in the order the
    // layout produced them.
    std::vector<const TLayoutBox*> boxes;
    for (const auto& box : page.Boxes) {
        if (box.Kind == TBoxKind::Text) {
            boxes.push_back(&box);
        }
    }
    std::stable_sort(boxes.begin(), boxes.end(), [](const auto* a, const auto* b) {
        return a->Y != b->Y ? a->Y < b->Y : a->X < b->X;
    });
    std::vector<std::string> texts;
    for (const auto* box : boxes) {
        texts.push_back(box->Text);
    }
    return texts;
}

// Two documents; the items of both in one table, out of group order on purpose.
struct TTwoDocuments {
    TDataset Document{{{"ID", T::Integer}, {"DOC_UNIQ", T::Text}, {"EOR", T::Text}}};
    TDataset Items{{{"HEADER_ID", T::Integer},
                    {"DESCRIPTION", T::Text},
                    {"TAX", T::Float},
                    {"SUM_RETAILWITHTAX", T::Money}}};
    TReportData Data;

    TTwoDocuments() {
        AddDocument(1, "2024-01-00001", "");
        AddDocument(2, "2024-01-00002", "e-o-r");
        // Amounts are raw ten-thousandths: document 1 has 15,00 + 1,64 + 2,50 = 19,14, document 2
        // has 2,00, and the whole report totals 21,14. Sok comes after Čaj, so the items are not
        // grouped by document.
        AddItem(1, "Kava", 22, 150000);
        AddItem(1, "Rogljiček", 9.5, 16400);
        AddItem(2, "Čaj", 22, 20000);
        AddItem(1, "Sok", 22, 25000);
        Data.SetDataset("Document", &Document);
        Data.SetDataset("Items", &Items);
    }

    void AddDocument(int id, const char* number, const char* eor) {
        Document.Append();
        (void)Document.SetField("ID", id);
        (void)Document.SetField("DOC_UNIQ", number);
        (void)Document.SetField("EOR", eor);
    }

    void AddItem(int header, const char* text, double tax, std::int64_t raw) {
        Items.Append();
        (void)Items.SetField("HEADER_ID", header);
        (void)Items.SetField("DESCRIPTION", text);
        (void)Items.SetField("TAX", tax);
        (void)Items.SetField("SUM_RETAILWITHTAX", Money::FromRaw(raw));
    }
};

// The count and sum in the fourth band give 3 and 19,14 for document 1 and 1 and 2,00 for document
// 2, while the summary covers all items. The band count is title 1 + document 1 (1+3+1) + document
// 2 (1+1+1+1) + summary 1 = 11, because print-when hides the EOR band while EOR is empty.
TEST(TBandLayoutTest, DetailRowsFollowTheirMasterAndSumsCoverTheirScope) {
    TTwoDocuments fixture;
    const auto report = Parse(R"(<report paper="roll80" margins="0 0 0 0">
      <band kind="title" height="4"><label width="40" height="4">Začetek</label></band>
      <band kind="detail" height="4"><field width="40" height="4" dataset="Document" column="DOC_UNIQ"/></band>
      <band kind="detail" dataset="Items" master-key="ID" detail-key="HEADER_ID" height="4">
        <field width="40" height="4" dataset="Items" column="DESCRIPTION"/>
      </band>
      <band kind="detail" height="4">
        <sum width="20" height="4" dataset="Items" column="SUM_RETAILWITHTAX" format="#,0.00"/>
        <count x="30" width="10" height="4" dataset="Items"/>
      </band>
      <band kind="detail" height="4" print-when="Document.EOR"><label width="20" height="4">EOR</label></band>
      <band kind="summary" height="4">
        <sum width="20" height="4" dataset="Items" column="SUM_RETAILWITHTAX" format="#,0.00"/>
      </band>
    </report>)");
    const auto layout = TBandLayout().Layout(report, fixture.Data);
    ASSERT_EQ(layout.Pages.size(), 1u);
    EXPECT_EQ(
        Texts(layout.Pages[0]),
        (std::vector<std::string>{"Začetek", "2024-01-00001", "Kava", "Rogljiček", "Sok", "19,14",
                                  "3", "2024-01-00002", "Čaj", "2,00", "1", "EOR", "21,14"}));
    // A roll is as long as what was printed: 11 bands of 4 mm (the first document has no
    // EOR band).
    EXPECT_TRUE(layout.IsRoll);
    EXPECT_DOUBLE_EQ(layout.PageHeight, 11 * 4.0);
}

// The groups start over for each master document, so "22,0 %" heads a group twice. The sums are
// 15,00 + 2,50 = 17,50, then 1,64, then 2,00. The "0.0 %" mask prints a tax of 22 as "22,0 %".
TEST(TBandLayoutTest, GroupBandsFrameEachGroupWithItsOwnSum) {
    TTwoDocuments fixture;
    const auto report = Parse(R"(<report paper="roll80" margins="0 0 0 0">
      <band kind="groupHeader" dataset="Items" group-by="TAX" height="4">
        <field width="20" height="4" dataset="Items" column="TAX" format="0.0 %"/>
      </band>
      <band kind="detail" dataset="Items" master-key="ID" detail-key="HEADER_ID" height="4">
        <field width="40" height="4" dataset="Items" column="DESCRIPTION"/>
      </band>
      <band kind="groupFooter" dataset="Items" group-by="TAX" height="4">
        <sum width="20" height="4" dataset="Items" column="SUM_RETAILWITHTAX" format="0.00"/>
      </band>
    </report>)");
    const auto layout = TBandLayout().Layout(report, fixture.Data);
    ASSERT_EQ(layout.Pages.size(), 1u);
    // 22 % gathers Kava and Sok although Rogljiček lies between them.
    EXPECT_EQ(Texts(layout.Pages[0]),
              (std::vector<std::string>{"22,0 %", "Kava", "Sok", "17,50", "9,5 %", "Rogljiček",
                                        "1,64", "22,0 %", "Čaj", "2,00"}));
}

// 25 rows at 6 a page fill 4 pages and leave row 25 alone on the fifth. PAGES already reads 5 on
// the first page, so the total is known before any footer is filled in. The last footer box starts
// at 100 − 10 margin − 10 height = 80.
TEST(TBandLayoutTest, PagesBreakBeforeABandThatDoesNotFitAndCarryHeaderAndFooter) {
    TDataset rows({{"N", T::Integer}});
    for (int i = 1; i <= 25; ++i) {
        rows.Append();
        (void)rows.SetField("N", i);
    }
    TReportData data;
    data.SetDataset("Dokument", &rows);
    // 100 mm page, 10 mm margins, 10 mm header and footer: 60 mm for 6 rows of 10 mm.
    const auto report =
        Parse(R"(<report width="100" height="100" margins="10 10 10 10" dataset="Dokument">
      <band kind="pageHeader" height="10"><label width="50" height="10">Glava</label></band>
      <band kind="detail" height="10"><field width="50" height="10" dataset="Dokument" column="N"/></band>
      <band kind="pageFooter" height="10">
        <param width="10" height="10" param="PAGE"/><param x="20" width="10" height="10" param="PAGES"/>
      </band>
    </report>)");
    const auto layout = TBandLayout().Layout(report, data);
    ASSERT_EQ(layout.Pages.size(), 5u);
    EXPECT_EQ(Texts(layout.Pages[0]),
              (std::vector<std::string>{"Glava", "1", "2", "3", "4", "5", "6", "1", "5"}));
    EXPECT_EQ(Texts(layout.Pages[4]), (std::vector<std::string>{"Glava", "25", "5", "5"}));
    for (const auto& page : layout.Pages) {
        for (const auto& box : page.Boxes) {
            EXPECT_GE(box.Y, 10.0);
            EXPECT_LE(box.Y + box.Height, 90.0 + 1e-9) << box.Text;
        }
    }
    // The footer sits at the bottom of the page even on the short last page.
    EXPECT_DOUBLE_EQ(layout.Pages[4].Boxes.back().Y, 80.0);
}

// The handler runs only for the band that names the event, and it sees the unformatted value 6.8.
// Its format change gives "6,80€" for that band alone, while the second band keeps the template's
// "€6,80".
TEST(TBandLayoutTest, TheBandEventMayChangeFormatsForOnePrint) {
    TDataset document({{"TOTAL", T::Money}});
    document.Append();
    (void)document.SetField("TOTAL", Money::FromRaw(68000));
    TReportData data;
    data.SetDataset("Document", &document);
    const auto report = Parse(R"(<report paper="roll80" margins="0 0 0 0">
      <band kind="detail" height="4" before-print="BandBeforePrint">
        <field width="20" height="4" dataset="Document" column="TOTAL" format="$#,0.00;-$#,0.00"/>
      </band>
      <band kind="detail" height="4">
        <field width="20" height="4" dataset="Document" column="TOTAL" format="$#,0.00;-$#,0.00"/>
      </band>
    </report>)");
    TBandLayout layouter;
    std::vector<std::string> events;
    layouter.SetBeforePrint(
        [&](const std::string& event, TBand& band, const TBandLayout::TFieldReader& field) {
            events.push_back(event + ":" + field("Document", "TOTAL").AsText());
            band.Elements[0].Format = "#,0.00$;-#,0.00$";
        });
    const auto layout = layouter.Layout(report, data);
    EXPECT_EQ(Texts(layout.Pages[0]), (std::vector<std::string>{"6,80€", "€6,80"}));
    EXPECT_EQ(events, std::vector<std::string>{"BandBeforePrint:6.8"});
    // The template itself is unchanged for the next print.
    EXPECT_EQ(report.Bands[0].Elements[0].Format, "$#,0.00;-$#,0.00");
}

// An empty QR or image value leaves no box at all, but an unknown parameter still leaves one empty
// text box.
TEST(TBandLayoutTest, EmptyCodesAndPicturesLeaveNoBox) {
    TDataset document({{"QRCODE", T::Text}, {"LOGO", T::Text}});
    document.Append();
    TReportData data;
    data.SetDataset("Document", &document);
    const auto report = Parse(R"(<report paper="roll80" margins="0 0 0 0">
      <band kind="detail" height="40">
        <qr width="30" height="30" dataset="Document" column="QRCODE"/>
        <image width="30" height="30" dataset="Document" column="LOGO"/>
        <param width="30" height="4" param="MISSING"/>
      </band>
    </report>)");
    const auto layout = TBandLayout().Layout(report, data);
    ASSERT_EQ(layout.Pages[0].Boxes.size(), 1u);
    EXPECT_EQ(layout.Pages[0].Boxes[0].Kind, TBoxKind::Text);
    EXPECT_EQ(layout.Pages[0].Boxes[0].Text, "");
}

} // namespace
} // namespace vesk
