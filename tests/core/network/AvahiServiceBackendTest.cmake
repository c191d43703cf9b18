# Runs (each case and its listing) through the wrapper that gives it a private network namespace with its own
# D-Bus and mDNS daemon on loopback only.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_SOURCE_DIR}/tests/peers/private-network;--avahi")
sorvane_test(avahi_service_backend_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/AvahiServiceBackendTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DNSServiceDiscoveryAvahiTest.cpp
  LIBS core_network PROPERTIES SKIP_RETURN_CODE 77)
unset(CMAKE_CROSSCOMPILING_EMULATOR)
