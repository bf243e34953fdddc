# The third-party libraries of the Android build, included by the top-level CMakeLists.txt when
# ANDROID is set. The NDK ships none of SQLite, FreeType, HarfBuzz, pugixml, nlohmann-json, SDL2,
# SDL2_image and SDL2_mixer, so each comes in from a source tree named by a cache variable, under the target name the
# desktop's find_package gives, so that engine/ links the same names on both.

set(VANTREL_SQLITE_AMALGAMATION_DIR "" CACHE PATH "Directory holding SQLite's amalgamation: sqlite3.c and sqlite3.h")
set(VANTREL_FREETYPE_SOURCE_DIR "" CACHE PATH "FreeType source tree (the one holding its CMakeLists.txt)")
set(VANTREL_HARFBUZZ_SOURCE_DIR "" CACHE PATH "HarfBuzz source tree (the one holding src/harfbuzz.cc)")
set(VANTREL_PUGIXML_SOURCE_DIR "" CACHE PATH "pugixml source tree (the one holding src/pugixml.cpp)")
set(VANTREL_NLOHMANN_JSON_DIR "" CACHE PATH "nlohmann-json source tree or include directory (one holding nlohmann/json.hpp or include/nlohmann/json.hpp)")

# --- Section: SQLite ---
# Always the amalgamation: Android's own SQLite is not part of the NDK's stable interface.
if(NOT EXISTS "${VANTREL_SQLITE_AMALGAMATION_DIR}/sqlite3.c" OR NOT EXISTS "${VANTREL_SQLITE_AMALGAMATION_DIR}/sqlite3.h")
  message(FATAL_ERROR "The Android build compiles SQLite's amalgamation in: set VANTREL_SQLITE_AMALGAMATION_DIR "
                      "(Gradle property vantrelSqliteDir) to a directory holding sqlite3.c and sqlite3.h "
                      "(now: '${VANTREL_SQLITE_AMALGAMATION_DIR}')")
endif()
add_library(vantrel_sqlite3 STATIC ${VANTREL_SQLITE_AMALGAMATION_DIR}/sqlite3.c)
target_include_directories(vantrel_sqlite3 SYSTEM PUBLIC ${VANTREL_SQLITE_AMALGAMATION_DIR})
# The store loads no extensions; leaving them out also leaves out SQLite's use of dlopen.
target_compile_definitions(vantrel_sqlite3 PRIVATE SQLITE_OMIT_LOAD_EXTENSION)
add_library(SQLite::SQLite3 ALIAS vantrel_sqlite3)

# --- Section: FreeType ---
# A source tree when one is named; otherwise a FreeType built for this ABI that find_package can see
# (through CMAKE_FIND_ROOT_PATH or CMAKE_PREFIX_PATH).
if(VANTREL_FREETYPE_SOURCE_DIR)
  if(NOT EXISTS "${VANTREL_FREETYPE_SOURCE_DIR}/CMakeLists.txt")
    message(FATAL_ERROR "VANTREL_FREETYPE_SOURCE_DIR has no CMakeLists.txt: '${VANTREL_FREETYPE_SOURCE_DIR}'")
  endif()
  # The engine reads only TrueType outlines from plain files: none of FreeType's optional codecs.
  foreach(codec ZLIB BZIP2 PNG HARFBUZZ BROTLI)
    set(FT_DISABLE_${codec} ON CACHE BOOL "Leave ${codec} out of FreeType")
  endforeach()
  add_subdirectory(${VANTREL_FREETYPE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/third_party/freetype EXCLUDE_FROM_ALL)
  if(NOT TARGET Freetype::Freetype)
    add_library(Freetype::Freetype ALIAS freetype)
  endif()
else()
  find_package(Freetype)
  if(NOT Freetype_FOUND)
    message(FATAL_ERROR "No FreeType for ${ANDROID_ABI}: set VANTREL_FREETYPE_SOURCE_DIR (Gradle property "
                        "vantrelFreetypeDir) to a FreeType source tree")
  endif()
endif()

# --- Section: HarfBuzz ---
# A source tree when one is named: its single-file build with only the FreeType part, over the
# FreeType above. Otherwise a HarfBuzz built for this ABI that CMake can find.
if(VANTREL_HARFBUZZ_SOURCE_DIR)
  if(NOT EXISTS "${VANTREL_HARFBUZZ_SOURCE_DIR}/src/harfbuzz.cc" OR NOT EXISTS "${VANTREL_HARFBUZZ_SOURCE_DIR}/src/hb-ft.h")
    message(FATAL_ERROR "VANTREL_HARFBUZZ_SOURCE_DIR has no src/harfbuzz.cc and src/hb-ft.h: "
                        "'${VANTREL_HARFBUZZ_SOURCE_DIR}'")
  endif()
  add_library(vantrel_harfbuzz STATIC ${VANTREL_HARFBUZZ_SOURCE_DIR}/src/harfbuzz.cc)
  target_include_directories(vantrel_harfbuzz SYSTEM PUBLIC ${VANTREL_HARFBUZZ_SOURCE_DIR}/src)
  # Bionic has POSIX threads; the engine shapes on one thread, but HarfBuzz wants a mutex anyway.
  target_compile_definitions(vantrel_harfbuzz PRIVATE HAVE_FREETYPE=1 HAVE_PTHREAD=1)
  target_link_libraries(vantrel_harfbuzz PUBLIC Freetype::Freetype)
  add_library(HarfBuzz::HarfBuzz ALIAS vantrel_harfbuzz)
else()
  find_path(VANTREL_HARFBUZZ_INCLUDE_DIR hb-ft.h PATH_SUFFIXES harfbuzz)
  find_library(VANTREL_HARFBUZZ_LIBRARY harfbuzz)
  if(NOT VANTREL_HARFBUZZ_INCLUDE_DIR OR NOT VANTREL_HARFBUZZ_LIBRARY)
    message(FATAL_ERROR "No HarfBuzz for ${ANDROID_ABI}: set VANTREL_HARFBUZZ_SOURCE_DIR (Gradle property "
                        "vantrelHarfbuzzDir) to a HarfBuzz source tree")
  endif()
  add_library(vantrel_harfbuzz UNKNOWN IMPORTED)
  set_target_properties(vantrel_harfbuzz PROPERTIES IMPORTED_LOCATION "${VANTREL_HARFBUZZ_LIBRARY}"
                                                    INTERFACE_INCLUDE_DIRECTORIES "${VANTREL_HARFBUZZ_INCLUDE_DIR}")
  target_link_libraries(vantrel_harfbuzz INTERFACE Freetype::Freetype)
  add_library(HarfBuzz::HarfBuzz ALIAS vantrel_harfbuzz)
endif()

# --- Section: pugixml ---
if(VANTREL_PUGIXML_SOURCE_DIR)
  if(NOT EXISTS "${VANTREL_PUGIXML_SOURCE_DIR}/src/pugixml.cpp")
    message(FATAL_ERROR "VANTREL_PUGIXML_SOURCE_DIR has no src/pugixml.cpp: '${VANTREL_PUGIXML_SOURCE_DIR}'")
  endif()
  add_library(vantrel_pugixml STATIC ${VANTREL_PUGIXML_SOURCE_DIR}/src/pugixml.cpp)
  target_include_directories(vantrel_pugixml SYSTEM PUBLIC ${VANTREL_PUGIXML_SOURCE_DIR}/src)
  add_library(pugixml::pugixml ALIAS vantrel_pugixml)
else()
  find_package(pugixml CONFIG)
  if(NOT pugixml_FOUND)
    message(FATAL_ERROR "No pugixml for ${ANDROID_ABI}: set VANTREL_PUGIXML_SOURCE_DIR (Gradle property "
                        "vantrelPugixmlDir) to a pugixml source tree")
  endif()
endif()

# --- Section: nlohmann-json ---
# The bank reader's JSON library: headers only, so any copy of them serves every ABI.
if(VANTREL_NLOHMANN_JSON_DIR)
  find_path(VANTREL_NLOHMANN_JSON_INCLUDE nlohmann/json.hpp PATHS ${VANTREL_NLOHMANN_JSON_DIR}
            ${VANTREL_NLOHMANN_JSON_DIR}/include ${VANTREL_NLOHMANN_JSON_DIR}/single_include NO_DEFAULT_PATH)
  if(NOT VANTREL_NLOHMANN_JSON_INCLUDE)
    message(FATAL_ERROR "VANTREL_NLOHMANN_JSON_DIR holds no nlohmann/json.hpp: '${VANTREL_NLOHMANN_JSON_DIR}'")
  endif()
  add_library(vantrel_nlohmann_json INTERFACE)
  target_include_directories(vantrel_nlohmann_json SYSTEM INTERFACE ${VANTREL_NLOHMANN_JSON_INCLUDE})
  add_library(nlohmann_json::nlohmann_json ALIAS vantrel_nlohmann_json)
else()
  find_package(nlohmann_json 3.10 CONFIG)
  if(NOT nlohmann_json_FOUND)
    message(FATAL_ERROR "No nlohmann-json: set VANTREL_NLOHMANN_JSON_DIR (Gradle property vantrelNlohmannJsonDir) "
                        "to its source tree")
  endif()
endif()

# --- Section: SDL2, SDL2_image and SDL2_mixer ---
# SDL2 is the platform layer on the phone as on the desktop: its Java activity (which HostActivity
# extends, compiled from the same tree's android-project), the GLES2 renderer, touch, lifecycle
# events and the package's asset streams. It is a shared library of its own, libSDL2.so, which the
# activity loads before the game's. SDL2_image decodes the sheets' pictures, built static over SDL2
# with its own PNG reader, so no libpng is needed. SDL2_mixer plays the sound effects, built static
# over SDL2 with its own WAV reader and no other codec.
set(VANTREL_SDL2_SOURCE_DIR "" CACHE PATH "SDL2 source tree (2.26 or later: its CMakeLists.txt and android-project/)")
set(VANTREL_SDL2_IMAGE_SOURCE_DIR "" CACHE PATH "SDL2_image source tree (2.6 or later, the one holding its CMakeLists.txt)")
set(VANTREL_SDL2_MIXER_SOURCE_DIR "" CACHE PATH "SDL2_mixer source tree (2.6 or later, the one holding its CMakeLists.txt)")
if(NOT EXISTS "${VANTREL_SDL2_SOURCE_DIR}/CMakeLists.txt" OR NOT EXISTS "${VANTREL_SDL2_SOURCE_DIR}/include/SDL.h")
  message(FATAL_ERROR "The Android build compiles SDL2 in: set VANTREL_SDL2_SOURCE_DIR (Gradle property vantrelSdl2Dir) "
                      "to an SDL2 source tree (now: '${VANTREL_SDL2_SOURCE_DIR}')")
endif()
if(NOT EXISTS "${VANTREL_SDL2_MIXER_SOURCE_DIR}/CMakeLists.txt")
  message(FATAL_ERROR "The Android build compiles SDL2_mixer in: set VANTREL_SDL2_MIXER_SOURCE_DIR (Gradle property "
                      "vantrelSdl2MixerDir) to an SDL2_mixer source tree (now: '${VANTREL_SDL2_MIXER_SOURCE_DIR}')")
endif()
if(NOT EXISTS "${VANTREL_SDL2_IMAGE_SOURCE_DIR}/CMakeLists.txt")
  message(FATAL_ERROR "The Android build compiles SDL2_image in: set VANTREL_SDL2_IMAGE_SOURCE_DIR (Gradle property "
                      "vantrelSdl2ImageDir) to an SDL2_image source tree (now: '${VANTREL_SDL2_IMAGE_SOURCE_DIR}')")
endif()
set(SDL_SHARED ON CACHE BOOL "SDL2 as libSDL2.so, which SDL's activity loads")
set(SDL_STATIC OFF CACHE BOOL "No static SDL2")
set(SDL_TEST OFF CACHE BOOL "No SDL test library")
add_subdirectory(${VANTREL_SDL2_SOURCE_DIR} ${CMAKE_BINARY_DIR}/third_party/SDL2 EXCLUDE_FROM_ALL)
if(NOT TARGET SDL2::SDL2)
  add_library(SDL2::SDL2 ALIAS SDL2)
endif()

set(BUILD_SHARED_LIBS OFF)
set(SDL2IMAGE_VENDORED OFF CACHE BOOL "No vendored codecs")
set(SDL2IMAGE_SAMPLES OFF CACHE BOOL "No samples")
set(SDL2IMAGE_BACKEND_STB ON CACHE BOOL "PNG through stb_image, built in")
foreach(format AVIF BMP GIF JPG JXL LBM PCX PNM QOI SVG TGA TIF WEBP XCF XPM XV)
  set(SDL2IMAGE_${format} OFF CACHE BOOL "Leave ${format} out of SDL2_image")
endforeach()
set(SDL2IMAGE_PNG ON CACHE BOOL "The sheets' pictures are PNG")
add_subdirectory(${VANTREL_SDL2_IMAGE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/third_party/SDL2_image EXCLUDE_FROM_ALL)
if(NOT TARGET SDL2_image::SDL2_image)
  if(TARGET SDL2_image::SDL2_image-static)
    add_library(SDL2_image::SDL2_image ALIAS SDL2_image-static)
  else()
    add_library(SDL2_image::SDL2_image ALIAS SDL2_image)
  endif()
endif()

# The effects are WAV files the build synthesises; no decoder library is needed for them.
set(SDL2MIXER_VENDORED OFF CACHE BOOL "No vendored codecs")
set(SDL2MIXER_SAMPLES OFF CACHE BOOL "No samples")
set(SDL2MIXER_CMD OFF CACHE BOOL "No external music player")
foreach(format FLAC MOD MP3 MIDI OPUS VORBIS GME WAVPACK)
  set(SDL2MIXER_${format} OFF CACHE BOOL "Leave ${format} out of SDL2_mixer")
endforeach()
set(SDL2MIXER_WAVE ON CACHE BOOL "The effects are WAV")
add_subdirectory(${VANTREL_SDL2_MIXER_SOURCE_DIR} ${CMAKE_BINARY_DIR}/third_party/SDL2_mixer EXCLUDE_FROM_ALL)
if(NOT TARGET SDL2_mixer::SDL2_mixer)
  if(TARGET SDL2_mixer::SDL2_mixer-static)
    add_library(SDL2_mixer::SDL2_mixer ALIAS SDL2_mixer-static)
  else()
    add_library(SDL2_mixer::SDL2_mixer ALIAS SDL2_mixer)
  endif()
endif()
