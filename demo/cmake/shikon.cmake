# The four-soul choice list's pictures and sound effects, drawn and
# synthesised by shikon-assets. Its layouts are compiled with the other
# definitions from demo/objects/Layout.
set(_qv_shikon_outputs
  ${QV_GAME_DIR}/Resource/Texture/UI/magatama_jewel.png
  ${QV_GAME_DIR}/Resource/Texture/UI/magatama_link.png
  ${QV_GAME_DIR}/Resource/Texture/UI/magatama_gray.png
  ${QV_GAME_DIR}/Resource/Texture/UI/magatama_circle.png
  ${QV_GAME_DIR}/Resource/Sound/SE/S_se_011.ogg
  ${QV_GAME_DIR}/Resource/Sound/SE/S_se_012.ogg
  ${QV_GAME_DIR}/Resource/Sound/SE/S_se_015.ogg
  ${QV_GAME_DIR}/Resource/Sound/SE/S_se_016.ogg)
add_custom_command(
  OUTPUT ${_qv_shikon_outputs}
  COMMAND shikon-assets ${QV_GAME_DIR}/Resource
  DEPENDS shikon-assets
  COMMENT "Drawing the four-soul choice list's pictures and sounds"
  VERBATIM)
set(QV_DEMO_OUTPUTS ${QV_DEMO_OUTPUTS} ${_qv_shikon_outputs})
