/*
 * Moves the fiscal settings between the name=value settings text (GetSettingsText, SetProperties)
 * and the TTaxSettingsBlock (ToBlock, Assign). The unnamed helpers split the text into pairs, find
 * names without regard to case and list the premises keys once, so writer and reader use the same
 * names in the same order. The text's supplier lines always come from Supplier, while the block
 * carries the three supplier fields as they stand.
 */
#include "config/TTaxPosSettings.h"

#include "config/TTaxSettingsBlock.h"
#include "platform/AsciiText.h"

#include <array>
#include <utility>
#include <vector>

namespace vesk {
namespace {

// The name=value lines of `text`, in order; the first line of a name wins, as the senders'
// string lists read them.
std::vector<std::pair<std::string, std::string>> ParseLines(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> lines;
    while (!text.empty()) {
        auto end = text.find('\n');
        auto line = text.substr(0, end);
        // A last line without a newline is still read: npos empties the rest of the text and ends
        // the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Only the first '=' splits a line, so "a=b=c" gives name "a" and value "b=c"; spaces are
        // not trimmed here, and lines without '=' are dropped.
        const auto equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        lines.emplace_back(std::string(line.substr(0, equals)),
                           std::string(line.substr(equals + 1)));
    }
    return lines;
}

std::string ValueOf(const std::vector<std::pair<std::string, std::string>>& lines,
                    std::string_view name) {
    // The first matching pair wins; a missing name gives an empty text.
    for (const auto& [lineName, value] : lines)
        if (SameNameIgnoringCase(lineName, name))
            return value;
    return {};
}

std::string WithCountryPrefix(const std::string& taxNumber) {
    // Only the first two characters are checked, without regard to case: "12345678" becomes
    // "SI12345678", "si123" stays as it is, and an empty number stays empty.
    if (taxNumber.empty() || SameNameIgnoringCase(std::string_view(taxNumber).substr(0, 2), "SI"))
        return taxNumber;
    return "SI" + taxNumber;
}

// The premises texts of the settings text, in their order.
template <class Premises> auto PremisesTexts(Premises& premises) {
    // The pointer type follows the constness of `premises`, so the const GetSettingsText reads
    // through this table and SetProperties writes through the same one.
    return std::to_array<std::pair<std::string_view, decltype(&premises.Ulica)>>({
        {"PoslovniProstor.StKatastrskeObcine", &premises.StKatastrskeObcine},
        {"PoslovniProstor.StStavbe", &premises.StStavbe},
        {"PoslovniProstor.StDelaStavbe", &premises.StDelaStavbe},
        {"PoslovniProstor.Ulica", &premises.Ulica},
        {"PoslovniProstor.HisnaStevilka", &premises.HisnaStevilka},
        {"PoslovniProstor.HisnaStevilkaDodatek", &premises.HisnaStevilkaDodatek},
        {"PoslovniProstor.Naselje", &premises.Naselje},
        {"PoslovniProstor.Posta", &premises.Posta},
        {"PoslovniProstor.PostnaStevilka", &premises.PostnaStevilka},
    });
}

} // namespace

void TTaxPosSettings::UseSupplier(const TSoftwareSupplier& supplier) {
    Supplier = supplier;
    ProizvajalecDavSt = supplier.TaxNumber;
    ProizvajalecNaziv = supplier.Name;
    ProizvajalecNaslov = supplier.Address;
}

std::string TTaxPosSettings::GetSettingsText() const {
    std::string text;
    const auto line = [&text](std::string_view name, std::string_view value) {
        text.append(name).append("=").append(value).append("\r\n");
    };
    line("Active", Active ? "1" : "0");
    line("OznakaProstora", OznakaProstora);
    line("OznakaNaprave", OznakaNaprave);
    for (const auto& [name, field] : PremisesTexts(PoslovniProstor))
        line(name, *field);
    line("PoslovniProstor.PremicniProstor", PoslovniProstor.PremicniProstor ? "1" : "0");
    line("CertSerial", CertSerial);
    // Built from Supplier, not from the Proizvajalec fields, so supplier values set by Assign
    // never reach the text.
    line("ProizvajalecDavSt", WithCountryPrefix(Supplier.TaxNumber));
    line("ProizvajalecNaziv", Supplier.Name);
    line("ProizvajalecNaslov", Supplier.Address);
    return text;
}

void TTaxPosSettings::SetProperties(std::string_view text) {
    const auto lines = ParseLines(text);
    // Any other value, such as "true" or " 1", reads as false.
    Active = ValueOf(lines, "Active") == "1";
    OznakaProstora = ValueOf(lines, "OznakaProstora");
    OznakaNaprave = ValueOf(lines, "OznakaNaprave");
    for (const auto& [name, field] : PremisesTexts(PoslovniProstor))
        *field = ValueOf(lines, name);
    PoslovniProstor.PremicniProstor = ValueOf(lines, "PoslovniProstor.PremicniProstor") == "1";
    CertSerial = ValueOf(lines, "CertSerial");
    // Passing Supplier back resets the three supplier fields, so supplier lines in the text are
    // ignored.
    UseSupplier(Supplier);
}

void TTaxPosSettings::Assign(const TTaxSettingsBlock& block) {
    // TaxMode, NumberingMode, LastSalesBook, Supplier and the certificate location keep their
    // values.
    Active = block.Active;
    OznakaProstora = block.OznakaProstora;
    OznakaNaprave = block.OznakaNaprave;
    PoslovniProstor.StKatastrskeObcine = block.StKatastrskeObcine;
    PoslovniProstor.StStavbe = block.StStavbe;
    PoslovniProstor.StDelaStavbe = block.StDelaStavbe;
    PoslovniProstor.Ulica = block.Ulica;
    PoslovniProstor.HisnaStevilka = block.HisnaStevilka;
    PoslovniProstor.HisnaStevilkaDodatek = block.HisnaStevilkaDodatek;
    PoslovniProstor.Naselje = block.Naselje;
    PoslovniProstor.Posta = block.Posta;
    PoslovniProstor.PostnaStevilka = block.PostnaStevilka;
    PoslovniProstor.PremicniProstor = block.PremicniProstor;
    ProizvajalecDavSt = block.ProizvajalecDavSt;
    ProizvajalecNaziv = block.ProizvajalecNaziv;
    ProizvajalecNaslov = block.ProizvajalecNaslov;
    CertSerial = block.CertSerial;
    UseTest = block.UseTest;
    // Zero or below falls back to the default: 0 or -5 gives 4000, while 2500 stays.
    TimeOut = block.TimeOut > 0 ? static_cast<unsigned>(block.TimeOut) : kDefaultTimeOut;
}

TTaxSettingsBlock TTaxPosSettings::ToBlock() const {
    // Mirrors Assign field for field, so Assign(ToBlock()) changes nothing while TimeOut is
    // between 1 and the int maximum.
    TTaxSettingsBlock block;
    block.Active = Active;
    block.OznakaProstora = OznakaProstora;
    block.OznakaNaprave = OznakaNaprave;
    block.StKatastrskeObcine = PoslovniProstor.StKatastrskeObcine;
    block.StStavbe = PoslovniProstor.StStavbe;
    block.StDelaStavbe = PoslovniProstor.StDelaStavbe;
    block.Ulica = PoslovniProstor.Ulica;
    block.HisnaStevilka = PoslovniProstor.HisnaStevilka;
    block.HisnaStevilkaDodatek = PoslovniProstor.HisnaStevilkaDodatek;
    block.Naselje = PoslovniProstor.Naselje;
    block.Posta = PoslovniProstor.Posta;
    block.PostnaStevilka = PoslovniProstor.PostnaStevilka;
    block.PremicniProstor = PoslovniProstor.PremicniProstor;
    block.ProizvajalecDavSt = ProizvajalecDavSt;
    block.ProizvajalecNaziv = ProizvajalecNaziv;
    block.ProizvajalecNaslov = ProizvajalecNaslov;
    block.CertSerial = CertSerial;
    block.UseTest = UseTest;
    block.TimeOut = static_cast<int>(TimeOut);
    return block;
}

} // namespace vesk
