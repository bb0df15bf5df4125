# The headers nearly every file includes (through the reflection) are compiled once per target.
function(morwick_precompile target)
  if(MORWICK_PCH)
    target_precompile_headers(${target} PRIVATE
      <nlohmann/json.hpp> <glm/glm.hpp> <glm/gtc/quaternion.hpp> <glm/gtc/matrix_transform.hpp>
      <functional> <map> <memory> <string> <string_view> <vector> <deque> <optional>)
  endif()
endfunction()

# CI builds (the sanitize preset) compile each library as a few large files: the templates the
# reflection instantiates in every file are then made once per batch, not once per file.
# Everyday builds stay one file at a time, so a missing include still shows.
function(morwick_batch_files target)
  if(MORWICK_BATCHED)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
    # Batched, every source but the first is an included file, and a lambda held across a
    # co_await (`until([...] { ... })` in a routine) then reads to the compiler as a type of no
    # linkage inside a header. It is not one; one-file-at-a-time builds keep the real check.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()
