sorvane_test(audio_meters_datagram_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/AudioMetersDatagramTest.cpp
  LIBS core_network)
sorvane_fuzzer(audio_meters_datagram_fuzzer SOURCES ${CMAKE_CURRENT_LIST_DIR}/AudioMetersDatagramFuzzer.cpp
  LIBS core_network CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/audio_meters)
# Binds the local meter port, which only one test at a time may hold.
sorvane_test(audio_meters_client_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/DatagramSocketAudioMetersClientTest.cpp
  LIBS core_network PROPERTIES RESOURCE_LOCK udp48000)
# Owns 127.0.0.1 and its port 80, so it runs in a private network namespace (no other test sees that loopback).
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_SOURCE_DIR}/tests/peers/private-network")
sorvane_test(audio_meters_client_host_name_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/DatagramSocketAudioMetersClientHostNameTest.cpp
  LIBS core_network PROPERTIES SKIP_RETURN_CODE 77)
unset(CMAKE_CROSSCOMPILING_EMULATOR)
