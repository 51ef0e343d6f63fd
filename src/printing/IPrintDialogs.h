#pragma once

#include "printing/TReportTemplate.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vesk {

/// What printing asks of the operator. The till plugs its dialogs in; tools that print
/// without a screen leave it out and printing then never waits for anyone.
class IPrintDialogs {
public:
    virtual ~IPrintDialogs() = default;
    /// An error dialog: title, headline and text.
    virtual void ShowError(const std::string& title, const std::string& headline,
                           const std::string& text) = 0;
    /// The chooser "Izberi dokument": the index of the confirmed entry, nullopt on cancel.
    virtual std::optional<std::size_t>
    ChooseTemplate(const std::vector<TReportTemplate>& templates) = 0;
    /// Whether the operator holds Ctrl (opens the template in the editor instead).
    virtual bool DesignKeyHeld() = 0;
    /// Opens the template file in a text editor and returns when it closes; true when the
    /// file was changed.
    virtual bool EditTemplate(const std::filesystem::path& file) = 0;
};

} // namespace vesk
