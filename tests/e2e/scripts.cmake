# The scripts through the runner (raw mode, an error in play, a broken main). Included from
# tests/e2e/CMakeLists.txt. The boot asks the server-information service even with the
# update off, so the suite starts gcserver.
if(TARGET gameclient AND TARGET gcpack AND TARGET gcserver)
  client_test(e2e_scripts_test SOURCES scripts_test.cpp DEPS engine)
  if(TARGET e2e_scripts_test)
    add_dependencies(e2e_scripts_test gameclient gcpack gcserver)
    target_compile_definitions(e2e_scripts_test PRIVATE GAMECLIENT="$<TARGET_FILE:gameclient>"
                               GCPACK="$<TARGET_FILE:gcpack>" GCSERVER="$<TARGET_FILE:gcserver>")
  endif()
endif()
