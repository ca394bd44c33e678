# The Debian package of the Linux build: the program, its desktop entry, its
# icons, manual pages and AppStream metadata, as `cmake --install` lays them
# out under /usr. The libraries it links are found by dpkg-shlibdeps; the Qt
# pieces it loads at run time (the X11 platform plugin, the Spanish
# translations of the standard buttons) and the font that stands in for MS
# Sans Serif are named here.
set(packaging ${PROJECT_SOURCE_DIR}/packaging)
set(packaging_out ${PROJECT_BINARY_DIR}/packaging)
set(MORVANE_APPSTREAM_ID invalid.morvane.Morvane)

# The hicolor theme's icons, drawn from the window icon's pictures.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(icon_pictures ${PROJECT_SOURCE_DIR}/src/app/resources/icon-16x16-16.xpm
    ${PROJECT_SOURCE_DIR}/src/app/resources/icon-32x32-16.xpm)
set(icon_sizes 16 32 48 64 128 256)
set(icons ${packaging_out}/icons/scalable/morvane.svg)
foreach(size ${icon_sizes})
    list(APPEND icons ${packaging_out}/icons/${size}x${size}/morvane.png)
endforeach()
add_custom_command(OUTPUT ${icons}
    COMMAND Python3::Interpreter ${packaging}/icons/make_icons.py ${packaging_out}/icons
            ${icon_pictures}
    DEPENDS ${packaging}/icons/make_icons.py ${icon_pictures}
    COMMENT "Making the icons")

# Manual pages and the changelog compressed as Debian keeps them: gzip -9,
# without the name and time that would make each build differ.
set(compressed)
foreach(pair "man/morvane.1;man/man1/morvane.1.gz" "man/es/morvane.1;man/es/man1/morvane.1.gz"
             "debian/changelog;doc/changelog.gz")
    list(GET pair 0 source)
    list(GET pair 1 target)
    get_filename_component(folder ${packaging_out}/${target} DIRECTORY)
    add_custom_command(OUTPUT ${packaging_out}/${target}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
        COMMAND gzip -9 -n -c ${packaging}/${source} > ${packaging_out}/${target}
        DEPENDS ${packaging}/${source}
        VERBATIM)
    list(APPEND compressed ${packaging_out}/${target})
endforeach()

add_custom_target(morvane_packaging ALL DEPENDS ${icons} ${compressed})

install(FILES ${packaging_out}/icons/scalable/morvane.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size ${icon_sizes})
    install(FILES ${packaging_out}/icons/${size}x${size}/morvane.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${packaging_out}/man/man1/morvane.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${packaging_out}/man/es/man1/morvane.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/es/man1)
install(FILES ${packaging}/metainfo/${MORVANE_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${packaging}/debian/copyright ${packaging_out}/doc/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/morvane)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME morvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Morvane maintainers <maintainers@morvane.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Batch search, replace, build and group files for Visual Basic 6 projects")
set(CPACK_PACKAGE_DESCRIPTION
    "Morvane lists the Visual Basic 6 project files (*.vbp) of a folder in a sorted
check-box list and applies a batch operation to the marked ones: search for a
text, search and replace with a .OLD backup, build each with vb6 /m, or write a
VBGROUP 5.0 group file. The interface is in Spanish.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n, fonts-liberation")
set(CPACK_STRIP_FILES ON)
include(CPack)
