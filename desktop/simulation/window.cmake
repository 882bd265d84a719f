# The simulation window (Form4) on Qt: shows SimulationForm.
add_library(petrilab_sim_window STATIC
  ${CMAKE_CURRENT_LIST_DIR}/simulation_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/simulation_window.h)
set_target_properties(petrilab_sim_window PROPERTIES AUTOMOC ON)
target_link_libraries(petrilab_sim_window PUBLIC petrilab_sim_form petrilab_qt_platform Qt6::Widgets)
