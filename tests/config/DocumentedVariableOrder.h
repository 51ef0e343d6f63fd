/*
 * Lists the database variable keys, in order, that the settings code is expected to read and to
 * write, for tests to compare against. Shared groups such as the hostel and MQTT keys are defined
 * once and spliced into the server lists with Concat. The server lists are in turn spliced into
 * the app lists, so a shared group has one spelling and one relative position everywhere. Each
 * inline constant is built from constants declared above it, so a group must stay above every list
 * that uses it.
 */
#pragma once

// The database variables in the order the settings read and write them, written out here
// independently of the code so a reordering or a forgotten key shows.

#include <string>
#include <vector>

namespace vesk::test {

using TNames = std::vector<std::string>;

// Appends the parts in the given order and keeps duplicates; an empty initializer list gives an
// empty vector. For example, {{"A","B"},{"C"}} gives {"A","B","C"}.
inline TNames Concat(std::initializer_list<TNames> parts) {
    TNames all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Unlike kHostelWrites, this list has no HOSTEL_ACTIVE and does include HOSTEL_DISP_RESNAMEWIDTH.
inline const TNames kHostelReads = {
    "HOSTEL_AGE_MINADULT",      "HOSTEL_AGE_MINSENIOR",     "HOSTEL_AGE_MAXCHILD",
    "HOSTEL_WORK_DOCID",        "HOSTEL_CHECKIN_FROM",      "HOSTEL_CHECKOUT_BEFORE",
    "ETURIZEM_ACTIVE",          "ETURIZEM_USERNAME",        "ETURIZEM_PASSWORD",
    "ETURIZEM_CERT_SERIAL",     "ETURIZEM_USE_TEST",        "ETURIZEM_TIMEOUT",
    "HOSTEL_DISP_ITEMFONTSIZE", "HOSTEL_DISP_RESFONTSIZE",  "HOSTEL_DISP_DYNAMICRANGE",
    "HOSTEL_DISP_RESHEIGHT",    "HOSTEL_DISP_RESNAMEWIDTH", "HOSTEL_SHOWGROUP",
    "HOSTEL_SHOWCAPACITY",      "HOSTEL_SHOWSTATE",         "HOSTEL_SMOOBU_ACTIVE",
    "HOSTEL_SMOOBU_SECRET",     "HOSTEL_CANCEL_DAYSBEFORE"};

// HOSTEL_ACTIVE comes first here. This list is not spliced into kServerWrites, while kHostelReads
// is spliced into kServerReads.
inline const TNames kHostelWrites = {"HOSTEL_ACTIVE",           "HOSTEL_AGE_MINADULT",
                                     "HOSTEL_AGE_MINSENIOR",    "HOSTEL_AGE_MAXCHILD",
                                     "HOSTEL_WORK_DOCID",       "HOSTEL_CHECKIN_FROM",
                                     "HOSTEL_CHECKOUT_BEFORE",  "ETURIZEM_ACTIVE",
                                     "ETURIZEM_USERNAME",       "ETURIZEM_PASSWORD",
                                     "ETURIZEM_CERT_SERIAL",    "ETURIZEM_USE_TEST",
                                     "ETURIZEM_TIMEOUT",        "HOSTEL_DISP_ITEMFONTSIZE",
                                     "HOSTEL_DISP_RESFONTSIZE", "HOSTEL_DISP_DYNAMICRANGE",
                                     "HOSTEL_DISP_RESHEIGHT",   "HOSTEL_SHOWGROUP",
                                     "HOSTEL_SHOWCAPACITY",     "HOSTEL_SHOWSTATE",
                                     "HOSTEL_SMOOBU_ACTIVE",    "HOSTEL_SMOOBU_SECRET",
                                     "HOSTEL_CANCEL_DAYSBEFORE"};

// Appears in both the server read list and the server write list. kMqttSecurityKeys, below,
// appears only in the read list.
inline const TNames kMqttKeys = {"MQTT_HOST", "MQTT_PORT", "MQTT_USERNAME", "MQTT_PASSWORD"};
// Read after the four above; set by the administrator, not by the settings screen.
inline const TNames kMqttSecurityKeys = {"MQTT_USE_TLS", "MQTT_TLS_CA_FILE", "MQTT_TLS_CERT_FILE",
                                         "MQTT_TLS_KEY_FILE", "MQTT_TRUSTED_SENDERS"};

// The general keys come first, then the hostel, MQTT and MQTT security groups, then a tail group.
// USE_CUSTOM_QTY is read in the tail group but written in the middle of kServerWrites.
inline const TNames kServerReads = Concat({
    {"DEFAULT_PAYMENT_TYPE",
     "DEFAULT_PAYMENT_DELAY",
     "DEFAULT_PAYMENT_TYPE_INPUT",
     "MAX_PAYMENT_DELAY",
     "ACCOUNT_FORMAT",
     "EAN_WIDTH",
     "EAN_AUTO_CREATE",
     "CALC_RETAIL_NO_TAX",
     "CREATE_NIVELACIJA",
     "USE_FACTORS",
     "DEFAULT_ITEM_TAX",
     "DEFAULT_DOC_TYPE_POS",
     "PROD_SELECT_AUTOSIZE",
     "PROD_MULTI_SELECT",
     "ENTER_FOR_SEARCH",
     "POS_CUSTOM_DOC",
     "POS_CUSTOM_DOC_PARTNER",
     "POS_SCREEN_BILL_TEMPLATE",
     "POS_SCREEN_SEARCH_TEMPLATE",
     "POS_PRODUCT_SORT",
     "USE_POS_SOURCES",
     "USE_POS_COUNTERS",
     "ALLOW_DISCOUNTS",
     "DEFAULT_DOC_TYPE_SOURCE",
     "HIDE_POS_STATUS",
     "DAILY_CLOSE_FOR_ALL",
     "POS_NO_STORNO",
     "POS_NO_REPRINT",
     "POS_TRANSACTION_INVERT",
     "POS_TRANSACTION_NOTES",
     "POS_SKIP_PAYMENTS",
     "POS_BILL_PARTNER_GROUP",
     "POS_HIDE_TRR",
     "POS_AUTO_MAX",
     "POS_AUTO_MAX_VALUE",
     "POS_ASKQTYONADD",
     "POS_MULTIPRODUCTS",
     "POS_DIRECTBIGFONT",
     "POS_SEARCHER_FORCE_ROWS",
     "POS_LOWTAXSERVICES",
     "POS_FINISHADDCENTS"},
    kHostelReads,
    kMqttKeys,
    kMqttSecurityKeys,
    {"POS_LOGOUT_ORDER", "POS_LOGOUT_BILL", "POS_WORKDOC_DIFF", "POS_SHOW_MOVETOORDER",
     "USE_CUSTOM_QTY", "POS_MAX_PIN"},
});

// The order differs from the read list, for example ACCOUNT_FORMAT comes first. CREATE_NIVELACIJA,
// USE_POS_SOURCES, POS_TRANSACTION_NOTES and both the hostel and MQTT security groups are absent.
inline const TNames kServerWrites = Concat({
    {"ACCOUNT_FORMAT",
     "DEFAULT_PAYMENT_DELAY",
     "DEFAULT_PAYMENT_TYPE",
     "DEFAULT_PAYMENT_TYPE_INPUT",
     "DEFAULT_ITEM_TAX",
     "MAX_PAYMENT_DELAY",
     "EAN_WIDTH",
     "EAN_AUTO_CREATE",
     "CALC_RETAIL_NO_TAX",
     "USE_FACTORS",
     "DEFAULT_DOC_TYPE_POS",
     "PROD_SELECT_AUTOSIZE",
     "PROD_MULTI_SELECT",
     "ENTER_FOR_SEARCH",
     "POS_CUSTOM_DOC",
     "POS_CUSTOM_DOC_PARTNER",
     "POS_SCREEN_BILL_TEMPLATE",
     "POS_SCREEN_SEARCH_TEMPLATE",
     "POS_PRODUCT_SORT",
     "DEFAULT_DOC_TYPE_SOURCE",
     "USE_CUSTOM_QTY",
     "HIDE_POS_STATUS",
     "DAILY_CLOSE_FOR_ALL",
     "POS_NO_STORNO",
     "POS_NO_REPRINT",
     "USE_POS_COUNTERS",
     "ALLOW_DISCOUNTS",
     "POS_TRANSACTION_INVERT",
     "POS_SKIP_PAYMENTS",
     "POS_HIDE_TRR",
     "POS_AUTO_MAX",
     "POS_AUTO_MAX_VALUE",
     "POS_BILL_PARTNER_GROUP",
     "POS_ASKQTYONADD",
     "POS_MULTIPRODUCTS",
     "POS_DIRECTBIGFONT",
     "POS_SEARCHER_FORCE_ROWS",
     "POS_LOWTAXSERVICES",
     "POS_FINISHADDCENTS"},
    kMqttKeys,
    {"POS_LOGOUT_ORDER", "POS_LOGOUT_BILL", "POS_WORKDOC_DIFF", "POS_SHOW_MOVETOORDER",
     "POS_MAX_PIN"},
});

// The whole server read list sits between the owner/service keys and the template and ERACUN keys.
// Adding or removing a server key therefore shifts the position of every key after it.
inline const TNames kAppReads = Concat({
    {"OWNER_ID", "SVC_USER", "SVC_PASS", "SVC_SERVER"},
    kServerReads,
    {"POS_TEMPLATE_ALL", "POS_TEMPLATE_TAX", "POS_TEMPLATE_ORDER", "ERACUN_CREATEXML",
     "ERACUN_SIGNXML", "ERACUN_CREATEICL", "ERACUN_CREATEPDF", "ERACUN_CREATEZIP",
     "ERACUN_CREATEPDF_PARENT", "ERACUN_CREATEPDF_CHILD", "ERACUN_SEND", "ERACUN_SENDTO",
     "ERACUN_USER", "ERACUN_PASS", "ERACUN_SSL", "ERACUN_TEST", "ERACUN_SERVICE"},
});

// The three template keys come before the server writes here, but after the server reads in
// kAppReads. The ERACUN keys are read but never written.
inline const TNames kAppWrites =
    Concat({{"POS_TEMPLATE_ALL", "POS_TEMPLATE_TAX", "POS_TEMPLATE_ORDER"}, kServerWrites});

} // namespace vesk::test
