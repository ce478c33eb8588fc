# Interface icons: SVG files of a pinned npm icon set, named by data/icons/catalogue.txt and served from
# ":/data/image/". npm installs the set into the build folder once per change of the lock file.

set(TOLVAR_ICONS_SOURCE_DIR ${PROJECT_SOURCE_DIR}/data/icons)
set(TOLVAR_ICONS_NPM_DIR ${CMAKE_CURRENT_BINARY_DIR}/icons/npm)
set(TOLVAR_ICONS_IMAGE_DIR ${CMAKE_CURRENT_BINARY_DIR}/icons/image)
set(TOLVAR_ICONS_SET_DIR ${TOLVAR_ICONS_NPM_DIR}/node_modules/@phosphor-icons/core/assets)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${TOLVAR_ICONS_SOURCE_DIR}/package.json ${TOLVAR_ICONS_SOURCE_DIR}/package-lock.json
    ${TOLVAR_ICONS_SOURCE_DIR}/catalogue.txt)

find_program(TOLVAR_NPM_PROGRAM npm)
file(SHA256 ${TOLVAR_ICONS_SOURCE_DIR}/package-lock.json TOLVAR_ICONS_LOCK_HASH)
set(TOLVAR_ICONS_STAMP ${TOLVAR_ICONS_NPM_DIR}/installed-${TOLVAR_ICONS_LOCK_HASH})
if(NOT EXISTS ${TOLVAR_ICONS_STAMP})
    if(TOLVAR_NPM_PROGRAM)
        file(REMOVE_RECURSE ${TOLVAR_ICONS_NPM_DIR})
        file(COPY ${TOLVAR_ICONS_SOURCE_DIR}/package.json ${TOLVAR_ICONS_SOURCE_DIR}/package-lock.json
            DESTINATION ${TOLVAR_ICONS_NPM_DIR})
        execute_process(
            COMMAND ${TOLVAR_NPM_PROGRAM} ci --ignore-scripts --no-audit --no-fund --loglevel=error
            WORKING_DIRECTORY ${TOLVAR_ICONS_NPM_DIR}
            RESULT_VARIABLE TOLVAR_ICONS_NPM_RESULT)
        if(TOLVAR_ICONS_NPM_RESULT EQUAL 0)
            file(TOUCH ${TOLVAR_ICONS_STAMP})
        else()
            message(WARNING "npm could not install the icon set: interface icons are missing")
        endif()
    else()
        message(WARNING "npm not found (scripts/install-deps.sh installs it): interface icons are missing")
    endif()
endif()

set(TOLVAR_ICON_FILES)
if(EXISTS ${TOLVAR_ICONS_STAMP})
    file(STRINGS ${TOLVAR_ICONS_SOURCE_DIR}/catalogue.txt TOLVAR_ICON_LINES)
    foreach(line ${TOLVAR_ICON_LINES})
        string(STRIP "${line}" line)
        if(line STREQUAL "" OR line MATCHES "^#")
            continue()
        endif()
        separate_arguments(fields UNIX_COMMAND "${line}")
        list(GET fields 0 target)
        list(LENGTH fields count)
        if(count GREATER 1)
            list(GET fields 1 source)
        else()
            string(REGEX REPLACE "\\.svg$" "" source "regular/${target}")
        endif()
        set(source_file ${TOLVAR_ICONS_SET_DIR}/${source}.svg)
        if(NOT EXISTS ${source_file})
            message(WARNING "Icon ${target}: ${source}.svg is not in the icon set")
            continue()
        endif()
        configure_file(${source_file} ${TOLVAR_ICONS_IMAGE_DIR}/${target} COPYONLY)
        list(APPEND TOLVAR_ICON_FILES ${TOLVAR_ICONS_IMAGE_DIR}/${target})
    endforeach()
endif()
if(TOLVAR_ICON_FILES)
    qt_add_resources(tolvar_data_resources "tolvar_icons" PREFIX "/data/image" BASE ${TOLVAR_ICONS_IMAGE_DIR}
        FILES ${TOLVAR_ICON_FILES})
    # The set's licence travels with its icons.
    set(TOLVAR_ICONS_LICENSE ${CMAKE_CURRENT_BINARY_DIR}/icons/licenses/phosphor-icons.txt)
    configure_file(${TOLVAR_ICONS_SET_DIR}/../LICENSE ${TOLVAR_ICONS_LICENSE} COPYONLY)
    qt_add_resources(tolvar_data_resources "tolvar_icons_license" PREFIX "/data/licenses"
        BASE ${CMAKE_CURRENT_BINARY_DIR}/icons/licenses FILES ${TOLVAR_ICONS_LICENSE})
endif()
