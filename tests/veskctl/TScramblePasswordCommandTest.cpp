/*
 * Drives the scramble-password command through TAdminCli::Run the way a shell would. RunCli feeds
 * standard input from a string and captures the exit code, standard output and standard error.
 * Each test gets its own key file in the temp directory, named by process id and test name so that
 * concurrent runs do not share one. SetUp writes the file and sets mode 0600, and TearDown deletes
 * it. The tests check the scramble and unscramble round trip and each way the command refuses to
 * work.
 */
#include "veskctl/commands/TScramblePasswordCommand.h"

#include "veskctl/TAdminCli.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace vesk::admin {
namespace {

struct CliRun {
    int ExitCode;
    std::string Out;
    std::string Err;
};

// A fresh TAdminCli is built for every call, so nothing carries over from one run to the next
// within a test.
CliRun RunCli(const std::vector<std::string>& words, const std::string& input) {
    std::istringstream in(input);
    std::ostringstream out, err;
    TAdminCli cli;
    const int code = cli.Run(words, in, out, err);
    return {code, out.str(), err.str()};
}

class TScramblePasswordCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        keyFile_ = std::filesystem::temp_directory_path()
                   / ("vesk-veskctl-" + std::to_string(::getpid()) + "-"
                      + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".key");
        // The 0600 mode set next is part of the setup being tested: Failures widens it to 0644 and
        // expects a refusal that hints at chmod 600.
        std::ofstream(keyFile_) << "Vk7pQ2mX9rT4wZ8bN3cF6hJ1kL5sD0gA2eY7uI4oP9tR3q\n";
        ::chmod(keyFile_.c_str(), 0600);
    }
    void TearDown() override { std::filesystem::remove(keyFile_); }
    std::filesystem::path keyFile_;
};

// What the administrator pipes in comes back unchanged after scrambling and unscrambling;
// the known value is the one the library's own test derives independently.
TEST_F(TScramblePasswordCommandTest, RoundTrip) {
    const auto scrambled =
        RunCli({"scramble-password", "--key-file", keyFile_.string()}, "Čšžabcd1\n");
    ASSERT_EQ(scrambled.ExitCode, 0) << scrambled.Err;
    EXPECT_EQ(scrambled.Out, "Qjah+x5kWAGOP+z4cF2gRg==\n");

    // The key path is given here in --key-file=path form, so both option spellings are exercised
    // by one test.
    const auto plain = RunCli(
        {"scramble-password", "--key-file=" + keyFile_.string(), "--unscramble"}, scrambled.Out);
    ASSERT_EQ(plain.ExitCode, 0) << plain.Err;
    EXPECT_EQ(plain.Out, "Čšžabcd1\n");

    // Empty input still exits 0 and prints a lone line break, so an empty password is scrambled
    // rather than refused.
    const auto empty = RunCli({"scramble-password", "--key-file", keyFile_.string()}, "");
    EXPECT_EQ(empty.ExitCode, 0);
    EXPECT_EQ(empty.Out, "\n");
}

TEST_F(TScramblePasswordCommandTest, Failures) {
    const auto notScrambled =
        RunCli({"scramble-password", "--key-file", keyFile_.string(), "--unscramble"}, "geslo\n");
    EXPECT_EQ(notScrambled.ExitCode, 1);
    EXPECT_TRUE(notScrambled.Out.empty());

    const auto asArgument =
        RunCli({"scramble-password", "--key-file", keyFile_.string(), "geslo"}, "");
    // Exit code 2 marks a usage error, kept apart from 1, which the other cases here get when the
    // input or the key file is unusable.
    EXPECT_EQ(asArgument.ExitCode, 2) << "a password on the command line shows in ps";

    ::chmod(keyFile_.c_str(), 0644);
    const auto looseKey = RunCli({"scramble-password", "--key-file", keyFile_.string()}, "geslo\n");
    EXPECT_EQ(looseKey.ExitCode, 1);
    EXPECT_TRUE(looseKey.Out.empty());
    EXPECT_NE(looseKey.Err.find("chmod 600"), std::string::npos) << looseKey.Err;

    // A missing key file fails with 1, and the message must name the path, found here by its
    // ".none" suffix.
    const auto missingKey =
        RunCli({"scramble-password", "--key-file", keyFile_.string() + ".none"}, "geslo\n");
    EXPECT_EQ(missingKey.ExitCode, 1);
    EXPECT_NE(missingKey.Err.find(".none"), std::string::npos) << missingKey.Err;
}

} // namespace
} // namespace vesk::admin
