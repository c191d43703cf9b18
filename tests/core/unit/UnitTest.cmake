sorvane_test(unit_record_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/VersionTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MachineModelTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MachineTest.cpp
  LIBS core_unit)
