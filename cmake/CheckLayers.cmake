# cmake -DSOURCE_DIR=<root> [-DSTAMP=<file>] -P CheckLayers.cmake
#
# Fails when a source of a layer folder (cmake/LayerTable.cmake) includes a
# file of a folder its line does not name. Every source below the folder
# counts (subfolders too; .cpp, .cc, .h, .hpp, .inl). An include is resolved
# as the compiler would find it: "x" first beside the including file
# ("../engine/A.h" included), then, as <x> always, from the source root
# (every target's include path; platform/include holds only platform/). An
# include that is not below the root after that is a system or library
# header and is left alone. Writes STAMP when all is well.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/LayerTable.cmake)
cmake_path(SET root NORMALIZE "${SOURCE_DIR}/")

# The top folder of the tree that `path` (absolute, normalised) lies in, or
# "" when it lies in none.
function(top_folder path out)
    set(${out} "" PARENT_SCOPE)
    cmake_path(IS_PREFIX root "${path}" NORMALIZE inside)
    if(NOT inside)
        return()
    endif()
    file(RELATIVE_PATH relative "${root}" "${path}")
    if(NOT relative MATCHES "^([^/]+)/")
        return()  # <vector> and the like: no folder of the tree
    endif()
    set(top "${CMAKE_MATCH_1}")
    if(IS_DIRECTORY "${root}${top}" OR top IN_LIST DICTION_LAYER_FOLDERS)
        set(${out} "${top}" PARENT_SCOPE)
    endif()
endfunction()

set(failures "")
foreach(folder ${DICTION_LAYER_FOLDERS})
    set(allowed ${folder} ${DICTION_LAYER_MAY_INCLUDE_${folder}})
    file(GLOB_RECURSE files "${root}${folder}/*.cpp" "${root}${folder}/*.cc" "${root}${folder}/*.h"
         "${root}${folder}/*.hpp" "${root}${folder}/*.inl")
    foreach(file ${files})
        file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
        foreach(line ${lines})
            if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
                continue()
            endif()
            set(form "${CMAKE_MATCH_1}")
            set(included "${CMAKE_MATCH_2}")
            set(resolved "")
            if(form STREQUAL "\"")
                get_filename_component(here "${file}" DIRECTORY)
                cmake_path(ABSOLUTE_PATH included BASE_DIRECTORY "${here}" NORMALIZE OUTPUT_VARIABLE beside)
                # A path that starts with ./ or ../ can mean only the one beside.
                if(EXISTS "${beside}" OR included MATCHES "^\\.\\.?/")
                    set(resolved "${beside}")
                endif()
            endif()
            if(NOT resolved)
                cmake_path(ABSOLUTE_PATH included BASE_DIRECTORY "${root}" NORMALIZE OUTPUT_VARIABLE resolved)
            endif()
            top_folder("${resolved}" target)
            if(target STREQUAL "" OR "ANY" IN_LIST allowed OR target IN_LIST allowed)
                continue()
            endif()
            file(RELATIVE_PATH name "${root}" "${file}")
            string(STRIP "${line}" shown)
            string(REPLACE ";" " " may "${allowed}")
            string(APPEND failures "  ${name}: ${shown} reaches ${target}/ (${folder}/ may include: ${may})\n")
        endforeach()
    endforeach()
endforeach()
if(failures)
    message(FATAL_ERROR "Includes across the layers (cmake/LayerTable.cmake; a scene reaches another through "
                        "ui/Navigation):\n${failures}")
endif()
if(STAMP)
    file(TOUCH "${STAMP}")
endif()
