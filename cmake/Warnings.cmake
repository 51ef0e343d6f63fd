add_library(vesk_warnings INTERFACE)
target_compile_options(vesk_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
    -Woverloaded-virtual -Wimplicit-fallthrough
    $<$<BOOL:${VESK_WERROR}>:-Werror>)
