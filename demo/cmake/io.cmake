# Small text resources of the demo, copied into the game's "Resource" folder
# as they stand (a name in Japanese and CRLF lines included), so the archives
# and the readers have real files to serve from the first build.
file(GLOB_RECURSE _qv_io_resources CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/demo/resource
     ${CMAKE_SOURCE_DIR}/demo/resource/*)
list(FILTER _qv_io_resources EXCLUDE REGEX "(^|/)\\.gitattributes$")
foreach(_qv_rel ${_qv_io_resources})
  add_custom_command(
    OUTPUT ${QV_GAME_DIR}/Resource/${_qv_rel}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/demo/resource/${_qv_rel} ${QV_GAME_DIR}/Resource/${_qv_rel}
    DEPENDS ${CMAKE_SOURCE_DIR}/demo/resource/${_qv_rel}
    VERBATIM)
  set(QV_DEMO_OUTPUTS ${QV_DEMO_OUTPUTS} ${QV_GAME_DIR}/Resource/${_qv_rel})
endforeach()
