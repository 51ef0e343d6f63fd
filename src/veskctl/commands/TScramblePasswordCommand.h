#pragma once

#include "veskctl/TAdminCommand.h"

namespace vesk::admin {

/// veskctl scramble-password [--key-file FILE] [--unscramble]: reads a password (or its
/// scrambled form) on standard input and prints the scrambled (or plain) form, so an
/// administrator can fill "Pass" of an INI file without the password reaching a file.
class TScramblePasswordCommand final : public TAdminCommand {
public:
    [[nodiscard]] std::string Name() const override { return "scramble-password"; }
    [[nodiscard]] std::string Usage() const override {
        return "scramble-password [--key-file FILE] [--unscramble]  (password on stdin)";
    }
    [[nodiscard]] std::string Summary() const override {
        return "Prints the scrambled form of the password read on standard input (--unscramble: "
               "the reverse), under the key in FILE (default: $VESK_SCRAMBLE_KEY_FILE or "
               "~/.config/veskpos/scramble.key).";
    }
    [[nodiscard]] std::set<std::string> ValueOptions() const override { return {"key-file"}; }
    [[nodiscard]] std::set<std::string> FlagOptions() const override { return {"unscramble"}; }
    [[nodiscard]] int Run(const TAdminArgs& args, const TAdminContext& context) override;
};

} // namespace vesk::admin
