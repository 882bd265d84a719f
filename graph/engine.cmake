target_sources(petrilab_engine PRIVATE ${CMAKE_CURRENT_LIST_DIR}/markov_graph.cpp)
