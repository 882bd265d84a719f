# The Qt layer every window is built on: a table model over StringGrid, the
# table view set-up, the error box, the file dialogs and the window binding.
add_library(petrilab_qt_platform STATIC
  ${CMAKE_CURRENT_LIST_DIR}/file_dialogs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_dialogs.h
  ${CMAKE_CURRENT_LIST_DIR}/grid_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/grid_view.h
  ${CMAKE_CURRENT_LIST_DIR}/show_controls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/show_controls.h
  ${CMAKE_CURRENT_LIST_DIR}/window_binding.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_binding.h
  ${CMAKE_CURRENT_LIST_DIR}/window_placement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_placement.h)
target_link_libraries(petrilab_qt_platform PUBLIC petrilab_desktop Qt6::Widgets)
set_target_properties(petrilab_qt_platform PROPERTIES AUTOMOC ON)
