/*
 * Signs and checks enveloped XML signatures with xmlsec over OpenSSL. Signing finds the element by
 * its Id attribute, appends a signature template that names the certificate's issuer, serial and
 * subject, and signs it with a key built from that certificate. Verifying first requires the
 * element's direct Signature child to refer to that element alone. It then checks the signature
 * either against one given certificate, or through a cached keys manager per authority file
 * followed by a chain check against that file only. The library is initialised once per process,
 * and the cached managers are shared under one mutex.
 */
#include "fiscal/TXmlSigner.h"

#include "fiscal/TFursCertificate.h"
#include "fiscal/TFursXml.h"

#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <xmlsec/app.h>
#include <xmlsec/crypto.h>
#include <xmlsec/errors.h>
#include <xmlsec/keysmngr.h>
#include <xmlsec/openssl/evp.h>
#include <xmlsec/openssl/x509.h>
#include <xmlsec/templates.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>

namespace vesk {

namespace {

const xmlChar* XmlChars(const char* text) {
    return reinterpret_cast<const xmlChar*>(text);
}

// xmlsec reports to stderr by default; keep quiet and let callers turn failures into text.
void QuietErrors(const char*, int, const char*, const char*, const char*, int, const char*) {}

// Runs the setup once across all threads and remembers the outcome, so a failed setup is not
// retried: every later call gets the same error.
bool InitXmlSec(std::string& error) {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] {
        // Set before xmlSecInit so that errors raised during setup are silenced as well.
        xmlSecErrorsSetCallback(QuietErrors);
        ready = xmlSecInit() == 0 && xmlSecCheckVersion() == 1 && xmlSecCryptoAppInit(nullptr) == 0
                && xmlSecCryptoInit() == 0;
    });
    if (!ready)
        error = "the XML signature library cannot be initialised";
    return ready;
}

/// What the till trusts for one authority file, made once: a keys manager for the signature
/// check and a certificate store holding that file alone. Making a keys manager loads every
/// certificate the machine trusts as well (the library adds them), which took most of the
/// time of registering an invoice; those extra authorities are why the signer's chain is
/// checked again against the file alone. A file written anew is loaded again.
class TTrustedManagers {
public:
    // Both members are owned by the cache entry and released together by Free.
    struct TTrust {
        xmlSecKeysMngr* Manager = nullptr;
        X509_STORE* Authority = nullptr;
    };

    TTrustedManagers() = default;
    TTrustedManagers(const TTrustedManagers&) = delete;
    TTrustedManagers& operator=(const TTrustedManagers&) = delete;
    ~TTrustedManagers() {
        for (auto& [file, entry] : managers_)
            Free(entry.Trust);
    }

    /// Held while a manager is used: one verification at a time uses them.
    std::mutex Mutex;

    /// The trust in `caFile`; null members when the file cannot be read. Call under Mutex.
    TTrust Get(const std::string& caFile) {
        // A file that cannot be stat'd is reported as unreadable, because callers test Manager for
        // null.
        std::error_code failed;
        const auto stamp = std::filesystem::last_write_time(caFile, failed);
        if (failed)
            return {};
        auto found = managers_.find(caFile);
        if (found != managers_.end()) {
            // An unchanged modification time reuses the loaded trust; a changed one frees the old
            // pair and loads the file again.
            if (found->second.Stamp == stamp)
                return found->second.Trust;
            Free(found->second.Trust);
            managers_.erase(found);
        }
        // Both objects are made before any check, so one Free call covers a failure at any step,
        // including a half-made pair.
        TTrust trust{xmlSecKeysMngrCreate(), X509_STORE_new()};
        if (trust.Manager == nullptr || trust.Authority == nullptr
            || xmlSecCryptoAppDefaultKeysMngrInit(trust.Manager) != 0
            || xmlSecCryptoAppKeysMngrCertLoad(trust.Manager, caFile.c_str(),
                                               xmlSecKeyDataFormatPem, xmlSecKeyDataTypeTrusted)
                   != 0
            || X509_STORE_load_file(trust.Authority, caFile.c_str()) != 1) {
            Free(trust);
            return {};
        }
        managers_[caFile] = {stamp, trust};
        return trust;
    }

private:
    // Tolerates null members, because Get frees pairs that failed partway; X509_STORE_free accepts
    // null. Resetting to empty stops a second free of the same pair.
    static void Free(TTrust& trust) {
        if (trust.Manager != nullptr)
            xmlSecKeysMngrDestroy(trust.Manager);
        X509_STORE_free(trust.Authority);
        trust = {};
    }

    struct TEntry {
        std::filesystem::file_time_type Stamp;
        TTrust Trust;
    };
    std::map<std::string, TEntry> managers_;
};

/// Whether the certificate that signed (the key the check found, with the certificates the
/// answer carried beside it) chains to `authority` alone.
bool SignerChainsTo(xmlSecKey* key, X509_STORE* authority) {
    xmlSecKeyData* x509 =
        key != nullptr ? xmlSecKeyGetData(key, xmlSecOpenSSLKeyDataX509Id) : nullptr;
    X509* signer = x509 != nullptr ? xmlSecOpenSSLKeyDataX509GetKeyCert(x509) : nullptr;
    if (signer == nullptr)
        return false;
    // The stack only borrows the certificates that the answer carried, so they stay owned by the
    // key.
    STACK_OF(X509)* carried = sk_X509_new_null();
    X509_STORE_CTX* check = X509_STORE_CTX_new();
    bool chains = carried != nullptr && check != nullptr;
    // The first failed push stops the loop and marks the chain as failed.
    for (xmlSecSize i = 0; chains && i < xmlSecOpenSSLKeyDataX509GetCertsSize(x509); ++i)
        chains = sk_X509_push(carried, xmlSecOpenSSLKeyDataX509GetCert(x509, i)) > 0;
    // The store holds only the authority file, so authorities the machine trusts, which the keys
    // manager also loaded, cannot make this check pass.
    chains = chains && X509_STORE_CTX_init(check, authority, signer, carried) == 1
             && X509_verify_cert(check) == 1;
    X509_STORE_CTX_free(check);
    sk_X509_free(carried); // the certificates stay the key's
    return chains;
}

// Built on first use and destroyed at program exit, and its destructor frees every cached manager
// and store.
TTrustedManagers& TrustedManagers() {
    static TTrustedManagers managers;
    return managers;
}

// Depth-first in document order: a node is tested, then its descendants, then its next sibling.
// The first match wins, so with two elements whose Id is "data", the outer one, or the earlier
// one, is used.
xmlNode* FindById(xmlNode* node, const std::string& id) {
    for (; node != nullptr; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        xmlChar* value = xmlGetProp(node, XmlChars("Id"));
        const bool match = value != nullptr && id == reinterpret_cast<const char*>(value);
        xmlFree(value);
        if (match)
            return node;
        if (xmlNode* found = FindById(node->children, id))
            return found;
    }
    return nullptr;
}

// Owns the context; destroying it also releases whatever key was placed in signKey.
struct TDSigCtx {
    explicit TDSigCtx(xmlSecKeysMngr* manager)
        : ctx(xmlSecDSigCtxCreate(manager)) {}
    ~TDSigCtx() {
        if (ctx != nullptr)
            xmlSecDSigCtxDestroy(ctx);
    }
    xmlSecDSigCtx* ctx;
};

// Adoption takes over one reference to the key, so one is added first and the certificate keeps
// its own. If adoption fails, only that added reference is dropped.
xmlSecKey* KeyFromCertificate(const TFursCertificate& certificate) {
    EVP_PKEY_up_ref(certificate.Key());
    xmlSecKeyData* value = xmlSecOpenSSLEvpKeyAdopt(certificate.Key());
    if (value == nullptr) {
        EVP_PKEY_free(certificate.Key());
        return nullptr;
    }
    xmlSecKey* key = xmlSecKeyCreate();
    if (key == nullptr || xmlSecKeySetValue(key, value) != 0) {
        // The value is not yet owned by the key when SetValue fails, so it is destroyed on its
        // own.
        xmlSecKeyDataDestroy(value);
        if (key != nullptr)
            xmlSecKeyDestroy(key);
        return nullptr;
    }
    xmlSecKeyData* x509 = xmlSecKeyDataCreate(xmlSecOpenSSLKeyDataX509Id);
    // Each adopt takes ownership, so the certificate is duplicated twice: once as the key's own
    // certificate and once in the list that fills the X509Certificate node.
    if (x509 == nullptr
        || xmlSecOpenSSLKeyDataX509AdoptKeyCert(x509, X509_dup(certificate.Certificate())) != 0
        || xmlSecOpenSSLKeyDataX509AdoptCert(x509, X509_dup(certificate.Certificate())) != 0
        || xmlSecKeyAdoptData(key, x509) != 0) {
        if (x509 != nullptr)
            xmlSecKeyDataDestroy(x509);
        xmlSecKeyDestroy(key);
        return nullptr;
    }
    return key;
}

bool SignImpl(xmlDoc* doc, const std::string& id, const TFursCertificate& certificate,
              bool withCertificate, std::string& error) {
    if (!InitXmlSec(error))
        return false;
    xmlNode* target = FindById(xmlDocGetRootElement(doc), id);
    if (target == nullptr) {
        error = "no element with Id \"" + id + "\" to sign";
        return false;
    }
    // The Id attribute is marked as an ID so the "#id" reference can be resolved during signing;
    // SignatureFor does the same before verifying.
    TFursXml::MarkId(target, "Id");
    xmlNode* signature = xmlSecTmplSignatureCreateNsPref(
        doc, xmlSecTransformInclC14NId, xmlSecTransformRsaSha256Id, nullptr, XmlChars("xd"));
    if (signature == nullptr) {
        error = "the signature template cannot be made";
        return false;
    }
    // Appended as the last child of the signed element, which makes the signature enveloped.
    xmlAddChild(target, signature);
    const std::string uri = "#" + id;
    // With the enveloped transform added below, the digest of "#data" covers the element without
    // the signature inside it.
    xmlNode* reference = xmlSecTmplSignatureAddReference(signature, xmlSecTransformSha256Id,
                                                         nullptr, XmlChars(uri.c_str()), nullptr);
    xmlNode* keyInfo = xmlSecTmplSignatureEnsureKeyInfo(signature, nullptr);
    xmlNode* x509Data = keyInfo != nullptr ? xmlSecTmplKeyInfoAddX509Data(keyInfo) : nullptr;
    // The issuer and the decimal serial are written here: the library leaves an empty
    // X509IssuerSerial template as it is.
    xmlNode* issuerSerial =
        x509Data != nullptr ? xmlSecTmplX509DataAddIssuerSerial(x509Data) : nullptr;
    const std::string issuer = certificate.IssuerName();
    const std::string serial = certificate.SerialDecimal();
    if (reference == nullptr
        || xmlSecTmplReferenceAddTransform(reference, xmlSecTransformEnvelopedId) == nullptr
        || issuerSerial == nullptr
        || xmlSecTmplX509IssuerSerialAddIssuerName(issuerSerial, XmlChars(issuer.c_str()))
               == nullptr
        || xmlSecTmplX509IssuerSerialAddSerialNumber(issuerSerial, XmlChars(serial.c_str()))
               == nullptr
        || xmlSecTmplX509DataAddSubjectName(x509Data) == nullptr
        || (withCertificate && xmlSecTmplX509DataAddCertificate(x509Data) == nullptr)) {
        error = "the signature template cannot be made";
        return false;
    }
    // No keys manager is given; the key is supplied directly instead.
    TDSigCtx context(nullptr);
    if (context.ctx == nullptr) {
        error = "the signature context cannot be made";
        return false;
    }
    context.ctx->signKey = KeyFromCertificate(certificate);
    if (context.ctx->signKey == nullptr) {
        error = "the signing key cannot be used";
        return false;
    }
    // Fills in the digest, the signature value and, when withCertificate is set, the certificate
    // node.
    if (xmlSecDSigCtxSign(context.ctx, signature) != 0) {
        error = "the request cannot be signed";
        return false;
    }
    return true;
}

// The signature must be the direct child of the element with the expected Id and refer to
// exactly that element, so a signature over some other part cannot vouch for this one.
xmlNode* SignatureFor(xmlDoc* doc, const std::string& id, std::string& error) {
    xmlNode* target = FindById(xmlDocGetRootElement(doc), id);
    if (target == nullptr) {
        error = "no element with Id \"" + id + "\"";
        return nullptr;
    }
    // Only a direct child counts. A Signature nested deeper, or placed elsewhere, is refused.
    xmlNode* signature = TFursXml::Child(target, TFursXml::DsNs, "Signature");
    if (signature == nullptr) {
        error = "the element \"" + id + "\" is not signed";
        return nullptr;
    }
    xmlNode* signedInfo = TFursXml::Child(signature, TFursXml::DsNs, "SignedInfo");
    int references = 0;
    bool expected = false;
    // Counts every Reference. The URI test keeps only the last one's result, which is enough
    // because exactly one reference is required. References "#data" and "#other" give a count of 2
    // and are refused.
    for (xmlNode* child : TFursXml::Children(signedInfo)) {
        if (std::strcmp(reinterpret_cast<const char*>(child->name), "Reference") != 0)
            continue;
        ++references;
        xmlChar* uri = xmlGetProp(child, XmlChars("URI"));
        expected = uri != nullptr && "#" + id == reinterpret_cast<const char*>(uri);
        xmlFree(uri);
    }
    if (references != 1 || !expected) {
        error = "the signature does not refer to \"#" + id + "\" alone";
        return nullptr;
    }
    TFursXml::MarkId(target, "Id");
    return signature;
}

bool VerifyImpl(xmlNode* signature, TDSigCtx& context, std::string& error) {
    // Only references inside this document are followed, so a reference cannot pull in an external
    // resource.
    context.ctx->enabledReferenceUris = xmlSecTransformUriTypeSameDocument;
    // A non-zero result means the check could not run; a failed match shows only in status.
    if (xmlSecDSigCtxVerify(context.ctx, signature) != 0) {
        error = "the signature cannot be checked";
        return false;
    }
    if (context.ctx->status != xmlSecDSigStatusSucceeded) {
        error = "the signature does not verify";
        return false;
    }
    return true;
}

} // namespace

bool TXmlSigner::Sign(xmlDoc* doc, const std::string& id, const TFursCertificate& certificate,
                      std::string& error) {
    return SignImpl(doc, id, certificate, false, error);
}

bool TXmlSigner::SignWithCertificateInfo(xmlDoc* doc, const std::string& id,
                                         const TFursCertificate& certificate, std::string& error) {
    return SignImpl(doc, id, certificate, true, error);
}

bool TXmlSigner::VerifyWithCertificate(xmlDoc* doc, const std::string& id,
                                       const std::string& certificatePem, std::string& error) {
    if (!InitXmlSec(error))
        return false;
    xmlNode* signature = SignatureFor(doc, id, error);
    if (signature == nullptr)
        return false;
    TDSigCtx context(nullptr);
    if (context.ctx == nullptr) {
        error = "the signature context cannot be made";
        return false;
    }
    // Without a keys manager, the key in this certificate is used whatever the KeyInfo says.
    context.ctx->signKey =
        xmlSecCryptoAppKeyLoadMemory(reinterpret_cast<const xmlSecByte*>(certificatePem.data()),
                                     static_cast<xmlSecSize>(certificatePem.size()),
                                     xmlSecKeyDataFormatCertPem, nullptr, nullptr, nullptr);
    if (context.ctx->signKey == nullptr) {
        error = "the verifying certificate cannot be read";
        return false;
    }
    return VerifyImpl(signature, context, error);
}

bool TXmlSigner::VerifyWithCa(xmlDoc* doc, const std::string& id, const std::string& caFile,
                              std::string& error) {
    if (!InitXmlSec(error))
        return false;
    xmlNode* signature = SignatureFor(doc, id, error);
    if (signature == nullptr)
        return false;
    TTrustedManagers& managers = TrustedManagers();
    // The lock is held through verification and the chain check. The context, declared later, is
    // destroyed before the lock is released, so no other thread can use the manager while this
    // check still holds it.
    std::lock_guard lock(managers.Mutex);
    const auto trust = managers.Get(caFile);
    if (trust.Manager == nullptr) {
        error = "the authority certificate " + caFile + " cannot be read";
        return false;
    }
    // The manager takes the signer's certificate from KeyInfo and validates it against everything
    // it loaded, including the machine's trust. That is why SignerChainsTo follows.
    TDSigCtx context(trust.Manager);
    if (context.ctx == nullptr) {
        error = "the signature context cannot be made";
        return false;
    }
    if (!VerifyImpl(signature, context, error))
        return false;
    if (!SignerChainsTo(context.ctx->signKey, trust.Authority)) {
        error = "the signer's certificate is not issued by the authority " + caFile;
        return false;
    }
    return true;
}

} // namespace vesk
