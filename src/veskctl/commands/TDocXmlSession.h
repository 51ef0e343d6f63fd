#pragma once

#include "documents/TDocManager.h"
#include "documents/TDocumentXml.h"
#include "satellites/TDocXmlCatalogue.h"
#include "veskctl/commands/TCommandRoot.h"

#include <memory>
#include <string>

namespace vesk::admin {

/// The managers the document XML commands work with, on one open connection: documents
/// through the document manager, products and partners through their own managers, all
/// from the composition root.
class TDocXmlSession {
public:
    TDocXmlSession(TDbConnection& connection, const std::string& user)
        : command_(connection, user) {
        if (!command_.Ok())
            return;
        TAppRoot& root = command_.Root();
        catalogue_ = std::make_unique<TDocXmlCatalogue>(*root.Stock(), *root.Partners());
        xml_ = std::make_unique<TDocumentXml>(*root.Documents(), *catalogue_);
    }

    /// False when the managers could not be started; nothing else may be used then.
    [[nodiscard]] bool Ok() const { return xml_ != nullptr; }
    [[nodiscard]] TDocManager& Documents() { return *command_.Root().Documents(); }
    [[nodiscard]] TDocumentXml& Xml() { return *xml_; }

private:
    TCommandRoot command_;
    std::unique_ptr<TDocXmlCatalogue> catalogue_;
    std::unique_ptr<TDocumentXml> xml_;
};

} // namespace vesk::admin
