# The install rules of the programs, the control module and the game's data
# (the folders: cmake/InstallLayout.cmake). The build's dist/ stays as it is;
# an installed tree holds the same files in the standard places.

# The game finds the control module beside itself, wherever the tree is.
set_target_properties(QmPhoto PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS QmPhoto hgpuzzl
        RUNTIME DESTINATION ${QM_INSTALL_PKGLIBDIR}
        LIBRARY DESTINATION ${QM_INSTALL_PKGLIBDIR})
install(TARGETS quiltmark RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The start-up program's INI file with the keys of the one in dist/; only the
# game is named by its path from the data folder, where the INI file lives.
set(dist_ini ${PROJECT_SOURCE_DIR}/data/launcher/launcher.ini)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${dist_ini})
file(READ ${dist_ini} ini)
string(REGEX REPLACE "\nProgramName=[^\n]*" "\nProgramName=${QM_GAME_FROM_DATA}/QmPhoto" installed_ini "${ini}")
if(installed_ini STREQUAL ini)
  message(FATAL_ERROR "${dist_ini} names no ProgramName to install")
endif()
set(installed_ini_file ${CMAKE_BINARY_DIR}/install/quiltmark.ini)
file(CONFIGURE OUTPUT ${installed_ini_file} CONTENT "${installed_ini}" @ONLY)

install(FILES ${QM_LIBRARY_FILE} ${QM_DIST_DIR}/QmHelp.html ${QM_DIST_DIR}/JHistory.html ${QM_DIST_DIR}/Splash.wav
              ${installed_ini_file}
        DESTINATION ${QM_INSTALL_PKGDATADIR})
install(DIRECTORY ${QM_DIST_DIR}/WAVES DESTINATION ${QM_INSTALL_PKGDATADIR})
