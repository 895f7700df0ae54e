# The demo's scenario scripts: written in UTF-8 in demo/scenario, stored as
# the game's scripts are, in code page 932 with CR LF line ends, as
# Resource/Scenario/<name>.qv. The packed copy takes them into Scenario.rpd.
file(GLOB _qv_scripts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/demo/scenario/*.txt)
foreach(_qv_script ${_qv_scripts})
  get_filename_component(_qv_name ${_qv_script} NAME_WE)
  set(_qv_out ${QV_GAME_DIR}/Resource/Scenario/${_qv_name}.qv)
  add_custom_command(
    OUTPUT ${_qv_out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QV_GAME_DIR}/Resource/Scenario
    COMMAND cp932-encode --script ${_qv_script} ${_qv_out}
    DEPENDS cp932-encode ${_qv_script}
    COMMENT "Storing the script ${_qv_name}.qv in code page 932"
    VERBATIM)
  set(QV_DEMO_OUTPUTS ${QV_DEMO_OUTPUTS} ${_qv_out})
endforeach()
