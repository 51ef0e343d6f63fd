# Every library the project links, found once so subsystems only name targets.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(OpenSSL 3 REQUIRED)
find_package(CURL REQUIRED)
find_package(LibXml2 REQUIRED)
find_package(nlohmann_json 3 REQUIRED)

pkg_check_modules(MARIADB REQUIRED IMPORTED_TARGET libmariadb)
pkg_check_modules(MOSQUITTO REQUIRED IMPORTED_TARGET libmosquitto)
pkg_check_modules(XMLSEC REQUIRED IMPORTED_TARGET xmlsec1-openssl)
pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET libqrencode)

find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets PrintSupport Svg Test)

if(VESK_BUILD_TESTS)
    find_package(GTest REQUIRED)
    find_path(HTTPLIB_INCLUDE_DIR httplib.h REQUIRED)
endif()
if(VESK_BUILD_BENCH)
    find_package(benchmark REQUIRED)
endif()
