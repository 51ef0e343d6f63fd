#pragma once

// A profile file as Windows keeps them: "[Section]" headers and "Key=Value" lines, section and
// key names compared without regard to case. Lines the file holds besides the keys we touch
// (comments, other sections, keys of other programs) are written back unchanged.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

class TIniFile {
public:
    /// Reads `file`. A missing or unreadable file reads as empty, so every read gives its
    /// default. A file that is not UTF-8 is taken as Windows-1250 (a file from a Windows
    /// workstation) and is written back as UTF-8.
    explicit TIniFile(std::filesystem::path file);

    [[nodiscard]] const std::filesystem::path& FileName() const { return file_; }

    [[nodiscard]] std::string ReadString(std::string_view section, std::string_view key,
                                         std::string_view defaultValue) const;
    /// Decimal (or "$"/"0x" hexadecimal) text; anything else, or a value out of range, gives
    /// `defaultValue`.
    [[nodiscard]] int ReadInteger(std::string_view section, std::string_view key,
                                  int defaultValue) const;
    /// True for any integer other than 0; a missing or non-numeric value gives `defaultValue`.
    [[nodiscard]] bool ReadBool(std::string_view section, std::string_view key,
                                bool defaultValue) const;
    [[nodiscard]] bool SectionExists(std::string_view section) const;
    /// Section names in file order (a name the file repeats, once per header).
    [[nodiscard]] std::vector<std::string> ReadSections() const;
    [[nodiscard]] bool ValueExists(std::string_view section, std::string_view key) const;
    /// Key names of `section` in file order.
    [[nodiscard]] std::vector<std::string> ReadSection(std::string_view section) const;

    /// Changes are kept in memory until UpdateFile. Line breaks in a value would start a new
    /// key, so they are written as spaces.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int value);
    /// Written as "1" or "0".
    void WriteBool(std::string_view section, std::string_view key, bool value);
    void DeleteKey(std::string_view section, std::string_view key);
    void EraseSection(std::string_view section);

    /// Writes the file through a temporary file in the same folder and a rename, so a reader
    /// never sees half a file. The file gets mode 0600: it may hold the scrambled database
    /// password. False (with LastError) when the folder cannot be written.
    [[nodiscard]] bool UpdateFile();
    [[nodiscard]] const std::string& LastError() const { return lastError_; }

private:
    struct TLine {
        std::string Text;
        std::string Key; ///< empty for comments, blank and unparsed lines
        std::string Value;
    };
    struct TSection {
        std::string Name;
        bool HasHeader = true; ///< false only for the lines before the first header
        std::vector<TLine> Lines;
    };

    void Parse(const std::string& content);
    [[nodiscard]] const TSection* FindSection(std::string_view section) const;
    [[nodiscard]] TSection* FindSection(std::string_view section);
    [[nodiscard]] const TLine* FindKey(std::string_view section, std::string_view key) const;

    std::filesystem::path file_;
    std::vector<TSection> sections_;
    std::string lineEnd_ = "\n";
    std::string lastError_;
};

} // namespace vesk
