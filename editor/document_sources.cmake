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
  script_highlighter.cpp
  script_highlighter.h
  view.cpp
  view.h
)
