# The script document, its view, load/store, printing and Run (relative to editor/).
set(TAMBLO_DOCUMENT_SOURCES
  document.cpp
  document.h
  print_text.cpp
  print_text.h
  run_script.cpp
  run_script.h
  script_codec.cpp
  script_codec.h
  view.cpp
  view.h
)
