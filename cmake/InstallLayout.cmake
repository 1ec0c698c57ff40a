# Where `cmake --install` puts the product, relative to the prefix:
#
#   bin/quiltmark            the start-up program, the command players type
#   lib/quiltmark/           the game QmPhoto and the control module libhgpuzzl.so,
#                            side by side as in the build's dist/
#   share/quiltmark/         the picture library, WAVES/, the help pages, the
#                            splash sound and the start-up program's quiltmark.ini
#
# The game and the module are private to the product, so they live in a folder
# of their own under lib/ (a shared library belongs under lib/, not libexec/;
# the game goes beside it so that one RUNPATH of $ORIGIN serves both trees).
# Every folder is relative to the prefix: the programs find each other and the
# data by these relative paths, so an installed tree still runs after it has
# been moved. Menu entries, icons, metadata and manual pages go to the usual
# places under ${CMAKE_INSTALL_DATADIR} (applications/, icons/hicolor/,
# metainfo/) and ${CMAKE_INSTALL_MANDIR}.
include(GNUInstallDirs)

set(QM_INSTALL_PKGLIBDIR "lib/quiltmark" CACHE STRING
    "Folder of the game and its control module, relative to the prefix")
set(QM_INSTALL_PKGDATADIR "${CMAKE_INSTALL_DATADIR}/quiltmark" CACHE STRING
    "Folder of the game's data, relative to the prefix")

foreach(dir CMAKE_INSTALL_BINDIR QM_INSTALL_PKGLIBDIR QM_INSTALL_PKGDATADIR)
  if(IS_ABSOLUTE "${${dir}}")
    message(FATAL_ERROR "${dir} (${${dir}}) must be relative to the prefix: the installed tree finds its "
                        "parts by relative paths")
  endif()
endforeach()

# The data folder as the game (in QM_INSTALL_PKGLIBDIR) and the start-up
# program (in CMAKE_INSTALL_BINDIR) reach it.
cmake_path(RELATIVE_PATH QM_INSTALL_PKGDATADIR BASE_DIRECTORY ${QM_INSTALL_PKGLIBDIR}
           OUTPUT_VARIABLE QM_DATA_FROM_GAME)
cmake_path(RELATIVE_PATH QM_INSTALL_PKGDATADIR BASE_DIRECTORY ${CMAKE_INSTALL_BINDIR}
           OUTPUT_VARIABLE QM_DATA_FROM_LAUNCHER)
# The game as the start-up program's INI file (in the data folder) names it.
cmake_path(RELATIVE_PATH QM_INSTALL_PKGLIBDIR BASE_DIRECTORY ${QM_INSTALL_PKGDATADIR}
           OUTPUT_VARIABLE QM_GAME_FROM_DATA)
