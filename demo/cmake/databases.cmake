# The demo's game database and save database template, built from SQL text
# with the sqlite3 program. The file is built under a temporary name and moved
# into place, so an interrupted build never leaves half a database that a later
# build would take as up to date.
find_program(QV_SQLITE3_PROGRAM sqlite3 REQUIRED)

set(_qv_db_sources
  gamedata.qved ${CMAKE_SOURCE_DIR}/demo/db/gamedata.sql
  savedata.qved ${CMAKE_SOURCE_DIR}/demo/db/savedata.sql)
while(_qv_db_sources)
  list(POP_FRONT _qv_db_sources _qv_db_name _qv_db_sql)
  add_custom_command(
    OUTPUT ${QV_GAME_DIR}/${_qv_db_name}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${QV_GAME_DIR}/${_qv_db_name}.tmp
    COMMAND ${QV_SQLITE3_PROGRAM} -bail ${QV_GAME_DIR}/${_qv_db_name}.tmp ".read '${_qv_db_sql}'"
    COMMAND ${CMAKE_COMMAND} -E rename ${QV_GAME_DIR}/${_qv_db_name}.tmp ${QV_GAME_DIR}/${_qv_db_name}
    DEPENDS ${_qv_db_sql}
    COMMENT "Building ${_qv_db_name}"
    VERBATIM)
  set(QV_DEMO_OUTPUTS ${QV_DEMO_OUTPUTS} ${QV_GAME_DIR}/${_qv_db_name})
endwhile()
