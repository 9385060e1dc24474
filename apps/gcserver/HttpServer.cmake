# gcserver's HTTP servers (server information and content) as a library: gcserver links
# it, and so do the suites that drive the client against it in a thread (also in the
# ThreadSanitizer pass, which builds no executables). The first include defines it.
include_guard(GLOBAL)
add_library(gcserver_http STATIC ${CMAKE_CURRENT_LIST_DIR}/HttpServer.cpp)
target_include_directories(gcserver_http PUBLIC ${CMAKE_CURRENT_LIST_DIR})
# RapidJSON is header-only and ships no target; SYSTEM keeps its own warnings out of -Werror.
target_include_directories(gcserver_http SYSTEM PRIVATE ${RAPIDJSON_INCLUDE_DIRS})
target_link_libraries(gcserver_http PUBLIC PkgConfig::HTTPLIB Threads::Threads PRIVATE OpenSSL::Crypto client_warnings)
