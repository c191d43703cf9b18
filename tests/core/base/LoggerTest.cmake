sorvane_test(logger_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/LoggerTest.cpp LIBS core_base)
sorvane_test(logger_environment_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/LoggerEnvironmentTest.cpp LIBS core_base)
