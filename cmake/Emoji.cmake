# Emoji: the Twemoji pictures (@twemoji/svg) and their data (emojibase-data), pinned by data/emoji/package.json and
# its lock file and installed into the build folder once per change of the lock file. The emoji catalogues are
# generated from these folders; the artwork's attribution (CC BY 4.0) and the packages' licences are served from
# ":/data/licenses/".

set(TOLVAR_EMOJI_SOURCE_DIR ${PROJECT_SOURCE_DIR}/data/emoji)
set(TOLVAR_EMOJI_NPM_DIR ${CMAKE_CURRENT_BINARY_DIR}/emoji/npm)
include(${CMAKE_CURRENT_LIST_DIR}/NpmSet.cmake)
tolvar_npm_set(${TOLVAR_EMOJI_SOURCE_DIR} ${TOLVAR_EMOJI_NPM_DIR} "emoji set (pictures and emoji data)"
    TOLVAR_EMOJI_INSTALLED)

if(TOLVAR_EMOJI_INSTALLED)
    # Where the generators of the catalogues and the tests find the set.
    set_property(GLOBAL PROPERTY TOLVAR_EMOJI_PICTURES_DIR ${TOLVAR_EMOJI_NPM_DIR}/node_modules/@twemoji/svg)
    set_property(GLOBAL PROPERTY TOLVAR_EMOJI_DATA_DIR ${TOLVAR_EMOJI_NPM_DIR}/node_modules/emojibase-data)

    set(licenses ${CMAKE_CURRENT_BINARY_DIR}/emoji/licenses)
    configure_file(${TOLVAR_EMOJI_SOURCE_DIR}/ATTRIBUTION.txt ${licenses}/twemoji-artwork.txt COPYONLY)
    configure_file(${TOLVAR_EMOJI_NPM_DIR}/node_modules/@twemoji/svg/license ${licenses}/twemoji-svg.txt COPYONLY)
    configure_file(${TOLVAR_EMOJI_NPM_DIR}/node_modules/emojibase-data/LICENSE ${licenses}/emojibase-data.txt COPYONLY)
    qt_add_resources(tolvar_data_resources "tolvar_emoji_licenses" PREFIX "/data/licenses" BASE ${licenses}
        FILES ${licenses}/twemoji-artwork.txt ${licenses}/twemoji-svg.txt ${licenses}/emojibase-data.txt)
endif()
