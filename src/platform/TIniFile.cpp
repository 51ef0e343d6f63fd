/*
 * Keeps an INI file in memory as a list of sections holding the raw text of each line, so
 * comments, blank lines and layout survive a write-back. The constructor reads the file, strips
 * any byte-order marks and converts Windows-1250 content to UTF-8, then Parse splits it into
 * sections and key lines. Reads and writes find sections and keys through FindSection and FindKey,
 * which take the first match ignoring ASCII case. Writes change only the in-memory model until
 * UpdateFile turns it back into text and replaces the file through a temporary file and a rename.
 * lastError_ holds why the last UpdateFile failed.
 */
#include "platform/TIniFile.h"

#include "platform/AsciiText.h"
#include "platform/Cp1250.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

namespace vesk {
namespace {

// Trims blanks and tabs only; line breaks are already removed by Parse.
std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// A line break inside a value would turn into extra lines on the next write, so "a\nb" is stored
// as "a b".
std::string OneLine(std::string_view text) {
    std::string line(text);
    for (auto& c : line) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    return line;
}

// Accepts decimal or hexadecimal with a "$" or "0x" prefix after an optional sign: " 42 " gives 42
// and "-$10" gives -16. "0x" alone has no digits after the prefix test and fails. "--5" fails at
// the magnitude check, and "3000000000" fails the int range check.
bool ParseInteger(std::string_view text, int& value) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (!text.empty() && text[0] == '$') {
        base = 16;
        text.remove_prefix(1);
    } else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty())
        return false;
    long long magnitude = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    if (error != std::errc() || end != text.data() + text.size() || magnitude < 0)
        return false;
    const long long result = negative ? -magnitude : magnitude;
    if (result < INT32_MIN || result > INT32_MAX)
        return false;
    value = static_cast<int>(result);
    return true;
}

} // namespace

TIniFile::TIniFile(std::filesystem::path file)
    : file_(std::move(file)) {
    // A missing or unreadable file leaves the content empty, which gives just the headerless
    // section.
    std::ifstream in(file_, std::ios::binary);
    std::string content;
    if (in) {
        std::ostringstream buffer;
        buffer << in.rdbuf();
        content = buffer.str();
    }
    // The file is written back as UTF-8 without a byte-order mark, so what follows the marks
    // (an editor may have put in more than one) is read the same with or without them:
    // bytes that are no UTF-8 are Windows-1250 either way, or the next reading would give
    // other values than this one.
    while (content.starts_with("\xEF\xBB\xBF"))
        content.erase(0, 3);
    if (!IsValidUtf8(content))
        content = Cp1250ToUtf8(content);
    Parse(content);
}

void TIniFile::Parse(const std::string& content) {
    // The headerless first section holds the lines before the first "[" header. HasHeader is
    // false, so no name lookup ever finds it.
    sections_.push_back({"", false, {}});
    // A single CRLF anywhere in the file makes UpdateFile end every line with CRLF.
    if (content.find("\r\n") != std::string::npos)
        lineEnd_ = "\r\n";
    std::size_t start = 0;
    while (start < content.size()) {
        auto end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        // The untrimmed text is kept so that lines which are never written keep their exact form.
        std::string text = content.substr(start, end - start);
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        start = end + 1;

        const auto trimmed = Trim(text);
        // A header line is not stored as a line; UpdateFile rebuilds it from the name. "[Main"
        // without "]" names "Main", and any text after "]" is dropped.
        if (trimmed.starts_with('[')) {
            const auto close = trimmed.find(']');
            const auto name =
                close == std::string_view::npos ? trimmed.substr(1) : trimmed.substr(1, close - 1);
            sections_.push_back({std::string(Trim(name)), true, {}});
            continue;
        }
        TLine line{text, {}, {}};
        const auto equals = trimmed.find('=');
        // Comments, lines without "=" and lines with an empty key are kept as text with an empty
        // Key. "a = b=c" gives Key "a" and Value "b=c".
        if (!trimmed.starts_with(';') && equals != std::string_view::npos
            && !Trim(trimmed.substr(0, equals)).empty()) {
            line.Key = std::string(Trim(trimmed.substr(0, equals)));
            line.Value = std::string(Trim(trimmed.substr(equals + 1)));
        }
        sections_.back().Lines.push_back(std::move(line));
    }
}

// With duplicate sections only the first is ever read or written to, while EraseSection removes
// all of them.
const TIniFile::TSection* TIniFile::FindSection(std::string_view section) const {
    for (const auto& candidate : sections_) {
        if (candidate.HasHeader && SameNameIgnoringCase(candidate.Name, section))
            return &candidate;
    }
    return nullptr;
}

TIniFile::TSection* TIniFile::FindSection(std::string_view section) {
    // Reuses the const search; the const_cast is sound because `this` is not const here.
    return const_cast<TSection*>(std::as_const(*this).FindSection(section));
}

// Only the first matching key of the first matching section counts.
const TIniFile::TLine* TIniFile::FindKey(std::string_view section, std::string_view key) const {
    const auto* found = FindSection(section);
    if (!found)
        return nullptr;
    for (const auto& line : found->Lines) {
        if (!line.Key.empty() && SameNameIgnoringCase(line.Key, key))
            return &line;
    }
    return nullptr;
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 std::string_view defaultValue) const {
    const auto* line = FindKey(section, key);
    // A key that is present but empty gives "", not the default.
    return line ? line->Value : std::string(defaultValue);
}

int TIniFile::ReadInteger(std::string_view section, std::string_view key, int defaultValue) const {
    const auto* line = FindKey(section, key);
    int value = 0;
    // A missing key or a value that is not a number gives the default.
    return line && ParseInteger(line->Value, value) ? value : defaultValue;
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
    // Any non-zero number is true. A text such as "true" is not a number and gives the default.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool TIniFile::SectionExists(std::string_view section) const {
    return FindSection(section) != nullptr;
}

// The headerless section is left out, and duplicate sections are listed once for each occurrence.
std::vector<std::string> TIniFile::ReadSections() const {
    std::vector<std::string> names;
    for (const auto& section : sections_) {
        if (section.HasHeader)
            names.push_back(section.Name);
    }
    return names;
}

bool TIniFile::ValueExists(std::string_view section, std::string_view key) const {
    return FindKey(section, key) != nullptr;
}

std::vector<std::string> TIniFile::ReadSection(std::string_view section) const {
    std::vector<std::string> keys;
    if (const auto* found = FindSection(section)) {
        for (const auto& line : found->Lines) {
            if (!line.Key.empty())
                keys.push_back(line.Key);
        }
    }
    return keys;
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    // Names are trimmed and flattened to one line, so what is written can be found by the same
    // name on the next read.
    const auto sectionName = OneLine(Trim(section));
    const auto keyName = OneLine(Trim(key));
    const auto text = OneLine(value);
    auto* target = FindSection(sectionName);
    if (!target) {
        // A new section goes at the end, with a blank line before it unless the file is empty or
        // already ends in a blank line. A previous section with no lines at all also gets the
        // blank line.
        auto& previous = sections_.back().Lines;
        const bool fileIsEmpty = sections_.size() == 1 && previous.empty();
        if (!fileIsEmpty && (previous.empty() || !Trim(previous.back().Text).empty()))
            previous.push_back({"", {}, {}});
        sections_.push_back({sectionName, true, {}});
        target = &sections_.back();
    }
    for (auto& line : target->Lines) {
        if (!line.Key.empty() && SameNameIgnoringCase(line.Key, keyName)) {
            line.Value = text;
            // The line is rebuilt as "Key=value" in the key's stored case, so "Key = old" becomes
            // "Key=new".
            line.Text = line.Key + "=" + text;
            return;
        }
    }
    // A new key goes after the section's last non-blank line, keeping the blank line that
    // separates it from the next section.
    auto position = target->Lines.end();
    // Lines ["a=1", "", ""] put a new key at index 1, before the two blank lines.
    while (position != target->Lines.begin() && Trim(std::prev(position)->Text).empty())
        --position;
    target->Lines.insert(position, {keyName + "=" + text, keyName, text});
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
    WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

void TIniFile::DeleteKey(std::string_view section, std::string_view key) {
    auto* found = FindSection(section);
    if (!found)
        return;
    // Removes every line of the first matching section with that key, duplicates included.
    std::erase_if(found->Lines, [&](const TLine& line) {
        return !line.Key.empty() && SameNameIgnoringCase(line.Key, key);
    });
}

void TIniFile::EraseSection(std::string_view section) {
    // Removes every section of that name, with all of its lines.
    std::erase_if(sections_, [&](const TSection& candidate) {
        return candidate.HasHeader && SameNameIgnoringCase(candidate.Name, section);
    });
}

bool TIniFile::UpdateFile() {
    std::string content;
    for (const auto& section : sections_) {
        if (section.HasHeader)
            content += "[" + section.Name + "]" + lineEnd_;
        for (const auto& line : section.Lines)
            content += line.Text + lineEnd_;
    }

    // Write where a symbolic link points, so the link itself stays in place.
    std::error_code error;
    auto target = file_;
    // Writing through a link follows it to the real file; renaming onto the link itself would
    // replace the link with a plain file.
    if (std::filesystem::symlink_status(file_, error).type() == std::filesystem::file_type::symlink)
        target = std::filesystem::canonical(file_, error);
    // A file that does not exist yet is not an error; it is created by the rename.
    if (error && error != std::errc::no_such_file_or_directory) {
        lastError_ = "cannot resolve " + file_.string() + ": " + error.message();
        return false;
    }
    // The temporary file sits next to the target so that the rename stays on one file system and
    // replaces the old file in one step.
    auto pattern = target.string() + ".XXXXXX";
    const int fd = ::mkstemp(pattern.data()); // created with mode 0600
    if (fd < 0) {
        lastError_ = "cannot write " + target.string() + ": " + std::strerror(errno);
        return false;
    }
    const char* data = content.data();
    std::size_t left = content.size();
    // The mode is set explicitly so the new file is readable by its owner only.
    bool written = ::fchmod(fd, 0600) == 0;
    while (written && left > 0) {
        const auto count = ::write(fd, data, left);
        // An interrupted write is retried. A return of 0 counts as a failure, so the loop cannot
        // spin forever.
        if (count < 0 && errno == EINTR)
            continue;
        written = count > 0;
        if (written) {
            data += count;
            left -= static_cast<std::size_t>(count);
        }
    }
    // fsync puts the new contents on disk before the rename makes them the file.
    written = written && ::fsync(fd) == 0;
    // errno is saved because close may overwrite it.
    const int savedErrno = errno;
    written = (::close(fd) == 0) && written;
    // On any failure the temporary file is removed and the original file is left as it was.
    if (!written || ::rename(pattern.c_str(), target.c_str()) != 0) {
        lastError_ =
            "cannot write " + target.string() + ": " + std::strerror(written ? errno : savedErrno);
        ::unlink(pattern.c_str());
        return false;
    }
    // Cleared so that lastError_ describes only the most recent call.
    lastError_.clear();
    return true;
}

} // namespace vesk
