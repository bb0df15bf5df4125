set(FOLDER_SOURCES dialouge_test.cpp)
list(APPEND FOLDER_SOURCES text_typer_test.cpp)
list(APPEND FOLDER_SOURCES cutscene_test.cpp)
