# One static library per application folder. Each links only the layers
# below it:
#   pf (platform/) <- diction_engine (engine/), diction_history (history/,
#   over pf_services), diction_audio (audio/; menu/ and the scenes use it)
#   <- diction_shell (app/)
#   <- diction_ui (ui/) <- diction_menu (menu/) <- diction_builder,
#   diction_favorites, diction_trainer (one per scene folder, never each other)
#   <- diction_core (launch/: AppDelegate and the scene registry)
#   <- the diction program (launch/main.cpp).
# Scene folders reach each other only through ui/Navigation. Which folder may
# include which is the table in cmake/LayerTable.cmake; the include check
# (cmake/CheckLayers.cmake) runs before any target of the build is built, so
# an include that points up or sideways fails the build of every target,
# even where the linker would not notice.

include(${CMAKE_CURRENT_LIST_DIR}/LayerTable.cmake)

# The target diction_layer_check: runs the check whenever a source of a
# layer folder, or the table, changed (a new file reconfigures through the
# glob, and is then checked).
function(diction_layer_check)
    set(sources "")
    foreach(folder ${DICTION_LAYER_FOLDERS})
        file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.cc
             ${CMAKE_SOURCE_DIR}/${folder}/*.h ${CMAKE_SOURCE_DIR}/${folder}/*.hpp ${CMAKE_SOURCE_DIR}/${folder}/*.inl)
        list(APPEND sources ${found})
    endforeach()
    set(stamp ${CMAKE_BINARY_DIR}/layers.stamp)
    add_custom_command(OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DSTAMP=${stamp}
                -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake
        DEPENDS ${sources} ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake ${CMAKE_SOURCE_DIR}/cmake/LayerTable.cmake
        COMMENT "Checking the includes between the layers"
        VERBATIM)
    add_custom_target(diction_layer_check ALL DEPENDS ${stamp})
endfunction()

# Makes every target defined in dir and below it wait for the check, so that
# `cmake --build --target X` fails on a forbidden include for any X.
function(diction_depend_on_layer_check dir)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
        get_target_property(type ${target} TYPE)
        if(NOT target STREQUAL "diction_layer_check" AND NOT type STREQUAL "INTERFACE_LIBRARY")
            add_dependencies(${target} diction_layer_check)
        endif()
    endforeach()
    get_property(subdirectories DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(subdirectory ${subdirectories})
        diction_depend_on_layer_check(${subdirectory})
    endforeach()
endfunction()

# diction_layer(<target> DIR <folder> DEPENDS <targets...> [EXCLUDE <file names...>])
function(diction_layer target)
    cmake_parse_arguments(ARG "" "DIR" "DEPENDS;EXCLUDE" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
    foreach(name ${ARG_EXCLUDE})
        list(FILTER sources EXCLUDE REGEX ".*/${name}$")
    endforeach()
    if(NOT sources)
        # A folder with headers only (or none yet) still gives a target to link.
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
        target_link_libraries(${target} INTERFACE ${ARG_DEPENDS})
        return()
    endif()
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPENDS})
endfunction()

# The scene folders above menu/: builder/, favorites/, trainer/. A folder
# with its own CMakeLists.txt defines diction_<folder> itself (with
# diction_layer and DEPENDS ${DICTION_SCENE_DEPENDS}); otherwise its sources
# get that library here.
set(DICTION_SCENE_DEPENDS diction_menu diction_ui diction_shell diction_audio diction_engine diction_history diction_worksheet pf)
