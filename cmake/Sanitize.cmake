# TOVRIN_SANITIZE: sanitizers for every target (product, fake service, tests, fuzz targets),
# e.g. "address,undefined" or "address;undefined"; empty for none. Works with clang and gcc.
set(TOVRIN_SANITIZE "" CACHE STRING "Sanitizers to build with (e.g. address,undefined); empty for none")

if(TOVRIN_SANITIZE)
  string(REPLACE ";" "," tovrin_sanitizers "${TOVRIN_SANITIZE}")
  add_compile_options(-fsanitize=${tovrin_sanitizers} -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${tovrin_sanitizers})
  if(tovrin_sanitizers MATCHES "undefined")
    # A UBSan report aborts the process, so it fails its test instead of scrolling past.
    add_compile_options(-fno-sanitize-recover=undefined)
    add_link_options(-fno-sanitize-recover=undefined)
  endif()
  find_program(TOVRIN_SYMBOLIZER NAMES llvm-symbolizer-14 llvm-symbolizer)
endif()

# Common runtime options, with leak detection on; leaks inside libraries we do not build are
# listed in tests/sanitizers/lsan.supp. They are prepended, so options already in the
# caller's environment still win, and a test's own exception (tovrin_sanitizer_exception)
# is appended after them.
set(TOVRIN_ASAN_OPTIONS "detect_leaks=1:halt_on_error=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1")
set(TOVRIN_LSAN_OPTIONS "suppressions=${PROJECT_SOURCE_DIR}/tests/sanitizers/lsan.supp:print_suppressions=0")
set(TOVRIN_UBSAN_OPTIONS "print_stacktrace=1:halt_on_error=1")

# tovrin_sanitizer_environment(test...): gives tests the runtime options above; called from
# the folder that adds them (tovrin_add_test does it for its own).
function(tovrin_sanitizer_environment)
  if(NOT TOVRIN_SANITIZE)
    return()
  endif()
  foreach(test IN LISTS ARGN)
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT_MODIFICATION
      "ASAN_OPTIONS=string_prepend:${TOVRIN_ASAN_OPTIONS}:"
      "LSAN_OPTIONS=string_prepend:${TOVRIN_LSAN_OPTIONS}:"
      "UBSAN_OPTIONS=string_prepend:${TOVRIN_UBSAN_OPTIONS}:")
    if(TOVRIN_SYMBOLIZER)
      set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT_MODIFICATION
        "ASAN_SYMBOLIZER_PATH=set:${TOVRIN_SYMBOLIZER}")
    endif()
  endforeach()
endfunction()

# tovrin_sanitizer_exception(test option): one runtime option for one test only, appended
# after the common ones so it wins. Each call says on the line above why it is needed.
function(tovrin_sanitizer_exception test option)
  if(TOVRIN_SANITIZE)
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::${option}")
  endif()
endfunction()
