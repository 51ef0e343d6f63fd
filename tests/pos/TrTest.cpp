#include "pos/Tr.h"

#include <gtest/gtest.h>
#include <libintl.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

namespace vesk {
namespace {

// Switches the process to English messages (glibc ignores LANGUAGE under the "C" locale,
// hence C.UTF-8) and puts LANGUAGE and LC_MESSAGES back afterwards, so the other tests keep
// seeing the Slovenian texts.
class TrTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* language = std::getenv("LANGUAGE"))
            language_ = language;
        messages_ = std::setlocale(LC_MESSAGES, nullptr);
        ASSERT_TRUE(BindCatalogue({"/nonexistent/veskpos-locale", VESK_LOCALE_DIR}));
        // LANGUAGE first: setting the locale afterwards also drops translations gettext
        // has cached for the old settings.
        ASSERT_EQ(setenv("LANGUAGE", "en", 1), 0);
        ASSERT_NE(std::setlocale(LC_MESSAGES, "C.UTF-8"), nullptr);
    }

    void TearDown() override {
        if (language_)
            setenv("LANGUAGE", language_->c_str(), 1);
        else
            unsetenv("LANGUAGE");
        std::setlocale(LC_MESSAGES, messages_.c_str());
        // Setting the same locale name again keeps gettext's cached English texts; naming the
        // text domain again is what drops them.
        textdomain(textdomain(nullptr));
    }

private:
    std::optional<std::string> language_;
    std::string messages_;
};

TEST_F(TrTest, EnglishCatalogueTranslatesOperatorTexts) {
    struct TCase {
        const char* Slovenian;
        const char* English;
    };
    for (const TCase& each :
         {TCase{"Prijava", "Log in"}, TCase{"Opusti", "Cancel"}, TCase{"Da", "Yes"},
          TCase{"Količina", "Quantity"},
          TCase{"Napaka med izdelavo mape: ", "Error while creating the folder: "}})
        EXPECT_EQ(Tr(each.Slovenian), QString::fromUtf8(each.English)) << each.Slovenian;
    EXPECT_EQ(Tr("Tega besedila ni v katalogu: čšž"),
              QString::fromUtf8("Tega besedila ni v katalogu: čšž"));
}

TEST(TrBindTest, NoExistingFolderBindsNothing) {
    EXPECT_FALSE(BindCatalogue({"/nonexistent/veskpos-locale", {}}));
}

// Runs after the English tests in this binary's order: the restored environment shows
// the Slovenian text again.
TEST(TrBindTest, SlovenianWithoutEnglishLanguage) {
    ASSERT_TRUE(BindCatalogue({VESK_LOCALE_DIR}));
    const char* language = std::getenv("LANGUAGE");
    if (language && std::string(language).starts_with("en"))
        GTEST_SKIP() << "the environment asks for English";
    EXPECT_EQ(Tr("Prijava"), QStringLiteral("Prijava"));
}

} // namespace
} // namespace vesk
