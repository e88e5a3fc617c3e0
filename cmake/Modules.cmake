# Small helpers that keep the per-folder CMake files short.

# Adds each named folder that has a CMakeLists.txt of its own.
function(mvtx_add_subdirs)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# Dependencies named by target may not exist yet (a module still to be
# written): they are linked only when they do.
function(mvtx_optional_deps out)
  set(result)
  foreach(dep IN LISTS ARGN)
    if(dep MATCHES "::")
      list(APPEND result ${dep})
    else()
      list(APPEND result "$<TARGET_NAME_IF_EXISTS:${dep}>")
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# mvtx_library(NAME DIR [DEPS ...]): a static library of every .cpp in DIR
# (one level, not recursive), with the repository root as include path.
function(mvtx_library name dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  mvtx_optional_deps(deps ${ARG_DEPS})
  target_link_libraries(${name} PUBLIC ${deps})
endfunction()

# mvtx_test(NAME DIR [DEPS ...]): one GoogleTest executable of every .cpp in
# DIR, registered with CTest test by test. The tests run from a scratch
# folder of their own so that files they make never land in the tree, and
# each test process moves into a new folder inside it (testmain.cpp).
function(mvtx_test name dir)
  cmake_parse_arguments(ARG "" "TIMEOUT" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources} ${CMAKE_SOURCE_DIR}/tests/support/testmain.cpp)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  mvtx_optional_deps(deps ${ARG_DEPS})
  target_link_libraries(${name} PRIVATE ${deps} GTest::gtest)
  target_compile_definitions(${name} PRIVATE
    MVTX_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    MVTX_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/${dir}"
    MVTX_BINARY_DIR="${CMAKE_BINARY_DIR}")
  set(work ${CMAKE_BINARY_DIR}/testrun/${name})
  # A test folder whose longest test needs more than the default limit
  # names its own (seconds).
  set(timeout)
  if(ARG_TIMEOUT)
    set(timeout TIMEOUT ${ARG_TIMEOUT})
  endif()
  file(MAKE_DIRECTORY ${work})
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${work}
    PROPERTIES ENVIRONMENT "MORVNTX_SCREEN=headless;XDG_CONFIG_HOME=${work}/config;XDG_RUNTIME_DIR=${work}/run"
               ${timeout}
    DISCOVERY_TIMEOUT 60)
endfunction()

# mvtx_bench(NAME DIR [DEPS ...]): one Google Benchmark executable of every
# .cpp in bench/DIR. Built by the test command, never run by it.
function(mvtx_bench name dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  mvtx_optional_deps(deps ${ARG_DEPS})
  target_link_libraries(${name} PRIVATE ${deps} benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(${name} PRIVATE MVTX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endfunction()

# mvtx_program_resources(NAME SYMBOL sym [REGISTER] SCRIPTS a.rc ...):
# compiles resource scripts with tools/progrc into
# ${CMAKE_BINARY_DIR}/generated/NAME.cpp, a ProgramResourceTable named sym
# (win16/kernel/progres.h), and makes it the OBJECT library NAME. With
# REGISTER, linking NAME makes the table the program's resources; without,
# a test installs it with SetProgramResources(&sym). The scripts and every
# image they name are dependencies.
function(mvtx_program_resources name)
  cmake_parse_arguments(ARG "REGISTER" "SYMBOL" "SCRIPTS" ${ARGN})
  set(out ${CMAKE_BINARY_DIR}/generated/${name}.cpp)
  set(flags)
  if(ARG_REGISTER)
    set(flags --register)
  endif()
  set(scripts)
  foreach(script IN LISTS ARG_SCRIPTS)
    get_filename_component(script ${script} ABSOLUTE)
    list(APPEND scripts ${script})
  endforeach()
  add_custom_command(OUTPUT ${out}
    COMMAND progrc --symbol ${ARG_SYMBOL} ${flags} --depfile ${out}.d -o ${out} ${scripts}
    DEPENDS progrc ${scripts}
    DEPFILE ${out}.d
    COMMENT "Compiling the resource script into ${name}.cpp"
    VERBATIM)
  add_library(${name} OBJECT ${out})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC win16_kernel)
endfunction()
