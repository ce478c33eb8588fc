# The application's layers as libraries. Each folder (framework/, model/, core/, app/) is one library built from
# its own sources; it links the layer below it and may not include a layer above it.

# tolvar_add_layer(<target> [FORBID <folder>...] [EXCLUDE <regex>...])
# A library of the .cpp/.hpp files below the calling folder. Its sources may include nothing of the folders named by
# FORBID: a check that runs as part of building the library refuses such an include (also a Q_MOC_INCLUDE).
function(tolvar_add_layer target)
    cmake_parse_arguments(arg "" "" "FORBID;EXCLUDE" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.hpp)
    foreach(regex ${arg_EXCLUDE})
        list(FILTER sources EXCLUDE REGEX "${regex}")
    endforeach()
    add_library(${target} ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    if(arg_FORBID)
        list(JOIN arg_FORBID "," forbid)
        set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_layer_check.stamp)
        add_custom_command(OUTPUT ${stamp}
            COMMAND ${CMAKE_COMMAND} -DLAYER_DIR=${CMAKE_CURRENT_SOURCE_DIR} -DROOT_DIR=${PROJECT_SOURCE_DIR}
                -DFORBID=${forbid} -DSTAMP=${stamp} -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayerIncludes.cmake
            DEPENDS ${sources} ${PROJECT_SOURCE_DIR}/cmake/CheckLayerIncludes.cmake
            COMMENT "Checking that ${target} includes no layer above it"
            VERBATIM)
        # As a source of the library, the check runs before any of its files compiles.
        target_sources(${target} PRIVATE ${stamp})
    endif()
endfunction()
