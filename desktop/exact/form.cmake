# The window "Точный анализ" without a toolkit.
add_library(petrilab_solve_form STATIC ${CMAKE_CURRENT_LIST_DIR}/exact_form.cpp)
target_link_libraries(petrilab_solve_form PUBLIC petrilab_desktop)
