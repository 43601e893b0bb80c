# Debian packages from the default build (cd build/default && cpack -G DEB): one package per
# program family, portwise (portwise, portwise-cli, portwise-printer) and setwell (setwell,
# setwell-cli). They serve different people, who install one without the other: the technician
# the test bench, the shop owner the printer set-up; and they need different things (Setwell
# CUPS and polkit, Portwise the shared settings folder for dialout).
set(PACKAGE_MAINTAINER "Portwise and Setwell maintainers <maintainers@portwise.example>"
    CACHE STRING "Maintainer field of the Debian packages")

set(PACKAGE_COMPONENTS portwise)
if(BUILD_SETWELL)
    list(APPEND PACKAGE_COMPONENTS setwell)
endif()

# Files only the packages carry beside the programs: copyright and changelog (gzip -9n, as
# Debian wants them) in /usr/share/doc/PACKAGE.
string(TIMESTAMP PACKAGE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
foreach(package ${PACKAGE_COMPONENTS})
    set(PACKAGE ${package})
    set(VERSION ${PROJECT_VERSION})
    set(MAINTAINER ${PACKAGE_MAINTAINER})
    set(DATE ${PACKAGE_DATE})
    set(changelog ${CMAKE_BINARY_DIR}/packaging/${package}/changelog)
    configure_file(packaging/changelog.in ${changelog} @ONLY)
    add_custom_command(
        OUTPUT ${changelog}.gz
        COMMAND ${GZIP} -9 -n -k -f ${changelog}
        DEPENDS ${changelog}
        VERBATIM)
    add_custom_target(${package}_changelog ALL DEPENDS ${changelog}.gz)
    install(FILES ${changelog}.gz DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package}
            COMPONENT ${package})
    install(FILES packaging/${package}/copyright DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package}
            COMPONENT ${package})
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME portwise)
set(CPACK_PACKAGE_VENDOR "The Portwise developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
# Installed as a system would (prefix /usr, DESTDIR into the staging folder), so that what is
# worked out at install time (the polkit action's program) names /usr.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${PACKAGE_COMPONENTS})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_PORTWISE_PACKAGE_NAME portwise)
set(CPACK_DEBIAN_PORTWISE_PACKAGE_SECTION comm)
# Qt's own texts (the buttons of message boxes, the file choosers) in the window's language.
set(CPACK_DEBIAN_PORTWISE_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PORTWISE_PACKAGE_SUGGESTS "socat, fonts-wqy-microhei")
set(CPACK_DEBIAN_PORTWISE_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/packaging/portwise/postinst
    ${PROJECT_SOURCE_DIR}/packaging/portwise/postrm)
set(CPACK_COMPONENT_PORTWISE_DESCRIPTION
    "communication test bench for receipt printers
Portwise opens a serial, parallel, USB or network (TCP 9100) printer port,
sends text or HEX bytes once, on a timer or as a whole file, and shows every
byte the printer answers. It cycles sends to several serial ports or network
printers, cuts the paper, opens the cash drawer and prints a test line.

The package holds the window (portwise), its command-line front for scripts
(portwise-cli) and a virtual receipt printer that renders receipts to PNG
(portwise-printer).")

set(CPACK_DEBIAN_SETWELL_PACKAGE_NAME setwell)
set(CPACK_DEBIAN_SETWELL_PACKAGE_SECTION admin)
# cups-filters turns PDF and pictures into the raster the driver's filter prints (and has the
# serial and parallel backends).
set(CPACK_DEBIAN_SETWELL_PACKAGE_DEPENDS "cups-client, cups-filters")
set(CPACK_DEBIAN_SETWELL_PACKAGE_RECOMMENDS "cups, pkexec")
set(CPACK_COMPONENT_SETWELL_DESCRIPTION
    "set-up wizard for receipt printers of the VK series
Setwell shows the licence, lets the user choose the printer model and its
port, finds the maker's USB printer, removes earlier installations on request
and installs the printer with its driver into CUPS.

The package holds the wizard (setwell), its command-line front for
unattended roll-outs (setwell-cli), and the printers' CUPS driver: filters
that print documents, pictures and plain text on the receipt roll
(pdftosetwell, imagetosetwell, rastertosetwell, texttosetwell), and the same
driver as an IPP Everywhere printer application (setwell-printer-app, a
systemd service) for driverless printing from CUPS, phones and other
computers.")

include(CPack)
