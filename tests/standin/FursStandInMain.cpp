// The tax authority's stand-in as a program of its own, for the demo till (tools/run): it
// makes test certificates, answers on a loopback HTTPS port as the fiscal service does, and
// writes what the till's INI file needs into a settings file until it is told to stop.
//
//   vesk_furs_standin --state DIR     writes DIR/furs-standin.env, runs until SIGTERM/SIGINT

#include "fiscal/fakes/TFakeFurs.h"
#include "fiscal/fakes/TFursTestPki.h"

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

namespace {

std::atomic<bool> stopRequested = false;

void RequestStop(int) {
    stopRequested = true;
}

bool WritePrivate(const std::filesystem::path& file, const std::string& text) {
    const auto partial = file.string() + ".new";
    {
        const mode_t old = ::umask(077);
        std::ofstream out(partial, std::ios::trunc);
        ::umask(old);
        out << text;
        if (!out.flush())
            return false;
    }
    std::error_code failed;
    std::filesystem::rename(partial, file, failed);
    return !failed;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 || std::string(argv[1]) != "--state") {
        std::cerr << "usage: vesk_furs_standin --state DIR\n";
        return 2;
    }
    const std::filesystem::path state = argv[2];
    std::error_code failed;
    std::filesystem::create_directories(state, failed);
    std::signal(SIGTERM, RequestStop);
    std::signal(SIGINT, RequestStop);

    vesk::test::TFursTestPki pki;
    if (!pki.Ok()) {
        std::cerr << "vesk_furs_standin: the test certificates could not be made\n";
        return 1;
    }
    vesk::test::TFakeFurs service(pki);
    if (!service.Running()) {
        std::cerr << "vesk_furs_standin: no loopback port\n";
        return 1;
    }
    const auto settings = pki.Settings(service.Url(), "https://localhost:1/none");
    const auto passphrase = state / "furs-standin.passphrase";
    const auto& premises = settings.PoslovniProstor;
    // Lines of the INI section "TaxSettings", ready to be appended to the till's file.
    const std::string section =
        "[TaxSettings]\nActive=1\nUseTest=1\nTimeOut=4000\nOznakaProstora="
        + settings.OznakaProstora + "\nOznakaNaprave=" + settings.OznakaNaprave
        + "\nStKatastrskeObcine=" + premises.StKatastrskeObcine + "\nStStavbe=" + premises.StStavbe
        + "\nStDelaStavbe=" + premises.StDelaStavbe + "\nUlica=" + premises.Ulica
        + "\nHisnaStevilka=" + premises.HisnaStevilka + "\nNaselje=" + premises.Naselje
        + "\nPosta=" + premises.Posta + "\nPostnaStevilka=" + premises.PostnaStevilka
        + "\nCertSerial=" + settings.CertSerial + "\nCertFolder=" + settings.CertFolder
        + "\nCertFile=" + settings.CertFile + "\nCaFile=" + settings.CaFile
        + "\nTestUrl=" + settings.TestUrl + "\nCertPassphraseFile=" + passphrase.string() + "\n";
    if (!WritePrivate(passphrase, settings.CertPassphrase)
        || !WritePrivate(state / "furs-standin.ini", section)) {
        std::cerr << "vesk_furs_standin: cannot write into " << state << "\n";
        return 1;
    }
    std::cout << "tax service stand-in on " << service.Url() << std::endl;
    while (!stopRequested)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    service.Stop();
    std::filesystem::remove(state / "furs-standin.ini", failed);
    std::cout << "registered " << service.Requests().size() << " invoices" << std::endl;
    return 0;
}
