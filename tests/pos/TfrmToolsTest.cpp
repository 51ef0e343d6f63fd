// The tools pop-up, the custom-tools pop-up with a real program started from the tools
// folder, and the tools editor writing "Tools.ini".

#include "pos/TfrmTools.h"

#include "PosDialogFixture.h"
#include "PosTestFiles.h"
#include "pos/TfrmCustom.h"
#include "pos/TfrmPosEditTool.h"
#include "pos/TfrmSettingsTools.h"
#include "sale/TToolsIni.h"

#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTimer>

#include <filesystem>

namespace vesk {
namespace {

using TfrmToolsTest = test::PosDialogTest;

// Looks up a tile by its object name. A missing tile records a failure and counts as disabled, so
// a misspelt name fails the test even where the caller expects the tile to be disabled.
bool Enabled(QWidget& popup, const char* name) {
    auto* tile = popup.findChild<TTouchTile*>(QString::fromLatin1(name));
    EXPECT_NE(tile, nullptr) << name;
    return tile && tile->isEnabled();
}

// Which tiles the pop-up offers to whom; an action nobody handles stays disabled.
TEST_F(TfrmToolsTest, TilesFollowRightsAndFiscalState) {
    // The same pop-up serves every case below, so each Show must recompute every tile's state, not
    // only enable tiles.
    TfrmTools tools(nullptr);
    QObject receiver;
    // Gives five of the pop-up's signals an empty handler on a throwaway receiver. The storno
    // signal is left unconnected, which is why btnStorno is expected to be disabled in every case.
    for (auto signal : {&TfrmTools::SendToFurs, &TfrmTools::ToggleVkr, &TfrmTools::EditSettings,
                        &TfrmTools::IssuedDocuments, &TfrmTools::RemoteHelp})
        QObject::connect(&tools, signal, &receiver, [] {});
    // Each case pairs a pop-up state with the enabled state expected for the four tiles that
    // depend on rights and fiscal state. Remote help does not depend on them.
    const struct {
        const char* Name;
        TToolsPopupState State;
        bool Settings, Issued, Furs, Vkr;
    } cases[] = {
        {"clerk, fiscal on", {false, false, true, false}, false, true, true, true},
        {"clerk, status hidden", {false, true, false, false}, false, false, false, false},
        {"power user, status hidden", {true, true, true, true}, true, true, true, true},
    };
    for (const auto& c : cases) {
        tools.Show(10, 10, c.State);
        EXPECT_EQ(Enabled(tools, "btnSettings"), c.Settings) << c.Name;
        EXPECT_EQ(Enabled(tools, "btnIssuedDocuments"), c.Issued) << c.Name;
        EXPECT_EQ(Enabled(tools, "btnSendToFurs"), c.Furs) << c.Name;
        EXPECT_EQ(Enabled(tools, "btnToggleVkr"), c.Vkr) << c.Name;
        EXPECT_TRUE(Enabled(tools, "btnRemoteHelp")) << c.Name;
        EXPECT_FALSE(Enabled(tools, "btnStorno")) << c.Name << ": nobody handles it here";
        // The VKR tile's caption follows BookMode: in book mode it offers the switch to "DB",
        // otherwise the switch to "VKR".
        const auto* vkr = tools.findChild<TTouchTile*>(QStringLiteral("btnToggleVkr"));
        EXPECT_EQ(vkr->text(), c.State.BookMode ? QStringLiteral("Preklopi na DB")
                                                : QStringLiteral("Preklopi na VKR"));
    }
}

// A tile hides the pop-up before its action runs; the hide timer runs only while shown.
TEST_F(TfrmToolsTest, TileHidesThenActs) {
    TfrmTools tools(nullptr);
    // Starts true, so a signal that never fires also fails the later check, not only a pop-up that
    // is still visible when it fires.
    bool visibleDuringAction = true;
    QObject::connect(&tools, &TfrmTools::SendToFurs, &tools,
                     [&] { visibleDuringAction = tools.isVisible(); });
    // Showing the pop-up starts its auto-hide timer; QTimer intervals are in milliseconds, so
    // 15000 is fifteen seconds.
    tools.Show(0, 0, {true, false, true, false});
    EXPECT_TRUE(tools.HideTimer()->isActive());
    EXPECT_EQ(tools.HideTimer()->interval(), 15000);
    QSignalSpy spy(&tools, &TfrmTools::SendToFurs);
    Tap(tools, "btnSendToFurs");
    EXPECT_EQ(spy.count(), 1);
    EXPECT_FALSE(visibleDuringAction);
    EXPECT_FALSE(tools.isVisible());
    // Hiding stops the timer, so it cannot fire later on a pop-up that is already hidden.
    EXPECT_FALSE(tools.HideTimer()->isActive());
}

// Each test gets its own scratch folder with an empty Tools subfolder. The context points the ini
// file, tools, resources and documents into that folder.
class TfrmCustomTest : public test::PosDialogTest {
protected:
    TfrmCustomTest() {
        std::filesystem::create_directories(scratch_.Path() / "Tools");
        context_.IniFile = scratch_.Path() / "Tools.ini";
        context_.ToolsFolder = scratch_.Path() / "Tools";
        context_.ResourcesFolder = scratch_.Path() / "Resources";
        context_.DocumentsFolder = scratch_.Path();
        // The default user cannot edit the tools; the editor test sets CanEdit itself.
        context_.User = {"Ana Novak", false};
    }
    test::TScratchFolder scratch_;
    TCustomToolsContext context_;
};

// "Count" = 3 still gives five tiles; a tile without a target is disabled.
TEST_F(TfrmCustomTest, FiveTilesWhateverTheCount) {
    // Tool2 has no Execute line. Tool1's target "x" need not exist for its tile to be enabled.
    scratch_.Write("Tools.ini", "[Tools]\nCount=3\n[Tool1]\nDescription=Pomoč\nExecute=x\n"
                                "[Tool2]\nDescription=Prazno\n[Tool3]\nDescription=Splet\n"
                                "Execute=https://h/\n");
    TfrmCustom custom(nullptr, context_);
    const struct {
        int Number;
        const char* Caption;
        bool Enabled;
    } tiles[] = {{1, "Pomoč", true},
                 {2, "Prazno", false},
                 {3, "Splet", true},
                 {4, "(nedef.)", false},
                 {5, "(nedef.)", false}};
    // The tiles are checked before Show, so the constructor has already read the ini file and
    // built all five.
    for (const auto& tile : tiles) {
        auto* widget = custom.findChild<TTouchTile*>(QStringLiteral("btnTool%1").arg(tile.Number));
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->text(), QString::fromUtf8(tile.Caption)) << tile.Number;
        EXPECT_EQ(widget->isEnabled(), tile.Enabled) << tile.Number;
    }
    custom.Show(0, 0);
    EXPECT_FALSE(Enabled(custom, "btnEditTools")) << "a clerk does not edit the tools";
}

// A real program from the tools folder gets the operator's name, blanks and all, as one
// argument, and "%admin%" unchanged for a clerk: no shell ever reads the line.
TEST_F(TfrmCustomTest, ProgramGetsItsArgumentsWithoutAShell) {
    const auto out = scratch_.Path() / "args.txt";
    // The script prints each argument in brackets on its own line into a temporary file and then
    // renames it. The polling loop below therefore never reads a half-written file.
    const auto script = scratch_.Write(
        "Tools/pokazi.sh", "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \""
                               + out.string() + ".tmp\"\nmv \"" + out.string() + ".tmp\" \""
                               + out.string() + "\"\n");
    // The script needs the execute bit because it is started as a program, not passed to sh.
    std::filesystem::permissions(script, std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    // The expected output shows what happens to this parameter line. %user% becomes the operator's
    // name as a single argument, even with its blank. %admin% stays literal for this user. The
    // single quotes are removed, while $(id) is passed on unexpanded.
    ASSERT_TRUE(TToolsIni::Write(context_.IniFile,
                                 {{"Pokaži", "pokazi.sh", "-u %user% %admin% '$(id)'", false}}));
    // The blank and the semicolon in this name would split the argument or start a second command
    // if a shell read the line.
    context_.User = {"Ana Novak; touch pwned", false};
    TfrmCustom custom(nullptr, context_);
    custom.Show(0, 0);
    Tap(custom, "btnTool1");
    EXPECT_FALSE(custom.isVisible()) << "the pop-up hides after a tool";
    // The program runs without being waited on, so this polls at most 100 times every 50 ms, about
    // five seconds, for its output.
    for (int waited = 0; waited < 100 && !std::filesystem::exists(out); ++waited)
        QTest::qWait(50);
    EXPECT_EQ(scratch_.Read("args.txt"), "[-u]\n[Ana Novak; touch pwned]\n[%admin%]\n[$(id)]\n");
    // No "pwned" file means the text after the semicolon never ran as a command.
    EXPECT_FALSE(std::filesystem::exists(scratch_.Path() / "pwned"));
}

// The editor: a row edited through the tool editor, the file copied into the resources,
// "Shrani" writes, "Opusti" writes nothing; the pop-up re-reads afterwards.
TEST_F(TfrmCustomTest, EditorWritesOnSaveOnly) {
    const auto source = scratch_.Write("navodila.pdf", "%PDF-1.4");
    context_.CanEdit = true;
    TfrmCustom custom(nullptr, context_);
    bool save = false;
    int editors = 0;
    // RunDialog stands in for running each dialog modally. It receives the tools list first and,
    // from inside EditRow, the editor for one tool. The list always has five rows, even when no
    // ini file exists yet.
    custom.RunDialog = [&](QDialog& dialog) {
        if (auto* list = qobject_cast<TfrmSettingsTools*>(&dialog)) {
            EXPECT_EQ(list->List()->count(), 5);
            // Row 1 is the second tool: the saved entry is tools[1] and the tile that changes is
            // btnTool2.
            list->EditRow(1);
            if (save) {
                list->Save();
                return int(QDialog::Accepted);
            }
            return int(QDialog::Rejected);
        }
        auto* editor = qobject_cast<TfrmPosEditTool*>(&dialog);
        EXPECT_NE(editor, nullptr);
        ++editors;
        editor->DescriptionField()->setText(QStringLiteral("Navodila"));
        editor->TargetField()->setText(QString::fromStdString(source.string()));
        editor->ParamsField()->setText(QStringLiteral("--page 2"));
        // With the copy box checked, the saved target becomes the copy in ResourcesFolder, not the
        // source path.
        editor->CopyTile()->setChecked(true);
        editor->accept();
        // Returns the result that accept() set, so the caller sees Accepted.
        return editor->result();
    };
    custom.Show(0, 0);
    // First pass, with save false: the editor still runs once, but the list is rejected.
    Tap(custom, "btnEditTools");
    EXPECT_EQ(editors, 1);
    EXPECT_FALSE(std::filesystem::exists(context_.IniFile)) << "\"Opusti\" writes nothing";

    save = true;
    // EditTools is what the edit tile runs; calling it directly repeats the editing with Save
    // before Accepted.
    custom.EditTools();
    const auto tools = TToolsIni::Read(context_.IniFile);
    ASSERT_EQ(tools.size(), 5u);
    const auto copy = (context_.ResourcesFolder / "navodila.pdf").string();
    EXPECT_EQ(tools[1], (TToolDefinition{"Navodila", copy, "--page 2", false}));
    EXPECT_TRUE(std::filesystem::exists(copy));
    // The same pop-up shows the new caption without being rebuilt, so it re-reads the tools after
    // a save.
    auto* tile = custom.findChild<TTouchTile*>(QStringLiteral("btnTool2"));
    EXPECT_EQ(tile->text(), QStringLiteral("Navodila"));
    EXPECT_TRUE(tile->isEnabled());
}

} // namespace
} // namespace vesk
