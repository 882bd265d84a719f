# The picture of the sample net against the sample's matrices (no display).
petrilab_test(sample_picture_tests ${CMAKE_CURRENT_LIST_DIR}/picture/sample_picture_test.cpp)
target_compile_definitions(sample_picture_tests PRIVATE
  PETRILAB_SAMPLE_PICTURE="${PROJECT_SOURCE_DIR}/assets/sample_net.svg")

# The road of one study through the real windows, on the offscreen platform.
petrilab_window_test(app_window_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/end_to_end_test.cpp
  LIBS petrilab_app_window)

# Results that a change of the study outdates, as every window shows them.
petrilab_window_test(app_stale_results_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/stale_results_window_test.cpp
  LIBS petrilab_app_window)

# How the windows keep their places, sizes and edits, on the offscreen platform.
petrilab_window_test(app_window_habits_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/window_habits_test.cpp
  LIBS petrilab_app_window)

# The picture window: the sample's picture, drawn nets and the token game.
petrilab_window_test(picture_window_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/picture/picture_window_test.cpp
  LIBS petrilab_app_window)

# The windows on a small screen: the offscreen platform with one 800×600 screen.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/small_screen.json
     "{\"screens\": [{\"name\": \"small\", \"x\": 0, \"y\": 0, \"width\": 800, \"height\": 600, \"logicalDpi\": 96}]}\n")
petrilab_window_test(app_small_screen_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/small_screen_test.cpp
  LIBS petrilab_app_window)
set_tests_properties(app_small_screen_tests PROPERTIES ENVIRONMENT
                     "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_CURRENT_BINARY_DIR}/small_screen.json")

# The menu "Файл" through the real parameter window, on the offscreen platform.
petrilab_window_test(app_file_menu_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/parameter/file_menu_window_test.cpp
  LIBS petrilab_app_window)

# --help and --version answer without a display: with the xcb platform and
# no display the program would abort if the toolkit started first.
add_test(NAME petrilab_help_without_display
  COMMAND sh -c [[
    unset DISPLAY WAYLAND_DISPLAY
    help=$(QT_QPA_PLATFORM=xcb "$1" --help) || { echo "--help: exit status $?"; exit 1; }
    printf '%s\n' "$help" | grep -q "^Usage: petrilab \[FILE\]" || { echo "--help: $help"; exit 1; }
    version=$(QT_QPA_PLATFORM=xcb "$1" --version) || { echo "--version: exit status $?"; exit 1; }
    [ "$version" = "petrilab $2" ] || { echo "--version: $version"; exit 1; }
  ]] sh $<TARGET_FILE:petrilab> ${PROJECT_VERSION})
