#pragma once

// What a tool tile starts, worked out before anything runs: the command line is split into
// arguments first and the operator's name is put inside an argument afterwards, so a name
// with blanks or quotes stays one argument and no shell ever reads it. A web address gets
// its parameters after "?", the inserted values percent-encoded.

#include "sale/TToolDefinition.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

/// Who runs the tool.
struct TToolUser {
    std::string Login;
    bool IsAdministrator = false;
};

/// How a tool is opened.
enum class TToolKind {
    Program,    ///< started directly with `Arguments`
    Document,   ///< a file that is no program: opened with the desktop's handler
    WebAddress, ///< `Target` is the full address, query included
};

struct TToolLaunch {
    TToolKind Kind = TToolKind::Program;
    std::string Target;
    std::vector<std::string> Arguments;
    bool Hidden = false;

    bool operator==(const TToolLaunch&) const = default;
};

class TExternalTool {
public:
    /// The launch of `tool` for `user`. A target without a folder that names a file in
    /// `toolsFolder` becomes that file; any other target is kept as written.
    [[nodiscard]] static TToolLaunch Prepare(const TToolDefinition& tool, const TToolUser& user,
                                             const std::filesystem::path& toolsFolder);

    /// Splits a command line into arguments the way a shell splits words, and nothing more:
    /// blanks separate, '...' and "..." group (a backslash escapes '"' and '\' inside
    /// double quotes, and any character outside quotes); no variables, globbing or
    /// redirection.
    [[nodiscard]] static std::vector<std::string> SplitArguments(std::string_view line);
    /// "%user%" := the login; for an administrator also "%admin%" := "/admin" and "%group%"
    /// := "admin" (others keep them as written). Every inserted value goes through `encode`.
    [[nodiscard]] static std::string Substitute(std::string_view text, const TToolUser& user,
                                                std::string (*encode)(std::string_view) = nullptr);
    /// Every byte but A-Z a-z 0-9 - . _ ~ as %XX: for values put into a web address.
    [[nodiscard]] static std::string PercentEncode(std::string_view value);
    /// The operator's own text of a web address: characters a URL may carry stay, a "%"
    /// that starts %XX stays, anything else (blanks, quotes, letters beyond ASCII) is
    /// encoded.
    [[nodiscard]] static std::string EncodeUrlText(std::string_view text);
    [[nodiscard]] static bool IsWebAddress(std::string_view target);
};

} // namespace vesk
