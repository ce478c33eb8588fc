# Resources of tolvar_lib: QML views, images, fonts and translation catalogues.

# QML views: module "Vorlane", files under qrc:/qt/qml/Vorlane/view/...
file(GLOB_RECURSE TOLVAR_QML_FILES CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} view/*.qml view/*.js)
# Style singletons of the module.
set_source_files_properties(view/Style/DefaultStyle.qml view/Style/AppIcons.qml view/Style/Themes.qml
    view/Style/Typography.qml
    PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
qt_add_qml_module(tolvar_lib
    URI Vorlane
    VERSION 1.0
    RESOURCE_PREFIX /qt/qml
    NO_PLUGIN
    NO_GENERATE_QMLTYPES
    OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/qml/Vorlane
    QML_FILES ${TOLVAR_QML_FILES})

# Images and other files under data/ that are served from ":/data/...".
file(GLOB_RECURSE TOLVAR_DATA_FILES CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
    data/image/* data/templates/*)
qt_add_resources(tolvar_lib "tolvar_data" PREFIX "/" FILES ${TOLVAR_DATA_FILES})

# Noto Sans from the system's font package, bundled under ":/font/".
set(TOLVAR_FONT_DIR /usr/share/fonts/truetype/noto)
set(TOLVAR_FONT_FILES)
foreach(face Regular Bold Italic BoldItalic)
    set(src ${TOLVAR_FONT_DIR}/NotoSans-${face}.ttf)
    if(EXISTS ${src})
        configure_file(${src} ${CMAKE_CURRENT_BINARY_DIR}/font/NotoSans-${face}.ttf COPYONLY)
        list(APPEND TOLVAR_FONT_FILES ${CMAKE_CURRENT_BINARY_DIR}/font/NotoSans-${face}.ttf)
    endif()
endforeach()
if(TOLVAR_FONT_FILES)
    qt_add_resources(tolvar_lib "tolvar_fonts" PREFIX "/font" BASE ${CMAKE_CURRENT_BINARY_DIR}/font
        FILES ${TOLVAR_FONT_FILES})
endif()

# Translation catalogues, compiled by lrelease into ":/data/languages/<locale>.qm".
file(GLOB TOLVAR_TS_FILES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/data/translations/*.ts)
qt_add_translations(tolvar_lib TS_FILES ${TOLVAR_TS_FILES} RESOURCE_PREFIX /data/languages)

# Interface icons from the pinned icon set.
include(${CMAKE_CURRENT_LIST_DIR}/Icons.cmake)

# Rendered pictures and the font faces of the typography presets.
include(${CMAKE_CURRENT_LIST_DIR}/StyleResources.cmake)
