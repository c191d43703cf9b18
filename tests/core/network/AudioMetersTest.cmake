sorvane_test(audio_meters_datagram_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/AudioMetersDatagramTest.cpp
  LIBS core_network)
sorvane_fuzzer(audio_meters_datagram_fuzzer SOURCES ${CMAKE_CURRENT_LIST_DIR}/AudioMetersDatagramFuzzer.cpp
  LIBS core_network)
