target_sources(petrilab_sim PRIVATE ${CMAKE_CURRENT_LIST_DIR}/result_views.cpp)
