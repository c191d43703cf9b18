sorvane_test(audio_meters_datagram_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/AudioMetersDatagramTest.cpp
  LIBS core_network)
sorvane_fuzzer(audio_meters_datagram_fuzzer SOURCES ${CMAKE_CURRENT_LIST_DIR}/AudioMetersDatagramFuzzer.cpp
  LIBS core_network CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/audio_meters)
# Binds the local meter port, which only one test at a time may hold.
sorvane_test(audio_meters_client_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/DatagramSocketAudioMetersClientTest.cpp
  LIBS core_network PROPERTIES RESOURCE_LOCK udp48000)
