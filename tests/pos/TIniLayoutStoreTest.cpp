#include "pos/TIniLayoutStore.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace vesk {
namespace {

class TIniLayoutStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ =
            std::filesystem::temp_directory_path() / ("vesk-layout-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        ini_ = folder_ / "VeskPOS.ini";
        // The till's own settings share the file: a layout write must leave them alone.
        std::ofstream(ini_) << "[Server]\nAddress=10.0.0.5\nDb=vesk\n";
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string FileText() const {
        std::ifstream in(ini_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path folder_;
    std::filesystem::path ini_;
};

TEST_F(TIniLayoutStoreTest, LayoutRoundTripsThroughTheIniFileBesideOtherSettings) {
    TIniLayoutStore store(ini_);
    EXPECT_EQ(store.ReadLayout("TfrmPosQty"), std::nullopt);

    TFormLayout layout;
    layout.WindowState = TWindowState::Maximized;
    layout.Width = 640;
    layout.Height = 480;
    layout.Top = -8;
    layout.Left = 12;
    store.WriteLayout("TfrmPosQty", layout);

    // A second store reads what the first wrote: the file was saved, not kept in memory.
    EXPECT_EQ(TIniLayoutStore(ini_).ReadLayout("TfrmPosQty"), layout);
    const auto text = FileText();
    EXPECT_NE(text.find("Address=10.0.0.5"), std::string::npos) << text;
    EXPECT_NE(text.find("[TfrmPosQty]"), std::string::npos) << text;
}

// A dialog-style border stores no size: absent keys stay absent when read back.
TEST_F(TIniLayoutStoreTest, AbsentKeysStayAbsent) {
    TIniLayoutStore store(ini_);
    TFormLayout layout;
    layout.Top = 100;
    layout.Left = 200;
    store.WriteLayout("TfrmMessage", layout);
    const auto back = store.ReadLayout("TfrmMessage");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->WindowState, TWindowState::Normal);
    EXPECT_EQ(back->Width, std::nullopt);
    EXPECT_EQ(back->Height, std::nullopt);
    EXPECT_EQ(back->Top, 100);
    EXPECT_EQ(back->Left, 200);
}

} // namespace
} // namespace vesk
