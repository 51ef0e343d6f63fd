/*
 * Tests the TSystemInfo text helpers and the crash handler. OsVersionText builds "Linux <kernel>
 * (<PRETTY_NAME>)" from a kernel string and os-release text, and uses "unknown" when no
 * PRETTY_NAME is found. TracerAttached reads the TracerPid line of status text. The crash check
 * runs the handler in a forked child so the parent can inspect how it died and what report it
 * left.
 */
#include "app/TSystemInfo.h"

#include "app/TCrashHandler.h"
#include "config/TTempFolder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vesk {
namespace {

TEST(TSystemInfoTest, OsVersionNamesKernelAndDistribution) {
    EXPECT_EQ(TSystemInfo::OsVersionText(
                  "6.1.0-18-amd64", "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 "
                                    "(bookworm)\"\nVERSION_ID=\"12\"\n"),
              "Linux 6.1.0-18-amd64 (Debian GNU/Linux 12 (bookworm))");
    // A PRETTY_NAME without quotes is taken as it stands, and empty os-release text gives
    // "unknown".
    EXPECT_EQ(TSystemInfo::OsVersionText("5.10", "PRETTY_NAME=Plain\n"), "Linux 5.10 (Plain)");
    EXPECT_EQ(TSystemInfo::OsVersionText("5.10", ""), "Linux 5.10 (unknown)");
    // The overload without arguments reads the running system, so only the "Linux " prefix can be
    // checked.
    EXPECT_EQ(TSystemInfo::OsVersionText().rfind("Linux ", 0), 0u);
}

TEST(TSystemInfoTest, TracerPidTellsWhetherADebuggerIsAttached) {
    // A TracerPid of 0 means nothing is attached, and any other pid counts as a debugger. With no
    // TracerPid line, nothing is attached.
    EXPECT_FALSE(TSystemInfo::TracerAttached("Name:\tveskpos\nTracerPid:\t0\nUid:\t0\n"));
    EXPECT_TRUE(TSystemInfo::TracerAttached("Name:\tveskpos\nTracerPid:\t4711\n"));
    EXPECT_FALSE(TSystemInfo::TracerAttached("Name:\tveskpos\n"));
}

// A crash leaves bugreport.txt with the signal and a backtrace behind.
TEST(TCrashHandlerTest, FatalSignalWritesTheReport) {
    test::TTempFolder temp("crash");
    const auto report = temp.Path() / "bugreport.txt";
    // Forking keeps the raised SIGSEGV from killing the test runner itself.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // This runs only in the child; _exit(0) is reached only if the signal does not end the
        // process.
        TCrashHandler::Install(report);
        ::raise(SIGSEGV);
        ::_exit(0);
    }
    int status = 0;
    // The child must still die by SIGSEGV after writing the report, not exit normally.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    const auto text = test::TTempFolder::ReadAll(report);
    EXPECT_NE(text.find("VeskPOS crashed on signal 11 (SEGV)"), std::string::npos) << text;
    EXPECT_NE(text.find("Backtrace:"), std::string::npos);
}

} // namespace
} // namespace vesk
