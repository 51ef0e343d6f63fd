// The default run's share of fuzzing: every file of the seed folders, then a fixed number
// of mutations of them (bit flips, truncations, inserted and deleted bytes, splices of two
// seeds) from a fixed seed, so a failure repeats. The first input that breaks a property is
// written to "fuzz-failure.bin" in the working folder and the program exits with 1.
//
//   vesk_<target>_fuzz [--runs N] FOLDER...

#include "fuzz/FuzzTarget.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

std::string ReadWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class TMutator {
public:
    explicit TMutator(const std::vector<std::string>& seeds)
        : seeds_(seeds) {}

    std::string Next() {
        std::string input = seeds_[Pick(seeds_.size())];
        const int edits = 1 + static_cast<int>(Pick(4));
        for (int edit = 0; edit < edits; ++edit)
            Edit(input);
        return input;
    }

private:
    std::size_t Pick(std::size_t size) {
        return size == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, size - 1)(random_);
    }

    void Edit(std::string& input) {
        // Characters that matter to the formats we read: markup, separators, line ends,
        // digits, signs, a multi-byte letter, bytes that are not UTF-8.
        static const std::string alphabet = "<>/&;\"'=,:.[]{}$#-+ \t\r\n019eExX\xC4\x8D\xff\x80";
        const std::size_t at = Pick(input.size() + 1);
        switch (Pick(7)) {
        case 0: // flip a bit
            if (!input.empty())
                input[Pick(input.size())] ^= static_cast<char>(1 << Pick(8));
            break;
        case 1: // cut the end off
            input.resize(at);
            break;
        case 2: // insert a character
            input.insert(at, 1, alphabet[Pick(alphabet.size())]);
            break;
        case 3: // delete a run
            input.erase(at, 1 + Pick(16));
            break;
        case 4: { // splice: the start of this input and the end of another seed
            const std::string& other = seeds_[Pick(seeds_.size())];
            input = input.substr(0, at) + other.substr(Pick(other.size() + 1));
            break;
        }
        case 5: { // repeat a run
            const std::size_t length = 1 + Pick(32);
            input.insert(at, input.substr(at, length));
            break;
        }
        default: // a random byte anywhere
            if (!input.empty())
                input[Pick(input.size())] = static_cast<char>(Pick(256));
            break;
        }
    }

    const std::vector<std::string>& seeds_;
    std::mt19937 random_{20261215};
};

std::string Check(const std::string& input) {
    return vesk::fuzz::CheckInput(reinterpret_cast<const std::uint8_t*>(input.data()),
                                  input.size());
}

int Fail(const std::string& input, const std::string& problem, const std::string& where) {
    std::ofstream("fuzz-failure.bin", std::ios::binary) << input;
    std::cerr << where << ": " << problem << "\n(input of " << input.size()
              << " bytes written to fuzz-failure.bin)\n";
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    int runs = 3000;
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--runs" && i + 1 < argc) {
            runs = std::atoi(argv[++i]);
            continue;
        }
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(argument, error))
            if (entry.is_regular_file())
                files.push_back(entry.path());
        if (error) {
            std::cerr << "cannot read the seed folder " << argument << ": " << error.message()
                      << "\n";
            return 2;
        }
    }
    std::sort(files.begin(), files.end());
    std::vector<std::string> seeds;
    for (const auto& file : files)
        seeds.push_back(ReadWhole(file));
    if (seeds.empty()) {
        std::cerr << "no seed files\n";
        return 2;
    }
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        if (const auto problem = Check(seeds[i]); !problem.empty())
            return Fail(seeds[i], problem, "seed " + files[i].string());
    }
    TMutator mutator(seeds);
    for (int run = 0; run < runs; ++run) {
        const std::string input = mutator.Next();
        if (const auto problem = Check(input); !problem.empty())
            return Fail(input, problem, "mutation " + std::to_string(run));
    }
    std::cout << seeds.size() << " seeds and " << runs << " mutations passed\n";
    return 0;
}
