set(FOLDER_SOURCES ad_clients.cpp ad_break.cpp admob_by_tarvel.cpp vexa_ads.cpp)
