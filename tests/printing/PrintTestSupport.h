#pragma once

// Helpers of the printing tests: reading a PDF back as text and decoding the QR codes on
// its pages with the same command-line tools a person would use to check a printout.

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vesk::test {

/// Standard output of a shell command (arguments are the test's own paths).
inline std::string CommandOutput(const std::string& command) {
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return output;
    }
    std::array<char, 4096> buffer{};
    std::size_t got = 0;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        output.append(buffer.data(), got);
    }
    ::pclose(pipe);
    return output;
}

/// The PDF's text. The font draws "ff", "fi", "fl", "ffi" and "ffl" as one ligature glyph,
/// which comes back as its own character; it is spelled out again, or an EOR or code with
/// "ff" in it would not be found.
inline std::string PdfText(const std::filesystem::path& pdf) {
    std::string text = CommandOutput("pdftotext -layout '" + pdf.string() + "' -");
    static const std::array<std::pair<std::string_view, std::string_view>, 5> ligatures{{
        {"\xEF\xAC\x80", "ff"},
        {"\xEF\xAC\x81", "fi"},
        {"\xEF\xAC\x82", "fl"},
        {"\xEF\xAC\x83", "ffi"},
        {"\xEF\xAC\x84", "ffl"},
    }};
    for (const auto& [glyph, letters] : ligatures) {
        for (auto at = text.find(glyph); at != std::string::npos;
             at = text.find(glyph, at + letters.size())) {
            text.replace(at, glyph.size(), letters);
        }
    }
    return text;
}

/// The QR code data of the PDF's first page, as its bytes (no character set conversion).
/// The printouts under test carry one code a page; an empty list means none was found.
inline std::vector<std::string> PdfQrCodes(const std::filesystem::path& pdf) {
    const std::filesystem::path image = pdf.parent_path() / (pdf.stem().string() + "-page");
    (void)CommandOutput("pdftoppm -r 300 -png -singlefile '" + pdf.string() + "' '" + image.string()
                        + "'");
    // -Sbinary: the payment code's ISO-8859-2 bytes come out unconverted.
    const std::string output =
        CommandOutput("zbarimg --raw -q -Sbinary '" + image.string() + ".png'");
    std::vector<std::string> codes;
    if (!output.empty()) {
        codes.push_back(output);
    }
    return codes;
}

/// Text without blanks and line breaks, to find a number that a layout may split.
inline std::string Squeezed(const std::string& text) {
    std::string result;
    for (const char c : text) {
        if (c != ' ' && c != '\n' && c != '\r' && c != '\f') {
            result.push_back(c);
        }
    }
    return result;
}

} // namespace vesk::test
