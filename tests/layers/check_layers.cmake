# Fails when a source file reaches a layer it must not:
#   a file under src/ui includes a jet/ header (windows reach cards through the store);
#   a file under src/net includes an app/ or ui/ header (net speaks HTTP, nothing more);
#   a file under src/app, or of the card tool, includes a ui/ header (windows sit on top);
#   a file of the store, lookup, cards or base includes an app/ or ui/ header;
#   a file under src/jet outside its tests names a card table (the engine takes schemas);
#   a floor of the engine includes a floor above it (format < storage < table < sql < tools;
#   tests may build their files with any floor);
#   a file of the portable libraries switches on the platform (that lives in *_posix/_win files).
# Usage: cmake -DROOT=<source folder> -P check_layers.cmake
cmake_policy(VERSION 3.25)
if(NOT ROOT)
  message(FATAL_ERROR "check_layers: ROOT not given")
endif()

# One line per violation; lines may hold ";", so this is text, not a list.
set(violations "")
set(count 0)

# check(folder regex what [skip-regex]): every line of a source file under `folder`
# that matches `regex` is a violation, unless the file's path matches `skip-regex`.
function(check folder regex what)
  set(skip "${ARGV3}")
  file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp ${ROOT}/${folder}/*.inc)
  foreach(source IN LISTS sources)
    if(skip AND source MATCHES "${skip}")
      continue()
    endif()
    file(STRINGS ${ROOT}/${source} hits REGEX "${regex}")
    foreach(hit IN LISTS hits)
      string(STRIP "${hit}" hit)
      string(APPEND violations "\n  ${source}: ${what}: ${hit}")
      math(EXPR count "${count} + 1")
    endforeach()
  endforeach()
  set(violations "${violations}" PARENT_SCOPE)
  set(count ${count} PARENT_SCOPE)
endfunction()

set(include_of "^[ \t]*#[ \t]*include[ \t]*[<\"]")
check(src/ui "${include_of}jet/" "a window reaches the engine")
check(src/net "${include_of}(app|ui)/" "net reaches the application or the windows")
check(src/app "${include_of}ui/" "the application reaches the windows")
check(tools/tessaro_cards "${include_of}ui/" "the card tool reaches the windows")
foreach(floor IN ITEMS store lookup cards base)
  check(src/${floor} "${include_of}(app|ui)/" "a lower floor reaches the application or the windows")
endforeach()
check(src/jet "mb_data|mb_types" "the engine names a card table" "(_test\\.cpp$|/testing/)")
check(src/jet/format "${include_of}jet/(storage|table|sql|tools)/" "the file format reaches a floor above it" "_test\\.cpp$")
check(src/jet/storage "${include_of}jet/(table|sql|tools)/" "storage reaches a floor above it" "_test\\.cpp$")
check(src/jet/table "${include_of}jet/(sql|tools)/" "tables reach a floor above them" "_test\\.cpp$")
check(src/jet/sql "${include_of}jet/tools/" "the statement layer reaches the tools" "_test\\.cpp$")
foreach(portable IN ITEMS src/base src/jet src/cards src/store src/lookup)
  check(${portable} "^[ \t]*#[ \t]*if.*_WIN32" "platform switch outside a platform file" "_(posix|win)\\.cpp$")
endforeach()

if(count GREATER 0)
  message(FATAL_ERROR "${count} layer violation(s):${violations}")
endif()
message(STATUS "layers hold")
