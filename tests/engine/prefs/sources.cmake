set(FOLDER_SOURCES prefs_store_test.cpp sqlite_prefs_test.cpp sqlite_recovery_test.cpp sqlite_kill_test.cpp
  sqlite_unusable_test.cpp data_dir_test.cpp raw_db.cpp saved_store.cpp file_faults.cpp)
