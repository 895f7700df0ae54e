# The controls tests' compiled fixtures, laid out as a game's "Resource"
# folder: tests/controls/fixtures/Layout/x.qvlay.json ->
# build/test-fixtures/controls/Resource/Layout/x.qvlay. The demo's own layouts
# and control definitions live in demo/objects and are compiled there.
qv_compile_definitions(${CMAKE_SOURCE_DIR}/tests/controls/fixtures
  ${CMAKE_BINARY_DIR}/test-fixtures/controls/Resource QV_CONTROLS_TEST_FILES)
set(QV_DEMO_OUTPUTS ${QV_DEMO_OUTPUTS} ${QV_CONTROLS_TEST_FILES})
