/*
 * Checks how the single start-up argument picks the INI file or a settings import. A scratch
 * folder holds a data folder, a program path and a few files that exist on purpose, and a table of
 * arguments is run through Resolve, each row with the action and INI path it must give. A bare
 * name is looked for in the data folder first, a missing INI falls back to the INI named after the
 * program next to it, other extensions and missing .vesk files leave the default, and an existing
 * .vesk file is imported.
 */
#include "app/TStartupArgs.h"

#include "config/TTempFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace vesk {
namespace {

// Each row: the argument, what the till does with it, and which INI file it then reads.
TEST(TStartupArgsTest, ArgumentsChooseTheIniFile) {
    test::TTempFolder temp("args");
    const auto data = temp.Path() / "data";
    const auto program = temp.Path() / "bin" / "veskpos";
    std::filesystem::create_directories(data);
    std::filesystem::create_directories(program.parent_path());
    const auto defaultIni = data / "VeskPOS.ini";
    const auto nextToProgram = temp.Path() / "bin" / "veskpos.ini";
    // Only these files exist; "missing.ini" and "none.vesk" are left absent so the fallback rows
    // are tested.
    test::TTempFolder::WriteAll(data / "other.ini", "[Server]\n");
    test::TTempFolder::WriteAll(temp.Path() / "full.INI", "[Server]\n");
    test::TTempFolder::WriteAll(temp.Path() / "settings.vesk", "[Server]\n");
    using A = TStartupArgs::TAction;
    struct TRow {
        const char* Name;
        std::string Argument;
        A Action;
        std::filesystem::path Ini;
    };
    // For "missing.ini" the fallback is bin/veskpos.ini, named after the program and not after the
    // argument.
    const std::vector<TRow> rows = {
        {"no argument", "", A::None, defaultIni},
        {"existing bare ini goes to the data folder", "other.ini", A::UseIni, data / "other.ini"},
        {"existing ini with a folder, upper case", (temp.Path() / "full.INI").string(), A::UseIni,
         temp.Path() / "full.INI"},
        {"missing ini falls back next to the program", "missing.ini", A::UseIni, nextToProgram},
        {"bare dot counts as ini", "missing.", A::UseIni, nextToProgram},
        {"other extension is ignored", "notes.txt", A::None, defaultIni},
        {"missing vesk file is ignored", "none.vesk", A::None, defaultIni},
    };
    for (const auto& row : rows) {
        const auto result = TStartupArgs::Resolve(row.Argument, defaultIni, program, data);
        EXPECT_EQ(result.Action, row.Action) << row.Name;
        EXPECT_EQ(result.IniPath, row.Ini) << row.Name;
    }
    // An existing .vesk file gives ImportVesk with the file itself in VeskFile; its IniPath is not
    // checked here.
    const auto import =
        TStartupArgs::Resolve((temp.Path() / "settings.vesk").string(), defaultIni, program, data);
    EXPECT_EQ(import.Action, A::ImportVesk);
    EXPECT_EQ(import.VeskFile, temp.Path() / "settings.vesk");
}

} // namespace
} // namespace vesk
