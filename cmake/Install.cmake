# What `cmake --install` puts where, and the Debian package made from it.
include(GNUInstallDirs)

# The programs find their shared files relative to bin/: ../share/pelikard.
set(PELIKARD_DATA_DIR ${CMAKE_INSTALL_DATADIR}/pelikard)
install(TARGETS pelikard pelikard-suggestd RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET pelikard-cli)
    install(TARGETS pelikard-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${PROJECT_BINARY_DIR}/src/app/help.chm DESTINATION ${PELIKARD_DATA_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/server/data/keywords.tsv DESTINATION ${PELIKARD_DATA_DIR})

set(APP_ID com.orvelle.Pelikard)
install(FILES ${PROJECT_SOURCE_DIR}/data/${APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${PROJECT_SOURCE_DIR}/data/${APP_ID}.metainfo.xml
               ${PROJECT_BINARY_DIR}/data/${APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/data/${APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/data/icons/pelikard.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${APP_ID}.svg)
foreach(size 48 256)
    install(FILES ${PROJECT_SOURCE_DIR}/data/icons/pelikard-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${APP_ID}.png)
endforeach()

# Manual pages, written by hand in docs/man/ (fuller than --help: files,
# environment, exit status), the version filled in and gzipped as Debian keeps them.
string(TIMESTAMP PELIKARD_MAN_DATE "%Y-%m-%d" UTC)
set(PELIKARD_MAN_PAGES)
foreach(program pelikard pelikard-cli pelikard-suggestd)
    set(page ${PROJECT_BINARY_DIR}/docs/man/${program}.1)
    configure_file(${PROJECT_SOURCE_DIR}/docs/man/${program}.1 ${page} @ONLY)
    add_custom_command(OUTPUT ${page}.gz
        COMMAND gzip -9 -n -k -f ${page}
        DEPENDS ${page}
        COMMENT "Compressing ${program}.1")
    list(APPEND PELIKARD_MAN_PAGES ${page}.gz)
endforeach()
install(FILES ${PELIKARD_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_PACKAGE_NAME pelikard)
set(CPACK_PACKAGE_VENDOR "Orvelle")
# No mailbox yet: a reserved name that cannot reach anyone by mistake.
set(CPACK_PACKAGE_CONTACT "Orvelle <pelikard@orvelle.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Keyword research: gather, merge and sort keyword suggestions")
set(CPACK_PACKAGE_DESCRIPTION
    "Type a search term and Orvelle Keyword Pelikard loads a keyword-suggestion\n\
service's result page for it, reads the suggested phrases with their search\n\
counts, visits every page the result page links to, merges the phrases\n\
without repeats and sorts them by weight.\n\
\n\
The package holds the window program (pelikard), its command-line twin for\n\
scripts (pelikard-cli) and a local suggestion server with sample data\n\
(pelikard-suggestd), which the programs start themselves when nothing\n\
answers at the built-in address.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The libraries' packages come from what the programs actually link.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Only the programs: their symbols stay in the build.
set(CPACK_STRIP_FILES ON)
# The platform plugins and the fonts a window needs are no link dependency.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-dejavu-core")

# What Debian looks for in /usr/share/doc/pelikard: the copyright and a
# changelog, compressed as Debian keeps it.
string(TIMESTAMP PELIKARD_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(PELIKARD_CHANGELOG ${PROJECT_BINARY_DIR}/data/changelog)
configure_file(${PROJECT_SOURCE_DIR}/data/changelog ${PELIKARD_CHANGELOG} @ONLY)
add_custom_command(OUTPUT ${PELIKARD_CHANGELOG}.gz
    COMMAND gzip -9 -n -k -f ${PELIKARD_CHANGELOG}
    DEPENDS ${PELIKARD_CHANGELOG})
# The manual pages and the changelog, as the install takes them.
add_custom_target(doc_files ALL DEPENDS ${PELIKARD_MAN_PAGES} ${PELIKARD_CHANGELOG}.gz)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/data/copyright
              ${PELIKARD_CHANGELOG}.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/pelikard)
include(CPack)
