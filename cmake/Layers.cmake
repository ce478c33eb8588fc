# The application's layers as libraries. Each folder (framework/, model/, core/, app/) is one library built from
# its own sources; it links the layer below it and may not include a layer above it.

# Clang instantiates a precompiled header's templates once, which saves about a third of a unity batch's time; GCC
# gains little from it.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(TOLVAR_PRECOMPILED_HEADERS_DEFAULT ON)
else()
    set(TOLVAR_PRECOMPILED_HEADERS_DEFAULT OFF)
endif()
option(TOLVAR_PRECOMPILED_HEADERS "Precompile the common Qt headers of the layer libraries"
    ${TOLVAR_PRECOMPILED_HEADERS_DEFAULT})
option(TOLVAR_UNITY_BUILD "Compile the sources of each layer library in batches" ON)

# The Qt and standard headers most of the layers' files include, directly or through their own headers.
set(TOLVAR_LAYER_PCH_HEADERS
    <QObject> <QString> <QStringList> <QVariant> <QVariantMap> <QList> <QHash> <QSharedPointer> <QPointer>
    <QDebug> <QUrl> <QFile> <QDir> <QFileInfo> <QRegularExpression> <QCoreApplication> <QThread> <QTimer>
    <QDateTime> <QJsonObject> <QQmlEngine> <memory> <string> <functional>)

# tolvar_add_layer(<target> [FORBID <folder>...] [EXCLUDE <regex>...] [PCH_FROM <target>])
# A library of the .cpp/.hpp files below the calling folder. Its sources may include nothing of the folders named by
# FORBID: a check that runs as part of building the library refuses such an include (also a Q_MOC_INCLUDE).
# PCH_FROM reuses the precompiled headers of a library built with the same flags.
function(tolvar_add_layer target)
    cmake_parse_arguments(arg "" "PCH_FROM" "FORBID;EXCLUDE" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.hpp)
    foreach(regex ${arg_EXCLUDE})
        list(FILTER sources EXCLUDE REGEX "${regex}")
    endforeach()
    add_library(${target} ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    if(TOLVAR_UNITY_BUILD)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON)
    endif()
    if(TOLVAR_PRECOMPILED_HEADERS)
        if(arg_PCH_FROM)
            target_precompile_headers(${target} REUSE_FROM ${arg_PCH_FROM})
        else()
            target_precompile_headers(${target} PRIVATE ${TOLVAR_LAYER_PCH_HEADERS})
        endif()
        # The generated moc files gain nothing from it.
        set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
            PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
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
