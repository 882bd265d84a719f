# The parameter and picture windows on Qt, the five windows of a program
# run, the pictures they show, and the program `petrilab`.
add_library(petrilab_app_window STATIC
  ${CMAKE_CURRENT_LIST_DIR}/parameter/parameter_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/parameter/parameter_window.h
  ${CMAKE_CURRENT_LIST_DIR}/picture/picture_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picture/picture_window.h
  ${CMAKE_CURRENT_LIST_DIR}/desktop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/desktop.h
  ${CMAKE_CURRENT_LIST_DIR}/screenshots.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screenshots.h
  ${CMAKE_CURRENT_LIST_DIR}/window_menus.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_menus.h)
set_target_properties(petrilab_app_window PROPERTIES AUTOMOC ON)
target_compile_definitions(petrilab_app_window PUBLIC PETRILAB_VERSION="${PROJECT_VERSION}")
target_link_libraries(petrilab_app_window PUBLIC
  petrilab_app_form petrilab_tree_window petrilab_sim_window petrilab_graph_window petrilab_solve_window petrilab_qt_platform
  Qt6::Widgets Qt6::Svg)
qt_add_resources(petrilab_app_window petrilab_pictures
  PREFIX "/assets"
  BASE "${PROJECT_SOURCE_DIR}/assets"
  FILES "${PROJECT_SOURCE_DIR}/assets/sample_net.svg" "${PROJECT_SOURCE_DIR}/assets/decoration.svg")

add_executable(petrilab ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(petrilab PRIVATE petrilab_app_window)
