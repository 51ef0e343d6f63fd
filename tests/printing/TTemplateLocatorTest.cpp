/*
 * Tests how TTemplateLocator turns a template name into a file path and finds missing files.
 * Complete adds the reports folder and the .rtm extension. Locate returns the path of an existing
 * non-empty file; for a missing bare name it tries the fetch callback, then the download callback
 * with the URL from DownloadUrl. Names that carry a folder are only looked up where they point and
 * are never fetched. The fixture gives each process its own temporary root with a Reports folder
 * and removes it afterwards.
 */
#include "printing/TTemplateLocator.h"

#include "printing/THttpsDownload.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace vesk {
namespace {

class TTemplateLocatorTest : public testing::Test {
protected:
    void SetUp() override {
        root_ =
            std::filesystem::temp_directory_path() / ("vesk-locator-" + std::to_string(::getpid()));
        // Clears anything an earlier run with the same process id left, so files the tests expect
        // to be missing really are.
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(Reports());
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    [[nodiscard]] std::filesystem::path Reports() const { return root_ / "Reports"; }

    // Creates the parent folders first, since the callbacks and tests write into folders that may
    // not exist yet.
    static void Write(const std::filesystem::path& file, const std::string& text) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }

    std::filesystem::path root_;
};

TEST_F(TTemplateLocatorTest, CompletesFolderAndExtension) {
    const TTemplateLocator locator(Reports(), "");
    // A name without an extension gets .rtm, and an existing extension such as .xml is kept. An
    // absolute path keeps its own folder and only gains the extension.
    EXPECT_EQ(locator.Complete("PosBill"), Reports() / "PosBill.rtm");
    EXPECT_EQ(locator.Complete("PosBill.rtm"), Reports() / "PosBill.rtm");
    EXPECT_EQ(locator.Complete("Bill.xml"), Reports() / "Bill.xml");
    EXPECT_EQ(locator.Complete("/srv/templates/Bill"), "/srv/templates/Bill.rtm");
}

TEST_F(TTemplateLocatorTest, MissingFilesComeFromTheDatabaseThenFromTheWeb) {
    TTemplateLocator locator(Reports(), "templates.example.si/rtm");
    std::vector<std::string> calls;
    bool databaseHasIt = true;
    // The fetch stub writes the file and reports success only while databaseHasIt is true, so once
    // it turns false the locator must fall through to the download.
    locator.SetFetch([&](const std::filesystem::path& target) {
        calls.push_back("fetch " + target.string());
        if (databaseHasIt) {
            Write(target, "<report/>");
        }
        return databaseHasIt;
    });
    locator.SetDownload([&](const std::string& url, const std::filesystem::path& target) {
        calls.push_back("download " + url + " " + target.string());
        Write(target, "<report/>");
        return true;
    });

    EXPECT_EQ(locator.Locate("PosBill"), Reports() / "PosBill.rtm");
    // Present now: no second fetch.
    EXPECT_EQ(locator.Locate("PosBill"), Reports() / "PosBill.rtm");
    databaseHasIt = false;
    EXPECT_EQ(locator.Locate("Bill"), Reports() / "Bill.rtm");
    // The recorded order shows the fetch is tried before the download, and that the URL joins
    // server and file with one slash.
    EXPECT_EQ(calls, (std::vector<std::string>{"fetch " + (Reports() / "PosBill.rtm").string(),
                                               "fetch " + (Reports() / "Bill.rtm").string(),
                                               "download https://templates.example.si/rtm/Bill.rtm "
                                                   + (Reports() / "Bill.rtm").string()}));
}

TEST_F(TTemplateLocatorTest, ANameWithAFolderIsLookedForThereOnly) {
    TTemplateLocator locator(Reports(), "templates.example.si");
    int fetched = 0;
    int downloaded = 0;
    // The comma operators count each call and still return false.
    locator.SetFetch([&](const std::filesystem::path&) { return ++fetched, false; });
    locator.SetDownload(
        [&](const std::string&, const std::filesystem::path&) { return ++downloaded, false; });
    Write(root_ / "custom" / "Bill.rtm", "<report/>");
    EXPECT_EQ(locator.Locate((root_ / "custom" / "Bill").string()), root_ / "custom" / "Bill.rtm");
    // A name from a document or the catalogue cannot make the program fetch a file into a
    // folder of its choosing.
    EXPECT_FALSE(locator.Locate((root_ / "elsewhere" / "Bill").string()));
    // A relative name that climbs out of the reports folder is refused as well.
    EXPECT_FALSE(locator.Locate("../../etc/Bill"));
    EXPECT_EQ(fetched, 0);
    EXPECT_EQ(downloaded, 0);
    // A refused lookup also creates no folder on the way.
    EXPECT_FALSE(std::filesystem::exists(root_ / "elsewhere"));
}

TEST_F(TTemplateLocatorTest, AnEmptyFileIsNotATemplate) {
    TTemplateLocator locator(Reports(), "");
    Write(Reports() / "Empty.rtm", "");
    // A file that exists but holds nothing is treated as missing. No callbacks are set here, so
    // the lookup fails, as it does for an empty name.
    EXPECT_FALSE(locator.Locate("Empty"));
    EXPECT_FALSE(locator.Locate(""));
}

struct TUrlCase {
    const char* Server;
    const char* File;
    const char* Url;
};

class TTemplateDownloadUrlTest : public testing::TestWithParam<TUrlCase> {};

TEST_P(TTemplateDownloadUrlTest, IsHttpsOnly) {
    // The folder plays no part here; only the server string shapes the URL.
    const TTemplateLocator locator("/tmp", GetParam().Server);
    EXPECT_EQ(locator.DownloadUrl(GetParam().File), GetParam().Url);
}

// An empty server gives no URL, and a trailing slash is not doubled. http and ftp servers give an
// empty URL rather than being rewritten. The space becomes %20 and the non-ASCII letter its
// percent-encoded UTF-8 bytes.
INSTANTIATE_TEST_SUITE_P(Cases, TTemplateDownloadUrlTest,
                         testing::Values(TUrlCase{"", "Bill.rtm", ""},
                                         TUrlCase{"templates.example.si/rtm", "Bill.rtm",
                                                  "https://templates.example.si/rtm/Bill.rtm"},
                                         TUrlCase{"https://templates.example.si/", "Bill.rtm",
                                                  "https://templates.example.si/Bill.rtm"},
                                         TUrlCase{"http://templates.example.si/", "Bill.rtm", ""},
                                         TUrlCase{"ftp://templates.example.si/", "Bill.rtm", ""},
                                         TUrlCase{
                                             "templates.example.si", "Račun A4.rtm",
                                             "https://templates.example.si/Ra%C4%8Dun%20A4.rtm"}));

TEST_F(TTemplateLocatorTest, TheDownloaderRefusesPlainHttp) {
    // The downloader itself refuses a plain http URL and leaves no file, whatever the locator's
    // own URL check does.
    EXPECT_FALSE(THttpsDownload().Download("http://127.0.0.1:9/Bill.rtm", Reports() / "Bill.rtm"));
    EXPECT_FALSE(std::filesystem::exists(Reports() / "Bill.rtm"));
}

} // namespace
} // namespace vesk
