#pragma once

// Enveloped XML Signature over the element with a given Id, as the tax authority requires:
// RSA-SHA256, SHA-256 digest, inclusive C14N 20010315, KeyInfo with the issuer, the decimal
// serial and the subject of the signing certificate.

#include <libxml/tree.h>

#include <string>

namespace vesk {

class TFursCertificate;

class TXmlSigner {
public:
    /// Signs the element whose attribute Id equals `id`; the signature becomes its last
    /// child. False with `error` when there is no such element or signing fails.
    [[nodiscard]] static bool Sign(xmlDoc* doc, const std::string& id,
                                   const TFursCertificate& certificate, std::string& error);
    /// Verifies the signature inside the element with Id `id` against the public key of
    /// the PEM certificate `certificatePem`.
    [[nodiscard]] static bool VerifyWithCertificate(xmlDoc* doc, const std::string& id,
                                                    const std::string& certificatePem,
                                                    std::string& error);
    /// Verifies the signature inside the element with Id `id` with the certificate its
    /// KeyInfo carries, which must chain to an authority in the PEM file `caFile`.
    [[nodiscard]] static bool VerifyWithCa(xmlDoc* doc, const std::string& id,
                                           const std::string& caFile, std::string& error);
    /// Sign with the certificate itself in KeyInfo (for answers a peer checks against a CA).
    [[nodiscard]] static bool SignWithCertificateInfo(xmlDoc* doc, const std::string& id,
                                                      const TFursCertificate& certificate,
                                                      std::string& error);
};

} // namespace vesk
