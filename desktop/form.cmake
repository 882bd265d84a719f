# The parameter and picture windows' forms and the program's start-up:
# plain C++ over the engine and the other windows' forms, no toolkit.
add_library(petrilab_app_form STATIC
  ${CMAKE_CURRENT_LIST_DIR}/parameter/parameter_form.cpp
  ${CMAKE_CURRENT_LIST_DIR}/net_status.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picture/picture_form.cpp
  ${CMAKE_CURRENT_LIST_DIR}/application.cpp)
target_link_libraries(petrilab_app_form PUBLIC petrilab_tree_form petrilab_sim_form petrilab_graph_form petrilab_solve_form petrilab_desktop)
