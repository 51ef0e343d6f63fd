// The document XML form: a document read from any text is written out, read back and
// written again to the very same text. Runs on a demo database of its own on the test
// server (document types, partners and tax rates come from there, as at the till).

#include "documents/DocDbFixture.h"
#include "documents/IDocXmlCatalogue.h"
#include "documents/TDocumentXml.h"
#include "fuzz/FuzzTarget.h"
#include "log/Log.h"

#include <cstdlib>
#include <iostream>
#include <map>

namespace vesk::fuzz {
namespace {

// Products and partners of the XML form, as the stock and partner managers would give them.
class TFuzzCatalogue final : public IDocXmlCatalogue {
public:
    TFuzzCatalogue() {
        TDocXmlProduct coffee;
        coffee.Id = 1;
        coffee.EAN = "3837001000015";
        coffee.ItemName = "Espresso";
        coffee.TypeId = 1;
        coffee.TypeDescription = "Pijače";
        coffee.EM = "kos";
        coffee.LotNumber = "L-24";
        products_[1] = coffee;
        TDocXmlProduct delivery;
        delivery.Id = 2;
        delivery.ItemName = "Dostava";
        delivery.TypeId = 9;
        delivery.EM = "kos";
        delivery.IsService = true;
        products_[2] = delivery;
        TDocXmlPartner partner;
        partner.TaxId = "SI12345679";
        partner.PartnerName = "Kavarna Lipa d.o.o.";
        partner.Notes = "A & B <vip>";
        partners_[1] = partner;
        partners_[2] = partner;
    }

    std::optional<TDocXmlProduct> Product(int productId) override {
        const auto found = products_.find(productId);
        return found == products_.end() ? std::nullopt : std::optional(found->second);
    }
    std::optional<TDocXmlProduct> ProductByEan(const std::string& ean) override {
        for (const auto& [id, product] : products_)
            if (!ean.empty() && product.EAN == ean)
                return product;
        return std::nullopt;
    }
    std::optional<TDocXmlPartner> Partner(int partnerId) override {
        const auto found = partners_.find(partnerId);
        return found == partners_.end() ? std::nullopt : std::optional(found->second);
    }

private:
    std::map<int, TDocXmlProduct> products_;
    std::map<int, TDocXmlPartner> partners_;
};

struct TSetup {
    TSetup()
        : Database("fuzz_docxml", true)
        , Till(Database.Params())
        , Xml(*Till.Manager, Catalogue) {
        if (!Till.Ok) {
            std::cerr << "the till cannot start on " << Database.Name() << "\n";
            std::abort();
        }
        StopLog(); // refused texts are logged by the thousand; not under test
    }

    test::TestDatabase Database;
    test::TTill Till;
    TFuzzCatalogue Catalogue;
    TDocumentXml Xml;
};

TSetup& Setup() {
    static TSetup setup;
    return setup;
}

} // namespace

std::string CheckInput(const std::uint8_t* data, std::size_t size) {
    auto& xml = Setup().Xml;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Both ways in: by product id with the header, and by bar code alone.
    for (bool onlyEAN : {false, true}) {
        const auto document = xml.DocumentFromXmlStr(text, onlyEAN);
        if (!document)
            continue;
        const std::string written = xml.DocumentToXmlStr(*document, false);
        const auto again = xml.DocumentFromXmlStr(written, false);
        if (!again)
            return "a document read from the text was refused once written out:\n" + written;
        const std::string rewritten = xml.DocumentToXmlStr(*again, false);
        if (rewritten != written)
            return "a document changed between writing it out and reading it back:\n" + written
                   + "\n---\n" + rewritten;
    }
    return {};
}

} // namespace vesk::fuzz
