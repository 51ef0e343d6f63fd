/*
 * Tests the fiscal echo subcommand against TFakeFurs, which serves the shared test PKI. SetUp
 * writes the right passphrase to a file, and Run rewrites that file with the passphrase the case
 * wants before running the command with certificate, CA, passphrase file and a 3000 timeout.
 * TearDown deletes the file. A service that answers gives exit 0, "OK" and one "/echo" request.
 * Connection or certificate failures give exit 1 with the reason on stderr only, and missing or
 * malformed options give exit 2.
 */
#include "veskctl/commands/TFiscalEchoCommand.h"

#include "fiscal/fakes/TFakeFurs.h"
#include "fiscal/fakes/TFursTestPki.h"
#include "veskctl/TAdminCli.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace vesk::admin {
namespace {

using test::TFakeFurs;
using test::TFursTestPki;

struct TRun {
    int ExitCode;
    std::string Out, Err;
};

class TFiscalEchoCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pki.Ok());
        std::ofstream(passphraseFile) << TFursTestPki::Passphrase << "\n";
    }
    void TearDown() override { std::remove(passphraseFile.c_str()); }

    // The file is rewritten on every call, so a case can try a wrong passphrase without touching
    // the fixture.
    TRun Run(const std::string& url, const std::string& passphrase) {
        std::ofstream(passphraseFile) << passphrase << "\n";
        std::istringstream in;
        std::ostringstream out, err;
        TAdminCli cli;
        const int code = cli.Run({"fiscal", "echo", "--url", url, "--cert-file", pki.ClientP12(),
                                  "--passphrase-file", passphraseFile, "--ca-file", pki.CaFile(),
                                  "--timeout", "3000"},
                                 in, out, err);
        return {code, out.str(), err.str()};
    }

    const TFursTestPki& pki = TFursTestPki::Instance();
    const std::string passphraseFile = testing::TempDir() + "/vesk_echo_passphrase";
};

TEST_F(TFiscalEchoCommandTest, AnsweringServiceIsExitCodeZero) {
    TFakeFurs fake(pki);
    const auto run = Run(fake.Url(), TFursTestPki::Passphrase);
    EXPECT_EQ(run.ExitCode, 0) << run.Out << run.Err;
    EXPECT_EQ(run.Out, "OK\n");
    ASSERT_EQ(fake.Requests().size(), 1u);
    EXPECT_EQ(fake.Requests()[0].SoapAction, "/echo");
}

TEST_F(TFiscalEchoCommandTest, FailuresAreExitCodeOneWithTheReason) {
    // Nothing answers at ClosedPort, so the connection fails and the command reports "failed" with
    // exit 1.
    const std::string closed =
        "https://localhost:" + std::to_string(TFakeFurs::ClosedPort()) + "/v1/cash_registers";
    auto run = Run(closed, TFursTestPki::Passphrase);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_NE(run.Err.find("failed"), std::string::npos) << run.Err;
    EXPECT_EQ(run.Out, "") << "errors go to the error output only";

    TFakeFurs fake(pki);
    // With the wrong passphrase the certificate cannot be opened. No request reaches the fake, and
    // the passphrase never appears in either output.
    run = Run(fake.Url(), "not-the-passphrase");
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_NE(run.Err.find("cannot be opened"), std::string::npos) << run.Err;
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ((run.Out + run.Err).find("not-the-passphrase"), std::string::npos);
    EXPECT_TRUE(fake.Requests().empty());
}

TEST_F(TFiscalEchoCommandTest, MissingOptionsAreUsageErrors) {
    std::istringstream in;
    std::ostringstream out, err;
    TAdminCli cli;
    // Without --cert-file the message names the missing option. The second call has no --url and a
    // timeout of "soon", which is not a number; both calls are usage errors (2).
    EXPECT_EQ(cli.Run({"fiscal", "echo", "--url", "https://localhost:1/"}, in, out, err), 2);
    EXPECT_NE(err.str().find("--cert-file"), std::string::npos) << err.str();
    EXPECT_EQ(cli.Run({"fiscal", "echo", "--cert-file", "a.p12", "--passphrase-file",
                       passphraseFile, "--ca-file", "ca.pem", "--timeout", "soon"},
                      in, out, err),
              2);
}

} // namespace
} // namespace vesk::admin
