/*
 * Tests drive the doc save, export and import subcommands through TAdminCli in process, against
 * the demo database, and capture the exit code and both output streams. RunVeskctl puts the
 * command words first, then the test server's connection options, then the case's own arguments,
 * and passes optional text as standard input. LineValue picks "key: value" lines out of a
 * command's output, so one command's document number, id or total can feed the next command or a
 * SQL check.
 */
#include "support/TestDatabase.h"
#include "support/TestServer.h"
#include "support/TestSql.h"
#include "veskctl/TAdminCli.h"
#include "veskctl/commands/TDocExportCommand.h"

#include <gtest/gtest.h>
#include <unistd.h>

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

// A password file is added only when VESK_TEST_DB_PASSWORD_FILE is set. The input text becomes the
// command's standard input, which a file argument of "-" reads.
TRun RunVeskctl(const std::vector<std::string>& command, const std::string& database,
                const std::vector<std::string>& extra, const std::string& input = {}) {
    const auto server = test::TestServer::Database();
    std::vector<std::string> words = command;
    words.insert(words.end(), {"--host", server.Host, "--port", std::to_string(server.Port),
                               "--user", server.User, "--database", database});
    if (const char* file = std::getenv("VESK_TEST_DB_PASSWORD_FILE"))
        words.insert(words.end(), {"--password-file", file});
    words.insert(words.end(), extra.begin(), extra.end());
    std::istringstream in(input);
    std::ostringstream out, err;
    TAdminCli cli;
    const int code = cli.Run(words, in, out, err);
    return {code, out.str(), err.str()};
}

// Returns the text after the first "key: " up to the next newline, or an empty string when the key
// is absent. When no newline follows, find returns npos and substr runs to the end. Example: for
// "document: 2026-01-00007\nitems: 2\n" and key "items", start lands just past "items: " and the
// result is "2".
std::string LineValue(const std::string& text, const std::string& key) {
    const auto at = text.find(key + ": ");
    if (at == std::string::npos)
        return {};
    const auto start = at + key.size() + 2;
    return text.substr(start, text.find('\n', start) - start);
}

class TDocXmlCommandTest : public test::DemoDatabaseTest {};

// A saved receipt exported and imported again becomes a new document of the same type with
// its own number, the same items and the same total; the import goes through the save.
TEST_F(TDocXmlCommandTest, ExportedDocumentImportsAsANewOne) {
    // The later SQL check shows how the item words map: product 1 with quantity 2, and product 2
    // with quantity 3.
    const auto saved = RunVeskctl({"doc", "save"}, Database().Name(),
                                  {"--type", "1", "--partner", "2", "1:2", "2:3:2.00:10"});
    ASSERT_EQ(saved.ExitCode, 0) << saved.Err;
    const auto number = LineValue(saved.Out, "document");

    const auto exported = RunVeskctl({"doc", "export"}, Database().Name(), {number});
    ASSERT_EQ(exported.ExitCode, 0) << exported.Err;
    EXPECT_NE(exported.Out.find("<DocUniq>" + number + "</DocUniq>"), std::string::npos);
    EXPECT_NE(exported.Out.find("<PartnerName>Kavarna Lipa d.o.o.</PartnerName>"),
              std::string::npos);

    // The file name carries the process id so parallel test processes do not share it. It is
    // removed before the assertion, so a failed import still leaves no file behind.
    const auto file = std::filesystem::temp_directory_path()
                      / ("vesk-doc-" + std::to_string(::getpid()) + ".xml");
    std::ofstream(file) << exported.Out;
    const auto imported = RunVeskctl({"doc", "import"}, Database().Name(), {file.string()});
    std::filesystem::remove(file);
    ASSERT_EQ(imported.ExitCode, 0) << imported.Err;
    const auto newNumber = LineValue(imported.Out, "document");
    EXPECT_NE(newNumber, number) << "numbered anew";
    // The first eight characters, as in "2001-01-", hold the year and the type; only the counter
    // after them may differ.
    EXPECT_EQ(newNumber.substr(0, 8), number.substr(0, 8)) << "same year and type";
    EXPECT_EQ(LineValue(imported.Out, "items"), "2");
    EXPECT_EQ(LineValue(imported.Out, "total"), LineValue(saved.Out, "total"));

    test::TestSql sql(Database().Params());
    // GROUP_CONCAT ordered by IDX lists "product x quantity" in item order, and quantities come
    // back with four decimals.
    EXPECT_EQ(sql.Value("SELECT GROUP_CONCAT(PRODUCT_ID, 'x', QTY ORDER BY IDX) FROM "
                        "doc_items WHERE HEADER_ID = "
                        + LineValue(imported.Out, "id")),
              "1x2.0000,2x3.0000");
}

// Standard input, the bar-code mode, and the refusals with their exit codes.
TEST_F(TDocXmlCommandTest, ImportByBarCodeAndRefusals) {
    // Two items: the first has a bar code of a demo product, and the second has one that no
    // product carries.
    const std::string shop = R"(<?xml version="1.0" encoding="UTF-8"?>
<Document ecosystem="velmora" application="mimovrste"><Specification>
<Item><EAN>3837001000015</EAN><Qty>4</Qty><PriceRetail>1.311475</PriceRetail><Tax>22</Tax>
<PriceRetailWithTax>1.6</PriceRetailWithTax></Item>
<Item><EAN>0000000000000</EAN><Qty>1</Qty></Item>
</Specification></Document>)";
    // The unmatched item is skipped with a warning on stderr; the import still succeeds with one
    // item.
    const auto byEan = RunVeskctl({"doc", "import"}, Database().Name(), {"--ean", "-"}, shop);
    ASSERT_EQ(byEan.ExitCode, 0) << byEan.Err;
    EXPECT_EQ(LineValue(byEan.Out, "items"), "1");
    EXPECT_NE(byEan.Err.find("warning: No product for EAN code: 0000000000000"), std::string::npos)
        << byEan.Err;

    // Nine is the length of "mimovrste". With a different application attribute, the import is
    // refused with exit 1.
    auto foreign = shop;
    foreign.replace(foreign.find("mimovrste"), 9, "othershop");
    EXPECT_EQ(RunVeskctl({"doc", "import"}, Database().Name(), {"--ean", "-"}, foreign).ExitCode,
              1);
    // Truncated XML and a missing file are runtime failures (1). No file argument at all is a
    // usage error (2), and so is exporting a number the database does not have.
    EXPECT_EQ(RunVeskctl({"doc", "import"}, Database().Name(), {"-"}, "<Document").ExitCode, 1);
    EXPECT_EQ(RunVeskctl({"doc", "import"}, Database().Name(), {"/no/such/file.xml"}).ExitCode, 1);
    EXPECT_EQ(RunVeskctl({"doc", "import"}, Database().Name(), {}).ExitCode, 2);
    EXPECT_EQ(RunVeskctl({"doc", "export"}, Database().Name(), {"2001-01-00001"}).ExitCode, 1);
}

} // namespace
} // namespace vesk::admin
