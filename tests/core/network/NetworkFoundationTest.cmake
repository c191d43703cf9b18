sorvane_test(network_foundation_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/VersionTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MachineModelTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MachineTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NotificationTest.cpp
  LIBS core_network)
