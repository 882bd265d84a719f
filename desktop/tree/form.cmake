# The tree window's form: plain C++ over the engine, no toolkit.
add_library(petrilab_tree_form STATIC ${CMAKE_CURRENT_LIST_DIR}/tree_form.cpp)
target_link_libraries(petrilab_tree_form PUBLIC petrilab_desktop)
