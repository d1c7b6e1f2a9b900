# Shared build rules: warnings as errors everywhere, optional sanitizers, and
# small helpers so each folder's CMakeLists stays a list of sources.

set(QM_WARNINGS -Wall -Wextra -Wpedantic -Werror)
set(QM_SANITIZER_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)

# A fuzz build instruments every target for libFuzzer's coverage and checks it with the
# sanitizers; only the fuzzers themselves link libFuzzer's main.
set(QM_FUZZ_FLAGS -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                  -fno-sanitize-recover=all)
if(QM_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "QM_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
endif()

# clang 14 cannot emit the function sanitizer's prologue data for coroutines ("Cannot represent
# a difference across sections"), so the files that hold coroutines go without that one check.
function(qm_skip_function_sanitizer_for_coroutines target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  foreach(source IN LISTS sources)
    if(IS_ABSOLUTE ${source})
      set(path ${source})
    else()
      set(path ${source_dir}/${source})
    endif()
    if(NOT path MATCHES "\\.cpp$" OR NOT EXISTS ${path})
      continue()
    endif()
    file(STRINGS ${path} coroutine_lines REGEX "co_(await|return|yield)")
    if(coroutine_lines)
      set_property(SOURCE ${source} APPEND PROPERTY COMPILE_OPTIONS -fno-sanitize=function)
    endif()
  endforeach()
endfunction()

function(qm_apply_flags target)
  target_compile_options(${target} PRIVATE ${QM_WARNINGS})
  if(QM_FUZZ)
    target_compile_options(${target} PRIVATE ${QM_FUZZ_FLAGS})
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    qm_skip_function_sanitizer_for_coroutines(${target})
  elseif(QM_SANITIZE)
    target_compile_options(${target} PRIVATE ${QM_SANITIZER_FLAGS})
    target_link_options(${target} PRIVATE ${QM_SANITIZER_FLAGS})
  endif()
endfunction()

# qm_add_library(name SOURCES ... DEPS ...): one static library per folder.
function(qm_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  qm_apply_flags(${name})
endfunction()

# qm_add_test(name SOURCES ... DEPS ... LABELS ...): a GoogleTest binary whose
# cases are registered one by one with ctest. Label defaults to "unit".
function(qm_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS;PROPERTIES" ${ARGN})
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  qm_apply_flags(${name})
  include(GoogleTest)
  gtest_discover_tests(${name}
    PROPERTIES LABELS "${ARG_LABELS}" ${ARG_PROPERTIES}
    NO_PRETTY_VALUES
    DISCOVERY_TIMEOUT 60)
endfunction()

# qm_screenshot_settings(name): a test target that draws the shipped game as a player sees it
# and writes screenshots: the content and picture folders, the screenshot folder, and the
# pictures rasterised before the target builds.
function(qm_screenshot_settings name)
  target_compile_definitions(${name} PRIVATE
    QM_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content" QM_ART_DIR="${QM_ART_DIR}"
    QM_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
  add_dependencies(${name} qm_art)
endfunction()
