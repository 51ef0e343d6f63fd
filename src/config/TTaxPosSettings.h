#pragma once

// The fiscal settings of this workstation. A plain value: loading and saving belong to the
// settings store, so the fiscal client and its tests can be given any values directly.

#include <string>

namespace vesk {

enum class TTaxMode { tmNormal, tmVkr };

enum class TNumberingMode { nmUniqId, nmOnlyId, nmInternal };

/// The business premises as the tax authority registers them.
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
};

/// The three numbers of a pre-numbered paper invoice book invoice, all texts.
struct TSalesBook {
    std::string InvoiceNumber;
    std::string SetNumber;
    std::string SerialNumber;
};

struct TTaxPosSettings {
    TTaxMode TaxMode = TTaxMode::tmNormal;
    bool Active = false;
    std::string OznakaProstora;
    std::string OznakaNaprave;
    TPoslovniProstor PoslovniProstor;
    std::string ProizvajalecDavSt;
    std::string ProizvajalecNaziv;
    std::string ProizvajalecNaslov;
    std::string CertSerial;
    bool UseTest = false;
    unsigned TimeOut = 4000; ///< milliseconds
    TNumberingMode NumberingMode = TNumberingMode::nmInternal;
    TSalesBook LastSalesBook;

    // Where the signing certificate lives. The file is a PKCS#12 bundle; when CertFile is
    // empty the folder is searched for the bundle whose certificate has serial CertSerial.
    std::string CertFolder;
    std::string CertFile;
    std::string CertPassphrase; ///< secret: never logged or shown
    /// PEM file of the authorities that may sign the service's TLS and answer certificates.
    std::string CaFile;
    std::string TestUrl = "https://blagajne-test.fu.gov.si:9002/v1/cash_registers";
    std::string ProductionUrl = "https://blagajne.fu.gov.si:9003/v1/cash_registers";
};

} // namespace vesk
