# cmake --install: where a Debian desktop program keeps its files.
#   bin/orvantia, bin/orvantia-setup, bin/liborvantia-webengine.so (the embedded browser, loaded from beside the program)
#   share/orvantia/{reports,ProgramImages,data}   layouts, pictures, municipality archive
#   share/applications/orvantia.desktop, share/icons/hicolor/256x256/apps/orvantia.png
# An installed program finds share/orvantia beside its bin folder.
include(GNUInstallDirs)
install(TARGETS orvantia orvantia-setup RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS orv_webengine LIBRARY DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/reports/ DESTINATION ${CMAKE_INSTALL_DATADIR}/orvantia/reports
        FILES_MATCHING PATTERN "*.rtm" PATTERN "*.png")
install(DIRECTORY ${CMAKE_SOURCE_DIR}/ProgramImages/ DESTINATION ${CMAKE_INSTALL_DATADIR}/orvantia/ProgramImages
        FILES_MATCHING PATTERN "*.png")
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/orvantia/data)
install(FILES ${CMAKE_SOURCE_DIR}/dist/orvantia.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/ProgramImages/IconeProgramma/Calverra.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps RENAME orvantia.png)
