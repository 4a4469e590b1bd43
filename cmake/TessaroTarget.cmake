# Settings shared by every target of our own.

set(TESSARO_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)

function(tessaro_settings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  # Program texts are code page 936 bytes. Clang (fuzz builds only) knows no other
  # execution character set; its UTF-8 literals change no parser's behaviour.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -fexec-charset=GB18030)
    # GCC 12's optimiser reports these inside libstdc++'s variant, vector and string
    # code (known false positives); the unoptimised test build keeps them all.
    if(CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-Wno-maybe-uninitialized
        -Wno-stringop-overread -Wno-restrict -Wno-free-nonheap-object>)
    endif()
  endif()
  target_include_directories(${target} PUBLIC ${TESSARO_ROOT}/src ${CMAKE_BINARY_DIR}/generated)
  if(TESSARO_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  if(TESSARO_FUZZ)
    # Libraries too: the fuzzer follows their coverage and the sanitizers check their reads.
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  if(WIN32)
    target_compile_definitions(${target} PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
    target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++)
    # Sections that start on a page boundary in the file can be mapped and paged in on
    # demand; Wine reads a program with the default 512-byte alignment whole into memory.
    target_link_options(${target} PRIVATE -Wl,--file-alignment=4096)
  endif()
endfunction()

# tessaro_library(name SOURCES... [DEPS ...])
function(tessaro_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  tessaro_settings(${name})
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# tessaro_test(name SOURCES... [DEPS ...] [LABEL label]): one googletest program,
# registered with ctest; under mingw ctest runs it through Wine.
function(tessaro_test name)
  cmake_parse_arguments(ARG "" "LABEL" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  tessaro_settings(${name})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest_main GTest::gmock)
  if(NOT ARG_LABEL)
    set(ARG_LABEL unit)
  endif()
  if(CMAKE_CROSSCOMPILING)
    # One Wine start per program rather than per test case.
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES LABELS ${ARG_LABEL} TIMEOUT 600)
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 PROPERTIES LABELS ${ARG_LABEL})
  endif()
endfunction()

# tessaro_fuzz(name SOURCES... [DEPS ...]): one libFuzzer target (clang only), with
# AddressSanitizer and UndefinedBehaviorSanitizer.
function(tessaro_fuzz name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  tessaro_settings(${name})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
endfunction()
