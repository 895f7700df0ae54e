# The demo's sounds, synthesised and encoded by the make-sounds tool: music
# below Resource/Sound/BGM, effects below Resource/Sound/SE, voices below
# Resource/Voice%02d and Resource/VoiceEx.
set(_qv_resource ${QV_GAME_DIR}/Resource)
set(_qv_sound_outputs)
foreach(_name bgm_title bgm_daily bgm_night dotM20)
  list(APPEND _qv_sound_outputs ${_qv_resource}/Sound/BGM/${_name}.ogg)
endforeach()
foreach(_name se_click se_decide se_select se_dialog se_tips_open se_letter se_rain se_03_011 se_04_033b S_se_007b se_board
              eye_catchA eye_catchB eye_catchC)
  list(APPEND _qv_sound_outputs ${_qv_resource}/Sound/SE/${_name}.ogg)
endforeach()
list(APPEND _qv_sound_outputs
  ${_qv_resource}/Voice01/A0001.ogg ${_qv_resource}/Voice01/A0002.ogg
  ${_qv_resource}/Voice02/B0001.ogg ${_qv_resource}/Voice03/C0001.ogg
  ${_qv_resource}/Voice19/sys_start.ogg ${_qv_resource}/Voice19/sys_load.ogg
  ${_qv_resource}/Voice19/sys_config.ogg ${_qv_resource}/Voice19/sys_special.ogg
  ${_qv_resource}/Voice19/sys_exit.ogg ${_qv_resource}/VoiceEx/0001.ogg)

add_custom_command(
  OUTPUT ${_qv_sound_outputs}
  COMMAND make-sounds ${_qv_resource}
  DEPENDS make-sounds
  COMMENT "Generating the demo's sounds"
  VERBATIM)
set(QV_DEMO_OUTPUTS ${QV_DEMO_OUTPUTS} ${_qv_sound_outputs})
