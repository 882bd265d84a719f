# The Markov graph and the net picture are laid out by Graphviz's library.
# Its layout and output plugins are linked in and named at run time, so no
# plugin configuration is read and its text-layout plugin (pango) is not
# loaded: the drawings measure their texts themselves.
find_package(PkgConfig REQUIRED)
pkg_check_modules(GRAPHVIZ REQUIRED IMPORTED_TARGET libgvc libcgraph)
pkg_get_variable(GRAPHVIZ_LIBDIR libgvc libdir)
foreach(plugin core dot_layout neato_layout)
  find_library(GRAPHVIZ_PLUGIN_${plugin} NAMES gvplugin_${plugin}
    HINTS "${GRAPHVIZ_LIBDIR}/graphviz" PATH_SUFFIXES graphviz REQUIRED)
  target_link_libraries(petrilab_graph PRIVATE ${GRAPHVIZ_PLUGIN_${plugin}})
endforeach()
target_sources(petrilab_graph PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/geometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/graphviz.cpp
  ${CMAKE_CURRENT_LIST_DIR}/label_placer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/markov_graph.cpp
  ${CMAKE_CURRENT_LIST_DIR}/markov_run.cpp
  ${CMAKE_CURRENT_LIST_DIR}/net_picture.cpp)
target_link_libraries(petrilab_graph PRIVATE PkgConfig::GRAPHVIZ)
