/*
 * Tests the print subcommand on demo document 2. A PosBill template is rendered to a PDF file, and
 * a PosBill58 template to ESC/POS printer bytes, which TEscPosDecoder turns back into text lines
 * and a cut count. The fixture creates a pid-named temp folder with a Reports subfolder, passed as
 * --reports, and TearDown removes the whole folder. RunVeskctl puts "print" first, then the
 * connection options, then the case's arguments.
 */
#include "veskctl/commands/TPrintCommand.h"

#include "printing/TEscPosDecoder.h"
#include "support/TestDatabase.h"
#include "support/TestServer.h"
#include "veskctl/TAdminCli.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vesk::admin {
namespace {

struct TRun {
    int ExitCode;
    std::string Out;
    std::string Err;
};

TRun RunVeskctl(const std::string& database, const std::vector<std::string>& extra) {
    const auto server = test::TestServer::Database();
    std::vector<std::string> words = {"print"};
    words.insert(words.end(), {"--host", server.Host, "--port", std::to_string(server.Port),
                               "--user", server.User, "--database", database});
    if (const char* file = std::getenv("VESK_TEST_DB_PASSWORD_FILE"))
        words.insert(words.end(), {"--password-file", file});
    words.insert(words.end(), extra.begin(), extra.end());
    std::istringstream in;
    std::ostringstream out, err;
    TAdminCli cli;
    const int code = cli.Run(words, in, out, err);
    return {code, out.str(), err.str()};
}

class TPrintCommandTest : public test::DemoDatabaseTest {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path()
                  / ("vesk-veskctl-print-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_ / "Reports");
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::filesystem::path folder_;
};

TEST_F(TPrintCommandTest, PrintsASavedReceiptAsPdfAndAsPrinterBytes) {
    const std::string reports = (folder_ / "Reports").string();
    const auto pdf =
        RunVeskctl(Database().Name(), {"2", "--template", "PosBill", "--reports", reports, "--pdf",
                                       (folder_ / "r.pdf").string()});
    ASSERT_EQ(pdf.ExitCode, 0) << pdf.Err;
    // A PDF file begins with the five bytes "%PDF-", which is all this check reads.
    std::ifstream file(folder_ / "r.pdf", std::ios::binary);
    std::string head(5, '\0');
    file.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-");

    const auto escpos =
        RunVeskctl(Database().Name(), {"2", "--template", "PosBill58", "--reports", reports,
                                       "--escpos", (folder_ / "r.bin").string()});
    ASSERT_EQ(escpos.ExitCode, 0) << escpos.Err;
    std::ifstream bytes(folder_ / "r.bin", std::ios::binary);
    std::ostringstream stream;
    stream << bytes.rdbuf();
    const auto receipt = TEscPosDecoder::Decode(stream.str());
    ASSERT_FALSE(receipt.Lines().empty());
    std::string text;
    for (const auto& line : receipt.Lines()) {
        // Counts characters, not bytes: a UTF-8 continuation byte has the top bits 10 (c & 0xC0 ==
        // 0x80) and is skipped. So "č", two bytes, counts once.
        const auto characters = std::count_if(line.begin(), line.end(), [](char c) {
            return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        });
        EXPECT_LE(characters, 32) << "58 mm paper: 32 characters a line: " << line;
        text += line + "\n";
    }
    EXPECT_NE(text.find("Rogljiček z nugatom"), std::string::npos) << text;
    // The receipt ends with exactly one paper cut.
    EXPECT_EQ(receipt.Cuts, 1);
}

TEST_F(TPrintCommandTest, RefusesWrongUsageAndUnknownDocuments) {
    const std::string reports = (folder_ / "Reports").string();
    // No output option, no template, and two outputs at once are each a usage error (2).
    EXPECT_EQ(RunVeskctl(Database().Name(), {"2", "--template", "PosBill"}).ExitCode, 2);
    EXPECT_EQ(RunVeskctl(Database().Name(), {"2", "--pdf", "x.pdf"}).ExitCode, 2);
    EXPECT_EQ(RunVeskctl(Database().Name(),
                         {"2", "--template", "PosBill", "--pdf", "a.pdf", "--escpos", "b.bin"})
                  .ExitCode,
              2);
    // An unknown document and an unknown template are runtime failures (1). The missing document
    // is named in the message.
    const auto missing =
        RunVeskctl(Database().Name(), {"99999", "--template", "PosBill", "--reports", reports,
                                       "--pdf", (folder_ / "x.pdf").string()});
    EXPECT_EQ(missing.ExitCode, 1);
    EXPECT_NE(missing.Err.find("there is no document 99999"), std::string::npos) << missing.Err;
    const auto noTemplate =
        RunVeskctl(Database().Name(), {"2", "--template", "Nothing", "--reports", reports, "--pdf",
                                       (folder_ / "x.pdf").string()});
    EXPECT_EQ(noTemplate.ExitCode, 1);
}

} // namespace
} // namespace vesk::admin
