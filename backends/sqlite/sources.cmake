set(FOLDER_SOURCES sqlite_prefs.cpp sqlite_db.cpp snapshot_writer.cpp file_sync.cpp)
set(FOLDER_LIBRARIES SQLite::SQLite3)
