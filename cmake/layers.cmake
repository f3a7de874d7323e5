# The layers, as the build enforces them (docs/architecture.md, "What the build enforces").
#
# - Every layer's code is compiled against an include root of its own in the build tree,
#   build/include/<layer>/view, which holds (as links into the tree) only that layer's
#   folder and the folders of the layers below it: an include of a layer above or beside
#   it is not found, and the compiler stops.
# - What a layer's library hands on to whatever links it is a root with its own folder
#   alone (build/include/<layer>/own); the layers below come along only through the
#   libraries it links PUBLIC, which it does only where its own headers include them.
# - Before anything is compiled, tests/layers/check_includes.py reads every include of
#   the tree: the full matrix (a layer reaches the layers below its direct neighbours
#   only through their headers), includes that climb out of their folder, and the system
#   libraries outside the one place that may use each. A fault stops the build.
#
# The folders each layer sees come from the check itself (--views): the matrix is written
# once, there.

find_package(Python3 COMPONENTS Interpreter REQUIRED)
set(FRACTAIS_LAYER_CHECK_SCRIPT ${PROJECT_SOURCE_DIR}/tests/layers/check_includes.py)
option(FRACTAIS_LAYER_CHECK "Check every include of the tree before compiling" ON)

set(FRACTAIS_INCLUDE_ROOT ${CMAKE_BINARY_DIR}/include)

# Puts `folder` of the tree into the include root `root`, as a link; a folder already
# linked through its parent is left alone.
function(_fractais_link_folder root folder all_folders)
  foreach(other ${all_folders})
    string(FIND "${folder}" "${other}/" at)
    if(at EQUAL 0)
      return()
    endif()
  endforeach()
  set(link ${root}/${folder})
  get_filename_component(parent ${link} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT IS_SYMLINK ${link})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${link} SYMBOLIC)
  endif()
endfunction()

execute_process(COMMAND ${Python3_EXECUTABLE} ${FRACTAIS_LAYER_CHECK_SCRIPT} --views
                OUTPUT_VARIABLE views RESULT_VARIABLE views_failed)
if(views_failed)
  message(FATAL_ERROR "${FRACTAIS_LAYER_CHECK_SCRIPT} --views failed")
endif()
string(STRIP "${views}" views)
string(REPLACE "\n" ";" views "${views}")
foreach(line ${views})
  separate_arguments(folders UNIX_COMMAND "${line}")
  list(POP_FRONT folders layer)
  list(GET folders 0 own)
  set(root ${FRACTAIS_INCLUDE_ROOT}/${layer})
  _fractais_link_folder(${root}/own ${own} "")
  foreach(folder ${folders})
    _fractais_link_folder(${root}/view ${folder} "${folders}")
  endforeach()
endforeach()
# The tests' own helpers, for the unit tests of every layer.
_fractais_link_folder(${FRACTAIS_INCLUDE_ROOT}/tests tests "")

# A header reached through a root is recorded under its name in the tree, for the
# debugger, the sanitizers' reports and coverage (gcov would count every header once for
# each root that reached it).
add_compile_options(-ffile-prefix-map=${FRACTAIS_INCLUDE_ROOT}/tests=${PROJECT_SOURCE_DIR})
foreach(line ${views})
  separate_arguments(folders UNIX_COMMAND "${line}")
  list(GET folders 0 layer)
  foreach(kind own view)
    add_compile_options(-ffile-prefix-map=${FRACTAIS_INCLUDE_ROOT}/${layer}/${kind}=${PROJECT_SOURCE_DIR})
  endforeach()
endforeach()

if(FRACTAIS_LAYER_CHECK)
  set(checked)
  foreach(folder host platform devices files render screens shell tools tests bench web)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.h
         ${PROJECT_SOURCE_DIR}/${folder}/*.hpp ${PROJECT_SOURCE_DIR}/${folder}/*.cpp
         ${PROJECT_SOURCE_DIR}/${folder}/*.cc ${PROJECT_SOURCE_DIR}/${folder}/*.c
         ${PROJECT_SOURCE_DIR}/${folder}/*.inc)
    list(APPEND checked ${found})
  endforeach()
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/layers.checked
    COMMAND ${Python3_EXECUTABLE} ${FRACTAIS_LAYER_CHECK_SCRIPT} ${PROJECT_SOURCE_DIR}
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/layers.checked
    DEPENDS ${FRACTAIS_LAYER_CHECK_SCRIPT} ${checked}
    COMMENT "Checking that every include follows the layers")
  add_custom_target(fractais_layer_check DEPENDS ${CMAKE_BINARY_DIR}/layers.checked)
else()
  add_custom_target(fractais_layer_check)
endif()

# Makes `target` a library of `layer`: compiled against the layer's view, handing on its
# own folder, built after the include check.
function(fractais_layer target layer)
  target_include_directories(${target} PRIVATE ${FRACTAIS_INCLUDE_ROOT}/${layer}/view
                             INTERFACE ${FRACTAIS_INCLUDE_ROOT}/${layer}/own)
  add_dependencies(${target} fractais_layer_check)
endfunction()

# Makes `target` (a unit test of `layer`) see what the layer sees, and the tests' helpers.
function(fractais_layer_test target layer)
  target_include_directories(${target} PRIVATE ${FRACTAIS_INCLUDE_ROOT}/${layer}/view
                             ${FRACTAIS_INCLUDE_ROOT}/tests)
  add_dependencies(${target} fractais_layer_check)
endfunction()

# Makes `target` a companion above the program (a tool, the whole-program tests, the
# fuzzers, the benchmarks): it names any file from the top of the tree.
function(fractais_above target)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  add_dependencies(${target} fractais_layer_check)
endfunction()
