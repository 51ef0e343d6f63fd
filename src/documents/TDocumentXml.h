#pragma once

#include <memory>
#include <string>
#include <string_view>

struct _xmlDoc;

namespace vesk {

class IDocXmlCatalogue;
class TDocManager;
class TDocument;

/// Frees a libxml2 document.
struct TXmlDocFree {
    void operator()(_xmlDoc* document) const;
};
using TXmlDocPtr = std::unique_ptr<_xmlDoc, TXmlDocFree>;

/// The XML form of a document: how a processed document travels to another database and
/// how documents of another company's database or of a web shop come in. Works beside the
/// document manager, which creates the documents it reads; neither direction saves.
class TDocumentXml {
public:
    /// `manager` and `catalogue` are not owned and must outlive this object.
    TDocumentXml(TDocManager& manager, IDocXmlCatalogue& catalogue);

    /// The document as XML. With `onlyEAN` an item whose product has no bar code (or that has
    /// no product) is left out and named in the document's `Errors`.
    [[nodiscard]] TXmlDocPtr DocumentToXml(TDocument& document, bool onlyEAN);
    /// The same as UTF-8 text with its declaration.
    [[nodiscard]] std::string DocumentToXmlStr(TDocument& document, bool onlyEAN);

    /// A new, unsaved document from the XML; owned by the caller. None (logged) when the
    /// XML is from a foreign ecosystem or application, lacks a required element or holds an
    /// unreadable number or date where one is required. Items whose product is not found
    /// are skipped and named in `Errors`.
    [[nodiscard]] std::unique_ptr<TDocument> DocumentFromXml(const _xmlDoc& xml, bool onlyEAN);
    /// The same from text. Text that is not well-formed XML, or that declares a document
    /// type, gives none (logged); no DTD, entity or network access is used while parsing.
    [[nodiscard]] std::unique_ptr<TDocument> DocumentFromXmlStr(std::string_view text,
                                                                bool onlyEAN);

private:
    TDocManager& manager_;
    IDocXmlCatalogue& catalogue_;
};

} // namespace vesk
