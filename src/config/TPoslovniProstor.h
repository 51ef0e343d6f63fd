#pragma once

// The business premises as the tax authority registers them.

#include <string>

namespace vesk {

struct TPoslovniProstor {
    std::string StKatastrskeObcine;
    std::string StStavbe;
    std::string StDelaStavbe;
    std::string Ulica;
    std::string HisnaStevilka;
    std::string HisnaStevilkaDodatek;
    std::string Naselje;
    std::string Posta;
    std::string PostnaStevilka;
    bool PremicniProstor = false;

    bool operator==(const TPoslovniProstor&) const = default;
};

} // namespace vesk
