# Object definition files: the demo's definitions and the objects tests'
# fixtures are written as JSON and compiled by qvobjc. Each JSON file names
# its output file: "<name>.<ext>.json" compiles to "<name>.<ext>".

# qv_compile_definitions(<source dir> <output dir> <outputs var>)
function(qv_compile_definitions src_dir out_dir out_var)
  file(GLOB_RECURSE _jsons CONFIGURE_DEPENDS ${src_dir}/*.json)
  set(_outs)
  foreach(_json ${_jsons})
    file(RELATIVE_PATH _rel ${src_dir} ${_json})
    string(REGEX REPLACE "\\.json$" "" _rel ${_rel})
    set(_out ${out_dir}/${_rel})
    get_filename_component(_dir ${_out} DIRECTORY)
    add_custom_command(
      OUTPUT ${_out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${_dir}
      COMMAND qvobjc ${_json} ${_out}
      DEPENDS qvobjc ${_json}
      COMMENT "Compiling ${_rel}"
      VERBATIM)
    list(APPEND _outs ${_out})
  endforeach()
  set(${out_var} ${_outs} PARENT_SCOPE)
endfunction()

# The demo's definitions, laid out as the game folder lays them out:
# demo/objects/Object/UI/x.qvobj.json -> game/Resource/Object/UI/x.qvobj,
# demo/objects/Texture/Animation/x.frm.json -> game/Resource/Texture/Animation/x.frm,
# demo/objects/Layout/x.qvlay.json -> game/Resource/Layout/x.qvlay.
qv_compile_definitions(${CMAKE_SOURCE_DIR}/demo/objects ${QV_GAME_DIR}/Resource QV_OBJECTS_DEMO_FILES)

# The objects tests' compiled fixtures.
qv_compile_definitions(${CMAKE_SOURCE_DIR}/tests/objects/fixtures ${CMAKE_BINARY_DIR}/test-fixtures/objects
  QV_OBJECTS_TEST_FILES)

# The data tests' compiled fixtures (objects of saved play states).
qv_compile_definitions(${CMAKE_SOURCE_DIR}/tests/data/fixtures ${CMAKE_BINARY_DIR}/test-fixtures/data
  QV_DATA_TEST_FILES)

set(QV_DEMO_OUTPUTS ${QV_DEMO_OUTPUTS} ${QV_OBJECTS_DEMO_FILES} ${QV_OBJECTS_TEST_FILES} ${QV_DATA_TEST_FILES})

# The pictures the demo's objects show.
set(QV_OBJECTS_PICTURES
  ${QV_GAME_DIR}/Resource/Texture/Background/demo_bg.png
  ${QV_GAME_DIR}/Resource/Texture/Event/ev01a.png
  ${QV_GAME_DIR}/Resource/Texture/Event/thumbnail/ev01a.png
  ${QV_GAME_DIR}/Resource/Texture/Animation/sparkle.png
  ${QV_GAME_DIR}/Resource/Texture/Accessory/petal.png)
add_custom_command(
  OUTPUT ${QV_OBJECTS_PICTURES}
  COMMAND objectpictures ${QV_GAME_DIR}/Resource/Texture
  DEPENDS objectpictures
  COMMENT "Drawing the demo's object pictures"
  VERBATIM)
set(QV_DEMO_OUTPUTS ${QV_DEMO_OUTPUTS} ${QV_OBJECTS_PICTURES})
