/*
 * Installs one-shot handlers for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT. Each handler writes
 * the signal number, its short name and a backtrace to a file chosen at install time, then
 * re-raises the signal. Install copies the path into a static buffer before any handler is
 * registered, and the handler only reads that buffer through raw file descriptors.
 */
#include "app/TCrashHandler.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <array>
#include <string>

namespace vesk {

namespace {

// Filled before any signal can arrive; the handler only reads it.
std::array<char, 4096> reportPath{};

// A failed write is dropped. The check only consumes the return value, and a partial write is not
// retried.
void Write(int file, const char* text) {
    const auto length = strlen(text);
    if (::write(file, text, length) < 0)
        return;
}

void OnFatalSignal(int signalNumber) {
    // Only async-signal-safe calls in here.
    const int file = ::open(reportPath.data(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (file >= 0) {
        Write(file, "VeskPOS crashed on signal ");
        char number[16];
        int length = 0;
        // Digits come out least significant first: 11 gives '1','1' and 6 gives '6'. At most 15
        // digits fit, and a value of 0 or below writes no digits.
        for (int value = signalNumber; value > 0 && length < 15; value /= 10)
            number[length++] = static_cast<char>('0' + value % 10);
        // Walking the buffer backwards restores the normal digit order, one character per write
        // through a two-element, null-terminated array.
        for (int i = length - 1; i >= 0; --i)
            Write(file, std::array<char, 2>{number[i], 0}.data());
        Write(file, " (");
        Write(file, sigabbrev_np(signalNumber) ? sigabbrev_np(signalNumber) : "?");
        Write(file, ")\nBacktrace:\n");
        std::array<void*, 64> frames{};
        const int count = backtrace(frames.data(), static_cast<int>(frames.size()));
        backtrace_symbols_fd(frames.data(), count, file);
        ::close(file);
    }
    ::signal(signalNumber, SIG_DFL);
    ::raise(signalNumber);
}

} // namespace

void TCrashHandler::Install(const std::filesystem::path& reportFile) {
    const std::string path = reportFile.string();
    // A path that does not fit together with its terminator returns early, before any handler is
    // installed.
    if (path.size() >= reportPath.size())
        return;
    std::copy(path.begin(), path.end(), reportPath.begin());
    reportPath[path.size()] = '\0';
    // backtrace() loads libgcc on first use, which is not safe inside a handler: do it now.
    std::array<void*, 2> warmUp{};
    (void)backtrace(warmUp.data(), static_cast<int>(warmUp.size()));
    for (const int signalNumber : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        struct sigaction action {};
        action.sa_handler = OnFatalSignal;
        sigemptyset(&action.sa_mask);
        // SA_RESETHAND makes each handler one-shot, so a second fault of the same signal inside
        // the handler gets the default action instead of recursing.
        action.sa_flags = SA_RESETHAND;
        sigaction(signalNumber, &action, nullptr);
    }
}

} // namespace vesk
