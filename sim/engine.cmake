target_sources(petrilab_sim PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/uniform_stream.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fast_log.cpp
  ${CMAKE_CURRENT_LIST_DIR}/delay_laws.cpp
  ${CMAKE_CURRENT_LIST_DIR}/calendar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/simulation.cpp)
