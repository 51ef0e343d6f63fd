/*
 * Tests the receipt printer path: a template is laid out by TBandLayout, written by TEscPosWriter
 * into an ESC/POS byte stream for a given column count, and read back by TEscPosDecoder into
 * lines, entries and counters. TPrinterAddress is checked on valid and invalid settings.
 * TRawPrinterPort sends streams to a FakeReceiptPrinter over TCP, including printers that stay
 * silent, report offline or are gone.
 */
#include "printing/FakeReceiptPrinter.h"
#include "printing/TBandLayout.h"
#include "printing/TEscPosDecoder.h"
#include "printing/TEscPosWriter.h"
#include "printing/TPrinterAddress.h"
#include "printing/TRawPrinterPort.h"
#include "printing/TTemplateParser.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

using T = TFieldType;

// A small receipt: a bold large title, one line per item with amounts on the right, a
// separating line, a QR code, then drawer and cut.
constexpr const char* kReceipt = R"(<report paper="roll80" margins="2 0 2 0" drawer="1" cut="1">
  <band kind="title" height="6">
    <label width="76" height="6" align="center" bold="1" large="1">Kavarna Čušž</label>
  </band>
  <band kind="detail" dataset="Items" height="4">
    <field x="0" width="50" height="4" dataset="Items" column="DESCRIPTION"/>
    <field x="56" width="20" height="4" dataset="Items" column="SUM" format="#,0.00" align="right"/>
  </band>
  <band kind="summary" height="40">
    <line x="0" y="1" width="76" height="0"/>
    <qr x="20" y="4" width="36" height="36" dataset="Document" column="QRCODE"/>
  </band>
</report>)";

// Raw amounts 895000 and 1250000 print as 89,50 and 125,00 under "#,0.00".
struct TReceiptData {
    TDataset Document{{{"QRCODE", T::Text}}};
    TDataset Items{{{"DESCRIPTION", T::Text}, {"SUM", T::Money}}};
    TReportData Data;

    TReceiptData() {
        Document.Append();
        (void)Document.SetField("QRCODE",
                                "223175087923687075112234402528973166755123456781508151013321");
        for (const auto& [text, raw] : std::vector<std::pair<std::string, std::int64_t>>{
                 {"Čevapčiči s šopsko", 895000}, {"Žganje", 1250000}}) {
            Items.Append();
            (void)Items.SetField("DESCRIPTION", text);
            (void)Items.SetField("SUM", Money::FromRaw(raw));
        }
        Data.SetDataset("Document", &Document);
        Data.SetDataset("Items", &Items);
    }
};

// Each call parses the template again and lays it out with fresh data, so every test gets its own
// independent stream.
std::string ReceiptBytes(int columns) {
    std::string error;
    const auto report = TTemplateParser::Parse(kReceipt, error);
    EXPECT_TRUE(report) << error;
    TReceiptData data;
    return TEscPosWriter(columns).Write(TBandLayout().Layout(*report, data.Data));
}

TEST(TEscPosTest, ReceiptComesOutOnTheCharacterGridInCodePage852) {
    const auto receipt = TEscPosDecoder::Decode(ReceiptBytes(48));
    EXPECT_TRUE(receipt.Initialised);
    EXPECT_EQ(receipt.CodePage, TEscPosWriter::kCodePage852);
    // Unknown.front() is evaluated only when the expectation fails, which means only when the list
    // is not empty.
    EXPECT_TRUE(receipt.Unknown.empty()) << receipt.Unknown.front();
    const auto lines = receipt.Lines();
    ASSERT_GE(lines.size(), 4u);
    // Centred in 48 columns: 12 letters leave 36 blanks, 18 on the left.
    EXPECT_EQ(lines[0], std::string(18, ' ') + "Kavarna Čušž");
    EXPECT_TRUE(receipt.Entries[0].Bold);
    EXPECT_TRUE(receipt.Entries[0].Large);
    // Description from column 0, amount ending at column 48.
    EXPECT_EQ(lines[1], "Čevapčiči s šopsko" + std::string(48 - 18 - 5, ' ') + "89,50");
    EXPECT_EQ(lines[2], "Žganje" + std::string(48 - 6 - 6, ' ') + "125,00");
    EXPECT_EQ(lines[3], std::string(48, '-'));
    ASSERT_EQ(receipt.Entries[4].Kind, TEscPosDecoder::TEntry::TKind::Qr);
    EXPECT_EQ(receipt.Entries[4].Text,
              "223175087923687075112234402528973166755123456781508151013321");
    EXPECT_EQ(receipt.DrawerPulses, 1);
    EXPECT_EQ(receipt.Cuts, 1);
}

TEST(TEscPosTest, SlovenianLettersAreTheirCodePage852Bytes) {
    const std::string bytes = ReceiptBytes(48);
    // Č 0xAC, č 0x9F, š 0xE7, ž 0xA7 in code page 852; no UTF-8 byte pair reaches the
    // printer.
    EXPECT_NE(bytes.find("\xAC"
                         "evap"
                         "\x9F"
                         "i"
                         "\x9F"
                         "i s "
                         "\xE7"
                         "opsko"),
              std::string::npos);
    EXPECT_NE(bytes.find("\xAC"
                         "u"
                         "\xE7"
                         "\xA7"),
              std::string::npos);
    EXPECT_EQ(bytes.find("\xC4\x8D"), std::string::npos);
}

// The ColumnsForPaper checks map a 58 mm roll to 32 columns and an 80 mm roll to 48.
TEST(TEscPosTest, NarrowPaperKeepsTheGridInFewerColumns) {
    // 32 columns: the description gets 50 / 76 of them (21), the amount ends at column 32.
    const auto lines = TEscPosDecoder::Decode(ReceiptBytes(32)).Lines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[1], "Čevapčiči s šopsko" + std::string(32 - 18 - 5, ' ') + "89,50");
    EXPECT_EQ(TEscPosWriter::ColumnsForPaper(58), 32);
    EXPECT_EQ(TEscPosWriter::ColumnsForPaper(80), 48);
}

// The label takes 38 of the 76 mm, or 24 of 48 columns. "Zelo dolgo ime artikla," is 23
// characters, and adding " ki" would need 26. The amount, right-aligned to column 48, leaves 48 −
// 23 − 4 = 21 blanks, and the rest of the name starts the next line at column 0.
TEST(TEscPosTest, LongTextsGoOnOnTheNextLineInTheirOwnColumns) {
    std::string error;
    const auto report = TTemplateParser::Parse(R"(<report paper="roll80" margins="2 0 2 0" cut="0">
      <band kind="detail" height="4">
        <label x="0" width="38" height="4">Zelo dolgo ime artikla, ki ne gre v vrsto</label>
        <label x="60" width="16" height="4" align="right">1,00</label>
      </band></report>)",
                                               error);
    ASSERT_TRUE(report) << error;
    TReportData data;
    const auto lines =
        TEscPosDecoder::Decode(TEscPosWriter(48).Write(TBandLayout().Layout(*report, data)))
            .Lines();
    ASSERT_GE(lines.size(), 2u);
    // 24 columns for the name: it breaks after the last whole word that fits.
    EXPECT_EQ(lines[0], "Zelo dolgo ime artikla," + std::string(21, ' ') + "1,00");
    EXPECT_EQ(lines[1], "ki ne gre v vrsto");
}

// Where is compared with the host for TCP, the path for file and PDF folder, and the queue
// otherwise. A valid setting without port or columns shows 9100 and 0.
struct TAddressCase {
    const char* Setting;
    bool Valid;
    TPrinterAddress::TKind Kind;
    const char* Where; // queue, host or path
    int Port;
    int Columns;
};

class TPrinterAddressTest : public testing::TestWithParam<TAddressCase> {};

TEST_P(TPrinterAddressTest, Reads) {
    const auto& expected = GetParam();
    const auto address = TPrinterAddress::Parse(expected.Setting);
    ASSERT_EQ(address.has_value(), expected.Valid) << expected.Setting;
    if (!address) {
        return;
    }
    EXPECT_EQ(address->Kind, expected.Kind);
    const std::string where = address->Kind == TPrinterAddress::TKind::EscPosTcp ? address->Host
                              : address->Kind == TPrinterAddress::TKind::EscPosFile
                                      || address->Kind == TPrinterAddress::TKind::PdfFolder
                                  ? address->Path
                                  : address->Queue;
    EXPECT_EQ(where, expected.Where);
    EXPECT_EQ(address->Port, expected.Port);
    EXPECT_EQ(address->Columns, expected.Columns);
}

using K = TPrinterAddress::TKind;
// Relative file and folder paths, an empty host, a port of 99999, an unknown scheme and columns=7
// are all rejected. A plain name, or an empty setting, is a page printer queue.
INSTANTIATE_TEST_SUITE_P(
    Cases, TPrinterAddressTest,
    testing::Values(
        TAddressCase{"HP_LaserJet", true, K::Page, "HP_LaserJet", 9100, 0},
        TAddressCase{"", true, K::Page, "", 9100, 0},
        TAddressCase{"escpos:tcp://10.0.0.5", true, K::EscPosTcp, "10.0.0.5", 9100, 0},
        TAddressCase{"escpos:tcp://bar.lan:9101?columns=42", true, K::EscPosTcp, "bar.lan", 9101,
                     42},
        TAddressCase{"escpos:file:/dev/usb/lp0", true, K::EscPosFile, "/dev/usb/lp0", 9100, 0},
        TAddressCase{"escpos:cups:Kuhinja?columns=32", true, K::EscPosCups, "Kuhinja", 9100, 32},
        TAddressCase{"escpos:file:lp0", false, K::Page, "", 0, 0},
        TAddressCase{"escpos:tcp://", false, K::Page, "", 0, 0},
        TAddressCase{"escpos:tcp://host:99999", false, K::Page, "", 0, 0},
        TAddressCase{"escpos:serial:/dev/ttyS0", false, K::Page, "", 0, 0},
        TAddressCase{"escpos:cups:Bar?columns=7", false, K::Page, "", 0, 0},
        TAddressCase{"pdf:/home/till/receipts", true, K::PdfFolder, "/home/till/receipts", 9100, 0},
        TAddressCase{"pdf:receipts", false, K::Page, "", 0, 0},
        TAddressCase{"pdf:", false, K::Page, "", 0, 0}));

// The fake printer may receive more than the stream; the test requires only that what it received
// begins with the stream. The decoder counts one status request in everything received.
TEST(TEscPosTest, ANetworkPrinterGetsTheStreamAndReportsTheJobDone) {
    test::FakeReceiptPrinter printer;
    const std::string bytes = ReceiptBytes(48);
    const auto job = TRawPrinterPort().Send(*TPrinterAddress::Parse(printer.Address()), bytes, "t");
    EXPECT_TRUE(job.Completed()) << job.Error;
    const std::string received = printer.Received();
    ASSERT_EQ(received.substr(0, bytes.size()), bytes);
    const auto receipt = TEscPosDecoder::Decode(received);
    EXPECT_EQ(receipt.StatusRequests, 1);
    EXPECT_EQ(receipt.Cuts, 1);
    EXPECT_EQ(receipt.DrawerPulses, 1);
}

// A silent printer exhausts the 300 ms timeout, so the job state is Unknown rather than Failed,
// while an offline answer means Failed.
TEST(TEscPosTest, APrinterThatNeverAnswersOrIsOfflineHasNotPrinted) {
    using TAnswer = test::FakeReceiptPrinter::TAnswer;
    {
        test::FakeReceiptPrinter silent(TAnswer::Silent);
        const auto job = TRawPrinterPort(std::chrono::milliseconds(300))
                             .Send(*TPrinterAddress::Parse(silent.Address()), "x", "t");
        EXPECT_EQ(job.State, TPrintJob::TState::Unknown);
    }
    {
        test::FakeReceiptPrinter offline(TAnswer::Offline);
        const auto job =
            TRawPrinterPort().Send(*TPrinterAddress::Parse(offline.Address()), "x", "t");
        EXPECT_EQ(job.State, TPrintJob::TState::Failed);
    }
    {
        // The printer is destroyed at the end of the inner block, so its port no longer answers
        // and the send must fail.
        int port = 0;
        {
            test::FakeReceiptPrinter gone;
            port = gone.Port();
        }
        const auto job =
            TRawPrinterPort(std::chrono::milliseconds(300))
                .Send(*TPrinterAddress::Parse("escpos:tcp://127.0.0.1:" + std::to_string(port)),
                      "x", "t");
        EXPECT_EQ(job.State, TPrintJob::TState::Failed);
    }
}

} // namespace
} // namespace vesk
