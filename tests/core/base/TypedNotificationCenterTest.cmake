sorvane_test(typed_notification_center_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/TypedNotificationCenterTest.cpp
  LIBS core_base)
