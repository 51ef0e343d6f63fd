/*
 * Builds the test certificates once per process. The constructor makes a fresh temporary folder,
 * writes the embedded script into it and runs that script with bash, passing the folder and the
 * passphrase, and the destructor deletes the folder. Instance hands out one shared object, the
 * path getters point into its folder, and Settings fills fiscal settings that use its normal
 * client bundle and CA.
 */
#include "fiscal/fakes/TFursTestPki.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace vesk::test {

namespace {

// One shell script so the steps read like the commands an administrator would type.
const char* Script = R"(set -e
cd "$1"
mkdir -p certs
cat > server.ext <<END
subjectAltName=DNS:localhost,IP:127.0.0.1
extendedKeyUsage=serverAuth
END
cat > client.ext <<END
extendedKeyUsage=clientAuth
END
openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 30 \
  -subj "/C=SI/O=state-institutions/CN=Tax CA Test" 2>/dev/null
openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr \
  -subj "/C=SI/O=state-institutions/CN=localhost" 2>/dev/null
openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -set_serial 0x1001 -days 30 \
  -extfile server.ext -out server.pem 2>/dev/null
openssl pkcs12 -export -in server.pem -inkey server.key -out server.p12 -passout pass:$2
client() {
  openssl req -newkey rsa:2048 -nodes -keyout $1.key -out $1.csr \
    -subj "/C=SI/O=state-institutions/OU=DavPotRacTEST/OU=12345678/CN=TESTNO PODJETJE $1" \
    2>/dev/null
  openssl x509 -req -in $1.csr -CA ca.pem -CAkey ca.key -set_serial $2 -days $3 \
    -extfile client.ext -out $1.pem 2>/dev/null
  openssl pkcs12 -export -in $1.pem -inkey $1.key -out certs/$1.p12 -passout pass:$4
}
client client 0x0123456789ABCDEF 30 $2
client other 0x1234 30 $2
client expiring 0x5678 5 $2
)";

} // namespace

TFursTestPki::TFursTestPki() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vesk_fiscal_pki_XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in the buffer itself; on failure folder_ stays empty
    // and ok_ stays false, so Ok() reports the failure and the destructor deletes nothing.
    if (mkdtemp(pattern.data()) == nullptr)
        return;
    folder_ = pattern;
    const std::string scriptFile = folder_ + "/make.sh";
    std::ofstream(scriptFile) << Script;
    const std::string command =
        "bash '" + scriptFile + "' '" + folder_ + "' '" + Passphrase + "' >/dev/null";
    // The script runs with set -e, so ok_ is true only when every openssl step succeeded.
    ok_ = std::system(command.c_str()) == 0;
}

TFursTestPki::~TFursTestPki() {
    // Uses the error_code overload so a failed removal cannot throw out of the destructor.
    std::error_code ignored;
    if (!folder_.empty())
        std::filesystem::remove_all(folder_, ignored);
}

const TFursTestPki& TFursTestPki::Instance() {
    // A function-local static is made on the first call only, so keys are generated once per
    // binary and the folder goes when the program exits.
    static const TFursTestPki pki;
    return pki;
}

std::string TFursTestPki::ReadFile(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as raw bytes; a file that cannot be opened yields an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TTaxPosSettings TFursTestPki::Settings(const std::string& testUrl,
                                       const std::string& productionUrl) const {
    TTaxPosSettings settings;
    settings.Active = true;
    settings.OznakaProstora = "PP1";
    settings.OznakaNaprave = "BL1";
    settings.PoslovniProstor.Ulica = "Dunajska cesta";
    settings.PoslovniProstor.HisnaStevilka = "5";
    settings.PoslovniProstor.Naselje = "Ljubljana";
    settings.PoslovniProstor.Posta = "Ljubljana";
    settings.PoslovniProstor.PostnaStevilka = "1000";
    settings.PoslovniProstor.StKatastrskeObcine = "1737";
    settings.PoslovniProstor.StStavbe = "365";
    settings.PoslovniProstor.StDelaStavbe = "12";
    settings.ProizvajalecDavSt = "87654321";
    // The decimal form of the serial 0x0123456789ABCDEF that the script gives the normal client
    // certificate.
    settings.CertSerial = ClientSerialDecimal;
    settings.CertFolder = CertFolder();
    // Resolved inside CertFolder, the folder the script fills with client.p12, other.p12 and
    // expiring.p12.
    settings.CertFile = "client.p12";
    settings.CertPassphrase = Passphrase;
    settings.CaFile = CaFile();
    settings.UseTest = true;
    settings.TimeOut = 4000;
    settings.TestUrl = testUrl;
    settings.ProductionUrl = productionUrl;
    return settings;
}

} // namespace vesk::test
