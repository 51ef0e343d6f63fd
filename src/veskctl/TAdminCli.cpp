/*
 * Runs one veskctl invocation in order: global options, then the command chosen by the longest
 * match of its name words, then that command's own arguments, then the command itself. Version,
 * help and a command's --help exit with 0, usage errors with 2, and a thrown exception with 1;
 * otherwise the command's own result is returned. While a command runs, the logger's echo for
 * level 4 writes to the error stream under the command's prefix.
 */
#include "veskctl/TAdminCli.h"

#include "log/TLogger.h"
#include "veskctl/commands/AllCommands.h"

#include <exception>
#include <iostream>
#include <sstream>

namespace vesk::admin {
namespace {

std::vector<std::string> SplitWords(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    // Any run of whitespace separates words, so no empty words come out.
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

} // namespace

TAdminCli::TAdminCli()
    : commands_(CreateAllCommands()) {}

TAdminCli::~TAdminCli() = default;

int TAdminCli::Run(const std::vector<std::string>& words, std::istream& in, std::ostream& out,
                   std::ostream& err) {
    TAdminContext context{{}, &in, &out, &err};
    std::size_t next = 0;
    // Only leading words starting with "--" are global options; the first other word begins the
    // command.
    for (; next < words.size() && words[next].rfind("--", 0) == 0; ++next) {
        const std::string& option = words[next];
        if (option == "--version") {
            out << "veskctl " << VESK_VERSION << "\n";
            return 0;
        }
        if (option == "--help") {
            PrintHelp(out);
            return 0;
        }
        // "--ini" without a following word falls through to the unknown-option error.
        if (option == "--ini" && next + 1 < words.size()) {
            context.IniFile = words[++next];
            continue;
        }
        err << "veskctl: unknown option " << option << "\n";
        return 2;
    }
    const std::vector<std::string> rest(words.begin() + static_cast<std::ptrdiff_t>(next),
                                        words.end());
    if (rest.empty()) {
        PrintHelp(err);
        return 2;
    }
    std::size_t nameLength = 0;
    // nameLength receives the number of words the command's name used, for example 2 for a
    // two-word name; those words are skipped before parsing.
    TAdminCommand* command = FindCommand(rest, nameLength);
    if (!command) {
        err << "veskctl: unknown command '" << rest.front() << "' (see veskctl --help)\n";
        return 2;
    }
    TAdminArgs args;
    const std::vector<std::string> commandWords(
        rest.begin() + static_cast<std::ptrdiff_t>(nameLength), rest.end());
    if (!args.Parse(commandWords, command->ValueOptions(), command->FlagOptions())) {
        err << "veskctl " << command->Name() << ": " << args.Error() << "\nusage: veskctl "
            << command->Usage() << "\n";
        return 2;
    }
    if (args.Flag("help")) {
        out << "usage: veskctl " << command->Usage() << "\n" << command->Summary() << "\n";
        return 0;
    }
    // Errors the data layer logs (the server's own words, a lost connection) go to the
    // error output as they happen, so a failure is never reported without its reason.
    const std::string prefix = "veskctl " + command->Name() + ": ";
    // The lambda holds references to err and prefix, so the echo must be removed before they go
    // out of scope. TEchoEnd's destructor does this on every way out, exceptions included.
    TLogger::Instance().SetEcho(
        4, [&err, &prefix](int, std::string_view text) { err << prefix << text << "\n"; });
    struct TEchoEnd {
        ~TEchoEnd() { TLogger::Instance().SetEcho(4, {}); }
    } echoEnd;
    // The last line of defence: a command that throws still ends with a clear message.
    try {
        return command->Run(args, context);
    } catch (const std::exception& error) {
        err << prefix << error.what() << "\n";
    } catch (...) {
        err << prefix << "unexpected failure\n";
    }
    return 1;
}

TAdminCommand* TAdminCli::FindCommand(const std::vector<std::string>& words,
                                      std::size_t& nameLength) const {
    TAdminCommand* best = nullptr;
    for (const auto& command : commands_) {
        const auto name = SplitWords(command->Name());
        // A name longer than the words cannot match, and one no longer than the best match so far
        // cannot improve on it. So a two-word name beats a one-word name that is its prefix, and
        // among equal lengths the first in commands_ wins.
        if (name.size() > words.size() || name.size() <= nameLength)
            continue;
        // Compares the name only with the leading words; the size check above keeps this inside
        // words.
        if (std::equal(name.begin(), name.end(), words.begin())) {
            best = command.get();
            nameLength = name.size();
        }
    }
    return best;
}

void TAdminCli::PrintHelp(std::ostream& out) const {
    out << "veskctl " << VESK_VERSION << " - administration of the VeskPOS till\n\n"
        << "usage: veskctl [--ini FILE] COMMAND [ARGS]\n"
        << "       veskctl --version | --help\n\n"
        << "  --ini FILE   the till's INI file (default: the till's own)\n\n"
        << "commands:\n";
    // Commands are listed in the order they have in commands_.
    for (const auto& command : commands_)
        out << "  " << command->Usage() << "\n      " << command->Summary() << "\n";
    out << "\n'veskctl COMMAND --help' shows one command.\n";
}

} // namespace vesk::admin
