/*
 * Builds the UPN QR payload text of a document: nineteen fixed-position fields, each ended by a
 * line feed, taken from the partner as payer, the company settings as recipient, and the
 * document's unpaid amount, reference and expiry date. Quotes and some capital letters are then
 * stripped or replaced, the character count is appended as three digits, and the text is padded
 * with blanks to 411 characters.
 */
#include "documents/TUpnQr.h"

#include "data/TUtf8Text.h"
#include "documents/TDocument.h"
#include "documents/TPaymentReference.h"

namespace vesk {
namespace {

// Minimum payload length in characters; longer text is not cut.
constexpr std::size_t kTotalLength = 411;

// Line feeds removed, carriage returns made blanks, trimmed.
std::string Clean(const std::string& text) {
    std::string cleaned;
    cleaned.reserve(text.size());
    for (const char c : text) {
        if (c == '\n') {
            continue;
        }
        cleaned.push_back(c == '\r' ? ' ' : c);
    }
    return TUtf8Text::Trim(cleaned);
}

// Carriage returns removed, trimmed, first `count` characters.
std::string Cut(const std::string& text, std::size_t count) {
    // Lengths go through TUtf8Text, so the limits count characters rather than bytes. Partner
    // fields are Cleaned first, but company fields are only Cut.
    return TUtf8Text::Left(TUtf8Text::Trim(TUtf8Text::ReplaceAll(text, "\r", "")), count);
}

std::string WithoutBlanks(const std::string& text) {
    return TUtf8Text::ReplaceAll(text, " ", "");
}

std::string RecipientAccount(const TDocument& document, const TDocPartner& company) {
    // A CUSTOM_IBAN document parameter overrides the company account, and a company account
    // starting with a digit gets "SI56" in front.
    const std::string custom = WithoutBlanks(document.GetParam("CUSTOM_IBAN"));
    if (!custom.empty()) {
        return custom;
    }
    std::string account = WithoutBlanks(company.BankAccount);
    if (!account.empty() && account.front() >= '0' && account.front() <= '9') {
        account.insert(0, "SI56");
    }
    return account;
}

} // namespace

std::string TUpnQr::AmountField(long long cents) {
    std::string digits = std::to_string(cents);
    // Only the last 11 digits are kept when the number is longer; 1234 becomes "00000001234".
    if (digits.size() > 11) {
        return digits.substr(digits.size() - 11);
    }
    digits.insert(0, 11 - digits.size(), '0');
    return digits;
}

std::string TUpnQr::Build(const TDocument& document, const TSettings& settings) {
    // Without a partner, the payer fields come from a default TDocPartner.
    const TDocPartner partner = document.Partner.value_or(TDocPartner());
    const TDocPartner& company = settings.Company;
    // The amount still due, rounded to two decimals with ties to even.
    const Money due =
        (document.ValueRetailWithTax - document.ValuePayed).Round(2, RoundingMode::TiesToEven);
    const std::string reference =
        settings.CallType == "PANTHEON" ? document.Call00Pantheon() : document.Call00();
    // Field order is the fixed layout, and empty strings keep the unused positions.
    const std::string fields[] = {
        "UPNQR",
        "",
        "",
        "",
        "",
        Cut(Clean(partner.PartnerName), 33),
        Cut(Clean(partner.Address), 33),
        Cut(partner.Zip + " " + Clean(partner.City), 33),
        AmountField(due.Raw() / 100),
        "",
        "",
        settings.PurposeCode.empty() ? std::string("OTHR") : settings.PurposeCode,
        Cut(document.DocUniqId(), 42),
        document.DateExpire.ToDateText(),
        RecipientAccount(document, company),
        Cut(reference, 26),
        Cut(company.PartnerName, 33),
        Cut(company.Address, 33),
        Cut(company.Zip + " " + company.City, 33),
    };
    std::string text;
    for (const auto& field : fields) {
        text += field;
        text += '\n';
    }
    // Banking apps read the code as ISO-8859-2; quotes break some of them, and the
    // capital háček letters are written without the háček as the back office does.
    text = TUtf8Text::ReplaceAll(text, "'", "");
    text = TUtf8Text::ReplaceAll(text, "\"", "");
    text = TUtf8Text::ReplaceAll(text, "Č", "C");
    text = TUtf8Text::ReplaceAll(text, "Ć", "C");
    text = TUtf8Text::ReplaceAll(text, "Š", "S");
    text = TUtf8Text::ReplaceAll(text, "Ž", "Z");
    // The count is taken after the replacements, so it matches the final text before its own
    // digits and line feed.
    text += TPaymentReference::Pad(static_cast<long long>(TUtf8Text::Length(text)), 3);
    text += '\n';
    const std::size_t length = TUtf8Text::Length(text);
    if (length < kTotalLength) {
        text.append(kTotalLength - length, ' ');
    }
    return text;
}

} // namespace vesk
