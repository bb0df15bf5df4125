set(FOLDER_SOURCES queries_test.cpp contacts_test.cpp rigid_body_test.cpp)
