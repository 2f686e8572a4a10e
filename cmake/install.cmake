# install.cmake -- `cmake --install <build> --prefix P`: the demo and the capture tool in
# P/bin, a desktop entry, the forge's icon in the hicolor theme (64, 128, 256), and the man
# pages (the component "man": the package has them gzipped, cmake/package.cmake). The programs
# carry all their data; nothing else is installed.
include(GNUInstallDirs)

# Windows: both programs and a plain-text README side by side in one folder (the zip).
if(WIN32)
  install(TARGETS zentrovia zentrovia-capture RUNTIME DESTINATION .)
  install(FILES ${CMAKE_SOURCE_DIR}/dist/README-windows.txt DESTINATION . RENAME README.txt)
  return()
endif()

if(TARGET zentrovia)
  install(TARGETS zentrovia RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${CMAKE_SOURCE_DIR}/dist/zentrovia.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  foreach(size 64 128 256)
    install(FILES ${CMAKE_SOURCE_DIR}/data/icons/zentrovia_${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME zentrovia.png)
  endforeach()
  install(FILES ${CMAKE_SOURCE_DIR}/dist/zentrovia.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6
          COMPONENT man)
endif()
install(TARGETS zentrovia-capture RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/dist/zentrovia-capture.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT man)
