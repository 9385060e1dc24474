# Every target of the project builds with the same strict warnings. They are errors in the
# project's own scripts and CI (CLIENT_WERROR=ON), not in a user's plain build: a newer or
# older compiler's new warning must not stop someone building the tree.
option(CLIENT_WERROR "Treat compiler warnings as errors" OFF)
add_library(client_warnings INTERFACE)
target_compile_options(client_warnings INTERFACE
  -Wall -Wextra -Wno-missing-field-initializers $<$<BOOL:${CLIENT_WERROR}>:-Werror>)
