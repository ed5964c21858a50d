# Fails unless the module's dynamic symbol table defines exactly the global
# names of its version script. Run with -DMODULE=<module> -DMAP=<script>.
find_program(NM nm REQUIRED)
execute_process(COMMAND ${NM} -D --defined-only --format=posix ${MODULE}
  OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${MODULE}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(exported "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ ]+) [TDBRVWi] ")
    list(APPEND exported "${CMAKE_MATCH_1}")
  endif()
endforeach()

file(READ ${MAP} map)
string(REGEX MATCH "global:([^}]*)local:" globals "${map}")
string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*" wanted "${CMAKE_MATCH_1}")

list(SORT exported)
list(SORT wanted)
if(NOT exported STREQUAL wanted)
  message(FATAL_ERROR "module exports\n  ${exported}\ninstead of\n  ${wanted}")
endif()
list(LENGTH wanted n)
message(STATUS "module exports its ${n} generator functions and nothing else")
