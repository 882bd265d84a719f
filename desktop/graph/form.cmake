# The graph window's form: plain C++ over the engine, no toolkit.
add_library(petrilab_graph_form STATIC ${CMAKE_CURRENT_LIST_DIR}/graph_form.cpp)
target_link_libraries(petrilab_graph_form PUBLIC petrilab_desktop)
