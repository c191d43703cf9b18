# Every outside library the project uses, found once for all components.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(Poco REQUIRED COMPONENTS Foundation Net NetSSL Crypto JSON Util XML)
find_package(OpenSSL 3 REQUIRED)
find_package(CURL REQUIRED)
find_package(RapidJSON REQUIRED)
find_package(nlohmann_json REQUIRED)
pkg_check_modules(JANSSON REQUIRED IMPORTED_TARGET GLOBAL jansson)
pkg_check_modules(UUID REQUIRED IMPORTED_TARGET GLOBAL uuid)
pkg_check_modules(AVAHI REQUIRED IMPORTED_TARGET GLOBAL avahi-client)
pkg_check_modules(GLIBMM REQUIRED IMPORTED_TARGET GLOBAL glibmm-2.68 giomm-2.68)
# Hardware controllers: the USB remote over the ALSA sequencer, the knob over evdev and udev.
pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET GLOBAL alsa)
pkg_check_modules(LIBEVDEV REQUIRED IMPORTED_TARGET GLOBAL libevdev)
pkg_check_modules(LIBUDEV REQUIRED IMPORTED_TARGET GLOBAL libudev)

if(SORVANE_TESTS)
  find_package(GTest REQUIRED)
  # Fake input devices for the knob's tests.
  pkg_check_modules(UMOCKDEV REQUIRED IMPORTED_TARGET GLOBAL umockdev-1.0)
endif()
if(SORVANE_BENCH)
  find_package(benchmark REQUIRED)
endif()
# The user interface: GTK 4 through gtkmm, its fonts through fontconfig, resources compiled in by GLib's tool.
pkg_check_modules(GTKMM REQUIRED IMPORTED_TARGET GLOBAL gtkmm-4.0)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET GLOBAL fontconfig)
find_program(GLIB_COMPILE_RESOURCES glib-compile-resources REQUIRED)
