# Compile options shared by every target of the project.
add_library(merchant_options INTERFACE)
target_compile_options(merchant_options INTERFACE -Wall -Wextra)
if(MERCHANT_WERROR)
  target_compile_options(merchant_options INTERFACE -Werror)
endif()
if(MERCHANT_SANITIZE)
  target_compile_options(merchant_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                    -fno-sanitize-recover=undefined)
  target_link_options(merchant_options INTERFACE -fsanitize=address,undefined)
endif()
if(MERCHANT_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "MERCHANT_FUZZ needs clang: configure with CC=clang CXX=clang++")
  endif()
  # Coverage for libFuzzer in everything the targets link; the targets add the fuzzer's main.
  target_compile_options(merchant_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                                                    -fno-omit-frame-pointer)
  target_link_options(merchant_options INTERFACE -fsanitize=address,undefined)
endif()
