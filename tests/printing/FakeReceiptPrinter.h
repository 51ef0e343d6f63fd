#pragma once

// A receipt printer on a loopback TCP port, as a network printer on port 9100 behaves: it
// takes the stream and answers the real-time status request (DLE EOT 1) with one status
// byte. It can also be told to stay silent (a printer that never reports the end of a job)
// or to report itself offline.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace vesk::test {

class FakeReceiptPrinter {
public:
    enum class TAnswer { Online, Offline, Silent };

    explicit FakeReceiptPrinter(TAnswer answer = TAnswer::Online)
        : answer_(answer) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        (void)::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        (void)::listen(listener_, 4);
        socklen_t length = sizeof address;
        (void)::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }

    ~FakeReceiptPrinter() {
        stop_ = true;
        thread_.join();
        ::close(listener_);
    }

    FakeReceiptPrinter(const FakeReceiptPrinter&) = delete;
    FakeReceiptPrinter& operator=(const FakeReceiptPrinter&) = delete;

    [[nodiscard]] int Port() const { return port_; }
    [[nodiscard]] std::string Address() const {
        return "escpos:tcp://127.0.0.1:" + std::to_string(port_);
    }
    /// Everything received so far, over all connections.
    [[nodiscard]] std::string Received() {
        std::lock_guard lock(mutex_);
        return received_;
    }

private:
    void Serve() {
        while (!stop_) {
            pollfd entry{listener_, POLLIN, 0};
            if (::poll(&entry, 1, 50) <= 0) {
                continue;
            }
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0) {
                continue;
            }
            Talk(client);
            ::close(client);
        }
    }

    void Talk(int client) {
        std::string stream;
        while (!stop_) {
            pollfd entry{client, POLLIN, 0};
            if (::poll(&entry, 1, 50) <= 0) {
                continue;
            }
            char buffer[4096];
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0) {
                return;
            }
            stream.append(buffer, static_cast<std::size_t>(got));
            {
                std::lock_guard lock(mutex_);
                received_.append(buffer, static_cast<std::size_t>(got));
            }
            const std::size_t request = stream.find(std::string("\x10\x04\x01", 3));
            if (request != std::string::npos && answer_ != TAnswer::Silent) {
                // Bit 1 and 4 are always set; bit 3 means offline.
                const char status = answer_ == TAnswer::Online ? 0x12 : 0x1A;
                (void)::send(client, &status, 1, MSG_NOSIGNAL);
                stream.erase(0, request + 3);
            }
        }
    }

    TAnswer answer_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::string received_;
    std::thread thread_;
};

} // namespace vesk::test
