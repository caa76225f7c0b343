# The Windows build (cross-compiled with cmake/mingw-w64-x86_64.cmake), included from the
# top-level CMakeLists.txt instead of the Linux targets:
#   cardreader/  the card-decoding library, standard C++;
#   desk/        the toolkit-free desk layer, standard C++ (when present);
#   records/     the licence's JSON and CSV, standard C++ on header-only RapidJSON;
#   register/    the desk register on SQLite, compiled in from its pinned source;
#   regional/    the user's date separator (the Win32 API);
#   tools/       the command-line decoder tolvik-decode.exe (without --typed-with: no key map);
#   registertool/ the register's command tolvik-register.exe;
#   windows/     the Win32 program tolvik-reader.exe (when present);
# and their tests, run under Wine, and the zip and installer of the programs
# (cmake/WindowsPackaging.cmake). No Qt, no key map, no Debian package.

# Every program of this build runs on the build machine through Wine, with one Wine prefix
# in the build tree: CTest puts the wrapper before each test program.
set(TOLVIK_WINEPREFIX ${PROJECT_BINARY_DIR}/wineprefix)
set(TOLVIK_WINE_RUN ${PROJECT_SOURCE_DIR}/tests/windows/wine-run.sh)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TOLVIK_WINE_RUN} --prefix ${TOLVIK_WINEPREFIX})
# The prefix has one desktop, and with it one foreground window: a program that shows its
# window there takes the keyboard from the window of any test beside it. The tests that show
# windows in the prefix hold this CTest lock (RESOURCE_LOCK), so they run one at a time.
set(TOLVIK_WINE_DESKTOP_LOCK tolvik_wineprefix_desktop)

# tolvik_windows_unicode_entry(TARGET): TARGET starts at wmain or wWinMain and uses the
# wide-character ("W") Windows API by default.
function(tolvik_windows_unicode_entry target)
    target_link_options(${target} PRIVATE -municode)
    target_compile_definitions(${target} PRIVATE UNICODE _UNICODE)
endfunction()

# The name of the mutex tolvik-reader.exe holds while it runs (in Windows' Global\ namespace),
# which its installer and uninstaller look for.
set(TOLVIK_RUNNING_MUTEX TolvikThaiDrivingLicenseReader.Running)

add_subdirectory(cardreader)
if(EXISTS ${PROJECT_SOURCE_DIR}/desk/CMakeLists.txt)
    add_subdirectory(desk)
endif()
# RapidJSON (Debian's rapidjson-dev) is header-only: its folder alone is linked into the build
# tree and handed to records/ as the package's include folder, since /usr/include itself holds
# the build machine's C library headers, which must never come before mingw-w64's.
set(TOLVIK_RAPIDJSON_HEADERS /usr/include/rapidjson
    CACHE PATH "RapidJSON's headers, for the records of the Windows build")
if(NOT EXISTS ${TOLVIK_RAPIDJSON_HEADERS}/rapidjson.h)
    message(FATAL_ERROR "No RapidJSON in ${TOLVIK_RAPIDJSON_HEADERS} (Debian package rapidjson-dev)")
endif()
set(TOLVIK_RAPIDJSON_ROOT ${PROJECT_BINARY_DIR}/rapidjson)
file(MAKE_DIRECTORY ${TOLVIK_RAPIDJSON_ROOT}/include)
file(CREATE_LINK ${TOLVIK_RAPIDJSON_HEADERS} ${TOLVIK_RAPIDJSON_ROOT}/include/rapidjson SYMBOLIC)
file(WRITE ${TOLVIK_RAPIDJSON_ROOT}/RapidJSONConfig.cmake
     "set(RAPIDJSON_INCLUDE_DIRS ${TOLVIK_RAPIDJSON_ROOT}/include)\n")
set(RapidJSON_DIR ${TOLVIK_RAPIDJSON_ROOT})
add_subdirectory(records)
# SQLite is C: compiled in for the register (register/CMakeLists.txt).
enable_language(C)
add_subdirectory(register)
add_subdirectory(regional)
add_subdirectory(tools)
add_subdirectory(registertool)
if(EXISTS ${PROJECT_SOURCE_DIR}/windows/CMakeLists.txt)
    add_subdirectory(windows)
endif()

include(cmake/WindowsPackaging.cmake)

if(TOLVIK_BUILD_TESTS)
    enable_testing()
    add_subdirectory(tests)
endif()
