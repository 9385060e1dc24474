# The client's secrets are build settings with defaults, never literals in the code.
# Override any of them at configure time, e.g. -DCLIENT_HTTP_SECRET_KEY=...; the same
# generated header serves gameclient, gcpack and gcserver, so the three always agree.
set(CLIENT_HTTP_SECRET_KEY "q8v2m4k7x1c9z3b6n5w0p2r7t4y8u1e6" CACHE STRING "HTTP signing key of the server-information request (32 lowercase letters and digits)")
set(CLIENT_ENCRYPT_SEED "2718281828" CACHE STRING "Cipher seed of the packaged 'internal' configuration (signed 64-bit; low 32 bits used)")
set(CLIENT_URL1_SEED "1618033988" CACHE STRING "Cipher seed of the Url1 entry (signed 64-bit; low 32 bits used)")
set(CLIENT_URL2_SEED "1414213562" CACHE STRING "Cipher seed of the Url2 entry (signed 64-bit; low 32 bits used)")
set(CLIENT_URL3_SEED "1732050807" CACHE STRING "Cipher seed of the Url3 entry (signed 64-bit; low 32 bits used)")
set(CLIENT_SCRIPT_SEED "3141592653" CACHE STRING "Cipher seed of the script bundles (unsigned 32-bit)")

if(NOT CLIENT_HTTP_SECRET_KEY MATCHES "^[a-z0-9]+$")
  message(FATAL_ERROR "CLIENT_HTTP_SECRET_KEY must be lowercase letters and digits")
endif()
string(LENGTH "${CLIENT_HTTP_SECRET_KEY}" _key_len)
if(NOT _key_len EQUAL 32)
  message(FATAL_ERROR "CLIENT_HTTP_SECRET_KEY must be 32 characters long")
endif()

configure_file(${CMAKE_CURRENT_LIST_DIR}/templates/ClientSecrets.h.in
               ${CMAKE_BINARY_DIR}/generated/client/ClientSecrets.h @ONLY)
add_library(client_secrets INTERFACE)
target_include_directories(client_secrets INTERFACE ${CMAKE_BINARY_DIR}/generated)
