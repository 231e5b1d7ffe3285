# The phone's dependencies, built from source with the NDK's compiler. The desktop build takes the
# same libraries from Debian's packages; here the developer unpacks their sources, at the versions
# Debian 12 ships, into one folder (docs/android.md lists where each comes from):
#
#   ${TARSUVO_ANDROID_DEPS}/SDL2               SDL 2.26.5
#                          /SDL2_mixer         SDL_mixer 2.6.2
#                          /SDL2_ttf           SDL_ttf 2.20.1, with FreeType in external/freetype
#                          /bullet3            Bullet 3.24
#                          /recastnavigation   Recast/Detour at Debian's snapshot (1.5.1, e75adf8)
#                          /json               nlohmann_json 3.11.2
#                          /glm                GLM 0.9.9.8
#                          /stb                stb at Debian's snapshot (8b5f1f3)
#                          /khronos/GL/glcorearb.h   the GL header the renderer's entry points are typed by
#
# Every target the engine and the game link is defined under the name the desktop build's
# find_package / pkg-config calls give it (SDL2::SDL2, PkgConfig::BULLET, Recast::Detour, ...), so
# engine/ and game/ read the same on both. find_package calls for packages built here are answered
# from CMAKE_FIND_PACKAGE_REDIRECTS_DIR, which CMake consults before any other place.

set(TARSUVO_ANDROID_DEPS "${CMAKE_SOURCE_DIR}/android/deps" CACHE PATH
  "Folder holding the dependencies' source trees for the phone build (docs/android.md)")

# Each tree must be there, recognised by one file of it; a missing one stops here with its name.
function(tarsuvo_android_dep var folder marker)
  set(dir "${TARSUVO_ANDROID_DEPS}/${folder}")
  if(NOT EXISTS "${dir}/${marker}")
    message(FATAL_ERROR "Android: no ${folder} sources: ${dir}/${marker} is missing; "
      "unpack them as docs/android.md says, or point -DTARSUVO_ANDROID_DEPS=<dir> at the folder that has them")
  endif()
  set(${var} "${dir}" PARENT_SCOPE)
endfunction()

tarsuvo_android_dep(sdl2_dir SDL2 include/SDL_version.h)
tarsuvo_android_dep(mixer_dir SDL2_mixer include/SDL_mixer.h)
tarsuvo_android_dep(ttf_dir SDL2_ttf SDL_ttf.h)
tarsuvo_android_dep(freetype_dir SDL2_ttf/external/freetype include/ft2build.h)
tarsuvo_android_dep(bullet_dir bullet3 src/btBulletDynamicsCommon.h)
tarsuvo_android_dep(recast_dir recastnavigation Detour/Include/DetourNavMesh.h)
tarsuvo_android_dep(json_dir json include/nlohmann/json.hpp)
tarsuvo_android_dep(glm_dir glm glm/glm.hpp)
tarsuvo_android_dep(stb_dir stb stb_image.h)
tarsuvo_android_dep(khronos_dir khronos GL/glcorearb.h)

# A package answered by a target built here: find_package(<name>) loads this instead of searching.
function(tarsuvo_redirect_package name version)
  string(TOLOWER "${name}" lower)
  file(WRITE "${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/${lower}-config.cmake"
    "# Built from source by cmake/AndroidDeps.cmake.\nset(${name}_FOUND TRUE)\n${ARGN}\n")
  file(WRITE "${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/${lower}-config-version.cmake"
    "set(PACKAGE_VERSION \"${version}\")\n"
    "if(PACKAGE_FIND_VERSION VERSION_GREATER PACKAGE_VERSION)\n"
    "  set(PACKAGE_VERSION_COMPATIBLE FALSE)\n"
    "else()\n"
    "  set(PACKAGE_VERSION_COMPATIBLE TRUE)\n"
    "  if(PACKAGE_FIND_VERSION STREQUAL PACKAGE_VERSION)\n"
    "    set(PACKAGE_VERSION_EXACT TRUE)\n"
    "  endif()\n"
    "endif()\n")
endfunction()

# A version from a header's three #define lines (SDL's style).
function(tarsuvo_header_version var header major minor patch)
  file(STRINGS "${header}" lines REGEX "^#define[ \t]+(${major}|${minor}|${patch})[ \t]+[0-9]+")
  set(parts)
  foreach(name ${major} ${minor} ${patch})
    string(REGEX MATCH "#define[ \t]+${name}[ \t]+([0-9]+)" found "${lines}")
    list(APPEND parts "${CMAKE_MATCH_1}")
  endforeach()
  list(JOIN parts "." version)
  set(${var} "${version}" PARENT_SCOPE)
endfunction()

find_package(Threads REQUIRED)

# Every static library here ends up inside a shared one (libmain.so, libSDL2_ttf.so).
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

# Old CMake files among the trees (bullet3's own is never read, but SDL_ttf's FreeType's may be) ask
# for policies CMake 4 no longer has.
set(CMAKE_POLICY_VERSION_MINIMUM 3.5)

# ---- SDL2: a shared libSDL2.so, the library SDL's Java side loads first and talks to through JNI.
set(SDL_SHARED ON CACHE BOOL "" FORCE)
set(SDL_STATIC OFF CACHE BOOL "" FORCE)
set(SDL_TEST OFF CACHE BOOL "" FORCE)
add_subdirectory("${sdl2_dir}" "${CMAKE_BINARY_DIR}/deps/SDL2" EXCLUDE_FROM_ALL)
if(NOT TARGET SDL2::SDL2)
  add_library(SDL2::SDL2 ALIAS SDL2)
endif()
tarsuvo_header_version(sdl2_version "${sdl2_dir}/include/SDL_version.h"
  SDL_MAJOR_VERSION SDL_MINOR_VERSION SDL_PATCHLEVEL)
tarsuvo_redirect_package(SDL2 "${sdl2_version}")

# ---- SDL2_mixer: the game's sounds are all WAV (tools/sounds), so every codec but WAV stays out,
# and with them every library SDL_mixer would otherwise take from its external/ folder.
set(SDL2MIXER_INSTALL OFF CACHE BOOL "" FORCE)
set(SDL2MIXER_SAMPLES OFF CACHE BOOL "" FORCE)
set(SDL2MIXER_CMD OFF CACHE BOOL "" FORCE)
set(SDL2MIXER_WAVE ON CACHE BOOL "" FORCE)
foreach(codec FLAC MOD MP3 MIDI OPUS)
  set(SDL2MIXER_${codec} OFF CACHE BOOL "" FORCE)
endforeach()
set(SDL2MIXER_VORBIS OFF CACHE STRING "" FORCE)
set(BUILD_SHARED_LIBS ON)
add_subdirectory("${mixer_dir}" "${CMAKE_BINARY_DIR}/deps/SDL2_mixer" EXCLUDE_FROM_ALL)
if(NOT TARGET SDL2_mixer::SDL2_mixer)
  add_library(SDL2_mixer::SDL2_mixer ALIAS SDL2_mixer)
endif()
tarsuvo_header_version(mixer_version "${mixer_dir}/include/SDL_mixer.h"
  SDL_MIXER_MAJOR_VERSION SDL_MIXER_MINOR_VERSION SDL_MIXER_PATCHLEVEL)
tarsuvo_redirect_package(SDL2_mixer "${mixer_version}")

# ---- SDL2_ttf over the FreeType it carries (no HarfBuzz: the UI lays out its own glyphs).
set(SDL2TTF_INSTALL OFF CACHE BOOL "" FORCE)
set(SDL2TTF_SAMPLES OFF CACHE BOOL "" FORCE)
set(SDL2TTF_VENDORED ON CACHE BOOL "" FORCE)
set(SDL2TTF_HARFBUZZ OFF CACHE BOOL "" FORCE)
add_subdirectory("${ttf_dir}" "${CMAKE_BINARY_DIR}/deps/SDL2_ttf" EXCLUDE_FROM_ALL)
if(NOT TARGET SDL2_ttf::SDL2_ttf)
  add_library(SDL2_ttf::SDL2_ttf ALIAS SDL2_ttf)
endif()
tarsuvo_header_version(ttf_version "${ttf_dir}/SDL_ttf.h"
  SDL_TTF_MAJOR_VERSION SDL_TTF_MINOR_VERSION SDL_TTF_PATCHLEVEL)
tarsuvo_redirect_package(SDL2_ttf "${ttf_version}")
set(BUILD_SHARED_LIBS OFF)

# ---- OpenGL: only the header; the entry points are fetched through SDL at run time, and the
# phone's libraries (GLESv3, EGL) are linked by the game library (cmake/AndroidApp.cmake).
tarsuvo_redirect_package(OpenGL 3.3
  "set(OPENGL_FOUND TRUE)\nset(OpenGL_OpenGL_FOUND TRUE)\nset(OPENGL_INCLUDE_DIR \"${khronos_dir}\")")

# ---- Header-only libraries, under the targets their CMake packages define on the desktop.
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${json_dir}/include")
add_library(glm::glm INTERFACE IMPORTED)
set_target_properties(glm::glm PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${glm_dir}")

# ---- stb: Debian ships it as a library with the implementations compiled in; this is that library.
add_library(tarsuvo_stb STATIC "${CMAKE_SOURCE_DIR}/cmake/android/StbImplementation.c")
target_include_directories(tarsuvo_stb PUBLIC "${stb_dir}")
add_library(PkgConfig::STB INTERFACE IMPORTED)
set_target_properties(PkgConfig::STB PROPERTIES INTERFACE_LINK_LIBRARIES tarsuvo_stb)

# ---- Bullet: the three libraries the engine's physics uses, built as Debian builds them (single
# precision, C++17), from their sources directly; bullet3's own CMake builds demos and tools.
set(bullet_targets)
foreach(lib LinearMath BulletCollision BulletDynamics)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${bullet_dir}/src/${lib}/*.cpp")
  add_library(tarsuvo_${lib} STATIC ${sources})
  target_include_directories(tarsuvo_${lib} PUBLIC "${bullet_dir}/src")
  set_target_properties(tarsuvo_${lib} PROPERTIES CXX_STANDARD 17)
  target_compile_options(tarsuvo_${lib} PRIVATE -w)
  list(PREPEND bullet_targets tarsuvo_${lib})
endforeach()
target_link_libraries(tarsuvo_BulletCollision PUBLIC tarsuvo_LinearMath)
target_link_libraries(tarsuvo_BulletDynamics PUBLIC tarsuvo_BulletCollision)
add_library(PkgConfig::BULLET INTERFACE IMPORTED)
set_target_properties(PkgConfig::BULLET PROPERTIES INTERFACE_LINK_LIBRARIES "${bullet_targets}")

# ---- Recast/Detour: Recast, Detour and DetourCrowd, included as <recastnavigation/...> the way
# Debian installs the headers.
set(recast_include "${CMAKE_BINARY_DIR}/deps/recast-include")
foreach(lib Recast Detour DetourCrowd)
  file(GLOB headers "${recast_dir}/${lib}/Include/*.h")
  file(COPY ${headers} DESTINATION "${recast_include}/recastnavigation")
  file(GLOB sources CONFIGURE_DEPENDS "${recast_dir}/${lib}/Source/*.cpp")
  add_library(tarsuvo_${lib} STATIC ${sources})
  target_include_directories(tarsuvo_${lib} PRIVATE "${recast_dir}/Recast/Include" "${recast_dir}/Detour/Include"
    "${recast_dir}/DetourCrowd/Include")
  set_target_properties(tarsuvo_${lib} PROPERTIES CXX_STANDARD 17)
  target_compile_options(tarsuvo_${lib} PRIVATE -w)
  add_library(Recast::${lib} INTERFACE IMPORTED)
  set_target_properties(Recast::${lib} PROPERTIES
    INTERFACE_LINK_LIBRARIES tarsuvo_${lib}
    INTERFACE_INCLUDE_DIRECTORIES "${recast_include}")
endforeach()
target_link_libraries(tarsuvo_DetourCrowd PUBLIC tarsuvo_Detour)
