sorvane_test(websocket_client_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/WebSocketClientTest.cpp
  LIBS core_network peer_websocket_unit)
