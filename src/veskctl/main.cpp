/*
 * Passes the words after the program name, and the standard streams, to the admin CLI.
 */
#include "veskctl/TAdminCli.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> words(argv + 1, argv + argc);
    vesk::admin::TAdminCli cli;
    return cli.Run(words, std::cin, std::cout, std::cerr);
}
