# vesk_subsystem(<name> [QT] [DEPENDS <targets>...])
#
# One static library per subsystem folder, named vesk_<name>. Sources are the folder's
# .cpp files; a folder without sources yet is an interface library so that dependants can
# already name it. QT marks the few subsystems allowed to use Qt (screens and rendering).
function(vesk_subsystem name)
    cmake_parse_arguments(ARG "QT" "" "DEPENDS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    # An entry point (main.cpp) belongs to an executable, not to the library.
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    set(target vesk_${name})
    if(sources)
        # Headers are listed too, so AUTOMOC and IDEs see every class of the folder.
        file(GLOB headers CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
        add_library(${target} STATIC ${sources} ${headers})
        target_include_directories(${target} PUBLIC "${VESK_SOURCE_ROOT}/src")
        target_link_libraries(${target} PUBLIC ${ARG_DEPENDS} PRIVATE vesk_warnings)
        if(ARG_QT)
            set_target_properties(${target} PROPERTIES AUTOMOC ON)
        endif()
    else()
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE "${VESK_SOURCE_ROOT}/src")
        target_link_libraries(${target} INTERFACE ${ARG_DEPENDS})
    endif()
endfunction()
