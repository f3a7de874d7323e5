# Removes what `cmake --install` put under a prefix, as a copy of its install_manifest.txt
# lists it, and then the program's own folders (.../fractais) once they are empty.
# Refuses when the list names a file outside PREFIX, so that a tree installed elsewhere
# is never touched by mistake.
#
#   cmake -DMANIFEST=LIST -DPREFIX=/usr/local -P uninstall.cmake
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "nothing was installed under ${PREFIX} from this build (no ${MANIFEST})")
endif()
get_filename_component(prefix "${PREFIX}" ABSOLUTE)
file(STRINGS "${MANIFEST}" files)
foreach(path ${files})
  string(FIND "${path}" "${prefix}/" at)
  if(NOT at EQUAL 0)
    message(FATAL_ERROR "${path} is not under ${prefix}: installed with another PREFIX")
  endif()
endforeach()

set(own)
foreach(path ${files})
  if(EXISTS "${path}" OR IS_SYMLINK "${path}")
    file(REMOVE "${path}")
    message(STATUS "Removed ${path}")
  endif()
  get_filename_component(dir "${path}" DIRECTORY)
  get_filename_component(name "${dir}" NAME)
  if(name STREQUAL "fractais")
    list(APPEND own "${dir}")
  endif()
endforeach()
list(REMOVE_DUPLICATES own)
foreach(dir ${own})
  file(GLOB left LIST_DIRECTORIES true "${dir}/*" "${dir}/.*")
  if(IS_DIRECTORY "${dir}" AND NOT left)
    file(REMOVE_RECURSE "${dir}")
    message(STATUS "Removed ${dir}/")
  endif()
endforeach()
