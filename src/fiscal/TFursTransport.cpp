/*
 * Sends one SOAP request over HTTPS with a client certificate, using libcurl, and returns either
 * the HTTP status and body or a readable transport error. Post writes the certificate and its
 * private key as PEM text in memory, gives both to libcurl as copied blobs, sets headers,
 * protocol, peer checks and time-outs, runs the transfer, and collects the body through a write
 * callback. libcurl's global setup runs once per process, before any handle is created. A reply
 * counts as delivered whenever HTTP answered, whatever its status code; judging the status is left
 * to the caller.
 */
#include "fiscal/TFursTransport.h"

#include "fiscal/TFursCertificate.h"

#include <curl/curl.h>
#include <openssl/pem.h>

#include <memory>
#include <mutex>

namespace vesk {

namespace {

// Write callback: appends each chunk to the std::string given as WRITEDATA and returns the full
// byte count, because returning less makes libcurl abort the transfer with a write error.
std::size_t Collect(char* data, std::size_t size, std::size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// Serializes an OpenSSL object to PEM through a memory BIO, and copies the text out before
// BIO_free, because the pointer from BIO_get_mem_data points into the BIO's own buffer.
std::string Pem(int (*write)(BIO*, void*), void* object) {
    BIO* bio = BIO_new(BIO_s_mem());
    write(bio, object);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    std::string text(data, static_cast<std::size_t>(size));
    BIO_free(bio);
    return text;
}

int WriteCertificate(BIO* bio, void* certificate) {
    return PEM_write_bio_X509(bio, static_cast<X509*>(certificate));
}

int WriteKey(BIO* bio, void* key) {
    return PEM_write_bio_PrivateKey(bio, static_cast<EVP_PKEY*>(key), nullptr, nullptr, 0, nullptr,
                                    nullptr);
}

} // namespace

TFursHttpReply TFursTransport::Post(const std::string& url, const std::string& soapAction,
                                    const std::string& body, const TFursCertificate& certificate,
                                    const std::string& caFile, unsigned timeoutMs) {
    // curl_global_init must not run concurrently with other libcurl calls, so call_once runs it
    // exactly once, even when several threads post at the same time.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    TFursHttpReply reply;
    // Held by unique_ptr with curl_easy_cleanup, so the early return below and the normal return
    // both free the handle.
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) {
        reply.Error = "the HTTP client cannot be started";
        return reply;
    }
    // The key goes to libcurl as an in-memory blob, never as a file on disk.
    std::string certificatePem = Pem(WriteCertificate, certificate.Certificate());
    std::string keyPem = Pem(WriteKey, certificate.Key());
    // CURL_BLOB_COPY makes libcurl take its own copy when the option is set, so these local
    // strings only have to live until the setopt calls.
    curl_blob certificateBlob{certificatePem.data(), certificatePem.size(), CURL_BLOB_COPY};
    curl_blob keyBlob{keyPem.data(), keyPem.size(), CURL_BLOB_COPY};

    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Content-Type: text/xml; charset=UTF-8");
    headers = curl_slist_append(headers, ("SOAPAction: " + soapAction).c_str());
    char errorBuffer[CURL_ERROR_SIZE] = {};

    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    // Only https is allowed, so a plain http URL fails instead of sending the request and client
    // key without TLS.
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(handle, CURLOPT_POST, 1L);
    // POSTFIELDS keeps only the pointer; `body` is a const reference that outlives
    // curl_easy_perform, and the explicit size means a zero byte cannot cut the body short.
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(handle, CURLOPT_SSLCERT_BLOB, &certificateBlob);
    curl_easy_setopt(handle, CURLOPT_SSLCERTTYPE, "PEM");
    curl_easy_setopt(handle, CURLOPT_SSLKEY_BLOB, &keyBlob);
    curl_easy_setopt(handle, CURLOPT_SSLKEYTYPE, "PEM");
    // Peer verification on, and level 2 requires the host name to match the certificate; with an
    // empty caFile libcurl uses its default CA store.
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.empty())
        curl_easy_setopt(handle, CURLOPT_CAINFO, caFile.c_str());
    // The same limit bounds the whole exchange and the connect phase: 3000 ms means no more than
    // three seconds in total, connecting included.
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutMs));
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeoutMs));
    // Stops libcurl from using signals for time-outs, which is required when transfers run on
    // threads other than the main one.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &reply.Body);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorBuffer);

    const CURLcode code = curl_easy_perform(handle);
    curl_slist_free_all(headers);
    // Wipes the PEM copy of the private key as soon as the transfer is over; the certificate PEM
    // is not wiped.
    OPENSSL_cleanse(keyPem.data(), keyPem.size());
    if (code != CURLE_OK) {
        reply.Error = std::string("connection to ") + url + " failed: "
                      + (errorBuffer[0] != '\0' ? errorBuffer : curl_easy_strerror(code));
        // A time-out replaces the generic message with one that names the limit, for example "no
        // answer from <url> within 3000 ms (time-out)".
        if (code == CURLE_OPERATION_TIMEDOUT)
            reply.Error =
                "no answer from " + url + " within " + std::to_string(timeoutMs) + " ms (time-out)";
        return reply;
    }
    // Any HTTP status, 500 included, counts as delivered; Status holds the code of the last
    // response.
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &reply.Status);
    reply.Delivered = true;
    return reply;
}

} // namespace vesk
