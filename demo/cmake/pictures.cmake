# The demo's pictures: drawn from code by qvpicgen after the list in
# demo/pictures/pictures.txt, into game/Resource/Texture.
set(QV_PICTURE_LIST ${CMAKE_SOURCE_DIR}/demo/pictures/pictures.txt)
file(STRINGS ${QV_PICTURE_LIST} _picture_lines ENCODING UTF-8 REGEX "^[^#].*")
set(QV_PICTURE_FILES)
foreach(_line ${_picture_lines})
  string(REGEX MATCH "^[^ \t]+" _path "${_line}")
  if(_path)
    list(APPEND QV_PICTURE_FILES ${QV_GAME_DIR}/Resource/Texture/${_path})
  endif()
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QV_PICTURE_LIST})
add_custom_command(
  OUTPUT ${QV_PICTURE_FILES}
  COMMAND qvpicgen ${QV_PICTURE_LIST} ${QV_GAME_DIR}/Resource/Texture
  DEPENDS qvpicgen ${QV_PICTURE_LIST}
  COMMENT "Drawing the demo's pictures"
  VERBATIM)
set(QV_DEMO_OUTPUTS ${QV_DEMO_OUTPUTS} ${QV_PICTURE_FILES})
