# cmake -DNM=nm -DLIBRARY=lib/libZorbDupliq3.so [-DSET_UP=DllMain] -P CheckServerExports.cmake
# Fails unless the library's dynamic symbol table defines the four entry points of an in-process
# COM server (and SET_UP when given) and nothing else.
set(entry_points DllCanUnloadNow DllGetClassObject DllRegisterServer DllUnregisterServer ${SET_UP})
list(SORT entry_points)
execute_process(COMMAND ${NM} -D --defined-only --format=posix ${LIBRARY}
  OUTPUT_VARIABLE table RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${NM} could not read ${LIBRARY}")
endif()
string(REPLACE "\n" ";" lines "${table}")
set(defined)
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ ]+) ")
    list(APPEND defined ${CMAKE_MATCH_1})
  endif()
endforeach()
list(SORT defined)
if(NOT defined STREQUAL entry_points)
  string(REPLACE ";" "\n  " shown "${defined}")
  message(FATAL_ERROR "${LIBRARY} defines, in its dynamic symbol table:\n  ${shown}\n"
    "An in-process server exports ${entry_points} only.")
endif()
