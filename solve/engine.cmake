# The exact solution of a run's process: sparse linear algebra by Eigen,
# used inside the engine only.
find_package(Eigen3 3.3 REQUIRED NO_MODULE)
target_sources(petrilab_solve PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/run_chain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exact_solution.cpp)
target_link_libraries(petrilab_solve PRIVATE Eigen3::Eigen)
