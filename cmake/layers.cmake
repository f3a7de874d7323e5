# The layers, as the build enforces them (docs/architecture.md, "What the build enforces").
# The table of the layers is cmake/layers.txt; tests/layers/layers.py reads it and hands it
# to CMake as FRACTAIS_LAYERS (bottom up), FRACTAIS_LAYER_FOLDERS, and for each layer
# FRACTAIS_LAYER_FOLDER_<layer>, _BELOW_<layer> (the layers its code reaches),
# _VIEW_<layer> (the folders it sees, its own first) and _LIBRARIES_<layer> (what code
# above it and its unit tests link), and FRACTAIS_SYSTEM_TARGETS (NAME=TARGET of the
# system libraries whose functions the link check knows).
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
# - Before the program is linked, tests/layers/check_links.py reads the symbols of every
#   layer's libraries: a layer naming a function or variable that only a layer above or
#   beside it defines, or a system library's function outside that library's place
#   (declared by hand, without an include), stops the build.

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

set(table ${PROJECT_SOURCE_DIR}/cmake/layers.txt)
set(reader ${PROJECT_SOURCE_DIR}/tests/layers/layers.py)
execute_process(COMMAND ${Python3_EXECUTABLE} ${reader} --cmake ${CMAKE_BINARY_DIR}/layers.cmake
                RESULT_VARIABLE read_failed)
if(read_failed)
  message(FATAL_ERROR "${reader} could not read ${table}")
endif()
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${table}
                                                             ${reader})
include(${CMAKE_BINARY_DIR}/layers.cmake)

foreach(layer ${FRACTAIS_LAYERS})
  set(root ${FRACTAIS_INCLUDE_ROOT}/${layer})
  _fractais_link_folder(${root}/own ${FRACTAIS_LAYER_FOLDER_${layer}} "")
  foreach(folder ${FRACTAIS_LAYER_VIEW_${layer}})
    _fractais_link_folder(${root}/view ${folder} "${FRACTAIS_LAYER_VIEW_${layer}}")
  endforeach()
endforeach()
# The tests' own helpers, for the unit tests of every layer.
_fractais_link_folder(${FRACTAIS_INCLUDE_ROOT}/tests tests "")

# A header reached through a root is recorded under its name in the tree, for the
# debugger, the sanitizers' reports and coverage (gcov would count every header once for
# each root that reached it).
add_compile_options(-ffile-prefix-map=${FRACTAIS_INCLUDE_ROOT}/tests=${PROJECT_SOURCE_DIR})
foreach(layer ${FRACTAIS_LAYERS})
  foreach(kind own view)
    set(root ${FRACTAIS_INCLUDE_ROOT}/${layer}/${kind})
    add_compile_options(-ffile-prefix-map=${root}=${PROJECT_SOURCE_DIR})
  endforeach()
endforeach()

if(FRACTAIS_LAYER_CHECK)
  set(checked)
  set(folders ${FRACTAIS_LAYER_FOLDERS} ${FRACTAIS_COMPANION_FOLDERS} tests)
  foreach(folder ${folders})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.h
         ${PROJECT_SOURCE_DIR}/${folder}/*.hpp ${PROJECT_SOURCE_DIR}/${folder}/*.cpp
         ${PROJECT_SOURCE_DIR}/${folder}/*.cc ${PROJECT_SOURCE_DIR}/${folder}/*.c
         ${PROJECT_SOURCE_DIR}/${folder}/*.inc)
    list(APPEND checked ${found})
  endforeach()
  list(REMOVE_DUPLICATES checked)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/layers.checked
    COMMAND ${Python3_EXECUTABLE} ${FRACTAIS_LAYER_CHECK_SCRIPT} ${PROJECT_SOURCE_DIR}
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/layers.checked
    DEPENDS ${FRACTAIS_LAYER_CHECK_SCRIPT} ${table} ${reader} ${checked}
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

option(FRACTAIS_LINK_CHECK "Check every layer's symbols before linking the program" ON)
# Makes the link of `program` wait for the link check over every static library defined in
# the layers' folders and the shared libraries of the system libraries the table names a
# target for (call it once every layer's folder has been added).
function(fractais_link_check program)
  if(NOT FRACTAIS_LINK_CHECK OR EMSCRIPTEN)
    return()
  endif()
  if(NOT CMAKE_NM)
    message(FATAL_ERROR "The link check of the layers needs nm (binutils); "
                        "-DFRACTAIS_LINK_CHECK=OFF goes without it")
  endif()
  set(script ${PROJECT_SOURCE_DIR}/tests/layers/check_links.py)
  set(libraries)
  set(targets)
  foreach(layer ${FRACTAIS_LAYERS})
    get_property(defined DIRECTORY ${PROJECT_SOURCE_DIR}/${FRACTAIS_LAYER_FOLDER_${layer}}
                 PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${defined})
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "STATIC_LIBRARY")
        list(APPEND libraries ${layer}=$<TARGET_FILE:${target}>)
        list(APPEND targets ${target})
      endif()
    endforeach()
  endforeach()
  foreach(pair ${FRACTAIS_SYSTEM_TARGETS})
    string(REPLACE "=" ";" pair ${pair})
    list(GET pair 0 name)
    list(GET pair 1 imported)
    if(TARGET ${imported})
      get_target_property(files ${imported} INTERFACE_LINK_LIBRARIES)
      foreach(file ${files})
        if(IS_ABSOLUTE "${file}" AND EXISTS "${file}")
          list(APPEND libraries ${name}=${file})
        endif()
      endforeach()
    endif()
  endforeach()
  set(stamp ${CMAKE_BINARY_DIR}/layers.linked)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${Python3_EXECUTABLE} ${script} ${CMAKE_NM} ${libraries}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${script} ${PROJECT_SOURCE_DIR}/tests/layers/layers.py
            ${PROJECT_SOURCE_DIR}/cmake/layers.txt ${targets}
    COMMENT "Checking that every layer calls only the layers below it"
    VERBATIM)
  add_custom_target(fractais_link_check DEPENDS ${stamp})
  add_dependencies(${program} fractais_link_check)
endfunction()
