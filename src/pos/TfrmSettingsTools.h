#pragma once

// The tools editor "Urejanje zunanjih programov": the tools by description; a tap edits
// one, "Shrani" writes "Tools.ini", "Opusti" writes nothing.

#include "pos/TfrmPosTemplate.h"
#ifndef Q_MOC_RUN
#include "sale/TToolDefinition.h"
#endif

#include <filesystem>
#include <functional>
#include <vector>

class QListWidget;

namespace vesk {

class TfrmSettingsTools : public TfrmPosTemplate {
    Q_OBJECT
public:
    TfrmSettingsTools(QWidget* owner, std::filesystem::path iniFile,
                      std::filesystem::path resourcesFolder, std::filesystem::path documentsFolder);

    /// Opens the tool editor on row `row` and takes its values on OK.
    void EditRow(int row);
    /// Writes the tools and closes with OK.
    void Save();

    [[nodiscard]] const std::vector<TToolDefinition>& Tools() const { return tools_; }
    [[nodiscard]] QListWidget* List() const { return list_; }

    /// Runs the tool editor modally; replaced in tests. Default: exec().
    std::function<int(QDialog&)> RunDialog;

private:
    void FillList();

    std::filesystem::path iniFile_;
    std::filesystem::path resources_;
    std::filesystem::path documents_;
    std::vector<TToolDefinition> tools_;
    QListWidget* list_;
};

} // namespace vesk
