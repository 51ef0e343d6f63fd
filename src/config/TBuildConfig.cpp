/*
 * Fills the configuration from the VESK_* macros the build defines, copying each macro into its
 * matching field and setting only these seven fields.
 */
#include "config/TBuildConfig.h"

namespace vesk {

TBuildConfig TBuildConfig::FromBuild() {
    TBuildConfig config;
    config.DatabaseHost = VESK_MAKER_DB_HOST;
    config.WebHost = VESK_MAKER_WEB_HOST;
    config.BrokerHost = VESK_MAKER_BROKER_HOST;
    config.SupportContact = VESK_SUPPORT_CONTACT;
    config.Supplier.TaxNumber = VESK_SUPPLIER_TAX_NUMBER;
    config.Supplier.Name = VESK_SUPPLIER_NAME;
    config.Supplier.Address = VESK_SUPPLIER_ADDRESS;
    return config;
}

} // namespace vesk
