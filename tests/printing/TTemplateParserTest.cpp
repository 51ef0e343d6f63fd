/*
 * Tests TTemplateParser, which reads a report template's XML into a report with page size,
 * margins, flags, typed bands and elements. On failure it returns a false result and an error
 * message. One full template uses each band and element kind once. A roll template checks paper
 * without a page height. A parameterised list of broken templates checks that each is refused with
 * a message naming the cause.
 */
#include "printing/TTemplateParser.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

// A template that uses every part of the form once.
constexpr const char* kFull = R"(<?xml version="1.0" encoding="UTF-8"?>
<report name="Full" paper="A4" margins="15 10 12 8" dataset="Dokument" drawer="1" cut="0">
  <band kind="pageHeader" height="10"><label x="0" y="0" width="50" height="5" bold="1">Glava</label></band>
  <band kind="groupHeader" dataset="Items" group-by="TAX" height="5">
    <field x="0" y="0" width="20" height="5" dataset="Items" column="TAX" format="0.0"/>
  </band>
  <band kind="detail" dataset="Items" master-key="ID" detail-key="HEADER_ID" height="4" print-when="Items.QTY" before-print="BandBeforePrint">
    <field x="1.5" y="0" width="80" height="4" dataset="Items" column="DESCRIPTION" align="right" size="8" large="1"/>
  </band>
  <band kind="summary" height="50">
    <sum x="0" y="0" width="30" height="5" dataset="Items" column="SUM_RETAIL" format="#,0.00"/>
    <count x="0" y="5" width="30" height="5" dataset="Items"/>
    <param x="0" y="10" width="30" height="5" param="TAX_UNLISTED"/>
    <qr x="0" y="15" width="30" height="30" dataset="Document" column="UPNQR" qr="upn"/>
    <image x="40" y="15" width="30" height="10" dataset="Company" column="LOGO"/>
    <line x="0" y="46" width="100" height="0"/>
    <box x="0" y="0" width="100" height="50"/>
  </band>
</report>)";

// The template is parsed once, and the test walks the result from page settings down to single
// elements.
TEST(TTemplateParserTest, ReadsEveryPartOfTheForm) {
    std::string error;
    const auto report = TTemplateParser::Parse(kFull, error);
    ASSERT_TRUE(report) << error;
    EXPECT_EQ(report->Name, "Full");
    // Paper A4 gives 210 × 297 mm.
    EXPECT_EQ(report->PageWidth, 210);
    EXPECT_EQ(report->PageHeight, 297);
    // The four margin lengths are read as left, top, right, bottom, so "15 10 12 8" yields left
    // 15, top 10, right 12 and bottom 8.
    EXPECT_EQ(report->MarginLeft, 15);
    EXPECT_EQ(report->MarginTop, 10);
    EXPECT_EQ(report->MarginRight, 12);
    EXPECT_EQ(report->MarginBottom, 8);
    EXPECT_EQ(report->MainDataset, "Dokument");
    // The attributes drawer="1" and cut="0" map to booleans.
    EXPECT_TRUE(report->OpenDrawer);
    EXPECT_FALSE(report->Cut);
    // Bands keep document order: page header, group header, detail, summary.
    ASSERT_EQ(report->Bands.size(), 4u);
    EXPECT_EQ(report->Bands[1].Kind, TBandKind::GroupHeader);
    EXPECT_EQ(report->Bands[1].GroupBy, "TAX");
    const TBand& detail = report->Bands[2];
    EXPECT_EQ(detail.MasterKey, "ID");
    EXPECT_EQ(detail.DetailKey, "HEADER_ID");
    EXPECT_EQ(detail.PrintWhen, "Items.QTY");
    EXPECT_EQ(detail.BeforePrint, "BandBeforePrint");
    ASSERT_EQ(detail.Elements.size(), 1u);
    // Lengths accept fractions, so x="1.5" stays 1.5.
    EXPECT_EQ(detail.Elements[0].X, 1.5);
    EXPECT_EQ(detail.Elements[0].Align, TTextAlign::Right);
    EXPECT_EQ(detail.Elements[0].FontSize, 8);
    EXPECT_TRUE(detail.Elements[0].Large);
    // The seven summary elements come back in the order written, each with its own kind.
    const auto& summary = report->Bands[3].Elements;
    ASSERT_EQ(summary.size(), 7u);
    EXPECT_EQ(summary[0].Kind, TElementKind::Sum);
    EXPECT_EQ(summary[1].Kind, TElementKind::Count);
    EXPECT_EQ(summary[2].Param, "TAX_UNLISTED");
    EXPECT_EQ(summary[3].Qr, TQrKind::Upn);
    EXPECT_EQ(summary[4].Kind, TElementKind::Image);
    EXPECT_EQ(summary[5].Kind, TElementKind::Line);
    EXPECT_EQ(summary[6].Kind, TElementKind::Box);
    // Label text comes from the element's content, not from an attribute.
    EXPECT_EQ(report->Bands[0].Elements[0].Text, "Glava");
}

TEST(TTemplateParserTest, ARollHasNoPageHeight) {
    std::string error;
    const auto report =
        TTemplateParser::Parse(R"(<report paper="roll58" margins="1 1 1 1"/>)", error);
    ASSERT_TRUE(report) << error;
    // roll58 gives a width of 58 mm and no page height. ContentWidth subtracts the left and right
    // margins: 58 - 1 - 1 = 56.
    EXPECT_TRUE(report->IsRoll());
    EXPECT_EQ(report->PageWidth, 58);
    EXPECT_EQ(report->ContentWidth(), 56);
}

// A template the parser must refuse, plus a substring its error message has to contain.
struct TBadTemplate {
    const char* Name;
    const char* Xml;
    const char* Error; // a part of the message
};

class TTemplateParserRejects : public testing::TestWithParam<TBadTemplate> {};

TEST_P(TTemplateParserRejects, WithAReason) {
    std::string error;
    // Parse's result tests false on refusal, and error receives the reason.
    EXPECT_FALSE(TTemplateParser::Parse(GetParam().Xml, error));
    EXPECT_NE(error.find(GetParam().Error), std::string::npos) << error;
}

// Any DOCTYPE is refused, whatever entity it declares. An unknown band kind, attribute or element
// is an error that names it. A field needs both dataset and column, a master-detail link needs
// both keys, and a group header needs a group-by column. Lengths cannot be negative, flags take
// only 0 or 1, and margins take exactly four lengths. Width 20 with left and right margins of 10
// leaves 0 mm. A5 with no margins is 210 mm high, so a 211 mm band cannot fit. print-when must
// name Dataset.COLUMN.
INSTANTIATE_TEST_SUITE_P(
    Cases, TTemplateParserRejects,
    testing::Values(
        TBadTemplate{"NotXml", "<report>", "not well-formed"},
        TBadTemplate{"OtherRoot", "<page/>", "root element"},
        // Entities could read local files or blow up memory; a DOCTYPE is refused whole.
        TBadTemplate{
            "ExternalEntity",
            R"(<?xml version="1.0"?><!DOCTYPE report [<!ENTITY x SYSTEM "file:///etc/passwd">]><report name="&x;"/>)",
            "entity"},
        TBadTemplate{"InternalEntity",
                     R"(<!DOCTYPE report [<!ENTITY a "aaaa">]><report name="&a;"/>)",
                     "document type"},
        TBadTemplate{"UnknownBandKind", R"(<report><band kind="footer"/></report>)",
                     "unknown band kind"},
        TBadTemplate{
            "MisspeltAttribute",
            R"(<report><band kind="detail"><field dataset="A" colum="B"/></band></report>)",
            "unknown attribute \"colum\""},
        TBadTemplate{"UnknownElement", R"(<report><band kind="detail"><text/></band></report>)",
                     "unknown element <text>"},
        TBadTemplate{"FieldWithoutColumn",
                     R"(<report><band kind="detail"><field dataset="Items"/></band></report>)",
                     "needs dataset and column"},
        TBadTemplate{"HalfALink",
                     R"(<report><band kind="detail" dataset="Items" master-key="ID"/></report>)",
                     "master-key and detail-key"},
        TBadTemplate{"GroupWithoutColumn",
                     R"(<report><band kind="groupHeader" dataset="Items"/></report>)", "group-by"},
        TBadTemplate{"NegativeLength", R"(<report><band kind="detail" height="-4"/></report>)",
                     "not a length"},
        TBadTemplate{"FlagNotBinary", R"(<report drawer="yes"/>)", "must be 0 or 1"},
        TBadTemplate{"ThreeMargins", R"(<report margins="1 2 3"/>)", "four lengths"},
        TBadTemplate{"NoRoomBetweenMargins", R"(<report width="20" margins="10 0 10 0"/>)",
                     "no room"},
        TBadTemplate{
            "BandHigherThanPage",
            R"(<report paper="A5" margins="0 0 0 0"><band kind="detail" height="211"/></report>)",
            "higher than the room"},
        TBadTemplate{"PrintWhenWithoutDataset",
                     R"(<report><band kind="detail" print-when="EOR"/></report>)",
                     "Dataset.COLUMN"}),
    [](const auto& row) { return std::string(row.param.Name); });

} // namespace
} // namespace vesk
