# Installation on the desktop and the Debian package.
#
# `cmake --install build` and `cpack -G DEB` (in the build folder) install the same files: the
# program and its pristine files under /opt/brisken-zuzaror-ezezezeru (see resources/), commands
# on the PATH, the desktop entry, icons, AppStream metainfo, the MIME type of backups, manual pages
# and the package's copyright and changelog. The package's dependencies are worked out from the
# libraries the programs link (dpkg-shlibdeps), not listed by hand.

set(BZE_HOMEPAGE "https://brisken-zuzaror-ezezezeru.example" CACHE STRING
    "Address of the project's home page; the metainfo's screenshots are found under it by their README path")
set(BZE_MAINTAINER "Brisken Zuzaror Ezezezeru developers <developers@brisken-zuzaror-ezezezeru.example>"
    CACHE STRING "Maintainer of the Debian package, \"Name <address>\"")
# The date of this version (the metainfo's release and the package changelog's entry).
set(BZE_RELEASE_DATE 2026-12-12)
set(BZE_RELEASE_DATE_RFC2822 "Sat, 12 Dec 2026 12:00:00 +0000")

set(BZE_PACKAGING_DIR ${CMAKE_BINARY_DIR}/packaging)
set(BZE_DOC_DIR /usr/share/doc/${BZE_APP_NAME})
set(BZE_JPEGENC_COMMAND bze-jpegenc)

# Commands on the PATH: links to the programs in the installation folder. The program finds its
# installation folder through the link, so it still reads its pristine files there.
foreach(pair IN ITEMS "${BZE_APP_NAME}:${BZE_APP_NAME}" "${BZE_JPEGENC_COMMAND}:jpegenc")
    string(REPLACE ":" ";" pair "${pair}")
    list(GET pair 0 command)
    list(GET pair 1 program)
    file(MAKE_DIRECTORY ${BZE_PACKAGING_DIR}/bin)
    file(CREATE_LINK ${BZE_INSTALL_DIR}/${program} ${BZE_PACKAGING_DIR}/bin/${command} SYMBOLIC)
    install(FILES ${BZE_PACKAGING_DIR}/bin/${command} DESTINATION /usr/bin)
endforeach()

# The desktop's menu entry, icons (every hicolor size and the scalable drawing), the AppStream
# metainfo and the MIME type of backups.
install(FILES ${CMAKE_SOURCE_DIR}/resources/${BZE_APP_NAME}.desktop DESTINATION /usr/share/applications)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/icons/hicolor/ DESTINATION /usr/share/icons/hicolor)
install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/${BZE_APP_NAME}.png DESTINATION /usr/share/icons/hicolor/256x256/apps)
install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/${BZE_APP_NAME}.svg DESTINATION /usr/share/icons/hicolor/scalable/apps)
configure_file(${CMAKE_SOURCE_DIR}/resources/${BZE_APP_NAME}.metainfo.xml.in
               ${BZE_PACKAGING_DIR}/${BZE_APP_NAME}.metainfo.xml @ONLY)
install(FILES ${BZE_PACKAGING_DIR}/${BZE_APP_NAME}.metainfo.xml DESTINATION /usr/share/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/resources/${BZE_APP_NAME}-mime.xml
        DESTINATION /usr/share/mime/packages RENAME ${BZE_APP_NAME}.xml)

# Manual pages and the changelog, compressed as Debian keeps them (no name or time stamp inside,
# so the package is the same from one build to the next).
find_program(BZE_GZIP gzip REQUIRED)
configure_file(${CMAKE_SOURCE_DIR}/cmake/debian/changelog.in ${BZE_PACKAGING_DIR}/changelog @ONLY)
set(compressed)
foreach(source IN ITEMS ${CMAKE_SOURCE_DIR}/docs/man/${BZE_APP_NAME}.1
                        ${CMAKE_SOURCE_DIR}/docs/man/${BZE_JPEGENC_COMMAND}.1
                        ${BZE_PACKAGING_DIR}/changelog)
    get_filename_component(name ${source} NAME)
    add_custom_command(OUTPUT ${BZE_PACKAGING_DIR}/${name}.gz
                       COMMAND ${BZE_GZIP} -9nc ${source} > ${BZE_PACKAGING_DIR}/${name}.gz
                       DEPENDS ${source} VERBATIM)
    list(APPEND compressed ${BZE_PACKAGING_DIR}/${name}.gz)
endforeach()
add_custom_target(bze_packaging_docs ALL DEPENDS ${compressed})
install(FILES ${BZE_PACKAGING_DIR}/${BZE_APP_NAME}.1.gz ${BZE_PACKAGING_DIR}/${BZE_JPEGENC_COMMAND}.1.gz
        DESTINATION /usr/share/man/man1)
install(FILES ${BZE_PACKAGING_DIR}/changelog.gz ${CMAKE_SOURCE_DIR}/cmake/debian/copyright DESTINATION ${BZE_DOC_DIR})
configure_file(${CMAKE_SOURCE_DIR}/cmake/debian/lintian-overrides ${BZE_PACKAGING_DIR}/lintian-overrides @ONLY)
install(FILES ${BZE_PACKAGING_DIR}/lintian-overrides DESTINATION /usr/share/lintian/overrides RENAME ${BZE_APP_NAME})

# On a real install (no DESTDIR), tell the desktop about the new entry, icons and file type; the
# package's triggers do the same on the target system.
install(CODE [[
    if("$ENV{DESTDIR}" STREQUAL "")
        foreach(step IN ITEMS "gtk-update-icon-cache;-q;-t;-f;/usr/share/icons/hicolor"
                              "update-desktop-database;-q;/usr/share/applications"
                              "update-mime-database;/usr/share/mime")
            list(POP_FRONT step tool)
            find_program(path_of_${tool} ${tool})
            if(path_of_${tool})
                execute_process(COMMAND ${path_of_${tool}} ${step})
            endif()
        endforeach()
    endif()
]])

# The Debian package: brisken-zuzaror-ezezezeru_VERSION_ARCH.deb.
set(CPACK_PACKAGE_NAME ${BZE_APP_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Brisken Zuzaror Ezezezeru developers")
set(CPACK_PACKAGE_CONTACT "${BZE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "catalogue of garments and the outfits made from them")
# One paragraph, lines shorter than 80 characters, as the package's long description shows it.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "A desktop catalogue of your garments and of the outfits (clothing sets) you"
    "make from them. Record each garment with its name, category, storage"
    "location, cost, purchase date, comments and photo; compose sets and tag them"
    "with destination, weather and temperature; arrange the pictures of a set's"
    "garments on a canvas; log the days you wore a set and see how often each"
    "garment is worn. Sets can be filtered, sorted, previewed and printed, and the"
    "whole catalogue can be backed up and restored. The texts come in English,"
    "German, French, Spanish and Russian, and each can be replaced by your own.")
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX ${BZE_INSTALL_DIR})
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${BZE_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${BZE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own dialog texts in the languages the program offers, the icon theme the program asks for
# and the picture formats beyond those Qt reads by itself.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, adwaita-icon-theme, qt6-image-formats-plugins")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
