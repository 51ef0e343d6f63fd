/*
 * Turns a configured external tool into a launch description. A web address is encoded into a URL
 * with the user's values escaped. Anything else becomes a file path that is either opened as a
 * document or run as a program with shell-like split arguments. Substitute fills %user% and, for
 * administrators only, %admin% and %group%.
 */
#include "sale/TExternalTool.h"

#include <unistd.h>

#include <cctype>
#include <system_error>

namespace vesk {
namespace {

// Only `text` is lowered, so `prefix` must already be in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    }
    return true;
}

bool IsHexDigit(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

std::string Hex(unsigned char byte) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // Gives the upper-case escape of one byte: 0x2F gives "%2F".
    return {'%', kDigits[byte >> 4], kDigits[byte & 0x0F]};
}

void ReplaceAll(std::string& text, std::string_view token, const std::string& value) {
    // The search resumes after the inserted value, so a value that contains the token is not
    // replaced again and the loop ends.
    for (auto at = text.find(token); at != std::string::npos;
         at = text.find(token, at + value.size()))
        text.replace(at, token.size(), value);
}

} // namespace

bool TExternalTool::IsWebAddress(std::string_view target) {
    return StartsWithNoCase(target, "http://") || StartsWithNoCase(target, "https://");
}

std::vector<std::string> TExternalTool::SplitArguments(std::string_view line) {
    std::vector<std::string> arguments;
    std::string current;
    bool inWord = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (inWord)
                arguments.push_back(std::move(current));
            current.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == '\'') {
            const auto end = line.find('\'', i + 1);
            const auto stop = end == std::string_view::npos ? line.size() : end;
            current.append(line.substr(i + 1, stop - i - 1));
            i = stop;
        } else if (c == '"') {
            for (++i; i < line.size() && line[i] != '"'; ++i) {
                if (line[i] == '\\' && i + 1 < line.size()
                    && (line[i + 1] == '"' || line[i + 1] == '\\'))
                    ++i;
                current += line[i];
            }
        } else if (c == '\\' && i + 1 < line.size()) {
            current += line[++i];
        } else {
            // Also reached by a backslash at the very end, which is kept as is.
            current += c;
        }
    }
    if (inWord)
        arguments.push_back(std::move(current));
    return arguments;
}

std::string TExternalTool::Substitute(std::string_view text, const TToolUser& user,
                                      std::string (*encode)(std::string_view)) {
    const auto value = [encode](std::string_view plain) {
        return encode ? encode(plain) : std::string(plain);
    };
    std::string result(text);
    ReplaceAll(result, "%user%", value(user.Login));
    // Non-administrators keep %admin% and %group% in the text unchanged.
    if (user.IsAdministrator) {
        ReplaceAll(result, "%admin%", value("/admin"));
        ReplaceAll(result, "%group%", value("admin"));
    }
    return result;
}

std::string TExternalTool::PercentEncode(std::string_view value) {
    std::string encoded;
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        // isalnum is limited to ASCII because a locale may class high bytes as letters; every byte
        // of 0x80 or above is escaped.
        if (std::isalnum(byte) != 0 && byte < 0x80)
            encoded += c;
        else if (c == '-' || c == '.' || c == '_' || c == '~')
            encoded += c;
        else
            encoded += Hex(byte);
    }
    return encoded;
}

std::string TExternalTool::EncodeUrlText(std::string_view text) {
    static constexpr std::string_view kAllowed = "-._~!$&'()*+,;=:@/?#[]";
    std::string encoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        // An existing escape, a % with two hex digits, is kept so that encoded text is not encoded
        // twice; a lone % becomes %25. The apostrophe is escaped even though kAllowed lists it.
        if (c == '%' && i + 2 < text.size() && IsHexDigit(text[i + 1]) && IsHexDigit(text[i + 2]))
            encoded += c;
        else if ((std::isalnum(byte) != 0 && byte < 0x80)
                 || (c != '\'' && kAllowed.find(c) != std::string_view::npos))
            encoded += c;
        else
            encoded += Hex(byte);
    }
    return encoded;
}

TToolLaunch TExternalTool::Prepare(const TToolDefinition& tool, const TToolUser& user,
                                   const std::filesystem::path& toolsFolder) {
    TToolLaunch launch;
    launch.Hidden = tool.Hidden;
    if (IsWebAddress(tool.Execute)) {
        launch.Kind = TToolKind::WebAddress;
        // The operator's own text is made a valid address; what is put in is encoded whole,
        // so a name cannot add parameters or leave the query.
        std::string params = Substitute(tool.Params, user, &PercentEncode);
        // Tokens kept for a user who is no administrator are text: "%ad" must not pass for
        // an escape.
        for (const char* token : {"%admin%", "%group%"})
            ReplaceAll(params, token, PercentEncode(token));
        const std::string query = EncodeUrlText(params);
        // The "?" and the query are added only when the parameters are not empty.
        launch.Target = EncodeUrlText(tool.Execute) + (query.empty() ? "" : "?" + query);
        return launch;
    }
    std::filesystem::path target(tool.Execute);
    std::error_code error;
    // A bare name is first looked for in the tools folder; the error_code overloads keep a missing
    // or unreadable path from throwing.
    if (!tool.Execute.empty() && !target.has_parent_path()) {
        const auto inTools = toolsFolder / target;
        if (!toolsFolder.empty() && std::filesystem::is_regular_file(inTools, error))
            target = inTools;
    }
    launch.Target = target.string();
    // A file that the user may not run is a document for the desktop to open; a bare name
    // found nowhere is left to the program search path.
    const bool isFile = std::filesystem::is_regular_file(target, error);
    // access() tests this process's execute permission. isFile guards the test, so a name not
    // found as a file never becomes a document.
    if (isFile && ::access(launch.Target.c_str(), X_OK) != 0) {
        launch.Kind = TToolKind::Document;
        return launch;
    }
    launch.Kind = TToolKind::Program;
    // Arguments are split before substitution, so a login containing spaces stays one argument;
    // they are not encoded.
    for (const auto& argument : SplitArguments(tool.Params))
        launch.Arguments.push_back(Substitute(argument, user));
    return launch;
}

} // namespace vesk
