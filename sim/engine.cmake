target_sources(petrilab_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/generators.cpp
  ${CMAKE_CURRENT_LIST_DIR}/calendar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/simulation.cpp)
include(${CMAKE_CURRENT_LIST_DIR}/result_views.cmake)
