# The packed copy of the demo game, made after every other step has filled the
# game folder (this file is included last): build/game-packed holds the
# program, the databases and settings switched to Pack 2 (scenario scripts
# from the archives too) and "Resource" as one ".rpd" archive per folder.
set(QV_PACKED_GAME_DIR ${CMAKE_BINARY_DIR}/game-packed)
add_custom_command(
  OUTPUT ${QV_PACKED_GAME_DIR}/packed.stamp
  COMMAND $<TARGET_FILE:rpdpack> --game ${QV_GAME_DIR} ${QV_PACKED_GAME_DIR} 2
  COMMAND ${CMAKE_COMMAND} -E touch ${QV_PACKED_GAME_DIR}/packed.stamp
  DEPENDS ${QV_DEMO_OUTPUTS} rpdpack quorvane
  COMMENT "Packing the demo's resources into build/game-packed"
  VERBATIM)
set(QV_DEMO_OUTPUTS ${QV_DEMO_OUTPUTS} ${QV_PACKED_GAME_DIR}/packed.stamp)
