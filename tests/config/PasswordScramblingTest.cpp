#include "config/PasswordScrambling.h"

#include "config/TScrambleKey.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace vesk {
namespace {

// Test keys only; a deployment's key comes from its key file.
constexpr const char* kKey16 = "Ab3dE6gH9jK2mN5p";
constexpr const char* kKey46 = "Vk7pQ2mX9rT4wZ8bN3cF6hJ1kL5sD0gA2eY7uI4oP9tR3q";

TScrambleKey Key(const char* text) {
    std::string error;
    auto key = TScrambleKey::FromText(text, error);
    EXPECT_TRUE(key) << error;
    return *key;
}

// Expected values come from outside this code: `openssl enc -bf-ecb -provider legacy
// -provider default -K <key as hex> -nosalt -a` for the 16-byte key (the command pads the
// same way), and Python's cryptography Blowfish for the 46-character key, the length a
// deployment key has. Slovenian letters are scrambled as Windows-1250 bytes.
TEST(PasswordScramblingTest, KnownVectors) {
    const struct {
        const char* Key;
        const char* Password;
        const char* Scrambled;
    } cases[] = {
        {kKey16, "geslo", "art+tczA1iM="},
        {kKey16, "Geslo123", "x2XFwOalyZnOeNd7fIML/w=="},
        {kKey16, "Šuštar čaj ž", "TnQjpRbJrGXK3IQnzCUOzw=="},
        {kKey46, "Čšž1234", "yULowqhNhKk="},
        {kKey46, "Čšžabcd1", "Qjah+x5kWAGOP+z4cF2gRg=="},
    };
    for (const auto& row : cases) {
        const auto key = Key(row.Key);
        EXPECT_EQ(ScramblePassword(row.Password, key), row.Scrambled) << row.Password;
        EXPECT_EQ(UnscramblePassword(row.Scrambled, key), row.Password) << row.Scrambled;
    }
}

// 7 characters fill one block (12 Base64 characters); 8 need a whole block of padding
// (24 characters); č/š/ž count as one byte each.
TEST(PasswordScramblingTest, LengthsAndRoundTrips) {
    const auto key = Key(kKey46);
    const struct {
        const char* Password;
        std::size_t ScrambledLength;
    } cases[] = {
        {"a", 12},        {"čšžČŠŽ7", 12},         {"čšžČŠŽ78", 24},         {"1234567", 12},
        {"12345678", 24}, {"123456789012345", 24}, {"1234567890123456", 32},
    };
    for (const auto& row : cases) {
        const auto scrambled = ScramblePassword(row.Password, key);
        ASSERT_TRUE(scrambled) << row.Password;
        EXPECT_EQ(scrambled->size(), row.ScrambledLength) << row.Password;
        EXPECT_EQ(UnscramblePassword(*scrambled, key), row.Password);
    }
    EXPECT_EQ(ScramblePassword("", key), "");
    EXPECT_EQ(UnscramblePassword("", key), "");
}

TEST(PasswordScramblingTest, DamagedOrForeignValues) {
    const auto key = Key(kKey46);
    const auto other = Key(kKey16);
    const auto scrambled = *ScramblePassword("Čšžabcd1", key);
    EXPECT_NE(UnscramblePassword(scrambled, other), "Čšžabcd1") << "another key";
    EXPECT_FALSE(UnscramblePassword("not base64!", key));
    EXPECT_FALSE(UnscramblePassword("YWJj", key)) << "3 bytes are no whole block";
    EXPECT_FALSE(UnscramblePassword("art+tczA1i", key)) << "cut Base64";
    // A block whose padding does not look like padding is kept as decrypted.
    const auto unpadded = UnscramblePassword("art+tczA1iM=", key);
    ASSERT_TRUE(unpadded);
    EXPECT_FALSE(unpadded->empty());
}

class TScrambleKeyFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        file_ = std::filesystem::temp_directory_path()
                / ("vesk-scramble-" + std::to_string(::getpid()) + "-"
                   + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".key");
    }
    void TearDown() override { std::filesystem::remove(file_); }
    void Write(const std::string& content, unsigned mode) {
        std::filesystem::remove(file_);
        std::ofstream(file_) << content;
        ::chmod(file_.c_str(), mode);
    }
    std::filesystem::path file_;
};

TEST_F(TScrambleKeyFileTest, OwnerOnlyFileIsRead) {
    Write(std::string(kKey46) + "\n", 0600);
    std::string error;
    const auto key = TScrambleKey::FromFile(file_, error);
    ASSERT_TRUE(key) << error;
    EXPECT_EQ(key->Bytes(), kKey46);
    EXPECT_EQ(ScramblePassword("Čšž1234", *key), "yULowqhNhKk=");
}

// A key other users could read would give them every stored password.
TEST_F(TScrambleKeyFileTest, RefusedFiles) {
    const struct {
        const char* Name;
        std::string Content;
        unsigned Mode;
        const char* Message;
    } cases[] = {
        {"readable by others", kKey46, 0644, "chmod 600"},
        {"readable by the group", kKey46, 0640, "chmod 600"},
        {"writable by the group", kKey46, 0620, "chmod 600"},
        {"too short", "abc", 0600, "4 to 56"},
        {"not letters and digits", "abc-def-ghi", 0600, "letters and digits"},
    };
    for (const auto& row : cases) {
        Write(row.Content, row.Mode);
        std::string error;
        EXPECT_FALSE(TScrambleKey::FromFile(file_, error)) << row.Name;
        EXPECT_NE(error.find(row.Message), std::string::npos) << row.Name << ": " << error;
        EXPECT_NE(error.find(file_.string()), std::string::npos) << row.Name << ": " << error;
    }
    std::string error;
    EXPECT_FALSE(TScrambleKey::FromFile(file_.string() + ".missing", error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(TScrambleKey::FromFile(file_.parent_path(), error)) << "a folder";
}

} // namespace
} // namespace vesk
