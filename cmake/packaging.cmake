# Two Debian packages from one build, `cpack -G DEB` in a build configured with
# -DCMAKE_INSTALL_PREFIX=/usr: tamblo, with everything installed that is not the
# editor's, and tamblo-gui, the editor's component. Included last, once every install
# rule is known.

set(tamblo_doc ${CMAKE_INSTALL_DATAROOTDIR}/doc)
set(tamblo_packages tamblo)
if(TARGET TambloGUI)
  list(APPEND tamblo_packages tamblo-gui)
endif()
foreach(package IN LISTS tamblo_packages)
  if(package STREQUAL tamblo-gui)
    set(component gui)
  else()
    set(component ${CMAKE_INSTALL_DEFAULT_COMPONENT_NAME})
  endif()
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${tamblo_doc}/${package}
          COMPONENT ${component})
  tamblo_install_gzipped(${PROJECT_SOURCE_DIR}/packaging/changelog ${tamblo_doc}/${package}
                         changelog.Debian ${component})
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME ${package}
          COMPONENT ${component})
endforeach()

# Each component goes into the package of its group: the editor's into tamblo-gui,
# any other (the interpreter's, the shell completions') into tamblo.
get_cmake_property(tamblo_components COMPONENTS)
include(CPackComponent)
cpack_add_component_group(cli)
cpack_add_component_group(gui)
foreach(component IN LISTS tamblo_components)
  if(component STREQUAL gui)
    cpack_add_component(${component} GROUP gui)
  else()
    cpack_add_component(${component} GROUP cli)
  endif()
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(tamblo_package_version ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})
# A new version needs its changelog entry and its AppStream release first.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog tamblo_latest LIMIT_COUNT 1)
if(NOT tamblo_latest MATCHES "^tamblo \\(${tamblo_package_version}\\) ")
  message(FATAL_ERROR "packaging/changelog does not begin with tamblo (${tamblo_package_version})")
endif()
file(STRINGS ${PROJECT_SOURCE_DIR}/editor/res/org.tamblo.tamblogui.metainfo.xml tamblo_release
     REGEX "<release version=\"${PROJECT_VERSION}\"")
if(NOT tamblo_release)
  message(FATAL_ERROR "the AppStream metainfo has no release ${PROJECT_VERSION}")
endif()
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ONE_PER_GROUP)
set(CPACK_PACKAGE_NAME tamblo)
set(CPACK_PACKAGE_VENDOR "The Tamblo authors")
set(CPACK_PACKAGE_CONTACT "The Tamblo authors <tamblo@example.org>")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# DESTDIR staging: the install rules that act on a live system see it and hold back.
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE tamblo)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_CLI_PACKAGE_NAME tamblo)
set(CPACK_DEBIAN_CLI_PACKAGE_SECTION text)
file(READ ${PROJECT_SOURCE_DIR}/packaging/tamblo.description CPACK_DEBIAN_CLI_DESCRIPTION)

set(CPACK_DEBIAN_GUI_PACKAGE_NAME tamblo-gui)
set(CPACK_DEBIAN_GUI_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_GUI_PACKAGE_DEPENDS
    "tamblo (= ${tamblo_package_version})")
set(CPACK_DEBIAN_GUI_PACKAGE_RECOMMENDS
    "qt6-translations-l10n, fonts-wqy-microhei, xterm | x-terminal-emulator")
file(READ ${PROJECT_SOURCE_DIR}/packaging/tamblo-gui.description CPACK_DEBIAN_GUI_DESCRIPTION)

include(CPack)
