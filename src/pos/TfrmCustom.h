#pragma once

// The custom-tools pop-up "Pripomočki": five tiles that open the programs, files or web
// pages of "Tools.ini". Shown without blocking; hides itself after 15 seconds or once a tool
// ran.

#include "pos/TfrmPosTemplate.h"
#ifndef Q_MOC_RUN
#include "sale/TExternalTool.h"
#include "sale/TToolDefinition.h"
#endif

#include <filesystem>
#include <functional>
#include <vector>

class QTimer;

namespace vesk {

/// Where the tools live and who uses them.
struct TCustomToolsContext {
    std::filesystem::path IniFile;         ///< "Tools.ini" in the data folder
    std::filesystem::path ToolsFolder;     ///< bare names are looked for here first
    std::filesystem::path ResourcesFolder; ///< the editor copies files here
    std::filesystem::path DocumentsFolder; ///< where the editor's file picker opens
    TToolUser User;
    bool CanEdit = false; ///< power user or administrator
};

class TfrmCustom : public TfrmPosTemplate {
    Q_OBJECT
public:
    static constexpr int kHideAfterMs = 15000;

    TfrmCustom(QWidget* owner, TCustomToolsContext context);

    void Show(int x, int y);
    /// Runs the tool of tile `number` (1 to 5), then hides.
    void ExecuteTool(int number);
    /// Reads "Tools.ini" again and sets the tiles.
    void FillButtons();
    /// Opens the tools editor and re-reads the tools afterwards.
    void EditTools();

    /// Opens what a tool names; replaced in tests. Default: StartTool.
    std::function<bool(const TToolLaunch&)> Launch;
    /// Runs the editor modally; replaced in tests. Default: exec().
    std::function<int(QDialog&)> RunDialog;

    /// Starts a program directly with its arguments (no shell), or hands a document or web
    /// address to the desktop. False (logged at level 4) when it did not start.
    static bool StartTool(const TToolLaunch& launch);

    [[nodiscard]] const std::vector<TToolDefinition>& Tools() const { return tools_; }
    [[nodiscard]] QTimer* HideTimer() const { return hideTimer_; }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    TCustomToolsContext context_;
    std::vector<TToolDefinition> tools_;
    QTimer* hideTimer_;
};

} // namespace vesk
