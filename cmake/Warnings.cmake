add_compile_options(-Wall -Wextra)

if(SORVANE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(SORVANE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "SORVANE_FUZZ needs clang (libFuzzer)")
  endif()
  # clang 14 leaves sized deallocation off by default; the shared text blocks free with their size.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fsized-deallocation)
  add_link_options(-fsanitize=address,undefined)
endif()
