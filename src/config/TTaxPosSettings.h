#pragma once

// The fiscal settings of this workstation. A plain value: the settings root loads it (INI
// section "TaxSettings", the back office's key), the fiscal client is handed a copy.

#include "config/TPoslovniProstor.h"
#include "config/TSalesBook.h"
#include "config/TSoftwareSupplier.h"

#include <string>
#include <string_view>

namespace vesk {

struct TTaxSettingsBlock;

enum class TTaxMode { tmNormal, tmVkr };

enum class TNumberingMode { nmUniqId, nmOnlyId, nmInternal };

struct TTaxPosSettings {
    static constexpr unsigned kDefaultTimeOut = 4000;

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
    unsigned TimeOut = kDefaultTimeOut; ///< milliseconds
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

    /// The software supplier this build is configured with. The supplier fields above start
    /// from it, the settings text always carries it and SetProperties puts it back.
    TSoftwareSupplier Supplier;

    /// Sets Supplier and the three supplier fields from it.
    void UseSupplier(const TSoftwareSupplier& supplier);

    /// The fields as name=value lines (CR LF after each) in the order the back office sends
    /// them; the supplier lines carry Supplier, the tax number with the prefix "SI".
    [[nodiscard]] std::string GetSettingsText() const;
    /// Reads such lines back. "Active" and "PoslovniProstor.PremicniProstor" are true only
    /// for "1"; a missing line gives an empty text or false. The supplier fields are then set
    /// from Supplier whatever the text held; TaxMode, UseTest, TimeOut and NumberingMode keep
    /// their values.
    void SetProperties(std::string_view text);

    /// The block as the INI section and the key store hold it, and back. The certificate
    /// location and the supplier are not part of the block.
    void Assign(const TTaxSettingsBlock& block);
    [[nodiscard]] TTaxSettingsBlock ToBlock() const;
};

} // namespace vesk
