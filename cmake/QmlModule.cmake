# tolvar_add_type_module(<target> URI <uri> LINK <library>... SOURCES <file>... [DEPENDENCIES <module>...])
# A QML module of C++ types only, version 1.0, whose sources declare the types (QML_FOREIGN wrappers of classes of
# the linked libraries). Its qmldir and qmltypes go to <build>/qml/<uri>, its qmldir also to qrc:/qt/qml/<uri>.
function(tolvar_add_type_module target)
    cmake_parse_arguments(arg "" "URI" "LINK;SOURCES;DEPENDENCIES" ${ARGN})
    add_library(${target} ${arg_SOURCES})
    target_link_libraries(${target} PUBLIC ${arg_LINK} Qt6::Qml)
    qt_add_qml_module(${target}
        URI ${arg_URI}
        VERSION 1.0
        RESOURCE_PREFIX /qt/qml
        NO_PLUGIN
        DEPENDENCIES ${arg_DEPENDENCIES}
        OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/qml/${arg_URI})
endfunction()
