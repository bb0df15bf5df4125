set(FOLDER_SOURCES
  screen_layout.cpp overlay_layer.cpp ad_settings.cpp ad_supply.cpp ad_event_hub.cpp ad_client.cpp
  local_ad_client.cpp video_ad_client.cpp local_video_ad_client.cpp web_address.cpp program_launcher.cpp
  desktop_device.cpp platform_bridge.cpp desktop_bridge.cpp overlay_view.cpp platform_services.cpp)
