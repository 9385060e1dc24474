# gcserver's game server as a library: gcserver links it, and so do the suites that talk to
# it (also in the ThreadSanitizer pass, which builds no executables). Included from
# apps/gcserver and from the suites; the first include defines it.
include_guard(GLOBAL)
add_library(gcserver_game STATIC ${CMAKE_CURRENT_LIST_DIR}/GameServer.cpp)
target_include_directories(gcserver_game PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(gcserver_game PUBLIC ravelin_wire ravelin_asio PRIVATE client_warnings)
