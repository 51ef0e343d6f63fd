/*
 * Reads the test server's address, account, broker and source root from environment variables. Any
 * variable that is unset or empty throws a runtime_error naming it.
 */
#include "support/TestServer.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace vesk::test {
namespace {

std::string Required(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value)
        throw std::runtime_error(std::string(name)
                                 + " is not set: run the tests through tools/test, which starts "
                                   "the private test server");
    return value;
}

std::string FirstLine(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

} // namespace

TConnectionParams TestServer::Database() {
    TConnectionParams params;
    params.Host = Required("VESK_TEST_DB_HOST");
    // std::stoul throws when the port variable is not a number.
    params.Port = static_cast<unsigned>(std::stoul(Required("VESK_TEST_DB_PORT")));
    params.User = Required("VESK_TEST_DB_USER");
    // The variable names a file rather than holding the password, and only the file's first line
    // is used. An unreadable file leaves the line empty, because FirstLine does not check the
    // stream.
    params.Password = FirstLine(Required("VESK_TEST_DB_PASSWORD_FILE"));
    return params;
}

std::string TestServer::MqttHost() {
    return Required("VESK_TEST_MQTT_HOST");
}

int TestServer::MqttPort() {
    return std::stoi(Required("VESK_TEST_MQTT_PORT"));
}

std::string TestServer::SourceRoot() {
    return Required("VESK_SOURCE_ROOT");
}

} // namespace vesk::test
