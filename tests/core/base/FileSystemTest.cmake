sorvane_test(file_system_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/FileSystemTest.cpp LIBS core_base)
sorvane_test(file_system_instance_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/FileSystemInstanceTest.cpp LIBS core_base)
