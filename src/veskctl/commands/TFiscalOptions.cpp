/*
 * Builds fiscal settings in layers, each overriding the one before. The ini file named in the
 * context comes first, then a --tax-settings properties file, then the individual command-line
 * options. The certificate, passphrase and CA options are required, and the tax mode is always set
 * to normal at the end. Names lists the value options this reads, for commands to add to their
 * own.
 */
#include "veskctl/commands/TFiscalOptions.h"

#include "config/RegistrySettings.h"
#include "config/TTaxSettingsBlock.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vesk::admin {
namespace {

// A missing or empty file gives false. A trailing carriage return is dropped so Windows files give
// the same passphrase.
bool ReadFirstLine(const std::string& path, std::string& line) {
    std::ifstream in(path);
    if (!in || !std::getline(in, line))
        return false;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

// Reads the file in binary so the text reaches SetProperties byte for byte.
bool ReadAll(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream content;
    content << in.rdbuf();
    text = content.str();
    return true;
}

} // namespace

bool TFiscalOptions::BuildSettings(const TAdminArgs& args, const TAdminContext& context,
                                   TTaxPosSettings& settings, std::string& error) {
    // The ini reader is given the current settings block, and its result is assigned back. Without
    // an ini file the caller's settings are left as they were.
    if (!context.IniFile.empty())
        settings.Assign(ReadTaxSettingsFromIni(context.IniFile, settings.ToBlock()));
    // Properties from the file override the ini values; a file that cannot be opened stops the
    // build with an error.
    if (const auto file = args.Option("tax-settings")) {
        std::string text;
        if (!ReadAll(*file, text)) {
            error = "cannot read the tax settings file";
            return false;
        }
        settings.SetProperties(text);
    }
    const auto certFile = args.Option("cert-file");
    const auto passphraseFile = args.Option("passphrase-file");
    const auto caFile = args.Option("ca-file");
    if (!certFile || !passphraseFile || !caFile) {
        error = "--cert-file, --passphrase-file and --ca-file are required";
        return false;
    }
    // The passphrase comes from a file so it never shows in the process list or history.
    std::string passphrase;
    if (!ReadFirstLine(*passphraseFile, passphrase)) {
        error = "cannot read the passphrase file";
        return false;
    }
    const std::filesystem::path certificate(*certFile);
    settings.CertFolder = certificate.parent_path().string();
    settings.CertFile = certificate.filename().string();
    settings.CertPassphrase = passphrase;
    settings.CaFile = *caFile;
    // --test can only switch the test service on; a UseTest already set by the ini or properties
    // stays on without it.
    if (args.Flag("test"))
        settings.UseTest = true;
    // The URL goes to whichever service is in effect after --test. For example, an ini with
    // UseTest set and no --test still sends --url to TestUrl.
    if (const auto url = args.Option("url"))
        (settings.UseTest ? settings.TestUrl : settings.ProductionUrl) = *url;
    if (const auto premises = args.Option("premises"))
        settings.OznakaProstora = *premises;
    if (const auto device = args.Option("device"))
        settings.OznakaNaprave = *device;
    // Only the three words uniq, only and internal are accepted; any other value, including an
    // empty one, is an error.
    if (const auto numbering = args.Option("numbering")) {
        if (*numbering == "uniq")
            settings.NumberingMode = TNumberingMode::nmUniqId;
        else if (*numbering == "only")
            settings.NumberingMode = TNumberingMode::nmOnlyId;
        else if (*numbering == "internal")
            settings.NumberingMode = TNumberingMode::nmInternal;
        else {
            error = "--numbering is uniq, only or internal";
            return false;
        }
    }
    // Same rule as fiscal echo: 1 to 600000 whole milliseconds. Without the option, the timeout
    // from the earlier layers is kept.
    if (const auto text = args.Option("timeout")) {
        try {
            std::size_t used = 0;
            const unsigned long value = std::stoul(*text, &used);
            if (used != text->size() || value == 0 || value > 600000)
                throw std::out_of_range("timeout");
            settings.TimeOut = static_cast<unsigned>(value);
        } catch (const std::exception&) {
            error = "--timeout is milliseconds, 1 to 600000";
            return false;
        }
    }
    // Without the invoice-book dialog a book number could only be guessed; a document that
    // carries its book numbers still goes the book way.
    settings.TaxMode = TTaxMode::tmNormal;
    return true;
}

// --test is a flag, not a value option, so it is not listed here.
std::set<std::string> TFiscalOptions::Names() {
    return {"url",          "cert-file", "passphrase-file", "ca-file",  "timeout",
            "tax-settings", "premises",  "device",          "numbering"};
}

} // namespace vesk::admin
