set(APP_SOURCES runner.cpp)
