# The picture of the sample net against the sample's matrices (no display).
petrilab_test(sample_picture_tests ${CMAKE_CURRENT_LIST_DIR}/sample_picture_test.cpp)
target_compile_definitions(sample_picture_tests PRIVATE
  PETRILAB_SAMPLE_PICTURE="${PROJECT_SOURCE_DIR}/assets/sample_net.svg")
