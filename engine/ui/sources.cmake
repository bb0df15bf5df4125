set(FOLDER_SOURCES button.cpp canvas.cpp image.cpp input_field.cpp selectable.cpp slider.cpp sprite.cpp
  sprite_recipes.cpp text.cpp text_layout.cpp ui_draw_list.cpp ui_rect.cpp ui_system.cpp utf8.cpp)
