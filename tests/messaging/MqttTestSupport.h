#pragma once

// Test helpers for messaging: a dispatcher queue the test drains, plain libmosquitto peers,
// a captured log, scratch folders and a throw-away broker process.

#include "log/Log.h"
#include "platform/TQueueDispatcher.h"
#include "support/TestServer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <mosquitto.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace vesk::test {

using namespace std::chrono_literals;

/// Generous bound for anything that crosses the broker; waits end as soon as the condition
/// holds, so this only matters when something is broken.
inline constexpr auto WaitLimit = 15s;

/// Unique per process and call, so runs sharing the broker never see each other's packets.
inline std::string UniqueName(const std::string& stem) {
    static std::atomic<int> counter = 0;
    return stem + "_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
}

/// The user-interface thread of the tests: posted jobs run only while the test drains, and
/// a wait ends at the tests' common bound unless a test names its own.
class TQueueDispatcher : public vesk::TQueueDispatcher {
public:
    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = WaitLimit) {
        return vesk::TQueueDispatcher::RunUntil(done, limit);
    }
};

/// The log of one test, at every level, read back as text.
class TLogCapture {
public:
    TLogCapture() {
        file_ = std::filesystem::temp_directory_path() / (UniqueName("vesk-mqtt-log") + ".txt");
        InitLog(0, file_);
    }
    ~TLogCapture() {
        StopLog();
        std::filesystem::remove(file_);
    }
    std::string Text() const {
        std::ifstream in(file_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool Contains(const std::string& part) const { return Text().find(part) != std::string::npos; }

private:
    std::filesystem::path file_;
};

/// A scratch folder removed at the end of the test.
class TScratchFolder {
public:
    TScratchFolder()
        : path_(std::filesystem::temp_directory_path() / UniqueName("vesk-mqtt")) {
        std::filesystem::create_directories(path_);
    }
    ~TScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline void WriteFile(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

inline std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct TReceived {
    std::string Topic;
    std::string Payload;
    int Qos = 0;
};

/// Another program on the broker (a till, a display, the management tool), made of a plain
/// libmosquitto client. Messages are collected on its network thread.
/// A broker account and, for a TLS listener, the CA that signed the broker's certificate.
struct TPeerAccount {
    std::string Username;
    std::string Password;
    std::string CaFile;
};

class TPeer {
public:
    using TReply = std::function<void(TPeer& peer, const TReceived& message)>;

    explicit TPeer(const std::string& clientId, std::string host = TestServer::MqttHost(),
                   int port = TestServer::MqttPort(), const TPeerAccount& account = {}) {
        mosquitto_lib_init();
        client_ = mosquitto_new(clientId.c_str(), true, this);
        if (!account.Username.empty())
            mosquitto_username_pw_set(client_, account.Username.c_str(), account.Password.c_str());
        if (!account.CaFile.empty())
            mosquitto_tls_set(client_, account.CaFile.c_str(), nullptr, nullptr, nullptr, nullptr);
        mosquitto_connect_callback_set(client_, [](mosquitto*, void* self, int rc) {
            static_cast<TPeer*>(self)->Notify([&](TPeer& peer) { peer.connected_ = rc == 0; });
        });
        mosquitto_subscribe_callback_set(client_, [](mosquitto*, void* self, int, int, const int*) {
            static_cast<TPeer*>(self)->Notify([](TPeer& peer) { ++peer.subscriptions_; });
        });
        mosquitto_message_callback_set(
            client_, [](mosquitto*, void* self, const mosquitto_message* message) {
                auto* peer = static_cast<TPeer*>(self);
                TReceived received{message->topic,
                                   std::string(static_cast<const char*>(message->payload),
                                               static_cast<std::size_t>(message->payloadlen)),
                                   message->qos};
                if (peer->reply_)
                    peer->reply_(*peer, received);
                peer->Notify([&](TPeer& self2) { self2.messages_.push_back(received); });
            });
        mosquitto_connect(client_, host.c_str(), port, 30);
        mosquitto_loop_start(client_);
        EXPECT_TRUE(WaitUntil([this] { return connected_; })) << "peer did not connect";
    }
    ~TPeer() {
        mosquitto_disconnect(client_);
        mosquitto_loop_stop(client_, false);
        mosquitto_destroy(client_);
    }

    /// Set before subscribing; runs on the peer's network thread for each message.
    void OnMessage(TReply reply) { reply_ = std::move(reply); }

    void Subscribe(const std::string& topic) {
        int before = 0;
        {
            std::lock_guard lock(mutex_);
            before = subscriptions_;
        }
        mosquitto_subscribe(client_, nullptr, topic.c_str(), 2);
        EXPECT_TRUE(WaitUntil([&] { return subscriptions_ > before; })) << "no SUBACK";
    }

    void Publish(const std::string& topic, const std::string& payload, int qos = 1) {
        EXPECT_EQ(mosquitto_publish(client_, nullptr, topic.c_str(),
                                    static_cast<int>(payload.size()), payload.data(), qos, false),
                  MOSQ_ERR_SUCCESS);
    }

    /// The first collected message for which `match` holds, waiting for it if needed.
    std::optional<TReceived> WaitFor(const std::function<bool(const TReceived&)>& match,
                                     std::chrono::milliseconds limit = WaitLimit) {
        std::optional<TReceived> found;
        WaitUntil(
            [&] {
                for (const auto& message : messages_)
                    if (match(message)) {
                        found = message;
                        return true;
                    }
                return false;
            },
            limit);
        return found;
    }

    std::vector<TReceived> Messages() {
        std::lock_guard lock(mutex_);
        return messages_;
    }

private:
    template <typename F> void Notify(F change) {
        {
            std::lock_guard lock(mutex_);
            change(*this);
        }
        wake_.notify_all();
    }
    bool WaitUntil(const std::function<bool()>& condition,
                   std::chrono::milliseconds limit = WaitLimit) {
        std::unique_lock lock(mutex_);
        return wake_.wait_for(lock, limit, condition);
    }

    mosquitto* client_ = nullptr;
    TReply reply_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool connected_ = false;
    int subscriptions_ = 0;
    std::vector<TReceived> messages_;
};

/// A free loopback port (the kernel's pick, released again).
inline int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);
    return ntohs(address.sin_port);
}

/// A broker of our own on loopback, for tests that stop and start it. The shared test
/// broker is never restarted.
class TOwnBroker {
public:
    explicit TOwnBroker(const std::string& extraConfig = {}, bool anonymous = true)
        : port_(FreePort()) {
        config_ = folder_.Path() / "mosquitto.conf";
        // Started as root, mosquitto would switch to its own user and lose our files.
        const std::string user = ::getuid() == 0 ? "user root\n" : "";
        WriteFile(config_, user + "listener " + std::to_string(port_) + " 127.0.0.1\n"
                               + "allow_anonymous " + (anonymous ? "true" : "false") + "\n"
                               + extraConfig);
    }
    ~TOwnBroker() { Stop(); }

    int Port() const { return port_; }
    const std::filesystem::path& Folder() const { return folder_.Path(); }

    /// Starts mosquitto and waits until it accepts connections.
    bool Start() {
        const std::string config = config_.string();
        const std::string log = (folder_.Path() / "broker.log").string();
        char arg0[] = "mosquitto";
        char arg1[] = "-c";
        std::vector<char> configArg(config.begin(), config.end());
        configArg.push_back('\0');
        char* argv[] = {arg0, arg1, configArg.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                         0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const int rc = posix_spawnp(&pid_, "mosquitto", &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0)
            return false;
        const auto deadline = std::chrono::steady_clock::now() + WaitLimit;
        while (std::chrono::steady_clock::now() < deadline) {
            if (Accepts())
                return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    void Stop() {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    bool Accepts() const {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port_));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        return ok;
    }

    TScratchFolder folder_;
    std::filesystem::path config_;
    int port_;
    pid_t pid_ = -1;
};

} // namespace vesk::test
