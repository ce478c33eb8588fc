# Style resources made at build time: the pictures drawn from our own SVG files and the font faces of the
# typography presets.

# Pictures of the interface image folder that are PNG files, rendered from data/drawings/.
find_program(TOLVAR_RSVG_PROGRAM rsvg-convert)
set(TOLVAR_DRAWINGS_IMAGE_DIR ${CMAKE_CURRENT_BINARY_DIR}/drawings/image)
set(TOLVAR_DRAWING_FILES)
if(TOLVAR_RSVG_PROGRAM)
    foreach(drawing randomAvatar qt-logo)
        set(source ${PROJECT_SOURCE_DIR}/data/drawings/${drawing}.svg)
        set(output ${TOLVAR_DRAWINGS_IMAGE_DIR}/${drawing}.png)
        add_custom_command(OUTPUT ${output}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${TOLVAR_DRAWINGS_IMAGE_DIR}
            COMMAND ${TOLVAR_RSVG_PROGRAM} --format=png --output=${output} ${source}
            DEPENDS ${source}
            COMMENT "Rendering ${drawing}.png"
            VERBATIM)
        list(APPEND TOLVAR_DRAWING_FILES ${output})
    endforeach()
    qt_add_resources(tolvar_data_resources "tolvar_drawings" PREFIX "/data/image" BASE ${TOLVAR_DRAWINGS_IMAGE_DIR}
        FILES ${TOLVAR_DRAWING_FILES})
else()
    message(WARNING "rsvg-convert not found (scripts/install-deps.sh installs it): avatar and Qt pictures are missing")
endif()

# Noto Sans faces of the weights that the system's font package lacks, from a pinned npm font set; they join
# the four faces of ":/font/" under the same family.
set(TOLVAR_FONTS_SOURCE_DIR ${PROJECT_SOURCE_DIR}/data/fonts)
set(TOLVAR_FONTS_NPM_DIR ${CMAKE_CURRENT_BINARY_DIR}/fonts/npm)
set(TOLVAR_FONTS_SET_DIR ${TOLVAR_FONTS_NPM_DIR}/node_modules/@expo-google-fonts/noto-sans)
set(TOLVAR_FONTS_FACE_DIR ${CMAKE_CURRENT_BINARY_DIR}/fonts/faces)
include(${CMAKE_CURRENT_LIST_DIR}/NpmSet.cmake)
tolvar_npm_set(${TOLVAR_FONTS_SOURCE_DIR} ${TOLVAR_FONTS_NPM_DIR} "font set (light, medium, semi-bold, extra-bold)"
    TOLVAR_FONTS_INSTALLED)

set(TOLVAR_FONT_FACE_FILES)
if(TOLVAR_FONTS_INSTALLED)
    foreach(face 300Light 500Medium 600SemiBold 800ExtraBold)
        set(source ${TOLVAR_FONTS_SET_DIR}/${face}/NotoSans_${face}.ttf)
        if(EXISTS ${source})
            configure_file(${source} ${TOLVAR_FONTS_FACE_DIR}/NotoSans-${face}.ttf COPYONLY)
            list(APPEND TOLVAR_FONT_FACE_FILES ${TOLVAR_FONTS_FACE_DIR}/NotoSans-${face}.ttf)
        else()
            message(WARNING "Font face ${face} is not in the font set")
        endif()
    endforeach()
    configure_file(${TOLVAR_FONTS_SET_DIR}/LICENSE_FONT ${CMAKE_CURRENT_BINARY_DIR}/fonts/licenses/noto-sans.txt
        COPYONLY)
    qt_add_resources(tolvar_data_resources "tolvar_fonts_licence" PREFIX "/data/licenses"
        BASE ${CMAKE_CURRENT_BINARY_DIR}/fonts/licenses FILES ${CMAKE_CURRENT_BINARY_DIR}/fonts/licenses/noto-sans.txt)
endif()
if(TOLVAR_FONT_FACE_FILES)
    # Uncompressed, as the other faces: the application reads them where they lie.
    qt_add_resources(tolvar_data_resources "tolvar_font_weights" PREFIX "/font" BASE ${TOLVAR_FONTS_FACE_DIR}
        FILES ${TOLVAR_FONT_FACE_FILES} OPTIONS -no-compress)
endif()
