sorvane_test(dns_service_discovery_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/DNSServiceDiscoveryTest.cpp
  LIBS core_network)
