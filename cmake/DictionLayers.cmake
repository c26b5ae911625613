# One static library per application folder. Each links only the layers
# below it:
#   pf (platform/) <- diction_engine (engine/) <- diction_shell (app/ services)
#   <- diction_ui (ui/) <- diction_menu (menu/) <- diction_builder,
#   diction_favorites, diction_trainer (one per scene folder, never each other)
#   <- diction_core (the launch code in app/: AppDelegate and the scene
#   registry) <- the diction program.
# Scene folders reach each other only through ui/Navigation. The include
# check (cmake/CheckLayers.cmake) runs with every build, so an include that
# points up or sideways fails the build even when the linker would not notice.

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
set(DICTION_SCENE_DEPENDS diction_menu diction_ui diction_shell diction_engine diction_history pf)
