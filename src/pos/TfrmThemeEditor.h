#pragma once

// The theme editor ("Videz"): tile colours, font sizes and the background of the running
// theme, written to "Default.postheme" on OK; other theme files can be loaded and saved.

#include "pos/TThemeManager.h"
#include "pos/TfrmPosTemplate.h"

#include <array>
#include <filesystem>
#include <functional>
#include <optional>

class QLineEdit;
class QTabWidget;

namespace vesk {

class TTouchTile;

/// The workstation's product-button size ("Iskalnik gumbi višina/širina"); 0 switches it off.
struct TCustomButtonSize {
    int Height = 0;
    int Width = 0;
};

class TfrmThemeEditor : public TfrmPosTemplate {
    Q_OBJECT
public:
    /// The sample tiles in theme order: the five ordinary roles, important, OK, cancel and
    /// disabled.
    static constexpr int kSampleCount = 9;

    /// `running` is the program's theme (not owned), changed only by OK. "Default.postheme"
    /// is written into `resourcesFolder`; pictures are looked for from `documentsFolder`.
    TfrmThemeEditor(QWidget* owner, TThemeManager& running,
                    const std::filesystem::path& resourcesFolder,
                    const std::filesystem::path& documentsFolder, TCustomButtonSize buttonSize);

    /// Picks a colour starting from the given one; nullopt when cancelled. Unset: the
    /// platform's colour dialog.
    std::function<std::optional<TColor>(TColor)> PickColor;
    /// Picks an existing file (`filter` like "*.postheme") from `folder`; empty when
    /// cancelled. Unset: the platform's file dialog.
    std::function<QString(const QString& folder, const QString& filter)> PickOpenFile;
    /// Picks a file name to write; empty when cancelled. Unset: the platform's file dialog.
    std::function<QString(const QString& folder, const QString& filter)> PickSaveFile;
    /// Called before the running theme changes (screens turn their tiles back into markers)
    /// and after it changed (screens repaint).
    std::function<void(const TThemeManager&)> BeforeThemeChange;
    std::function<void(const TThemeManager&)> AfterThemeChange;
    /// Shows an error; unset: a message dialog.
    std::function<void(const QString&)> ShowError;

    [[nodiscard]] TTouchTile* Sample(int index) const {
        return samples_[static_cast<std::size_t>(index)];
    }
    [[nodiscard]] TColor SampleColor(int index) const;
    [[nodiscard]] TColor EditorColor() const { return editorColor_; }
    [[nodiscard]] TBackgroundType EditorBackgroundType() const { return backgroundType_; }
    [[nodiscard]] QLineEdit* Field(const QString& objectName) const;
    /// The product-button size from the "Drugo" page after OK.
    [[nodiscard]] TCustomButtonSize ButtonSize() const { return buttonSize_; }
    [[nodiscard]] QTabWidget* Pages() const { return pages_; }

    /// The theme as edited (what OK would make the running theme); nullopt when "Tabele" is
    /// not a whole number.
    [[nodiscard]] std::optional<TThemeManager> EditedTheme() const;

    /// "OK", "Naloži temo", "Shrani temo", "Barva", "Slika" as the tiles run them.
    void ConfirmTheme();
    void LoadTheme();
    void SaveTheme();
    void ChooseBackgroundColor();
    void ChooseBackgroundPicture();

protected:
    bool HandleKey(QKeyEvent* event) override;
    void ApplyTheme() override;

private:
    void ShowSamples(const TThemeManager& theme);
    void SetSampleColor(int index, TColor color);
    void FontFieldChanged();
    void PaintEditorBackground();

    TThemeManager& running_;
    TThemeManager working_;
    std::filesystem::path resourcesFolder_;
    std::filesystem::path documentsFolder_;
    TCustomButtonSize buttonSize_;
    std::array<TTouchTile*, kSampleCount> samples_{};
    std::array<TColor, kSampleCount> sampleColors_{};
    TColor editorColor_ = 0;
    TBackgroundType backgroundType_ = TBackgroundType::btColor;
    std::string picturePath_;
    class QLabel* picture_ = nullptr;
    QTabWidget* pages_ = nullptr;
};

} // namespace vesk
