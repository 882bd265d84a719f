petrilab_test(solve_tests
  ${CMAKE_CURRENT_LIST_DIR}/exact_solution_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/simulation_check_test.cpp)
petrilab_test(exact_form_tests ${CMAKE_CURRENT_LIST_DIR}/exact_form_test.cpp)
target_link_libraries(exact_form_tests PRIVATE petrilab_solve_form)
if(PETRILAB_GUI)
  petrilab_window_test(exact_window_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/exact_window_test.cpp
    LIBS petrilab_solve_window)
endif()
