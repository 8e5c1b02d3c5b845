# Stand-in document and view; the real ones bring their own list.
set(TAMBLO_DOCUMENT_SOURCES
    document.cpp
    document.h
    view.cpp
    view.h)
