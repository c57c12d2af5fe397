# tolpi_testapp: the real runner with a small test application (the game's own start-up is not
# needed to test the command).
add_executable(tolpi_testapp ${CMAKE_CURRENT_LIST_DIR}/testapp/testapp_main.cpp)
target_link_libraries(tolpi_testapp PRIVATE tolpi_desktop)
if(TARGET test_e2e)
  add_dependencies(test_e2e tolpi_testapp)
  target_compile_definitions(test_e2e PRIVATE TOLPI_TESTAPP="$<TARGET_FILE:tolpi_testapp>")
endif()
