petrilab_test(sim_form_tests ${CMAKE_CURRENT_LIST_DIR}/simulation_form_test.cpp)
target_link_libraries(sim_form_tests PRIVATE petrilab_sim_form)
target_include_directories(sim_form_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../net)
