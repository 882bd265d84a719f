target_sources(petrilab_engine PRIVATE ${CMAKE_CURRENT_LIST_DIR}/result_views.cpp)
