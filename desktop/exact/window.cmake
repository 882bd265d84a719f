# The window "Точный анализ" on Qt, with its chart.
add_library(petrilab_solve_window STATIC
  ${CMAKE_CURRENT_LIST_DIR}/exact_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exact_window.h)
set_target_properties(petrilab_solve_window PROPERTIES AUTOMOC ON)
target_link_libraries(petrilab_solve_window PUBLIC petrilab_solve_form petrilab_qt_platform Qt6::Widgets Qt6::Charts)
