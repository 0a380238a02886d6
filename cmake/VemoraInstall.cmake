# Where a Linux desktop expects the editor: the programs in bin, the data folder in
# share/vemora (found from bin as ../share/vemora), the desktop entry, the application
# icon in the hicolor theme and the AppStream metainfo. `cpack -G DEB` packs the same.
include(GNUInstallDirs)

install(TARGETS vemora-css RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET vemora)
    install(TARGETS vemora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/vemora
        PATTERN ".keep" EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/data/Desktop/vemora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/data/Desktop/org.vemora.Vemora.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 32 48 64 128 256)
    install(FILES ${CMAKE_SOURCE_DIR}/data/Desktop/vemora-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME vemora.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/data/Desktop/vemora.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The Debian package: the libraries the programs link come from dpkg-shlibdeps; what is
# only loaded at run time is named here: the SVG plugins (the application icon) and a font.
# The engine's helper program comes with the engine's own dependencies.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vemora)
set(CPACK_PACKAGE_VENDOR "Vemora")
set(CPACK_PACKAGE_CONTACT "Vemora developers <vemora@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop editor for Cascading Style Sheets")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Vemora gathers style sheets and the markup documents that carry them into one project tree "
    "of rules, declarations, comments and at-rules, with knowledge catalogues, colour, font and "
    "file pickers, a coloured code view, HTML Tidy and a live preview in a browser engine.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6, fonts-dejavu-core | fonts-freefont-ttf")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, hicolor-icon-theme")
set(CPACK_STRIP_FILES ON)
include(CPack)
