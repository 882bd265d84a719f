# The simulation window's form: plain C++ over the engine, no toolkit.
add_library(petrilab_sim_form STATIC ${CMAKE_CURRENT_LIST_DIR}/simulation_form.cpp)
target_link_libraries(petrilab_sim_form PUBLIC petrilab_desktop)
