# Builds a small project of modules declared by CalyteModule.cmake and checks who sees a module's
# impl folder: its own tests and the targets given access do, a module linking it does not, and an
# include that spells a path into an impl folder stops the configuration.
#
#   cmake -DSOURCE_DIR=<checkout> -DWORK_DIR=<scratch> -DGENERATOR=<generator> -DCXX=<compiler>
#         -P check_impl_privacy.cmake

set(project_dir "${SOURCE_DIR}/cmake/tests/impl_privacy")
set(build_dir "${WORK_DIR}/impl_privacy")
file(REMOVE_RECURSE "${build_dir}")

function(configure result_var output_var)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${project_dir}" -B "${build_dir}" -G "${GENERATOR}"
            "-DCMAKE_CXX_COMPILER=${CXX}" "-DCALYTE_SOURCE_DIR=${SOURCE_DIR}" ${ARGN}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(${result_var} "${result}" PARENT_SCOPE)
  set(${output_var} "${output}" PARENT_SCOPE)
endfunction()

function(build target result_var output_var)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" --build "${build_dir}" --target ${target}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(${result_var} "${result}" PARENT_SCOPE)
  set(${output_var} "${output}" PARENT_SCOPE)
endfunction()

configure(result output -DWITH_PATH_INCLUDE=OFF)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "The project does not configure:\n${output}")
endif()

foreach(target lower_tests lower_test_support probe)
  build(${target} result output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${target} should see lower's impl folder:\n${output}")
  endif()
endforeach()

build(upper result output)
if(result EQUAL 0)
  message(FATAL_ERROR "upper, which links lower, compiled an include of lower's impl header")
endif()
if(NOT output MATCHES "'Hidden\\.h' file not found" OR output MATCHES "'Lower\\.h' file not found")
  message(FATAL_ERROR "upper should fail on lower's impl header only:\n${output}")
endif()

configure(result output -DWITH_PATH_INCLUDE=ON)
if(result EQUAL 0)
  message(FATAL_ERROR "An include of \"impl/Hidden.h\" passed the configuration")
endif()
# CMake wraps the message where the path lengths put its line ends.
string(REGEX REPLACE "[ \t\r\n]+" " " flat_output "${output}")
if(NOT flat_output MATCHES "include headers by name, not by a path into an impl folder")
  message(FATAL_ERROR "The configuration failed for another reason:\n${output}")
endif()

file(REMOVE_RECURSE "${build_dir}")
