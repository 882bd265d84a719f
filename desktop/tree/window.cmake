# The tree window (Form2) on Qt: shows TreeForm.
add_library(petrilab_tree_window STATIC
  ${CMAKE_CURRENT_LIST_DIR}/tree_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tree_window.h)
set_target_properties(petrilab_tree_window PROPERTIES AUTOMOC ON)
target_link_libraries(petrilab_tree_window PUBLIC petrilab_tree_form petrilab_qt_platform Qt6::Widgets)
