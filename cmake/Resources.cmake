# The QML views of tolvar_app: module "Vorlane", files under qrc:/qt/qml/Vorlane/view/...
# (The other resources are in tolvar_data, see data/CMakeLists.txt.)

# The script libraries (view/*.js) form a module of their own, below.
file(GLOB_RECURSE TOLVAR_QML_PATHS CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/view/*.qml)
# In the order the application loads them (cmake/QmlLoadOrder.py): their compiled code and units lie in the
# library in this order, so that a start maps the pages of the views it shows and few others. Read as the build is
# configured: an order gone stale with later edits costs only memory.
find_program(TOLVAR_PYTHON3 python3)
if(TOLVAR_PYTHON3)
    execute_process(COMMAND ${TOLVAR_PYTHON3} ${PROJECT_SOURCE_DIR}/cmake/QmlLoadOrder.py ${PROJECT_SOURCE_DIR}
                            ${TOLVAR_QML_PATHS}
        OUTPUT_VARIABLE TOLVAR_QML_ORDER OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE TOLVAR_QML_ORDER_RESULT)
    if(TOLVAR_QML_ORDER_RESULT EQUAL 0)
        string(REPLACE "\n" ";" TOLVAR_QML_ORDER "${TOLVAR_QML_ORDER}")
        list(LENGTH TOLVAR_QML_PATHS TOLVAR_QML_COUNT)
        list(LENGTH TOLVAR_QML_ORDER TOLVAR_QML_ORDER_COUNT)
        if(TOLVAR_QML_ORDER_COUNT EQUAL TOLVAR_QML_COUNT)
            set(TOLVAR_QML_PATHS ${TOLVAR_QML_ORDER})
        endif()
    endif()
endif()
set(TOLVAR_QML_FILES)
foreach(path ${TOLVAR_QML_PATHS})
    # The module's paths start at the source root ("view/..."), wherever the target is defined.
    set_source_files_properties(${PROJECT_SOURCE_DIR}/${path} PROPERTIES QT_RESOURCE_ALIAS ${path})
    list(APPEND TOLVAR_QML_FILES ${PROJECT_SOURCE_DIR}/${path})
endforeach()
# Style singletons of the module.
set_source_files_properties(${PROJECT_SOURCE_DIR}/view/Style/DefaultStyle.qml
    ${PROJECT_SOURCE_DIR}/view/Style/AppIcons.qml ${PROJECT_SOURCE_DIR}/view/Style/Themes.qml
    ${PROJECT_SOURCE_DIR}/view/Style/Typography.qml ${PROJECT_SOURCE_DIR}/view/Style/FileViewStyle.qml
    ${PROJECT_SOURCE_DIR}/view/Style/BusinessPalette.qml
    PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
qt_add_qml_module(tolvar_app
    URI Vorlane
    VERSION 1.0
    RESOURCE_PREFIX /qt/qml
    NO_PLUGIN
    OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/qml/Vorlane
    # The base types of its items (QQuickPaintedItem) are QtQuick's.
    DEPENDENCIES QtQuick
    QML_FILES ${TOLVAR_QML_FILES})
# The generated registration includes the headers of the declared types by file name.
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/tolvar_app_qmltyperegistrations.cpp PROPERTIES
    INCLUDE_DIRECTORIES "${PROJECT_SOURCE_DIR}/app/event;${PROJECT_SOURCE_DIR}/app/qml")


# The script libraries of the views, module "VorlaneScripts": a file that imports it reaches the helper library as
# "Utils" from any folder (Qt 6.4's qmllint does not follow relative script imports across ".."). A module of its
# own, since a library that imports "Vorlane" cannot be one of that module's files.
file(GLOB_RECURSE TOLVAR_QML_SCRIPT_PATHS CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/view/*.js)
set(TOLVAR_QML_SCRIPT_FILES)
foreach(path ${TOLVAR_QML_SCRIPT_PATHS})
    set_source_files_properties(${PROJECT_SOURCE_DIR}/${path} PROPERTIES QT_RESOURCE_ALIAS ${path})
    list(APPEND TOLVAR_QML_SCRIPT_FILES ${PROJECT_SOURCE_DIR}/${path})
endforeach()
set_source_files_properties(${PROJECT_SOURCE_DIR}/view/Control/Tool/Helper/utils.js PROPERTIES
    QT_QML_SOURCE_TYPENAME Utils)
set_source_files_properties(${PROJECT_SOURCE_DIR}/view/Style/buttonStyle.js PROPERTIES
    QT_QML_SOURCE_TYPENAME ButtonStyle)
set_source_files_properties(${PROJECT_SOURCE_DIR}/view/Control/Tool/Compat/announcement.js PROPERTIES
    QT_QML_SOURCE_TYPENAME Announcement)
set_source_files_properties(${PROJECT_SOURCE_DIR}/view/Page/Main/Tolvar/Messaging/TolvarTeam.js PROPERTIES
    QT_QML_SOURCE_TYPENAME TolvarTeam)
set_source_files_properties(${PROJECT_SOURCE_DIR}/view/Page/Main/Tolvar/Common/TolvarChatTools.js PROPERTIES
    QT_QML_SOURCE_TYPENAME TolvarChatTools)
add_library(tolvar_qml_scripts)
target_link_libraries(tolvar_qml_scripts PUBLIC Qt6::Qml)
qt_add_qml_module(tolvar_qml_scripts
    URI VorlaneScripts
    VERSION 1.0
    RESOURCE_PREFIX /qt/qml
    NO_PLUGIN
    OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/qml/VorlaneScripts
    QML_FILES ${TOLVAR_QML_SCRIPT_FILES})
target_link_libraries(tolvar_app PUBLIC tolvar_qml_scripts)
