# Tests of the script document, its view, printing and Run.
find_package(Qt6 REQUIRED COMPONENTS Test)

add_library(tamblo_document_test_support STATIC
  fixtures/document/dialog_answers.cpp
  fixtures/document/dialog_answers.h
  fixtures/document/script_files.cpp
  fixtures/document/script_files.h
)
set_target_properties(tamblo_document_test_support PROPERTIES AUTOMOC ON)
target_include_directories(tamblo_document_test_support PUBLIC fixtures/document ../support)
target_link_libraries(tamblo_document_test_support PUBLIC tamblo_editor Qt6::Test)

set(tamblo_document_test_home ${CMAKE_CURRENT_BINARY_DIR}/document-test-home)
file(MAKE_DIRECTORY ${tamblo_document_test_home}/config ${tamblo_document_test_home}/drives)

foreach(name codec file view run)
  set(target document_${name}_test)
  add_executable(${target} document_${name}_test.cpp)
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  target_link_libraries(${target} PRIVATE tamblo_document_test_support)
  add_test(NAME ${target} COMMAND ${target})
  set_tests_properties(${target} PROPERTIES TIMEOUT 120 ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen;XDG_CONFIG_HOME=${tamblo_document_test_home}/config;XDG_STATE_HOME=${tamblo_document_test_home}/state;TAMBLO_DRIVES=${tamblo_document_test_home}/drives")
endforeach()

# The end-to-end Run starts the real interpreter from beside the test program.
add_dependencies(document_run_test tamblo)
