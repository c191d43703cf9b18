sorvane_test(socket_client_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/SocketClientTest.cpp
  LIBS core_network)
