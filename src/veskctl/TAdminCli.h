#pragma once

#include "veskctl/TAdminCommand.h"

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace vesk::admin {

/// The veskctl front: global options (--ini, --help, --version) and dispatch of the
/// command named by the leading words.
class TAdminCli {
public:
    TAdminCli();
    ~TAdminCli();

    /// Runs veskctl with `words` (argv without the program name); returns the exit code.
    [[nodiscard]] int Run(const std::vector<std::string>& words, std::istream& in,
                          std::ostream& out, std::ostream& err);

private:
    void PrintHelp(std::ostream& out) const;
    [[nodiscard]] TAdminCommand* FindCommand(const std::vector<std::string>& words,
                                             std::size_t& nameLength) const;

    std::vector<std::unique_ptr<TAdminCommand>> commands_;
};

} // namespace vesk::admin
