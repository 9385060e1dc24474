# The folders of the project in the order of their layers, lowest first. Each folder is one
# library (client_library) whose headers sit under include/<library>/. A folder may use
# only folders listed before it, and only those its build file declares; scripts/layers
# checks both for every #include (docs/architecture.md, "Layers").
set(CLIENT_LIBRARY_FOLDERS
  # What a commercial engine and its SDKs would give; knows nothing of the framework.
  platform/render platform/text platform/engine platform/host platform/crash platform/lua platform/tween
  platform/skeleton platform/uitk platform/voicesdk
  # The native library (a shared library with a C ABI).
  native/ravelin
  # The framework: the bottom (singletons, engine services), files and configuration,
  # the update and the assets, the script manager, the services the scripts drive, the
  # composition root that starts them all, and the export surface that shows them all to
  # the scripts.
  base files config tools
  update assets
  script net sdk ui scene input scene_extensions voice
  core
  exports
  # What the content build reads from content tools (gcpack, and the model fuzz target).
  modelimport)
# The executables, on top of everything.
set(CLIENT_APP_FOLDERS apps/gameclient apps/gcpack apps/gcserver apps/gcapidoc)
