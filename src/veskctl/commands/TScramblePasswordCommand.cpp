/*
 * Scrambles, or with --unscramble restores, a password read whole from standard input. The key
 * comes from --key-file or the key's default file, and the result is printed on Out. Exit 2 means
 * a positional argument was given, 1 means the key could not be read or the conversion failed.
 */
#include "veskctl/commands/TScramblePasswordCommand.h"

#include "config/PasswordScrambling.h"
#include "config/TScrambleKey.h"

#include <istream>
#include <iterator>
#include <ostream>

namespace vesk::admin {

int TScramblePasswordCommand::Run(const TAdminArgs& args, const TAdminContext& context) {
    if (!args.Positional().empty()) {
        *context.Err << "veskctl scramble-password: the password is read on standard input, "
                        "not given as an argument\n";
        return 2;
    }
    const auto keyFile = args.Option("key-file");
    std::string error;
    const auto key = TScrambleKey::FromFile(
        keyFile ? std::filesystem::path(*keyFile) : TScrambleKey::DefaultFile(), error);
    if (!key) {
        *context.Err << "veskctl scramble-password: " << error << "\n";
        return 1;
    }

    // All of standard input is read. Only one trailing "\n" and then one "\r" are stripped, so
    // "pw\r\n" becomes "pw" while inner line breaks stay part of the input.
    std::string input{std::istreambuf_iterator<char>(*context.In),
                      std::istreambuf_iterator<char>()};
    // One line ending from `echo` or a here-string is not part of the password.
    if (input.ends_with('\n'))
        input.pop_back();
    if (input.ends_with('\r'))
        input.pop_back();

    const bool unscramble = args.Flag("unscramble");
    const auto result =
        unscramble ? UnscramblePassword(input, *key) : ScramblePassword(input, *key);
    if (!result) {
        *context.Err << "veskctl scramble-password: "
                     << (unscramble ? "the input is not a scrambled password"
                                    : "the password cannot be scrambled (OpenSSL legacy provider "
                                      "missing?)")
                     << "\n";
        return 1;
    }
    *context.Out << *result << "\n";
    return 0;
}

} // namespace vesk::admin
