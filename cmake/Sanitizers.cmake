# VESK_SANITIZE=ON (tools/test --sanitize): every target of the tree is built with
# AddressSanitizer and UndefinedBehaviorSanitizer. Undefined behaviour stops the program at
# once, so a finding fails its test instead of scrolling past in the output. Qt and the other
# system libraries stay as Debian ships them (not instrumented); their calls into our code are.
#
# VESK_FUZZ=ON (clang) builds the tree with the same sanitizers and libFuzzer's coverage
# instrumentation, so the libraries under a fuzz target guide the fuzzer, not only its entry.
set(VESK_SANITIZE_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer)
if(VESK_FUZZ)
    add_compile_options(${VESK_SANITIZE_FLAGS} -fsanitize=fuzzer-no-link)
    add_link_options(${VESK_SANITIZE_FLAGS})
elseif(VESK_SANITIZE)
    add_compile_options(${VESK_SANITIZE_FLAGS})
    add_link_options(${VESK_SANITIZE_FLAGS})
endif()
