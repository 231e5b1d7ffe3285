# The phone's game: libmain.so, which SDL's Java activity (android/) loads after libSDL2.so and
# whose SDL_main it runs on its own thread. It is app/main.cpp linked as a shared library; the
# assets are not built here but packed by Gradle from the desktop build's asset folders.

add_library(main SHARED "${CMAKE_SOURCE_DIR}/app/main.cpp")
tarsuvo_link_whole(main)
# The GL ES 3.0 and EGL the window's context comes from, the log SDL writes to, the native window.
target_link_libraries(main PRIVATE GLESv3 EGL log android)
