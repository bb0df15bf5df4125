# Warnings for our own targets only; third-party headers come in as system includes.
# (-Wnull-dereference is left out: at -O3 GCC 12 reports it inside the standard library.)
function(morwick_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
    -Wold-style-cast -Wcast-align -Wunused -Woverloaded-virtual
    -Wimplicit-fallthrough -Wno-missing-field-initializers)
  if(MORWICK_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
