#pragma once

#include "printing/IPrintDialogs.h"

class QWidget;

namespace vesk {

/// The operator's side of printing on the till: error boxes, the chooser "Izberi
/// dokument", Ctrl read from the keyboard, and a plain text editor on the template file
/// that only saves what still reads as a template.
class TQtPrintDialogs final : public IPrintDialogs {
public:
    /// `parent` is not owned and may be null.
    explicit TQtPrintDialogs(QWidget* parent = nullptr)
        : parent_(parent) {}

    void ShowError(const std::string& title, const std::string& headline,
                   const std::string& text) override;
    std::optional<std::size_t>
    ChooseTemplate(const std::vector<TReportTemplate>& templates) override;
    bool DesignKeyHeld() override;
    bool EditTemplate(const std::filesystem::path& file) override;

private:
    QWidget* parent_;
};

} // namespace vesk
