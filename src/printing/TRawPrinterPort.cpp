/*
 * Delivers finished receipt bytes by address kind: TCP and device files are written here with
 * POSIX calls, raw CUPS jobs go to the CUPS job helper, and page or PDF addresses fail. A TCP send
 * keeps one deadline, set from the timeout at the start, across connecting, sending and waiting
 * for the status byte, and every wait goes through poll so no step outlasts it.
 */
#include "printing/TRawPrinterPort.h"

#include "printing/TCupsJob.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vesk {
namespace {

constexpr char kStatusRequest[] = {0x10, 0x04, 0x01}; // DLE EOT 1: printer status
constexpr unsigned char kOfflineBit = 0x08;

// Closes the descriptor when it leaves scope; it holds the device file as well as the socket.
class TSocket {
public:
    explicit TSocket(int fd)
        : fd_(fd) {}
    ~TSocket() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    TSocket(const TSocket&) = delete;
    TSocket& operator=(const TSocket&) = delete;
    [[nodiscard]] int Fd() const { return fd_; }

private:
    int fd_;
};

// Clamped at 0 because a negative poll timeout waits forever; a passed deadline makes poll return
// at once.
int Remaining(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Retries after a signal with the time left recomputed; a hang-up or error also counts as ready,
// so the following send or recv reports the failure instead of the wait running out.
bool WaitFor(int fd, short events, std::chrono::steady_clock::time_point deadline) {
    pollfd entry{fd, events, 0};
    while (true) {
        const int ready = ::poll(&entry, 1, Remaining(deadline));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        return ready > 0 && (entry.revents & (events | POLLHUP | POLLERR)) != 0;
    }
}

TPrintJob Fail(const std::string& text) {
    return {TPrintJob::TState::Failed, text};
}

} // namespace

TPrintJob TRawPrinterPort::Send(const TPrinterAddress& address, const std::string& bytes,
                                const std::string& title) const {
    switch (address.Kind) {
    case TPrinterAddress::TKind::EscPosTcp:
        return SendTcp(address, bytes);
    case TPrinterAddress::TKind::EscPosFile:
        return SendFile(address, bytes);
    case TPrinterAddress::TKind::EscPosCups:
        return TCupsJob::Print(address.Queue, title, "application/vnd.cups-raw", bytes, timeout_);
    case TPrinterAddress::TKind::Page:
    case TPrinterAddress::TKind::PdfFolder:
        break;
    }
    return Fail("not a receipt printer");
}

TPrintJob TRawPrinterPort::SendTcp(const TPrinterAddress& address, const std::string& bytes) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout_;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(address.Port);
    if (::getaddrinfo(address.Host.c_str(), port.c_str(), &hints, &found) != 0
        || found == nullptr) {
        return Fail("unknown printer host " + address.Host);
    }
    // Only the first resolved address is tried; the socket is non-blocking so connect cannot
    // outlast the deadline.
    TSocket socket(::socket(found->ai_family, found->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                            found->ai_protocol));
    const int connected =
        socket.Fd() < 0 ? -1 : ::connect(socket.Fd(), found->ai_addr, found->ai_addrlen);
    ::freeaddrinfo(found);
    if (socket.Fd() < 0 || (connected != 0 && errno != EINPROGRESS)) {
        return Fail("cannot connect to " + address.Host + ":" + port);
    }
    // A connect still in progress is finished by waiting until the socket is writable and reading
    // SO_ERROR, which holds the outcome.
    if (connected != 0) {
        int error = 0;
        socklen_t length = sizeof error;
        if (!WaitFor(socket.Fd(), POLLOUT, deadline)
            || ::getsockopt(socket.Fd(), SOL_SOCKET, SO_ERROR, &error, &length) != 0
            || error != 0) {
            return Fail("cannot connect to " + address.Host + ":" + port);
        }
    }
    // The status request goes behind the job bytes in one stream, so the printer reads it only
    // after the job.
    std::string stream = bytes;
    stream.append(kStatusRequest, sizeof kStatusRequest);
    std::size_t sent = 0;
    while (sent < stream.size()) {
        if (!WaitFor(socket.Fd(), POLLOUT, deadline)) {
            return Fail("the printer stopped taking data");
        }
        const ssize_t written =
            ::send(socket.Fd(), stream.data() + sent, stream.size() - sent, MSG_NOSIGNAL);
        if (written < 0) {
            if (errno == EAGAIN || errno == EINTR) {
                continue;
            }
            return Fail(std::string("sending to the printer failed: ") + std::strerror(errno));
        }
        sent += static_cast<std::size_t>(written);
    }
    while (true) {
        // Silence or a closed connection after every byte went out gives Unknown, not Failed,
        // since the printer may still have printed.
        if (!WaitFor(socket.Fd(), POLLIN, deadline)) {
            return {TPrintJob::TState::Unknown, "the printer did not report its status"};
        }
        unsigned char status = 0;
        const ssize_t got = ::recv(socket.Fd(), &status, 1, 0);
        if (got < 0 && (errno == EAGAIN || errno == EINTR)) {
            continue;
        }
        if (got != 1) {
            return {TPrintJob::TState::Unknown, "the printer closed without a status"};
        }
        // Any status byte without the offline bit counts as completed.
        if ((status & kOfflineBit) != 0) {
            return Fail("the printer is offline");
        }
        return {TPrintJob::TState::Completed, {}};
    }
}

TPrintJob TRawPrinterPort::SendFile(const TPrinterAddress& address,
                                    const std::string& bytes) const {
    // Opened blocking for writing; O_NOCTTY keeps a terminal device from becoming the process's
    // controlling terminal.
    const int fd = ::open(address.Path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return Fail("cannot open " + address.Path + ": " + std::strerror(errno));
    }
    TSocket file(fd);
    std::size_t written = 0;
    // Loops over partial writes and retries after a signal; no deadline applies here.
    while (written < bytes.size()) {
        const ssize_t done = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (done < 0) {
            if (errno == EINTR) {
                continue;
            }
            return Fail("writing to " + address.Path + " failed: " + std::strerror(errno));
        }
        written += static_cast<std::size_t>(done);
    }
    return {TPrintJob::TState::Completed, {}};
}

} // namespace vesk
