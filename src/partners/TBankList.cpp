/*
 * Finds a Slovenian bank in a fixed table built into the program, either by the two-digit bank
 * code of an account or by the full BIC. Both lookups scan the table in order and return a pointer
 * into it, which stays valid for the whole run because the table is a static constant.
 */
#include "partners/TBankList.h"

#include <array>

namespace vesk {
namespace {

// The code is unique on each row, but two rows share the same name, so a name does not identify
// one bank. Every field views a string literal.
constexpr std::array<TBankList::TBank, 19> kBanks = {{
    {"01", "BANKA SLOVENIJE", "BSLJSI2XXXX"},
    {"02", "NOVA LJUBLJANSKA BANKA D.D.", "LJBASI2XXXX"},
    {"03", "SKB BANKA D.D.", "SKBASI2XXXX"},
    {"04", "NOVA KREDITNA BANKA MARIBOR D.D.", "KBMASI2XXXX"},
    {"05", "ABANKA D.D.", "ABANSI2XXXX"},
    {"06", "ABANKA D.D.", "SBCESI2XXXX"},
    {"07", "GORENJSKA BANKA D.D., KRANJ", "GORESI2XXXX"},
    {"10", "INTESA SANPAOLO BANK D.D.", "BAKOSI2XXXX"},
    {"19", "DEŽELNA BANKA SLOVENIJE D.D.", "SZKBSI2XXXX"},
    {"24", "KBS BANKA D.D.", "KREKSI22XXX"},
    {"29", "UNICREDIT BANKA SLOVENIJA D.D.", "BACXSI22XXX"},
    {"30", "SBERBANK BANKA D.D.", "SABRSI2XXXX"},
    {"33", "ADDIKO BANK D.D.", "HAABSI22XXX"},
    {"34", "BANKA SPARKASSE D.D.", "KSPKSI22XXX"},
    {"35", "BKS BANK AG, BANČNA PODRUŽNICA", "BFKKSI22XXX"},
    {"60", "HRANILNICA LON D.D., KRANJ", "HLONSI22XXX"},
    {"61", "DELAVSKA HRANILNICA D.D.", "HDELSI22XXX"},
    {"64", "PRIMORSKA HRANILNICA VIPAVA D.D.", "HKVISI22XXX"},
    {"90", "POŠTNA BANKA SLOVENIJE D.D.", "PBSLSI22XXX"},
}};

} // namespace

const TBankList::TBank* TBankList::FindByCode(std::string_view code) {
    for (const auto& bank : kBanks) {
        // The comparison is exact and case-sensitive, so "2" does not find "02".
        if (bank.Code == code)
            return &bank;
    }
    return nullptr;
}

const TBankList::TBank* TBankList::FindByBic(std::string_view bic) {
    for (const auto& bank : kBanks) {
        if (bank.Bic == bic)
            return &bank;
    }
    return nullptr;
}

} // namespace vesk
