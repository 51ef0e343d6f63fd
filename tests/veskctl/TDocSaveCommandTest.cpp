/*
 * Exercises doc save and doc show through TAdminCli against the demo database. The tests save
 * receipts from item words, read them back as JSON, and count the SQL statements a save sends.
 * They also check that bad input, refused rows, missing rights and a dropped connection each end
 * with the right exit code and message. RunVeskctl builds each command line with the test server's
 * connection options, LineValue picks fields out of the save's text output, and LoggedStatements
 * counts statement lines in the SQL log. TCuttingRelay sits between the command and the server on
 * a loopback port and drops the connection when a chosen text passes from the client, which makes
 * the lost-connection path reachable.
 */
#include "veskctl/commands/TDocSaveCommand.h"

#include "config/TTempFolder.h"
#include "support/TestDatabase.h"
#include "support/TestServer.h"
#include "support/TestSql.h"
#include "veskctl/TAdminCli.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

namespace vesk::admin {
namespace {

// The exit code and captured output of one veskctl run.
struct TRun {
    int ExitCode;
    std::string Out;
    std::string Err;
};

// The command words come first, then the test server's host, port and login with the given
// database, an optional password file, and the caller's extra words last, so the extras can hold
// both options and item words.
TRun RunVeskctl(const std::vector<std::string>& command, const std::string& database,
                const std::vector<std::string>& extra) {
    const auto server = test::TestServer::Database();
    std::vector<std::string> words = command;
    words.insert(words.end(), {"--host", server.Host, "--port", std::to_string(server.Port),
                               "--user", server.User, "--database", database});
    if (const char* file = std::getenv("VESK_TEST_DB_PASSWORD_FILE"))
        words.insert(words.end(), {"--password-file", file});
    words.insert(words.end(), extra.begin(), extra.end());
    std::istringstream in;
    std::ostringstream out, err;
    TAdminCli cli;
    const int code = cli.Run(words, in, out, err);
    return {code, out.str(), err.str()};
}

// Returns the text after "key: " up to the end of its line, or an empty string when the key is
// absent; for "total: 6.8000\n" the start is 0 + 5 + 2 = 7 and the result is "6.8000". Without a
// trailing newline, the rest of the text is taken.
std::string LineValue(const std::string& text, const std::string& key) {
    const auto at = text.find(key + ": ");
    if (at == std::string::npos)
        return {};
    const auto start = at + key.size() + 2;
    return text.substr(start, text.find('\n', start) - start);
}

/// A loopback relay to the test server that cuts the connection, and refuses every later
/// one, as soon as the client sends a statement containing `marker`: a server that goes
/// away in the middle of a command.
class TCuttingRelay {
public:
    TCuttingRelay(std::string marker, std::string serverHost, int serverPort)
        : marker_(std::move(marker))
        , serverHost_(std::move(serverHost))
        , serverPort_(serverPort) {
        // Port 0 in the zeroed address lets the kernel pick a free loopback port, which
        // getsockname then reads back for Port().
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t size = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        ::listen(listener_, 4);
        // The thread is started last, once every field it reads has been set.
        thread_ = std::thread([this] { Run(); });
    }
    // The loop sees stop_ within one 50 ms poll timeout, so join does not wait long; the listener
    // is closed only after the thread no longer polls it.
    ~TCuttingRelay() {
        stop_ = true;
        thread_.join();
        ::close(listener_);
    }
    int Port() const { return port_; }
    bool Cut() const { return cut_; }

private:
    // Forwards bytes in both directions for one client at a time, rebuilding the poll list each
    // round from the current client and server sockets.
    void Run() {
        int client = -1;
        int server = -1;
        while (!stop_) {
            std::vector<pollfd> fds = {{listener_, POLLIN, 0}};
            if (client >= 0)
                fds.push_back({client, POLLIN, 0});
            if (server >= 0)
                fds.push_back({server, POLLIN, 0});
            if (::poll(fds.data(), fds.size(), 50) <= 0)
                continue;
            if (fds[0].revents & POLLIN) {
                const int accepted = ::accept(listener_, nullptr, nullptr);
                // After a cut, or while a client is connected, new connections are closed at once,
                // so a reconnect attempt also fails.
                if (cut_ || client >= 0) {
                    ::close(accepted); // the server is gone for good
                } else {
                    client = accepted;
                    server = ConnectToServer();
                }
            }
            char buffer[65536];
            // The list was built before the accept above, so a client accepted in this round is
            // first read in the next one.
            for (std::size_t i = 1; i < fds.size(); ++i) {
                if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                const bool fromClient = fds[i].fd == client;
                const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
                const std::string_view data(buffer, got > 0 ? static_cast<std::size_t>(got) : 0);
                // End of stream or a read error on either side, or the marker in client data,
                // closes both sockets. Only a close with data in hand (the marker case) sets cut_,
                // so an ordinary disconnect does not count as a cut. The loop breaks because the
                // remaining entries refer to closed descriptors.
                if (got <= 0 || (fromClient && data.find(marker_) != std::string_view::npos)) {
                    cut_ = cut_ || got > 0;
                    ::close(client);
                    ::close(server);
                    client = server = -1;
                    break;
                }
                const int to = fromClient ? server : client;
                // Keeps writing until the whole chunk is sent, since write may accept only part of
                // it; a failed write drops the rest of that chunk.
                for (std::size_t sent = 0; sent < data.size();) {
                    const ssize_t n = ::write(to, data.data() + sent, data.size() - sent);
                    if (n <= 0)
                        break;
                    sent += static_cast<std::size_t>(n);
                }
            }
        }
        if (client >= 0)
            ::close(client);
        if (server >= 0)
            ::close(server);
    }
    // inet_pton with AF_INET takes the host as dotted IPv4 text.
    int ConnectToServer() const {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(serverPort_));
        ::inet_pton(AF_INET, serverHost_.c_str(), &address.sin_addr);
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        return fd;
    }

    const std::string marker_;
    const std::string serverHost_;
    const int serverPort_;
    int listener_ = -1;
    int port_ = 0;
    // These flags are atomic because the test thread reads or writes them while the relay thread
    // runs.
    std::atomic<bool> stop_ = false;
    std::atomic<bool> cut_ = false;
    std::thread thread_;
};

class TDocSaveCommandTest : public test::DemoDatabaseTest {};

/// Statements in the SQL log: each one run leaves one timing line.
int LoggedStatements(const std::string& log) {
    // A line counts once if it holds either of the two markers.
    int count = 0;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (line.find("ExecQuery (") != std::string::npos
            || line.find("ExecQueryParam SQL (") != std::string::npos)
            ++count;
    return count;
}

// A save from the command line is a LAN round trip per statement: the variables come from
// one read of the table, the products of all lines from one read, and nothing the save
// already knows (the operator looked for, the header it has just inserted) is read again.
// It took 31 statements when every variable was read on its own and 21 after that; the
// session set-up is one statement, not two. The very
// first save on a database whose business year is still empty also stores the year, once.
TEST_F(TDocSaveCommandTest, SaveSendsFewStatements) {
    // Item words are product:quantity, optionally followed by a price and a discount, as the next
    // test spells out.
    const std::vector<std::string> sale = {"--type", "1", "--partner", "2", "1:2", "2:2:2.00:10"};
    const int bounds[2] = {15, 14}; // the first also stores the empty business year
    int statements[2] = {0, 0};
    for (int run = 0; run < 2; ++run) {
        // A fresh TTempFolder per run, so Log() holds only that save's statements.
        test::TTempFolder folder("docsave");
        const auto saved = RunVeskctl({"doc", "save"}, Database().Name(), sale);
        ASSERT_EQ(saved.ExitCode, 0) << saved.Err;
        statements[run] = LoggedStatements(folder.Log());
        // More than 5 shows the log was really captured; the upper bound is the statement budget
        // this test guards.
        EXPECT_GT(statements[run], 5) << "the log shows the statements\n" << folder.Log();
        EXPECT_LE(statements[run], bounds[run]) << folder.Log();
    }
    // Printed so the counts appear in the test output even when both runs pass.
    std::cout << "[ statements ] veskctl doc save: " << statements[0] << ", then " << statements[1]
              << "\n";
}

TEST_F(TDocSaveCommandTest, SavesADocumentAndShowsItAsJson) {
    // Espresso at its price, two coffees with milk at 2.00 with 10 % off.
    const auto saved = RunVeskctl({"doc", "save"}, Database().Name(),
                                  {"--type", "1", "--partner", "2", "1:2", "2:2:2.00:10"});
    ASSERT_EQ(saved.ExitCode, 0) << saved.Err;
    // The save prints the document number and total as "key: value" lines.
    const auto number = LineValue(saved.Out, "document");
    ASSERT_FALSE(number.empty()) << saved.Out;
    EXPECT_EQ(LineValue(saved.Out, "total"), "6.8000") << saved.Out; // 2 x 1.60 + 2 x 1.80

    const auto shown = RunVeskctl({"doc", "show"}, Database().Name(), {number});
    ASSERT_EQ(shown.ExitCode, 0) << shown.Err;
    const auto json = nlohmann::json::parse(shown.Out);
    EXPECT_EQ(json["header"]["number"], number);
    EXPECT_EQ(json["header"]["partner"], 2);
    EXPECT_EQ(json["header"]["total"], "6.8000");
    // The two items keep the order given, the second with product 2 and its 10 % discount; both
    // lines fall into a single tax row.
    ASSERT_EQ(json["items"].size(), 2u);
    EXPECT_EQ(json["items"][1]["product"], 2);
    EXPECT_EQ(json["items"][1]["discount"], 10.0);
    EXPECT_EQ(json["taxes"].size(), 1u);
}

TEST_F(TDocSaveCommandTest, RefusesBadInput) {
    // Usage errors (exit 2): a non-numeric product, an item without a quantity, a non-numeric
    // price, no items at all, and no --type.
    const std::vector<std::vector<std::string>> cases = {
        {"--type", "1", "x:1"},
        {"--type", "1", "1"},
        {"--type", "1", "1:1:abc"},
        {"--type", "1"},
        {"1:1"},
    };
    for (const auto& extra : cases) {
        const auto run = RunVeskctl({"doc", "save"}, Database().Name(), extra);
        EXPECT_EQ(run.ExitCode, 2) << ::testing::PrintToString(extra) << run.Err;
    }
    // Well-formed input naming a product that does not exist, and a show of a number not on
    // record, fail at run time with exit 1 instead.
    EXPECT_EQ(RunVeskctl({"doc", "save"}, Database().Name(), {"--type", "1", "999999:1"}).ExitCode,
              1);
    EXPECT_EQ(RunVeskctl({"doc", "show"}, Database().Name(), {"2001-01-00001"}).ExitCode, 1);
}

// A refused tax or statistics row fails the command, and nothing of the document stays.
TEST_F(TDocSaveCommandTest, ASaveWithoutItsTaxRowsFails) {
    test::TestSql sql(Database().Params());
    ASSERT_TRUE(sql.Connected());
    // The trigger signals on every insert into the table, so the save fails at that row; an
    // unchanged header count shows the whole document was undone, header included.
    for (const std::string table : {"doc_tax", "doc_stats"}) {
        ASSERT_TRUE(sql.Exec("CREATE TRIGGER refuse BEFORE INSERT ON " + table
                             + " FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = "
                               "'refused'"));
        const auto headers = sql.Value("SELECT COUNT(*) FROM doc_headers");
        const auto run = RunVeskctl({"doc", "save"}, Database().Name(), {"--type", "1", "1:2"});
        // Dropped before the checks so the trigger cannot be left behind for the next round, which
        // reuses the name.
        ASSERT_TRUE(sql.Exec("DROP TRIGGER refuse"));
        EXPECT_EQ(run.ExitCode, 1) << table << ": " << run.Out;
        EXPECT_EQ(sql.Value("SELECT COUNT(*) FROM doc_headers"), headers) << table;
    }
}

// Numbers that are no quantities or prices, and options nobody declared, stop the command
// before anything is saved.
TEST_F(TDocSaveCommandTest, RefusesNonFiniteNumbersAndUnknownOptions) {
    // The cases are NaN and infinite quantities, quantities of 1e15 and 1000000, a NaN, 1e15 or
    // 20-digit price, a NaN discount, a hexadecimal quantity, a negative partner, and three
    // undeclared options, one of them a misspelling joined by '='.
    const std::vector<std::vector<std::string>> cases = {
        {"--type", "1", "1:nan"},
        {"--type", "1", "1:inf"},
        {"--type", "1", "1:-inf"},
        {"--type", "1", "1:1e15"},
        {"--type", "1", "1:1000000"},
        {"--type", "1", "1:1:nan"},
        {"--type", "1", "1:1:1e15"},
        {"--type", "1", "1:1:99999999999999999999"},
        {"--type", "1", "1:1:1.00:nan"},
        {"--type", "1", "1:0x10"},
        {"--type", "1", "--partner", "-2", "1:1"},
        {"--type", "1", "--dry-run", "1:1"},
        {"--type", "1", "--databse=other", "1:1"},
        {"--type", "1", "-n", "1:1"},
    };
    test::TestSql sql(Database().Params());
    // The header count is read before and after; each refused run must also write a message to
    // standard error.
    const auto count = [&] { return sql.Value("SELECT COUNT(*) FROM doc_headers"); };
    const auto before = count();
    for (const auto& extra : cases) {
        const auto run = RunVeskctl({"doc", "save"}, Database().Name(), extra);
        EXPECT_EQ(run.ExitCode, 2) << ::testing::PrintToString(extra) << run.Err;
        EXPECT_FALSE(run.Err.empty()) << ::testing::PrintToString(extra);
    }
    EXPECT_EQ(count(), before) << "nothing was saved";
}

// --user is the database login of every command; the document's operator is --operator.
TEST_F(TDocSaveCommandTest, TheOperatorIsNotTheDatabaseLogin) {
    // With --operator, the header's user is that name; without it, the header records veskctl and
    // never the --user login.
    for (const auto& [extra, expected] :
         std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"--operator", "ana"}, "ana"}, {{}, "veskctl"}}) {
        std::vector<std::string> words = {"--type", "1"};
        words.insert(words.end(), extra.begin(), extra.end());
        words.push_back("1:1");
        const auto saved = RunVeskctl({"doc", "save"}, Database().Name(), words);
        ASSERT_EQ(saved.ExitCode, 0) << saved.Err;
        const auto shown =
            RunVeskctl({"doc", "show"}, Database().Name(), {LineValue(saved.Out, "document")});
        ASSERT_EQ(shown.ExitCode, 0) << shown.Err;
        EXPECT_EQ(nlohmann::json::parse(shown.Out)["header"]["user"], expected);
    }
}

// A failure names the server's reason; a server that went away is reported as a lost
// connection, not as a missing product.
TEST_F(TDocSaveCommandTest, FailuresGiveTheServersReason) {
    test::TestSql raw(Database().Params());
    // A per-process account with SELECT rights only on the test database, so the server refuses
    // the save's writes.
    const std::string account = "vt_limited_" + std::to_string(::getpid());
    ASSERT_TRUE(raw.Exec("DROP USER IF EXISTS '" + account + "'@'%'")) << raw.LastError();
    ASSERT_TRUE(raw.Exec("CREATE USER '" + account + "'@'%' IDENTIFIED BY 'limited-pw'"))
        << raw.LastError();
    ASSERT_TRUE(raw.Exec("GRANT SELECT ON `" + Database().Name() + "`.* TO '" + account + "'@'%'"))
        << raw.LastError();
    // The password is passed through a file, as --password-file expects.
    const auto passwordFile = std::filesystem::temp_directory_path() / (account + ".pw");
    std::ofstream(passwordFile) << "limited-pw\n";
    const auto server = test::TestServer::Database();
    std::istringstream in;
    std::ostringstream out, err;
    const int code = TAdminCli().Run({"doc", "save", "--host", server.Host, "--port",
                                      std::to_string(server.Port), "--user", account,
                                      "--password-file", passwordFile.string(), "--database",
                                      Database().Name(), "--type", "1", "1:1"},
                                     in, out, err);
    // Cleanup runs before the checks, whatever the command did.
    EXPECT_TRUE(raw.Exec("DROP USER '" + account + "'@'%'")) << raw.LastError();
    std::filesystem::remove(passwordFile);
    EXPECT_EQ(code, 1) << out.str();
    // The message carries the server's own refusal text.
    EXPECT_NE(err.str().find("command denied to user"), std::string::npos) << err.str();
}

TEST_F(TDocSaveCommandTest, ALostConnectionIsReportedAsOne) {
    const auto server = test::TestServer::Database();
    // The relay cuts as soon as a statement mentioning view_stock passes, which the test expects
    // the save to send when it looks up the product.
    TCuttingRelay relay("view_stock", server.Host, static_cast<int>(server.Port));
    // The command connects to the relay's loopback port instead of the server.
    std::vector<std::string> words = {"doc",        "save",
                                      "--host",     "127.0.0.1",
                                      "--port",     std::to_string(relay.Port()),
                                      "--user",     server.User,
                                      "--database", Database().Name(),
                                      "--type",     "1",
                                      "1:1"};
    if (const char* file = std::getenv("VESK_TEST_DB_PASSWORD_FILE"))
        words.insert(words.end(), {"--password-file", file});
    std::istringstream in;
    std::ostringstream out, err;
    const int code = TAdminCli().Run(words, in, out, err);
    // A cut proves the command got as far as the product look-up; the error must then name the
    // lost connection rather than a missing product.
    ASSERT_TRUE(relay.Cut()) << "the product was never asked for: " << err.str();
    EXPECT_EQ(code, 1);
    EXPECT_NE(err.str().find("the connection to the server was lost"), std::string::npos)
        << err.str();
    EXPECT_EQ(err.str().find("there is no product"), std::string::npos) << err.str();
}

} // namespace
} // namespace vesk::admin
