# pryn_module(<name> [DEPS targets...])
# A static library built from every .cpp in the calling folder. Modules live
# in folders of their own so each can be built (and broken) on its own.
function(pryn_module name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(pryn_${name} STATIC ${sources})
  # Position independent: the loadable modules link these libraries too.
  set_target_properties(pryn_${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_include_directories(pryn_${name} PUBLIC ${PROJECT_SOURCE_DIR}/engine)
  target_compile_options(pryn_${name} PRIVATE -Wall -Wextra)
  target_link_libraries(pryn_${name} PUBLIC ${ARG_DEPS})
  if(NOT name STREQUAL "base")
    target_link_libraries(pryn_${name} PUBLIC pryn_base)
  endif()
  set_property(GLOBAL APPEND PROPERTY PRYN_ENGINE_MODULES pryn_${name})
endfunction()

# pryn_gtest(<name> LIBS targets... [ENVIRONMENT VAR=value...])
# One GoogleTest binary from every *.test.cpp in the calling folder.
function(pryn_gtest name)
  cmake_parse_arguments(ARG "" "" "LIBS;ENVIRONMENT" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.test.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    PRYN_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
    PRYN_BUILD_DIR="${PROJECT_BINARY_DIR}")
  if(ARG_ENVIRONMENT)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# Adds every direct sub-folder of the calling folder that has a CMakeLists.txt,
# except those named after EXCEPT.
macro(pryn_add_subfolders)
  cmake_parse_arguments(_SUB "" "" "EXCEPT" ${ARGN})
  file(GLOB _children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(_child ${_children})
    get_filename_component(_name ${_child} NAME)
    if(IS_DIRECTORY ${_child} AND EXISTS ${_child}/CMakeLists.txt AND NOT _name IN_LIST _SUB_EXCEPT)
      add_subdirectory(${_child})
    endif()
  endforeach()
endmacro()

# pryn_loadable_module(<name> FILE <file.so> ENTRY <symbol> [DEPS targets...])
# A part of the engine loaded on first use (engine/base/module_loader.h):
# the static library pryn_<name> from every .cpp in the calling folder, for
# programs that link it in (tests, tools), and the module <file.so> in
# lib/pryn of the build tree and the install prefix, for pryn and the app.
# The module exports only ENTRY and keeps its own copy of the engine code it
# uses.
function(pryn_loadable_module name)
  cmake_parse_arguments(ARG "" "FILE;ENTRY" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(pryn_${name} STATIC ${sources})
  set_target_properties(pryn_${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_compile_options(pryn_${name} PRIVATE -Wall -Wextra)
  target_link_libraries(pryn_${name} PUBLIC pryn_base ${ARG_DEPS})

  string(REGEX REPLACE "\\.so$" "" target ${ARG_FILE})
  set(exports ${CMAKE_CURRENT_BINARY_DIR}/${target}.map)
  file(WRITE ${exports} "{ global: ${ARG_ENTRY}; local: *; };\n")
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${target}_module.cpp "// The module is its static library, whole.\n")
  add_library(${target} MODULE ${CMAKE_CURRENT_BINARY_DIR}/${target}_module.cpp)
  target_link_libraries(${target} PRIVATE $<LINK_LIBRARY:WHOLE_ARCHIVE,pryn_${name}>)
  target_link_options(${target} PRIVATE -Wl,--version-script=${exports})
  if(NOT PRYN_FUZZ)  # sanitizer runtimes are resolved only by the program
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${target}
                        LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib/pryn LINK_DEPENDS ${exports})
  install(TARGETS ${target} LIBRARY DESTINATION lib/pryn)
  set_property(GLOBAL APPEND PROPERTY PRYN_LOADABLE_MODULES ${target})
  set_property(GLOBAL APPEND PROPERTY PRYN_LINKED_MODULES pryn_${name})
endfunction()
