# What `cmake --install` puts where: the program in bin/, its internal helper in libexec/tolvar/ (off the PATH), its
# private shared libraries and the web engine module in lib/tolvar/, and what makes it a desktop application: its desktop entry (the handler of the call
# links), the icon at the freedesktop sizes and its AppStream metadata.

set(TOLVAR_APP_ID example.zarnith.Tolvar)

install(TARGETS tolvar RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS tolvar-terminal-steps RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/tolvar)

# Every shared library of the product (the layers and stand-ins of a shared build, and the web engine module);
# tests and their support stay out.
function(tolvar_collect_shared dir out)
    set(found ${${out}})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "MODULE_LIBRARY")
            list(APPEND found ${target})
        endif()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(subdir ${subdirs})
        if(NOT subdir MATCHES "/tests($|/)")
            tolvar_collect_shared(${subdir} found)
        endif()
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()
set(TOLVAR_INSTALLED_LIBRARIES)
tolvar_collect_shared(${PROJECT_SOURCE_DIR} TOLVAR_INSTALLED_LIBRARIES)
install(TARGETS ${TOLVAR_INSTALLED_LIBRARIES}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/tolvar NAMELINK_SKIP
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The emoji picker's pictures, an external resource the program registers at start.
get_property(TOLVAR_EMOJI_RESOURCE_FILE GLOBAL PROPERTY TOLVAR_EMOJI_RESOURCE_FILE)
if(TOLVAR_EMOJI_RESOURCE_FILE)
    install(FILES ${TOLVAR_EMOJI_RESOURCE_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/tolvar)
endif()

configure_file(${PROJECT_SOURCE_DIR}/data/linux/tolvar.desktop.in ${PROJECT_BINARY_DIR}/linux/${TOLVAR_APP_ID}.desktop
    @ONLY)
# The release's date is the date of the commit the version is built from, never the time of the build (a build
# outside a repository falls back to SOURCE_DATE_EPOCH, then to the build's day).
include(${PROJECT_SOURCE_DIR}/cmake/ReleaseDate.cmake)
configure_file(${PROJECT_SOURCE_DIR}/data/linux/tolvar.metainfo.xml.in
    ${PROJECT_BINARY_DIR}/linux/${TOLVAR_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/linux/${TOLVAR_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_BINARY_DIR}/linux/${TOLVAR_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon drawn once as SVG, rendered at build time at each size the icon theme lists.
find_program(TOLVAR_RSVG_CONVERT rsvg-convert REQUIRED)
set(TOLVAR_ICON_SVG ${PROJECT_SOURCE_DIR}/data/image/zarnith-app-icon.svg)
set(TOLVAR_ICON_FILES)
foreach(size 16 22 24 32 48 64 128 256 512)
    set(png ${PROJECT_BINARY_DIR}/linux/icons/${size}/${TOLVAR_APP_ID}.png)
    add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/linux/icons/${size}
        COMMAND ${TOLVAR_RSVG_CONVERT} --width ${size} --height ${size} --keep-aspect-ratio
            --output ${png} ${TOLVAR_ICON_SVG}
        DEPENDS ${TOLVAR_ICON_SVG} VERBATIM)
    list(APPEND TOLVAR_ICON_FILES ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(tolvar_icons ALL DEPENDS ${TOLVAR_ICON_FILES})
install(FILES ${TOLVAR_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
    RENAME ${TOLVAR_APP_ID}.svg)

# The Debian package of the installed tree (scripts/package.sh): its dependencies from dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tolvar)
set(CPACK_PACKAGE_VENDOR "Zarnith")
set(CPACK_PACKAGE_CONTACT "Zarnith maintainers <maintainers@zarnith.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "business softphone and messaging client")
# CPack indents each line of the long description by one space itself.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "One window joins a SIP softphone (calls, conferences, chat and contacts)\nwith the client of Zarnith's business services: team chat and SMS, a social\ninbox, a live-chat console and an AI assistant.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qml6-module-qtquick, qml6-module-qtquick-controls, qml6-module-qtquick-layouts, qml6-module-qtquick-dialogs, qml6-module-qtquick-shapes, qml6-module-qtquick-window, qml6-module-qtquick-templates, qml6-module-qtqml-workerscript, qml6-module-qtmultimedia, qml6-module-qt-labs-platform, qml6-module-qtcore, qml6-module-qt-labs-folderlistmodel, qml6-module-qtwebengine, fonts-noto-color-emoji")
# What the program uses at run time when the desktop has it: the Secret Service for the stored password, a sound
# server, a terminal for the AI tools' sign-in windows, a notification daemon for the call and message notifications.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "gnome-keyring | kwalletmanager | keepassxc, pulseaudio | pipewire-pulse, x-terminal-emulator, notification-daemon | dunst | xfce4-notifyd | mako-notifier")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://zarnith.example/")
set(CPACK_PACKAGE_INSTALL_DIRECTORY tolvar)
set(CPACK_STRIP_FILES ON)
# The shared libraries are private (lib/tolvar, found through the program's run path): no ldconfig.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)

# The package's documents: its copyright, the Debian change log and the manual page, compressed as Debian keeps them.
find_program(TOLVAR_GZIP gzip REQUIRED)
set(TOLVAR_CHANGELOG ${PROJECT_BINARY_DIR}/linux/changelog)
file(WRITE ${TOLVAR_CHANGELOG} "tolvar (${PROJECT_VERSION}) unstable; urgency=medium\n\n  * Release ${PROJECT_VERSION}.\n\n -- ${CPACK_PACKAGE_CONTACT}  ${TOLVAR_CHANGELOG_DATE}\n")
set(TOLVAR_MANUALS)
foreach(page tolvar tolvar-terminal-steps)
    set(manual ${PROJECT_BINARY_DIR}/linux/${page}.1.gz)
    add_custom_command(OUTPUT ${manual}
        COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/data/linux/${page}.1 ${PROJECT_BINARY_DIR}/linux/${page}.1
        COMMAND ${TOLVAR_GZIP} -9nf ${PROJECT_BINARY_DIR}/linux/${page}.1
        DEPENDS ${PROJECT_SOURCE_DIR}/data/linux/${page}.1 VERBATIM)
    list(APPEND TOLVAR_MANUALS ${manual})
endforeach()
add_custom_command(OUTPUT ${TOLVAR_CHANGELOG}.gz COMMAND ${TOLVAR_GZIP} -9nkf ${TOLVAR_CHANGELOG}
    DEPENDS ${TOLVAR_CHANGELOG} VERBATIM)
add_custom_target(tolvar_package_documents ALL DEPENDS ${TOLVAR_CHANGELOG}.gz ${TOLVAR_MANUALS})
install(FILES ${PROJECT_SOURCE_DIR}/data/linux/copyright ${TOLVAR_CHANGELOG}.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tolvar)
install(FILES ${TOLVAR_MANUALS} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

include(CPack)
