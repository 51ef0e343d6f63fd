// vesk_soak: several tills (veskctl sale processes) selling at once while faults hit the
// database, the broker and the tax service's stand-in on a schedule; then the unregistered
// invoices are resent and every sale is audited. Exits 1 when anything was lost, stored twice,
// half-written, misreported or left unsent; 2 on wrong use or when the run could not start.
// tools/soak starts the servers and calls it; see there.

#include "fiscal/fakes/TFursTestPki.h"
#include "soak/TSoakAudit.h"
#include "soak/TSoakFurs.h"
#include "soak/TSoakSql.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Declared here so that Spawn can hand each child the environment of this process through
// posix_spawn.
extern char** environ;

namespace vesk::soak {
namespace {

using Clock = std::chrono::steady_clock;

// Defaults cover what the command line leaves out. The first entry of Ports is where the database
// is made, where the admin connects and where the resend runs. Tills are spread over all the ports
// in turn.
struct TOptions {
    std::string Veskctl, Work, Host = "127.0.0.1", User, PasswordFile, Database;
    std::vector<int> Ports;
    int Tills = 4, Sales = 100, FaultEveryMs = 2000, HoldMs = 2500, TimeoutMs = 1500;
    bool Fiscal = true;
    std::vector<std::string> Faults;
    // Shell looks a fault kind up here; a command may hold "{node}", which is replaced by a node
    // number before it runs.
    std::map<std::string, std::string> Commands; ///< fault kind -> shell command
};

// Empty pieces are dropped, so "a,,b," gives {"a", "b"} and an empty text gives an empty vector.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, separator);)
        if (!part.empty())
            parts.push_back(part);
    return parts;
}

// Used for the timestamps of Say and for the sales-per-second figure; the steady clock cannot jump
// with the wall clock.
double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Every flag except --no-fiscal takes the following argument. Parsing fails on an unknown flag, a
// flag with no value, a number std::stoi cannot read (its exceptions are caught below), or a
// --command without '='.
bool ParseOptions(int argc, char** argv, TOptions& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--no-fiscal") {
            options.Fiscal = false;
            continue;
        }
        // A value flag given as the last argument has nothing to read, so the whole parse fails.
        if (i + 1 >= argc)
            return false;
        const std::string value = argv[++i];
        try {
            if (name == "--veskctl")
                options.Veskctl = value;
            else if (name == "--work")
                options.Work = value;
            else if (name == "--host")
                options.Host = value;
            else if (name == "--user")
                options.User = value;
            else if (name == "--password-file")
                options.PasswordFile = value;
            else if (name == "--database")
                options.Database = value;
            else if (name == "--tills")
                options.Tills = std::stoi(value);
            else if (name == "--sales")
                options.Sales = std::stoi(value);
            else if (name == "--fault-every")
                options.FaultEveryMs = std::stoi(value);
            else if (name == "--hold")
                options.HoldMs = std::stoi(value);
            else if (name == "--timeout")
                options.TimeoutMs = std::stoi(value);
            else if (name == "--faults")
                options.Faults = Split(value, ',');
            else if (name == "--ports") {
                // Ports are appended, so several --ports flags add up, while a second --faults
                // replaces the first list.
                for (const auto& port : Split(value, ','))
                    options.Ports.push_back(std::stoi(port));
            } else if (name == "--command") {
                // The split is at the first '=', so the command itself may contain '=': "kind=cmd
                // a=b" maps "kind" to "cmd a=b". A later --command for the same kind overwrites
                // the earlier one.
                const auto at = value.find('=');
                if (at == std::string::npos)
                    return false;
                options.Commands[value.substr(0, at)] = value.substr(at + 1);
            } else
                return false;
        } catch (const std::exception&) {
            return false;
        }
    }
    // Required: the binary, work directory, user, database and at least one port; "--tills 0" or
    // "--sales 0" also fails here.
    return !options.Veskctl.empty() && !options.Work.empty() && !options.User.empty()
           && !options.Database.empty() && !options.Ports.empty() && options.Tills > 0
           && options.Sales > 0;
}

// Only the first line is read; a missing or empty file yields an empty password, because getline
// then leaves the string empty.
std::string ReadPassword(const std::string& file) {
    std::ifstream in(file);
    std::string password;
    std::getline(in, password);
    return password;
}

/// Starts a process with its output in files; its pid, or 0.
pid_t Spawn(std::vector<std::string> words, const std::string& out, const std::string& err) {
    // argv points into the buffers of words, which is taken by value and lives until posix_spawn
    // returns. words[0] must be a path, because posix_spawn does not search PATH.
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // stdout and stderr go to files truncated on each spawn; stdin is inherited.
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, words[0].c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    // posix_spawn returns an error number, so anything but 0 means no child was started.
    return failed == 0 ? pid : 0;
}

// Returns the exit code of a normal exit and 128 plus the signal number otherwise (SIGKILL, 9,
// gives 137), or -1 when waitpid fails.
int Wait(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class TSoakRun {
public:
    // The initializers read options_ and then password_, which works only because the members are
    // declared in the order options_, password_, admin_.
    explicit TSoakRun(TOptions options)
        : options_(std::move(options))
        , password_(ReadPassword(options_.PasswordFile))
        // It connects at its first use, after the database was made.
        , admin_({options_.Host, options_.Ports.front(), options_.User, password_,
                  options_.Database}) {}

    int Run();

private:
    // The connection flags for veskctl that point at one server of the cluster.
    std::vector<std::string> Connection(int port) const {
        return {"--database",      options_.Database,    "--host", options_.Host,
                "--port",          std::to_string(port), "--user", options_.User,
                "--password-file", options_.PasswordFile};
    }
    // Empty when fiscal mode is off, so the tills and the resend run without any fiscal flags.
    // Otherwise each till gets its own tax-settings file, written in Run.
    std::vector<std::string> FiscalWords(int till) const {
        if (!furs_)
            return {};
        return {"--test",
                "--url",
                furs_->Url(),
                "--cert-file",
                pki_->ClientP12(),
                "--passphrase-file",
                options_.Work + "/passphrase",
                "--ca-file",
                pki_->CaFile(),
                "--tax-settings",
                options_.Work + "/tax-settings-" + std::to_string(till),
                "--timeout",
                std::to_string(options_.TimeoutMs)};
    }
    // The path of the binary is put first; output goes to Work/name.out and Work/name.err. Returns
    // the exit code, or -1 when the process could not be started.
    int Veskctl(std::vector<std::string> words, const std::string& name) const {
        words.insert(words.begin(), options_.Veskctl);
        const pid_t pid =
            Spawn(words, options_.Work + "/" + name + ".out", options_.Work + "/" + name + ".err");
        return pid > 0 ? Wait(pid) : -1;
    }
    // std::fixed and the precision stay set on std::cout for all later output.
    void Say(const std::string& text) const {
        std::cout << "[soak +" << std::fixed << std::setprecision(1) << Seconds(start_) << "s] "
                  << text << std::endl;
    }
    bool Shell(const std::string& kind, int node = 0) const;
    void Fault(const std::string& kind, int round);
    void KillSessions();
    std::vector<TSoakAttempt> Attempts(const std::string& prefix) const;
    bool NodesAgree(const std::string& prefix, std::vector<std::string>& problems);

    TOptions options_;
    std::string password_;
    TSoakSql admin_;
    // Both stay null when --no-fiscal is given; FiscalWords, Fault and Run check furs_ before
    // using them.
    std::unique_ptr<test::TFursTestPki> pki_;
    std::unique_ptr<TSoakFurs> furs_;
    // Set at construction, so the times that Say prints count from then, before the database is
    // made.
    Clock::time_point start_ = Clock::now();
    // An ordered map, so the summary lists fault kinds alphabetically.
    std::map<std::string, int> faultCounts_;
};

// Returns false when no command is configured for the kind; otherwise true only when std::system
// reports status 0.
bool TSoakRun::Shell(const std::string& kind, int node) const {
    const auto found = options_.Commands.find(kind);
    if (found == options_.Commands.end())
        return false;
    std::string command = found->second;
    // Each search starts again from the front; a node number never contains "{node}", so the loop
    // ends. The 6 is the length of "{node}".
    for (auto at = command.find("{node}"); at != std::string::npos; at = command.find("{node}"))
        command.replace(at, 6, std::to_string(node));
    // Our own commands from tools/soak, never input from a peer.
    return std::system((command + " >>" + options_.Work + "/faults.log 2>&1").c_str()) == 0;
}

// Ends every session of the tills from the server's side, as a restarting firewall or a DBA's
// KILL does: the statement or transaction under way is cut off.
void TSoakRun::KillSessions() {
    // Every session on the soak database except the admin's own connection, which CONNECTION_ID()
    // excludes. If the query fails, nothing is killed.
    const auto sessions = admin_.Rows("SELECT ID FROM information_schema.PROCESSLIST WHERE DB = \""
                                      + options_.Database + "\" AND ID <> CONNECTION_ID()");
    // Only KILLs that succeed are counted, so sessions that already ended do not inflate the
    // number.
    int killed = 0;
    if (sessions)
        for (const auto& row : *sessions)
            killed += admin_.Exec("KILL CONNECTION " + row[0]) ? 1 : 0;
    Say("killed " + std::to_string(killed) + " sessions");
}

// The kind is counted before anything else, so it shows in the summary even when it was skipped,
// as a fiscal fault with fiscal mode off.
void TSoakRun::Fault(const std::string& kind, int round) {
    ++faultCounts_[kind];
    Say("fault " + kind);
    const auto hold = std::chrono::milliseconds(options_.HoldMs);
    // Built once; maps each fiscal fault kind to the state the fiscal server is held in for
    // HoldMs.
    static const std::map<std::string, TSoakFursState> fursFaults = {
        {"furs-down", TSoakFursState::Down},
        {"furs-slow", TSoakFursState::Slow},
        {"furs-error", TSoakFursState::Erroring},
        {"furs-close", TSoakFursState::Closing}};
    if (kind == "kill") {
        KillSessions();
    } else if (const auto furs = fursFaults.find(kind); furs != fursFaults.end()) {
        if (!furs_)
            return;
        if (!furs_->Set(furs->second))
            Say("the stand-in could not be switched to " + kind);
        // The sleep blocks the main loop, so no other fault starts during a hold and finished
        // tills are noticed only afterwards.
        std::this_thread::sleep_for(hold);
        if (!furs_->Set(TSoakFursState::Answering))
            Say("the stand-in could not be started again");
    } else if (kind == "node-kill") {
        // Never the first node: the audit and the resender read there.
        const int nodes = static_cast<int>(options_.Ports.size());
        // Example with 3 ports: rounds 0, 1, 2 give 2 + 0, 2 + 1, 2 + 0, so nodes 2, 3, 2. With
        // one port it is node 1, the only one.
        const int node = nodes > 1 ? 2 + round % (nodes - 1) : 1;
        if (!Shell("node-kill", node))
            Say("node-kill failed");
        std::this_thread::sleep_for(hold);
        if (!Shell("node-start", node))
            Say("node " + std::to_string(node) + " did not come back");
        else
            Say("node " + std::to_string(node) + " rejoined");
    } else if (!Shell(kind)) {
        Say(kind + " failed (see faults.log)");
    }
}

// Reads each till's stdout. An "id: " line sets the id that the next "note:" or "unknown:" line
// takes; "not saved:" lines get id 0. A later line for the same note replaces an earlier one.
// Notes are prefix-till-sale, such as soak-1234-2-17; a sale the till never mentioned becomes
// TSoakAttempt{note}. The result is ordered by till, then by sale.
std::vector<TSoakAttempt> TSoakRun::Attempts(const std::string& prefix) const {
    std::vector<TSoakAttempt> attempts;
    for (int till = 1; till <= options_.Tills; ++till) {
        std::map<std::string, TSoakAttempt> said;
        std::ifstream in(options_.Work + "/till-" + std::to_string(till) + ".out");
        int lastId = 0;
        for (std::string line; std::getline(in, line);) {
            // rfind(text, 0) == 0 is a prefix test; atoi gives 0 for text that is not a number.
            if (line.rfind("id: ", 0) == 0)
                lastId = std::atoi(line.c_str() + 4);
            else if (line.rfind("note: ", 0) == 0)
                said[line.substr(6)] = {line.substr(6), TSoakAttempt::TSaid::Saved, lastId};
            else if (line.rfind("not saved: ", 0) == 0)
                said[line.substr(11)] = {line.substr(11), TSoakAttempt::TSaid::NotSaved, 0};
            else if (line.rfind("unknown: ", 0) == 0)
                said[line.substr(9)] = {line.substr(9), TSoakAttempt::TSaid::Unknown, lastId};
        }
        for (int sale = 1; sale <= options_.Sales; ++sale) {
            const std::string note =
                prefix + "-" + std::to_string(till) + "-" + std::to_string(sale);
            const auto found = said.find(note);
            attempts.push_back(found != said.end() ? found->second : TSoakAttempt{note});
        }
    }
    return attempts;
}

// Every node holds the same sales once the cluster has settled.
bool TSoakRun::NodesAgree(const std::string& prefix, std::vector<std::string>& problems) {
    // With a single server there is nothing to compare.
    if (options_.Ports.size() < 2)
        return true;
    // A fingerprint of this run's headers: row count, sums of ID, DOC_ID and the retail tax total,
    // and total EOR length. Rows missing on a node, or differing in these columns, change it.
    const std::string query =
        "SELECT CONCAT_WS(\"/\", COUNT(*), SUM(ID), SUM(DOC_ID), SUM(SUM_RETAILTAX), "
        "SUM(LENGTH(IFNULL(EOR, \"\")))) FROM "
        + options_.Database + ".doc_headers WHERE NOTES LIKE \"" + prefix + "-%\"";
    std::vector<std::string> answers;
    // Up to 60 rounds 500 ms apart, about 30 s plus query time, for replication to catch up.
    for (int attempt = 0; attempt < 60; ++attempt) {
        answers.clear();
        for (const int port : options_.Ports) {
            // Empty database name, since the query names the table with its schema.
            TSoakSql node({options_.Host, port, options_.User, password_, ""});
            answers.push_back(node.Value(query).value_or("unreachable"));
        }
        bool same = true;
        // An unreachable node makes the round fail even when all the other answers match.
        for (const auto& answer : answers)
            same = same && answer == answers.front() && answer != "unreachable";
        if (same) {
            Say("all " + std::to_string(answers.size()) + " nodes hold " + answers.front());
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    std::string text = "the nodes disagree:";
    for (const auto& answer : answers)
        text += " " + answer;
    problems.push_back(text);
    return false;
}

int TSoakRun::Run() {
    // The pid makes the notes of this run differ from those of a run with another pid on the same
    // database.
    const std::string prefix = "soak-" + std::to_string(::getpid());
    if (Veskctl({"db", "init", "--demo", "--database", options_.Database, "--host", options_.Host,
                 "--port", std::to_string(options_.Ports.front()), "--user", options_.User,
                 "--password-file", options_.PasswordFile},
                "db-init")
        != 0) {
        std::cerr << "vesk_soak: the database could not be made; see " << options_.Work
                  << "/db-init.err\n";
        return 2;
    }
    if (options_.Fiscal) {
        pki_ = std::make_unique<test::TFursTestPki>();
        if (!pki_->Ok()) {
            std::cerr << "vesk_soak: the test certificates could not be made\n";
            return 2;
        }
        // The fiscal server's timeout is one second longer than the tills' --timeout.
        furs_ = std::make_unique<TSoakFurs>(*pki_, options_.TimeoutMs + 1000);
        std::ofstream(options_.Work + "/passphrase") << test::TFursTestPki::Passphrase << "\n";
        // Every till is its own electronic device with its own invoice numbers, as the tax
        // authority expects; the resender works as the first.
        for (int till = 1; till <= options_.Tills; ++till) {
            auto settings = pki_->Settings(furs_->Url(), furs_->Url());
            // Each till's settings file carries its own device label, BL1, BL2, and so on.
            settings.OznakaNaprave = "BL" + std::to_string(till);
            std::ofstream(options_.Work + "/tax-settings-" + std::to_string(till))
                << settings.GetSettingsText();
        }
    }
    // Every sale: a coffee and two of another product, part by card and the rest in cash.
    TSoakSale sale{{{3, 1.0}, {4, 2.0}}, 2};
    // Stock is read before any till starts, so the audit can compare against it; the items of sale
    // must match the "3:1" and "4:2" arguments given to each till.
    const auto stockBefore = TSoakAudit::Stock(admin_, sale);

    Say("starting " + std::to_string(options_.Tills) + " tills x " + std::to_string(options_.Sales)
        + " sales");
    const auto selling = Clock::now();
    std::vector<pid_t> tills;
    for (int till = 1; till <= options_.Tills; ++till) {
        std::vector<std::string> words = {options_.Veskctl,
                                          "sale",
                                          "--pay",
                                          "2:0.50,1",
                                          "--count",
                                          std::to_string(options_.Sales),
                                          "--operator",
                                          "blagajna",
                                          "--pause",
                                          "500",
                                          "--note",
                                          prefix + "-" + std::to_string(till),
                                          "3:1",
                                          "4:2"};
        // Round-robin: with 2 ports, tills 1 and 3 use the first port and tills 2 and 4 the
        // second.
        const int port = options_.Ports[static_cast<std::size_t>(till - 1) % options_.Ports.size()];
        for (const auto& word : Connection(port))
            words.push_back(word);
        for (const auto& word : FiscalWords(till))
            words.push_back(word);
        const std::string name = options_.Work + "/till-" + std::to_string(till);
        // A failed spawn pushes pid 0; its waiter then records -1 without waiting.
        tills.push_back(Spawn(words, name + ".out", name + ".err"));
    }
    // Each waiter thread writes only its own slot of exits and counts running down; the main loop
    // polls running every 50 ms, and exits is read only after join.
    std::atomic<int> running{static_cast<int>(tills.size())};
    std::vector<int> exits(tills.size(), -1);
    std::vector<std::thread> waiters;
    for (std::size_t i = 0; i < tills.size(); ++i)
        waiters.emplace_back([&, i] {
            exits[i] = tills[i] > 0 ? Wait(tills[i]) : -1;
            --running;
        });
    int round = 0;
    // The first fault comes FaultEveryMs after the tills start, and each interval is measured from
    // the end of the previous fault, so hold times lengthen the cycle.
    auto next = Clock::now() + std::chrono::milliseconds(options_.FaultEveryMs);
    while (running > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (options_.Faults.empty() || Clock::now() < next)
            continue;
        // Faults are cycled: with "kill,furs-down", rounds 0, 1, 2 give kill, furs-down, kill.
        Fault(options_.Faults[static_cast<std::size_t>(round) % options_.Faults.size()], round);
        ++round;
        next = Clock::now() + std::chrono::milliseconds(options_.FaultEveryMs);
    }
    for (auto& waiter : waiters)
        waiter.join();
    const double sellingSeconds = Seconds(selling);
    std::string exitText;
    for (const int code : exits)
        exitText += " " + std::to_string(code);
    Say("tills done in " + std::to_string(sellingSeconds) + " s, exit codes" + exitText);

    // The stand-in is back: what was not registered goes now.
    int resendCode = 0;
    // The fiscal server is forced back to answering, then the resend runs through the first port
    // with till 1's settings. It is tried up to three times and stops at the first exit code 0;
    // the last line of each attempt's output is reported.
    if (furs_) {
        (void)furs_->Set(TSoakFursState::Answering);
        for (int attempt = 1; attempt <= 3; ++attempt) {
            auto words = std::vector<std::string>{"fiscal", "resend", "--all"};
            for (const auto& word : Connection(options_.Ports.front()))
                words.push_back(word);
            for (const auto& word : FiscalWords(1))
                words.push_back(word);
            resendCode = Veskctl(words, "resend-" + std::to_string(attempt));
            std::ifstream in(options_.Work + "/resend-" + std::to_string(attempt) + ".out");
            std::string line, last;
            while (std::getline(in, line))
                last = line;
            Say("resend " + std::to_string(attempt) + ": " + last);
            if (resendCode == 0)
                break;
        }
    }

    // Attempts are collected only after the resend, so the audit sees the final state of each
    // sale.
    const auto attempts = Attempts(prefix);
    std::vector<std::string> clusterProblems;
    (void)NodesAgree(prefix, clusterProblems);
    auto figures =
        TSoakAudit::Run(admin_, attempts, sale, stockBefore, prefix, options_.Fiscal,
                        furs_ ? furs_->Requests() : std::vector<test::TFakeFursRequest>{});
    for (const auto& problem : clusterProblems)
        figures.Problems.push_back(problem);
    // Exit codes 0, 1 and 3 are accepted; anything else, including -1 for a till that never
    // started and 128 and above for a signal, is a problem.
    for (std::size_t i = 0; i < exits.size(); ++i)
        // 1: some sale failed (and said so); 3: some sale's outcome is unknown (said so).
        if (exits[i] != 0 && exits[i] != 1 && exits[i] != 3)
            figures.Problems.push_back("till " + std::to_string(i + 1) + " ended with "
                                       + std::to_string(exits[i]));
    std::cout << "\nfaults:";
    for (const auto& [kind, count] : faultCounts_)
        std::cout << " " << kind << " x" << count;
    // The rate divides the stored sales by the selling time alone, without the resend or the
    // audit.
    std::cout << "\n"
              << options_.Tills << " tills on " << options_.Ports.size() << " server(s), "
              << figures.Stored << " sales stored in " << std::fixed << std::setprecision(1)
              << sellingSeconds << " s: " << std::setprecision(1) << figures.Stored / sellingSeconds
              << " sales per second\n";
    figures.Print(std::cout);
    std::cout << (figures.Clean() ? "soak: clean\n" : "soak: FAULTS FOUND\n");
    // 0 when the audit is clean, 1 otherwise; exit code 2 comes only from the start-up failures
    // above.
    return figures.Clean() ? 0 : 1;
}

} // namespace
} // namespace vesk::soak

// Wrong usage prints the usage text and exits with 2.
int main(int argc, char** argv) {
    vesk::soak::TOptions options;
    if (!vesk::soak::ParseOptions(argc, argv, options)) {
        std::cerr << "usage: vesk_soak --veskctl BIN --work DIR --ports P[,P...] --user U "
                     "--password-file F --database NAME [--tills N] [--sales N] [--faults "
                     "kill,db-restart,db-crash,broker-restart,furs-down,furs-slow,furs-error,"
                     "furs-close,node-kill] [--fault-every MS] [--hold MS] [--timeout MS] "
                     "[--command KIND=SHELL]... [--no-fiscal]\n";
        return 2;
    }
    return vesk::soak::TSoakRun(std::move(options)).Run();
}
