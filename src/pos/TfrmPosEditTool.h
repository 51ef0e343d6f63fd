#pragma once

// The tool editor "Urejanje orodja": description, target (with a file picker), parameters,
// "Skrij" and the copy into the resources folder.

#include "pos/TfrmPosTemplate.h"
#ifndef Q_MOC_RUN
#include "sale/TToolDefinition.h"
#endif

#include <filesystem>
#include <functional>

class QLineEdit;

namespace vesk {

class TTouchTile;

class TfrmPosEditTool : public TfrmPosTemplate {
    Q_OBJECT
public:
    TfrmPosEditTool(QWidget* owner, const TToolDefinition& tool,
                    std::filesystem::path resourcesFolder, std::filesystem::path documentsFolder);

    /// The tool as edited (after OK: the copy's path when it was copied).
    [[nodiscard]] TToolDefinition Tool() const;

    [[nodiscard]] QLineEdit* DescriptionField() const { return description_; }
    [[nodiscard]] QLineEdit* TargetField() const { return target_; }
    [[nodiscard]] QLineEdit* ParamsField() const { return params_; }
    [[nodiscard]] TTouchTile* HiddenTile() const { return hidden_; }
    [[nodiscard]] TTouchTile* CopyTile() const { return copy_; }

    /// Picks the target file; replaced in tests. Default: the file dialog.
    std::function<QString(const QString& folder)> PickFile;

    void done(int result) override;

private:
    static void ShowState(TTouchTile* tile);

    std::filesystem::path resources_;
    std::filesystem::path documents_;
    QLineEdit* description_;
    QLineEdit* target_;
    QLineEdit* params_;
    TTouchTile* hidden_;
    TTouchTile* copy_;
};

} // namespace vesk
