/*
 * Registers documents with FURS through a signing gateway, either online as a numbered invoice or
 * as an invoice from a paper sales book marked "VKR". SendToFurs refuses documents that are not
 * stored or that already have an EOR or an unverified answer, then picks the book path when the
 * tax mode is not normal or the header already holds FURS_VKR_ID, and the online path otherwise.
 * The online path commits a fiscal number to the stored header first (ReserveNumber), maps the
 * document to a TFursInvoice, validates it with Check, numbers it with AssignNumber, builds the
 * XML and signs and sends it through TSignManager. The result is then written back onto the
 * document and stored through the DAL. Every path reads settings_, which is either owned or
 * borrowed from the caller, and the database members exist only after AttachDatabase; until then
 * CountUnsent gives -1 and SendToFurs sends nothing.
 */
#include "fiscal/TDavBlag.h"

#include "data/TTableManager.h"
#include "documents/TDocManager.h"
#include "fiscal/TFursDocumentDAL.h"
#include "fiscal/TFursFormat.h"
#include "fiscal/TFursMessageBuilder.h"
#include "log/Log.h"
#include "platform/AsciiText.h"

#include <openssl/bn.h>
#include <openssl/rand.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

namespace vesk {

namespace {

// Measures the formatted length with a null buffer first, then prints into a string of exactly
// that size. The size + 1 leaves room for the terminator that snprintf always writes.
std::string Format(const char* pattern, const std::string& value) {
    const int size = std::snprintf(nullptr, 0, pattern, value.c_str());
    std::string text(static_cast<std::size_t>(size), '\0');
    std::snprintf(text.data(), text.size() + 1, pattern, value.c_str());
    return text;
}

// Lengths the operator sees are counted in characters, not UTF-8 bytes.
std::size_t CharacterCount(const std::string& text) {
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx). For example, "š" is two
    // bytes, but only its first byte is counted, so it adds one.
    std::size_t count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80)
            ++count;
    return count;
}

// An empty text is not a number, so a blank field gets the missing message from CheckNumberField
// rather than the not-a-number one.
bool IsNumber(const std::string& text) {
    if (text.empty())
        return false;
    for (unsigned char c : text)
        if (!std::isdigit(c))
            return false;
    return true;
}

// Appends the messages for a numeric settings field to texts. An empty value gives only the
// missing message. Otherwise the not-a-number and too-long messages are independent, so "12a45"
// with a limit of 4 adds both.
void CheckNumberField(std::vector<std::string>& texts, const std::string& value,
                      const char* missing, const char* notNumber, const char* tooLong,
                      std::size_t maxLength) {
    if (value.empty()) {
        texts.emplace_back(missing);
        return;
    }
    if (!IsNumber(value))
        texts.emplace_back(notNumber);
    if (CharacterCount(value) > maxLength)
        texts.emplace_back(tooLong);
}

// Writes the milliseconds since start into ms and returns the same value as text, so the log line
// and the stored FURS_TIME_MS show the same number.
std::string Elapsed(std::chrono::steady_clock::time_point start, std::int64_t& ms) {
    ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now()
                                                               - start)
             .count();
    return std::to_string(ms);
}

} // namespace

// Owning form: settings_ points into the heap object held by ownSettings_. That object does not
// move when TDavBlag is moved, so the pointer stays valid after a move.
TDavBlag::TDavBlag(TTaxPosSettings settings)
    : ownSettings_(std::make_unique<TTaxPosSettings>(std::move(settings)))
    , settings_(ownSettings_.get())
    , signManager_(std::make_unique<TSignManager>(*settings_)) {}

// Shared form, chosen by the TSharedSettings tag: settings_ points at the caller's object, which
// must outlive this instance. SetSettings then overwrites the caller's settings too.
TDavBlag::TDavBlag(TTaxPosSettings& settings, TSharedSettings)
    : settings_(&settings)
    , signManager_(std::make_unique<TSignManager>(*settings_)) {}

TDavBlag::~TDavBlag() = default;
TDavBlag::TDavBlag(TDavBlag&&) noexcept = default;
TDavBlag& TDavBlag::operator=(TDavBlag&&) noexcept = default;

// Must run before any sending. It sets dal_, which every stored-document path checks first. The
// tax counter lambda captures tables by reference, so tables must outlive this object or a later
// AttachDatabase call.
void TDavBlag::AttachDatabase(TDbConnection& connection, TDocManager& documents,
                              TTableManager& tables) {
    documents_ = &documents;
    tables_ = &tables;
    dal_ = std::make_unique<TFursDocumentDAL>(connection);
    taxCounter_ = [&tables](const std::string& premises, const std::string& device) {
        return tables.GetNextTaxCounter(premises, device);
    };
}

std::int64_t TDavBlag::CountUnsent() {
    // -1 means no database is attached, which keeps it apart from a real count of zero.
    return dal_ ? dal_->CountUnregistered() : -1;
}

void TDavBlag::SetSettings(const TTaxPosSettings& settings) {
    *settings_ = settings;
    signManager_->SetSettings(settings);
}

// Builds a random version-4 UUID from 16 bytes. An empty string means the random generator failed.
std::string TDavBlag::CreateMsgId() {
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        return {};
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    std::string text;
    char pair[3];
    // Prints 32 uppercase hex digits, with a dash before bytes 4, 6, 8 and 10. That gives the
    // 8-4-4-4-12 layout, 36 characters in all.
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        std::snprintf(pair, sizeof pair, "%02X", bytes[i]);
        text += pair;
    }
    return text;
}

TFursDateTime TDavBlag::Now() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm parts{};
    // Converts to local time, so the fields follow the machine's time zone. tm_year counts from
    // 1900 and tm_mon from 0, which is why they are adjusted below.
    localtime_r(&seconds, &parts);
    // The remainder of the epoch milliseconds is the fraction of the current second, in the range
    // 0 to 999.
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count()
        % 1000;
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,       parts.tm_hour,
            parts.tm_min,         parts.tm_sec,     static_cast<int>(ms)};
}

std::int64_t TDavBlag::UniqIdNumber(int year, int type, std::int64_t number) {
    // Year, type and number written one after the other: 2025, 3, 57 give 2025357. With a
    // type of two or more digits that is ambiguous (2025, 11, 5 and 2025, 1, 15 would both
    // give 2025115), so such a type is written after a 0 (which no type of one digit starts
    // with) and its number of digits: 2025, 11, 5 give 202502115.
    const std::string typeText = std::to_string(type);
    std::string joined = std::to_string(year);
    if (typeText.size() > 1)
        joined += "0" + std::to_string(typeText.size());
    joined += typeText + std::to_string(number);
    // std::stoll throws std::out_of_range when the joined digits exceed the range of long long.
    return std::stoll(joined);
}

// Splits the existing FursId into premises, device and number. For an empty part it falls back to
// the configured premises and device marks. For example, with empty FursId "", premises "P1",
// device "B1", nmUniqId and year 2025, type 3, number 57, the result is FursId "P1-B1-2025357"
// with structure 'B'.
bool TDavBlag::AssignNumber(TFursInvoice& invoice) const {
    std::string premises, device;
    std::int64_t number = 0;
    TFursMessageBuilder::SplitFursId(invoice.FursId, premises, device, number);
    if (premises.empty())
        premises = settings_->OznakaProstora;
    if (device.empty())
        device = settings_->OznakaNaprave;
    switch (settings_->NumberingMode) {
    case TNumberingMode::nmUniqId:
        // The number printed on the receipt of an earlier attempt stays.
        if (number < 1)
            number = UniqIdNumber(invoice.BusinessYear, invoice.DocTypeId, invoice.DocNumber);
        invoice.NumberingStructure = 'B';
        break;
    case TNumberingMode::nmOnlyId:
        // This mode always takes the document number and ignores any number parsed from FursId.
        number = invoice.DocNumber;
        invoice.NumberingStructure = 'B';
        break;
    case TNumberingMode::nmInternal:
        // A number once given to this invoice is kept, so a resend does not use up another.
        if (number < 1)
            number = taxCounter_ ? taxCounter_(premises, device) : 0;
        invoice.NumberingStructure = 'C';
        if (number < 1) {
            LogMessage(4, "(AssignNumber) No tax counter value for " + premises + "-" + device);
            return false;
        }
        break;
    }
    // These fields and FursId are written only on success; a false return leaves the invoice as it
    // was.
    invoice.BusinessPremiseId = premises;
    invoice.ElectronicDeviceId = device;
    invoice.InvoiceNumber = number;
    invoice.FursId = premises + "-" + device + "-" + std::to_string(number);
    return true;
}

// Returns the problems as user-facing messages in Slovenian; an empty list means the invoice may
// be sent. checkDoc checks the invoice itself (partner tax number, operator, linked invoice), and
// checkPlace checks the premises settings. A null doc skips the document checks.
std::vector<std::string> TDavBlag::Check(bool checkDoc, bool checkPlace,
                                         const TFursInvoice* doc) const {
    std::vector<std::string> texts;
    if (checkDoc && doc != nullptr) {
        if (CharacterCount(doc->CustomerVatNumber) > 20)
            texts.push_back(Format("Dav. št. partnerja št. %s ne sme imeti več kot 20 znakov.",
                                   std::to_string(doc->PartnerId)));
        // The operator checks are a chain, so only the first missing item is reported: no
        // operator, then an empty tax number, then a length other than 8.
        if (!doc->HasOperator)
            texts.emplace_back("Manjka uporabnik na dokumentu.");
        else if (doc->OperatorTaxNumber.empty())
            texts.push_back(
                Format("Manjka davčna številka pri uporabniku \"%s\".", doc->OperatorLoginName));
        else if (CharacterCount(doc->OperatorTaxNumber) != 8)
            texts.push_back(Format("Davčna številka pri uporabniku \"%s\" mora imeti natanko 8 "
                                   "znakov.",
                                   doc->OperatorLoginName));
        // A document of status 3 must have a linked document, and that linked document must carry
        // a FURS mark.
        if (doc->Status == 3) {
            if (!doc->Linked)
                texts.push_back(std::string("Dokument je stornacija, vendar nima storniranega "
                                            "dokumenta")
                                + ". " + "Povezava: \"" + doc->Link + "\"");
            else if (doc->Linked->FursId.empty())
                texts.push_back(Format("FURS oznaka na storniranem dokumentu %s je prazna.",
                                       doc->Linked->DocUniqId));
        }
    }
    if (checkPlace) {
        // The premises mark is rejected when it is empty, contains a space, or has more than 20
        // characters.
        const std::string& mark = settings_->OznakaProstora;
        if (mark.empty()) {
            texts.emplace_back("Manjka oznaka prostora.");
        } else {
            if (mark.find(' ') != std::string::npos)
                texts.emplace_back("Oznaka prostora ne sme imeti posebnih znakov in presledkov.");
            if (CharacterCount(mark) > 20)
                texts.emplace_back("Oznaka prostora ne sme imeti več kot 20 znakov.");
        }
        const TPoslovniProstor& place = settings_->PoslovniProstor;
        // When PremicniProstor is set, the address and cadastral checks are all skipped.
        if (!place.PremicniProstor) {
            if (place.Ulica.empty())
                texts.emplace_back("Manjka ulica prostora.");
            if (place.HisnaStevilka.empty())
                texts.emplace_back("Manjka hišna številka prostora.");
            if (place.Naselje.empty())
                texts.emplace_back("Manjka naselje prostora.");
            if (place.Posta.empty())
                texts.emplace_back("Manjka kraj prostora.");
            if (place.PostnaStevilka.empty())
                texts.emplace_back("Manjka poštna številka prostora.");
            else if (CharacterCount(place.PostnaStevilka) != 4)
                texts.emplace_back("Poštna številka prostora mora imeti točno 4 znake.");
            CheckNumberField(texts, place.StKatastrskeObcine,
                             "Manjka št. katastrske občine prostora.",
                             "Št. katastrske občine prostora mora biti številka.",
                             "Št. katastrske občine prostora ima lahko največ 4 cifre.", 4);
            CheckNumberField(texts, place.StStavbe, "Manjka št. stavbe prostora.",
                             "Št. stavbe prostora mora biti številka.",
                             "Št. stavbe prostora ima lahko največ 5 cifer.", 5);
            CheckNumberField(texts, place.StDelaStavbe, "Manjka št. dela stavbe prostora.",
                             "Št. dela stavbe prostora mora biti številka.",
                             "Št. dela stavbe prostora ima lahko največ 4 cifre.", 4);
        }
    }
    return texts;
}

// Run before each signing call so that the test-mode switch, the time-out and the export folder
// reflect the current settings. withTimeout false leaves the time-out the sign manager already
// has.
void TDavBlag::PrepareGateway(bool withTimeout) {
    signManager_->ToggleTestMode(TSignLibrary::libDavBlag, settings_->UseTest);
    if (withTimeout)
        signManager_->SetTimeout(settings_->TimeOut);
    signManager_->SetExportDir(tempFolder_);
}

// Works on an already mapped invoice. Attempted stays false when validation or numbering fails,
// and the caller uses that to tell data problems from gateway errors. Registered becomes true only
// when there are no errors and an EOR came back.
TFursResult TDavBlag::SendDavBlagRacun(TFursInvoice& invoice, bool subsequentSubmit) {
    LogMessage(1, "(SendDavBlagRacun) Starting");
    TFursResult result;
    const auto problems = Check(true, true, &invoice);
    if (!problems.empty()) {
        result.Warnings.push_back(JoinLines(problems, "\r\n"));
        return result;
    }
    // Numbering comes after validation, so an invoice that fails Check uses up no counter value.
    if (!AssignNumber(invoice)) {
        result.Warnings.emplace_back("Ni davčne številke računa za " + invoice.DocUniqId);
        return result;
    }
    result.FursId = invoice.FursId;
    PrepareGateway(true);
    // The XML is built after numbering, so it carries the final FursId and numbering structure.
    const std::string xml =
        TFursMessageBuilder::Invoice(invoice, MessageId(), Clock(), subsequentSubmit);

    LogMessage(2, "DavBlag: Sending document " + invoice.DocUniqId + "...");
    // The elapsed time covers only the signing and sending call, not validation or XML building.
    const auto start = std::chrono::steady_clock::now();
    result.Attempted = true;
    if (!signManager_->SignDavBlag(xml, settings_->CertSerial, result.Errors, result.Eor,
                                   result.Zoi, TFursMessageBuilder::SignedId)) {
        LogMessage(4, "(SendDavBlagRacun) DLL error: the signing gateway failed");
        if (result.Errors.empty())
            result.Errors = "the signing gateway failed";
    }
    const std::string ms = Elapsed(start, result.ElapsedMs);
    // Read in both outcomes. An unverified EOR can accompany either result, and the caller stores
    // it to block resending.
    result.UnverifiedEor = signManager_->LastUnverifiedEor();
    if (!result.Errors.empty()) {
        // Any error discards the EOR, so a partly answered request is never treated as registered.
        result.Eor.clear();
        LogMessage(4, "(SendDavBlagRacun) Errors, append to document an log to file/table");
        result.Warnings.push_back(result.Errors);
        LogMessage(4, "DavBlag: " + invoice.DocUniqId + " napake:\r" + result.Errors);
    } else {
        LogMessage(1, "(SendDavBlagRacun) No errors, continue processing");
        result.Registered = !result.Eor.empty();
        LogMessage(2, "Dokument " + invoice.DocUniqId + " (" + invoice.FursId
                          + ") je poslan na FURS v " + ms + " ms");
        result.SentTime = TFursFormat::DateTime(Clock());
    }
    return result;
}

// Sends the invoice as a sales-book invoice. Unlike the online path it assigns no number; the
// book's own numbers identify it, as in FursId "VKR:41-2-7".
TFursResult TDavBlag::SendDavBlagVkr(TFursInvoice& invoice, const TSalesBook& book,
                                     bool subsequentSubmit) {
    (void)subsequentSubmit; // the invoice-book request has no such element
    TFursResult result;
    const auto problems = Check(true, true, &invoice);
    if (!problems.empty()) {
        result.Warnings.push_back(JoinLines(problems, "\r\n"));
        return result;
    }
    // The time-out bounds this call as much as the online one.
    PrepareGateway(true);
    const std::string xml = TFursMessageBuilder::SalesBook(invoice, book, settings_->OznakaProstora,
                                                           MessageId(), Clock());
    const auto start = std::chrono::steady_clock::now();
    result.Attempted = true;
    if (!signManager_->SignDavBlagVkr(xml, settings_->CertSerial, result.Errors, result.Eor,
                                      result.Zoi, TFursMessageBuilder::SignedId)) {
        LogMessage(4, "(SendDavBlagVkr) DLL error: the signing gateway failed");
        if (result.Errors.empty())
            result.Errors = "Manjka DLL!";
    }
    const std::string ms = Elapsed(start, result.ElapsedMs);
    result.FursId = "VKR:" + book.InvoiceNumber + "-" + book.SetNumber + "-" + book.SerialNumber;
    // An empty EOR without an error also counts as a failure, so only a confirmed book invoice is
    // marked below.
    if (!result.Errors.empty() || result.Eor.empty()) {
        if (result.Errors.empty())
            result.Errors = "the service did not confirm the invoice";
        result.Eor.clear();
        result.Warnings.push_back(result.Errors);
        LogMessage(4, "DavBlag: " + invoice.DocUniqId + " napake:\r" + result.Errors);
        return result;
    }
    // "-" marks a book invoice the service has confirmed; an unconfirmed one keeps an empty
    // EOR so it is sent again.
    result.Eor = "-";
    result.Registered = true;
    result.VkrId = book.InvoiceNumber + "," + book.SetNumber + "," + book.SerialNumber;
    result.SentTime = TFursFormat::DateTime(Clock());
    LogMessage(2, "Dokument " + invoice.DocUniqId + " je poslan na FURS v " + ms
                      + " ms. Poslan kot VKR: " + result.VkrId);
    return result;
}

// Tests the connection to the service. It succeeds only when the gateway call works and the reply
// is exactly "OK", and result holds the reply either way. Unlike PrepareGateway, it sets no
// time-out.
bool TDavBlag::SendDavBlagEcho(std::string& result) {
    signManager_->ToggleTestMode(TSignLibrary::libDavBlag, settings_->UseTest);
    signManager_->SetExportDir(tempFolder_);
    if (!signManager_->SendDavBlagEcho(settings_->CertSerial, result)) {
        LogMessage(4, "(SendDavBlagEcho) the signing gateway failed");
        return false;
    }
    return result == "OK";
}

// Gets the certificate's expiry as text from the sign manager and parses it. nullopt means the
// call failed or the text did not parse.
std::optional<TFursDateTime> TDavBlag::CheckExpire() {
    LogMessage(2, "(CheckExpire) Checking cretificate serial: " + settings_->CertSerial);
    std::string text;
    if (!signManager_->CheckExpire(settings_->CertSerial, text))
        return std::nullopt;
    LogMessage(2, "(CheckExpire) Result (unformatted): " + text);
    // Collapses ". " to "." so a text such as "31. 12. 2026 23:59:59" becomes "31.12.2026
    // 23:59:59" before parsing.
    for (auto at = text.find(". "); at != std::string::npos; at = text.find(". ", at + 1))
        text.replace(at, 2, ".");
    LogMessage(2, "(CheckExpire) Result (formatted): " + text);
    TFursDateTime value;
    char tail = 0;
    // Exactly six conversions are required. Any character after the seconds fills tail and makes
    // the count 7, so trailing text is rejected as well.
    if (text.empty()
        || std::sscanf(text.c_str(), "%2d.%2d.%4d %2d:%2d:%2d%c", &value.Day, &value.Month,
                       &value.Year, &value.Hour, &value.Minute, &value.Second, &tail)
               != 6)
        return std::nullopt;
    return value;
}

// Builds the digit string of the receipt code: the protective mark (ZOI) in decimal, the tax
// number without its prefix, the issue time as yyMMddHHmmss, and a final check digit.
std::string TDavBlag::ReceiptCode(const std::string& zoi, const std::string& taxNumber,
                                  const TFursDateTime& issued) {
    if (zoi.empty())
        return {};
    std::string hex;
    bool valid = true;
    // Dashes are dropped. Any other non-hex character clears valid, and the mark part is then left
    // empty rather than failing the whole code.
    for (char c : zoi) {
        if (c == '-')
            continue;
        valid = valid && std::isxdigit(static_cast<unsigned char>(c));
        hex += c;
    }
    std::string decimal;
    BIGNUM* number = nullptr;
    // BN_hex2bn returns the number of hex digits it read. Requiring it to equal the whole length
    // rejects a text it could only partly read.
    if (valid && !hex.empty() && BN_hex2bn(&number, hex.c_str()) == static_cast<int>(hex.size())) {
        char* text = BN_bn2dec(number);
        decimal = text != nullptr ? text : "";
        OPENSSL_free(text);
        // A mark that starts with zero digits is still 39 digits wide on the receipt.
        if (decimal.size() < 39)
            decimal.insert(0, 39 - decimal.size(), '0');
    }
    BN_free(number);
    char dateTime[16];
    // Two digits of each part. For example, 7 March 2025 14:05:09 gives "250307140509".
    std::snprintf(dateTime, sizeof dateTime, "%02d%02d%02d%02d%02d%02d", issued.Year % 100,
                  issued.Month, issued.Day, issued.Hour, issued.Minute, issued.Second);
    std::string code = decimal + TFursFormat::TaxNumberWithoutPrefix(taxNumber) + dateTime;
    // The check digit is the sum of all digits mod 10. For example, digits summing to 147 add a
    // final "7". Any non-digit character in the tax number is left out of the sum.
    int sum = 0;
    for (char c : code)
        if (std::isdigit(static_cast<unsigned char>(c)))
            sum += c - '0';
    return code + std::to_string(sum % 10);
}

// --- saved documents -------------------------------------------------------------------------

namespace {

// Splits on every comma and keeps empty parts. "41,2,7" gives three parts, "41,,7" keeps an empty
// middle, and "" gives one empty part.
std::vector<std::string> SplitComma(const std::string& text) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (true) {
        const auto comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string::npos ? comma : comma - start));
        if (comma == std::string::npos)
            return parts;
        start = comma + 1;
    }
}

} // namespace

// With an explicit company, its tax number and country are used. Otherwise the partner whose id is
// the OWNER_ID variable is looked up, and a non-numeric value passes 0 to that lookup. The
// operator's tax number comes from the callback, keyed by the document's UserOwnerId.
TFursParties TDavBlag::ResolveParties(const TDocument& document, const TDocPartner* company) {
    TFursParties parties;
    if (company != nullptr) {
        parties.CompanyTaxNumber = company->TaxId;
        parties.CompanyCountry = company->Country;
    } else if (dal_ && tables_) {
        const std::string owner = tables_->GetVariable("OWNER_ID", true);
        const auto found = dal_->PartnerTaxNumber(std::atoll(owner.c_str()));
        if (found) {
            parties.CompanyTaxNumber = found->first;
            parties.CompanyCountry = found->second;
        } else {
            LogMessage(4, "(SendToFurs) No company partner for OWNER_ID \"" + owner + "\"");
        }
    }
    if (operatorTaxNumber_ && !document.UserOwnerId.empty())
        parties.OperatorTaxNumber = operatorTaxNumber_(document.UserOwnerId);
    return parties;
}

// The document is mapped once without a linked invoice. When the invoice refers to another one and
// the linked header loads, it is mapped again with it, so Check can see the linked document's FURS
// mark.
TFursInvoice TDavBlag::MapDocument(const TDocument& document, const TFursParties& parties) {
    TFursInvoice invoice = TFursDocumentMapper::Map(document, parties, nullptr);
    const bool refers = TFursMessageBuilder::RefersToInvoice(invoice);
    if (refers && documents_ != nullptr && !document.Link.empty()) {
        const auto linked = documents_->LoadHeaderLink(document.Link);
        if (linked)
            invoice = TFursDocumentMapper::Map(document, parties, linked.get());
    }
    return invoice;
}

// Returns true when the document must not be sent: an unverified EOR is recorded on it, or an EOR
// exists on the document or in the stored header. The stored header is consulted so that a copy
// held in memory without the EOR is not registered twice.
bool TDavBlag::RefuseRegistered(TDocument& document) {
    if (const auto unverified = document.GetParam(kUnverifiedEorParam); !unverified.empty()) {
        LogMessage(3, "(SendToFurs) Document " + document.DocUniqId()
                          + " has an unverified answer (EOR " + unverified + "), not sent again");
        document.Warnings.push_back("Dokument " + document.DocUniqId()
                                    + " ima nepreverjen odgovor FURS (EOR " + unverified
                                    + "); ni poslan ponovno.");
        return true;
    }
    std::string eor = document.EOR;
    if (eor.empty() && dal_ && document.Uniq > 0)
        eor = dal_->StoredEor(document.Uniq).value_or(std::string());
    if (eor.empty())
        return false;
    LogMessage(3, "(SendToFurs) Document " + document.DocUniqId() + " already has EOR " + eor
                      + ", not sent again");
    document.Warnings.push_back("Dokument " + document.DocUniqId() + " je že potrjen na FURS (EOR "
                                + eor + ").");
    return true;
}

// Logs to the table only when AttachDatabase has run; otherwise the message is dropped.
void TDavBlag::TableLog(const TDocument& document, int level, const std::string& text, int kind) {
    if (tables_ != nullptr)
        tables_->Log(document.UserOwnerId, level, text, "Vesk", kind);
}

void TDavBlag::ShowError(const std::string& title, const std::string& text) const {
    if (errorDialog_)
        errorDialog_(title, text);
}

// Writes FursId, ZOI, EOR and the given parameters to the stored header. Each outcome other than
// Stored is only logged, and the document in memory keeps the values it was given.
void TDavBlag::StoreMarks(TDocument& document, const char* operation,
                          const std::vector<std::pair<std::string, std::string>>& params) {
    const std::string prefix = std::string("(") + operation + ") Post DLL error: ";
    if (!dal_ || document.Uniq < 1) {
        LogMessage(4, prefix + "document " + document.DocUniqId() + " is not stored");
        return;
    }
    const TFursHeaderMarks marks{document.FursId, document.ZOI, document.EOR, params};
    switch (dal_->Store(document.Uniq, marks)) {
    case TFursStoreResult::Stored:
        return;
    case TFursStoreResult::AlreadyRegistered:
        LogMessage(4, prefix + "document " + document.DocUniqId()
                          + " was registered meanwhile; this attempt is not stored");
        return;
    case TFursStoreResult::Missing:
        LogMessage(4, prefix + "document " + document.DocUniqId() + " is no longer stored");
        return;
    case TFursStoreResult::Failed:
        LogMessage(4,
                   prefix + "the fiscal marks of " + document.DocUniqId() + " could not be stored");
        return;
    }
}

// Resolves company and operator tax numbers, then delegates.
bool TDavBlag::SendToFurs(TDocument& document, const TDocPartner* company, int version,
                          bool subsequentSubmit) {
    return SendToFurs(document, ResolveParties(document, company), version, subsequentSubmit);
}

// Returns false only when the operator cancels the sales-book dialog. Every other outcome,
// including refusals and send errors, returns true and is reported through document.Warnings.
bool TDavBlag::SendToFurs(TDocument& document, const TFursParties& parties, int version,
                          bool subsequentSubmit) {
    (void)version; // every caller registers the current version
    LogMessage(1, "(SendToFurs) Starting...");
    LogMessage(2, "TaxMode: " + std::to_string(static_cast<int>(settings_->TaxMode)));
    // An answer that cannot be stored would be an EOR lost for good.
    if (!dal_ || document.Uniq < 1) {
        LogMessage(4, "(SendToFurs) Document " + document.DocUniqId() + " is not stored, not sent");
        document.Warnings.push_back("Dokument " + document.DocUniqId()
                                    + " ni shranjen in ni poslan na FURS.");
        LogMessage(1, "(SendToFurs) Ending");
        return true;
    }
    if (RefuseRegistered(document)) {
        LogMessage(1, "(SendToFurs) Ending");
        return true;
    }
    // A stored book id means the document was sent from a paper book before, so it must take the
    // book path again even in normal mode.
    const std::string vkrId = document.GetParam("FURS_VKR_ID");
    if (settings_->TaxMode == TTaxMode::tmNormal && vkrId.empty()) {
        SendDavBlagRacun(document, parties, subsequentSubmit);
        LogMessage(1, "(SendToFurs) Ending");
        return true;
    }
    LogMessage(1, "(SendToFurs) Creating VKR: " + document.DocUniqId());
    TSalesBook book;
    const bool fromDocument = !vkrId.empty();
    if (fromDocument) {
        LogMessage(1, "(SendToFurs) Setting VKR form variables from document");
        const auto parts = SplitComma(vkrId);
        book.InvoiceNumber = parts.size() > 0 ? parts[0] : std::string();
        book.SetNumber = parts.size() > 1 ? parts[1] : std::string();
        book.SerialNumber = parts.size() > 2 ? parts[2] : std::string();
    } else {
        LogMessage(1, "(SendToFurs) Setting VKR variables from settings");
        book = settings_->LastSalesBook;
        // A new book invoice continues from the last one saved in settings, so "41" becomes "42".
        // A non-numeric value parses as 0 and gives "1".
        book.InvoiceNumber = std::to_string(std::atoll(book.InvoiceNumber.c_str()) + 1);
    }
    if (salesBookDialog_) {
        LogMessage(1, "(SendToFurs) Showing VKR form");
        // The dialog receives the proposed numbers and whether they came from the document; an
        // empty answer cancels the send.
        const auto chosen = salesBookDialog_(book, fromDocument);
        if (!chosen) {
            LogMessage(1, "(SendToFurs) Ending");
            return false;
        }
        book = *chosen;
    }
    LogMessage(1, "(SendToFurs) Processing VKR...");
    LogMessage(1, "(SendToFurs) Sending VKR...");
    if (SendDavBlagVkr(document, parties, subsequentSubmit, book)) {
        LogMessage(1, "(SendToFurs) Saving last VKR data to settings...");
        // The last book numbers are saved only when the service confirmed the invoice, so a failed
        // send does not advance the next proposal.
        settings_->LastSalesBook = book;
        if (settingsChanged_)
            settingsChanged_();
    }
    LogMessage(1, "(SendToFurs) Ending");
    return true;
}

namespace {

// The parameters a registration attempt leaves on the header.
constexpr const char* kFursParams[] = {"FURS_TIME_MS", "FURS_SENT_TIME", "FURS_VKR_ID",
                                       TDavBlag::kUnverifiedEorParam};
// A reservation that fails (a lost connection, on a cluster a conflict with another node)
// is tried again this often before the invoice is left for the resender.
constexpr int kReserveAttempts = 3;

// True when FursId already carries a fiscal number of 1 or more.
bool HasNumber(const std::string& fursId) {
    std::string premises, device;
    std::int64_t number = 0;
    TFursMessageBuilder::SplitFursId(fursId, premises, device, number);
    return number >= 1;
}

} // namespace

// Commits a fiscal number to the stored header before sending. Reserved is also returned when
// nothing needs reserving (book mode, a stored book id, or an invoice that fails Check), so that
// the send continues and reports its own outcome.
TFursReserveResult TDavBlag::ReserveNumber(TDocument& document, const TFursParties& parties) {
    if (!dal_ || document.Uniq < 1)
        return TFursReserveResult::Failed;
    if (settings_->TaxMode != TTaxMode::tmNormal || !document.GetParam("FURS_VKR_ID").empty())
        return TFursReserveResult::Reserved; // the book's numbers are the operator's
    TFursInvoice invoice = MapDocument(document, parties);
    // An invoice that cannot be sent does not use up a number.
    if (!Check(true, true, &invoice).empty())
        return TFursReserveResult::Reserved;
    // A reservation cannot be committed on its own inside an open transaction. Only a number
    // already on the header lets the send go ahead.
    if (dal_->InTransaction()) {
        if (HasNumber(document.FursId))
            return TFursReserveResult::Reserved;
        LogMessage(4, "(SendToFurs) Document " + document.DocUniqId()
                          + " has no committed fiscal number, not sent");
        return TFursReserveResult::Failed;
    }
    // A header without a number is numbered for the device that issued it.
    const std::string issuedBy = document.GetParam(kDeviceParam);
    // Called by the DAL with the header's stored FursId. An empty one is replaced by the device
    // that issued the document, so SplitFursId supplies premises and device. AssignNumber keeps
    // any number of 1 or more already present, so a redraw does not use up another.
    const auto draw = [this, &invoice,
                       &issuedBy](const std::string& stored) -> std::optional<std::string> {
        TFursInvoice numbered = invoice;
        numbered.FursId = stored.empty() ? issuedBy : stored;
        if (!AssignNumber(numbered))
            return std::nullopt;
        return numbered.FursId;
    };
    TFursReservation reservation;
    // Only Failed is retried, after waits of 50, 100 and 150 ms. Busy, Missing and
    // AlreadyRegistered end the loop at once.
    for (int attempt = 1; attempt <= kReserveAttempts; ++attempt) {
        reservation = dal_->ReserveFursId(document.Uniq, draw);
        if (reservation.Result != TFursReserveResult::Failed)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50 * attempt));
    }
    // The document in memory takes the number only when it was committed, so MapDocument then maps
    // the reserved FursId.
    if (reservation.Result == TFursReserveResult::Reserved)
        document.FursId = reservation.FursId;
    return reservation.Result;
}

// Stores the document's current marks together with every non-empty parameter from kFursParams.
TFursStoreResult TDavBlag::StoreOutcome(const TDocument& document) {
    if (!dal_ || document.Uniq < 1)
        return TFursStoreResult::Failed;
    TFursHeaderMarks marks{document.FursId, document.ZOI, document.EOR, {}};
    for (const char* name : kFursParams)
        if (const auto value = document.GetParam(name); !value.empty())
            marks.Params.emplace_back(name, value);
    return dal_->Store(document.Uniq, marks);
}

void TDavBlag::SendDavBlagRacun(TDocument& document, const TFursParties& parties,
                                bool subsequentSubmit) {
    // The number goes onto the header, committed, before the request is signed: were it
    // drawn with the answer, a lost answer would hand it to the next invoice as well.
    switch (ReserveNumber(document, parties)) {
    case TFursReserveResult::Reserved:
        break;
    case TFursReserveResult::Busy:
    case TFursReserveResult::AlreadyRegistered:
        LogMessage(2, "(SendDavBlagRacun) " + document.DocUniqId()
                          + " is registered by another attempt, not sent");
        document.Warnings.push_back("Dokument " + document.DocUniqId()
                                    + " pošilja na FURS druga blagajna.");
        LogMessage(1, "(SendDavBlagRacun) Ending");
        return;
    case TFursReserveResult::Missing:
    case TFursReserveResult::Failed:
        document.Warnings.push_back("Davčna številka računa " + document.DocUniqId()
                                    + " ni shranjena; račun bo poslan na FURS kasneje.");
        LogMessage(1, "(SendDavBlagRacun) Ending");
        return;
    }
    // Mapped after the reservation, so the invoice carries the committed FursId.
    TFursInvoice invoice = MapDocument(document, parties);
    const TFursResult result = SendDavBlagRacun(invoice, subsequentSubmit);
    const std::string number = document.DocUniqId();
    // A validation or numbering failure sends nothing and stores nothing; the messages go to the
    // document and the error dialog.
    if (!result.Attempted) {
        document.Warnings.insert(document.Warnings.end(), result.Warnings.begin(),
                                 result.Warnings.end());
        ShowError("Napake", "Napaka pri kontroli podatkov\r\rRačuna ni moč poslati, ker je "
                            "nekaj napak:\r\r"
                                + JoinLines(result.Warnings, "\r\n"));
        LogMessage(1, "(SendDavBlagRacun) Ending");
        return;
    }
    document.FursId = result.FursId;
    std::vector<std::pair<std::string, std::string>> params;
    if (!result.UnverifiedEor.empty()) {
        // The service may well have registered the invoice: keep what it said apart, and let
        // nobody send it again until someone has looked.
        params.emplace_back(kUnverifiedEorParam, result.UnverifiedEor);
        document.Warnings.push_back("Odgovor FURS za dokument " + number
                                    + " ni pravilno podpisan (EOR " + result.UnverifiedEor
                                    + "). Račun ni poslan ponovno; preveri ga na portalu FURS.");
        TableLog(document, 3,
                 "Nepreverjen odgovor FURS za dokument " + number + ", EOR "
                     + result.UnverifiedEor);
    }
    // On error, the EOR on the document is left as it was and no time parameters are added.
    if (!result.Errors.empty()) {
        document.Warnings.push_back(result.Errors);
        TableLog(document, 3, "Napaka pri pošiljanju dokumenta " + number + " na FURS!");
        TableLog(document, 3, "Napake: " + result.Errors);
        ShowError("Napaka pri pošiljanju v sistem davčnih blagajn",
                  "Napaka pri pošiljanju\rPo potrebi preveri nastavitve\rŠe vedno lahko račune "
                  "pošlješ ročno\rCURS je odgovoril sledeče:\r\r"
                      + result.Errors);
    } else {
        if (!result.Eor.empty())
            document.EOR = result.Eor;
        TableLog(document, 1,
                 "Dokument " + number + " (" + document.FursId + ") je poslan na FURS v "
                     + std::to_string(result.ElapsedMs) + " ms");
        params = {{"FURS_TIME_MS", std::to_string(result.ElapsedMs)},
                  {"FURS_SENT_TIME", result.SentTime}};
    }
    LogMessage(1, "(SendDavBlagRacun) Assigning ZOI to document...");
    // A failed signature brings no mark back; the one of an earlier attempt stays.
    if (!result.Zoi.empty())
        document.ZOI = result.Zoi;
    // The parameters are set on the document in memory first, then the same list is passed to
    // StoreMarks so the stored header matches it.
    for (const auto& [name, value] : params)
        document.AddParam(name, value, {}, 0, true);
    LogMessage(1, "(SendDavBlagRacun) Saving document...");
    StoreMarks(document, "SendDavBlagRacun", params);
    LogMessage(1, "(SendDavBlagRacun) Ending");
}

// Returns true only when the service confirmed the book invoice. The caller uses that to decide
// whether to save the book numbers.
bool TDavBlag::SendDavBlagVkr(TDocument& document, const TFursParties& parties,
                              bool subsequentSubmit, const TSalesBook& book) {
    TFursInvoice invoice = MapDocument(document, parties);
    const TFursResult result = SendDavBlagVkr(invoice, book, subsequentSubmit);
    const std::string number = document.DocUniqId();
    if (!result.Attempted) {
        document.Warnings.insert(document.Warnings.end(), result.Warnings.begin(),
                                 result.Warnings.end());
        ShowError("Napake", "Napaka pri kontroli podatkov\r\rRačuna ni moč poslati, ker je "
                            "nekaj napak:\r\r"
                                + JoinLines(result.Warnings, "\r\n"));
        return false;
    }
    const std::string vkrId = book.InvoiceNumber + "," + book.SetNumber + "," + book.SerialNumber;
    // The paper invoice carries these numbers for good: a resend must use them again.
    std::vector<std::pair<std::string, std::string>> params = {{"FURS_VKR_ID", vkrId}};
    if (!result.Errors.empty()) {
        document.Warnings.push_back(result.Errors);
        TableLog(document, 3, "Napaka pri pošiljanju VKR dokumenta " + number + " na FURS!");
        TableLog(document, 3, "Napake: " + result.Errors);
        ShowError("Napaka pri pošiljanju VKR v sistem davčnih blagajn",
                  "Napaka pri pošiljanju\rPo potrebi preveri nastavitve\rCURS je odgovoril "
                  "sledeče:\r\r"
                      + result.Errors);
    } else {
        TableLog(document, 1,
                 "Dokument " + number + " je poslan na FURS v " + std::to_string(result.ElapsedMs)
                     + " ms. Poslan kot VKR: " + vkrId,
                 8);
        params.emplace_back("FURS_TIME_MS", std::to_string(result.ElapsedMs));
        params.emplace_back("FURS_SENT_TIME", result.SentTime);
    }
    document.FursId = result.FursId;
    if (!result.Zoi.empty())
        document.ZOI = result.Zoi;
    // Always overwritten: with "-" when confirmed, and empty otherwise, so a failed book invoice
    // stays unregistered and RefuseRegistered lets it through again.
    document.EOR = result.Eor;
    for (const auto& [name, value] : params)
        document.AddParam(name, value, {}, 0, true);
    // FURS_VKR_ID is stored even after an error, so the next SendToFurs reuses the same book
    // numbers.
    StoreMarks(document, "SendDavBlagVkr", params);
    return result.Registered;
}

} // namespace vesk
