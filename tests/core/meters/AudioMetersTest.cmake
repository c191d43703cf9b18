sorvane_test(audio_meters_datagram_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/AudioMetersDatagramTest.cpp
  LIBS core_meters)
sorvane_fuzzer(audio_meters_datagram_fuzzer SOURCES ${CMAKE_CURRENT_LIST_DIR}/AudioMetersDatagramFuzzer.cpp
  LIBS core_meters CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/audio_meters)
# The client tests bind the wildcard meter port and fake units' port 80, so each runs in a private network
# namespace: nothing binds the machine's interfaces, and no other test sees those ports.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_SOURCE_DIR}/tests/peers/private-network")
sorvane_test(audio_meters_client_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/DatagramSocketAudioMetersClientTest.cpp
  LIBS core_meters PROPERTIES SKIP_RETURN_CODE 77)
sorvane_test(audio_meters_client_host_name_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/DatagramSocketAudioMetersClientHostNameTest.cpp
  LIBS core_meters PROPERTIES SKIP_RETURN_CODE 77)
unset(CMAKE_CROSSCOMPILING_EMULATOR)
