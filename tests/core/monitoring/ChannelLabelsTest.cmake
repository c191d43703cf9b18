sorvane_test(channel_labels_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/ChannelLabelsTest.cpp LIBS core_monitoring)
