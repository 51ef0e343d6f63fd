#pragma once

// The fiscal settings block as the INI section and the key store's subkey "TaxSettings" hold
// it; the fiscal settings of the settings root are filled from it.

#include <string>

namespace vesk {

struct TTaxSettingsBlock {
    static constexpr int kDefaultTimeOut = 4000;

    bool Active = false;
    std::string OznakaProstora;
    std::string OznakaNaprave;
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
    std::string ProizvajalecDavSt;  ///< default: the software supplier's, from the build
    std::string ProizvajalecNaziv;  ///< default: the software supplier's, from the build
    std::string ProizvajalecNaslov; ///< default: the software supplier's, from the build
    std::string CertSerial;
    bool UseTest = false;
    int TimeOut = kDefaultTimeOut; ///< milliseconds

    bool operator==(const TTaxSettingsBlock&) const = default;
};

} // namespace vesk
