#include "soak/TSoakFurs.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace vesk::soak {

TSoakFurs::TSoakFurs(const test::TFursTestPki& pki, int slowMs)
    : pki_(pki)
    , slowMs_(slowMs) {
    fake_ = std::make_unique<test::TFakeFurs>(pki_);
    port_ = fake_->Port();
}

TSoakFurs::~TSoakFurs() {
    StopAll();
}

const char* TSoakFurs::Name(TSoakFursState state) {
    switch (state) {
    case TSoakFursState::Answering:
        return "furs-ok";
    case TSoakFursState::Slow:
        return "furs-slow";
    case TSoakFursState::Erroring:
        return "furs-error";
    case TSoakFursState::Closing:
        return "furs-close";
    case TSoakFursState::Down:
        return "furs-down";
    }
    return "?";
}

std::string TSoakFurs::Url() const {
    return "https://localhost:" + std::to_string(port_) + "/v1/cash_registers";
}

std::vector<test::TFakeFursRequest> TSoakFurs::Requests() {
    std::lock_guard lock(mutex_);
    auto all = earlier_;
    if (fake_) {
        const auto current = fake_->Requests();
        all.insert(all.end(), current.begin(), current.end());
    }
    return all;
}

void TSoakFurs::StopAll() {
    std::lock_guard lock(mutex_);
    if (fake_) {
        fake_->Stop();
        const auto requests = fake_->Requests();
        earlier_.insert(earlier_.end(), requests.begin(), requests.end());
        fake_.reset();
    }
    closing_ = false;
    if (closer_.joinable())
        closer_.join();
    if (closerSocket_ >= 0) {
        ::close(closerSocket_);
        closerSocket_ = -1;
    }
}

// Accepts every connection and closes it at once: the till's TLS handshake meets a closed
// socket, as when a proxy or the service drops connections.
bool TSoakFurs::StartCloser() {
    closerSocket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    ::setsockopt(closerSocket_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    // The stand-in's server shares its port this way; without it the port stays taken while
    // the tills' kept-alive connections to the stand-in linger.
    ::setsockopt(closerSocket_, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port_));
    // The stand-in just gave the port up; the system may take a moment to let it go.
    bool bound = false;
    for (int attempt = 0; attempt < 50 && !bound; ++attempt) {
        bound = ::bind(closerSocket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        if (!bound)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!bound || ::listen(closerSocket_, 64) != 0)
        return false;
    closing_ = true;
    closer_ = std::thread([this] {
        while (closing_) {
            pollfd waiting{closerSocket_, POLLIN, 0};
            if (::poll(&waiting, 1, 50) > 0) {
                const int client = ::accept(closerSocket_, nullptr, nullptr);
                if (client >= 0)
                    ::close(client);
            }
        }
    });
    return true;
}

bool TSoakFurs::Set(TSoakFursState state) {
    StopAll();
    if (state == TSoakFursState::Down)
        return true;
    if (state == TSoakFursState::Closing) {
        std::lock_guard lock(mutex_);
        return StartCloser();
    }
    // The port was just given up; the system may take a moment to let it go.
    std::unique_ptr<test::TFakeFurs> fake;
    for (int attempt = 0; attempt < 50; ++attempt) {
        fake = std::make_unique<test::TFakeFurs>(pki_, port_);
        if (fake->Running())
            break;
        fake.reset();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!fake)
        return false;
    if (state == TSoakFursState::Slow) {
        fake->SetMode(test::TFakeFursMode::Delay);
        fake->SetDelayMs(slowMs_);
    } else if (state == TSoakFursState::Erroring) {
        fake->SetMode(test::TFakeFursMode::SoapFault);
    }
    std::lock_guard lock(mutex_);
    fake_ = std::move(fake);
    return true;
}

} // namespace vesk::soak
