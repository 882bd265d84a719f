# The command line: a thin front end over the engine, no toolkit. Everything
# but main is a library, so that tests can parse a command line.
add_library(petrilab_cli STATIC
  ${CMAKE_CURRENT_LIST_DIR}/command_line.cpp
  ${CMAKE_CURRENT_LIST_DIR}/commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exit_status.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/options.cpp
  ${CMAKE_CURRENT_LIST_DIR}/replicate_command.cpp
  ${CMAKE_CURRENT_LIST_DIR}/solve_command.cpp
  ${CMAKE_CURRENT_LIST_DIR}/table_output.cpp)
target_link_libraries(petrilab_cli PUBLIC petrilab_engine petrilab_tables CLI11::CLI11 nlohmann_json::nlohmann_json)
petrilab_include_root(petrilab_cli PUBLIC cli)
# The one version, the project's, as the desktop program shows it.
target_compile_definitions(petrilab_cli PRIVATE PETRILAB_VERSION="${PROJECT_VERSION}")

add_executable(petrilab-cli ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(petrilab-cli PRIVATE petrilab_cli)
