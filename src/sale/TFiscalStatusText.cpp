/*
 * Builds the fiscal tile's report as one text: a verdict line and the service's answer that both
 * follow the echo result, with the settings and certificate lines between them and blank lines
 * around them.
 */
#include "sale/TFiscalStatusText.h"

namespace vesk {

std::string TFiscalStatusText::Report(const TFiscalStatus& status, bool echoOk,
                                      const std::string& answer,
                                      const std::function<std::string(const char*)>& translate) {
    // Without a translator every label stays its Slovenian source text, so the report still reads
    // whole when no language is loaded.
    const auto tr = [&translate](const char* text) {
        return translate ? translate(text) : std::string(text);
    };
    std::string text =
        echoOk ? tr("Davčne blagajne delujejo pravilno.") : tr("Davčne blagajne ne delujejo.");
    // The flag is printed as 1 or 0 and is never translated.
    text += "\n\n" + tr("Aktivno: ") + (status.Active ? "1" : "0");
    text += "\n" + tr("Okolje: ") + (status.TestEnvironment ? tr("Testno") : tr("Produkcijsko"));
    text += "\n" + tr("Prostor: ") + status.Premises;
    text += "\n" + tr("Naprava: ") + status.Device;
    text += "\n" + tr("Certifikat: ") + status.CertificateSerial;
    // A missing expiry date is reported as a reading error in place of the date.
    text += "\n" + tr("Digitalno potrdilo poteče: ")
            + (status.CertificateExpiry ? *status.CertificateExpiry
                                        : tr("Napaka pri branju datuma veljavnosti!"));
    text +=
        "\n\n" + (echoOk ? tr("Klic na FURS je vrnil: ") : tr("Klic na FURS ni uspel: ")) + answer;
    return text;
}

} // namespace vesk
