petrilab_test(study_tests
  ${CMAKE_CURRENT_LIST_DIR}/large_net_study_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/replications_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/study_test.cpp)
