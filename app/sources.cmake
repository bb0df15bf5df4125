set(APP_SOURCES app.cpp scenario.cpp store.cpp)
