#include "documents/DocDbFixture.h"
#include "documents/IPartnerRegistryCheck.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vesk::test {
namespace {

/// Answers the registry check as the test sets it and remembers what it was asked.
class TScriptedPartnerCheck final : public IPartnerRegistryCheck {
public:
    std::vector<std::string> Reasons;
    std::vector<std::string> Asked;
    std::vector<std::string> CheckPartner(const std::string& taxNumber) override {
        Asked.push_back(taxNumber);
        return Reasons;
    }
};

class TDocPartnerCheckTest : public DocDbTest {};

// A type with the partner check refuses a document whose partner the registry check
// reports; a clean answer, or a type without the check, lets it through.
TEST_F(TDocPartnerCheckTest, RegistryCheckDecidesForTypesThatAskForIt) {
    ASSERT_TRUE(Sql().Exec("INSERT INTO type_document (ID, `GROUP`, DESCRIPTION, DOCTYPE, "
                           "STOCK_INFLUENCE, TRANSFER_TO, LEVEL, PROPERTIES, IS_ACTIVE) VALUES "
                           "(120, 'Prodaja', 'Ponudba s preverjanjem', 'O', '0', '', 0, "
                           "'CHECK_PARTNER', '1')"));
    // A till started after the type exists, as the type list is read at start.
    TTill till(Database().Params());
    ASSERT_TRUE(till.Ok);
    TScriptedPartnerCheck check;
    till.Manager->SetPartnerCheck(&check);
    const std::string message = "Poslovni partner ima težave. Preveri partnerja. Poslovni "
                                "partner ima blokirane TRR ali je podjetje zaprto.";
    const auto hasMessage = [&](const TDocument& document) {
        return std::find(document.Errors.begin(), document.Errors.end(), message)
               != document.Errors.end();
    };

    check.Reasons = {"Partnerja ni v registru DDV zavezancev"};
    auto checked = till.NewDocument(120, 2, {{1, 1}});
    EXPECT_FALSE(till.Manager->CheckDoc(*checked));
    EXPECT_TRUE(hasMessage(*checked)) << ::testing::PrintToString(checked->Errors);
    EXPECT_EQ(check.Asked, std::vector<std::string>{"SI12345679"});

    check.Reasons.clear();
    EXPECT_TRUE(till.Manager->CheckDoc(*checked)) << ::testing::PrintToString(checked->Errors);

    check.Reasons = {"Partnerja ni v registru DDV zavezancev"};
    auto plain = till.NewDocument(2, 2, {{1, 1}});
    (void)till.Manager->CheckDoc(*plain);
    EXPECT_FALSE(hasMessage(*plain)) << "a type without the check is not checked";
    EXPECT_EQ(check.Asked.size(), 2u);
}

} // namespace
} // namespace vesk::test
