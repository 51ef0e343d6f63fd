#pragma once

// "Nastavitve": the till's settings on seven pages of switches and choice tiles. Nothing
// reaches the settings before "Shrani" (apart from the display choice, which is stored at
// once). Only power users and administrators open it.

#include "pos/TfrmPosTemplate.h"
#include "sale/ISettingsServices.h"
#include "sale/TSettingsForm.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QStackedWidget;

namespace vesk {

class ISalePrompts;
class ISettingsServices;
class TAppSettings;
class TTouchTile;

class TfrmPosSettings : public TfrmPosTemplate {
    Q_OBJECT
public:
    /// The actions of the page "Razno" that belong to the program around the screen.
    struct TActions {
        std::function<void()> OpenDataFolder;
        std::function<void()> OpenProgramFolder;
        /// The verified update (configured package and checksum); the screen then closes.
        std::function<void()> RunUpdate;
    };

    /// Who opens it.
    struct TOperator {
        bool IsAdministrator = false;
        bool IsPowerUser = false;
    };

    /// How long the display discovery collects answers.
    static constexpr int kDisplayWaitMs = 2000;

    /// `settings` (the program's live settings), `services` and `prompts` are not owned.
    TfrmPosSettings(QWidget* owner, TAppSettings& settings, ISettingsServices& services,
                    TActions actions, ISalePrompts* prompts = nullptr);
    ~TfrmPosSettings() override;

    /// Opens the screen modally for an operator with the right; for anyone else it tells
    /// them so and returns mrCancel without opening.
    static int Execute(QWidget* owner, TOperator user, TAppSettings& settings,
                       ISettingsServices& services, TActions actions,
                       ISalePrompts* prompts = nullptr);

    [[nodiscard]] const TSettingsForm& Form() const { return form_; }
    [[nodiscard]] QStackedWidget* Pages() const { return pages_; }
    /// The switch tile of a table position.
    [[nodiscard]] TTouchTile* SwitchTile(std::size_t index) const;
    [[nodiscard]] QLabel* Notice() const { return notice_; }
    [[nodiscard]] QLabel* PrinterLabel(TPrinterSlot slot) const;

    /// "Shrani": true when the settings were stored and the screen closed.
    bool Save();
    /// "Izberi prikazovalnik".
    void ChooseDisplay();

protected:
    void ApplyTheme() override;
    bool HandleKey(QKeyEvent* event) override;

private:
    QWidget* BuildSwitchPage(TSettingsPage page);
    QWidget* BuildPrintingPage();
    QWidget* BuildDocumentsPage();
    QWidget* BuildMiscPage();
    TTouchTile* AddTile(const QString& caption, const char* objectName, QWidget* parent);
    void SwitchTapped(std::size_t index);
    void ApplyRules();
    void RefreshCaptions();
    void ShowNotice(const QString& text);

    /// Chooser of templates or document types on the current id; the chosen id, or none.
    std::optional<int> Choose(const std::vector<TSettingsChoice>& choices, int current,
                              bool withAll);
    void ChooseTemplate(int TSettingsChoices::*field, int docTypeId);
    void ChooseDocumentType(int TSettingsChoices::*field, bool withAll, bool orderType);
    void ChoosePrinter(TPrinterSlot slot);
    std::optional<std::string> AskEscPosAddress();
    [[nodiscard]] QString TemplateName(int docTypeId, int templateId);
    [[nodiscard]] QString DocumentTypeName(int typeId, bool withAll);
    /// Read once per opening.
    [[nodiscard]] const std::vector<TSettingsChoice>& DocumentTypes();

    TAppSettings& settings_;
    ISettingsServices& services_;
    TActions actions_;
    std::unique_ptr<ISalePrompts> ownPrompts_;
    ISalePrompts* prompts_;
    TSettingsForm form_;
    QStackedWidget* pages_;
    QLabel* notice_;
    std::vector<TTouchTile*> switchTiles_;
    std::vector<TTouchTile*> pageTiles_;
    TTouchTile* templateAll_ = nullptr;
    TTouchTile* templateTax_ = nullptr;
    TTouchTile* templateOrder_ = nullptr;
    TTouchTile* docTypePos_ = nullptr;
    TTouchTile* docTypeSource_ = nullptr;
    TTouchTile* docTypeFinish_ = nullptr;
    std::array<TTouchTile*, 4> printerTiles_{};
    std::array<QLabel*, 4> printerLabels_{};
    std::vector<TSettingsChoice> documentTypes_;
    bool documentTypesRead_ = false;
};

} // namespace vesk
