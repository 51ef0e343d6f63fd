# Where an installed till keeps its files, and the Debian package made of them (cpack -G DEB,
# see tools/package).
#
#   /usr/lib/veskpos/veskpos        the till; it finds its catalogue in its own Locale folder
#                                   and its shipped theme beside it, so both are links into
#                                   /usr/share
#   /usr/bin/veskpos, veskctl       the commands
#   /usr/share/veskpos/             database schema and demo data (db/), demo templates, theme
#   /usr/share/locale/, man, applications, icons, doc

include(GNUInstallDirs)

# Not the multiarch library folder: that one is for shared libraries.
set(VESK_PROGRAM_DIR "lib/veskpos")
set(VESK_SHARE_DIR "${CMAKE_INSTALL_DATADIR}/veskpos")

if(TARGET veskpos)
    install(TARGETS veskpos RUNTIME DESTINATION "${VESK_PROGRAM_DIR}")
    install(CODE "
        set(root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
        file(MAKE_DIRECTORY \"\${root}/${CMAKE_INSTALL_BINDIR}\")
        file(CREATE_LINK ../${VESK_PROGRAM_DIR}/veskpos \"\${root}/${CMAKE_INSTALL_BINDIR}/veskpos\" SYMBOLIC)
        file(CREATE_LINK ../../${CMAKE_INSTALL_DATADIR}/locale \"\${root}/${VESK_PROGRAM_DIR}/Locale\" SYMBOLIC)
        file(CREATE_LINK ../../${VESK_SHARE_DIR}/Default.postheme \"\${root}/${VESK_PROGRAM_DIR}/Default.postheme\" SYMBOLIC)
    ")
endif()
install(TARGETS veskctl RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")

install(FILES "${VESK_EN_CATALOGUE}" DESTINATION "${CMAKE_INSTALL_DATADIR}/locale/en/LC_MESSAGES")
install(FILES "${VESK_SOURCE_ROOT}/resources/Default.postheme" DESTINATION "${VESK_SHARE_DIR}")
install(DIRECTORY "${VESK_SOURCE_ROOT}/db/schema" "${VESK_SOURCE_ROOT}/db/demo"
                  "${VESK_SOURCE_ROOT}/db/directory"
        DESTINATION "${VESK_SHARE_DIR}/db"
        PATTERN "templates" EXCLUDE PATTERN "*.sh" EXCLUDE)
install(DIRECTORY "${VESK_SOURCE_ROOT}/db/demo/templates/" DESTINATION "${VESK_SHARE_DIR}/templates"
        FILES_MATCHING PATTERN "*.rtm")
install(FILES "${VESK_SOURCE_ROOT}/packaging/veskpos.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${VESK_SOURCE_ROOT}/packaging/veskpos.svg"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
install(FILES "${VESK_SOURCE_ROOT}/packaging/copyright" DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/veskpos")

# Manual pages go in compressed, as Debian's tools expect them.
find_program(GZIP_EXECUTABLE gzip REQUIRED)
set(VESK_MAN_PAGE "${CMAKE_BINARY_DIR}/man/veskctl.1.gz")
add_custom_command(OUTPUT "${VESK_MAN_PAGE}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/man"
    COMMAND ${GZIP_EXECUTABLE} -9n -c "${VESK_SOURCE_ROOT}/packaging/veskctl.1" > "${VESK_MAN_PAGE}"
    DEPENDS "${VESK_SOURCE_ROOT}/packaging/veskctl.1"
    COMMENT "Compressing the manual page of veskctl")
add_custom_target(vesk_man ALL DEPENDS "${VESK_MAN_PAGE}")
install(FILES "${VESK_MAN_PAGE}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME veskpos)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "VeskPOS")
set(CPACK_PACKAGE_CONTACT "VeskPOS maintainers <veskpos@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "touch-screen till for Slovenian shops, bars and accommodation")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "touch-screen till for Slovenian shops, bars and accommodation
 VeskPOS works directly on the shared MariaDB/MySQL database of the back office, registers
 invoices with the tax authority (FURS), prints receipts and order tickets, keeps open orders,
 the till journal and the daily close, and bookings for small accommodation businesses.
 .
 veskctl is its command-line companion for administrators.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
# Shared libraries are found by dpkg-shlibdeps; Qt's platform plugins are loaded at run time,
# so they are named here. Fonts for the tiles' texts; the servers are elsewhere as a rule.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "mariadb-client")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "mariadb-server, mosquitto, cups")
set(CPACK_STRIP_FILES ON)
include(CPack)
