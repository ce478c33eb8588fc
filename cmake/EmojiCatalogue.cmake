# The emoji picker's catalogue: data/emoji/generate-catalogue.js writes ":/data/emoji/emoji.json" and the resource
# list of it, of one Twemoji SVG per code (":/data/emoji/emojiSvgs/<code>.svg") and of the artwork's licences, from
# the set that Emoji.cmake installs. rcc packs them into the external binary resource "emoji.rcc" beside the
# application, which registers it at start: no compiler reads the megabytes of pictures.

get_property(TOLVAR_EMOJI_DATA_DIR GLOBAL PROPERTY TOLVAR_EMOJI_DATA_DIR)
find_program(TOLVAR_NODE_PROGRAM NAMES node nodejs)
if(NOT TOLVAR_EMOJI_DATA_DIR OR NOT TOLVAR_NODE_PROGRAM)
    message(WARNING "The emoji set or node is missing: the emoji picker's catalogue is left out")
    return()
endif()

set(TOLVAR_EMOJI_CATALOGUE_DIR ${CMAKE_CURRENT_BINARY_DIR}/emoji/catalogue)
set(TOLVAR_EMOJI_RESOURCE_FILE ${PROJECT_BINARY_DIR}/emoji.rcc)
set_property(GLOBAL PROPERTY TOLVAR_EMOJI_RESOURCE_FILE ${TOLVAR_EMOJI_RESOURCE_FILE})
file(GLOB TOLVAR_EMOJI_SET_STAMP ${TOLVAR_EMOJI_NPM_DIR}/installed-*)

# The generator rewrites only what changed, so an unchanged catalogue packs nothing again.
add_custom_command(OUTPUT ${TOLVAR_EMOJI_CATALOGUE_DIR}/written.stamp
    BYPRODUCTS ${TOLVAR_EMOJI_CATALOGUE_DIR}/emoji.json ${TOLVAR_EMOJI_CATALOGUE_DIR}/emoji.qrc
    COMMAND ${TOLVAR_NODE_PROGRAM} ${TOLVAR_EMOJI_SOURCE_DIR}/generate-catalogue.js ${TOLVAR_EMOJI_NPM_DIR}/node_modules
        ${TOLVAR_EMOJI_SOURCE_DIR}/ATTRIBUTION.txt ${TOLVAR_EMOJI_CATALOGUE_DIR}
    COMMAND ${CMAKE_COMMAND} -E touch ${TOLVAR_EMOJI_CATALOGUE_DIR}/written.stamp
    DEPENDS ${TOLVAR_EMOJI_SOURCE_DIR}/generate-catalogue.js ${TOLVAR_EMOJI_SOURCE_DIR}/ATTRIBUTION.txt
        ${TOLVAR_EMOJI_SET_STAMP}
    COMMENT "Writing the emoji picker's catalogue"
    VERBATIM)
add_custom_command(OUTPUT ${TOLVAR_EMOJI_RESOURCE_FILE}
    COMMAND Qt6::rcc --binary --output ${TOLVAR_EMOJI_RESOURCE_FILE} ${TOLVAR_EMOJI_CATALOGUE_DIR}/emoji.qrc
    DEPENDS ${TOLVAR_EMOJI_CATALOGUE_DIR}/written.stamp ${TOLVAR_EMOJI_CATALOGUE_DIR}/emoji.qrc
        ${TOLVAR_EMOJI_CATALOGUE_DIR}/emoji.json ${TOLVAR_EMOJI_SET_STAMP}
    COMMENT "Packing the emoji picker's catalogue into emoji.rcc"
    VERBATIM)
add_custom_target(tolvar_emoji_catalogue ALL DEPENDS ${TOLVAR_EMOJI_RESOURCE_FILE})
