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
