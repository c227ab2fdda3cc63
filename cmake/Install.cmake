# What `cmake --install` puts where (GNU layout), and the Debian package CPack
# makes of it. The program finds its dictionary at ../share/sorimo from bin/.
include(GNUInstallDirs)
set(CMAKE_INSTALL_DOCDIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/sorimo")
set(SORIMO_APP_ID app.sorimo.Sorimo)

install(TARGETS sorimo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Built by scripts/build-dictionary.sh before installing or packaging.
install(FILES ${SORIMO_SHIPPED_DB} DESTINATION ${CMAKE_INSTALL_DATADIR}/sorimo)
install(FILES data/${SORIMO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/${SORIMO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES data/icons/sorimo.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 22 24 32 48 64 128 256 512)
  install(FILES data/icons/sorimo-${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME sorimo.png)
endforeach()
install(FILES NOTICE LICENSE README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY LICENSES DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The package declares the Qt, QML and font packages it runs on; nothing is bundled.
option(SORIMO_DEB_SHLIBDEPS "Let dpkg-shlibdeps list the shared libraries (needs dpkg-dev)" OFF)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sorimo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Sorimo developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "trainer for reading and writing Japanese")
set(CPACK_PACKAGE_DESCRIPTION "Sorimo drills hiragana, katakana, kanji and vocabulary with eighteen kinds of quizzes,
including drawing characters stroke by stroke, chosen by an adaptive scheduler. It ships
its own dictionary, built from KANJIDIC2, JMdict/EDICT, FreeDict, KanjiVG and the JLPT
community lists.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Sorimo developers <dev@sorimo.app>")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://sorimo.app)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ${SORIMO_DEB_SHLIBDEPS})
set(SORIMO_DEB_DEPENDS
  "libqt6core6 (>= 6.4)" "libqt6gui6 (>= 6.4)" "libqt6qml6 (>= 6.4)" "libqt6quick6 (>= 6.4)"
  "libqt6quickcontrols2-6 (>= 6.4)" "libqt6dbus6 (>= 6.4)" "libqt6multimedia6 (>= 6.4)" "libsqlite3-0" "qt6-qpa-plugins"
  qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript qml6-module-qtquick
  qml6-module-qtquick-controls qml6-module-qtquick-templates qml6-module-qtquick-layouts
  qml6-module-qtquick-shapes qml6-module-qtquick-window
  qml6-module-qtquick-dialogs qml6-module-qt-labs-folderlistmodel qml6-module-qtcore fonts-noto-cjk
  # speech: the engine from main; its voice (contrib) is recommended, the app works silently without it
  open-jtalk open-jtalk-mecab-naist-jdic)
list(JOIN SORIMO_DEB_DEPENDS ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
# Sorimo's own translations are inside the program; Qt's (file dialogs, --help) come from this package.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hts-voice-nitech-jp-atr503-m001, qt6-translations-l10n")
include(CPack)
