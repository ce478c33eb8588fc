# The emoji catalogue of the business views (":/data/tolvar-emoji/"): catalog.json, one PNG picture per emoji and
# the artwork's licence and source notes, written by a small host tool from the emoji set that Emoji.cmake installs.
# It stays apart from the softphone's emoji catalogue. The tool runs again only when the set, the attribution or
# the tool itself changes; the pictures reach the data library as a big resource (an object file patched by rcc),
# so no compiler reads megabytes of arrays.

# Our own small drawings beside the catalogue: the reaction face, the three dots of "more" and the drop-down chevron.
qt_add_resources(tolvar_data_resources "tolvar_emoji_drawings" PREFIX "/data/tolvar-emoji"
    BASE ${PROJECT_SOURCE_DIR}/data/tolvar-emoji
    FILES ${PROJECT_SOURCE_DIR}/data/tolvar-emoji/reaction.svg ${PROJECT_SOURCE_DIR}/data/tolvar-emoji/more.svg
        ${PROJECT_SOURCE_DIR}/data/tolvar-emoji/chevron.svg)

get_property(TOLVAR_EMOJI_DATA_DIR GLOBAL PROPERTY TOLVAR_EMOJI_DATA_DIR)
if(NOT TOLVAR_EMOJI_DATA_DIR)
    message(WARNING "The emoji set is missing: the business emoji catalogue is left out")
    return()
endif()

# Rendered at twice the default display size, so that pictures stay sharp on high-density screens.
set(TOLVAR_BUSINESS_EMOJI_SIZE 48)
set(TOLVAR_BUSINESS_EMOJI_DIR ${CMAKE_CURRENT_BINARY_DIR}/tolvar-emoji)
file(GLOB TOLVAR_EMOJI_SET_STAMP ${TOLVAR_EMOJI_NPM_DIR}/installed-*)

add_executable(tolvar_emoji_catalog_tool ${PROJECT_SOURCE_DIR}/data/tolvar-emoji/EmojiCatalogTool.cpp)
target_link_libraries(tolvar_emoji_catalog_tool PRIVATE Qt6::Gui Qt6::Svg)
set_target_properties(tolvar_emoji_catalog_tool PROPERTIES AUTOMOC OFF)
# Under ThreadSanitizer the tool reports the hand-over of Qt's thread pool, whose locks Qt builds uninstrumented;
# a build step is no place for those reports.
set(TOLVAR_EMOJI_TOOL_ENV)
if(TOLVAR_TSAN)
    set(TOLVAR_EMOJI_TOOL_ENV ${CMAKE_COMMAND} -E env TSAN_OPTIONS=report_bugs=0)
endif()

# About 3 s for the whole set. The tool rewrites only files whose content changed: an unchanged resource list
# builds nothing further.
add_custom_command(OUTPUT ${TOLVAR_BUSINESS_EMOJI_DIR}/written.stamp
    BYPRODUCTS ${TOLVAR_BUSINESS_EMOJI_DIR}/tolvar-emoji.qrc ${TOLVAR_BUSINESS_EMOJI_DIR}/catalog.json
    COMMAND ${TOLVAR_EMOJI_TOOL_ENV} $<TARGET_FILE:tolvar_emoji_catalog_tool> ${TOLVAR_EMOJI_NPM_DIR}/node_modules ${TOLVAR_EMOJI_SOURCE_DIR}/ATTRIBUTION.txt
        ${TOLVAR_BUSINESS_EMOJI_DIR} ${TOLVAR_BUSINESS_EMOJI_SIZE}
    COMMAND ${CMAKE_COMMAND} -E touch ${TOLVAR_BUSINESS_EMOJI_DIR}/written.stamp
    DEPENDS tolvar_emoji_catalog_tool ${TOLVAR_EMOJI_SET_STAMP} ${TOLVAR_EMOJI_SOURCE_DIR}/ATTRIBUTION.txt
    COMMENT "Writing the business emoji catalogue and its pictures"
    VERBATIM)

add_custom_target(tolvar_business_emoji_catalog DEPENDS ${TOLVAR_BUSINESS_EMOJI_DIR}/written.stamp)

qt_add_big_resources(TOLVAR_BUSINESS_EMOJI_OBJECTS ${TOLVAR_BUSINESS_EMOJI_DIR}/tolvar-emoji.qrc)
add_dependencies(big_resources_tolvar-emoji tolvar_business_emoji_catalog)
set_target_properties(rcc_object_tolvar-emoji PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_sources(tolvar_data_resources PRIVATE ${TOLVAR_BUSINESS_EMOJI_OBJECTS})
