sorvane_test(telnet_client_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/TelnetStateLineTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TelnetMonitoringClientTest.cpp
  LIBS core_telnet)
sorvane_test(telnet_session_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/StreamSocketTelnetMonitoringClientTest.cpp
  LIBS core_telnet peer_telnet_unit)
sorvane_fuzzer(telnet_state_line_fuzzer SOURCES ${CMAKE_CURRENT_LIST_DIR}/TelnetStateLineFuzzer.cpp
  LIBS core_telnet CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/telnet_state_lines)
