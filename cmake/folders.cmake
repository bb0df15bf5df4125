# Each folder lists its own files in a sources.cmake (`set(FOLDER_SOURCES a.cpp b.cpp)`, and for
# backends `set(FOLDER_LIBRARIES ...)`), so folders grow without touching the lists above them.

# Adds the files of every `sources.cmake` found below `root` to `target`.
function(morwick_add_folder_sources target root)
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${root}/*/sources.cmake)
  foreach(list_file ${lists})
    set(FOLDER_SOURCES)
    get_filename_component(folder ${list_file} DIRECTORY)
    include(${list_file})
    list(TRANSFORM FOLDER_SOURCES PREPEND ${folder}/)
    target_sources(${target} PRIVATE ${FOLDER_SOURCES})
  endforeach()
endfunction()
