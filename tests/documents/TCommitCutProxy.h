#pragma once

// A loopback relay between a client and the MariaDB server that cuts the connection at the
// next COMMIT: either before the server sees it (the transaction is rolled back) or after the
// server answered it (the transaction is stored, the client never hears so). Both look the
// same to the client: the connection dropped during COMMIT.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vesk::test {

class TCommitCutProxy {
public:
    enum class TCut { None, BeforeCommit, AfterCommit };

    TCommitCutProxy(const std::string& serverHost, unsigned serverPort)
        : serverHost_(serverHost)
        , serverPort_(serverPort) {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t length = sizeof address;
        if (::bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || ::listen(listen_, 8) != 0
            || ::getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            return;
        }
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Run(); });
    }
    ~TCommitCutProxy() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        for (auto& pair : pairs_)
            Close(pair);
        ::close(listen_);
    }
    TCommitCutProxy(const TCommitCutProxy&) = delete;
    TCommitCutProxy& operator=(const TCommitCutProxy&) = delete;

    [[nodiscard]] unsigned Port() const { return port_; }
    /// Cuts at the next COMMIT that passes.
    void Arm(TCut cut) {
        fired_ = false;
        cut_ = cut;
    }
    [[nodiscard]] bool Fired() const { return fired_; }
    /// From the cut on, every connection is refused: the server looks away for good.
    void StayDownAfterCut(bool down) { stayDown_ = down; }

private:
    struct TPair {
        int Client = -1;
        int Server = -1;
        std::string Pending;      // client bytes not yet forwarded (an incomplete packet)
        bool CutOnAnswer = false; // COMMIT forwarded: drop both once the server answers
    };

    static bool SendAll(int fd, const char* data, std::size_t size) {
        while (size > 0) {
            const auto sent = ::send(fd, data, size, MSG_NOSIGNAL);
            if (sent <= 0)
                return false;
            data += sent;
            size -= static_cast<std::size_t>(sent);
        }
        return true;
    }
    static void Close(TPair& pair) {
        if (pair.Client >= 0)
            ::close(pair.Client);
        if (pair.Server >= 0)
            ::close(pair.Server);
        pair.Client = pair.Server = -1;
    }

    int ConnectServer() const {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(serverPort_));
        ::inet_pton(AF_INET, serverHost_ == "localhost" ? "127.0.0.1" : serverHost_.c_str(),
                    &address.sin_addr);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    // Passes whole protocol packets (3-byte length, sequence, payload) and watches for the
    // command packet of a COMMIT.
    bool ForwardClientPackets(TPair& pair) {
        while (pair.Pending.size() >= 4) {
            const auto* bytes = reinterpret_cast<const unsigned char*>(pair.Pending.data());
            const std::size_t length = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16);
            if (pair.Pending.size() < 4 + length)
                return true;
            const std::string payload = pair.Pending.substr(4, length);
            const bool commit = bytes[3] == 0 && payload == std::string("\x03") + "COMMIT";
            if (commit && cut_ != TCut::None) {
                const auto cut = cut_.exchange(TCut::None);
                fired_ = true;
                down_ = stayDown_.load();
                if (cut == TCut::BeforeCommit)
                    return false;
                pair.CutOnAnswer = true;
            }
            if (!SendAll(pair.Server, pair.Pending.data(), 4 + length))
                return false;
            pair.Pending.erase(0, 4 + length);
        }
        return true;
    }

    void Run() {
        char buffer[65536];
        while (!stop_) {
            std::vector<pollfd> fds{{listen_, POLLIN, 0}};
            for (const auto& pair : pairs_) {
                fds.push_back({pair.Client, POLLIN, 0});
                fds.push_back({pair.Server, POLLIN, 0});
            }
            if (::poll(fds.data(), fds.size(), 50) <= 0)
                continue;
            if (fds[0].revents & POLLIN) {
                const int client = ::accept(listen_, nullptr, nullptr);
                const int server = client >= 0 && !down_ ? ConnectServer() : -1;
                if (server >= 0) {
                    pairs_.push_back({client, server, {}, false});
                } else if (client >= 0) {
                    ::close(client);
                }
            }
            for (std::size_t i = 0; i < pairs_.size() && 1 + 2 * i + 1 < fds.size(); ++i) {
                auto& pair = pairs_[i];
                const auto& fromClient = fds[1 + 2 * i];
                const auto& fromServer = fds[1 + 2 * i + 1];
                bool alive = true;
                if (fromClient.revents & (POLLIN | POLLHUP | POLLERR)) {
                    const auto got = ::recv(pair.Client, buffer, sizeof buffer, 0);
                    if (got <= 0) {
                        alive = false;
                    } else {
                        pair.Pending.append(buffer, static_cast<std::size_t>(got));
                        alive = ForwardClientPackets(pair);
                    }
                }
                if (alive && (fromServer.revents & (POLLIN | POLLHUP | POLLERR))) {
                    const auto got = ::recv(pair.Server, buffer, sizeof buffer, 0);
                    // The answer to the COMMIT is swallowed: the server is done, the client
                    // only sees the connection go.
                    alive = got > 0 && !pair.CutOnAnswer
                            && SendAll(pair.Client, buffer, static_cast<std::size_t>(got));
                }
                if (!alive)
                    Close(pair);
            }
            std::erase_if(pairs_, [](const TPair& pair) { return pair.Client < 0; });
        }
    }

    std::string serverHost_;
    unsigned serverPort_;
    int listen_ = -1;
    unsigned port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<TCut> cut_{TCut::None};
    std::atomic<bool> fired_{false};
    std::atomic<bool> stayDown_{false};
    std::atomic<bool> down_{false};
    std::vector<TPair> pairs_;
};

} // namespace vesk::test
