# gcserver's HTTP servers (server information and content) as a library: gcserver links
# it, and so do the suites that drive the client against it in a thread (also in the
# ThreadSanitizer pass, which builds no executables). The first include defines it.
include_guard(GLOBAL)
add_library(gcserver_http STATIC ${CMAKE_CURRENT_LIST_DIR}/HttpServer.cpp ${CMAKE_CURRENT_LIST_DIR}/VoiceStore.cpp)
target_include_directories(gcserver_http PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(gcserver_http PUBLIC PkgConfig::HTTPLIB Threads::Threads
  PRIVATE OpenSSL::Crypto nlohmann_json::nlohmann_json client_warnings)
