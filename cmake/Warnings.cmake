# Every target of the project builds with the same strict warnings.
add_library(client_warnings INTERFACE)
target_compile_options(client_warnings INTERFACE
  -Wall -Wextra -Werror -Wno-missing-field-initializers)
