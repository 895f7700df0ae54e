# The pictures of the demo's controls screen and its designed cursors, drawn
# by the controlpictures tool. The screen's layout and control definitions
# are compiled with the other definitions (demo/objects).
set(QV_CONTROLS_PICTURES
  ${QV_GAME_DIR}/Resource/Texture/UI/demo_controls.png
  ${QV_GAME_DIR}/Resource/Texture/Accessory/demo_star.png
  ${QV_GAME_DIR}/Resource/Texture/UI/cursor_arrow.png
  ${QV_GAME_DIR}/Resource/Texture/UI/cursor_hand.png
  ${QV_GAME_DIR}/Resource/Texture/UI/cursor_ibeam.png)
add_custom_command(
  OUTPUT ${QV_CONTROLS_PICTURES}
  COMMAND controlpictures ${QV_GAME_DIR}/Resource/Texture
  DEPENDS controlpictures
  COMMENT "Drawing the demo's controls and cursor pictures"
  VERBATIM)
set(QV_DEMO_OUTPUTS ${QV_DEMO_OUTPUTS} ${QV_CONTROLS_PICTURES})
