// What a tool tile starts: arguments split before the operator's name goes in, the tools
// folder for bare names, web addresses encoded, and the tools list read and written.

#include "sale/TExternalTool.h"

#include "config/TTempFolder.h"
#include "sale/TToolsIni.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace vesk {
namespace {

using Args = std::vector<std::string>;

const TToolUser kClerk{"Ana Novak", false};
const TToolUser kAdmin{"admin", true};
// A name that would run a command and add arguments if any shell or splitter saw it after
// the substitution.
const TToolUser kHostile{"x\" ; rm -rf ~ '&id=1", false};

// The command line is split first; what is put in afterwards never splits or quotes again.
TEST(TExternalToolTest, ArgumentTable) {
    const struct {
        const char* Name;
        const char* Params;
        TToolUser User;
        Args Expected;
    } cases[] = {
        {"name with a blank stays one argument", "--user %user%", kClerk, {"--user", "Ana Novak"}},
        {"inside a longer argument", "--login=%user%", kClerk, {"--login=Ana Novak"}},
        {"a hostile name stays one argument",
         "-u %user% -v",
         kHostile,
         {"-u", "x\" ; rm -rf ~ '&id=1", "-v"}},
        {"admin tokens for an administrator",
         "%admin% -g %group% %user%",
         kAdmin,
         {"/admin", "-g", "admin", "admin"}},
        {"admin tokens unchanged for others",
         "%admin% -g %group%",
         kClerk,
         {"%admin%", "-g", "%group%"}},
        {"every occurrence", "%user%:%user%", kClerk, {"Ana Novak:Ana Novak"}},
        {"double quotes group", "\"C:/My Files/a b.txt\" x", kClerk, {"C:/My Files/a b.txt", "x"}},
        {"single quotes keep backslashes", "'a\\b c' d", kClerk, {"a\\b c", "d"}},
        {"escaped quote inside double quotes", "\"say \\\"hi\\\"\"", kClerk, {"say \"hi\""}},
        {"empty quotes give an empty argument", "a \"\" b", kClerk, {"a", "", "b"}},
        {"runs of blanks", "  a \t  b  ", kClerk, {"a", "b"}},
        {"no shell syntax", "a;b | c > d $(e)", kClerk, {"a;b", "|", "c", ">", "d", "$(e)"}},
        {"nothing", "", kClerk, {}},
    };
    for (const auto& c : cases) {
        TToolDefinition tool;
        tool.Execute = "/usr/bin/env";
        tool.Params = c.Params;
        const auto launch = TExternalTool::Prepare(tool, c.User, {});
        EXPECT_EQ(launch.Kind, TToolKind::Program) << c.Name;
        EXPECT_EQ(launch.Target, "/usr/bin/env") << c.Name;
        EXPECT_EQ(launch.Arguments, c.Expected) << c.Name;
    }
}

// A web address gets its parameters after "?"; inserted values are encoded whole so they
// can neither add parameters nor break the address.
TEST(TExternalToolTest, WebAddressTable) {
    const struct {
        const char* Name;
        const char* Execute;
        const char* Params;
        TToolUser User;
        const char* Expected;
    } cases[] = {
        {"blank encoded", "https://pomoc.example/vstop", "u=%user%", kClerk,
         "https://pomoc.example/vstop?u=Ana%20Novak"},
        {"hostile name cannot add a parameter", "http://h/p", "u=%user%&x=1", kHostile,
         "http://h/p?u=x%22%20%3B%20rm%20-rf%20~%20%27%26id%3D1&x=1"},
        {"letters beyond ASCII", "https://h/", "kdo=%user%", TToolUser{"Žan Čuk", false},
         "https://h/?kdo=%C5%BDan%20%C4%8Cuk"},
        {"admin path for an administrator", "https://h/x", "p=%admin%&g=%group%", kAdmin,
         "https://h/x?p=%2Fadmin&g=admin"},
        {"admin tokens kept (encoded) for others", "https://h/x", "p=%admin%", kClerk,
         "https://h/x?p=%25admin%25"},
        {"operator's own blanks and valid escapes", "HTTPS://h/a b", "q=a b&r=%41", kClerk,
         "HTTPS://h/a%20b?q=a%20b&r=%41"},
        {"no parameters, no question mark", "https://h/", "", kClerk, "https://h/"},
    };
    for (const auto& c : cases) {
        TToolDefinition tool;
        tool.Execute = c.Execute;
        tool.Params = c.Params;
        const auto launch = TExternalTool::Prepare(tool, c.User, {});
        EXPECT_EQ(launch.Kind, TToolKind::WebAddress) << c.Name;
        EXPECT_EQ(launch.Target, c.Expected) << c.Name;
        EXPECT_TRUE(launch.Arguments.empty()) << c.Name;
    }
}

// A bare name found in the tools folder starts that file; other targets are kept.
TEST(TExternalToolTest, TargetFromTheToolsFolder) {
    test::TTempFolder folder("tools");
    const auto tools = folder.Path() / "Tools";
    std::filesystem::create_directories(tools);
    {
        std::ofstream(tools / "pomoc.sh") << "#!/bin/sh\n";
        std::ofstream(tools / "navodila.pdf") << "%PDF";
    }
    std::filesystem::permissions(tools / "pomoc.sh", std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    const struct {
        const char* Execute;
        std::string Target;
        TToolKind Kind;
    } cases[] = {
        {"pomoc.sh", (tools / "pomoc.sh").string(), TToolKind::Program},
        {"navodila.pdf", (tools / "navodila.pdf").string(), TToolKind::Document},
        {"gnome-calculator", "gnome-calculator", TToolKind::Program},
        {"/opt/other/pomoc.sh", "/opt/other/pomoc.sh", TToolKind::Program},
        {"sub/pomoc.sh", "sub/pomoc.sh", TToolKind::Program},
    };
    for (const auto& c : cases) {
        TToolDefinition tool;
        tool.Execute = c.Execute;
        const auto launch = TExternalTool::Prepare(tool, kClerk, tools);
        EXPECT_EQ(launch.Target, c.Target) << c.Execute;
        EXPECT_EQ(launch.Kind, c.Kind) << c.Execute;
    }
}

// "Count" below five still gives five tools; a missing file gives five empty ones; what is
// written reads back the same.
TEST(TExternalToolTest, ToolsIniRoundTrip) {
    test::TTempFolder folder("toolsini");
    const auto file = folder.Path() / "Tools.ini";

    const auto missing = TToolsIni::Read(file);
    ASSERT_EQ(missing.size(), 5u);
    for (const auto& tool : missing) {
        EXPECT_EQ(tool.Description, "(nedef.)");
        EXPECT_TRUE(tool.Execute.empty());
    }

    {
        std::ofstream(file) << "[Tools]\nCount=3\n[Tool1]\nDescription=Pomoč\nExecute=pomoc.sh\n"
                               "Params=-u %user%\nHidden=1\n[Tool3]\nDescription=Splet\n"
                               "Execute=https://h/\n";
    }
    const auto three = TToolsIni::Read(file);
    ASSERT_EQ(three.size(), 5u);
    EXPECT_EQ(three[0], (TToolDefinition{"Pomoč", "pomoc.sh", "-u %user%", true}));
    EXPECT_EQ(three[1], TToolDefinition{});
    EXPECT_EQ(three[2].Execute, "https://h/");
    EXPECT_EQ(three[3], TToolDefinition{});
    EXPECT_EQ(three[4], TToolDefinition{});

    std::vector<TToolDefinition> seven(7);
    seven[6] = {"Sedmi", "/usr/bin/env", "a \"b c\"", false};
    ASSERT_TRUE(TToolsIni::Write(file, seven));
    EXPECT_EQ(TToolsIni::Read(file), seven);
}

// The copy into the resources replaces an older one and keeps only the base name.
TEST(TExternalToolTest, CopyToResources) {
    test::TTempFolder folder("toolcopy");
    const auto source = folder.Path() / "in" / "pomoc.sh";
    std::filesystem::create_directories(source.parent_path());
    std::ofstream(source) << "new";
    const auto resources = folder.Path() / "Resources";
    std::filesystem::create_directories(resources);
    std::ofstream(resources / "pomoc.sh") << "old";

    const auto copy = TToolsIni::CopyToResources(source.string(), resources);
    ASSERT_TRUE(copy);
    EXPECT_EQ(*copy, (resources / "pomoc.sh").string());
    std::ifstream in(*copy);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "new");
    EXPECT_FALSE(TToolsIni::CopyToResources((folder.Path() / "none").string(), resources));
}

} // namespace
} // namespace vesk
