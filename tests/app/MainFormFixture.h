#pragma once

// The main form started from an INI file of the test's own on the suite's demo database: a
// scratch data folder, a scramble key only its owner may read, the database account
// scrambled into [Server], and the PIN pad and the messages answered by the test.

#include "app/TfrmMain.h"
#include "config/PasswordScrambling.h"
#include "config/TTempFolder.h"
#include "support/TestDatabase.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace vesk::test {

class MainFormTest : public DemoDatabaseTest {
protected:
    /// A file with `content` that only its owner may read, as keys and passphrases must be.
    static void WriteOwnerOnly(const std::filesystem::path& file, const std::string& content) {
        TTempFolder::WriteAll(file, content);
        std::filesystem::permissions(file, std::filesystem::perms::owner_read
                                               | std::filesystem::perms::owner_write);
    }

    /// Makes the scratch folder `name` and the INI file: [Server] for the demo database, then
    /// the sections `moreSections` gives for the folder. Call under ASSERT_NO_FATAL_FAILURE.
    void
    PrepareTill(const std::string& name,
                const std::function<std::string(const std::filesystem::path&)>& moreSections = {}) {
        temp_ = std::make_unique<TTempFolder>(name);
        const auto root = temp_->Path();
        const auto keyFile = root / "scramble.key";
        WriteOwnerOnly(keyFile, "TestKey1234");
        ::setenv("VESK_SCRAMBLE_KEY_FILE", keyFile.c_str(), 1);
        std::string error;
        const auto key = TScrambleKey::FromFile(keyFile, error);
        ASSERT_TRUE(key) << error;
        const auto& params = Database().Params();
        const auto scrambled = ScramblePassword(params.Password, *key);
        ASSERT_TRUE(scrambled);
        ini_ = root / "till.ini";
        TTempFolder::WriteAll(ini_, "[Server]\nAddress=" + params.Host + "\nPort="
                                        + std::to_string(params.Port) + "\nUser=" + params.User
                                        + "\nPass=" + *scrambled + "\nDb=" + params.Database + "\n"
                                        + (moreSections ? moreSections(root) : ""));
        options_.Environment.ProgramFile = root / "bin" / "veskpos";
        options_.Environment.ProgramBaseName = "VeskPOS";
        options_.Environment.Home = root / "home";
        options_.Environment.DataHome = root / "data";
        options_.Environment.ConfigHome = root / "config";
        options_.KeyStoreRoot = root / "registry";
        options_.ShowPad = [this](const QString&) -> std::optional<std::string> {
            ++padsShown_;
            if (pins_.empty())
                return std::nullopt;
            auto pin = pins_.front();
            pins_.pop_front();
            return pin;
        };
        options_.ShowMessage = [this](const QString& text, int) { messages_.push_back(text); };
    }

    [[nodiscard]] std::string Log() const {
        return TTempFolder::ReadAll(temp_->Path() / "data" / "VeskPOS" / "Logs" / "ErrorLog.Txt");
    }

    std::unique_ptr<TTempFolder> temp_;
    std::filesystem::path ini_;
    TfrmMain::TOptions options_;
    std::deque<std::string> pins_;
    int padsShown_ = 0;
    QStringList messages_;
};

} // namespace vesk::test
