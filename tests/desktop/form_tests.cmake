petrilab_test(app_form_tests
  ${CMAKE_CURRENT_LIST_DIR}/parameter/parameter_form_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/application_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/net_status_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picture/picture_form_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/parameter/file_menu_test.cpp)
target_link_libraries(app_form_tests PRIVATE petrilab_app_form)
