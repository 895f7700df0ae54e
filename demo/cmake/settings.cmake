# The demo's settings file: written in UTF-8 in demo/settings, stored in code
# page 932 in the game folder, plus its inverted copy "pf.dat" (which the
# engine reads first whenever it exists).
set(QV_SETTINGS_SOURCE ${CMAKE_SOURCE_DIR}/demo/settings/Preference.xml)
add_custom_command(
  OUTPUT ${QV_GAME_DIR}/Preference.xml
  COMMAND cp932-encode ${QV_SETTINGS_SOURCE} ${QV_GAME_DIR}/Preference.xml
  DEPENDS cp932-encode ${QV_SETTINGS_SOURCE}
  COMMENT "Storing Preference.xml in code page 932")
add_custom_command(
  OUTPUT ${QV_GAME_DIR}/pf.dat
  COMMAND cp932-encode --invert ${QV_SETTINGS_SOURCE} ${QV_GAME_DIR}/pf.dat
  DEPENDS cp932-encode ${QV_SETTINGS_SOURCE}
  COMMENT "Storing the inverted settings file pf.dat")
set(QV_DEMO_OUTPUTS ${QV_DEMO_OUTPUTS} ${QV_GAME_DIR}/Preference.xml ${QV_GAME_DIR}/pf.dat)
