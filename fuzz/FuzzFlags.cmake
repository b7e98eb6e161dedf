# Every project library is instrumented for coverage and checked by AddressSanitizer and
# UndefinedBehaviorSanitizer; only the targets in fuzz/ link libFuzzer's driver.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "MENAGERIE_FUZZ needs clang (configure with -DCMAKE_CXX_COMPILER=clang++)")
endif()
# The function-type check is left out: with coverage instrumentation clang 14 fails to assemble
# some coroutines with it ("Cannot represent a difference across sections").
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function
                    -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)
