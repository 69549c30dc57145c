function(tractor_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
    -Wnon-virtual-dtor -Wno-missing-field-initializers)
  # GCC's spelling; clang (the browser build's, and fuzzing's) has no such option.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wshadow=local)
  endif()
  if(EMSCRIPTEN)
    # Its libc++ has coroutines only as the TS (engine/portable/coroutine.h),
    # and EM_ASM's JavaScript names its arguments $0, $1, ... Its clang also
    # reports file-local constants left unused, which GCC (the desktop build,
    # where such warnings are kept) does not: the page should not stop on them.
    target_compile_options(${target} PRIVATE -Wno-deprecated-experimental-coroutine
      -Wno-dollar-in-identifier-extension -Wno-unused-const-variable
      -Wno-unknown-warning-option)  # pragmas naming GCC-only warnings
  endif()
  if(TRACTOR_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # GCC 12 at -O3 reports std::string's own inlined copies as overlapping
  # (GCC bug 105329); a Release build would otherwise stop on library code.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
endfunction()

if(TRACTOR_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
