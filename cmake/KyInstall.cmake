# What `cmake --install` (and `make install PREFIX=...`) puts under the prefix: the program
# with everything it reads from its own folder in lib/korvanto, the command
# bin/korvanto, the desktop entry, the icon and the MIME types of the files the program owns.
include(GNUInstallDirs)
set(KY_INSTALL_PROGRAM_DIR "lib/korvanto")

# The program with its window, session-bus and eigen decomposition modules beside it
# (src/app/CMakeLists.txt, src/foundation/eigen/CMakeLists.txt).
install(TARGETS Korvanto RUNTIME DESTINATION ${KY_INSTALL_PROGRAM_DIR})
install(TARGETS KorvantoWindow KorvantoBus KorvantoEigen LIBRARY DESTINATION ${KY_INSTALL_PROGRAM_DIR})
install(FILES ${KY_BESIDE_PROGRAM_FILES} DESTINATION ${KY_INSTALL_PROGRAM_DIR})
install(FILES ${KY_GUIDE_FILES} DESTINATION ${KY_INSTALL_PROGRAM_DIR}/help)
install(FILES ${KY_TRAINING_FILES} DESTINATION ${KY_INSTALL_PROGRAM_DIR}/training)
install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/com.korvantine.korvanto.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/korvanto.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME com.korvantine.korvanto.xml)
install(CODE "set(KY_SOURCE_DIR \"${CMAKE_SOURCE_DIR}\")\nset(KY_PROGRAM_DIR \"${KY_INSTALL_PROGRAM_DIR}\")")
install(SCRIPT ${CMAKE_SOURCE_DIR}/cmake/KyInstallDesktop.cmake)
