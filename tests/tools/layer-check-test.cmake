# cmake -DSOURCE_DIR=<root> -DSCRATCH=<empty dir> [-DBUILD_TARGET=<target>] -P layer-check-test.cmake
#
# The include check against a table of includes, each put alone into a
# scratch tree that holds the check and the layer table: the forbidden ones
# must fail it and name the file, the allowed ones must pass. With
# BUILD_TARGET, a scratch copy of the whole source tree is configured, a
# forbidden include is added to it, and building that one target must fail
# on the check.
cmake_minimum_required(VERSION 3.25)

# file | the include line | pass or fail
set(cases
    "trainer/Probe.cpp|#include \"builder/SceneSyllableBuilder.h\"|fail"
    "trainer/Probe.cpp|#include <builder/SceneSyllableBuilder.h>|fail"
    "ui/Probe.cpp|#include \"../engine/WordsData.h\"|fail"
    "ui/parts/Probe.cpp|#include \"../../engine/WordsData.h\"|fail"
    "ui/parts/Probe.h|#include <menu/SettingsScene.h>|fail"
    "engine/Probe.hpp|  #  include \"app/Common.h\"|fail"
    "platform/src/Probe.cpp|#include \"engine/WordsData.h\"|fail"
    "platform/include/platform/Probe.h|#include <app/Common.h>|fail"
    "app/Probe.cpp|#include \"launch/AppDelegate.h\"|fail"
    "engine/Probe.cpp|#include \"../tools/diction-search/SearchOptions.h\"|fail"
    "ui/Probe.cpp|#include \"../app/Common.h\"|pass"
    "ui/Probe.cpp|#include <app/Common.h>|pass"
    "ui/parts/Probe.cpp|#include \"../Navigation.h\"|pass"
    "platform/src/Probe.cpp|#include \"Font.h\"|pass"
    "platform/src/Probe.cpp|#include <SDL.h>|pass"
    "launch/Probe.cpp|#include \"builder/SceneSyllableBuilder.h\"|pass"
    "engine/Probe.cpp|#include <vector>|pass"
    "engine/Probe.cpp|// #include \"app/Common.h\"|pass")

set(failed "")
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}/tree")
file(COPY "${SOURCE_DIR}/cmake/CheckLayers.cmake" "${SOURCE_DIR}/cmake/LayerTable.cmake"
     DESTINATION "${SCRATCH}/tree/cmake")
foreach(folder platform/src platform/include/platform engine app ui menu builder favorites trainer launch tools)
    file(MAKE_DIRECTORY "${SCRATCH}/tree/${folder}")
endforeach()
file(WRITE "${SCRATCH}/tree/platform/src/Font.h" "")
foreach(case ${cases})
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 name)
    list(GET fields 1 line)
    list(GET fields 2 expected)
    file(WRITE "${SCRATCH}/tree/${name}" "${line}\n")
    execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${SCRATCH}/tree -P ${SCRATCH}/tree/cmake/CheckLayers.cmake
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    file(REMOVE "${SCRATCH}/tree/${name}")
    if(expected STREQUAL "fail" AND (status EQUAL 0 OR NOT out MATCHES "${name}"))
        string(APPEND failed "  passed, but must fail: ${name}: ${line}\n")
    elseif(expected STREQUAL "pass" AND NOT status EQUAL 0)
        string(APPEND failed "  failed, but must pass: ${name}: ${line}\n${out}\n")
    endif()
endforeach()

if(BUILD_TARGET)
    # The tree without its build folders; the large asset folders linked.
    file(GLOB entries RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
    foreach(entry ${entries})
        if(entry MATCHES "^(build|\\.git)$")
            continue()
        elseif(entry MATCHES "^(res|fonts)$")
            file(CREATE_LINK "${SOURCE_DIR}/${entry}" "${SCRATCH}/copy/${entry}" SYMBOLIC)
        else()
            file(COPY "${SOURCE_DIR}/${entry}" DESTINATION "${SCRATCH}/copy")
        endif()
    endforeach()
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${SCRATCH}/copy -B ${SCRATCH}/build -DCMAKE_BUILD_TYPE=Debug
                            -DDICTION_TESTS=OFF -DDICTION_BENCH=OFF
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "the scratch copy does not configure:\n${out}")
    endif()
    file(WRITE "${SCRATCH}/copy/trainer/LayerProbe.cpp" "#include <builder/SceneSyllableBuilder.h>\n")
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${SCRATCH}/build --target ${BUILD_TARGET}
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(status EQUAL 0 OR NOT out MATCHES "trainer/LayerProbe.cpp: #include <builder/")
        string(APPEND failed "  building ${BUILD_TARGET} with a forbidden include did not fail on the check:\n${out}\n")
    endif()
endif()

file(REMOVE_RECURSE "${SCRATCH}")
if(failed)
    message(FATAL_ERROR "The include check is wrong:\n${failed}")
endif()
