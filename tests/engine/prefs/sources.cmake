set(FOLDER_SOURCES prefs_store_test.cpp sqlite_prefs_test.cpp sqlite_recovery_test.cpp sqlite_kill_test.cpp
  sqlite_unusable_test.cpp sqlite_power_cut_test.cpp sqlite_io_error_test.cpp sqlite_damaged_start_test.cpp
  data_dir_test.cpp raw_db.cpp saved_store.cpp file_faults.cpp
  frame_writes.cpp)
