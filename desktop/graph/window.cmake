# The Markov graph window (Form8) on Qt: shows GraphForm and draws its graph.
add_library(petrilab_graph_window STATIC
  ${CMAKE_CURRENT_LIST_DIR}/graph_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/graph_window.h
  ${CMAKE_CURRENT_LIST_DIR}/painting.cpp
  ${CMAKE_CURRENT_LIST_DIR}/painting.h)
set_target_properties(petrilab_graph_window PROPERTIES AUTOMOC ON)
target_link_libraries(petrilab_graph_window PUBLIC petrilab_graph_form petrilab_qt_platform Qt6::Widgets Qt6::Svg)
