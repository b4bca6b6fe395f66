# Declares modules and their test executables.
#
#   calyte_module(<name>
#     [DEPS <module or imported target>...]      public link dependencies
#     [PRIVATE_DEPS <target>...]                  private link dependencies
#     [TEST_DEPS <target>...]                     extra links for <name>_tests
#     [TESTS_OF <module>]                         a test-support library of <module>: sees its impl
#     [TEST_WHOLE]                                register the test binary as one CTest test
#     [TEST_TIMEOUT <seconds>])
#
# The library is built from every source under src/, its test executable from every source
# under tests/. Headers are included by their file name: every folder under src/ that holds a
# header is a public include directory, except the impl folders (a folder named impl and the
# folders below it), which are the module's own: on the include path of the library itself, of
# its tests and of what calyte_impl_access names, never of the modules that link it. An include
# that names a path into an impl folder ends the configuration.

set(CALYTE_WARNINGS -Wall -Wextra -Werror)
set(CALYTE_SANITIZER_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)

set(CALYTE_FUZZ_COVERAGE_FLAGS "")
if(CALYTE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR NOT CALYTE_SANITIZE)
    message(FATAL_ERROR "CALYTE_FUZZ needs clang and CALYTE_SANITIZE=ON")
  endif()
  # libFuzzer's coverage in every library, so that the tests and the fuzz targets link the same
  # objects; only the fuzz targets link the fuzzer itself.
  set(CALYTE_FUZZ_COVERAGE_FLAGS -fsanitize=fuzzer-no-link)
endif()

#   calyte_apply_build_flags(<target> [FUZZ_COVERAGE])
# FUZZ_COVERAGE: compiled with libFuzzer's coverage when CALYTE_FUZZ is on (the libraries).
function(calyte_apply_build_flags target)
  cmake_parse_arguments(F "FUZZ_COVERAGE" "" "" ${ARGN})
  target_compile_options(${target} PRIVATE ${CALYTE_WARNINGS})
  if(CALYTE_SANITIZE)
    target_compile_options(${target} PRIVATE ${CALYTE_SANITIZER_FLAGS} -O1)
    target_link_options(${target} PRIVATE ${CALYTE_SANITIZER_FLAGS})
  endif()
  if(F_FUZZ_COVERAGE)
    target_compile_options(${target} PRIVATE ${CALYTE_FUZZ_COVERAGE_FLAGS})
  endif()
endfunction()

# Ninja's moc step does not notice a header that a re-glob adds, so a new QObject class would
# link without its meta-object code. When a target's file list changes, drop its moc time stamp
# so that moc runs again.
function(calyte_refresh_automoc target files)
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_files.txt")
  set(old "")
  if(EXISTS "${list_file}")
    file(READ "${list_file}" old)
  endif()
  if(NOT old STREQUAL "${files}")
    file(WRITE "${list_file}" "${files}")
    file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp")
  endif()
endfunction()

# With CALYTE_PCH the Qt, standard and GoogleTest headers that most test sources include are
# parsed once per test executable (the libraries gain more from CALYTE_UNITY).
set(CALYTE_PCH_HEADERS
  <QByteArray> <QDateTime> <QDebug> <QHash> <QJsonArray> <QJsonDocument> <QJsonObject> <QList> <QMap>
  <QObject> <QPointer> <QSharedPointer> <QString> <QStringList> <QTimer> <QVariant>
  <algorithm> <functional> <memory> <gtest/gtest.h>)
function(calyte_precompile_headers target)
  if(CALYTE_PCH)
    target_precompile_headers(${target} PRIVATE ${CALYTE_PCH_HEADERS})
  endif()
endfunction()

# With CALYTE_UNITY a library's sources are compiled a few at a time as one unit, except those
# with names of their own at file scope (an anonymous namespace, static functions or variables, a
# using-directive), which could clash with another source's and are compiled alone. Read at each
# configuration (scripts/test configures every run).
function(calyte_unity_build target sources)
  if(NOT CALYTE_UNITY)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${CALYTE_UNITY_BATCH_SIZE})
  foreach(source IN LISTS sources)
    if(source MATCHES "\\.cpp$")
      file(STRINGS "${source}" own REGEX "^(namespace {|static |using namespace )" LIMIT_COUNT 1)
      if(own)
        set_source_files_properties("${source}" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endif()
  endforeach()
endfunction()

#   calyte_header_dirs(<public out> <impl out> <root>)
# The folders under root that hold a header, split into those outside and inside impl folders.
function(calyte_header_dirs public_out impl_out root)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS "${root}/*.h")
  set(public_dirs "")
  set(impl_dirs "")
  foreach(h IN LISTS headers)
    get_filename_component(d "${h}" DIRECTORY)
    file(RELATIVE_PATH rel "${root}" "${d}")
    if("/${rel}/" MATCHES "/impl/")
      list(APPEND impl_dirs "${d}")
    else()
      list(APPEND public_dirs "${d}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES public_dirs)
  list(REMOVE_DUPLICATES impl_dirs)
  set(${public_out} "${public_dirs}" PARENT_SCOPE)
  set(${impl_out} "${impl_dirs}" PARENT_SCOPE)
endfunction()

# Headers are included by name; a path into an impl folder would reach past the module's interface.
function(calyte_check_include_paths files)
  foreach(f IN LISTS files)
    if(f MATCHES "\\.(h|cpp|c)$")
      file(STRINGS "${f}" bad REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*/)?impl/" LIMIT_COUNT 1)
      if(bad)
        message(FATAL_ERROR "${f}: include headers by name, not by a path into an impl folder: ${bad}")
      endif()
    endif()
  endforeach()
endfunction()

#   calyte_impl_access(<target> <module>...)
# For the tests of a module that are no test executable of its own (fuzz targets, benchmarks):
# the target sees the impl folders of the modules named.
function(calyte_impl_access target)
  foreach(m IN LISTS ARGN)
    target_include_directories(${target} PRIVATE "$<TARGET_PROPERTY:${m},CALYTE_IMPL_INCLUDE_DIRS>")
  endforeach()
endfunction()

function(calyte_module name)
  cmake_parse_arguments(M "TEST_WHOLE" "TEST_TIMEOUT;TESTS_OF" "DEPS;PRIVATE_DEPS;TEST_DEPS" ${ARGN})
  set(dir "${CMAKE_CURRENT_SOURCE_DIR}")

  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    "${dir}/src/*.cpp" "${dir}/src/*.c" "${dir}/src/*.h" "${dir}/src/*.qrc")
  if(NOT sources)
    # A module whose sources have not landed yet still links.
    set(placeholder "${CMAKE_CURRENT_BINARY_DIR}/${name}_placeholder.cpp")
    file(WRITE "${placeholder}" "namespace { [[maybe_unused]] int placeholder = 0; }\n")
    set(sources "${placeholder}")
  endif()
  add_library(${name} STATIC ${sources})
  calyte_refresh_automoc(${name} "${sources}")
  calyte_unity_build(${name} "${sources}")
  calyte_check_include_paths("${sources}")
  calyte_header_dirs(include_dirs impl_include_dirs "${dir}/src")
  target_include_directories(${name} PUBLIC ${include_dirs} PRIVATE ${impl_include_dirs})
  set_property(TARGET ${name} PROPERTY CALYTE_IMPL_INCLUDE_DIRS ${impl_include_dirs})
  if(M_TESTS_OF)
    calyte_impl_access(${name} ${M_TESTS_OF})
  endif()
  target_link_libraries(${name} PUBLIC Qt6::Core ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
  calyte_apply_build_flags(${name} FUZZ_COVERAGE)

  if(CALYTE_BUILD_TESTS AND IS_DIRECTORY "${dir}/tests")
    file(GLOB_RECURSE test_sources CONFIGURE_DEPENDS
      "${dir}/tests/*.cpp" "${dir}/tests/*.h" "${dir}/tests/*.qrc")
    if(test_sources)
      set(test_target ${name}_tests)
      add_executable(${test_target} ${test_sources})
      calyte_refresh_automoc(${test_target} "${test_sources}")
      calyte_check_include_paths("${test_sources}")
      calyte_header_dirs(test_include_dirs test_impl_dirs "${dir}/tests")
      target_include_directories(${test_target} PRIVATE ${test_include_dirs} ${test_impl_dirs} ${impl_include_dirs})
      target_link_libraries(${test_target} PRIVATE ${name} qtaux_test_support ${M_TEST_DEPS})
      calyte_apply_build_flags(${test_target})
      calyte_precompile_headers(${test_target})
      if(NOT M_TEST_TIMEOUT)
        set(M_TEST_TIMEOUT 120)
      endif()
      if(M_TEST_WHOLE)
        add_test(NAME ${test_target} COMMAND ${test_target})
        set_tests_properties(${test_target} PROPERTIES TIMEOUT ${M_TEST_TIMEOUT})
      else()
        gtest_discover_tests(${test_target}
          DISCOVERY_MODE PRE_TEST
          DISCOVERY_TIMEOUT 60
          PROPERTIES TIMEOUT ${M_TEST_TIMEOUT})
      endif()
    endif()
  endif()
endfunction()

# Adds every module folder (one holding a CMakeLists.txt) below the top-level module roots; the
# fuzz targets and the benchmarks are no modules and come in with CALYTE_FUZZ and CALYTE_BUILD_BENCH.
function(calyte_add_all_modules)
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS
    "${CMAKE_SOURCE_DIR}/*/CMakeLists.txt")
  list(SORT lists)
  foreach(l IN LISTS lists)
    file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}" "${l}")
    if(rel MATCHES "^(build|\\.|cmake/|fuzz/|bench/)" OR rel MATCHES "/(src|tests)/")
      continue()
    endif()
    get_filename_component(d "${l}" DIRECTORY)
    add_subdirectory("${d}")
  endforeach()
endfunction()
