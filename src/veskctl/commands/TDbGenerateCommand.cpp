/*
 * Implements db generate, which adds a benchmark data set to an existing database. It first checks
 * the database name and the two counts, then resolves the server options. It then runs the
 * database's "generate" scripts through TSchemaLoader and, only if they succeed, calls
 * GenerateBenchmarkData with both counts. Bad arguments and an unresolved server return 2 before
 * any SQL runs. A loader failure returns 1 with the loader's last error, and success prints the
 * counts and the elapsed seconds.
 */
#include "veskctl/commands/TDbGenerateCommand.h"

#include "data/TSchemaLoader.h"
#include "veskctl/commands/TServerOptions.h"

#include <chrono>
#include <cstdlib>
#include <optional>
#include <ostream>

namespace vesk::admin {
namespace {

// The generator draws numbers from a sequence table of 100 million rows.
constexpr long kMaxCount = 100000000;

/// A count option: a whole number from 0 to kMaxCount, `fallback` when absent.
std::optional<long> CountOption(const TAdminArgs& args, const std::string& name, long fallback) {
    const auto text = args.Option(name);
    if (!text)
        return fallback;
    // Only digits pass, so signs, spaces and exponents are rejected, and an empty value
    // ("--products=") gives nullopt rather than the fallback. Nine digits at most keeps strtol
    // well inside a 32-bit long: "1234567890" (ten digits) is refused here and never parsed.
    if (text->empty() || text->find_first_not_of("0123456789") != std::string::npos
        || text->size() > 9)
        return std::nullopt;
    const long value = std::strtol(text->c_str(), nullptr, 10);
    // The digit test still lets through values up to 999999999, so the range is checked on its
    // own: "100000001" passes the digit test but fails here.
    if (value > kMaxCount)
        return std::nullopt;
    return value;
}

} // namespace

// The shared server option names plus the four this command reads, so the connection options and
// its own options are accepted together.
std::set<std::string> TDbGenerateCommand::ValueOptions() const {
    auto names = TServerOptions::Names();
    names.insert({"database", "products", "documents", "schema-dir"});
    return names;
}

int TDbGenerateCommand::Run(const TAdminArgs& args, const TAdminContext& context) {
    const auto database = args.Option("database");
    if (!database || database->empty()) {
        *context.Err << "veskctl db generate: --database NAME is required\n";
        return 2;
    }
    if (!TSchemaLoader::IsValidDatabaseName(*database)) {
        *context.Err << "veskctl db generate: a database name has only letters, digits and '_'\n";
        return 2;
    }
    // An absent option takes the header's default, while a present but invalid one is nullopt;
    // either count failing gives the same message and exit code 2.
    const auto products = CountOption(args, "products", kDefaultProducts);
    const auto documents = CountOption(args, "documents", kDefaultDocuments);
    if (!products || !documents) {
        *context.Err
            << "veskctl db generate: --products and --documents take a whole number from 0 to "
            << kMaxCount << "\n";
        return 2;
    }
    std::string error;
    // On failure Resolve leaves its reason in error, which is printed with the command prefix.
    auto server = TServerOptions::Resolve(args, context, error);
    if (!server) {
        *context.Err << "veskctl db generate: " << error << "\n";
        return 2;
    }
    const auto folder =
        args.Option("schema-dir").value_or(TSchemaLoader::DefaultDbFolder().string());
    TSchemaLoader loader(*server, folder);
    // The clock starts after every check and the server resolution, so the reported time covers
    // the generate scripts and the procedure call only.
    const auto started = std::chrono::steady_clock::now();
    // Both counts are validated numbers, so the call text carries no outside input.
    if (!loader.RunScripts(*database, "generate")
        || !loader.Execute(*database, "CALL GenerateBenchmarkData(" + std::to_string(*products)
                                          + ", " + std::to_string(*documents) + ")")) {
        *context.Err << "veskctl db generate: " << loader.LastError() << "\n";
        return 1;
    }
    // Whole milliseconds divided by 1000.0 give seconds with three decimals, e.g. 12345 ms prints
    // as 12.345 s.
    const auto seconds = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - started)
                             .count()
                         / 1000.0;
    *context.Out << "database " << *database << ": added " << *products << " products and "
                 << *documents << " documents in " << seconds << " s\n";
    return 0;
}

} // namespace vesk::admin
